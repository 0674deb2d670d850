#include "editor/ShownCard.h"

#include "storage/Text.h"

void TShownCard::PutCard(const TCardTexts &shown)
{
    m_shown = shown;
    m_newCard = false;
}

void TShownCard::PutNewCard(const TCardTexts &shown)
{
    m_shown = shown;
    m_newCard = true;
}

bool TShownCard::IsChanged(const TCardTexts &current) const
{
    if (SameTexts(m_shown, current))
        return false;
    if (!m_newCard)
        return true;
    // Nothing worth keeping has been written on a new card yet.
    for (const QString *field : {&current.parola, &current.settore, &current.creatore, &current.spiegazione,
                                 &current.definizione, &current.note}) {
        if (!IsBlankLow(*field))
            return true;
    }
    return current.completato;
}

bool SameTexts(const TCardTexts &a, const TCardTexts &b)
{
    return a.parola == b.parola && a.settore == b.settore && a.creatore == b.creatore && a.anno == b.anno &&
           a.spiegazione == b.spiegazione && a.definizione == b.definizione && a.note == b.note &&
           a.completato == b.completato;
}
