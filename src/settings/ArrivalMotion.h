#pragma once

#include "settings/MotionStyle.h"

#include <QObject>
#include <QPointF>
#include <QVariant>

#include <functional>
#include <optional>

class QVariantAnimation;

// Plays the arrival of a piece of content (a folder's items, the side pane, a page's body)
// when its key changes: the content jumps to the arrival's starting look and moves to rest
// with the arrival's animation. Beside a table (a list-like view that is not to be slid)
// the content stays still and the host window may cross-fade instead. A view reads
// opacity(), offset() and scale() when it paints and repaints on changed(). Main thread.
class ArrivalMotion : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool vertical = false;               // the offset moves along y, else x
        bool onAppear = false;               // also play when first shown
        std::function<bool()> showsTable;    // whether the host shows a table now
        bool crossFadesBesideTables = false; // beside a table, cross-fade the window
        bool neverBlank = false;             // start no fainter than 0.4
        ArrivalTable make;                   // the arrival table, e.g. MotionStyles::contentArrival
    };

    explicit ArrivalMotion(Options options, QObject *parent = nullptr);
    ~ArrivalMotion() override;

    // A style a view tree plays instead of the setting (the motion demo sets one).
    void setOverride(std::optional<MotionStyle> style) { m_override = style; }
    // How the host window cross-fades; without one, nothing cross-fades.
    void setCrossFade(std::function<void()> crossFade) { m_crossFade = std::move(crossFade); }

    // The view was shown: remembers whether it showed a table, and plays if onAppear.
    void appeared();
    // The key the arrival follows; a change after the first value plays.
    void setKey(const QVariant &key);
    void play();

    // 0 at the arrival's starting look, 1 at rest.
    double phase() const { return m_phase; }
    double opacity() const;
    QPointF offset() const;
    double scale() const;
    bool isMoving() const;

Q_SIGNALS:
    void changed();

private:
    void setPhase(double phase);
    void animateToRest();

    Options m_options;
    std::optional<MotionStyle> m_override;
    std::function<void()> m_crossFade;
    std::optional<QVariant> m_key;
    MotionArrival m_arrival = MotionArrival::atRest();
    double m_phase = 1;
    bool m_tableWasShown = false;
    QVariantAnimation *m_animation = nullptr;
    quint64 m_generation = 0;
};
