/*
 * Checks the wording and layout of the three guides shown in the program, then the PDF manual that
 * the build lays into the program folder. The guide cases call ArchiveGuide, ExportGuide and
 * OverviewGuide and compare titles, paragraphs by index, and the text that BuildGuideText and
 * GuideBody put together. The manual cases read the finished PDF from outside, through poppler's
 * command line tools, so they need those tools and a built manual. Data rows name a guide by a
 * short word, which GuideNamed turns into the guide itself.
 */
#include "base/Guides.h"
#include "base/Settings.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kParagraphBreak = QStringLiteral("\r\n\r\n");

// Any name but "archive" and "export" gives the overview, so a misspelt name in a row is not
// reported here; it shows up as a wrong title or paragraph.
TGuide GuideNamed(const QString &name)
{
    if (name == QLatin1String("archive"))
        return ArchiveGuide();
    if (name == QLatin1String("export"))
        return ExportGuide();
    return OverviewGuide();
}

const QString kManual = QStringLiteral(LUMETRA_APP_DIR "/Guida.pdf");

// Runs a poppler tool (poppler-utils) on the manual and keeps what it prints.
bool Poppler(const QString &tool, const QStringList &arguments, QString &output)
{
    // The tool is looked up in PATH first, so a missing one gives the caller a sentence to print
    // instead of an empty error text.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        output = tool + QStringLiteral(" is missing: scripts/packages.sh installs poppler-utils");
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false when the program could not start or needs more than 60000 ms, and
    // the checks after it sort out a crash and a non-zero exit code. The caller gets standard
    // output on success and standard error otherwise, which the QVERIFY2 calls then print.
    const bool ran =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    output = QString::fromUtf8(ran ? process.readAllStandardOutput() : process.readAllStandardError());
    return ran;
}

} // namespace

class TestGuides : public QObject {
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void overviewRepeatsTheArchiveGuide();
    void initialPasswordSentence();
    void wholeParagraphs_data();
    void wholeParagraphs();
    void openingWords_data();
    void openingWords();
    void buildGuideTextEdges();
    void quickSearchSection();
    void manualIsBuilt();
    void manualHasItsChapters();
    void manualContentsPointAtTheirPages();
};

void TestGuides::shapes_data()
{
    // The counts fit together: the overview's 17 are its own opening, twelve paragraphs of the
    // archive guide and four more of its own. A paragraph added to the archive guide changes the
    // 15 here, and also the slices in overviewRepeatsTheArchiveGuide if it lands among the first
    // twelve.
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("paragraphs");
    QTest::newRow("archive management") << "archive"
                                        << "Gestione archivi prompt" << 15;
    QTest::newRow("export") << "export"
                            << "Esportazione archivio prompt in Excel" << 3;
    QTest::newRow("overview") << "overview"
                              << "Uno sguardo ad Lumetra" << 17;
}

void TestGuides::shapes()
{
    QFETCH(QString, guide);
    QFETCH(QString, title);
    QFETCH(int, paragraphs);
    const TGuide g = GuideNamed(guide);
    QCOMPARE(g.title, title);
    QCOMPARE(g.paragraphs.size(), paragraphs);
    for (const QString &p : g.paragraphs) {
        QVERIFY2(!p.contains(QLatin1Char('\r')) && !p.contains(QLatin1Char('\n')), qPrintable(p));
        QVERIFY2(!p.isEmpty() && p == p.trimmed(), qPrintable(p));
        // Every paragraph ends a sentence.
        QVERIFY2(p.endsWith(QLatin1Char('.')), qPrintable(p));
    }

    const QString body = BuildGuideText(g.paragraphs);
    // Breaks stand between paragraphs, not after each: 15 paragraphs give 14 breaks. Splitting the
    // body there must give back the same list.
    QCOMPARE(body.count(kParagraphBreak), paragraphs - 1);
    QCOMPARE(body.split(kParagraphBreak), g.paragraphs);
    // Each break is two CRLF pairs, so 14 breaks hold 28 of each character. Equal totals rule out
    // a lone CR or LF elsewhere.
    QCOMPARE(body.count(QLatin1Char('\r')), 2 * (paragraphs - 1));
    QCOMPARE(body.count(QLatin1Char('\n')), 2 * (paragraphs - 1));
    QVERIFY(!body.startsWith(QLatin1Char('\r')) && !body.startsWith(QLatin1Char('\n')));
    QVERIFY(!body.endsWith(QLatin1Char('\r')) && !body.endsWith(QLatin1Char('\n')));
    QVERIFY(!body.contains(QStringLiteral("\r\n\r\n\r")));
}

