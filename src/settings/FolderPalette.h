#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The five colours of one folder icon, made from one base colour.
struct FolderPalette {
    QColor backTop;     // top of the back panel; the one colour of the plain and flat looks
    QColor backBottom;  // bottom of the back panel
    QColor glassTop;    // the glass front, top to bottom
    QColor glassMid;
    QColor glassBottom;
    QString id;         // identity in image-cache keys; empty means never cache
    std::optional<quint32> base; // the colour the palette was made from

    bool operator==(const FolderPalette &) const = default;

    // The program's own purple folder (0x6B56DC), with its own hand-picked tones.
    static const FolderPalette &purple();
    // back = base, its bottom 20 % towards black, the glass 45 %, 28 % and 8 % towards
    // white; id "base-" and the base in lower-case hex without leading zeros.
    static FolderPalette fromBase(quint32 base);
    // The folder-colour setting, else the theme's folder colour; none or 0x6B56DC give
    // purple(). Read from the process-wide drawing values.
    static FolderPalette defaultPalette();
    // The colour the default palette is made from (none: purple).
    static std::optional<quint32> defaultBase();
};
