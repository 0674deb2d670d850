#pragma once

#include <QList>
#include <QString>

#include <utility>

// What the program remembers of the user's choices between runs, in one small
// INI file of the data folder. A missing, unreadable or damaged file means
// the defaults; the file is always written as a whole.

// The file's fixed name, in the data folder.
inline constexpr const char *PreferencesFileName = "Lumetra.ini";

// A prompt copied from the quick search: its archive's file name, its 1-based
// card number, and a fingerprint of the card's title and prompt as they were
// copied (empty when not known: a file written before fingerprints were kept).
// One card is one copy whatever its fingerprint.
struct TCopiedCard {
    TCopiedCard() = default;
    TCopiedCard(QString archiveName, int cardNumber, QString cardFingerprint = QString())
        : archive(std::move(archiveName)), card(cardNumber), fingerprint(std::move(cardFingerprint))
    {
    }
    QString archive;
    int card = 0;
    QString fingerprint;
    bool operator==(const TCopiedCard &other) const { return archive == other.archive && card == other.card; }
};

struct TPreferences {
    // The quick search opened from the editor starts over every archive (true)
    // or only the open one (false, the first time).
    bool quickSearchAllArchives = false;
    // The cards copied lately, the latest first.
    QList<TCopiedCard> recentCopies;

    static constexpr int kRecentCopies = 200;
    // Puts the card first, once, and keeps the latest kRecentCopies.
    void RememberCopy(const TCopiedCard &copied);
    // Forgets the cards of archive numbered beyond its count of cards.
    // Whether anything was forgotten.
    bool ForgetBeyond(const QString &archive, int count);
    // Forgets the copy of that card. Whether it was remembered.
    bool Forget(const TCopiedCard &copied);
    // Gives the copy of that card the fingerprint when it had none yet.
    // Whether it took it.
    bool FillFingerprint(const TCopiedCard &copied);
};

// The file in the data folder.
QString PreferencesPath();
TPreferences ReadPreferences(const QString &path);
// Replaces the file as a whole through a temporary file beside it; false
// when it could not be written (the old file stays as it was).
bool WritePreferences(const QString &path, const TPreferences &preferences);
