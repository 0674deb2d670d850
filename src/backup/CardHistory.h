#pragma once

#include "backup/BackupStore.h"
#include "storage/Card.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The versions of one card kept by its archive's copies. Each copy holds every
// card at its place, so a card's history is one record read from each copy.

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
        Copy      // the card in one or more consecutive copies
    };
    Kind kind = Copy;
    bool readable = true;
    // When not readable: the system's error number (0: the archive no longer
    // holds the card).
    int error = 0;
    // Copy: the oldest of the consecutive copies that hold this text (the
    // copy's own time when unreadable). Saved: the same for the copies right
    // below it that hold the stored text, invalid when there are none.
    QDateTime time;
    // How many copies hold this text in a row.
    int copies = 0;
    QStringList fields;
};

// The versions of card k in the copies (newest first): consecutive copies that
// hold the same text make one version, dated by the oldest of them; a text
// that comes back after another is a version again. A copy holding fewer
// cards has no version of it, and one that cannot be read is a version of its
// own, marked unreadable, that the texts around it do not join across.
QList<TCardVersion> CopyVersions(const QList<TBackupCopy> &copies, int k);

// The whole history the window lists: the fields on screen when they were
// changed and differ from the stored card, the stored card, then each version
// in the copies that differs from the one above it.
QList<TCardVersion> CardHistory(const QStringList &onScreen, bool changed, const TCardRead &saved,
                                const QList<TBackupCopy> &copies, int k);