void TestGuides::overviewRepeatsTheArchiveGuide()
{
    // The overview has its own paragraph at index 0, so the shared ones sit one place later:
    // overview 1 to 12 against archive 0 to 11. The archive guide's last three, at 12 to 14, are
    // not part of the comparison.
    const QStringList overview = OverviewGuide().paragraphs;
    // ... the twelve of them; the two on copies and restore are the archive guide's own.
    QCOMPARE(overview.mid(1, 12), ArchiveGuide().paragraphs.mid(0, 12));
    // The five guide buttons share three guides: every call gives the same text.
    QCOMPARE(BuildGuideText(ArchiveGuide().paragraphs), BuildGuideText(ArchiveGuide().paragraphs));
}

void TestGuides::initialPasswordSentence()
{
    // Index 15 follows from the order: the opening at 0, the shared twelve at 1 to 12, then the
    // network and USB paragraphs at 13 and 14. at() needs a valid index, which rests on the
    // paragraph count that shapes() checks.
    const QString g19 = OverviewGuide().paragraphs.at(15);
    QCOMPARE(g19, QStringLiteral("L'accesso al software \u00E8 protetto da una password aggiornabile dall'utente che "
                                 "pu\u00F2 essere cambiata tutte le volte che si desidera. Al primo avvio del "
                                 "programma, bisogna utilizzare la parola chiave \"lampadinaverde\" (scritta senza le "
                                 "virgolette)."));
    // The quoted word is the password every installation starts with.
    const QString quoted = QStringLiteral(" \"%1\" ").arg(QLatin1String(Settings::InitialPassword));
    // The pattern has a blank outside each quotation mark, and the next check allows two marks in
    // the whole paragraph, so the quoted word must be the constant exactly and not merely contain
    // it. A new initial password therefore means a new sentence in the guide and in the literal
    // above.
    QVERIFY(g19.contains(quoted));
    QCOMPARE(g19.count(QLatin1Char('"')), 2);
}

