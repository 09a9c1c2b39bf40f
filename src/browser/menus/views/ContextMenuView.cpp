/*
 * Turns the menu lines that FileContextMenu builds for a pane into Qt actions, submenus and two
 * rows of buttons, and hooks the menus into the program. fill fetches the lines and passes them to
 * fillLines, which calls itself for submenus. Both row widgets hold the pane through a QPointer
 * and emit chosen on a click, which closes the menus around them. install merges the hooks,
 * registers fill as the views' menu filler, then starts the triggers and the services list.
 */
#include "browser/menus/views/ContextMenuView.h"

#include "browser/model/PaneTransfers.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/menus/FileServices.h"
#include "browser/menus/QuickBar.h"
#include "browser/menus/views/MenuTriggers.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/MenuHelpers.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Looks the string up in the same context that the QT_TRANSLATE_NOOP marks name; with another
// context the marked strings would show untranslated.
QString text(const char *source)
{
    return QCoreApplication::translate("ContextMenus", source);
}

// The name stays a plain marked literal, so the table can be constexpr; it is translated when a
// row is built, in the language in use then.
struct ContextMenuViewSwatch {
    std::optional<quint32> colour;
    const char *name;
};

// The eight preset colours and "none", in the row's order.
constexpr ContextMenuViewSwatch kSwatches[] = {
    {0x6B56DC, QT_TRANSLATE_NOOP("ContextMenus", "Quendo's purple")},
    {0xD97706, QT_TRANSLATE_NOOP("ContextMenus", "Amber")},
    {0x0F9D8A, QT_TRANSLATE_NOOP("ContextMenus", "Teal")},
    {0xD9467A, QT_TRANSLATE_NOOP("ContextMenus", "Pink")},
    {0x2F6FDB, QT_TRANSLATE_NOOP("ContextMenus", "Blue")},
    {0x2E9E5B, QT_TRANSLATE_NOOP("ContextMenus", "Green")},
    {0xE5484D, QT_TRANSLATE_NOOP("ContextMenus", "Red")},
    {0x6B7280, QT_TRANSLATE_NOOP("ContextMenus", "Grey")},
    {std::nullopt, QT_TRANSLATE_NOOP("ContextMenus", "Every folder's colour")},
};

// Climbs the parent chain and closes each QMenu on it. A submenu made by addMenu is a child of its
// parent menu, so a click in a nested row closes the outer menus too. This is needed because a
// click on a widget inside a menu does not close the menu by itself.
void closeMenus(QWidget *from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (auto *menu = qobject_cast<QMenu *>(w))
            menu->close();
}

// The widget action takes ownership of the row and is itself a child of the menu, so both are
// deleted with the menu.
void addRow(QMenu &menu, QWidget *row)
{
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(row);
    menu.addAction(action);
}

}

FolderColourRow::FolderColourRow(DirectoryModel *pane, const QStringList &folders, const QSet<QString> &paths,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("colourRow"));
    setAccessibleName(text(QT_TRANSLATE_NOOP("ContextMenus", "Colour")));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 4, 12, 4);
    row->setSpacing(4);
    const SharedColour current = pane ? pane->actions().sharedPickedColour(paths) : SharedColour{};
    QPointer<DirectoryModel> guarded(pane);
    for (const ContextMenuViewSwatch &swatch : kSwatches) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setIcon(MenuHelpers::folderColourSwatch(swatch.colour));
        button->setIconSize(QSize(16, 16));
        const QString name = text(swatch.name);
        button->setToolTip(name);
        button->setAccessibleName(name);
        // The colour is written as six hex digits padded with zeros: 0x0F9D8A gives
        // "swatch-0f9d8a", where the padding keeps the leading 0.
        button->setObjectName(swatch.colour ? QStringLiteral("swatch-%1").arg(*swatch.colour, 6, 16, QLatin1Char('0'))
                                            : QStringLiteral("swatch-none"));
        // The kind decides first: a preset is marked just for kind colour with an equal value, and
        // the last swatch just for kind none. A shared colour that is not among the presets leaves
        // the whole row unmarked.
        const bool marked = swatch.colour ? current.kind == SharedColour::Kind::colour && current.colour == *swatch.colour
                                          : current.kind == SharedColour::Kind::none;
        button->setChecked(marked);
        const std::optional<quint32> colour = swatch.colour;
        // The colour is set before chosen closes the menus. chosen is emitted even when the pane
        // has gone or there are no folders, so a click closes the menu in those cases too.
        connect(button, &QToolButton::clicked, this, [this, guarded, folders, colour] {
            if (guarded && !folders.isEmpty())
                guarded->actions().setFolderColour(colour, folders);
            Q_EMIT chosen();
        });
        row->addWidget(button);
    }
    row->addStretch(1);
}

