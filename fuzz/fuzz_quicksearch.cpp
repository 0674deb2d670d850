// An archive file of any content read into the quick-search index, searched
// with words taken from its own cards, and every prompt's placeholders parsed
// and filled as the variables dialog does.
#include "editor/PromptVariables.h"
#include "search/QuickIndex.h"
#include "search/QuickSnippet.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include "FuzzScratch.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckPlaceholders(const QString &text)
{
    qsizetype end = 0;
    QHash<QString, QString> empty;
    for (const TPlaceholder &p : FindPlaceholders(text)) {
        if (p.start < end || p.length < 5 || p.start + p.length > text.size() || p.name.isEmpty())
            std::abort();
        if (text.mid(p.start, 2) != QLatin1String("{{") || text.mid(p.start + p.length - 2, 2) != QLatin1String("}}"))
            std::abort();
        end = p.start + p.length;
        empty.insert(p.name, QStringLiteral("{{") + p.name + QStringLiteral("}}"));
    }
    // Nothing to fill leaves the text as it is.
    if (FillPlaceholders(text, {}) != text)
        std::abort();
    TVariableMemory memory;
    TVariablesAnswer answer;
    answer.choice = TVariablesAnswer::AsStored;
    if (TextForAnswer(text, answer, memory) != text)
        std::abort();
    (void)FillPlaceholders(text, empty);
    (void)VariablesToAsk(text, memory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteScratchArchive("quick", data, size);
    if (path.isEmpty())
        return 0;
    const QString archive = path;
    const auto index = TQuickIndex::Build(archive, nullptr, 2);
    const int count = int(size / sizeof(TCard));
    if (index->Count() != count)
        std::abort();
    if (int(index->Search(ParseQuickQuery(QString())).cards.size()) != count)
        std::abort();

    TArchiveFile file;
    file.OpenOrCreate(archive);
    TCard card;
    while (!file.AtEnd()) {
        file.ReadNext(card);
        const int position = file.Position();
        const QString prompt = DecodeField(card.prompt);
        CheckPlaceholders(prompt);
        // A piece of any word of a field finds its card.
        const QString notes = TrimLow(DecodeField(card.notes));
        const QString word = notes.section(QLatin1Char(' '), 0, 0).left(6);
        const TQuickResult result = index->Search(ParseQuickQuery(AsciiUpper(word)));
        if (!word.isEmpty() && word.at(0).unicode() > 32 &&
            std::find(result.cards.begin(), result.cards.end(), position - 1) == result.cards.end())
            std::abort();
        const TSnippet snippet = MakeSnippet(prompt, {word});
        for (const TBoldRange &range : snippet.bold) {
            if (range.start < 0 || range.length <= 0 || range.start + range.length > snippet.text.size())
                std::abort();
        }
    }
    file.Close();
    return 0;
}
