#include "app/window/AppLook.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/AccentWatcher.h"
#include "settings/AppSettings.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "browser/views/ViewLook.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace {

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor text(0xEB, 0xEB, 0xF0);
    const QColor dim(0x8E, 0x8E, 0x93);
    p.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x17, 0x17, 0x19));
    p.setColor(QPalette::AlternateBase, QColor(0x24, 0x24, 0x27));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2C, 0x2C, 0x2F));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x2C, 0x2C, 0x2F));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4C));
    p.setColor(QPalette::Midlight, QColor(0x3A, 0x3A, 0x3D));
    p.setColor(QPalette::Mid, QColor(0x2A, 0x2A, 0x2D));
    p.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x12));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, QColor(0x0A, 0x84, 0xFF));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

}

namespace {
AppLook *g_instanceAppLook = nullptr;
}

AppLook *AppLook::instance()
{
    return g_instanceAppLook;
}

AppLook::~AppLook()
{
    Symbols::setTintFollowing({});
    if (g_instanceAppLook == this)
        g_instanceAppLook = nullptr;
}

AppLook::AppLook(QObject *parent)
    : QObject(parent), m_accent(new AccentWatcher(this)), m_desktop(QApplication::palette()), m_applied(m_desktop),
      m_appliedDark(isDarkPalette(m_desktop))
{
    g_instanceAppLook = this;
    connect(m_accent, &AccentWatcher::accentChanged, this, &AppLook::apply);
    connect(&SystemLook::shared(), &SystemLook::changed, this, &AppLook::apply);
    // Another icon theme of the desktop: every drawn folder and file icon is drawn anew.
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::changed, this, [] {
        for (QWidget *widget : QApplication::allWidgets())
            widget->update();
    });
    // File icons read on a worker after a view first asked for them: what showed plain
    // data's icon meanwhile is drawn again.
    connect(&FileIconArrivals::shared(), &FileIconArrivals::arrived, this, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                widget->update();
    });
    // Another font or text scale of the desktop: what set its own font follows it.
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::fontChanged, this, &AppLook::restyleFonts);
    connect(&AppSettings::shared(), &AppSettings::appearanceChanged, this, &AppLook::apply);
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, &AppLook::apply);
    apply();
    // Symbols tinted in one look are drawn in the look in force.
    QPointer<AppLook> self(this);
    Symbols::setTintFollowing({[self] { return self && self->m_appliedDark ? 1 : 0; },
                               [self](const QColor &tint, int madeIn) { return self ? self->followedTint(tint, madeIn) : tint; }});
}

QPalette AppLook::paletteFor(bool dark, const QColor &accent, const QPalette &desktop)
{
    QPalette palette = isDarkPalette(desktop) == dark ? desktop
        : dark                                         ? darkPalette()
                                                       : QApplication::style()->standardPalette();
    // A field's hint, and every secondary text (ViewColours::setSecondary), read alike.
    QColor hint = palette.color(QPalette::Text);
    hint.setAlphaF(float(ViewColours::kSecondaryAlpha));
    if (const auto &theme = ThemePalette::current().secondaryText)
        hint = theme->color(dark);
    palette.setColor(QPalette::PlaceholderText, hint);
    if (accent.isValid()) {
        // The selection keeps the accent's hue, shaded where its text would not read.
        const QColor onAccent = accent.lightness() > 160 ? Qt::black : Qt::white;
        const QColor selection = ViewColours::readable(accent, onAccent);
        palette.setColor(QPalette::Active, QPalette::Highlight, selection);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, selection);
        palette.setColor(QPalette::HighlightedText, onAccent);
    }
    return palette;
}

void AppLook::apply()
{
    const bool dark = ThemeAppearance::isDark();
    const QPalette palette = paletteFor(dark, ThemePalette::current().accent.color(dark), m_desktop);
    const QPalette before = m_applied;
    const bool wasDark = m_appliedDark;
    m_applied = palette;
    m_appliedDark = dark;
    QApplication::setPalette(palette);
    Q_EMIT applied();
    // Views that took their colours when they were built follow the new look at once.
    m_looks[dark ? 1 : 0] = palette;
    m_followed.clear();
    if (before.color(QPalette::Window) != palette.color(QPalette::Window) || wasDark != dark)
        restyleWidgets(lookChange(before, wasDark, palette, dark));
    // Own-drawn views read the look while painting: every window draws again.
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}

