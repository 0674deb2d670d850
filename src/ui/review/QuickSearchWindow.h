#pragma once

#include "base/Preferences.h"
#include "search/AllArchivesIndex.h"
#include "search/QuickIndex.h"
#include "storage/Card.h"
#include "ui/widgets/Widgets.h"
#include "ui/widgets/WindowBases.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class TQuickResultModel;

// "Ricerca rapida": finds cards of the open archive, or of every archive of
// the data folder, from any words as they are typed, across all eight
// fields, and hands a card to the editor or its prompt to the clipboard.
// Each archive is read into a folded index in the background; the indexes
// stay while the program runs and are read again whenever a file changes on
// disk. Opened from outside the program (a key of the desktop), it searches
// every archive, and Enter copies the prompt and closes the window.
class TQuickSearchWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit TQuickSearchWindow(QWidget *owner);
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
    bool IsLoading() const { return m_loading; }
    // How long typing must pause before the list follows it.
    static constexpr int kTypingPauseMs = 150;
    // How often the archive file is looked at for changes another program made.
    static constexpr int kFileCheckMs = 1500;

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
    void CheckArchiveFile();
    void LoaderFinished();
    void ScopeChosen();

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

    // The archives the scope covers now, listed afresh, and their names.
    void ListScope();
    void StartLoading();
    void ShowProgress();
    // Enter from outside: copies the prompt and, once copied, closes.
    void CopyAndClose();
    // Copies the selected card's prompt (through the variables step) and
    // remembers the copy; false when nothing was copied.
    bool CopyCurrentPrompt();
    // Remembers a copied card among the recent ones.
    void RememberCopy(const QString &archivePath, int position);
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
    QTimer m_fileCheck;
    QFileSystemWatcher *m_watcher;
    QStringList m_scope;      // the archives searched (full paths), in their order
    QStringList m_scopeNames; // their names
    TArchivesResult m_lastResult;
    QString m_shownText; // the words the list shows cards for
    TPreferences m_preferences;
    // What failed to be read, as the file looked then: not read again until it changes.
    QHash<QString, TFileStamp> m_failed;
    int m_batch = 0; // archives to read since the list last had every index
    int m_done = 0;  // of them, those read
    // The archive being read, and what it looked like before the reading began.
    QString m_loadingPath;
    TFileStamp m_loadingStamp;
    // The reading in the background; it gives back the index, or raises.
    using TLoadedIndex = std::shared_ptr<const TQuickIndex>;
    QFutureWatcher<TLoadedIndex> m_loader;
    std::atomic<bool> m_cancel{false};
    bool m_loading = false;
    bool m_reloadWanted = false;
};
