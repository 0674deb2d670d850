/*
 * Supplies the Italian help texts and joins them into plain text for display. Functions returning
 * a TGuide assemble a title, a list of paragraphs and optional headed sections, drawing on shared
 * paragraph lists so that a passage used in two guides is written once. GuideBody flattens such a
 * guide into one list, and BuildGuideText joins that list with blank lines. The texts are rebuilt
 * on each call and no state is kept, so the functions can be called in any order.
 */
#include "base/Guides.h"

#include "base/Settings.h"

namespace {

// The twelve paragraphs on archives and cards, shown by the archive windows
// and the editor and repeated in the overview of the start window.
QStringList ArchiveParagraphs()
{
    // One QStringLiteral is one paragraph, and its position in the list is its position on screen.
    // The quoted pieces inside it are joined by the compiler with nothing between them, so a piece
    // that ends in the middle of a sentence needs its trailing space, or two words run together.
    // ArchiveGuide and OverviewGuide both take this list whole: an edit here shows in both, and a
    // paragraph meant for only one of them belongs in that guide's own function.
    return {
        // G01
        QStringLiteral("Il pulsante Crea nuovo archivio d\u00E0 accesso ad una schermata che permette di creare un "
                       "numero illimitato di database, in ciascuno dei quali \u00E8 possibile conservare e catalogare "
                       "i prompt di interesse da utilizzare con i chatbot di intelligenza artificiale. Per creare un "
                       "archivio basta digitare il nome della raccolta nel campo di testo e confermare l'operazione "
                       "con il pulsante posto in basso."),
        // G02
        QStringLiteral("Quando si crea una nuovo archivio si genera un database nella cartella del programma "
                       "caratterizzato dall'estensione GPT. Ogni archivio pu\u00F2 contenere un numero illimitato di "
                       "schede, una per ciascun prompt della raccolta. Conviene attribuire all'archivio un nome "
                       "significativo, che contenga alcune parole chiave relative all'argomento dei prompt che vi "
                       "saranno conservati."),
        // G03
        QStringLiteral("Dopo aver indicato il nome dell'archivio dei prompt nel campo di testo, l'utente dovr\u00E0 "
                       "confermare l'operazione premendo il pulsante Applica e chiudi. Tornati alla schermata "
                       "iniziale, il pulsante Apri archivio esistente mostra un elenco di selezione con tutte le "
                       "raccolte create: basta fare clic sul nome dell'archivio su cui si desidera lavorare e premere "
                       "il pulsante Apri archivio."),
        // G04
        QStringLiteral("L'icona del cestino consente di eliminare l'archivio dei prompt selezionato. Prima "
                       "dell'eliminazione ne viene conservata una copia, che il pulsante Ripristina della finestra di "
                       "apertura riporta nell'elenco."),
        // G05
        QStringLiteral("Per compilare una nuova scheda, bisogna fare clic sul pulsante Nuovo, compilare i campi di "
                       "testo e premere Salva. I campi da compilare obbligatoriamente sono il titolo, la categoria, il "
                       "testo esteso del prompt, cio\u00E8 il prompt vero e proprio da inserire nel chatbot, e lo "
                       "scopo, che permette di capire a che cosa serve il prompt senza doverlo leggere per intero."),
        // G06
        QStringLiteral("Scendendo nel dettaglio, i dati da indicare in ciascuna scheda riguardano il titolo del "
                       "prompt, la categoria di appartenenza (ad esempio scrittura creativa, programmazione, "
                       "marketing o istruzione), il nome di chi ha creato il prompt, la data di creazione, il testo "
                       "del prompt da incollare nei chatbot di intelligenza artificiale, lo scopo ed eventuali note "
                       "aggiuntive."),
        // G07
        QStringLiteral("Per copiare il testo del prompt negli Appunti di Windows basta fare clic sul pulsante Copia "
                       "Prompt. A questo punto \u00E8 possibile aprire ChatGPT, Gemini o Copilot nel browser "
                       "mediante gli appositi pulsanti. Quando il chatbot compare sullo schermo, \u00E8 sufficiente "
                       "incollare il prompt dagli Appunti nel suo campo di input. Naturalmente il prompt pu\u00F2 "
                       "essere incollato anche in qualsiasi altro chatbot di intelligenza artificiale. I pulsanti dei "
                       "chatbot copiano il prompt in memoria prima di aprire la pagina."),
        // G08
        QStringLiteral("Il pulsante Trova consente di effettuare una ricerca fra i prompt presenti in archivio e di "
                       "richiamare la scheda trovata con un doppio clic. I filtri di ricerca possono essere combinati "
                       "fra loro, ad esempio per elencare tutti i prompt di una determinata categoria, tutti i prompt "
                       "di un certo autore oppure i prompt che contengono una data parola nelle note."),
        // G09
        QStringLiteral("Per aggiornare la scheda di un prompt, bisogna visualizzarla nella schermata di lavoro "
                       "usando le frecce di scorrimento dei record o la funzione di ricerca, apportare le modifiche "
                       "desiderate nei campi di testo e premere Salva."),
        // G10
        QStringLiteral("La casella Completato va spuntata per annotare che la scheda descrittiva del prompt \u00E8 "
                       "stata completata. Il pulsante con l'icona del visto consente di visualizzare l'elenco di "
                       "tutte le schede che devono ancora essere ultimate."),
        // G11
        QStringLiteral("Appositi pulsanti consentono di visualizzare l'anteprima della scheda del prompt aperta al "
                       "momento o di stamparla direttamente su carta."),
        // G12
        QStringLiteral("E' possibile esportare l'intero archivio dei prompt in un file di Microsoft Excel. "
                       "L'esportazione riguarder\u00E0 tutte le informazioni presenti nelle schede dei prompt ad "
                       "eccezione del testo esteso da inserire nei chatbot. Il foglio di Excel generato potr\u00E0 "
                       "essere aperto con qualsiasi software in grado di gesrire i file in formato XLS (ad esempio, "
                       "con Open Office, Libre Office o Microsoft Office)."),
    };
}

// Names the password that every installation's password file starts with.
QString InitialPasswordSentence()
{
    // The password is filled in from Settings::InitialPassword rather than typed into the
    // sentence, so the guide follows a change of that constant. The %1 marker has to stay in the
    // text when it is reworded, since arg() has nothing to replace without it. QLatin1String reads
    // the constant one byte per character, which suits plain ASCII; a UTF-8 accented letter would
    // come out as two characters.
    return QStringLiteral("Al primo avvio del programma, bisogna utilizzare la parola chiave \"%1\" (scritta senza "
                          "le virgolette).")
        .arg(QLatin1String(Settings::InitialPassword));
}

} // namespace

