#pragma once

#include "platform/FileItem.h"

#include <QWidget>

#include <functional>

class DirectoryModel;

// A view of what an archive holds, made for the preview pane or Peek by the archive
// viewer, which registers its makers at start-up. Told of newer facts of the same archive
// (a new modification date reads it again).
class ArchiveItemView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setItem(const FileItem &item) = 0;
};

namespace ArchiveViewMakers {

using Maker = std::function<ArchiveItemView *(DirectoryModel *pane, const FileItem &item, QWidget *parent)>;

// Registered once at start-up (and by tests); none registered: archives show no contents.
void setMakers(Maker pane, Maker peek);
// A new view, or nullptr when no maker is registered or there is no pane.
ArchiveItemView *makePaneView(DirectoryModel *pane, const FileItem &item, QWidget *parent);
ArchiveItemView *makePeekView(DirectoryModel *pane, const FileItem &item, QWidget *parent);

}
