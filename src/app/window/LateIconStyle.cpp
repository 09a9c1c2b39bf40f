/*
 * Puts off asking the base style for a few standard icons until something needs their picture,
 * size or name. LateIconStyle hands out a QIcon around a LateIconEngine, which keeps the arguments
 * of the request and an IconThemeThen taken at that moment. The first call that needs the icon
 * goes through real(), which asks the base style under the remembered theme and keeps the answer
 * for later calls.
 */
#include "app/window/LateIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The icon theme as it was when an icon was asked for: the base style picks a theme's icon
// or its own picture by the theme in force, and the theme may be set between the asking and
// the drawing. The answer is the one the asking would have had.
class IconThemeThen {
public:
    IconThemeThen() : m_name(QIcon::themeName()), m_fallback(QIcon::fallbackThemeName()), m_paths(QIcon::themeSearchPaths()) {}

    QIcon answer(const std::function<QIcon()> &ask) const
    {
        const QString name = QIcon::themeName();
        const QString fallback = QIcon::fallbackThemeName();
        const QStringList paths = QIcon::themeSearchPaths();
        if (name == m_name && fallback == m_fallback && paths == m_paths)
            return ask();
        // QIcon's theme settings are application-wide, so the remembered ones are in force only
        // while the icon is asked for, and the current ones are put back straight after.
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setFallbackThemeName(m_fallback);
        QIcon::setThemeName(m_name);
        const QIcon icon = ask();
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackThemeName(fallback);
        QIcon::setThemeName(name);
        return icon;
    }

private:
    QString m_name;
    QString m_fallback;
    QStringList m_paths;
};

// Asks the base style for its icon the first time anything needs more than its existence.
class LateIconEngine : public QIconEngine {
public:
    LateIconEngine(const QStyle *base, QStyle::StandardPixmap which, const QStyleOption *option, const QWidget *widget)
        : m_base(const_cast<QStyle *>(base)), m_which(which), m_widget(const_cast<QWidget *>(widget))
    {
        // The engine outlives the request, so it needs its own copy of the caller's option.
        if (option)
            m_option = std::make_shared<QStyleOption>(*option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return real().availableSizes(mode, state);
    }
    QString iconName() override { return real().name(); }
    // This resolves the icon too, since only the base style's answer tells whether it is empty.
    bool isNull() override { return real().isNull(); }
    QString key() const override { return QStringLiteral("LateIconEngine"); }
    // A copy made after the icon is resolved carries the answer along; one made before asks the
    // base style for itself.
    QIconEngine *clone() const override { return new LateIconEngine(*this); }

private:
    LateIconEngine(const LateIconEngine &) = default;

    const QIcon &real()
    {
        // The optional tells "not asked yet" from "asked and got an empty icon", so the base style
        // is asked at most once per engine. If the style is gone by then, the empty icon is kept
        // as the answer.
        if (!m_resolved) {
            QStyle *base = m_base ? m_base.data() : nullptr;
            m_resolved = base ? m_themeAsked.answer([&] { return base->standardIcon(m_which, m_option.get(), m_widget.data()); })
                              : QIcon();
        }
        return *m_resolved;
    }

    // The style or the widget may be destroyed before the first drawing; a QPointer then reads as
    // null instead of dangling.
    QPointer<QStyle> m_base;
    QStyle::StandardPixmap m_which;
    std::shared_ptr<QStyleOption> m_option;
    QPointer<QWidget> m_widget;
    std::optional<QIcon> m_resolved;
    IconThemeThen m_themeAsked;
};

bool waitsForDrawing(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton:
    case QStyle::SP_LineEditClearButton:
        return true;
    default:
        return false;
    }
}

}

LateIconStyle::LateIconStyle(QStyle *base) : QProxyStyle(base) {}

QIcon LateIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // Icons not listed in waitsForDrawing are answered at once.
    if (!waitsForDrawing(icon) || !baseStyle())
        return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new LateIconEngine(baseStyle(), icon, option, widget));
}