// The automatic copies and the restore window, after the twelve paragraphs
// the archive guide has always had.
QStringList BackupParagraphs()
{
    // The figures 20 and 30 repeat kKeptNewestCopies and kKeptDays from backup/Retention.h as
    // plain words, so a change to those constants must be made here by hand. The rule they
    // describe is the one in CopiesToRemove: with 25 copies all made today, indexes 0 to 19 stay
    // as the newest, and indexes 20 to 24 go because today already has a newer copy. The 90 days
    // and 50 versions in the last paragraph are likewise typed into the text and follow no
    // constant.
    return {
        QStringLiteral("Copie di sicurezza automatiche. Prima della prima modifica di un archivio in ogni sessione "
                       "di lavoro (il salvataggio di una scheda, l'inserimento di una nuova scheda, "
                       "un'importazione) e prima della sua eliminazione, il programma ne conserva una copia nella "
                       "cartella Backup, all'interno della cartella dei dati. Per ogni archivio restano le 20 copie "
                       "pi\u00F9 recenti e, oltre a queste, la copia pi\u00F9 recente di ciascuno degli ultimi 30 "
                       "giorni. Se una copia non pu\u00F2 essere creata, il salvataggio avviene comunque e un "
                       "avviso ne indica la causa."),
        QStringLiteral(
            "Il pulsante Ripristina, accanto all'icona del cestino nella schermata di apertura degli "
            "archivi, elenca le copie dell'archivio selezionato dalla pi\u00F9 recente, con data, ora, "
            "numero di schede e dimensione. Dopo la conferma, la copia scelta prende il posto "
            "dell'archivio; prima della sostituzione l'archivio attuale viene salvato in una nuova copia, "
            "cos\u00EC che anche il ripristino possa essere annullato. Nell'elenco compaiono anche gli "
            "archivi eliminati, che si recuperano allo stesso modo, insieme alle loro copie e alla cronologia "
            "delle loro schede, conservate nella cartella Backup eliminati."),
        QStringLiteral("Cronologia delle schede. Ogni salvataggio di una scheda gi\u00E0 in archivio conserva, nella "
                       "stessa cartella Backup, il testo che sostituisce, con la data, l'ora e il computer del "
                       "salvataggio. Il pulsante Cronologia della schermata di lavoro (Ctrl+H) elenca le versioni "
                       "della scheda visualizzata e ne rimette una nei campi. Di ogni scheda restano tutte le "
                       "versioni degli ultimi 90 giorni e comunque almeno le ultime 50."),
    };
}

