# The Debian package: `cpack -G DEB` over the install tree (scripts/package
# drives it). Name, version and description come from here and from project().

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetra)
set(CPACK_PACKAGE_VENDOR Lumetra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lumetra <${LUMETRA_CONTACT_EMAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the machine that builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMETRA_HOMEPAGE})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the binary links, found by dpkg-shlibdeps; and what the
# program loads by name: Qt's Italian texts and the fonts its layout is drawn for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-liberation")
# Characters beyond Windows-1252: colour emoji on screen, Chinese, Japanese and
# Korean, and a black-and-white emoji font that printing and PDFs can embed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-noto-color-emoji, fonts-noto-cjk, fonts-symbola")

# The synopsis, and the long description in Italian and in English that CPack
# puts under it, indenting the lines and marking the empty one as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "archivi di prompt per i chatbot IA - prompt archives for AI chatbots")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumetra conserva i prompt destinati ai chatbot di intelligenza artificiale
in archivi personali, una scheda per ogni prompt: titolo, categoria,
autore, data, testo completo, scopo e note. Le schede si cercano, anche
con la ricerca rapida mentre si scrive, si stampano, si esportano in un
foglio di calcolo, e un prompt passa a ChatGPT, Gemini o Copilot con due
clic, con le sue variabili compilate. Le schede si importano da file CSV
e JSON e si esportano in CSV, JSON, Markdown ed Excel, anche dalla riga
di comando (lumetra import, lumetra export). Prima di ogni modifica il
programma conserva una copia dell'archivio, che si può ripristinare.
L'accesso è protetto da una password; archivi, copie e password restano
nella cartella dei dati dell'utente (~/.local/share/Lumetra), che la
rimozione del pacchetto non tocca.

Lumetra keeps the prompts you write for AI chatbots in personal archives,
one card per prompt: title, category, author, date, full text, purpose
and notes. Cards can be searched, also with a quick search as you type,
printed and exported to a spreadsheet, and a prompt goes to ChatGPT,
Gemini or Copilot in two clicks, its variables filled in. Cards are
imported from CSV and JSON files and exported to CSV, JSON, Markdown and
Excel, also from the command line (lumetra import, lumetra export).
Before each change the program keeps a copy of the archive, which can be
restored. Access is protected by a password; archives, copies and
password stay in the user's data folder (~/.local/share/Lumetra), which
removing the package leaves alone. The program speaks Italian.")

include(CPack)
