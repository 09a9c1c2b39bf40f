/*
 * Builds the shared pieces of the About pages: links, badges, titles, cards and tiles. badge()
 * paints a pixmap, icon() wraps it in a label, and a tile sets that label beside its texts in a
 * layout that callers can extend through row(). Cards and tiles ask for their primary colour at
 * each paint, while a badge's pixmap is fixed when it is made.
 */
#include "about/views/AboutLook.h"

#include <QApplication>

#include "about/views/AboutLabel.h"
#include "platform/Symbols.h"
#include "settings/views/ReaderHidden.h"
#include "settings/views/ViewColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A flat button draws no focus of its own: the keyboard's ring is drawn round its text.
class AccentLink : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ViewColours::withAlpha(ViewColours::accent(), 0.8), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset by 1 because half of the 1.5 pen, 0.75, falls outside the path and
        // would be clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
};

}

namespace AboutLook {

QPushButton *accentLink(const QString &text, QWidget *parent)
{
    auto *button = new AccentLink(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    // Greyed, it reads as greyed: the accent only while it can be pressed.
    ViewColours::followLook(button, [button] {
        QPalette colours = button->palette();
        const QColor link = ViewColours::readable(ViewColours::accent(), QApplication::palette().color(QPalette::Window));
        // Both groups are set so the link keeps its colour when its window is not the active one;
        // the Disabled group is left as it was.
        colours.setColor(QPalette::Active, QPalette::ButtonText, link);
        colours.setColor(QPalette::Inactive, QPalette::ButtonText, link);
        button->setPalette(colours);
    });
    return button;
}

QPixmap badge(const QString &symbol, quint32 colour, int side, qreal ratio)
{
    // The size is in device pixels, the painting below in logical ones: side 32 at ratio 2 makes a
    // 64 by 64 pixmap painted as 32 by 32.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgb(colour);
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, base.lighter(115));
    gradient.setColorAt(1, base);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), side * 0.28, side * 0.28);
    painter.fillPath(path, gradient);
    // For side 32 the glyph is qRound(14.4) = 14, which leaves 9 on either side; dividing by 2.0
    // keeps the half when the difference is odd.
    const int glyph = qRound(side * 0.45);
    painter.drawPixmap(QPointF((side - glyph) / 2.0, (side - glyph) / 2.0), Symbols::pixmap(symbol, glyph, Qt::white, ratio));
    return pixmap;
}

// The parent supplies the pixel ratio and so must not be null.
QLabel *icon(const QString &symbol, quint32 colour, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    ReaderHidden::mark(label);
    label->setPixmap(badge(symbol, colour, side, parent->devicePixelRatioF()));
    label->setFixedSize(side, side);
    return label;
}

QWidget *pageTitle(const QString &title, const QString &line, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(aboutLabel(title, 24, QFont::Black, false, box));
    if (!line.isEmpty())
        column->addWidget(aboutLabel(line, 13, QFont::Normal, true, box));
    return box;
}

}

CardFrame::CardFrame(QWidget *parent, double fill, const QColor &tint)
    : QWidget(parent)
    , m_fill(fill)
    , m_tint(tint)
{
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1-wide border on whole pixels, inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QColor primary = ViewColours::primary(this);
    // An invalid tint, the default, means the primary colour. The tint reaches the fill alone; the
    // border stays primary.
    painter.fillPath(path, ViewColours::withAlpha(m_tint.isValid() ? m_tint : primary, m_fill));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.08), 1));
    painter.drawPath(path);
}

TileButton::TileButton(const QString &symbol, quint32 colour, const QString &title, const QString &line, QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setMinimumHeight(74);
    // Cells of a row share the width; the text wraps within it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(AboutLook::icon(symbol, colour, 32, this));
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel *heading = aboutLabel(title, 13, QFont::Bold, false, this);
    // Presses go through the label to the button, so a click on the words is a click on the tile.
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->addWidget(heading);
    if (!line.isEmpty()) {
        QLabel *sub = aboutLabel(line, 12, QFont::Normal, true, this);
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(sub);
    }
    // The texts take the spare width, so a widget added later through row() stands at the right
    // edge.
    row->addLayout(text, 1);
    m_row = row;
}

QSize TileButton::sizeHint() const
{
    // The button's own text and icon are empty, so the base class's hint would leave out the
    // labels; the layout's hint counts them.
    return layout()->sizeHint();
}

QSize TileButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int TileButton::heightForWidth(int width) const
{
    // The floor matches the minimum height set in the constructor: a layout needing 60 gives 74,
    // one needing 95 gives 95.
    return std::max(74, layout()->totalHeightForWidth(width));
}

void TileButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QColor primary = ViewColours::primary(this);
    // The base class does not paint here, so the stronger fill under the pointer and the stronger
    // border with focus are what mark those states.
    painter.fillPath(path, ViewColours::withAlpha(primary, underMouse() ? 0.07 : 0.035));
    painter.setPen(QPen(ViewColours::withAlpha(primary, hasFocus() ? 0.3 : 0.08), 1));
    painter.drawPath(path);
}
