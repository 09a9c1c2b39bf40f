#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPointF;
class QRectF;

// The fixed colours of the drawn window pictures: light and dark values, never the theme's.
struct WindowPictureColours {
    QColor background, text, secondaryText, tertiaryText, accent, symbol, sidebar, sidebarEdge, separator, control,
        controlEdge, selection, field;
    static const WindowPictureColours &of(bool dark);
};

// A still picture of the program's main window at its design size of 1360 × 713 points: a
// sidebar card with window buttons, places, workspaces and tools, a toolbar, an optional
// path bar and status line, and a page area the caller paints. Generic, imitating no other
// file manager. Pure drawing: no state, no clicks.
struct QuendoWindowPicture {
    static constexpr double kWidth = 1360;
    static constexpr double kHeight = 713;

    enum class Lit { none, allBookmarks, desktop, documents, downloads, freeUpSpace, installed, agents, home, workspace };
    enum class Tools { folder, page, title };

    Lit lit = Lit::none;
    QString litWorkspace; // with Lit::workspace
    QString title;
    Tools tools = Tools::folder;
    std::optional<QList<QPair<QString, QString>>> crumbs; // (symbol, name), first to last
    std::optional<QString> status;
    QList<QPair<QString, quint32>> workspaces;
    QList<QPair<QString, QString>> collections; // (name, symbol)
    // Paints the page into the page area (its rectangle given, in picture points).
    std::function<void(QPainter &, const QRectF &, const WindowPictureColours &)> page;

    // The page area for the chosen path bar and status line.
    QRectF pageArea() const;
    // Draws the picture with its top-left corner at the painter's origin.
    void paint(QPainter &painter, bool dark) const;

    // The made-up path of the Downloads pictures: the made-up user's home, then Downloads.
    static QList<QPair<QString, QString>> downloadsCrumbs();
    // The three made-up workspaces.
    static QList<QPair<QString, quint32>> sampleWorkspaces();
    // The three window buttons (minimise, maximise, close), `side` square and `gap` apart
    // (52 × 12 by default), at `topLeft`, drawn in `ink`.
    static void paintWindowButtons(QPainter &painter, const QPointF &topLeft, const QColor &ink, double side = 12,
                                   double gap = 8);
};