void TestGuides::wholeParagraphs_data()
{
    // Indices count from 0 inside the named guide: G04 is archive 3, and G13 starts again at 0 in
    // the export guide. The texts are compared whole, so even a changed comma in a guide must be
    // changed here too.
    QTest::addColumn<QString>("guide");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("G04") << "archive" << 3
                         << QStringLiteral(
                                "L'icona del cestino consente di eliminare l'archivio dei prompt selezionato. "
                                "Prima dell'eliminazione ne viene conservata una copia, che il pulsante Ripristina "
                                "della finestra di apertura riporta nell'elenco.");
    // The chatbot buttons copy too, and the guide says so.
    QTest::newRow("G07") << "archive" << 6
                         << QStringLiteral("Per copiare il testo del prompt negli Appunti di Windows basta fare clic "
                                           "sul pulsante Copia Prompt. A questo punto \u00E8 possibile aprire ChatGPT, "
                                           "Gemini o Copilot nel browser mediante gli appositi pulsanti. Quando il "
                                           "chatbot compare sullo schermo, \u00E8 sufficiente incollare il prompt "
                                           "dagli Appunti nel suo campo di input. Naturalmente il prompt pu\u00F2 "
                                           "essere incollato anche in qualsiasi altro chatbot di intelligenza "
                                           "artificiale. I pulsanti dei chatbot copiano il prompt in memoria prima di "
                                           "aprire la pagina.");
    QTest::newRow("G09") << "archive" << 8
                         << QStringLiteral("Per aggiornare la scheda di un prompt, bisogna visualizzarla nella "
                                           "schermata di lavoro usando le frecce di scorrimento dei record o la "
                                           "funzione di ricerca, apportare le modifiche desiderate nei campi di testo "
                                           "e premere Salva.");
    QTest::newRow("G10") << "archive" << 9
                         << QStringLiteral("La casella Completato va spuntata per annotare che la scheda descrittiva "
                                           "del prompt \u00E8 stata completata. Il pulsante con l'icona del visto "
                                           "consente di visualizzare l'elenco di tutte le schede che devono ancora "
                                           "essere ultimate.");
    QTest::newRow("G11") << "archive" << 10
                         << QStringLiteral("Appositi pulsanti consentono di visualizzare l'anteprima della scheda del "
                                           "prompt aperta al momento o di stamparla direttamente su carta.");
    // Word for word as the product has always shown it, "gesrire" included.
    QTest::newRow("G12") << "archive" << 11
                         << QStringLiteral(
                                "E' possibile esportare l'intero archivio dei prompt in un file di Microsoft "
                                "Excel. L'esportazione riguarder\u00E0 tutte le informazioni presenti nelle "
                                "schede dei prompt ad eccezione del testo esteso da inserire nei chatbot. "
                                "Il foglio di Excel generato potr\u00E0 essere aperto con qualsiasi "
                                "software in grado di gesrire i file in formato XLS (ad esempio, con Open "
                                "Office, Libre Office o Microsoft Office).");
    // Close to G12 but not a copy of it: the spelling here is "gestire". The two stay separate
    // literals, so a change in one is not carried over to the other.
    QTest::newRow("G13") << "export" << 0
                         << QStringLiteral("Il pulsante Esporta archivio consente di esportare tutte le schede "
                                           "dell'archivio dei prompt in un foglio di lavoro di Excel, che potr\u00E0 "
                                           "essere aperto con qualsiasi software in grado di gestire i file in formato "
                                           "XLS (ad esempio, con Open Office, Libre Office o Microsoft Office).");
    QTest::newRow("G14") << "export" << 1
                         << QStringLiteral("Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare "
                                           "clic sull'icona di Excel. Questa operazione crea in tempo reale un file in "
                                           "formato XLS contenente le schede in archivio, che potr\u00E0 essere aperto "
                                           "immediatamente rispondendo affermativamente al messaggio di domanda che "
                                           "appare.");
    QTest::newRow("G15") << "export" << 2
                         << QStringLiteral("A questo punto \u00E8 sufficiente salvare il file sul proprio disco fisso "
                                           "assegnandogli un nome qualsiasi.");
    QTest::newRow("G17") << "overview" << 13
                         << QStringLiteral("Lumetra funziona anche in una rete locale se si ha necessit\u00E0 di "
                                           "condividere gli archivi fra pi\u00F9 postazioni di lavoro.");
    QTest::newRow("G18") << "overview" << 14
                         << QStringLiteral("Il software pu\u00F2 essere utilizzato anche su chiavetta USB. A tal fine, "
                                           "basta copiare la cartella del programma su pen-drive e fare doppio clic "
                                           "sull'icona dell'applicazione per eseguirla. La copia della cartella su "
                                           "dispositivo esterno \u00E8 anche il metodo pi\u00F9 veloce per effettuare "
                                           "il backup di tutti gli archivi.");
}

void TestGuides::wholeParagraphs()
{
    QFETCH(QString, guide);
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(GuideNamed(guide).paragraphs.at(index), text);
}

void TestGuides::openingWords_data()
{
    // For these paragraphs the start is fixed and the rest may be reworded. Where an opening ends
    // in a full stop and a blank, another sentence has to follow, because shapes() allows no blank
    // at the end of a paragraph.
    QTest::addColumn<QString>("guide");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("opening");
    QTest::newRow("G01") << "archive" << 0
                         << QStringLiteral("Il pulsante Crea nuovo archivio d\u00E0 accesso ad una schermata che "
                                           "permette di creare un numero illimitato di database");
    QTest::newRow("G02") << "archive" << 1
                         << QStringLiteral("Quando si crea una nuovo archivio si genera un database nella cartella del "
                                           "programma caratterizzato dall'estensione GPT. ");
    QTest::newRow("G03") << "archive" << 2
                         << QStringLiteral("Dopo aver indicato il nome dell'archivio dei prompt nel campo di testo, "
                                           "l'utente dovr\u00E0 confermare l'operazione premendo il pulsante Applica e "
                                           "chiudi. ");
    QTest::newRow("G05") << "archive" << 4
                         << QStringLiteral("Per compilare una nuova scheda, bisogna fare clic sul pulsante Nuovo, "
                                           "compilare i campi di testo e premere Salva. ");
    QTest::newRow("G06") << "archive" << 5
                         << QStringLiteral("Scendendo nel dettaglio, i dati da indicare in ciascuna scheda riguardano "
                                           "il titolo del prompt");
    QTest::newRow("G07") << "archive" << 6
                         << QStringLiteral("Per copiare il testo del prompt negli Appunti di Windows basta fare clic "
                                           "sul pulsante Copia Prompt. ");
    QTest::newRow("G08") << "archive" << 7
                         << QStringLiteral("Il pulsante Trova consente di effettuare una ricerca fra i prompt presenti "
                                           "in archivio");
    QTest::newRow("automatic copies") << "archive" << 12 << QStringLiteral("Copie di sicurezza automatiche. ");
    QTest::newRow("restore window") << "archive" << 13
                                    << QStringLiteral("Il pulsante Ripristina, accanto all'icona del cestino");
    QTest::newRow("card history") << "archive" << 14 << QStringLiteral("Cronologia delle schede. ");
    QTest::newRow("G16") << "overview" << 0
                         << QStringLiteral("Lumetra \u00E8 un software progettato per offrire una gestione completa di "
                                           "prompt personalizzati destinati all'uso con qualsiasi chatbot di "
                                           "intelligenza artificiale. ");
    QTest::newRow("G20") << "overview" << 16
                         << QStringLiteral("In sintesi, Lumetra unisce potenza e praticit\u00E0 permettendo di "
                                           "conservare, organizzare e utilizzare i prompt in modo semplice e "
                                           "immediato");
}