namespace {

// The roles whose colours views copy: text first, so a colour shared by two roles maps as
// text where it is drawn as text.
constexpr QPalette::ColorRole kForegroundRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                                    QPalette::PlaceholderText, QPalette::ToolTipText, QPalette::Link,
                                                    QPalette::Mid, QPalette::Dark};
constexpr QPalette::ColorRole kBackgroundRoles[] = {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                                                    QPalette::Button, QPalette::ToolTipBase, QPalette::Midlight,
                                                    QPalette::Light, QPalette::Mid};

QColor mapped(const QHash<QRgb, QRgb> &map, const QColor &colour)
{
    if (!colour.isValid())
        return colour;
    const auto it = map.constFind(colour.rgb() & 0xFFFFFF);
    if (it == map.cend())
        return colour;
    QColor result = QColor::fromRgb(*it | 0xFF000000);
    result.setAlpha(colour.alpha());
    return result;
}

bool isForegroundRole(QPalette::ColorRole role)
{
    return role == QPalette::WindowText || role == QPalette::Text || role == QPalette::ButtonText
        || role == QPalette::PlaceholderText || role == QPalette::ToolTipText || role == QPalette::BrightText
        || role == QPalette::Link || role == QPalette::LinkVisited || role == QPalette::HighlightedText;
}

}

QColor AppLook::Recolouring::foregroundOf(const QColor &colour) const
{
    return mapped(foreground, colour);
}

QColor AppLook::Recolouring::backgroundOf(const QColor &colour) const
{
    return mapped(background, colour);
}

QString AppLook::Recolouring::sheet(const QString &styleSheet) const
{
    // A property and its value up to the end of the declaration.
    static const QRegularExpression declaration(QStringLiteral("((?:^|[;{\\s])(color|background(?:-color)?|border(?:-[a-z]+)?)\\s*:)([^;}]*)"));
    static const QRegularExpression literal(QStringLiteral("#[0-9a-fA-F]{3,8}\\b|rgba?\\([^)]*\\)"));
    QString result;
    qsizetype done = 0;
    QRegularExpressionMatchIterator declarations = declaration.globalMatch(styleSheet);
    while (declarations.hasNext()) {
        const QRegularExpressionMatch match = declarations.next();
        const bool text = match.captured(2) == QLatin1String("color");
        const QHash<QRgb, QRgb> &map = text ? foreground : background;
        QString value = match.captured(3);
        QString recoloured;
        qsizetype from = 0;
        QRegularExpressionMatchIterator colours = literal.globalMatch(value);
        while (colours.hasNext()) {
            const QRegularExpressionMatch found = colours.next();
            recoloured += value.mid(from, found.capturedStart() - from);
            QString written = found.captured();
            QColor colour;
            if (written.startsWith(u'#')) {
                colour = QColor::fromString(written);
            } else {
                const QStringList parts = written.mid(written.indexOf(u'(') + 1).chopped(1).split(u',');
                if (parts.size() >= 3) {
                    colour = QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
                    if (parts.size() == 4) {
                        const QString a = parts[3].trimmed();
                        colour.setAlphaF(a.contains(u'.') || a == QLatin1String("1") || a == QLatin1String("0")
                                             ? float(a.toDouble())
                                             : float(a.toInt() / 255.0));
                    }
                }
            }
            const QColor now = colour.isValid() ? mapped(map, colour) : colour;
            if (now != colour)
                written = QStringLiteral("rgba(%1,%2,%3,%4)")
                              .arg(now.red())
                              .arg(now.green())
                              .arg(now.blue())
                              .arg(now.alpha());
            recoloured += written;
            from = found.capturedEnd();
        }
        recoloured += value.mid(from);
        result += styleSheet.mid(done, match.capturedStart(3) - done) + recoloured;
        done = match.capturedEnd(3);
    }
    return result + styleSheet.mid(done);
}

