/*
 * Asks for a name and creates an empty archive file under it in the program folder. Rejected
 * characters are held off at the field by two objects: a filter that drops the key press and a
 * validator that strips whatever arrives another way. Apply, by button or Enter, hands the text to
 * CreateArchiveFile and answers each outcome with a message. Success and Cancel both close through
 * closeEvent, which emits closed, and the path of the last try stays readable through CreatedPath.
 */
#include "ui/start/CreateArchiveWindow.h"

#include "base/Formatting.h"
#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"
#include "storage/ArchiveCatalog.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/widgets/ArchiveWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QValidator>

#include <algorithm>

namespace {
// Keeps the rejected characters out of the name field whatever brings the
// text in: pasting, dropping, an input method. The field applies it to every
// change of its text.
class TNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // The cursor moves back by the number of rejected characters before it, which have to be
        // counted before the text is cleaned. With "a:b*c" and pos 4, the colon and the asterisk
        // are counted, the text becomes "abc" and pos 2, still between b and c.
        int removedBeforeCursor = 0;
        for (int i = 0; i < input.size() && i < pos; ++i) {
            if (IsRejectedNameChar(input.at(i)))
                ++removedBeforeCursor;
        }
        input = WithoutRejectedChars(input);
        pos -= removedBeforeCursor;
        // The text is already repaired in place, so no change is refused, not even one that
        // empties the field; an empty name is answered later, by the EmptyName outcome in
        // btnApplyClick.
        return Acceptable;
    }
};

// A typed rejected character is swallowed with its key, so it does not even
// replace the selected text.
class TTypingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // Keys that carry no text, such as the arrows, give an empty string; any_of is false
            // for it, so they reach the field as usual.
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            if (std::any_of(typed.cbegin(), typed.cend(), IsRejectedNameChar))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TCreateArchiveWindow::TCreateArchiveWindow()
    : TArchiveWindow(
          QStringLiteral("frmCreateArchive"), QStringLiteral(" Lumetra - Creazione nuovo archivio prompt"),
          QStringLiteral("folder-new"), QStringLiteral("CREAZIONE NUOVO ARCHIVIO PROMPT"),
          {QStringLiteral("Indicare il nome del nuovo archivio nella casella sottostante e fare clic su Applica e "
                          "chiudi."),
           QStringLiteral("Il nome attribuito apparir\u00E0 nell'elenco visualizzato tramite il pulsante Apri archivio "
                          "esistente."),
           QStringLiteral("Premere Annulla per uscire da questa schermata senza creare un nuovo archivio.")})
{
    QWidget *pan = Panel();

    // The name field sits on its steel-blue-to-white panel, inside a white card
    // that keeps the words around it readable.
    shpName = MakeWhitePanel(pan, "shpName", QRect(4, 180, 987, 420));
    lblArchiveName = MakeLabel(shpName, QStringLiteral("lblArchiveName"), QStringLiteral("Nome del nuovo archivio:"),
                               Theme::Verdana(Theme::kHeading, true), Theme::kNavy);
    lblArchiveName->setGeometry(70, 36, 847, 28);
    bkgFile = new TGradientPanel(shpName, Theme::kSteelBlue, Qt::white);
    bkgFile->setObjectName(QStringLiteral("bkgFile"));
    bkgFile->SetBorder(Theme::kLightSteelBlue);
    bkgFile->SetRadius(6);
    bkgFile->setGeometry(50, 72, 887, 80);
    txtFile = new QLineEdit(bkgFile);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setGeometry(20, 18, 847, 44);
    ApplyFieldLook(txtFile, Theme::kHeading, true);
    txtFile->setAccessibleName(QStringLiteral("Nome del nuovo archivio"));
    lblArchiveName->setBuddy(txtFile);
    // The validator and the filter are children of the field and are deleted with it.
    txtFile->setValidator(new TNameValidator(txtFile));
    txtFile->installEventFilter(new TTypingFilter(txtFile));
    lblCharacters = MakeLabel(shpName, QStringLiteral("lblCharacters"),
                              QStringLiteral("Il nome non pu\u00F2 contenere i caratteri  \"  *  /  :  <  >  ?  \\  "
                                             "\u00B0  \u00C7  \u00D1  \u00E7  \u00F1"),
                              Theme::Verdana(Theme::kLabel), Theme::kDarkSlateGray);
    lblCharacters->setGeometry(70, 164, 847, 24);
    icoArchive =
        MakePicture(shpName, QStringLiteral("icoArchive"), QStringLiteral("archive"), QRect(418, 214, 150, 150));

    shpButtons = MakeWhitePanel(pan, "shpButtons", QRect(4, 608, 987, 80));
    btnApply = MakeBarButton(shpButtons, "btnApply", QStringLiteral("APPLICA E CHIUDI"), QRect(20, 13, 340, 53));
    btnCancel = MakeBarButton(shpButtons, "btnCancel", QStringLiteral("ANNULLA"), QRect(627, 13, 340, 53));

    // The longest name an archive may have.
    txtFile->setMaxLength(250);

    connect(btnApply, &QToolButton::clicked, this, &TCreateArchiveWindow::btnApplyClick);
    connect(btnCancel, &QToolButton::clicked, this, &TCreateArchiveWindow::btnCancelClick);
    // Enter in the name field applies it, as the desktop user expects.
    OnEnterKey(txtFile, [this] { btnApplyClick(); });
}

