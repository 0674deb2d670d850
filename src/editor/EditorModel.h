#pragma once

#include "editor/CardSave.h"
#include "editor/EditorOps.h"
#include "editor/ShownCard.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"

#include <QString>

#include <functional>

// What a save found instead of the card it was about to replace: the card
// at its place no longer has the fields it had when it was put on screen or
// last saved (another computer saved it), or the archive no longer reaches it
// (shortened elsewhere). Nothing was written.
struct TSaveConflict {
    bool changed = false;
    bool missing = false;
    int position = 0;
    TCard disk{}; // the card on disk, when changed
    bool Any() const { return changed || missing; }
};

// What a save of the editor did: whether the card was stored, appended as a
// new card or written over the one on screen, and what the step before the
// change (the archive's copy) had to tell the user, empty when all went well.
struct TSaveOutcome {
    bool saved = false;
    bool appended = false;
    // The system's error number of a save that failed, for its message.
    int error = 0;
    QString beforeChangeWarning;
    // What to tell the user of a version journal that refused the text the
    // save replaced (the save went on, unless the entry was required), empty
    // when all went well.
    QString journalWarning;
    TSaveConflict conflict;
    // The archive was no longer there (deleted or moved, perhaps by another
    // computer): nothing was written and nothing made in its place.
    bool archiveGone = false;
};

// What became of an archive a save found gone, once the user was asked.
enum class TBringBack {
    NoCopy,   // no copy to bring it back from: the card is not saved
    Declined, // the user kept it gone, or the restore failed and said why
    Restored  // its newest copy is in place again: the save may go on
};

// What the card editor works on, without its window: the open archive, the
// number of the card on screen, the archive's count as the last action found
// it, and the fields as they were put on screen. The window shows it and
// forwards the user's actions; each action opens the archive, does its work
// and closes it again, as nothing is kept open between two actions.
class TEditorModel {
public:
    // The archive every action works on; the path is kept trimmed. Only an
    // archive missing right now may be made by the first action (a new one
    // whose file is not there yet); one that is there, or once an action
    // found it, is never made again when it disappears.
    void OpenArchive(const TOpenArchive &archive);
    const TOpenArchive &Archive() const { return m_openArchive; }

    // The card on screen: its 1-based number, 0 while a new card is written.
    int Position() const { return m_position; }
    // The position as the window's label shows it: empty for a new card.
    QString PositionText() const;
    // The archive's cards when an action last counted them (0 before any).
    int Count() const { return m_count; }

    // A card read from the archive or recalled from a list is on screen, its
    // fields as the controls hold them now.
    void PutCard(int position, const TCardTexts &shown);
    // The same, with the record as the archive held it: a later save over
    // the card first checks that the archive still holds those fields.
    void PutCard(int position, const TCardTexts &shown, const TCard &stored);
    // The record the card on screen was read from or last saved as, when known.
    const TCard *Stored() const { return m_hasStored ? &m_stored : nullptr; }
    // A new card is on screen (today's date, the rest empty).
    void PutNewCard(const TCardTexts &shown);
    // Whether the fields differ from what was put on screen or last saved.
    bool IsChanged(const TCardTexts &current) const { return m_shown.IsChanged(current); }
    const TShownCard &Shown() const { return m_shown; }

    // The first half of a step of the arrows: opens the archive, counts it
    // and decides from the card on screen. The file stays open for
    // ReadDecided unless CloseArchive comes first (while a question waits).
    // Throws, with the file closed, when the archive cannot be used; an empty
    // archive that empties the label forgets the position here.
    NavDecision Decide(NavCommand command);
    void CloseArchive();
    // Reads the card decided on into buffer, reopening the archive when it
    // was closed meanwhile, and closes it; the card's position as the file
    // reports it. The screen is the window's: PutCard follows once it shows
    // the card. Throws, with nothing changed, when the card cannot be read
    // (an archive shortened by another program since the decision).
    int ReadDecided(int card, TCard &buffer);

    // Stores the fields: over the card on screen, keeping the text it
    // replaces in the version journal when one is handed in, or behind the
    // last card for a new one, which then becomes the card on screen. The
    // fields are what the screen shows from now on. Whether it appended.
    // Throws, with the position and the shown fields unchanged, when the file
    // refuses. journalError: the journal's refusal, 0 when it took the entry.
    bool Save(const TCardTexts &texts, int *journalError = nullptr);

    // What every change of the archive is preceded by: given the archive's
    // path, it takes the copy of the archive as it was and says what went
    // wrong, if anything. The copies live on a floor the editor does not
    // reach, so whoever assembles the program hands the step in.
    using TBeforeChange = std::function<QString(const QString &archivePath)>;
    void SetBeforeChange(TBeforeChange beforeChange) { m_beforeChange = std::move(beforeChange); }
    // Where the text a save replaces is kept: given the archive's path, the
    // path of this computer's version journal of it, error set when its
    // folder could not be made; and the warning to show for a journal that
    // refused (empty when the user was already told in this run). Handed in
    // as the step before the change is; without it a save keeps nothing.
    using TJournalFor = std::function<QString(const QString &archivePath, int &error)>;
    using TJournalRefused = std::function<QString(int error, bool required)>;
    void SetJournal(TJournalFor journalFor, TJournalRefused refused)
    {
        m_journalFor = std::move(journalFor);
        m_journalRefused = std::move(refused);
    }
    // The editor's save as the user asks for it: the step before the change,
    // then Save, which over an existing card first checks that the archive
    // still holds the card as it was put on screen (a conflict writes
    // nothing). A failed copy never holds the save back, and a save the file
    // refuses still reports what the copy said; nothing is thrown.
    TSaveOutcome SaveCard(const TCardTexts &texts);
    // The user's own version, after a conflict: written over the card on
    // disk only if it is still the one the conflict showed (otherwise the new
    // conflict is reported), the replaced card kept in the journal or nothing
    // written; a card the archive no longer reaches is appended as a new one.
    TSaveOutcome SaveOverConflict(const TCardTexts &texts, const TSaveConflict &conflict);

    // What a save does with an archive found gone: given the archive, it
    // offers to put its newest copy back and says what came of it. The
    // copies live on a floor the editor does not reach, so it is handed in;
    // without it there is no copy to offer.
    using TBringBackGone = std::function<TBringBack(const TOpenArchive &archive)>;
    void SetBringBack(TBringBackGone bringBack) { m_bringBack = std::move(bringBack); }
    TBringBack BringBack() const { return m_bringBack ? m_bringBack(m_openArchive) : TBringBack::NoCopy; }

private:
    // How Write treats the card on disk.
    struct TWriteMode {
        bool append = false;
        const TCard *expected = nullptr;
        bool entryRequired = false;
    };
    struct TWritten {
        bool appended = false;
        int journalError = 0;
        TSaveConflict conflict;
    };
    TWritten Write(const TCardTexts &texts, const TWriteMode &mode);
    TSaveOutcome Run(const TCardTexts &texts, const TWriteMode &mode);
    // Opens the archive for an action; see OpenArchive for when it may be made.
    void OpenFile();

    TOpenArchive m_openArchive;
    int m_position = 0;
    int m_count = 0;
    TShownCard m_shown;
    TBeforeChange m_beforeChange;
    TJournalFor m_journalFor;
    TJournalRefused m_journalRefused;
    TBringBackGone m_bringBack;
    bool m_mayCreate = false;
    TArchiveFile m_file;
    TCard m_buffer{};
    TCard m_stored{};
    bool m_hasStored = false;
};
