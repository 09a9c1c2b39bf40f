#include "settings/views/ViewColours.h"

#include "settings/ColourMath.h"
#include "settings/ThemePalette.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace ViewColours {

QColor primary(const QWidget *widget)
{
    if (const auto text = ThemePalette::current().text)
        return text->color();
    if (!widget)
        return QApplication::palette().color(QPalette::WindowText);
    // A widget made just after a change of look may still carry the old look until events
    // run: unless a colour was set for it, the look in force decides.
    const QPalette &own = widget->palette();
    return own.isBrushSet(QPalette::Active, QPalette::WindowText) ? own.color(QPalette::WindowText)
                                                                   : QApplication::palette(widget).color(QPalette::WindowText);
}

QColor secondary(const QWidget *widget)
{
    if (const auto text = ThemePalette::current().secondaryText)
        return text->color();
    const QColor base = primary(widget);
    return withAlpha(base, kSecondaryAlpha);
}

void setSecondary(QWidget *widget)
{
    widget->setForegroundRole(QPalette::PlaceholderText);
}

QColor accent()
{
    return ThemePalette::current().accent.color();
}

QColor readable(const QColor &colour, const QColor &against, double ratio)
{
    if (!colour.isValid() || !against.isValid())
        return colour;
    const quint32 back = ColourMath::toRGB(against);
    // Judged as drawn: a see-through colour over what it is drawn against.
    auto drawn = [&against](const QColor &c) {
        const double a = c.alphaF();
        return ColourMath::toRGB(QColor::fromRgbF(float(c.redF() * a + against.redF() * (1 - a)),
                                                  float(c.greenF() * a + against.greenF() * (1 - a)),
                                                  float(c.blueF() * a + against.blueF() * (1 - a))));
    };
    const bool darker = ColourMath::relativeLuminance(back) > 0.18;
    QColor shade = colour;
    // A little beyond the bar: what lies behind is often a shade off the colour given.
    const double goal = ratio + 0.2;
    for (int step = 0; step < 60 && ColourMath::contrastRatio(drawn(shade), back) < goal; ++step) {
        float h, s, l, a;
        shade.getHslF(&h, &s, &l, &a);
        if ((darker && l <= 0) || (!darker && l >= 1))
            break;
        l = std::clamp(l + (darker ? -0.02f : 0.02f), 0.0f, 1.0f);
        shade = QColor::fromHslF(h, s, l, a);
    }
    return shade;
}

QColor accentFill()
{
    return readable(accent(), ThemePalette::current().onAccent.color());
}

namespace {

// Runs its callback again whenever the widget's palette changes, once the change has
// reached the widget's children.
class LookFollower : public QObject {
public:
    LookFollower(QWidget *widget, std::function<void()> apply)
        : QObject(widget), m_apply(std::move(apply)), m_look(lookNow())
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_queued = false;
                // Its own colours change its palette too: only a new look is followed.
                if (lookNow() == m_look)
                    return;
                m_look = lookNow();
                m_apply();
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static std::pair<QRgb, QRgb> lookNow()
    {
        const QPalette palette = QApplication::palette();
        return {palette.color(QPalette::Window).rgba(), palette.color(QPalette::Highlight).rgba()};
    }

    std::function<void()> m_apply;
    std::pair<QRgb, QRgb> m_look;
    bool m_queued = false;
};

}

void followLook(QWidget *widget, std::function<void()> apply)
{
    apply();
    new LookFollower(widget, std::move(apply));
}

QColor textBackground(const QWidget *widget)
{
    if (const auto content = ThemePalette::current().content)
        return content->color();
    return widget ? widget->palette().color(QPalette::Base) : QColor(Qt::white);
}

QColor over(const QColor &top, const QColor &under)
{
    const double a = top.isValid() ? top.alphaF() : 0;
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)), float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

}
