#include "editor/EditorModel.h"

#include "storage/Text.h"
#include "storage/VersionJournal.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>

#include <cerrno>

#include <exception>

namespace {

// Closes the archive when an action leaves early through an exception; the
// action's own failure is the one reported, not a second one of the close.
class TCloseOnThrow {
public:
    explicit TCloseOnThrow(TArchiveFile &file) : m_file(file) {}
    ~TCloseOnThrow()
    {
        if (m_done)
            return;
        try {
            m_file.Close();
        } catch (const std::exception &) {
        }
    }
    void Keep() { m_done = true; }

private:
    TArchiveFile &m_file;
    bool m_done = false;
};

} // namespace

void TEditorModel::OpenArchive(const TOpenArchive &archive)
{
    m_openArchive = {TrimLow(archive.path), archive.name};
    m_mayCreate = !QFileInfo::exists(m_openArchive.path);
}

void TEditorModel::OpenFile()
{
    if (m_mayCreate)
        m_file.OpenOrCreate(m_openArchive.path);
    else
        m_file.OpenExisting(m_openArchive.path);
    m_mayCreate = false;
}

QString TEditorModel::PositionText() const
{
    return m_position > 0 ? QString::number(m_position) : QString();
}

void TEditorModel::PutCard(int position, const TCardTexts &shown)
{
    m_position = position;
    m_shown.PutCard(shown);
    m_hasStored = false;
}

void TEditorModel::PutCard(int position, const TCardTexts &shown, const TCard &stored)
{
    PutCard(position, shown);
    m_stored = stored;
    m_hasStored = true;
}

void TEditorModel::PutNewCard(const TCardTexts &shown)
{
    m_position = 0;
    m_shown.PutNewCard(shown);
    m_hasStored = false;
}

NavDecision TEditorModel::Decide(NavCommand command)
{
    TCloseOnThrow guard(m_file);
    OpenFile();
    m_count = m_file.Count();
    const NavDecision decision = NavigationTarget(command, m_position, m_count);
    if (decision.kind == NavDecision::EmptyArchive && decision.clearLabel)
        m_position = 0;
    if (decision.kind == NavDecision::ShowCard)
        guard.Keep();
    else
        m_file.Close();
    return decision;
}

void TEditorModel::CloseArchive()
{
    m_file.Close();
}

int TEditorModel::ReadDecided(int card, TCard &buffer)
{
    TCloseOnThrow guard(m_file);
    if (!m_file.IsOpen())
        OpenFile();
    m_file.ReadAt(card, buffer);
    const int position = m_file.Position();
    m_file.Close();
    return position;
}

TEditorModel::TWritten TEditorModel::Write(const TCardTexts &texts, const TWriteMode &mode)
{
    TWritten written;
    TCloseOnThrow guard(m_file);
    OpenFile();
    FillCardFromTexts(texts, m_buffer);
    if (mode.append) {
        m_file.Append(m_buffer);
        written.appended = true;
    } else if (m_journalFor) {
        int folderError = 0;
        const QString journal = m_journalFor(m_openArchive.path, folderError);
        const TArchiveFile::TReplaced replaced =
            m_file.ReplaceAt(m_position, m_buffer, journal, QDateTime::currentMSecsSinceEpoch(),
                             VersionJournal::MachineId(), mode.entryRequired, mode.expected);
        if (replaced.changed || replaced.missing) {
            written.conflict.changed = replaced.changed;
            written.conflict.missing = replaced.missing;
            written.conflict.position = m_position;
            written.conflict.disk = replaced.stored;
            m_file.Close();
            return written;
        }
        written.journalError = replaced.journalError != 0 && folderError != 0 ? folderError : replaced.journalError;
    } else {
        m_file.WriteAt(m_position, m_buffer);
    }
    m_position = m_file.Position();
    m_count = m_file.Count();
    m_file.Close();
    m_shown.PutCard(texts);
    m_stored = m_buffer;
    m_hasStored = true;
    return written;
}

bool TEditorModel::Save(const TCardTexts &texts, int *journalError)
{
    TWriteMode mode;
    mode.append = m_position == 0;
    const TWritten written = Write(texts, mode);
    if (journalError)
        *journalError = written.journalError;
    return written.appended;
}

TSaveOutcome TEditorModel::Run(const TCardTexts &texts, const TWriteMode &mode)
{
    TSaveOutcome outcome;
    if (m_beforeChange)
        outcome.beforeChangeWarning = m_beforeChange(m_openArchive.path);
    try {
        const TWritten written = Write(texts, mode);
        outcome.conflict = written.conflict;
        if (!written.conflict.Any()) {
            outcome.appended = written.appended;
            outcome.saved = true;
            if (written.journalError != 0 && m_journalRefused)
                outcome.journalWarning = m_journalRefused(written.journalError, false);
        }
    } catch (const EJournalError &error) {
        // The journal had to take the replaced card: nothing was written, and
        // the journal's refusal is what the user reads.
        if (m_journalRefused)
            outcome.journalWarning = m_journalRefused(error.Code() != 0 ? error.Code() : EIO, true);
    } catch (const EInOutError &error) {
        // Save left the position and the shown fields as they were.
        outcome.archiveGone = ArchiveIsGone(error.Code());
        outcome.error = error.Code();
    } catch (const std::exception &) {
        outcome.error = EIO;
    }
    return outcome;
}

TSaveOutcome TEditorModel::SaveCard(const TCardTexts &texts)
{
    TWriteMode mode;
    mode.append = m_position == 0;
    mode.expected = Stored();
    return Run(texts, mode);
}

TSaveOutcome TEditorModel::SaveOverConflict(const TCardTexts &texts, const TSaveConflict &conflict)
{
    TWriteMode mode;
    mode.append = conflict.missing || m_position == 0;
    mode.expected = conflict.missing ? nullptr : &conflict.disk;
    mode.entryRequired = true;
    return Run(texts, mode);
}
