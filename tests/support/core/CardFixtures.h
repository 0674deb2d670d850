#pragma once

#include "storage/Card.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A card with the given texts, every byte behind the terminators zero.
struct CardTexts {
    QString title;
    QString category;
    QString creator;
    QString date;
    QString prompt;
    QString purpose;
    QString notes;
    QString completed = QStringLiteral("No");
};
TCard MakeCard(const CardTexts &texts);
// A card with the three fields a result line shows and its completed mark.
TCard MakeListedCard(const QString &title, const QString &category = QString(), const QString &purpose = QString(),
                     const QString &completed = QStringLiteral("No"));

// Writes the cards as a whole archive file, replacing what was there.
void WriteArchive(const QString &path, const QList<TCard> &cards);
QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

// A temporary folder that is also the program folder for the test's lifetime.
class TTestFolder {
public:
    TTestFolder();
    QString Path(const QString &name = QString()) const;
    bool IsValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};
