#pragma once

#include "workspaces/Workspace.h"

#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

// One pinned file: a picture band with its thumbnail (or a question-mark folder when it
// can't be reached), its name, its folder and its key. A click opens it; on hover a small
// button unpins it. A pin that can't be reached is faded and opens nothing.
class PinnedTile : public QWidget {
    Q_OBJECT
public:
    PinnedTile(const WorkspaceFile &pin, const QString &key, std::optional<qint64> modifiedSeconds,
               std::function<void()> open, std::function<void()> showInFolder, std::function<void()> unpin,
               QWidget *parent = nullptr);
    ~PinnedTile() override;

    const WorkspaceFile &pin() const { return m_pin; }
    QString key() const { return m_key; }
    QToolButton *unpinButton() const { return m_unpinButton; }
    // The entries of the right-click menu, by title.
    QStringList menuTitles() const;
    // Fills `menu` with the right-click menu's entries.
    void fillMenu(class QMenu &menu) const;

    QSize sizeHint() const override { return {150, 130}; }
    bool hasHeightForWidth() const override { return true; }

    // The second line of a tile `width` points of text wide: the folder, elided only when it
    // cannot be whole, and whether the key fits beside it. The key gives way first: the
    // heading above the tiles names the keys too.
    struct Line {
        QString folder;
        bool showsKey = true;
        bool operator==(const Line &) const = default;
    };
    static Line lineFor(const QString &folder, const QString &key, double width);
    int heightForWidth(int) const override { return 130; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WorkspaceFile m_pin;
    QString m_key;
    std::optional<qint64> m_modified;
    std::function<void()> m_open;
    std::function<void()> m_showInFolder;
    std::function<void()> m_unpin;
    bool m_hovered = false;
    QToolButton *m_unpinButton;
};

// "Pinned" with the key hint, and the workspace's pinned files as tiles in a grid.
class PinnedFilesRow : public QWidget {
    Q_OBJECT
public:
    // `modified` gives a pin's modification time (seconds) when the page knows it, for its thumbnail.
    PinnedFilesRow(const QList<WorkspaceFile> &pins, std::function<std::optional<qint64>(const WorkspaceFile &)> modified,
                   std::function<void(const WorkspaceFile &)> open, std::function<void(const QUrl &)> showInFolder,
                   std::function<void(const WorkspaceFile &)> unpin, QWidget *parent = nullptr);

    QString hint() const { return m_hint; }
    QList<PinnedTile *> tiles() const { return m_tiles; }
    // The key that opens the pin at `index` (from 0), as this desktop writes it.
    static QString keyText(int index);

private:
    QString m_hint;
    QList<PinnedTile *> m_tiles;
};
