/*
 * Converts a card between the editor's texts, a list of eight strings and the record buffer, and
 * words the messages of a save. FirstMissingField finds a gap and MissingFieldWarning puts it into
 * words; FillCardFromTexts encodes the record. The way back decodes the record into the list and
 * assigns its items by index. FieldTexts, TextsFromFields and TextsOfCard therefore depend on one
 * field order: a change in one has to be made in all three.
 */
#include "editor/CardSave.h"

#include "storage/Text.h"

// Stops at the first gap, so a card lacking title and prompt reports the title only. Creator, date
// and notes may stay empty.
RequiredField FirstMissingField(const TCardTexts &texts)
{
    if (IsBlankLow(texts.title))
        return RequiredField::Title;
    if (IsBlankLow(texts.category))
        return RequiredField::Category;
    if (IsBlankLow(texts.prompt))
        return RequiredField::Prompt;
    if (IsBlankLow(texts.purpose))
        return RequiredField::Purpose;
    return RequiredField::None;
}

QString MissingFieldWarning(RequiredField field)
{
    switch (field) {
    case RequiredField::Title:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il titolo del prompt.");
    case RequiredField::Category:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la categoria di "
                              "appartenenza del prompt.");
    case RequiredField::Prompt:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il testo del prompt.");
    case RequiredField::Purpose:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare lo scopo del prompt.");
    case RequiredField::None:
        break;
    }
    // Reached for None.
    return QString();
}

void FillCardFromTexts(const TCardTexts &texts, TCard &buffer)
{
    buffer = TCard{};
    EncodeField(texts.title, buffer.title);
    EncodeField(texts.category, buffer.category);
    EncodeField(texts.creator, buffer.creator);
    EncodeField(texts.date, buffer.date);
    EncodeField(texts.prompt, buffer.prompt);
    EncodeField(texts.purpose, buffer.purpose);
    EncodeField(texts.notes, buffer.notes);
    // The mark is stored as a word in a text field of its own, like the others.
    EncodeField(CompletedText(texts.completed), buffer.completed);
}

QString SavedMessage(bool appended)
{
    return appended ? QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.")
                    : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
}

QStringList FieldTexts(const TCardTexts &texts)
{
    return {texts.title,  texts.category, texts.creator, texts.date,
            texts.prompt, texts.purpose,  texts.notes,   CompletedText(texts.completed)};
}

TCardTexts TextsFromFields(const QStringList &fields)
{
    TCardTexts texts;
    // value() gives an empty string past the end, so a short list leaves the later fields empty
    // instead of failing.
    texts.title = fields.value(0);
    texts.category = fields.value(1);
    texts.creator = fields.value(2);
    texts.date = fields.value(3);
    texts.prompt = fields.value(4);
    texts.purpose = fields.value(5);
    texts.notes = fields.value(6);
    // Only the stored word for true counts, once trimmed; any other text reads as not completed.
    texts.completed = TrimLow(fields.value(7)) == CompletedText(true);
    return texts;
}

TCardTexts TextsOfCard(const TCard &card)
{
    // The items must stand in the order in which TextsFromFields numbers them, 0 for the title to
    // 7 for the completed mark.
    return TextsFromFields({DecodeField(card.title), DecodeField(card.category), DecodeField(card.creator),
                            DecodeField(card.date), DecodeField(card.prompt), DecodeField(card.purpose),
                            DecodeField(card.notes), DecodeField(card.completed)});
}
