/*
 * Grabs the window into a pixmap, lays that picture over the window as a child widget and animates
 * its opacity from 1 to 0. The caller changes the content once play() has returned, since the grab
 * must still show the former look. Whatever happens beneath then shows through as the picture
 * fades, and the picture deletes itself at the end.
 */
#include "settings/views/WindowCrossFade.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// The window's former look, fading out above its children.
class FadingPicture : public QWidget {
public:
    FadingPicture(QWidget *window, const QPixmap &picture)
        : QWidget(window)
        , m_picture(picture)
    {
        // Clicks reach the real widgets beneath while the picture still covers them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
    }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    double m_opacity = 1;
};

}

namespace WindowCrossFade {

void play(QWidget *window, const MotionAnimation &animation)
{
    if (!window || !window->isVisible() || animation.durationMs() <= 0)
        return;
    // A fade already running keeps its picture: that is still the look being left.
    for (QObject *child : window->children()) {
        // The object name marks a running fade among the window's direct children; it must match
        // the one set below, or pictures would pile up.
        if (child->objectName() == QLatin1String("quendo.arrival"))
            return;
    }
    auto *picture = new FadingPicture(window, window->grab());
    picture->setObjectName(QStringLiteral("quendo.arrival"));
    picture->show();
    picture->raise();
    // Being the picture's child, the animation goes with it if the window is destroyed in
    // mid-fade.
    auto *fade = new QVariantAnimation(picture);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(animation.durationMs());
    fade->setEasingCurve(animation.easingCurve());
    QObject::connect(fade, &QVariantAnimation::valueChanged, picture,
                     [picture](const QVariant &value) { picture->setOpacity(value.toDouble()); });
    QObject::connect(fade, &QVariantAnimation::finished, picture, &QObject::deleteLater);
    fade->start();
}

std::function<void()> forView(QWidget *view)
{
    // The window is looked up when the callback runs, so a view that has moved fades the window it
    // is in by then.
    return [weak = QPointer<QWidget>(view)] {
        if (!weak)
            return;
        if (const auto animation = MotionStyles::crossFadeAnimation())
            play(weak->window(), *animation);
    };
}

}
