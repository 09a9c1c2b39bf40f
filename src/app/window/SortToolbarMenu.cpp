/*
 * Shows a pane's sort order on a toolbar button and changes it through the button's menu. The
 * button keeps no sort state of its own: the pane comes from m_pane each time, and title() and
 * fillMenu() read the order from it. The menu is filled anew whenever it is about to open, but the
 * button's text changes only in refresh(), so the owner must call that after the pane or its order
 * changes.
 */
#include "app/window/SortToolbarMenu.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/MenuRefill.h"
#include "platform/Symbols.h"
#include "platform/Trash.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>

namespace {
// The order here is the order in the menu. trashedFrom is left out because fillMenu() adds it for
// one folder.
const SortField kFields[] = {SortField::name, SortField::dateModified, SortField::dateAdded, SortField::size,
                             SortField::kind};
}

SortToolbarMenu::SortToolbarMenu(PaneGetter pane, QWidget *parent) : QToolButton(parent), m_pane(std::move(pane))
{
    setObjectName(QStringLiteral("sort"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // One icon for every Sort button of every window.
    static const QIcon icon = Symbols::icon(QStringLiteral("arrow.up.arrow.down"));
    setIcon(icon);
    setToolTip(tr("Sort the files, and put them above the folders with Files First"));
    auto *menu = new QMenu(this);
    setMenu(menu);
    // The active pane may differ from the last time the menu opened. The old entries go first, or
    // each opening would add another set.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        MenuRefill::clear(menu);
        fillMenu(menu, m_pane());
    });
    refresh();
}

QString SortToolbarMenu::menuTitle(SortField field)
{
    switch (field) {
    case SortField::name: return tr("Name");
    case SortField::dateModified: return tr("Date Modified");
    case SortField::dateAdded: return tr("Date Added");
    case SortField::size: return tr("Size");
    case SortField::kind: return tr("Kind");
    case SortField::trashedFrom: return tr("Original Location");
    }
    return {};
}

// Dates and size answer false, so they start in descending order, the newest or largest item
// first.
bool SortToolbarMenu::ascendingWhenPicked(SortField field)
{
    return field == SortField::name || field == SortField::kind || field == SortField::trashedFrom;
}

QString SortToolbarMenu::title(const DirectoryModel *pane)
{
    // A null pane and a pane without a sort field both read as Name, so the text is then "Sort:
    // Name". fillMenu() falls back the same way, which keeps the check mark and the button in
    // step.
    const SortField field = pane && pane->sortField() ? *pane->sortField() : SortField::name;
    return tr("Sort: ") + menuTitle(field);
}

void SortToolbarMenu::fillMenu(QMenu *menu, DirectoryModel *pane)
{
    // The actions stay in the menu after this call, and the pane may be closed meanwhile; the
    // guarded pointer turns a late pick into nothing.
    QPointer<DirectoryModel> guarded(pane);
    auto *group = new QActionGroup(menu);
    const SortField current = pane && pane->sortField() ? *pane->sortField() : SortField::name;
    QList<SortField> fields(std::begin(kFields), std::end(kFields));
    // Where an item was is known of the Trash's items only.
    if (pane && pane->currentFolder() == Trash::homeFilesFolder())
        fields.append(SortField::trashedFrom);
    for (SortField field : std::as_const(fields)) {
        QAction *action = menu->addAction(menuTitle(field));
        action->setObjectName(QStringLiteral("sortBy.") + SortFields::rawValue(field));
        action->setCheckable(true);
        action->setChecked(field == current);
        action->setEnabled(pane);
        group->addAction(action);
        // triggered also fires when the checked field is picked again, so a pane sorted by Name in
        // descending order goes back to ascending.
        QObject::connect(action, &QAction::triggered, menu, [guarded, field] {
            if (guarded)
                guarded->setSortOrder(SortOrders::comparators(field, ascendingWhenPicked(field)));
        });
    }
    menu->addSeparator();
    QAction *filesFirst = menu->addAction(tr("Files First"));
    filesFirst->setObjectName(QStringLiteral("filesFirst"));
    filesFirst->setCheckable(true);
    // The check is set before toggled is connected below. The other way round, filling the menu
    // for a pane with files first would itself call setFilesFirst().
    filesFirst->setChecked(pane && pane->filesFirst());
    filesFirst->setEnabled(pane);
    QObject::connect(filesFirst, &QAction::toggled, menu, [guarded](bool on) {
        if (guarded)
            guarded->setFilesFirst(on);
    });
}

void SortToolbarMenu::refresh()
{
    const QString text = title(m_pane());
    setText(text);
    setAccessibleName(text);
}