// Joins the twelve archive paragraphs and the three on backups into one list of fifteen, and adds
// quick search as a headed section after them. Since sections are laid out after the paragraphs,
// text added to either list still appears before the quick search heading. BackupParagraphs stands
// outside the unnamed namespace, so unlike ArchiveParagraphs it can also be used from other source
// files.
TGuide ArchiveGuide()
{
    return {
        QStringLiteral("Gestione archivi prompt"), ArchiveParagraphs() + BackupParagraphs(), {QuickSearchSection()}};
}

// Returns a section, not a whole guide: a heading and its paragraphs, which a guide places in its
// list of sections. ArchiveGuide calls it above this definition, so its declaration has to stay
// visible before that point.
TGuideSection QuickSearchSection()
{
    // The double braces and the vertical bar in the last paragraph are ordinary characters here,
    // because no arg() or other substitution is applied to this text. They show the reader the
    // exact syntax: in {{argomento|le ferie estive}} the name is argomento and the proposed value
    // is le ferie estive. The keys Ctrl+K, Ctrl+C and Esc, the order of the results and the button
    // names are also fixed words, so a change to the behaviour they describe calls for a matching
    // edit here.
    return {QStringLiteral("RICERCA RAPIDA E VARIABILI DEI PROMPT"),
            {
                QStringLiteral("La Ricerca rapida si apre dalla schermata di lavoro con il pulsante della lente posto "
                               "all'estremit\u00E0 destra della barra con il nome dell'archivio, oppure con i tasti "
                               "Ctrl+K. Basta digitare una o pi\u00F9 parole ricordate: mentre si scrive, l'elenco "
                               "mostra le schede che contengono tutte le parole in uno qualsiasi dei campi, testo del "
                               "prompt compreso. Maiuscole e minuscole sono equivalenti, e cos\u00EC le lettere "
                               "accentate: citta trova anche Citt\u00E0."),
                QStringLiteral("In cima all'elenco compaiono le schede che hanno tutte le parole nel titolo, poi "
                               "quelle che le hanno nel titolo, nella categoria o nello scopo, infine le altre. Per "
                               "ogni scheda si vedono il titolo, la categoria e una riga del testo del prompt con le "
                               "parole trovate in grassetto. L'elenco si aggiorna da solo se un'altra postazione "
                               "salva una scheda nello stesso archivio."),
                QStringLiteral("Con le frecce si sceglie una scheda; Invio o un doppio clic la mostrano nella "
                               "schermata di lavoro, come il richiamo dall'elenco della ricerca. Il pulsante Copia o "
                               "i tasti Ctrl+C copiano negli Appunti il testo del prompt; Esc chiude la finestra."),
                QStringLiteral("Un prompt pu\u00F2 contenere delle variabili da completare ogni volta, scritte tra "
                               "doppie parentesi graffe, ad esempio: Scrivi una email a {{destinatario}} sul tema "
                               "{{argomento|le ferie estive}}. Il testo dopo la barra verticale \u00E8 il valore "
                               "proposto. Quando si copia un prompt di questo tipo o si apre un chatbot, una finestra "
                               "chiede il valore di ogni variabile e ricorda quello usato l'ultima volta: Copia mette "
                               "negli Appunti il testo completato, Copia senza compilare il testo cos\u00EC come "
                               "\u00E8 in archivio, Annulla non copia nulla. La scheda in archivio non cambia mai."),
            }};
}

