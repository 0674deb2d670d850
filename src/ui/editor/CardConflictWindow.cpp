/*
 * Shows two rival versions of one card side by side and lets the user pick one. SetConflict fills
 * the heading and both browsers, and ShowVersion renders each version as its differences from the
 * card as it was put on screen. The two are compared with that common starting point and not with
 * each other, so an edit made alike on both computers is marked on both sides. Each button slot
 * records the choice, emits chosen and closes, in that order; the saving or loading itself is left
 * to the caller. Until a button is pressed the choice is Cancel, which also covers closing from
 * the title bar.
 */
#include "ui/editor/CardConflictWindow.h"

#include "base/Formatting.h"
#include "editor/WordDiff.h"
#include "storage/Text.h"
#include "ui/widgets/DialogParts.h"
#include "ui/widgets/DiffMarks.h"

#include <QKeyEvent>

namespace {

// One version's fields, each marked against the card as it was put on
// screen; and what a screen reader says of it.
void ShowVersion(QTextBrowser *browser, const TCardTexts &asShown, const TCardTexts &version)
{
    // These two lists and CardFieldLabels() are read with one index, so FieldTexts must keep the
    // order of the labels. value() gives an empty string past the end, so a shorter list reads as
    // blank fields.
    const QStringList before = FieldTexts(asShown);
    const QStringList after = FieldTexts(version);
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">");
    QStringList spoken;
    for (int field = 0; field < CardFieldLabels().size(); ++field) {
        const QString &name = CardFieldLabels().at(field);
        // An exact comparison: one added space or a capital letter is enough to mark the field as
        // changed.
        const bool changed = before.value(field) != after.value(field);
        // Theme::Sheet works on the template before the card's text goes in, so "@Navy" typed in a
        // prompt stays text. The three values go in with a single arg() call, because with chained
        // calls a "%2" inside a card would be replaced by the next value. The pre-wrap style keeps
        // the line breaks and spaces of the card.
        html +=
            Theme::Sheet(QStringLiteral("<tr><td style=\"white-space:pre-wrap;\"><span style=\"color:@Navy; "
                                        "font-weight:bold;\">%1</span>%2: %3</td></tr>"))
                .arg(name.toHtmlEscaped(),
                     changed ? Theme::Sheet(QStringLiteral(" <span style=\"color:@Crimson;\">(cambiato)</span>"))
                             : QString(),
                     changed ? MarkedChanges(before.value(field), after.value(field)) : DiffHtml(after.value(field)));
        // Says in words what the colours show. simplified() turns line breaks and runs of spaces
        // into single spaces, so an unchanged field is read out as one sentence.
        spoken << (changed ? QStringLiteral("%1, cambiato: %2")
                                 .arg(name, SpokenDiff(DiffWords(before.value(field), after.value(field))))
                           : QStringLiteral("%1: %2").arg(name, after.value(field).simplified()));
    }
    html += QStringLiteral("</table>");
    browser->setHtml(html);
    // Goes into the description because the accessible name already says which of the two versions
    // this is.
    browser->setAccessibleDescription(spoken.join(QStringLiteral(". ")));
}

QTextBrowser *MakeVersionBrowser(QWidget *parent, const char *name, const QString &spokenName, const QRect &geometry)
{
    auto *browser = new QTextBrowser(parent);
    browser->setObjectName(QLatin1String(name));
    browser->setGeometry(geometry);
    browser->setFont(Theme::Verdana(Theme::kText));
    // A click on a link must not make the browser leave the version it is showing.
    browser->setOpenLinks(false);
    browser->setStyleSheet(
        Theme::Sheet(QStringLiteral("QTextBrowser { background: white; border: 1px solid @FrameBlue; }")));
    browser->setAccessibleName(spokenName);
    return browser;
}

} // namespace

