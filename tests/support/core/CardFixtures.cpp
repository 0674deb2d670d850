#include "CardFixtures.h"

#include "base/ProgramFolder.h"

#include <QFile>

#include <cstring>

TScheda MakeCard(const CardTexts &t)
{
    TScheda card;
    std::memset(&card, 0, sizeof card);
    EncodeField(t.parola, card.Parola);
    EncodeField(t.settore, card.Settore);
    EncodeField(t.creatore, card.Creatore);
    EncodeField(t.anno, card.Anno);
    EncodeField(t.spiegazione, card.Spiegazione);
    EncodeField(t.definizione, card.Definizione);
    EncodeField(t.note, card.Note);
    EncodeField(t.completato, card.Completato);
    return card;
}

TScheda MakeListedCard(const QString &title, const QString &category, const QString &purpose, const QString &completed)
{
    CardTexts texts;
    texts.parola = title;
    texts.settore = category;
    texts.definizione = purpose;
    texts.completato = completed;
    return MakeCard(texts);
}

void WriteArchive(const QString &path, const QList<TScheda> &cards)
{
    QByteArray bytes;
    for (const TScheda &card : cards)
        bytes.append(reinterpret_cast<const char *>(&card), sizeof card);
    WriteBytes(path, bytes);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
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
