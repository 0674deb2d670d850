/*
 * Holds the fixed tables of the card editor: the hint and shortcut that belong to a control, the
 * names that count as background, and where Enter leads. Each table is a function-local static,
 * built on the first call and returned by const reference, so a caller may keep the reference.
 * Controls are known by name only, as plain strings the compiler cannot check: renaming a control
 * means changing its entries here as well. HintToolTip joins the two parts of a hint entry into
 * one text.
 */
#include "editor/EditorHints.h"

// Each entry gives a control's name, its hint and its shortcut; {} is an empty key sequence, which
// HintToolTip takes as no shortcut. A new shortcut has to differ from those already listed,
// because Qt treats two equal ones active in the same window as ambiguous and triggers neither
// action as usual. btnCopy takes Ctrl+Shift+C, which leaves plain Ctrl+C to the text fields.
const QList<TEditorHint> &EditorHints()
{
    static const QList<TEditorHint> hints = {
        {QStringLiteral("cmdNew"), QStringLiteral("Prepara la schermata per l'inserimento di una nuova scheda."),
         QKeySequence(Qt::CTRL | Qt::Key_N)},
        {QStringLiteral("cmdSave"), QStringLiteral("Salva la scheda corrente in archivio."),
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {QStringLiteral("cmdSearch"), QStringLiteral("Trova una scheda in archivio."),
         QKeySequence(Qt::CTRL | Qt::Key_F)},
        {QStringLiteral("cmdPreview"), QStringLiteral("Visualizza l'anteprima di stampa della scheda corrente."), {}},
        {QStringLiteral("cmdPrint"), QStringLiteral("Stampa la scheda corrente."), {}},
        {QStringLiteral("cmdFirst"), QStringLiteral("Visualizza la prima scheda in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_Home)},
        {QStringLiteral("cmdPrevious"), QStringLiteral("Visualizza la scheda precedente in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_Left)},
        {QStringLiteral("cmdNext"), QStringLiteral("Visualizza la scheda successiva in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_Right)},
        {QStringLiteral("cmdLast"), QStringLiteral("Visualizza l'ultima scheda in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_End)},
        {QStringLiteral("cmdExcel"), QStringLiteral("Esporta le schede in archivio in un file di Excel."), {}},
        {QStringLiteral("cmdImport"), QStringLiteral("Importa nell'archivio le schede di un file CSV o JSON."),
         QKeySequence(Qt::CTRL | Qt::Key_I)},
        {QStringLiteral("cmdHistory"),
         QStringLiteral("Mostra le versioni precedenti della scheda conservate nelle copie di sicurezza."),
         QKeySequence(Qt::CTRL | Qt::Key_H)},
        {QStringLiteral("cmdIncompleteCards"),
         QStringLiteral("Visualizza il riepilogo delle schede da completare."),
         {}},
        {QStringLiteral("cmdHelp"),
         QStringLiteral("Visualizza la pagina della guida in linea sensibile al contesto."),
         {}},
        {QStringLiteral("cmdExit"), QStringLiteral("Esci da questa schermata di lavoro."), {}},
        {QStringLiteral("btnCopy"), QStringLiteral("Copia il testo del prompt negli Appunti di Windows."),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {QStringLiteral("btnChatGPT"),
         QStringLiteral("Copia il prompt in memoria e apre ChatGPT utilizzando il browser di navigazione predefinito."),
         {}},
        {QStringLiteral("btnGemini"),
         QStringLiteral("Copia il prompt in memoria e apre Gemini utilizzando il browser di navigazione predefinito."),
         {}},
        {QStringLiteral("btnCopilot"),
         QStringLiteral("Copia il prompt in memoria e apre Copilot utilizzando il browser di navigazione predefinito."),
         {}},
        {QStringLiteral("cmdQuickSearch"), QStringLiteral("Cerca un prompt in tutte le schede mentre si digita."),
         QKeySequence(Qt::CTRL | Qt::Key_K)},
        {QStringLiteral("chkCompleted"),
         QStringLiteral("Spunta questa casella per annotare di aver completato la scheda."),
         {}},
    };
    return hints;
}

// None of these names occurs in EditorHints(), so a piece has either a hint of its own or a place
// here. Keep the two lists apart when adding one: icoCompleted stands here, while chkCompleted has
// a hint.
const QStringList &HintBackgroundPieces()
{
    static const QStringList pieces = {
        QStringLiteral("frmCardEditor"),   QStringLiteral("panContainer"),    QStringLiteral("shpContainer"),
        QStringLiteral("shpButtons01"),    QStringLiteral("shpButtons02"),    QStringLiteral("shpButtons03"),
        QStringLiteral("shpButtons04"),    QStringLiteral("shpButtons05"),    QStringLiteral("shpButtons06"),
        QStringLiteral("shpButtons07"),    QStringLiteral("shpBackground01"), QStringLiteral("shpBackground02"),
        QStringLiteral("shpBackground03"), QStringLiteral("shpBackground04"), QStringLiteral("shpInfo"),
        QStringLiteral("bkgName"),         QStringLiteral("lblName"),         QStringLiteral("panPrompt"),
        QStringLiteral("bkgPrompt"),       QStringLiteral("sfoCopy"),         QStringLiteral("sfoChatbot"),
        QStringLiteral("icoCompleted"),
    };
    return pieces;
}

// Belongs to no control name, which is why it is kept outside the table.
QString DesignHintText()
{
    return QStringLiteral("Pronto per archiviare una nuova scheda...");
}

QString HintToolTip(const TEditorHint &hint)
{
    // Without this case the text would end in an empty pair of brackets.
    if (hint.shortcut.isEmpty())
        return hint.hint;
    // For cmdSave this gives "Salva la scheda corrente in archivio. (Ctrl+S)" where the platform
    // writes the keys that way; NativeText follows its spelling. The two-argument arg() fills both
    // places in one pass, so a "%2" inside a hint would stay as it is.
    return QStringLiteral("%1 (%2)").arg(hint.hint, hint.shortcut.toString(QKeySequence::NativeText));
}

// Each step pairs a field with the one that follows it. From txtTitle the chain runs through
// category, creator and date to txtPrompt and ends there, since no step starts at txtPrompt.
// txtPurpose begins a second run, through txtNotes back to txtTitle. A lookup by the first name
// must therefore allow for finding nothing.
const QList<TEnterStep> &EnterOrder()
{
    static const QList<TEnterStep> order = {
        {QStringLiteral("txtTitle"), QStringLiteral("txtCategory")},
        {QStringLiteral("txtCategory"), QStringLiteral("txtCreator")},
        {QStringLiteral("txtCreator"), QStringLiteral("txtDate")},
        {QStringLiteral("txtDate"), QStringLiteral("txtPrompt")},
        {QStringLiteral("txtPurpose"), QStringLiteral("txtNotes")},
        {QStringLiteral("txtNotes"), QStringLiteral("txtTitle")},
    };
    return order;
}
