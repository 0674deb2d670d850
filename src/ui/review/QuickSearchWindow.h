#pragma once

#include "base/Preferences.h"
#include "search/AllArchivesIndex.h"
#include "search/ArchiveIndexer.h"
#include "storage/Card.h"
#include "ui/widgets/Widgets.h"
#include "ui/widgets/WindowBases.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>

class TQuickResultModel;

// "Ricerca rapida": finds cards of the open archive, or of every archive of
// the data folder, from any words as they are typed, across all eight
// fields, and hands a card to the editor or its prompt to the clipboard.
// Each archive is read into a folded index in the background by an indexer
// (TArchiveIndexer); the indexes stay while the program runs and are read
// again whenever a file changes on disk. Opened from outside the program (a
// key of the desktop), it searches every archive, and Enter copies the prompt
// and closes the window.
class TQuickSearchWindow : public TDialogWindow {
    Q_OBJECT
public:
    // Shows what indexer reads, pointed at the window's archives when it
    // shows; the indexer outlives the window. Without one, the window has an
    // indexer of its own that stops with it.
    explicit TQuickSearchWindow(QWidget *owner, TArchiveIndexer *indexer = nullptr);
    ~TQuickSearchWindow() override;

    // The archive open in the editor (full path); set before the window shows.
    void SetArchive(const QString &path);
    // Opened from outside the program: every archive, Enter copies and
    // closes; set before the window shows.
    void SetOpenedFromOutside();
    bool IsOpenedFromOutside() const { return m_fromOutside; }
    // Whether the list covers every archive of the data folder.
    bool IsAllArchives() const;
    // Puts the focus into the search line, its text selected.
    void FocusSearchLine();
    // Whether an index is being read.
    bool IsLoading() const { return m_indexer->IsLoading(); }
    // How long typing must pause before the list follows it.
    static constexpr int kTypingPauseMs = 150;
    // How often the archive file is looked at for changes another program made.
    static constexpr int kFileCheckMs = TArchiveIndexer::kFileCheckMs;

    // Asked before a recalled card replaces the one in the editor; false
    // keeps this window as it is, open on the same line.
    void SetLeaveCheck(std::function<bool()> mayLeave) { m_mayLeave = std::move(mayLeave); }

signals:
    // The user chose a card of the editor's archive to see in the editor:
    // the card as read now, and its 1-based position.
    void cardRecalled(const TCard &card, int position);
    // The user chose a card to see in the editor that lies in another
    // archive, or chose one in a window opened from outside: the archive
    // (full path) and the card's 1-based position.
    void cardOfArchiveRecalled(const QString &archivePath, int position);
    // A new index is in place and the list shows what it finds.
    void indexReady();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void txtSearchChanged();
    void RunSearch();
    void lstResultsDblClick();
    void btnShowClick();
    void btnCopyClick();
    void btnCloseClick();
    void ScopeChosen();
    // What the indexer reports.
    void ShowProgress(int done, int batch);
    void ShowReading(const QString &path);
    void ShowReadFailure(const QString &path);
    void SearchNewIndex();
    void SearchChangedArchives();
    void ShowReadingEnded();

private:
    QWidget *imgLogo;
    QLineEdit *txtSearch;
    QLabel *lblFound;
    QListView *lstResults;
    QLabel *lblInstructions;
    QLabel *lblStatus;
    QRadioButton *optAllArchives, *optThisArchive;
    QLabel *lblIndexing;
    QProgressBar *prgIndexing;
    QPushButton *btnShow, *btnCopy, *btnClose;

    // Points the indexer at the archives the scope covers now, listed afresh.
    void ListScope();
    // Enter from outside: copies the prompt and, once copied, closes.
    void CopyAndClose();
    // Copies the selected card's prompt (through the variables step) and
    // remembers the copy; false when nothing was copied.
    bool CopyCurrentPrompt();
    // Remembers a copied card among the recent ones.
    void RememberCopy(const QString &archivePath, int position, const TCard &card);
    // The cards copied lately of each archive in the scope; forgets those
    // beyond an archive's end.
    TCopyRecency Recency();
    // The card of the current row read from the archive, with its position (0 if none).
    bool ReadCurrentCard(TCard &card, int &position);
    void ShowCount();
    void SetStatus(QLabel *label, const QString &text);

    QString m_archivePath; // the editor's archive; empty from outside
    bool m_fromOutside = false;
    std::function<bool()> m_mayLeave;
    TQuickResultModel *m_model;
    QTimer m_typingPause;
    // The archives searched, and their indexes as they are read; the own one
    // is held only when none was given.
    std::unique_ptr<TArchiveIndexer> m_ownIndexer;
    TArchiveIndexer *m_indexer;
    TArchivesResult m_lastResult;
    QString m_shownText; // the words the list shows cards for
    TPreferences m_preferences;
    // The index generation each archive's remembered copies were read back at.
    QHash<QString, quint64> m_copiesChecked;
};
