/*
 * Draws the brand at the top of the sidebar and, below it, a Home button and a search bar whose
 * clicks are passed on as homeClicked() and searchClicked(). The brand is painted by the header
 * itself in a strip the layout leaves free, while both buttons are one BarButton class that paints
 * itself in two ways. Whether Home is the current place is kept in the button and set through
 * setHome(). The Home tooltip is a stored text, so it is made again when the button is enabled or
 * disabled and when a shortcut changes.
 */
#include "browser/sidebar/views/SidebarHeader.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Does not scale: paintEvent() draws the icon from 10 to 38, which leaves 8 free before the
// buttons begin.
constexpr int kBrandHeight = 46;

// A flat button of the bar, drawn on a soft rounded fill.
class BarButton : public QAbstractButton {
public:
    // Home gets a fixed width, 28 at scale 1. The search bar gets none, so that the layout can
    // stretch it over the rest of the line.
    BarButton(bool isSearch, double scale, QWidget *parent)
        : QAbstractButton(parent)
        , m_isSearch(isSearch)
        , m_scale(scale)
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(qRound(26 * scale));
        if (!isSearch)
            setFixedWidth(qRound(28 * scale));
    }
    // Changing this does not repaint by itself; setHome() calls update() after setting it.
    bool isHome = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemePalette palette = ThemePalette::current();
        const bool dark = SystemLook::shared().isDark();
        const QColor primary = ViewColours::primary(this);
        const QColor secondary = ViewColours::secondary(this);
        QColor fill = ViewColours::withAlpha(primary, underMouse() ? 0.09 : 0.055);
        if (!m_isSearch && isHome) {
            fill = palette.accent.color(dark);
            fill.setAlphaF(dark ? 0.32 : 0.2);
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 7, 7);
        // A disabled button takes the faint fill whatever was chosen above, the accent fill of the
        // current place included.
        painter.fillPath(path, isEnabled() ? fill : ViewColours::withAlpha(primary, 0.03));
        if (hasFocus()) {
            painter.setPen(QPen(ViewColours::withAlpha(palette.accent.color(dark), 0.8), 1));
            painter.drawPath(path);
        }
        const qreal ratio = devicePixelRatioF();
        if (!m_isSearch) {
            const int side = qRound(12 * m_scale);
            // The current place is tested first, so its accent colour stays even on a disabled
            // button.
            const QColor tint = isHome ? palette.accent.color(dark)
                               : isEnabled() ? secondary : ViewColours::withAlpha(secondary, 0.5);
            painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                               Symbols::pixmap(isHome ? QStringLiteral("house.fill") : QStringLiteral("house"), side, tint, ratio));
            return;
        }
        const int side = qRound(11 * m_scale);
        const QColor tint = isEnabled() ? secondary : ViewColours::withAlpha(secondary, 0.5);
        painter.drawPixmap(QRect(9, (height() - side) / 2, side, side),
                           Symbols::pixmap(QStringLiteral("magnifyingglass"), side, tint, ratio));
        // What is left for text after the symbol: at scale 1 the symbol is 11 wide, so text starts
        // at 26 and stops 9 before the right edge. A bar 300 wide leaves 265.
        QRect room = rect().adjusted(9 + side + 6, 0, -9, 0);
        const QFont font = themedFont(12 * m_scale);
        const QString keys = ShortcutActions::shortcutText(ShortcutAction::quickSwitch);
        const QFontMetrics titleMetrics(font);
        const int titleWidth = titleMetrics.horizontalAdvance(text());
        // The key font is measured only when the hint may fit: at a size and weight this near
        // the title's, the keys are never less than half as wide as in the title's font. Made
        // for a hint that is not drawn, a font costs the first frame as much as one drawn.
        if (!keys.isEmpty() && titleWidth + 4 + titleMetrics.horizontalAdvance(keys) / 2 <= room.width()) {
            const QFont keyFont = themedFont(11 * m_scale, QFont::Medium);
            const int keyWidth = QFontMetrics(keyFont).horizontalAdvance(keys);
            // The hint gives way when the bar is too narrow for it and the whole title.
            if (titleWidth + 4 + keyWidth <= room.width()) {
                painter.setFont(keyFont);
                painter.setPen(ViewColours::withAlpha(ViewColours::secondary(this), 0.7));
                painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, keys);
                // The title gets what the hint leaves. The test above has made sure that this is
                // enough for the whole title.
                room.setRight(room.right() - keyWidth - 4);
            }
        }
        painter.setPen(tint);
        painter.setFont(font);
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, room.width()));
    }

private:
    bool m_isSearch;
    double m_scale;
};

}

SidebarHeader::SidebarHeader(double scale, bool canSearch, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    auto *home = new BarButton(false, scale, this);
    home->setAccessibleName(tr("Home", "Home (the page)"));
    auto *search = new BarButton(true, scale, this);
    search->setText(tr("Search everything"));
    search->setAccessibleName(tr("Search everything"));
    search->setToolTip(tr("Find workspaces, folders, files and the words inside them, and bookmarks"));
    // Set once here; the header has no call to change it later.
    search->setEnabled(canSearch);
    m_home = home;
    m_search = search;
    connect(home, &QAbstractButton::clicked, this, &SidebarHeader::homeClicked);
    connect(search, &QAbstractButton::clicked, this, &SidebarHeader::searchClicked);
    // The key hint and the Home help follow a shortcut changed in the settings.
    connect(&ShortcutChanges::shared(), &ShortcutChanges::changed, this, [this, search] {
        updateHomeTip();
        // The hint is read from the shortcuts while painting, so a repaint is enough to renew it.
        search->update();
    });
    updateHomeTip();

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 0, 10, 12);
    bar->setSpacing(6);
    bar->addWidget(home);
    bar->addWidget(search, 1);
    auto *column = new QVBoxLayout(this);
    // The top margin keeps the buttons clear of the brand, which is painted and not a widget the
    // layout knows.
    column->setContentsMargins(0, kBrandHeight, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    setAccessibleName(tr("Quendo"));
}

void SidebarHeader::setHome(bool isHome)
{
    // The cast holds because the constructor puts a BarButton into m_home and nothing replaces it.
    auto *home = static_cast<BarButton *>(m_home);
    if (home->isHome == isHome)
        return;
    home->isHome = isHome;
    home->setAccessibleDescription(isHome ? tr("Selected") : QString());
    home->update();
}

void SidebarHeader::setHomeEnabled(bool enabled)
{
    // Enabled first, because updateHomeTip() reads the button's state to choose between the tip
    // and an empty text.
    m_home->setEnabled(enabled);
    updateHomeTip();
}

void SidebarHeader::updateHomeTip()
{
    // A greyed button does not advertise a page the program lacks.
    m_home->setToolTip(m_home->isEnabled()
                           ? ShortcutActions::withShortcut(tr("Home: find anything, your shortcuts and recent files"),
                                                           ShortcutAction::homeScreen)
                           : QString());
}

void SidebarHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ThemePalette palette = ThemePalette::current();
    const QRect icon(12, 10, 28, 28);
    painter.drawImage(icon, Symbols::programImage(icon.width(), devicePixelRatioF()));
    painter.setFont(themedFont(17, QFont::Bold));
    painter.setPen(palette.text ? palette.text->color() : ViewColours::primary(this));
    // QRect::right() is the last pixel inside, here 39, so the name starts at 48 and ends 11
    // before the header's right edge.
    painter.drawText(QRect(icon.right() + 9, icon.top(), width() - icon.right() - 20, icon.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Quendo"));
}