TCardConflictWindow::TCardConflictWindow(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmCardConflict"), QStringLiteral(" Lumetra - Scheda modificata altrove"),
                    QSize(960, 640), Theme::kWindowBlue, Qt::white, true)
{
    SetProcessFormatting();

    TGradientPanel *shpHeading = MakeWhitePanel(this, "shpHeading", QRect(10, 10, 940, 92));
    MakeBanner(shpHeading, QStringLiteral("imgHeading"), QStringLiteral("history"),
               QStringLiteral("SCHEDA MODIFICATA ALTROVE"), QRect(14, 6, 912, 48),
               Theme::Verdana(Theme::kCaption, true), Theme::kNavy);
    lblCard = MakeLabel(shpHeading, QStringLiteral("lblCard"), QString(), Theme::Verdana(Theme::kText), Qt::black,
                        Qt::AlignCenter);
    lblCard->setWordWrap(true);
    lblCard->setGeometry(20, 54, 900, 34);

    // The two version panels are equal: this one ends at 10 + 465 = 475, the other starts at 485
    // and ends at 950, level with the right edge of the heading.
    TGradientPanel *shpDisk = MakeWhitePanel(this, "shpDisk", QRect(10, 110, 465, 436));
    lblDisk = MakeLabel(shpDisk, QStringLiteral("lblDisk"), QStringLiteral("Su disco (altro computer)"),
                        Theme::Verdana(Theme::kText, true), Theme::kNavy);
    lblDisk->setGeometry(14, 8, 437, 22);
    txtDisk =
        MakeVersionBrowser(shpDisk, "txtDisk", QStringLiteral("Su disco (altro computer)"), QRect(14, 34, 437, 388));

    TGradientPanel *shpScreen = MakeWhitePanel(this, "shpScreen", QRect(485, 110, 465, 436));
    lblScreen = MakeLabel(shpScreen, QStringLiteral("lblScreen"), QStringLiteral("Sullo schermo (le tue modifiche)"),
                          Theme::Verdana(Theme::kText, true), Theme::kNavy);
    lblScreen->setGeometry(14, 8, 437, 22);
    txtScreen = MakeVersionBrowser(shpScreen, "txtScreen", QStringLiteral("Sullo schermo (le tue modifiche)"),
                                   QRect(14, 34, 437, 388));

    TGradientPanel *shpButtons = MakeWhitePanel(this, "shpButtons", QRect(10, 554, 940, 76));
    btnSaveMine =
        MakeBarButton(shpButtons, "btnSaveMine", QStringLiteral("Salva la mia versione"), QRect(20, 12, 290, 52));
    btnSaveMine->setAccessibleDescription(
        QStringLiteral("Salva i campi sullo schermo; la versione su disco resta nella cronologia della scheda"));
    btnUseDisk =
        MakeBarButton(shpButtons, "btnUseDisk", QStringLiteral("Usa la versione su disco"), QRect(325, 12, 290, 52));
    btnUseDisk->setAccessibleDescription(QStringLiteral("Mette nei campi la versione su disco, senza salvare nulla"));
    // setStyleSheet replaces the whole sheet, so the rule is added to the one the button already
    // has. The disabled look is needed because SetConflict disables this button when the card is
    // missing.
    btnUseDisk->setStyleSheet(
        btnUseDisk->styleSheet() +
        Theme::Sheet(QStringLiteral("QToolButton:disabled { background: @DisabledFill; color: @DisabledText;"
                                    " border-color: @DisabledBorder; }")));
    btnCancel = MakeBarButton(shpButtons, "btnCancel", QStringLiteral("Annulla"), QRect(630, 12, 290, 52));
    btnCancel->setAccessibleDescription(QStringLiteral("Torna alla scheda senza salvare"));

    connect(btnSaveMine, &QToolButton::clicked, this, &TCardConflictWindow::btnSaveMineClick);
    connect(btnUseDisk, &QToolButton::clicked, this, &TCardConflictWindow::btnUseDiskClick);
    connect(btnCancel, &QToolButton::clicked, this, &TCardConflictWindow::btnCancelClick);
    setTabOrder(txtDisk, txtScreen);
    setTabOrder(txtScreen, btnSaveMine);
    setTabOrder(btnSaveMine, btnUseDisk);
    setTabOrder(btnUseDisk, btnCancel);
}

void TCardConflictWindow::SetConflict(const TCardConflictView &view)
{
    const QString title = TrimLow(view.asShown.title);
    // The title goes in last, so a "%1" inside it is not replaced by the position. An empty title
    // gives "la scheda n. 7" with no empty brackets after it.
    const QString card = title.isEmpty() ? QStringLiteral("la scheda n. %1").arg(view.position)
                                         : QStringLiteral("la scheda n. %1 (%2)").arg(view.position).arg(title);
    const QString about =
        view.missing
            ? QStringLiteral("Mentre %1 era sullo schermo, l'archivio \u00E8 stato accorciato su un altro computer. "
                             "Scegliere che cosa fare delle modifiche.")
                  .arg(card)
            : QStringLiteral("Mentre %1 era sullo schermo, un altro computer ne ha salvato una versione diversa. "
                             "Scegliere quale conservare.")
                  .arg(card);
    lblCard->setText(about);
    lblCard->setAccessibleName(about);
    // With no card on disk there is nothing to compare, so the left side holds a plain sentence.
    // Keeping one's own version then means adding a card at the end of the archive, and the
    // button's description is changed to say so.
    if (view.missing) {
        const QString gone = QStringLiteral("La scheda non \u00E8 pi\u00F9 nell'archivio");
        txtDisk->setPlainText(gone);
        txtDisk->setAccessibleDescription(gone);
        btnSaveMine->setAccessibleDescription(
            QStringLiteral("Aggiunge i campi sullo schermo come nuova scheda in fondo all'archivio"));
    } else {
        ShowVersion(txtDisk, view.asShown, view.disk);
    }
    // A missing card has no disk version that could be put in the fields.
    btnUseDisk->setEnabled(!view.missing);
    // The user's own version is shown in both cases, since it is what can be lost.
    ShowVersion(txtScreen, view.asShown, view.screen);
}

void TCardConflictWindow::FormShow()
{
    // The focus starts on the button that changes nothing, so pressing Space without reading
    // leaves both versions alone.
    btnCancel->setFocus();
}

void TCardConflictWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter as well as Esc leaves everything as it is: keeping one version
    // over the other is a choice made with its own button.
    switch (event->key()) {
    // Key_Return is the main Enter key and Key_Enter the one on the keypad, so both are listed.
    // click() runs the button's slot, and the listener gets chosen(Cancel) from the keyboard too.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        btnCancel->click();
        return;
    default:
        break;
    }
    TDialogWindow::keyPressEvent(event);
}

void TCardConflictWindow::btnSaveMineClick()
{
    // Set before the signal, so that Choice() and the signal's argument agree while a listener
    // runs. The same order is kept in the other two slots.
    m_choice = TConflictChoice::SaveMine;
    emit chosen(m_choice);
    close();
}

void TCardConflictWindow::btnUseDiskClick()
{
    // Only records the choice. In the editor, ResolveConflict is what then puts the disk's card in
    // the fields.
    m_choice = TConflictChoice::UseDisk;
    emit chosen(m_choice);
    close();
}

void TCardConflictWindow::btnCancelClick()
{
    // Equal to the starting value, but set all the same, so that the signal and Choice() do not
    // depend on what m_choice held before.
    m_choice = TConflictChoice::Cancel;
    emit chosen(m_choice);
    close();
}
