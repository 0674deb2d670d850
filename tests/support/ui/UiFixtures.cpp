#include "UiFixtures.h"

#include "backup/Backups.h"
#include "base/OpenURL.h"
#include "program/Coordinator.h"
#include "search/AllArchivesIndex.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/shell/WindowFlow.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPixmap>

TOpenRecorder::TOpenRecorder()
{
    TMisc::SetOpener([this](const QString &command) { opened << command; });
}

TOpenRecorder::~TOpenRecorder()
{
    TMisc::SetOpener({});
}

namespace {
TCoordinator *g_windows = nullptr;
} // namespace

TUiFixture::TUiFixture()
{
    // Each test is a run of its own: its first change to an archive is copied,
    // and no quick-search index is kept from another.
    ResetBackupRun();
    TQuickIndexCache::Shared().Clear();
}

TUiFixture::~TUiFixture()
{
    SetDialogRunner({});
}

TAppFixture::TAppFixture() : windows(*new TCoordinator())
{
    g_windows = &windows;
}

TAppFixture::~TAppFixture()
{
    g_windows = nullptr;
    delete &windows;
}

TCoordinator &Windows()
{
    if (!g_windows)
        qFatal("no TAppFixture");
    return *g_windows;
}

QList<QLineEdit *> ValueEdits(const QDialog &dialog)
{
    QList<QLineEdit *> edits;
    for (int i = 1;; ++i) {
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("txtValue%1").arg(i));
        if (!edit)
            return edits;
        edits << edit;
    }
}

QStringList LabelTexts(const QWidget *parent)
{
    QStringList texts;
    for (const QLabel *label : parent->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

QStringList DialogsRunBy(const std::function<void()> &action)
{
    QStringList names;
    SetDialogRunner([&names](QDialog &dialog) { names << dialog.objectName(); });
    action();
    SetDialogRunner({});
    return names;
}

void SaveShot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void PutEditorOn(TCardEditorWindow *editor, const QString &position)
{
    if (IsBlankLow(position)) {
        editor->PrepareNewCard();
        return;
    }
    // The card the archive holds there, as navigation would show it; where
    // there is none, an empty card (an empty completed mark leaves the check
    // box as it was).
    const int k = TrimLow(position).toInt();
    TCard card{};
    try {
        TArchiveFile file;
        file.OpenForReading(editor->Archive().path);
        if (file.Count() >= k)
            file.ReadAt(k, card);
    } catch (const std::exception &) {
    }
    editor->ShowCard(card, k);
}
