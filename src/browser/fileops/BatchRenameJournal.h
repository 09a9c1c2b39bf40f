#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What a rename of many items is about to do, kept on disk while it runs, so that a run
// killed half way (power cut, SIGKILL, crash) is put right at the next start: every item
// gets back the name it had before that rename. The journal lies beside the items, as a
// hidden file written aside and then renamed into place; a note under the program's state
// folder points at it and holds its checksum, so a journal changed by anyone else is never
// acted on. Blocking; any thread.
namespace BatchRenameJournal {

// One rename step in the journal's folder: the item (identified by device and inode) goes
// from the name `from` to the name `to`. An item has one step, or two through a hidden
// temporary name; `item` numbers the items.
struct Step {
    int item = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray from; // a name, by its bytes
    QByteArray to;
    friend bool operator==(const Step &, const Step &) = default;
};

// The journal of one running rename; end() it when the rename is over (every outcome).
struct Handle {
    QByteArray journal; // path
    QByteArray note;    // path
};

// Writes the journal of `steps` (in the order they will run) in `folder`, then its note.
// 0, or the errno of the failure: then nothing is written and nothing may be renamed.
int begin(const QByteArray &folder, const QList<Step> &steps, Handle *handle);
void end(const Handle &handle);

// The prefix of the hidden names a rename passes items through.
QByteArray temporaryPrefix();
// A new hidden temporary name.
QByteArray temporaryName();

// One interrupted rename found at start.
struct Restored {
    QString folder;
    int items = 0;          // items the rename was about
    // Items that could not get their earlier name back, by that name, with where they are.
    struct Left {
        QString name;
        QString nowName;
        friend bool operator==(const Left &, const Left &) = default;
    };
    QList<Left> left;
    bool untrusted = false; // the journal was changed by someone else: nothing was touched
    friend bool operator==(const Restored &, const Restored &) = default;
};

// Puts right every rename that a program no longer running left half done: each item goes
// back to the name it had before, last step first; an item whose earlier name is taken
// keeps the name it has, and one that would stay hidden under a temporary name gets a free
// visible name beside its old one. A journal on a drive that is not there is kept for a
// later start. Run off the main thread at start.
QList<Restored> restoreInterrupted();

// The notice of what restoreInterrupted() did; empty when it did nothing.
QString noticeText(const QList<Restored> &restored);

// The notice's title: what happened, not a failed action of the user's.
QString noticeTitle();

// restoreInterrupted() on a worker of the program's own (a folder may be on a dead mount),
// then `tell` with its title and notice on the main thread, when there is anything to tell.
void restoreInBackground(std::function<void(const QString &title, const QString &notice)> tell);

}
