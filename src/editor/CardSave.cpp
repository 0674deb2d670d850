#include "editor/CardSave.h"

#include "storage/Text.h"

RequiredField FirstMissingField(const TCardTexts &texts)
{
    if (IsBlankLow(texts.parola))
        return RequiredField::Parola;
    if (IsBlankLow(texts.settore))
        return RequiredField::Settore;
    if (IsBlankLow(texts.spiegazione))
        return RequiredField::Spiegazione;
    if (IsBlankLow(texts.definizione))
        return RequiredField::Definizione;
    return RequiredField::None;
}

QString MissingFieldWarning(RequiredField field)
{
    switch (field) {
    case RequiredField::Parola:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il titolo del prompt.");
    case RequiredField::Settore:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la categoria di "
                              "appartenenza del prompt.");
    case RequiredField::Spiegazione:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il testo del prompt.");
    case RequiredField::Definizione:
        return QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare lo scopo del prompt.");
    case RequiredField::None:
        break;
    }
    return QString();
}

void FillCardFromTexts(const TCardTexts &texts, TScheda &buffer)
{
    buffer = TScheda{};
    EncodeField(texts.parola, buffer.Parola);
    EncodeField(texts.settore, buffer.Settore);
    EncodeField(texts.creatore, buffer.Creatore);
    EncodeField(texts.anno, buffer.Anno);
    EncodeField(texts.spiegazione, buffer.Spiegazione);
    EncodeField(texts.definizione, buffer.Definizione);
    EncodeField(texts.note, buffer.Note);
    EncodeField(CompletedText(texts.completato), buffer.Completato);
}

QString SavedMessage(bool appended)
{
    return appended ? QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.")
                    : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
}
