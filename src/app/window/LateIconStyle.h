#pragma once

#include <QProxyStyle>

// The application's style, with the few standard icons that every window builds but rarely
// shows (the toolbar's overflow arrow, the search field's clear button) read only when first
// drawn. Reading the first of them makes Qt open every picture-format plugin and search the
// icon theme, which would otherwise happen before the first window is drawn. The icons are
// the base style's own, so they look the same.
class LateIconStyle : public QProxyStyle {
public:
    // Over `base` (by default the style the desktop asks for).
    explicit LateIconStyle(QStyle *base = nullptr);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
