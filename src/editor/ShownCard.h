#pragma once

#include "editor/CardSave.h"

// The card as it was put on screen, read back from the fields right after they
// were filled (so a field's own limits and line breaks are part of it), to tell
// whether the user has changed it since. Leaving a changed card asks first.
class TShownCard {
public:
    // A card read from the archive, or a card just saved: what the fields show now.
    void PutCard(const TCardTexts &shown);
    // A new card: what the fields show now (today's date, the rest empty).
    void PutNewCard(const TCardTexts &shown);

    // Whether the fields now differ from what was put on screen. A new card
    // whose fields besides the date are still empty, with the check off, is
    // not changed, whatever became of its date.
    bool IsChanged(const TCardTexts &current) const;

    const TCardTexts &Shown() const { return m_shown; }
    bool IsNewCard() const { return m_newCard; }

private:
    TCardTexts m_shown;
    bool m_newCard = true;
};

// Whether two sets of the editor's fields are the same, character for character.
bool SameTexts(const TCardTexts &a, const TCardTexts &b);
