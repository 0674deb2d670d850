#include "editor/EditorModel.h"

#include "storage/Text.h"
#include "storage/VersionJournal.h"

#include <QDateTime>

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
}

QString TEditorModel::PositionText() const
{
    return m_position > 0 ? QString::number(m_position) : QString();
}

void TEditorModel::PutCard(int position, const TCardTexts &shown)
{
    m_position = position;
    m_shown.PutCard(shown);
}

void TEditorModel::PutNewCard(const TCardTexts &shown)
{
    m_position = 0;
    m_shown.PutNewCard(shown);
}

NavDecision TEditorModel::Decide(NavCommand command)
{
    TCloseOnThrow guard(m_file);
    m_file.OpenOrCreate(m_openArchive.path);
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
        m_file.OpenOrCreate(m_openArchive.path);
    m_file.ReadAt(card, buffer);
    const int position = m_file.Position();
    m_file.Close();
    return position;
}

bool TEditorModel::Save(const TCardTexts &texts, int *journalError)
{
    TCloseOnThrow guard(m_file);
    m_file.OpenOrCreate(m_openArchive.path);
    const bool append = m_position == 0;
    FillCardFromTexts(texts, m_buffer);
    if (append) {
        m_file.Append(m_buffer);
    } else if (m_journalFor) {
        int folderError = 0;
        const QString journal = m_journalFor(m_openArchive.path, folderError);
        const TArchiveFile::TReplaced replaced = m_file.ReplaceAt(
            m_position, m_buffer, journal, QDateTime::currentMSecsSinceEpoch(), VersionJournal::MachineId());
        if (journalError)
            *journalError = replaced.journalError != 0 && folderError != 0 ? folderError : replaced.journalError;
    } else {
        m_file.WriteAt(m_position, m_buffer);
    }
    m_position = m_file.Position();
    m_count = m_file.Count();
    m_file.Close();
    m_shown.PutCard(texts);
    return append;
}

TSaveOutcome TEditorModel::SaveCard(const TCardTexts &texts)
{
    TSaveOutcome outcome;
    if (m_beforeChange)
        outcome.beforeChangeWarning = m_beforeChange(m_openArchive.path);
    try {
        int journalError = 0;
        outcome.appended = Save(texts, &journalError);
        outcome.saved = true;
        if (journalError != 0 && m_journalRefused)
            outcome.journalWarning = m_journalRefused(journalError);
    } catch (const EInOutError &error) {
        // Save left the position and the shown fields as they were.
        outcome.error = error.Code();
    } catch (const std::exception &) {
        outcome.error = EIO;
    }
    return outcome;
}
