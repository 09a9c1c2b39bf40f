/*
 * Supplies the shelf's colours, fonts, icons and rounded shapes as free functions that keep
 * nothing between calls but one folder icon. The lit colour and a lit tile's fill read the current
 * theme at each call, so a painter that asks again while painting follows a theme change.
 */
#include "shelf/views/ShelfLook.h"

#include "platform/SystemLook.h"
#include "settings/ColourMath.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace ShelfLook {

QColor brightText()
{
    return QColor::fromRgbF(0.95f, 0.95f, 0.95f);
}

QColor dimText()
{
    return QColor::fromRgbF(0.64f, 0.64f, 0.64f);
}

QColor amber()
{
    return QColor(245, 181, 68);
}

QColor lit()
{
    return ColourMath::mixPerceptual(ThemePalette::current().accent.color(), Qt::white, 0.35);
}

QIcon itemIcon(const QString &path, bool folder)
{
    if (!folder)
        return SystemFolderIcon::fileIconForName(QFileInfo(path).fileName());
    // Built on the first call and then shared by every folder, whatever its path. Three sizes give
    // QIcon a pixmap near the size it is asked for.
    static const QIcon icon = [] {
        QIcon made;
        for (const int side : {24, 48, 96})
            made.addPixmap(QPixmap::fromImage(SystemFolderIcon::image(side)));
        return made;
    }();
    return icon;
}

QColor trayFill()
{
    return QColor(12, 12, 14, 242);
}

QPainterPath rounded(const QRectF &rect, double radius)
{
    QPainterPath path;
    // A radius above half the shorter side is cut: a 40 by 10 rectangle with radius 8 gets 5.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

void paintTileBackground(QPainter *painter, const QRectF &rect, bool isLit, double radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isLit) {
        QColor fill = ThemePalette::current().accent.color();
        fill.setAlphaF(0.3f);
        painter->fillPath(rounded(rect, radius), fill);
        painter->setPen(QPen(lit(), 1.5));
        // The edge is inset by half the pen's width, 0.75 for a pen of 1.5, so the stroke stays
        // inside the tile's rectangle.
        painter->drawPath(rounded(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius));
    } else {
        painter->fillPath(rounded(rect, radius), QColor(255, 255, 255, 15));
        painter->setPen(QPen(QColor(255, 255, 255, 26), 1));
        painter->drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    }
    painter->restore();
}

QFont font(double points, QFont::Weight weight)
{
    // Points as the program takes them, logical pixels, as the shelf's own measures are.
    QFont f = QApplication::font();
    ThemeFonts::setPoints(f, points);
    f.setWeight(weight);
    return f;
}

bool reduceMotion()
{
    return SystemLook::shared().reduceMotion();
}

}
