#pragma once

#include <QSizeF>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// The drop shelf's tray: a dark shape hanging from the middle of its top edge that grows
// out of the top of the screen, with the shelf's content clipped to it. Every change of
// shape starts from the shape on screen; opening springs, closing eases in. With Reduce
// Motion the whole tray fades instead. Main thread.
class TrayContainer : public QWidget {
    Q_OBJECT
public:
    explicit TrayContainer(QWidget *host, QWidget *parent = nullptr);

    // The closed tray before it opens: the content hidden, no shadow, no animation.
    void reset(const QSizeF &size);
    void reshape(const QSizeF &size, double radius, double shadow, bool animated, bool spring);
    void open(const QSizeF &size, bool reduceMotion);
    void close(const QSizeF &size, bool reduceMotion);
    // The size last set.
    QSizeF size() const { return m_size; }
    // The shape on screen now.
    QSizeF shownSize() const { return m_shown.size; }
    double shownRadius() const { return m_shown.radius; }
    bool isAnimating() const;
    QWidget *host() const { return m_host; }
    // Cuts the window to the tray's shape (where no compositor shows what lies behind).
    void setCutsWindow(bool cut);

    // Seconds of the shape's animations.
    static constexpr int kSpringMs = 560;
    static constexpr int kEaseMs = 260;
    static constexpr int kFadeMs = 150;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Shape {
        QSizeF size;
        double radius = 10;
        double shadow = 0;
    };
    void show(const Shape &shape);
    void clipHost();
    void setContentOpacity(double opacity);
    double contentOpacity() const;

    QWidget *m_host;
    QSizeF m_size;
    Shape m_from, m_to, m_shown;
    QVariantAnimation *m_shape;
    QVariantAnimation *m_contentFade;
    QPointer<QGraphicsOpacityEffect> m_contentOpacity;
    QVariantAnimation *m_wholeFade;
    bool m_cutWindow = false;
};

// The window of the drop shelf: frameless, above other windows, shown without taking the
// keyboard (only a shelf opened by its shortcut takes it), made once and reused. Main thread.
class ShelfPanel : public QWidget {
    Q_OBJECT
public:
    explicit ShelfPanel(QWidget *parent = nullptr);
    // The panel lost the keyboard (a shelf that held it closes then).
    Q_SIGNAL void deactivated();

protected:
    bool event(QEvent *event) override;
};