void TCreateArchiveWindow::FormShow()
{
    // Text left from an earlier showing is dropped, and the focus goes to the field so that typing
    // can start at once.
    txtFile->clear();
    txtFile->setFocus();
}

void TCreateArchiveWindow::btnApplyClick()
{
    // Emptied first, so that a try which fails with an exception doesn't leave the path of an
    // earlier one behind.
    m_createdPath.clear();
    TArchiveCreation creation;
    bool done = false;
    // A failure of the file system gets the default handling, with the
    // system's text; the window stays open for another try.
    Guarded([&] {
        creation = CreateArchiveFile(ProgramFolder(), txtFile->text());
        // Reached only when CreateArchiveFile returns. After a failure the default-made creation
        // holds no result, and the check below keeps the switch from reading it as one.
        done = true;
    });
    if (!done)
        return;
    // Stored for each outcome, so a path here doesn't prove that an archive was created.
    m_createdPath = creation.path;
    switch (creation.outcome) {
    case TArchiveCreation::EmptyName:
        ShowWarning(QStringLiteral("Attenzione: per creare il nuovo archivio \u00E8 necessario indicarne il nome."));
        txtFile->setFocus();
        break;
    case TArchiveCreation::RefusedName:
        ShowWarning(QStringLiteral("Attenzione: il nome indicato contiene caratteri che non possono far parte del "
                                   "nome di un archivio (caratteri di controllo, separatori di cartella o uno dei "
                                   "caratteri  \"  *  /  :  <  >  ?  \\  \u00B0  \u00C7  \u00D1  \u00E7  \u00F1)."
                                   "\r\n\r\nInserire un nome diverso."));
        txtFile->setFocus();
        break;
    case TArchiveCreation::AlreadyUsed:
        ShowWarning(QStringLiteral("Attenzione: il nome dell'archivio indicato \u00E8 gi\u00E0 stato utilizzato in "
                                   "precedenza.\r\n\r\nInserire un nome diverso oppure, se si desidera aprire un "
                                   "archivio gi\u00E0 creato, premere il pulsante Apri archivio esistente."));
        break;
    case TArchiveCreation::Created:
        ShowInformation(QStringLiteral("Il file del nuovo archivio dei prompt \u00E8 stato creato con successo."
                                       "\r\n\r\nE' ora possibile visualizzarlo nell'elenco degli archivi esistenti."));
        // Of the outcomes, only this one closes the window; the others leave it open with the
        // typed name in place for correction.
        close();
        break;
    }
}

void TCreateArchiveWindow::btnCancelClick()
{
    close();
}

void TCreateArchiveWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}
