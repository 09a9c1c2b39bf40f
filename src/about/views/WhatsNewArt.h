#pragma once

#include "app/WhatsNewState.h"
#include "settings/SidebarTool.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// The drawn pictures of What's New: still mock-ups of a piece of the program's window in the
// accent colour and the system font, built from shapes, text and symbols. Painters draw in
// points from a top-left corner; callers scale.

// The inks every piece draws with, taken once per paint.
struct ArtInks {
    QColor primary;
    QColor secondary;
    QColor accent;
    QColor window;
    QColor material; // a menu's fill
    QColor hairline() const;
    static ArtInks of(const QWidget *widget);
};

// A miniature sidebar, 212 × 276.
struct ArtSidebar {
    struct Row {
        QString name;
        QString symbol; // empty: a section heading
        bool picked = false;
        bool eject = false;
    };
    QList<Row> rows;
    bool searchLit = false;

    static constexpr QSizeF kSize{212, 276};
    void paint(QPainter &p, const QPointF &at, const ArtInks &inks) const;
};

// A context menu; every measure is a multiple of the font size `size`.
struct ArtMenu {
    struct Row {
        QString title;
        QString trailing;
    };
    QList<Row> rows;
    int picked = -1;
    double size = 13;
    double width = 200;

    QSizeF extent() const;
    void paint(QPainter &p, const QPointF &at, const ArtInks &inks) const;
};

// The sidebar's Tools list; "No Tools heading: all hidden" when nothing is shown.
struct ArtTools {
    QList<SidebarTool> shown;
    std::optional<SidebarTool> lit;
    double size = 13;

    QSizeF extent(double width) const;
    void paint(QPainter &p, const QRectF &frame, const ArtInks &inks) const;
};

// One item's picture: 560 × 300 points times `scale`, clipped to corners of 12 × scale + 2.
// Hidden from screen readers: it only repeats what the card's text says.
class WhatsNewArt : public QWidget {
    Q_OBJECT
public:
    static constexpr QSizeF kCanvas{560, 300};
    WhatsNewArt(WhatsNewItem::Kind kind, double scale, QWidget *parent = nullptr);

    WhatsNewItem::Kind kind() const { return m_kind; }
    double scale() const { return m_scale; }
    QSize sizeHint() const override;
    // Draws the canvas of `kind` (unscaled, unclipped) from (0, 0).
    static void paintCanvas(QPainter &p, WhatsNewItem::Kind kind, const ArtInks &inks);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WhatsNewItem::Kind m_kind;
    double m_scale;
};

// The second page's live picture of the sidebar's Tools, from the settings: redrawn whenever
// the hidden tools change, its height easing to the new list.
class ArtToolsView : public QWidget {
    Q_OBJECT
public:
    explicit ArtToolsView(QWidget *parent = nullptr);
    ArtTools tools() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_height = 0;
};
