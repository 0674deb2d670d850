/*
 * Maintains the list of copied cards in memory and carries it, with the search scope, to and from
 * an INI file. The list methods know a card by archive and number alone, since operator== leaves
 * the fingerprint out. They do not write the file; the bool some return tells the caller whether
 * the list changed. Reading applies the list's rules again to each entry, so a file edited by hand
 * cannot bring in duplicates or too many cards.
 */
#include "base/Preferences.h"

#include "base/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

namespace {
// These words are the file's format: with one changed, what existing files hold under it is no
// longer found. "archivio" serves twice, as a value of the scope and as a key of a copied card.
const QString kGroup = QStringLiteral("RicercaRapida");
const QString kScope = QStringLiteral("Ambito");
const QString kAll = QStringLiteral("tutte");
const QString kOne = QStringLiteral("archivio");
const QString kCopies = QStringLiteral("Copiati");
const QString kArchive = QStringLiteral("archivio");
const QString kCard = QStringLiteral("scheda");
const QString kFingerprint = QStringLiteral("impronta");
} // namespace

void TPreferences::RememberCopy(const TCopiedCard &copied)
{
    // Removing first moves a card copied again to the front, with its new fingerprint, instead of
    // listing it twice.
    recentCopies.removeAll(copied);
    recentCopies.prepend(copied);
    while (recentCopies.size() > kRecentCopies)
        recentCopies.removeLast();
}

bool TPreferences::ForgetBeyond(const QString &archive, int count)
{
    const qsizetype before = recentCopies.size();
    // Numbers start at 1, so a count of 10 keeps card 10 and forgets card 11; other archives are
    // left alone.
    recentCopies.removeIf([&](const TCopiedCard &copied) { return copied.archive == archive && copied.card > count; });
    return recentCopies.size() != before;
}

bool TPreferences::Forget(const TCopiedCard &copied)
{
    return recentCopies.removeAll(copied) > 0;
}

bool TPreferences::FillFingerprint(const TCopiedCard &copied)
{
    for (TCopiedCard &remembered : recentCopies) {
        // Equality ignores the fingerprint, so both are tested apart: a known one is never
        // overwritten here, and an empty one is not taken.
        if (remembered == copied && remembered.fingerprint.isEmpty() && !copied.fingerprint.isEmpty()) {
            remembered.fingerprint = copied.fingerprint;
            return true;
        }
    }
    return false;
}

QString PreferencesPath()
{
    return ProgramFolder() + QLatin1String(PreferencesFileName);
}

TPreferences ReadPreferences(const QString &path)
{
    TPreferences preferences;
    if (!QFileInfo(path).isFile())
        return preferences;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return preferences;
    file.beginGroup(kGroup);
    // Any other word, or none, means the open archive only.
    preferences.quickSearchAllArchives = file.value(kScope).toString() == kAll;
    const int count = file.beginReadArray(kCopies);
    // The limit counts the entries accepted, not those read, so senseless lines take no room from
    // good ones.
    for (int i = 0; i < count && preferences.recentCopies.size() < TPreferences::kRecentCopies; ++i) {
        file.setArrayIndex(i);
        bool number = false;
        // Read as text so that toInt can report through number: "abc" gives 0 and false.
        const TCopiedCard copied{file.value(kArchive).toString(), file.value(kCard).toString().toInt(&number),
                                 file.value(kFingerprint).toString()};
        // A line that makes no sense is left out, the rest is kept.
        if (number && copied.card > 0 && !copied.archive.isEmpty() && !preferences.recentCopies.contains(copied))
            preferences.recentCopies.append(copied);
    }
    file.endArray();
    file.endGroup();
    return preferences;
}

bool WritePreferences(const QString &path, const TPreferences &preferences)
{
    const QString temporary = path + QStringLiteral(".tmp");
    // QSettings would load a leftover temporary file and merge its keys into the new one.
    QFile::remove(temporary);
    {
        // The inner block ends the QSettings object before the rename, so it cannot touch the
        // temporary path afterwards.
        QSettings file(temporary, QSettings::IniFormat);
        file.beginGroup(kGroup);
        file.setValue(kScope, preferences.quickSearchAllArchives ? kAll : kOne);
        file.beginWriteArray(kCopies, int(preferences.recentCopies.size()));
        for (int i = 0; i < preferences.recentCopies.size(); ++i) {
            file.setArrayIndex(i);
            file.setValue(kArchive, preferences.recentCopies.at(i).archive);
            file.setValue(kCard, preferences.recentCopies.at(i).card);
            // Left out while unknown, as a file from before fingerprints has it.
            if (!preferences.recentCopies.at(i).fingerprint.isEmpty())
                file.setValue(kFingerprint, preferences.recentCopies.at(i).fingerprint);
        }
        file.endArray();
        file.endGroup();
        // Writes now, so that status() can report a failure before the old file is replaced.
        file.sync();
        if (file.status() != QSettings::NoError || !QFileInfo(temporary).isFile()) {
            QFile::remove(temporary);
            return false;
        }
    }
    // One step from the old file to the new: a reader sees either, never half.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
