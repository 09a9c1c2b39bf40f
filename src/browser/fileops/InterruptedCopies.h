#pragma once

#include "platform/Copier.h"

#include <QString>

#include <functional>

// What the start of the program does with the copies a killed or crashed run left
// unfinished under hidden partial names, and what it tells the user of it.
namespace InterruptedCopies {

// The notice for what Copier::clearLeftovers() did; empty when nothing was removed and
// nothing stayed (a partial on a drive that is away waits quietly for its return).
QString noticeText(const Copier::Leftovers &leftovers);

// The notice's title: what happened, not a failed action of the user's.
QString noticeTitle(const Copier::Leftovers &leftovers);

// Copier::clearLeftovers() on a worker of the program's own (a partial may lie on a dead
// mount), then `tell` with its title and notice on the main thread when there is anything to tell.
void clearInBackground(std::function<void(const QString &title, const QString &notice)> tell);

}
