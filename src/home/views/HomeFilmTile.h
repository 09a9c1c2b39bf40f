#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class HomeTween;
class QPainter;
class QToolButton;

// One recent file on the Home page: its thumbnail (or type icon) in a rounded well, its name
// in up to two lines and when it was used. Under the pointer the well rises and shows Open
// and Show in Folder; a double-click on the well opens the file; the context menu offers both.
class HomeFilmTile : public QWidget {
    Q_OBJECT
public:
    HomeFilmTile(const QString &path, const std::optional<QDateTime> &used, QWidget *parent = nullptr);
    ~HomeFilmTile() override;

    QString path() const { return m_path; }
    QString timeText() const;
    std::function<void()> open;
    std::function<void()> show;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // 1 while the pointer is over the tile (the well raised, its shadow deeper), 0 at rest;
    // eases over 0.18 s.
    HomeTween *hover() const { return m_hover; }
    // Paints the well's shadow in the parent's coordinates: the parent draws it under the
    // tile, so that the blur may reach past the tile's own rectangle.
    void paintShadow(QPainter &painter) const;
    // How far past the tile the shadow may reach.
    static constexpr int kShadowReach = 32;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF well() const;
    void setHovering(bool hovering);

    QString m_path;
    std::optional<QDateTime> m_used;
    // The file's own modification time, read off the main thread: the thumbnail cache is
    // checked and stamped with it (never with when the file was used).
    std::optional<qint64> m_modified;
    bool m_hovering = false;
    QToolButton *m_openButton;
    QToolButton *m_showButton;
    HomeTween *m_hover;
};
