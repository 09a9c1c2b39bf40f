#pragma once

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
        QStringList createdFiles;
        QStringList createdFolders;
        QList<std::pair<QString, QByteArray>> backups; // replaced files' old bytes
        int count() const { return int(createdFiles.size() + backups.size()); }
    };

    QList<Item> items;

    static SetupCopy make(const QStringList &paths, const QString &sourceFolder, const QString &targetFolder);
    QList<Item> existing() const;
    // The first failure's reason in `error`; what was done so far is undone then.
    std::optional<Result> perform(bool replace, QString *error) const;
    static void undo(const Result &result);
};
