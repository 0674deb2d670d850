/*
 * Builds cards in memory and moves them to and from disk as raw bytes, so a test controls what an
 * archive holds. Both card builders end in MakeCard, and WriteArchive hands its bytes to
 * WriteBytes.
 */
#include "CardFixtures.h"

#include "base/ProgramFolder.h"

#include <QFile>

#include <cstring>

TCard MakeCard(const CardTexts &t)
{
    TCard card;
    // Without this, bytes no text reaches would be indeterminate and comparing whole records would
    // fail at random.
    std::memset(&card, 0, sizeof card);
    EncodeField(t.title, card.title);
    EncodeField(t.category, card.category);
    EncodeField(t.creator, card.creator);
    EncodeField(t.date, card.date);
    EncodeField(t.prompt, card.prompt);
    EncodeField(t.purpose, card.purpose);
    EncodeField(t.notes, card.notes);
    EncodeField(t.completed, card.completed);
    return card;
}

TCard MakeListedCard(const QString &title, const QString &category, const QString &purpose, const QString &completed)
{
    CardTexts texts;
    texts.title = title;
    texts.category = category;
    texts.purpose = purpose;
    texts.completed = completed;
    return MakeCard(texts);
}

void WriteArchive(const QString &path, const QList<TCard> &cards)
{
    QByteArray bytes;
    // Records lie back to back with no header: card 2 starts at offset sizeof(TCard).
    for (const TCard &card : cards)
        bytes.append(reinterpret_cast<const char *>(&card), sizeof card);
    WriteBytes(path, bytes);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file looks like an empty one; FixtureBytes relies on that.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

TTestFolder::TTestFolder()
{
    SetProgramFolder(m_dir.path());
}

QString TTestFolder::Path(const QString &name) const
{
    return m_dir.path() + QLatin1Char('/') + name;
}
