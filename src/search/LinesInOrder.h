#pragma once

#include "search/ResultLines.h"
#include "storage/Card.h"

#include <QString>

#include <functional>

// What a failure to read part of the archive does to a list.
enum class TReadFailure {
    Raise,      // EInOutError reaches the caller
    EndsTheList // the list keeps the cards before the failure
};

// The result lines of the cards that keep accepts, already in the list's
// order. A large archive is read on two threads, each taking the next piece
// of the file in turn, and the lines of both are sorted on two threads, each
// over one part of the order: the reading and the sort take both cores
// instead of one. keep is called on those threads; what it raises counts as
// a failure to read that card.
// A missing archive raises ENOENT whatever failure says, and stays missing.
TResultList LinesInOrder(const QString &archivePath, const std::function<bool(const TCard &)> &keep,
                         TReadFailure failure);
