#pragma once

#include "storage/Card.h"

#include <QString>
#include <QStringList>

// What the editor's controls hold for one card, untrimmed.
struct TCardTexts {
    QString title;
    QString category;
    QString creator;
    QString date;
    QString prompt; // the memo's stored form, CR LF behind every line
    QString purpose;
    QString notes;
    bool completed = false;
};

// The required fields, in the order a save tests them.
enum class RequiredField { None, Title, Category, Prompt, Purpose };

// The first required field whose text is empty once trimmed, or None.
RequiredField FirstMissingField(const TCardTexts &texts);
// The warning a save shows for a missing field ("" for None).
QString MissingFieldWarning(RequiredField field);

// Fills the record buffer with the texts, untrimmed, and the completed mark.
// The buffer is cleared first, so nothing of the card the buffer held before
// (a prompt text since shortened, another card's notes) is left behind the
// terminators in the file.
void FillCardFromTexts(const TCardTexts &texts, TCard &buffer);

// The eight fields as texts in the order of the record, the completed mark
// as its stored word, and back; and a record's fields as the controls take them.
QStringList FieldTexts(const TCardTexts &texts);
TCardTexts TextsFromFields(const QStringList &fields);
TCardTexts TextsOfCard(const TCard &card);

// The information a successful save shows.
QString SavedMessage(bool appended);