void TestGuides::openingWords()
{
    QFETCH(QString, guide);
    QFETCH(int, index);
    QFETCH(QString, opening);
    const QString paragraph = GuideNamed(guide).paragraphs.at(index);
    // The size check after this one wants more than 60 further characters: the 25 of "Cronologia
    // delle schede. " need a paragraph of at least 86.
    QVERIFY2(paragraph.startsWith(opening), qPrintable(paragraph));
    // Each is completed with the content its opening announces, not left at the opening.
    QVERIFY2(paragraph.size() > opening.size() + 60, qPrintable(paragraph));
}

void TestGuides::buildGuideTextEdges()
{
    QCOMPARE(BuildGuideText({}), QString());
    QCOMPARE(BuildGuideText({QStringLiteral("Uno.")}), QStringLiteral("Uno."));
    QCOMPARE(BuildGuideText({QStringLiteral("Uno."), QStringLiteral("Due.")}), QStringLiteral("Uno.\r\n\r\nDue."));
}

void TestGuides::quickSearchSection()
{
    // The editor's guide gains a section after its twelve paragraphs; the others stay as they are.
    const TGuide archive = ArchiveGuide();
    QCOMPARE(archive.sections.size(), 1);
    // The reference stays valid because archive is a local that outlives it; taken from
    // ArchiveGuide() directly it would point into a temporary already gone.
    const TGuideSection &section = archive.sections.first();
    QCOMPARE(section.heading, QStringLiteral("RICERCA RAPIDA E VARIABILI DEI PROMPT"));
    const QString text = section.paragraphs.join(QLatin1Char(' '));
    for (const char *words : {"Ctrl+K", "Ctrl+C", "Esc", "{{destinatario}}", "{{argomento|le ferie estive}}", "Copia",
                              "Copia senza compilare", "Annulla"})
        QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    // A heading counts as one more paragraph: it gets the same blank line before and after it,
    // with no mark of its own.
    QCOMPARE(GuideBody(archive),
             BuildGuideText(archive.paragraphs + QStringList{section.heading} + section.paragraphs));
    QVERIFY(OverviewGuide().sections.isEmpty());
    QVERIFY(ExportGuide().sections.isEmpty());
    QCOMPARE(GuideBody(OverviewGuide()), BuildGuideText(OverviewGuide().paragraphs));
}

void TestGuides::manualIsBuilt()
{
    QVERIFY2(QFile::exists(kManual), "the build (target lumetra_manual) lays Guida.pdf into the program folder");
    QFile file(kManual);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QString info;
    QVERIFY2(Poppler(QStringLiteral("pdfinfo"), {kManual}, info), qPrintable(info));
    // pdfinfo prints a label padded with blanks and then the value, as in "Pages:   12", hence the
    // run of blanks in the pattern.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QVERIFY2(pages.captured(1).toInt() > 1, qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("A4")), qPrintable(info));
}