// Covers the Excel sheet only; the other file formats are described in ExchangeGuide. The empty
// last member means no headed sections, so GuideBody returns just these three paragraphs with two
// blank lines between them.
TGuide ExportGuide()
{
    // The G numbers in the comments run on through the file: G01 to G12 in ArchiveParagraphs, G13
    // to G15 here and G16 to G20 in OverviewGuide. They label single paragraphs and are not part
    // of the text shown. Paragraphs without such a number, as in BackupParagraphs,
    // QuickSearchSection and ExchangeGuide, stand outside that numbering.
    return {QStringLiteral("Esportazione archivio prompt in Excel"),
            {
                // G13
                QStringLiteral("Il pulsante Esporta archivio consente di esportare tutte le schede dell'archivio dei "
                               "prompt in un foglio di lavoro di Excel, che potr\u00E0 essere aperto con qualsiasi "
                               "software in grado di gestire i file in formato XLS (ad esempio, con Open Office, "
                               "Libre Office o Microsoft Office)."),
                // G14
                QStringLiteral("Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic "
                               "sull'icona di Excel. Questa operazione crea in tempo reale un file in formato XLS "
                               "contenente le schede in archivio, che potr\u00E0 essere aperto immediatamente "
                               "rispondendo affermativamente al messaggio di domanda che appare."),
                // G15
                QStringLiteral("A questo punto \u00E8 sufficiente salvare il file sul proprio disco fisso "
                               "assegnandogli un nome qualsiasi."),
            },
            {}};
}

// Describes import and export in the other formats as six paragraphs without sections. The order
// follows the user's work: starting an import, the layout of the file, the preview, the values
// given to incomplete cards, then export and the command line.
TGuide ExchangeGuide()
{
    return {QStringLiteral("Importazione ed esportazione in altri formati"),
            {
                QStringLiteral("Il pulsante Importa della schermata di lavoro, o la combinazione di tasti Ctrl+I, "
                               "aggiunge all'archivio aperto le schede contenute in un file CSV o JSON: un foglio di "
                               "calcolo salvato in formato CSV, l'esportazione di un altro programma di gestione dei "
                               "prompt oppure uno dei diffusi elenchi di prompt a due colonne act,prompt."),
                QStringLiteral("La prima riga di un file CSV indica i nomi delle colonne: Titolo, Categoria, Creatore, "
                               "Data creazione, Testo prompt (oppure Prompt), Scopo, Note e Completato, scritti con "
                               "maiuscole, minuscole, spazi e accenti a piacere; valgono anche i nomi inglesi title, "
                               "category, author, date, prompt, purpose, notes e completed. Le altre colonne vengono "
                               "ignorate. Il separatore (virgola, punto e virgola o tabulazione) e la codifica dei "
                               "caratteri (UTF-8 oppure quella di Windows) vengono riconosciuti automaticamente. Un "
                               "file JSON contiene un elenco di oggetti con le stesse chiavi."),
                QStringLiteral("Prima di scrivere qualsiasi cosa, una finestra di anteprima mostra quante schede "
                               "saranno aggiunte, quali righe ripetono una scheda già presente (stesso titolo e "
                               "stesso testo del prompt), quali campi superano la lunghezza massima e saranno tagliati "
                               "e quali righe saranno scartate perché prive del titolo o del "
                               "testo del prompt. I duplicati vengono saltati, a meno di spuntare la casella Importa "
                               "anche i duplicati. Il pulsante Importa aggiunge le schede in fondo all'archivio; il "
                               "pulsante Annulla chiude la finestra senza modificare nulla."),
                QStringLiteral("Le schede prive di categoria o di scopo vengono segnate come da completare, così "
                               "da comparire nell'elenco delle schede da completare; a quelle prive di data viene "
                               "assegnata la data del giorno dell'importazione."),
                QStringLiteral("Nella finestra di esportazione, il pulsante Altri formati, accanto all'icona di Excel, "
                               "esporta tutte le schede dell'archivio, compreso il testo dei prompt, in un file CSV, "
                               "JSON, Markdown oppure in una cartella di lavoro di Excel (.xlsx), con il nome e nella "
                               "cartella scelti nella finestra di salvataggio. Questi formati leggono le schede "
                               "direttamente dall'archivio: le modifiche fatte nella griglia valgono solo per il "
                               "foglio di Excel tradizionale."),
                QStringLiteral("Le stesse operazioni si possono eseguire dalla riga di comando, senza aprire "
                               "finestre: lumetra import ARCHIVIO FILE aggiunge le schede di un file, lumetra export "
                               "ARCHIVIO FILE le esporta nel formato indicato dall'estensione del file. Il comando "
                               "lumetra --help elenca tutte le possibilità."),
            },
            {}};
}

