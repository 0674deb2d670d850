/*
 * Runs a window that lists result lines and lets the user search them, print them or recall the
 * card behind one. The lines enter through SetList and stay in the list view's model, from which
 * finding, printing and recalling all read them. Finding moves the selection and keeps the last
 * search text for the next click. Recalling takes the selected line and the archive path, which
 * has to be set beforehand, reads the card and emits it before the window closes. Closing empties
 * the list, so it must be filled again before the window is next used.
 */
#include "ui/widgets/ReviewWindow.h"

#include "base/Formatting.h"
#include "base/MessageDialogs.h"
#include "search/ResultLines.h"
#include "storage/Text.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/shell/SummaryPrint.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Where the panels of a review window lie in its 862 x 560 client area.
const QRect kPanelPlace(10, 10, 842, 540);

// Every item has the same size, so the view asks once and lays out any
// number of lines at once; the width gives the sideways scroll range.
class TLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(TResultListView::kItemWidth, option.fontMetrics.height() + 4);
    }
};

// A banner with an icon and its words in capitals.
QWidget *MakeHeadingPicture(QWidget *parent, const QString &iconName, const QString &words, const QRect &geometry)
{
    const QString objectName = QStringLiteral("imgLogo");
    auto *banner = new TGradientPanel(parent, Theme::kBannerBlue, Theme::kNavy);
    banner->setObjectName(objectName);
    banner->setGeometry(geometry);
    banner->SetBorder(Theme::kGold, 1);
    banner->SetRadius(6);
    banner->setAccessibleName(words);
    auto *icon = new TGradientPanel(banner, Qt::white, Theme::kIconBlue);
    icon->SetRadius(5);
    // Centres the icon vertically: in a banner 46 high it sits 6 from the top.
    icon->setGeometry(10, (geometry.height() - 34) / 2, 34, 34);
    MakePicture(icon, objectName + QStringLiteral("Icon"), iconName, QRect(3, 3, 28, 28));
    QLabel *text = MakeLabel(banner, objectName + QStringLiteral("Words"), words,
                             Theme::Verdana(Theme::kBarTitle, true), Qt::white, Qt::AlignCenter);
    // The icon and its gaps take 54 at the left (10 + 34 + 10). The same 54 is kept free at the
    // right, so the words are centred on the whole banner and not on what the icon leaves.
    text->setGeometry(54, 0, geometry.width() - 108, geometry.height());
    return banner;
}

} // namespace

TResultListView::TResultListView(QWidget *parent, const QString &objectName)
    : QListView(parent), m_model(new TResultListModel(this))
{
    setObjectName(objectName);
    setModel(m_model);
    // The view does not take ownership of a delegate, so the parent given here is what deletes it.
    setItemDelegate(new TLineDelegate(this));
    // Holds only as long as TLineDelegate gives every row the same size; rows of differing heights
    // would be laid out wrongly.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(Theme::CourierNew(Theme::kText));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    setStyleSheet(
        Theme::Sheet(QStringLiteral("QListView { border: 1px solid @FrameBlue; color: black; background: white; }"
                                    "QListView::item:selected { background: @Navy; color: white; }")));
    setAccessibleName(QStringLiteral("Elenco delle schede"));
}

void TResultListView::SetList(TResultList lines)
{
    m_model->SetList(std::move(lines));
    // Back to the left edge, so that new lines show their beginnings even if the old list had been
    // scrolled sideways.
    horizontalScrollBar()->setValue(0);
}

void TResultListView::Clear()
{
    m_model->Clear();
}

// Goes by the selection and not by the current item, which can remain set when nothing is
// selected. Single selection mode means the first row is the only one.
int TResultListView::SelectedIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// An index for which the model has no item, such as -1, changes nothing. Otherwise the row becomes
// the current item, so the arrow keys go on from it, as well as the one selected row, and is
// scrolled into view.
void TResultListView::SelectIndex(int index)
{
    const QModelIndex item = m_model->index(index, 0);
    if (!item.isValid())
        return;
    setCurrentIndex(item);
    selectionModel()->select(item, QItemSelectionModel::ClearAndSelect);
    scrollTo(item);
}

