#pragma once

#include "browser/fileops/FileTransfer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class DirectoryModel;

// What the transfer strip shows of one pane's copies and moves, as a value the file
// operations fill in: the name clash the pane waits on, the running copy or move, and the
// ones queued behind it.
struct PaneTransferState {
    struct Running {
        TransferKind kind = TransferKind::copy;
        QString folderName;  // display name of the destination folder
        QString currentName; // the item in work; empty before the first one
        int itemsDone = 0;
        int itemsTotal = 0;
        qint64 bytesDone = 0;
        qint64 bytesTotal = 0; // below 1: no total yet
        // Work other than a plain copy or move (Move to Trash, a rename of several items,
        // unpacking) says itself what it does; empty for a copy or move.
        QString ownLine;
        bool operator==(const Running &) const = default;
    };
    struct Waiting {
        QUuid id;
        QString statusText;
        bool operator==(const Waiting &) const = default;
    };
    struct Clash {
        TransferKind kind = TransferKind::copy;
        QString existingName;
        QString folderName;
        QString existingDetail;
        QString incomingDetail;
        QString keepBothName; // the name the incoming item gets with Keep Both
        int undecided = 1;
        bool operator==(const Clash &) const = default;
    };
    enum class Choice : quint8 { skip, replace, keepBoth };

    std::optional<Clash> clash;
    std::optional<Running> running;
    QList<Waiting> waiting;

    bool hasWork() const { return clash || running || !waiting.isEmpty(); }
    bool operator==(const PaneTransferState &) const = default;
};

// Where the strip reads that state and sends the user's answers; an unset action hides its
// control. `watch` calls `changed` (while `context` lives) whenever a pane's state may differ;
// the pane's own status bar and clash sheet stand aside while `context` lives.
struct PaneTransferSource {
    std::function<PaneTransferState(DirectoryModel &pane)> state;
    std::function<void(DirectoryModel &pane, QObject *context, std::function<void()> changed)> watch;
    std::function<void(DirectoryModel &pane)> cancel;
    std::function<void(DirectoryModel &pane, const QUuid &id)> removeWaiting;
    // "Stop" on the clash card: the clashing transfer is dropped whole and the queue goes on.
    std::function<void(DirectoryModel &pane)> stopClash;
    std::function<void(DirectoryModel &pane, PaneTransferState::Choice choice, bool applyToAll)> chooseClash;
};

namespace PaneTransferTexts {
// "Copying “a” to “b”", "Getting ready to move to “b”…"
QString currentLine(const PaneTransferState::Running &running);
// "2 of 7 items", "1.2 GB of 4 GB · 2 of 7 items"
QString countsLine(const PaneTransferState::Running &running);
// The bar's share, or none for an indeterminate bar.
std::optional<double> fraction(const PaneTransferState::Running &running);
}