QuickActionsMenuRow::QuickActionsMenuRow(DirectoryModel *pane, const QSet<QString> &paths,
                                         const QList<MenuEntry> &entries, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quickActionsRow"));
    setAccessibleName(text(QT_TRANSLATE_NOOP("ContextMenus", "Quick Actions")));
    // An empty bar still gives a valid widget that the caller can add like any other; it returns
    // before a layout or heading is made.
    if (entries.isEmpty()) {
        setFixedHeight(0); // draws nothing
        return;
    }
    const ViewLook look = ViewLook::current(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(4);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, look.secondary);
    heading->setPalette(palette);
    heading->setFont(ViewLook::font(11, QFont::DemiBold));
    column->addWidget(heading);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    QPointer<DirectoryModel> guarded(pane);
    for (MenuEntry entry : entries) {
        auto *button = new QToolButton(this);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIcon(Symbols::icon(MenuEntries::symbolName(entry), look.primary));
        button->setIconSize(QSize(16, 16));
        const QString word = MenuEntries::tileWord(entry);
        button->setText(word);
        button->setToolTip(MenuEntries::title(entry));
        button->setAccessibleName(word);
        button->setObjectName(MenuEntries::rawValue(entry));
        button->setFont(ViewLook::font(10));
        button->setMinimumWidth(52);
        // Worked out once, when the row is built, and off when there is no pane. perform makes its
        // own check at the click.
        button->setEnabled(pane && QuickBar::enables(entry, paths, *pane));
        // chosen comes first: its slot runs within the emit, so the menus are closed before the
        // entry acts. The pane is checked after that, and the entry and paths are copies held by
        // the lambda.
        connect(button, &QToolButton::clicked, this, [this, guarded, entry, paths] {
            Q_EMIT chosen();
            if (guarded)
                QuickBar::perform(entry, paths, *guarded);
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
}

namespace ContextMenus {

// Appends to whatever the menu already holds. The pane is used just by the two button rows, which
// accept null; commands carry their own callable in the line.
void fillLines(QMenu &menu, DirectoryModel *pane, const QList<MenuLine> &lines)
{
    for (const MenuLine &line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::divider:
            menu.addSeparator();
            break;
        case MenuLine::Kind::command:
        case MenuLine::Kind::toggle: {
            QAction *action = menu.addAction(line.title);
            action->setObjectName(line.id);
            action->setEnabled(line.enabled);
            // An absolute path is loaded as an image file, while a plain name such as "edit-copy"
            // is looked up in the icon theme.
            if (!line.icon.isEmpty())
                action->setIcon(QDir::isAbsolutePath(line.icon) ? QIcon(line.icon) : QIcon::fromTheme(line.icon));
            // No value and false differ here: no value gives a plain command, false gives a switch
            // that is off.
            if (line.checked) {
                action->setCheckable(true);
                action->setChecked(*line.checked);
            }
            // Some platforms leave shortcuts out of context menus by default, so showing them is
            // asked for explicitly.
            if (!line.keys.isEmpty()) {
                action->setShortcut(line.keys);
                action->setShortcutVisibleInContextMenu(true);
            }
            // Copied because fill passes a temporary list that is gone by the time the user
            // clicks. The application is the context object of the delayed call, so it still runs
            // if the menu has been destroyed by then.
            const auto perform = line.perform;
            // Run after the menu has closed, so a sheet or the rename field it opens
            // takes the focus.
            QObject::connect(action, &QAction::triggered, QCoreApplication::instance(), [perform] {
                if (perform)
                    QTimer::singleShot(0, QCoreApplication::instance(), perform);
            });
            break;
        }
        case MenuLine::Kind::submenu: {
            QMenu *sub = menu.addMenu(line.title);
            // The id goes on both the action in the parent menu and the submenu itself, so either
            // can be found by name. Disabling the submenu also disables its action in the parent.
            sub->menuAction()->setObjectName(line.id);
            sub->setObjectName(line.id);
            sub->setEnabled(line.enabled);
            fillLines(*sub, pane, line.children);
            break;
        }
        case MenuLine::Kind::topRow: {
            auto *row = new QuickActionsMenuRow(pane, line.paths, line.entries, line.title);
            QObject::connect(row, &QuickActionsMenuRow::chosen, &menu, [row] { closeMenus(row); });
            addRow(menu, row);
            break;
        }
        case MenuLine::Kind::colourRow: {
            auto *row = new FolderColourRow(pane, line.folders, line.paths);
            QObject::connect(row, &FolderColourRow::chosen, &menu, [row] { closeMenus(row); });
            addRow(menu, row);
            break;
        }
        }
    }
}

// Without a pane the menu is left as it was, so a caller can test isEmpty before showing it.
void fill(QMenu &menu, DirectoryModel *pane, const QSet<QString> &paths)
{
    if (!pane)
        return;
    fillLines(menu, pane, FileContextMenu::build(*pane, paths));
}

void install(const MenuFeatures::Services &services)
{
    MenuFeatures::Services own;
    // Copying and moving go through the transfers of the pane the hook is handed; true for the
    // last argument moves, false copies.
    own.transfer = [](DirectoryModel &pane, const QStringList &paths, const QString &folder, bool move) {
        PaneTransfers::of(&pane)->transfer(paths, folder, move ? TransferKind::move : TransferKind::copy);
    };
    MenuFeatures::merge(own);
    MenuFeatures::merge(services);
    BrowserHooks::setMenuFiller(&fill);
    MenuTriggers::install();
    FileServicesList::shared().start();
}

}
