/*
 * Keeps a tool button and its drop-down menu in step with what can be shared at the moment. Both
 * the enabled state and the menu are derived from the same list of lines, fetched afresh through
 * the two source callbacks. The state changes only when refresh() is called, whereas the menu is
 * refilled each time it is about to show.
 */
#include "browser/menus/views/ShareButton.h"

#include "browser/menus/MenuEntry.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/model/DirectoryModel.h"
#include "platform/Symbols.h"

#include <QMenu>

namespace {

// The services of the Share submenu for these items; empty when none can take them.
QList<MenuLine> shareButtonLines(DirectoryModel *pane, const QStringList &items)
{
    if (!pane || items.isEmpty())
        return {};
    const std::optional<QList<MenuLine>> lines = MenuFeatures::entryLines(MenuEntry::share, *pane, items);
    QList<MenuLine> services;
    // A submenu line is replaced by its children, one level deep, and other lines are kept. A
    // submenu of two plus one plain line gives three entries.
    for (const MenuLine &line : lines.value_or(QList<MenuLine>()))
        services << (line.kind == MenuLine::Kind::submenu ? line.children : QList<MenuLine>{line});
    return services;
}

}

// `source` is moved from here, so later code must read m_source. The button owns the menu as its
// parent.
ShareButton::ShareButton(Source source, QWidget *parent) : QToolButton(parent), m_source(std::move(source)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("shareButton"));
    setText(tr("Share"));
    setAccessibleName(tr("Share"));
    setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up")));
    setPopupMode(QToolButton::InstantPopup);
    m_menu->setObjectName(QStringLiteral("shareMenu"));
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &ShareButton::fill);
    refresh();
}

void ShareButton::refresh()
{
    // Either callback may be unset; that counts as no pane or no items, and the button is greyed.
    DirectoryModel *pane = m_source.pane ? m_source.pane() : nullptr;
    const QStringList items = m_source.items ? m_source.items() : QStringList();
    const bool can = !shareButtonLines(pane, items).isEmpty();
    setEnabled(can);
    //: The Share button's help: what it does, or why it is greyed
    const bool folders = pane && !pane->actions().folderPaths(QSet<QString>(items.cbegin(), items.cend())).isEmpty();
    // The first matching reason wins: an empty selection is reported before folders, and the
    // missing email program is named only when neither applies.
    const QString why = can ? tr("Share what's selected: send it by email")
                      : items.isEmpty() ? tr("Select files to share them")
                      : folders         ? tr("Folders can't be sent: select files to share them")
                                        : tr("No email program answers the desktop's request to send files");
    setToolTip(why);
    setAccessibleDescription(why);
}

void ShareButton::fill()
{
    m_menu->clear();
    DirectoryModel *pane = m_source.pane ? m_source.pane() : nullptr;
    ContextMenus::fillLines(*m_menu, pane, shareButtonLines(pane, m_source.items ? m_source.items() : QStringList()));
}
