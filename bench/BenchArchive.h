/*
 * Builds card archives whose contents look varied yet repeat exactly from run to run, and gives a
 * raw read of a file as a yardstick. RealisticCard fills a card field by field from small word
 * tables, and WriteArchive hands such cards to WriteCards, which writes them out in blocks. Every
 * choice is drawn from the one generator passed down by reference, so the seed and the order of
 * the draws decide the whole archive. Adding, removing or moving a draw changes what follows it,
 * and timings taken before and after then concern different data.
 */
#pragma once

// Archives of realistic cards for the benchmarks: titles of one to nine words
// from a small vocabulary (so many lines share long beginnings), accented
// letters, purposes and notes of varying length, the completed mark mostly
// "S\u00EC", often "No", sometimes "No " or empty.

#include "BenchSupport.h"
#include "storage/Card.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

const char *const kTitleWords[] = {
    "Ricette",     "per",     "la",         "cena",          "veloce",     "Riassunto",   "articolo",
    "scientifico", "Lettera", "di",         "presentazione", "Piano",      "allenamento", "settimanale",
    "città",       "perché",  "È",          "ora",           "Traduzione", "tecnica",     "dal",
    "tedesco",     "Analisi", "bilancio",   "Idee",          "regalo",     "più",         "originali",
    "Poesia",      "d'amore", "Caffè",      "Viaggio",       "Guida",      "Python",      "SQL",
    "Email",       "cliente", "arrabbiato", "Storia",        "Medioevo"};
const char *const kCategories[] = {"Cucina",
                                   "Scuola",
                                   "Lavoro",
                                   "Sport",
                                   "Programmazione",
                                   "Scrittura",
                                   "Viaggi",
                                   "Finanza",
                                   "Marketing",
                                   "Salute",
                                   "Università",
                                   "Tempo libero",
                                   "Attività commerciale e vendite al dettaglio"};
const char *const kCreators[] = {"Rossi", "Bianchi", "Verdi", "Esposito", "Ricci", "Màrino", "De Luca"};
const char *const kProse[] = {"Agisci come un esperto del settore e rispondi in modo chiaro.",
                              "Scrivi un testo di circa trecento parole, con un tono cordiale e professionale.",
                              "Elenca i passaggi principali, spiegando perché ognuno è importante.",
                              "Usa esempi concreti tratti dalla vita quotidiana di una città italiana.",
                              "Non inventare dati: se un'informazione manca, chiedila prima di procedere.",
                              "Alla fine proponi tre varianti più brevi e una più lunga.",
                              "Tieni conto delle abitudini alimentari e dei gusti della famiglia.",
                              "Formatta la risposta con titoli, elenchi puntati e una tabella riassuntiva."};

// Draws with repetition, so a word can occur twice in one result. The table arrives as a bare
// pointer, so count must not exceed its real length.
inline QString Words(QRandomGenerator &random, const char *const *words, int count, int minWords, int maxWords)
{
    // The upper bound of bounded() is exclusive, hence the + 1: with 1 and 9 the result is 1 to 9.
    const int n = random.bounded(minWords, maxWords + 1);
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::fromUtf8(words[random.bounded(count)]);
    return parts.join(QLatin1Char(' '));
}

// Takes the table by reference to deduce its length, so entries can be added to a table without
// touching the callers.
template <std::size_t N> inline QString Pick(QRandomGenerator &random, const char *const (&words)[N])
{
    return QString::fromUtf8(words[random.bounded(int(N))]);
}

inline QString Prose(QRandomGenerator &random, int maxLength)
{
    QString text;
    // Lengths count UTF-16 units, not encoded bytes; the target lies between 20 and maxLength - 1.
    const int target = random.bounded(20, maxLength);
    while (text.size() < target) {
        text += Pick(random, kProse);
        text += random.bounded(4) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    // The last sentence may overshoot the target, so the cut keeps the limit and can fall in the
    // middle of a word.
    return text.left(maxLength);
}

inline TCard RealisticCard(QRandomGenerator &random)
{
    TCard card;
    // WriteCards stores the raw bytes of the struct, so whatever is not set here would reach the
    // file as leftover memory.
    std::memset(&card, 0, sizeof card);
    EncodeField(Words(random, kTitleWords, int(std::size(kTitleWords)), 1, 9), card.title);
    EncodeField(Pick(random, kCategories), card.category);
    EncodeField(Pick(random, kCreators), card.creator);
    // Days stop at 28, so each date exists in whatever month is drawn; years run from 2019 to
    // 2026. Draws of 5, 3 and 2024 give "05/03/2024".
    EncodeField(QStringLiteral("%1/%2/%3")
                    .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(2019, 2027)),
                card.date);
    EncodeField(Prose(random, 4800) + QStringLiteral("\r\n"), card.prompt);
    EncodeField(random.bounded(10) == 0 ? QString() : Prose(random, 250), card.purpose);
    EncodeField(random.bounded(3) == 0 ? QString() : Prose(random, 120), card.notes);
    // Of the twenty values, 0 to 11 give the completed mark (60%), 12 to 17 the other one (30%),
    // 18 "No " with its trailing space and 19 an empty field (5% each).
    const int mark = random.bounded(20);
    EncodeField(mark < 12    ? CompletedText(true)
                : mark < 18  ? CompletedText(false)
                : mark == 18 ? QStringLiteral("No ")
                             : QString(),
                card.completed);
    return card;
}

inline bool WriteArchive(const QString &path, int cards)
{
    // The count is part of the seed: equal counts give equal archives, but a small archive is not
    // the beginning of a larger one.
    QRandomGenerator random(20260101u + unsigned(cards));
    return WriteCards(path, cards, [&random](int) { return RealisticCard(random); });
}

// What any scan of the file costs at least: read it once in 1 MiB blocks.
inline qint64 PlainRead(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    constexpr std::size_t kBlock = 1 << 20;
    // Plain new[] leaves the block unfilled, whereas make_unique would zero it and add that work
    // to the time measured.
    std::unique_ptr<char[]> block(new char[kBlock]);
    qint64 total = 0;
    for (;;) {
        // A read may return less than a full block, so the total adds what actually arrived; 0
        // marks the end of the file.
        const ssize_t n = ::read(fd, block.get(), kBlock);
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

} // namespace
