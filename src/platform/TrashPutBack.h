#pragma once

#include <QList>
#include <QString>

#include <functional>

// A Put Back that has to copy its item to another drive is noted in a journal
// ($XDG_STATE_HOME/quendo/put-back/) for as long as it runs, so a Put Back killed part way
// (its copy in place, part of the item and its info still in the Trash) is found at the next
// start: finished when what is left in the Trash is all at the item's old place already,
// else reported. Blocking; any thread.
namespace TrashPutBack {

struct Interrupted {
    QString item;      // the item in the Trash
    QString original;  // where it was being put back
    bool finished = false; // the rest of it and its info were removed from the Trash
    friend bool operator==(const Interrupted &, const Interrupted &) = default;
};

// Notes that `item` is being put back at `original`; the note's path, empty when it could not
// be written (the Put Back then goes ahead without one).
QString begin(const QString &item, const QString &original);
void end(const QString &note);

// Goes through the notes a kill left and deals with each (see above); the notes go.
QList<Interrupted> finishInterrupted();

// "The Put Back of “plan.txt” was stopped …", for the window; empty for none.
QString reportText(const QList<Interrupted> &interrupted);

// finishInterrupted() on a worker of the program's own (an item may lie on a dead drive),
// then `tell` with a title and the report on the main thread when there is anything to tell.
void finishInBackground(std::function<void(const QString &title, const QString &notice)> tell);

}
