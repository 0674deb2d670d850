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
    for (const QString *field :
         {&current.title, &current.category, &current.creator, &current.prompt, &current.purpose, &current.notes}) {
        if (!IsBlankLow(*field))
            return true;
    }
    return current.completed;
}

bool SameTexts(const TCardTexts &a, const TCardTexts &b)
{
    return a.title == b.title && a.category == b.category && a.creator == b.creator && a.date == b.date &&
           a.prompt == b.prompt && a.purpose == b.purpose && a.notes == b.notes && a.completed == b.completed;
}
