#pragma once

#include "browser/fileops/FileTransfer.h"
#include "browser/sidebar/SavedFolders.h"

#include <QAbstractButton>
#include <QPointer>

#include <optional>

class QVariantAnimation;
class QDropEvent;
class ShelfModel;

// A folder pinned to the drop shelf: a drop target (files dropped on it move there within
// one file system and are copied across it or with Ctrl), and a button that opens the
// folder in a browser window. It says what a drop will do while a file is over it, bounces
// when a drop lands, says "Added" for a moment, and otherwise counts the folder's items.
// Main thread; counting and reading the folder's colour run on the shelf's pool.
class FolderTile : public QAbstractButton {
    Q_OBJECT
public:
    FolderTile(ShelfModel &model, SavedFolders &pinned, const SavedFolders::Favorite &folder, int index,
               QWidget *parent = nullptr);

    static constexpr QSize kSize{108, 112};

    const SavedFolders::Favorite &folder() const { return m_folder; }
    // The line under the name: "Missing", "Move here" or "Copy here" under a drag, "Added"
    // just after a drop, else the item count (a space until it is known or while dragging).
    QString statusLine() const;
    static QString statusLine(bool missing, bool targeted, TransferKind dropKind, bool justDropped,
                              std::optional<int> count, bool dragging);
    // Every word of the name fits 96 points in the name's font: the name may take two lines.
    static bool wordsFit(const QString &name);
    std::optional<int> count() const { return m_count; }
    // Hands the folder to a browser window and hides the shelf.
    void open();
    QMenu *makeMenu(QWidget *parent);

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool isTargeted() const;
    void recount();
    void decideKind(const QStringList &paths, bool copy);
    static bool copies(const QDropEvent &event);

    ShelfModel &m_model;
    SavedFolders &m_pinned;
    SavedFolders::Favorite m_folder;
    int m_index;
    std::optional<int> m_count;
    std::optional<quint32> m_colour;
    TransferKind m_dropKind = TransferKind::move;
    QStringList m_dragPaths;
    bool m_dragCopy = false;
    QVariantAnimation *m_bounce;
    double m_bounceScale = 1;
};

// The tile after the pinned folders: pins a folder, by a drop of folders or by a click
// that opens the folder chooser.
class PinTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit PinTile(SavedFolders &pinned, QWidget *parent = nullptr);
    QSize sizeHint() const override { return FolderTile::kSize; }
    bool isTargeted() const { return m_targeted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    SavedFolders &m_pinned;
    bool m_targeted = false;
};

// The folder chooser that pins folders to the drop shelf (several at once, folders only);
// shown without blocking. The chosen folders go to the end of the list.
void choosePinnedFolders(SavedFolders &pinned, QWidget *parent = nullptr);
