#pragma once

// The archive behind the export fixtures in tests/fixtures: three cards whose
// grid, after two edits, is written as export_three_cards.xls.

#include "CardFixtures.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Blanks around some fields, which the grid shows trimmed. The fixture's grid
// also has the title of row 2 edited to "  Piano lezioni rivisto\t" and the
// notes of row 3 to " più chiaro ".
inline QList<TCard> ExportFixtureCards()
{
    const QString prompt = QStringLiteral("Testo del prompt.\r\nSeconda riga.\r\n");
    return {MakeCard({QStringLiteral("Riassunto articolo"), QStringLiteral("Scrittura"), QStringLiteral("Anna Neri"),
                      QStringLiteral("03/02/2025"), prompt, QStringLiteral("Sintesi di testi lunghi"), QString(),
                      QStringLiteral("S\u00EC")}),
            MakeCard({QStringLiteral("Piano lezioni"), QStringLiteral("Scuola"), QStringLiteral("Marco"),
                      QStringLiteral("10/03/2025"), prompt, QStringLiteral("Q&A <bozza>"),
                      QStringLiteral("Da rivedere"), QStringLiteral("No")}),
            MakeCard({QStringLiteral("Traduzione tecnica"), QStringLiteral(" Lingue "), QStringLiteral("Anna Neri"),
                      QStringLiteral("15/04/2025"), prompt, QStringLiteral("Manuali d'uso"), QStringLiteral("  note  "),
                      QStringLiteral("No ")})};
}

#ifdef LUMETRA_FIXTURES
// The bytes of a file of tests/fixtures.
inline QByteArray FixtureBytes(const char *name)
{
    const QByteArray bytes = ReadBytes(QStringLiteral(LUMETRA_FIXTURES "/") + QLatin1String(name));
    if (bytes.isEmpty())
        qFatal("missing fixture %s", name);
    return bytes;
}
#endif
