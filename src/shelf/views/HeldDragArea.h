#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class ShelfModel;

// The part of the drop shelf that speaks drag and drop with the desktop for Holding: it
// starts a drag of held files out of the shelf (into any program, this one's windows
// included), takes files dropped onto Holding, and gives Holding and each held file a
// right-click menu. The Holding well is one (it takes every held file, with a landing point
// files fly to); each held row is one (its one file). Drags of held files carry a private
// type, so held files are never taken again by dropping them on Holding. Main thread.
class HeldDragArea : public QWidget {
    Q_OBJECT
public:
    // What a drag from the area takes: one file (a row), or none for every held file.
    HeldDragArea(ShelfModel &model, const std::optional<QString> &one, const std::optional<QPointF> &landing,
                 QWidget *parent = nullptr);

    // The MIME type of drags of held files.
    static constexpr const char *kHeldMime = "application/x-quendo-held";
    // A press must move more than this before it drags.
    static constexpr double kDragDistance = 3;
    // Files beyond this many travel without their icon.
    static constexpr int kIcons = 20;

    const std::optional<QString> &takesOne() const { return m_one; }
    // The files a drag would take now.
    QStringList takes() const;
    // The right-click menu; none for an empty well.
    QMenu *makeMenu(QWidget *parent);

protected:
    ShelfModel &model() const { return m_model; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void startDrag(const QPointF &at);
    bool acceptsDrag(const QMimeData *mime) const;

    ShelfModel &m_model;
    std::optional<QString> m_one;
    std::optional<QPointF> m_landing;
    std::optional<QPointF> m_downAt;
};
