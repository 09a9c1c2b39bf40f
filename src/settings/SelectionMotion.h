#pragma once

#include "settings/MotionStyle.h"

#include <QObject>

#include <optional>

class QVariantAnimation;

// The bounce of an item as it becomes selected: glide and zoom start it a little smaller
// (0.97 and 0.94) and ease it back to full size; quiet, none and reduce motion do not
// bounce. A view scales the item by scale() about its centre and repaints on changed().
// Main thread.
class SelectionMotion : public QObject {
    Q_OBJECT
public:
    explicit SelectionMotion(QObject *parent = nullptr);

    void setOverride(std::optional<MotionStyle> style) { m_override = style; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    double scale() const { return m_scale; }
    // How the view animates its own selected look, for the style in force; none: at once.
    std::optional<MotionAnimation> animation() const;

Q_SIGNALS:
    void changed();

private:
    void setScale(double scale);

    std::optional<MotionStyle> m_override;
    bool m_selected = false;
    double m_scale = 1;
    quint64 m_generation = 0;
    QVariantAnimation *m_animation;
};
