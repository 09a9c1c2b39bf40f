#pragma once

#include <QColor>
#include <QWidget>

#include <array>

// The two companion shades a workspace cover blends with its own colour: a lighter one with
// the hue turned 22°, a deeper one turned 8°, the turn going backwards for warm hues and
// magentas. Worked in HSL as CSS converts it.
struct CoverShades {
    using RGB = std::array<double, 3>; // r, g, b in 0…1

    QColor own;
    QColor lighter;
    QColor deeper;
    RGB lighterRGB{};
    RGB deeperRGB{};

    CoverShades(quint32 colour, bool dark);

    // Hue in degrees 0…360, saturation and lightness 0…1.
    static std::array<double, 3> hslFromRGB(double r, double g, double b);
    // Any hue, negative ones included.
    static RGB rgbFromHSL(double h, double s, double l);
};

// The band of soft coloured light across the top of a workspace's cover and the New
// Workspace card: three radial glows of the colour and its shades over a faint wash, with a
// divider along the bottom. Takes the width and height its layout gives it.
class CoverBand : public QWidget {
    Q_OBJECT
public:
    explicit CoverBand(quint32 colour, QWidget *parent = nullptr);

    quint32 colour() const { return m_colour; }
    void setColour(quint32 colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_colour;
};
