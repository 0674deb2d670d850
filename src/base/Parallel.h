#pragma once

#include <QtGlobal>

#include <functional>

// The one way the scans of large archives share out their work: work(part)
// for each part 0 … parts - 1 at once, part 0 on the calling thread and the
// others on a pool of threads kept for the purpose (QThreadPool), so that no
// thread is started per call (per keystroke, say). Returns when every part has
// ended; what a part raised is raised again then, the lowest part's first.
void RunInParts(int parts, const std::function<void(int part)> &work);

// How many parts a piece of work of `items` items takes: one per processor,
// and only one below `fewest` items, where a second costs more than it saves.
int PartsFor(qint64 items, qint64 fewest);
