/*
 * Names, finds and reads the journals in a folder, merging one card's entries from each journal
 * into a single result.
 */
#include "backup/Journals.h"

#include "storage/InOutError.h"

#include <QDir>
#include <QFileInfo>

QString JournalFileName(quint64 machineId)
{
    // Pads the id to 16 hexadecimal digits: 255 gives "cronologia 00000000000000ff.journal".
    return QStringLiteral("cronologia %1.journal").arg(machineId, 16, 16, QLatin1Char('0'));
}

bool IsJournalFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".journal")) && !fileName.startsWith(QLatin1Char('.'));
}

QStringList JournalsIn(const QString &folder)
{
    QStringList journals;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (IsJournalFileName(entry.fileName()))
            journals << entry.absoluteFilePath();
    }
    return journals;
}

TCardSaves ReadCardSaves(const QString &folder, int k)
{
    TCardSaves saves;
    for (const QString &journal : JournalsIn(folder)) {
        try {
            saves.entries << VersionJournal::ReadCard(journal, k);
        } catch (const EInOutError &) {
            // A journal that fails adds no entries, only to this count, and the loop goes on to
            // the next.
            ++saves.unreadableJournals;
        }
    }
    return saves;
}