AppLook::Recolouring AppLook::lookChange(const QPalette &before, bool wasDark, const QPalette &palette, bool dark)
{
    Recolouring change = recolouring(before, palette);
    // The browser views' own colours, and the theme's pairs, go across too.
    const ViewLook from = ViewLook::of(wasDark), to = ViewLook::of(dark);
    auto pair = [](QHash<QRgb, QRgb> &map, const QColor &a, const QColor &b) {
        const QRgb old = a.rgb() & 0xFFFFFF, now = b.rgb() & 0xFFFFFF;
        if (a.isValid() && b.isValid() && old != now)
            map.insert(old, now);
    };
    pair(change.foreground, from.primary, to.primary);
    pair(change.foreground, from.accent, to.accent);
    pair(change.background, from.accent, to.accent);
    pair(change.background, from.selection, to.selection);
    for (const QColor ViewLook::*field : {&ViewLook::window, &ViewLook::card, &ViewLook::cardWell, &ViewLook::content})
        pair(change.background, from.*field, to.*field);
    const ThemePalette theme = ThemePalette::current();
    for (const std::optional<ThemeColour> &colour : {theme.text, theme.secondaryText})
        if (colour)
            pair(change.foreground, colour->color(wasDark), colour->color(dark));
    for (const std::optional<ThemeColour> &colour : {theme.background, theme.content, theme.sidebar, theme.panel,
                                                     theme.card, theme.cardWell, theme.line})
        if (colour)
            pair(change.background, colour->color(wasDark), colour->color(dark));
    return change;
}

QColor AppLook::followedTint(const QColor &tint, int madeIn)
{
    const int now = m_appliedDark ? 1 : 0;
    if (madeIn == now || madeIn < 0 || madeIn > 1 || !m_looks[madeIn])
        return tint;
    auto it = m_followed.find(madeIn);
    if (it == m_followed.end())
        it = m_followed.insert(madeIn, lookChange(*m_looks[madeIn], madeIn == 1, m_applied, m_appliedDark));
    // A symbol is ink: only the text colours go across (white on a fill stays white).
    return it->foregroundOf(tint);
}

AppLook::Recolouring AppLook::recolouring(const QPalette &from, const QPalette &to)
{
    Recolouring result;
    auto fill = [&](QHash<QRgb, QRgb> &map, const auto &roles) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role : roles) {
                const QRgb old = from.color(group, role).rgb() & 0xFFFFFF;
                const QRgb now = to.color(group, role).rgb() & 0xFFFFFF;
                if (old != now && !map.contains(old))
                    map.insert(old, now);
            }
    };
    fill(result.foreground, kForegroundRoles);
    fill(result.background, kBackgroundRoles);
    return result;
}

void AppLook::restyleFonts(const QFont &before, double beforeScale)
{
    const QFont now = QApplication::font();
    const double ratio = beforeScale > 0 ? ThemeFonts::scale() / beforeScale : 1;
    const bool resized = std::abs(ratio - 1) > 1e-6;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (!widget->testAttribute(Qt::WA_SetFont))
            continue; // it takes the application's font, or its parent's, as it changes
        QFont font = widget->font();
        if (font == before) {
            widget->setFont(now); // it set the application's font itself
            continue;
        }
        const bool ownFamily = font.families() == before.families() || font.family() == before.family();
        if (!ownFamily && !resized)
            continue;
        if (ownFamily)
            font.setFamilies(now.families().isEmpty() ? QStringList{now.family()} : now.families());
        if (resized && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * ratio);
        else if (resized && font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * ratio))));
        widget->setFont(font);
    }
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}

void AppLook::restyleWidgets(const Recolouring &recolouring)
{
    if (recolouring.isEmpty())
        return;
    for (QWidget *widget : QApplication::allWidgets()) {
        const QString sheet = widget->styleSheet();
        // Polished anew, the style sheet's palette comes from the palette in force.
        if (!sheet.isEmpty())
            widget->setStyleSheet(QString());
        const QPalette own = widget->palette();
        if (own.resolveMask() != 0) {
            QPalette palette = own;
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto role = QPalette::ColorRole(r);
                for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                    if (!own.isBrushSet(group, role))
                        continue;
                    const QColor colour = own.color(group, role);
                    const QColor now = isForegroundRole(role) ? recolouring.foregroundOf(colour) : recolouring.backgroundOf(colour);
                    if (now != colour)
                        palette.setColor(group, role, now);
                }
            }
            if (palette != own)
                widget->setPalette(palette);
        }
        if (!sheet.isEmpty())
            widget->setStyleSheet(recolouring.sheet(sheet));
    }
}
