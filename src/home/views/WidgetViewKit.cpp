#include "home/views/WidgetViewKit.h"

#include "browser/views/ViewLook.h"

#include <QLabel>
#include <QPainter>

namespace WidgetViewKit {

void setColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *label(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setFont(ViewLook::font(points, weight));
    const ViewLook look = ViewLook::current(parent);
    setColour(made, secondary ? look.secondary : look.primary);
    made->setTextFormat(Qt::PlainText);
    return made;
}

}

WidgetPlainButton::WidgetPlainButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (editing && editing())
            return;
        if (action)
            action();
    });
}

void WidgetPlainButton::paintEvent(QPaintEvent *)
{
    // No chrome: a faint press shade only.
    if (!isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = ViewLook::current(this).primary;
    shade.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
