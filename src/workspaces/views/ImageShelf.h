#pragma once

#include "workspaces/WorkspacePage.h"
#include "workspaces/views/WorkspaceFolderCard.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class WorkspaceGrid;

// One image of a workspace: its thumbnail cropped to fill a 168-point-high tile whose width
// follows the picture's shape (140 to 300 points; 200 until the thumbnail is in), its name
// and place over a shade at the bottom, and the accent ring when selected.
class ImageTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 168;
    static constexpr int kDefaultWidth = 200;
    // The tile's width for a thumbnail of this size.
    static int widthFor(const QSize &thumbnail);

    ImageTile(const WorkspacePage::FileEntry &entry, bool selected, std::function<void()> select,
              std::function<void()> open, WorkspaceMenu menu, QWidget *parent = nullptr);
    ~ImageTile() override;

    const WorkspacePage::FileEntry &entry() const { return m_entry; }
    // New facts (size, date) of the same file, taken where the tile stands.
    void setFacts(const WorkspacePage::FileEntry &entry);
    bool isSelected() const { return m_selected; }
    // Pressed or dragging out: the page keeps the tile until the mouse is done with it.
    bool isHeld() const { return m_pressed || m_dragging; }
    bool holdsPicture() const { return m_thumbnail.has_value(); }
    QString subtitle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void loadThumbnail();

    WorkspacePage::FileEntry m_entry;
    bool m_selected;
    std::function<void()> m_select;
    std::function<void()> m_open;
    WorkspaceMenu m_menu;
    std::optional<QImage> m_thumbnail;
    std::optional<QSize> m_pictureSize; // the last picture's, kept while the window is off screen
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
};

// The images of a workspace as tiles followed by an add-images tile, wrapping onto as many
// lines as needed (the Images tab) or in one strip that scrolls sideways (the overview).
class ImageShelf : public QWidget {
    Q_OBJECT
public:
    ImageShelf(const QList<WorkspacePage::FileEntry> &entries, const std::optional<QUuid> &selected, bool wraps,
               std::function<void(const WorkspacePage::FileEntry &)> select,
               std::function<void(const WorkspacePage::FileEntry &)> open, std::function<void()> addImages,
               std::function<void(QMenu &, const WorkspacePage::FileEntry &)> menu, QWidget *parent = nullptr);
    QList<ImageTile *> tiles() const { return m_tiles; }

private:
    QList<ImageTile *> m_tiles;
};
