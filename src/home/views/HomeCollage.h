#pragma once

#include "home/HomeStickers.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class ContentState;
class QToolButton;
class StickerPicker;
class HomeCollageTile;
class HomeCollageHandle;
class HomeTween;

// What the sticker picker is open for: changing the sticker `change`, or adding one (a null id).
struct StickerPick {
    QUuid change;
    bool isAdd() const { return change.isNull(); }
    QString id() const { return isAdd() ? QStringLiteral("add") : change.toString(QUuid::WithoutBraces).toUpper(); }
    bool operator==(const StickerPick &) const = default;
    static StickerPick add() { return {}; }
    static StickerPick changing(const QUuid &id) { return {id}; }
};

// The sticker collage over the Home page: up to eight tilted stickers in a 180 × 252-point
// area in one corner. A sticker is dragged to arrange it (it comes to the top), clicked to
// change it, and taken off from its menu (undoable on the window's undo stack); the Move
// handle sends the whole collage to the corner it is let go nearest; ＋ Sticker adds one.
// The layer covers the page but takes the pointer only over the collage and its handles.
class HomeCollageLayer : public QWidget {
    Q_OBJECT
public:
    using PickChanged = std::function<void(std::optional<StickerPick>)>;
    HomeCollageLayer(ContentState &window, HomeStickers &stickers, PickChanged setPick, QWidget *parent);
    ~HomeCollageLayer() override;

    // The page's pick, shown as the picker (none closes it).
    void setPick(const std::optional<StickerPick> &pick);
    std::optional<StickerPick> pick() const { return m_pick; }
    StickerPicker *picker() const { return m_picker; }
    // Takes a sticker off, with Undo; closes the picker open on it.
    void takeOff(const QUuid &id);
    QList<HomeCollageTile *> tiles() const { return m_tiles; }
    QToolButton *addButton() const { return m_add; }
    HomeCollageHandle *moveHandle() const { return m_handle; }
    bool isHovering() const { return m_hovering; }
    // The collage area in the layer's coordinates.
    QRectF area() const;
    // Where a drag of the Move handle by `translation` lets the collage go.
    CollageCorner cornerAfterMove(QPointF translation) const;
    // How far the collage still is from its corner while it springs into it.
    QPointF settling() const;
    // Tiles on their way out, fading (and shrinking) away.
    QList<HomeCollageTile *> leaving() const;

    // Called by the tiles and the handle.
    void tileDragStarted(const QUuid &id);
    void tileDragEnded(const QUuid &id, QPointF translation);
    void handleMoved(QPointF translation);
    void handleReleased(QPointF translation);
    // Asks the page to open the picker for `pick`.
    void requestPick(const StickerPick &pick) { m_setPick(pick); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuild();
    void place();
    void updateControls();
    void repaintBehind();

    QPointer<ContentState> m_window;
    HomeStickers &m_stickers;
    PickChanged m_setPick;
    std::optional<StickerPick> m_pick;
    QList<HomeCollageTile *> m_tiles;
    QList<QPointer<HomeCollageTile>> m_leaving;
    HomeTween *m_settle;
    QPointF m_settleFrom;
    bool m_built = false;
    HomeCollageHandle *m_handle;
    QToolButton *m_add;
    StickerPicker *m_picker = nullptr;
    std::optional<QPointF> m_moving;
    bool m_hovering = false;
    bool m_dragging = false;
};

// One sticker of the collage, drawn tilted; the pointer only takes it inside its square.
class HomeCollageTile : public QWidget {
    Q_OBJECT
public:
    HomeCollageTile(HomeCollageLayer &layer, const HomeSticker &sticker);
    const HomeSticker &sticker() const { return m_sticker; }
    void setSticker(const HomeSticker &sticker);
    void setDragged(std::optional<QPointF> translation);
    // The square's centre in the layer when not dragged.
    QPointF restingCentre() const;
    // 0 while absent, 1 in place: stickers come and go with a fade and a scale from 0.35
    // (a fade alone under Reduce Motion).
    HomeTween *presence() const { return m_presence; }
    // 1 while lifted by a drag (scaled 1.08 over a shadow), 0 at rest.
    HomeTween *lift() const { return m_lift; }
    // What is left of a move to a new place (a drag let go, an Undo) still springing.
    QPointF settling() const;
    // Arrives (from nothing) or leaves (then deletes itself).
    void appear();
    void leave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyShape();

    void follow();

    HomeCollageLayer &m_layer;
    HomeSticker m_sticker;
    std::optional<QPointF> m_pressAt;
    std::optional<QPointF> m_dragged;
    HomeTween *m_presence;
    HomeTween *m_lift;
    HomeTween *m_settle;
    QPointF m_settleFrom;
    std::optional<QPointF> m_letGo;
};

// The Move handle above the collage.
class HomeCollageHandle : public QWidget {
    Q_OBJECT
public:
    explicit HomeCollageHandle(HomeCollageLayer &layer);
    QSize sizeHint() const override;
    // Where the word is drawn: after the symbol, inside the capsule.
    QRectF textBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    HomeCollageLayer &m_layer;
    std::optional<QPointF> m_pressAt;
    bool m_moving = false;
};
