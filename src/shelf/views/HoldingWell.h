#pragma once

#include "shelf/views/HeldDragArea.h"

#include <QElapsedTimer>
#include <QHash>
#include <QUuid>

class QPushButton;
class QScrollArea;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

// One held file in Holding: its icon and name; dragging it drags that file alone.
class HeldRow : public HeldDragArea {
    Q_OBJECT
public:
    HeldRow(ShelfModel &model, const QString &path, QWidget *parent = nullptr);
    static constexpr int kHeight = 28;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
};

// Holding, the left half of the drop shelf: an amber tray with its title and line, the held
// files as rows, "Clear", and what makes a drop visible: each file dropped at a point flies
// into the tray, the tray bounces and the well's edge flashes amber. Dragging its empty
// space drags every held file. Main thread.
class HoldingWell : public HeldDragArea {
    Q_OBJECT
public:
    HoldingWell(ShelfModel &model, QWidget *parent = nullptr);

    static constexpr int kWidth = 230;
    // Where dropped files fly to: the tray icon's centre.
    static constexpr QPointF kLanding{31, 31};

    // The height the shelf gives the well (its main row).
    void setRowHeight(double height);
    // The line under "Holding", where it is drawn, and its font: shrunk to 85 % when the
    // line would not fit otherwise.
    QString line() const;
    QRectF lineBox() const;
    QFont lineFont() const;
    QPushButton *clearButton() const { return m_clear; }
    int visibleRows() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildRows();
    void relayout();
    void bounce();
    void paintTray(QPainter &painter);
    void paintFlights(QPainter &painter);

    QScrollArea *m_scroll;
    QWidget *m_rowsHolder;
    QVBoxLayout *m_rows;
    QPushButton *m_clear;
    double m_rowHeight = 136;
    QVariantAnimation *m_bounce;
    QVariantAnimation *m_flash;
    double m_bounceScale = 1;
    double m_flashOpacity = 0;
    QTimer *m_flightFrames;
    QHash<QUuid, QElapsedTimer> m_flightClocks;
};
