#pragma once

#include "tools/agents/AgentFileWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Copying one agent's set-up files into another project. Personal files stay behind; a
// copy that fails partway puts back what it did so far.
struct SetupCopy {
    struct Item {
        QString path;
        QString source;
        QString target;
        bool exists = false;
        bool operator==(const Item &) const = default;
    };
    struct Result {
        QList<AgentFileWriter::Written> writes; // files made or replaced, in order
        QStringList createdFolders;
        int count() const { return int(writes.size()); }
    };

    QList<Item> items;

    static SetupCopy make(const QStringList &paths, const QString &sourceFolder, const QString &targetFolder);
    QList<Item> existing() const;
    // The first failure's reason in `error`; what was done so far is undone then.
    std::optional<Result> perform(bool replace, QString *error) const;
    // Puts back only the files that still hold what the copy wrote; the folders it made go
    // when they are empty.
    static AgentFileWriter::Undone undo(const Result &result);
};
