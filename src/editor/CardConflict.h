#pragma once

#include "editor/CardSave.h"

#include <functional>

// A save that found the card changed on another computer: the card as it was
// put on screen, the one on disk now (or none, when the archive no longer
// reaches it) and the user's fields.
struct TCardConflictView {
    int position = 0;
    TCardTexts asShown;
    TCardTexts disk;
    bool missing = false;
    TCardTexts screen;
};

enum class TConflictChoice {
    SaveMine, // the fields on screen are saved, the disk's card kept in the history
    UseDisk,  // the disk's card goes into the fields; nothing is written
    Cancel    // nothing changes
};

// Asks the user which version to keep; whoever assembles the program hands it
// in, since the window that asks lies in another room.
using TConflictResolver = std::function<TConflictChoice(const TCardConflictView &view)>;