// The base class sees just the presses that hit a line. One beside the lines takes the focus and
// stops here, so the selection is still there when a double-click follows.
void TResultListView::mousePressEvent(QMouseEvent *event)
{
    if (indexAt(event->position().toPoint()).isValid()) {
        QListView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

// Off the lines the signal is emitted by hand, since there is no item to report. The review window
// ignores the index and asks for the selected row, so a double-click below the last line recalls
// the selected card.
void TResultListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (indexAt(event->position().toPoint()).isValid()) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked(QModelIndex());
}

// ---------------------------------------------------------------------------

QWidget *MakeInstructionPicture(QWidget *parent, const QString &objectName, const QStringList &lines,
                                const QRect &geometry)
{
    auto *panel = new TGradientPanel(parent, Qt::white, Theme::kPaleBlue);
    panel->setObjectName(objectName);
    panel->setGeometry(geometry);
    panel->SetBorder(Theme::kLightSteelBlue);
    panel->SetRadius(6);
    panel->setAccessibleName(lines.join(QLatin1Char(' ')));
    MakePicture(panel, objectName + QStringLiteral("Icon"), QStringLiteral("info"),
                QRect(10, (geometry.height() - 32) / 2, 32, 32));
    auto *column = new QWidget(panel);
    // Starts 10 to the right of the icon, which ends at 42, and leaves 8 free at the panel's right
    // edge.
    column->setGeometry(52, 4, geometry.width() - 60, geometry.height() - 8);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // This stretch and the one after the loop share the spare height, which keeps the lines
    // centred vertically however they wrap.
    layout->addStretch();
    for (int i = 0; i < lines.size(); ++i) {
        QLabel *label = MakeLabel(column, objectName + QStringLiteral("Line%1").arg(i + 1), lines.at(i),
                                  Theme::Verdana(Theme::kText), Theme::kNavy);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    return panel;
}

TReviewWindow::TReviewWindow(QWidget *owner, const TReviewLook &look)
    : TDialogWindow(owner, look.objectName, look.caption, QSize(862, 560), look.top, Qt::white, false),
      m_summaryTitle(look.summaryTitle)
{
    SetProcessFormatting();
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(kPanelPlace);
    const int width = kPanelPlace.width();

    imgLogo = MakeHeadingPicture(panContainer, look.headingIcon, look.headingWords, QRect(0, 0, width, 46));
    icoInstructions = MakeInstructionPicture(
        panContainer, QStringLiteral("icoInstructions"),
        {QStringLiteral("Immettere una o pi\u00F9 parole consecutive presenti nella scheda in elenco da cercare e "
                        "premere il pulsante Trova."),
         QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di nuovo "
                        "clic su Trova.")},
        QRect(0, 54, width, 60));

    txtFind = new QLineEdit(panContainer);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setGeometry(0, 124, width - 160, 30);
    txtFind->setAccessibleName(QStringLiteral("Parole da cercare nell'elenco"));
    ApplyFieldLook(txtFind, Theme::kText, true);
    btnFind = MakeCommandButton(panContainer, QStringLiteral("btnFind"), QStringLiteral("find"),
                                QStringLiteral("Trova"), QRect(width - 150, 122, 150, 34));
    OnEnterKey(txtFind, [this] { btnFind->setFocus(); });

    // The count line takes 26 from the list, so the text below ends at 480 either way and stays 12
    // clear of the buttons at 492. With a count the list ends at 428, the hint at 454 and the
    // count at 480; without one they are 454 and 480 for list and hint.
    const int listHeight = look.withCount ? 264 : 290;
    lstRecords = new TResultListView(panContainer, QStringLiteral("lstRecords"));
    lstRecords->setGeometry(0, 164, width, listHeight);
    lblRecallHint = MakeLabel(panContainer, QStringLiteral("lblRecallHint"), look.recallHint,
                              Theme::Verdana(Theme::kLabel, true), Theme::kCrimson, Qt::AlignCenter);
    lblRecallHint->setGeometry(0, 164 + listHeight + 6, width, 20);
    // Without a count lblFound stays null, so code that sets its text has to check for that.
    if (look.withCount) {
        lblFound = MakeLabel(panContainer, QStringLiteral("lblFound"),
                             QStringLiteral("Il presente riepilogo contiene 0 schede"),
                             Theme::Verdana(Theme::kLabel, true), Theme::kDarkCyan, Qt::AlignCenter);
        lblFound->setGeometry(0, 164 + listHeight + 32, width, 20);
    }
    btnPrint = MakeCommandButton(panContainer, QStringLiteral("btnPrint"), QStringLiteral("print"),
                                 QStringLiteral("Stampa"), QRect(width - 310, kPanelPlace.height() - 48, 150, 40));
    btnClose = MakeCommandButton(panContainer, QStringLiteral("btnClose"), QStringLiteral("door"),
                                 QStringLiteral("Chiudi"), QRect(width - 150, kPanelPlace.height() - 48, 150, 40));
    // Each call places the second widget right after the first, so the pairs have to follow one
    // another as a chain.
    setTabOrder(txtFind, btnFind);
    setTabOrder(btnFind, lstRecords);
    setTabOrder(lstRecords, btnPrint);
    setTabOrder(btnPrint, btnClose);

    connect(btnFind, &QPushButton::clicked, this, &TReviewWindow::btnFindClick);
    connect(btnPrint, &QPushButton::clicked, this, &TReviewWindow::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TReviewWindow::btnCloseClick);
    AddClosingButton(btnClose);
    // The slot takes no arguments, so the index in the signal is dropped.
    connect(lstRecords, &QListView::doubleClicked, this, &TReviewWindow::lstRecordsDblClick);
    // The keyboard's way to the same recall.
    OnEnterKey(lstRecords, [this] { lstRecordsDblClick(); });
}

void TReviewWindow::FormShow()
{
    m_lastFindText.clear();
    txtFind->clear();
}

// The lines and the selection are gone once this has run, so whatever needs them must be done
// before close() is called.
void TReviewWindow::closeEvent(QCloseEvent *event)
{
    lstRecords->Clear();
    TDialogWindow::closeEvent(event);
}

void TReviewWindow::btnFindClick()
{
    if (lstRecords->List().IsEmpty()) {
        ShowPlainMessage(QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    Silently([this] {
        // The step hands back the text to remember along with the row. That text is stored even
        // when the index is negative, in which case the selection stays where it was.
        const TFindStep step =
            FindNextInList(lstRecords->List(), lstRecords->SelectedIndex(), txtFind->text(), m_lastFindText);
        if (step.index >= 0)
            lstRecords->SelectIndex(step.index);
        m_lastFindText = step.lastFindText;
    });
}

void TReviewWindow::btnPrintClick()
{
    // The lines become text only now, for the report.
    PrintSummary(this, m_summaryTitle, lstRecords->Lines());
}

void TReviewWindow::btnCloseClick()
{
    close();
}

void TReviewWindow::lstRecordsDblClick()
{
    // Any failure ends the recall without a message; the window closes anyway,
    // unless the user chose to stay on the card in the editor.
    bool stay = false;
    // A return in here leaves just the lambda and goes on to the check at the end. With no line
    // selected, no card found or the hand-over refused, the window therefore still closes; stay is
    // captured by reference so that it can prevent this.
    Silently([this, &stay] {
        const int selected = lstRecords->SelectedIndex();
        if (selected < 0)
            return;
        std::optional<TFoundCard> found;
        try {
            found = FindCardForLine(m_archivePath, lstRecords->List().LineAt(selected));
        } catch (const std::exception &error) {
            // When this returns true the failure has been dealt with and the recall ends. Any
            // other exception is passed on to Silently.
            if (!WarnIfArchiveGone(error, m_archivePath))
                throw;
            return;
        }
        // Tested before the leave check, so that the user is not asked about leaving a card that
        // nothing would replace.
        if (!found || !HandOverAllowed())
            return;
        // With no leave check set the answer counts as yes; calling an empty std::function would
        // throw.
        if (m_mayLeave && !m_mayLeave()) {
            stay = true;
            return;
        }
        // Emitted while the window is still open. The card lives in this lambda, so a directly
        // connected slot has to copy what it wants to keep.
        emit cardRecalled(found->card, found->position);
    });
    if (!stay)
        close();
}