void TestGuides::manualHasItsChapters()
{
    QString text;
    // The "-" makes pdftotext write to standard output, where Poppler() picks it up; without it a
    // text file would appear beside the manual.
    QVERIFY2(Poppler(QStringLiteral("pdftotext"), {kManual, QStringLiteral("-")}, text), qPrintable(text));
    // These names may be found anywhere in the text: the contents count as well as the headings,
    // and the order does not matter. Whether a heading stands on its page is left to the next
    // case.
    const QStringList chapters = {
        QStringLiteral("Guida all'utilizzo del software"),
        QStringLiteral("Indice"),
        QStringLiteral("Primo avvio e password iniziale"),
        QStringLiteral("Gli archivi dei prompt"),
        QStringLiteral("La schermata di lavoro e le schede"),
        QStringLiteral("I campi della scheda"),
        QStringLiteral("Ricerca delle schede e schede da completare"),
        QStringLiteral("Stampa"),
        QStringLiteral("Esportazione in Excel"),
        QStringLiteral("Importare ed esportare in altri formati"),
        QStringLiteral("Cambiare la password"),
        QStringLiteral("Lavorare in rete o su chiavetta USB"),
        QStringLiteral("Copie di sicurezza"),
    };
    for (const QString &chapter : chapters)
        QVERIFY2(text.contains(chapter), qPrintable(chapter));
    // The manual names the same first password, site and address as the program.
    QVERIFY(text.contains(QLatin1String(Settings::InitialPassword)));
    QVERIFY(text.contains(QLatin1String(PublisherWebShortForm())));
    QVERIFY(text.contains(QLatin1String(Settings::PublisherEmailAddress)));
    // Every placeholder of the template is filled in (the manual shows the prompts' own {{nome}} as it is).
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\\{\\{[A-Z]+\\}\\}"))));
    // Lower case, so the pattern of the check above passes it by; finding it shows that filling in
    // the template left the prompts' own braces alone.
    QVERIFY(text.contains(QStringLiteral("{{argomento|le ferie estive}}")));
}

void TestGuides::manualContentsPointAtTheirPages()
{
    // Page 1 is the title page; the contents run from page 2 to the page before the first chapter.
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\S.*\\S)\\s{2,}(\\d+)\\s*$"));
    // An entry is a line with a title, at least two blanks and a page number at its end: "  Stampa
    // 14" gives the title "Stampa" and the number "14". Lines without a number at the end are
    // passed over. The pattern is static, so the lambda uses it without capturing it.
    auto entries = [](const QString &text) {
        QList<QRegularExpressionMatch> found;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch())
                found << m;
        return found;
    };
    // Both page numbers are included in the range and count from 1. The -layout option keeps the
    // columns apart with blanks, on which the pattern for entries depends. A failed run gives an
    // empty text, which ends in a failed check below and not in a silent pass.
    auto pages = [](int first, int last) {
        QString text;
        const bool ran = Poppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first),
                                  QStringLiteral("-l"), QString::number(last), kManual, QStringLiteral("-")},
                                 text);
        return ran ? text : QString();
    };
    // Where the contents end is not known beforehand, so page 2 is read alone first: its first
    // entry names the page of the first chapter. If that is 5, the contents are read again from
    // pages 2 to 4.
    const QList<QRegularExpressionMatch> head = entries(pages(2, 2));
    QVERIFY(!head.isEmpty());
    const int firstChapter = head.first().captured(2).toInt();
    QVERIFY(firstChapter >= 3);
    const QList<QRegularExpressionMatch> contents = entries(pages(2, firstChapter - 1));
    // Guards the loop below: with no entries recognised it would run zero times and pass.
    QVERIFY2(contents.size() >= 30, qPrintable(QString::number(contents.size())));
    for (const QRegularExpressionMatch &m : contents) {
        const int page = m.captured(2).toInt();
        const QString onPage = pages(page, page);
        // The running head names the chapter too: look below it for the heading itself.
        const int body = onPage.indexOf(QLatin1Char('\n'), onPage.indexOf(QLatin1Char('\n')) + 1);
        // The search starts at the second line feed, past the first two lines: in
        // "Head\n\nTitle\n" the first is at 4 and the second at 5, so body is 5. With fewer than
        // two line feeds, or an empty page, body is -1 and the check fails.
        QVERIFY2(body > 0 && onPage.mid(body).contains(m.captured(1)),
                 qPrintable(m.captured(1) + QStringLiteral(" on page ") + m.captured(2)));
    }
}

QTEST_GUILESS_MAIN(TestGuides)
#include "tst_guides.moc"
