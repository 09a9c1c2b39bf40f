#pragma once

#include "platform/FileItem.h"

#include <QList>
#include <QString>

#include <optional>

class DirectoryModel;

// What the side preview pane of a browser pane shows for the pane's selection, worked out
// from the model alone (no file is touched): nothing picked, several items, one file or
// one folder, with the texts the pane writes. Plain value; main thread.
struct PreviewPaneContent {
    enum class Kind { nothing, several, file, folder };

    Kind kind = Kind::nothing;
    std::optional<FileItem> item;  // the one picked item (file or folder)
    int selectedCount = 0;         // URLs in the selection, listed or not
    // The empty states' title, symbol and description.
    QString title;
    QString symbol;
    QString description;

    bool operator==(const PreviewPaneContent &) const = default;

    static PreviewPaneContent of(const DirectoryModel &model);

    // The sum of the items' sizes followed by " in total"; empty when none has a size.
    static QString totalSizeText(const QList<FileItem> &items);
    static QString totalSizeText(std::optional<qint64> total);
    // The folder an item lives in, the home folder written as "~".
    static QString placeText(const QString &path, const QString &home);
    // Whether the pane's Rename may start for `item` now.
    static bool canRename(const DirectoryModel &model, const FileItem &item);
};
