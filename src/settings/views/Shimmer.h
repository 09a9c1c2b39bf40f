#pragma once

#include <QWidget>

#include <optional>

class QVariantAnimation;

// A loading placeholder: a host for SkeletonBlocks over which a light band sweeps from
// just before the leading edge to just past the trailing edge, again and again (1.3 s a
// sweep, after 0.15 s). The band shows only on the blocks. Under reduce motion the blocks
// stay plain and nothing moves. Lay the blocks out inside it as any child widgets.
class Shimmer : public QWidget {
    Q_OBJECT
public:
    explicit Shimmer(QWidget *parent = nullptr);
    ~Shimmer() override;

    // 0 = the band just before the leading edge, 1 = just past the trailing edge.
    double phase() const { return m_phase; }
    void setPhase(double phase);
    bool isSweeping() const;

    // The band, in this widget's coordinates: max(60, 0.45 × width) wide, at
    // (width + band) × phase − band. Empty under reduce motion.
    std::optional<QRectF> band() const;
    // The band's brightest white: 0.09 in the dark appearance, 0.6 in the light.
    static double bandAlpha(bool dark);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void start();
    void repaintBlocks();

    double m_phase = 0;
    QVariantAnimation *m_sweep;
    quint64 m_startHandle = 0;
};

// A grey rounded placeholder block (the primary colour at 0.08), with the shimmer's band
// when it sits inside a Shimmer. A width of 0 takes the width it is offered.
class SkeletonBlock : public QWidget {
    Q_OBJECT
public:
    SkeletonBlock(double width, double height, double cornerRadius, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_width;
    double m_height;
    double m_radius;
};