// Builds the longest list of paragraphs step by step, because shared and own paragraphs alternate.
// The result is G16, then G01 to G12, then G17 to G20: 1 + 12 + 4 = 17 paragraphs. It takes
// ArchiveParagraphs and not ArchiveGuide, so the backup paragraphs and the quick search section do
// not appear here.
TGuide OverviewGuide()
{
    QStringList paragraphs;
    // G16
    paragraphs << QStringLiteral(
        "Lumetra \u00E8 un software progettato per offrire una gestione completa di prompt personalizzati destinati "
        "all'uso con qualsiasi chatbot di intelligenza artificiale. Gli utenti possono creare e organizzare archivi "
        "di prompt specifici, catalogati secondo le proprie esigenze. Ogni prompt \u00E8 documentato in una scheda "
        "dettagliata che ne contiene il testo completo, pronto da incollare nel campo di input del chatbot. Con un "
        "solo clic si aprono ChatGPT, Gemini o Copilot, mentre una funzione di ricerca avanzata permette di "
        "ritrovare rapidamente i prompt all'interno di ciascun archivio.");
    // Appending a list to a list adds its elements one by one, so the twelve paragraphs become
    // twelve separate entries and get their own blank lines when the text is joined. The password
    // paragraph further down works the other way: + binds tighter than <<, so its sentence and
    // InitialPasswordSentence() are first made into one string and then added as a single entry.
    // The space at the end of that first string is what separates the two sentences.
    paragraphs << ArchiveParagraphs();
    // G17
    paragraphs << QStringLiteral("Lumetra funziona anche in una rete locale se si ha necessit\u00E0 di condividere gli "
                                 "archivi fra pi\u00F9 postazioni di lavoro.");
    // G18
    paragraphs << QStringLiteral(
        "Il software pu\u00F2 essere utilizzato anche su chiavetta USB. A tal fine, basta copiare la cartella del "
        "programma su pen-drive e fare doppio clic sull'icona dell'applicazione per eseguirla. La copia della "
        "cartella su dispositivo esterno \u00E8 anche il metodo pi\u00F9 veloce per effettuare il backup di tutti "
        "gli archivi.");
    // G19
    paragraphs << QStringLiteral("L'accesso al software \u00E8 protetto da una password aggiornabile dall'utente che "
                                 "pu\u00F2 essere cambiata tutte le volte che si desidera. ") +
                      InitialPasswordSentence();
    // G20
    paragraphs << QStringLiteral(
        "In sintesi, Lumetra unisce potenza e praticit\u00E0 permettendo di conservare, organizzare e utilizzare i "
        "prompt in modo semplice e immediato, cos\u00EC che l'interazione con i chatbot diventi ordinata e "
        "produttiva. Grazie alle schede dettagliate, alla copia rapida, all'integrazione con i principali chatbot e "
        "alla ricerca avanzata, l'applicazione si rivela indispensabile per chiunque lavori ogni giorno con i prompt "
        "di intelligenza artificiale. L'utente sar\u00E0 piacevolmente sorpreso di quanto poco ci sia da imparare "
        "per sfruttarla al meglio.");
    // The empty last member leaves this guide without headed sections, so its body is the
    // seventeen paragraphs alone.
    return {QStringLiteral("Uno sguardo ad Lumetra"), paragraphs, {}};
}

// Puts the separator between entries only, so the text neither starts nor ends with a blank line:
// three paragraphs get two separators, one paragraph comes back unchanged and an empty list gives
// an empty string. An empty entry in the list would still get its separators and show as extra
// blank space.
QString BuildGuideText(const QStringList &paragraphs)
{
    // The first line break ends the paragraph and the second leaves one blank line. The paragraphs
    // themselves hold no line breaks, so how they wrap is left to whatever displays them.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

// Turns a guide into the text to display: its paragraphs first, then for each section the heading
// followed by that section's paragraphs. The guide's title is not included, so a caller that wants
// it shown has to place it separately. For ArchiveGuide this makes 15 paragraphs, 1 heading and 4
// section paragraphs, 20 parts in all with 19 separators.
QString GuideBody(const TGuide &guide)
{
    // A copy, because the loop appends to it and the guide passed in must stay as it is. Qt shares
    // the list's data until the first append, so a guide without sections costs no real copying.
    QStringList parts = guide.paragraphs;
    // Sections keep the order in which the guide lists them; with none, the loop does nothing and
    // only the paragraphs remain.
    for (const TGuideSection &section : guide.sections)
        parts << section.heading << section.paragraphs;
    // By now a heading is an ordinary entry, set apart by a blank line like a paragraph. Only its
    // capital letters mark it as a heading in the plain text, so a new section should write its
    // heading the same way.
    return BuildGuideText(parts);
}
