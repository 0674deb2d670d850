#pragma once

#include "search/QuickIndex.h"
#include "storage/Scheda.h"
#include "ui/Widgets.h"
#include "ui/WindowBases.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class TQuickResultModel;

// "Ricerca rapida": finds cards of the open archive from any words as they
// are typed, across all eight fields, and hands a card to the editor or its
// prompt to the clipboard. The archive is read once into a folded index
// while the window is open, in the background, and read again whenever the
// file changes on disk.
class TfrmRicercaRapida : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmRicercaRapida(QWidget *owner);
    ~TfrmRicercaRapida() override;

    // The archive to search (full path); set before the window shows.
    void SetArchive(const QString &path);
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
    // The user chose a card to see in the editor: the card as read now, and its 1-based position.
    void cardRecalled(const TScheda &card, int position);
    // A new index is in place and the list shows what it finds.
    void indexReady();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void txtCercaChanged();
    void RunSearch();
    void lstRisultatiDblClick();
    void btnMostraClick();
    void btnCopiaClick();
    void btnChiudiClick();
    void CheckArchiveFile();
    void LoaderFinished();

private:
    QWidget *imgLogo;
    QLineEdit *txtCerca;
    QLabel *lblTrovate;
    QListView *lstRisultati;
    QLabel *lblIstruzioni;
    QLabel *lblStato;
    QPushButton *btnMostra, *btnCopia, *btnChiudi;

    void StartLoading();
    // The card of the current row read from the archive, with its position (0 if none).
    bool ReadCurrentCard(TScheda &card, int &position);
    void ShowCount();
    void SetStatus(QLabel *label, const QString &text);

    QString m_archivePath;
    std::function<bool()> m_mayLeave;
    TQuickResultModel *m_model;
    QTimer m_typingPause;
    QTimer m_fileCheck;
    QFileSystemWatcher *m_watcher;
    std::shared_ptr<const TQuickIndex> m_index;
    TQuickResult m_lastResult;
    QString m_shownText; // the words the list shows cards for
    // What the file looked like when the index was read.
    qint64 m_stampSize = -1;
    QDateTime m_stampModified;
    // The reading in the background; it gives back the index, or raises.
    using TLoadedIndex = std::shared_ptr<const TQuickIndex>;
    QFutureWatcher<TLoadedIndex> m_loader;
    std::atomic<bool> m_cancel{false};
    bool m_loading = false;
    bool m_reloadWanted = false;
};
