#include "editor/EditorHints.h"

const QList<TEditorHint> &EditorHints()
{
    static const QList<TEditorHint> hints = {
        {QStringLiteral("cmdNuovo"), QStringLiteral("Prepara la schermata per l'inserimento di una nuova scheda."),
         QKeySequence(Qt::CTRL | Qt::Key_N)},
        {QStringLiteral("cmdSalva"), QStringLiteral("Salva la scheda corrente in archivio."),
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {QStringLiteral("cmdTrova"), QStringLiteral("Trova una scheda in archivio."),
         QKeySequence(Qt::CTRL | Qt::Key_F)},
        {QStringLiteral("cmdAnteprima"), QStringLiteral("Visualizza l'anteprima di stampa della scheda corrente."), {}},
        {QStringLiteral("cmdStampa"), QStringLiteral("Stampa la scheda corrente."), {}},
        {QStringLiteral("cmdPrimo"), QStringLiteral("Visualizza la prima scheda in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_Home)},
        {QStringLiteral("cmdIndietro"), QStringLiteral("Visualizza la scheda precedente in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_Left)},
        {QStringLiteral("cmdAvanti"), QStringLiteral("Visualizza la scheda successiva in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_Right)},
        {QStringLiteral("cmdUltimo"), QStringLiteral("Visualizza l'ultima scheda in archivio."),
         QKeySequence(Qt::ALT | Qt::Key_End)},
        {QStringLiteral("cmdExcel"), QStringLiteral("Esporta le schede in archivio in un file di Excel."), {}},
        {QStringLiteral("cmdImporta"), QStringLiteral("Importa nell'archivio le schede di un file CSV o JSON."),
         QKeySequence(Qt::CTRL | Qt::Key_I)},
        {QStringLiteral("cmdCronologia"),
         QStringLiteral("Mostra le versioni precedenti della scheda conservate nelle copie di sicurezza."),
         QKeySequence(Qt::CTRL | Qt::Key_H)},
        {QStringLiteral("cmdNonCompletati"), QStringLiteral("Visualizza il riepilogo delle schede da completare."), {}},
        {QStringLiteral("cmdGuida"),
         QStringLiteral("Visualizza la pagina della guida in linea sensibile al contesto."),
         {}},
        {QStringLiteral("cmdEsci"), QStringLiteral("Esci da questa schermata di lavoro."), {}},
        {QStringLiteral("btnCopia"), QStringLiteral("Copia il testo del prompt negli Appunti di Windows."),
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
        {QStringLiteral("cmdRicercaRapida"), QStringLiteral("Cerca un prompt in tutte le schede mentre si digita."),
         QKeySequence(Qt::CTRL | Qt::Key_K)},
        {QStringLiteral("chkCompletato"),
         QStringLiteral("Spunta questa casella per annotare di aver completato la scheda."),
         {}},
    };
    return hints;
}

const QStringList &HintBackgroundPieces()
{
    static const QStringList pieces = {
        QStringLiteral("frmDizionario"), QStringLiteral("panContainer"),  QStringLiteral("shpContainer"),
        QStringLiteral("shpPulsanti01"), QStringLiteral("shpPulsanti02"), QStringLiteral("shpPulsanti03"),
        QStringLiteral("shpPulsanti04"), QStringLiteral("shpPulsanti05"), QStringLiteral("shpPulsanti06"),
        QStringLiteral("shpPulsanti07"), QStringLiteral("shpSfondo01"),   QStringLiteral("shpSfondo02"),
        QStringLiteral("shpSfondo03"),   QStringLiteral("shpSfondo04"),   QStringLiteral("shpInfo"),
        QStringLiteral("bkgNome"),       QStringLiteral("lblNome"),       QStringLiteral("panTesto"),
        QStringLiteral("bkgTesto"),      QStringLiteral("sfoCopia"),      QStringLiteral("sfoChatbot"),
        QStringLiteral("icoCompletato"),
    };
    return pieces;
}

QString DesignHintText()
{
    return QStringLiteral("Pronto per archiviare una nuova scheda...");
}

QString HintToolTip(const TEditorHint &hint)
{
    if (hint.shortcut.isEmpty())
        return hint.hint;
    return QStringLiteral("%1 (%2)").arg(hint.hint, hint.shortcut.toString(QKeySequence::NativeText));
}

const QList<TEnterStep> &EnterOrder()
{
    static const QList<TEnterStep> order = {
        {QStringLiteral("txtParola"), QStringLiteral("txtSettore")},
        {QStringLiteral("txtSettore"), QStringLiteral("txtCreatore")},
        {QStringLiteral("txtCreatore"), QStringLiteral("txtAnno")},
        {QStringLiteral("txtAnno"), QStringLiteral("txtSpiegazione")},
        {QStringLiteral("txtDefinizione"), QStringLiteral("txtNote")},
        {QStringLiteral("txtNote"), QStringLiteral("txtParola")},
    };
    return order;
}
