#pragma once

#include "backup/BackupStore.h"
#include "storage/Card.h"
#include "storage/VersionJournal.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The versions of one card kept by its archive's journals and copies. Each
// copy holds every card at its place, so a copy gives one record of the card;
// each journal entry holds the record one save replaced.

// The eight fields of a card as text, in the order of the record.
QStringList CardFields(const TCard &card);

// Card k (1-based) of one file, read alone.
struct TCardRead {
    enum Kind {
        Read,      // fields holds the card
        Missing,   // the file holds fewer than k cards
        Unreadable // error is the system's error number
    };
    Kind kind = Unreadable;
    QStringList fields;
    int error = 0;
};
// Opens the file read-only and reads the one record of card k (a single
// pread): a copy is never read whole, and never created or changed.
TCardRead ReadOneCard(const QString &path, int k);

// One entry of a card's history, newest first.
struct TCardVersion {
    enum Kind {
        OnScreen, // the editor's fields, changed and not saved
        Saved,    // the card as the archive holds it now
        Earlier   // a text the card held before, from the journals or the copies
    };
    // What time stands for.
    enum Source {
        Unknown, // nothing tells when the text was written
        Save,    // when the save that wrote the text was made
        Copy,    // the oldest copy that holds the text
        Replaced // a journal kept the text but not when it was saved: it
                 // was saved before this moment, when a save replaced it
    };
    Kind kind = Earlier;
    bool readable = true;
    // When not readable: the system's error number (0: the archive no longer
    // holds the card).
    int error = 0;
    Source source = Unknown;
    QDateTime time; // local time
    // Source Save: the save was made on another computer.
    bool otherComputer = false;
    // How many copies and how many journalled saves stand behind the row.
    int copies = 0;
    int saves = 0;
    QStringList fields;
};

// The whole history the window lists: the fields on screen when they were
// changed and differ from the stored card, the stored card, then every
// earlier text from the journals' saves of card k and the copies, newest
// first. A journal entry keeps the text a save replaced, so the text each
// save wrote is the one the next save of the card replaced (the stored card
// for the last); the oldest replaced text has no known save. Consecutive
// equal texts make one row, which keeps the earliest save time among them,
// else the oldest copy; a text that comes back after another is a row again.
// A copy holding fewer cards has no version of the card, and one that cannot
// be read is a row of its own, marked unreadable, that the texts around it do
// not join across. ownMachine tells this computer's saves from the others'.
QList<TCardVersion> CardHistory(const QStringList &onScreen, bool changed, const TCardRead &saved,
                                const QList<TBackupCopy> &copies, const QList<TJournalEntry> &saves, int k,
                                quint64 ownMachine);
