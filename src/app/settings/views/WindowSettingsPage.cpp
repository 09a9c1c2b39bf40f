#include "app/settings/views/WindowSettingsPage.h"

#include "app/ToolbarButtons.h"
#include "browser/sidebar/LocationsStore.h"
#include "platform/QueuedOnce.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/SidebarSize.h"
#include "settings/SidebarTool.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString windowTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("WindowSettings", text, comment);
}

QString locationSymbol(SidebarLocation::Kind kind)
{
    using K = SidebarLocation::Kind;
    switch (kind) {
    case K::iCloud: return QStringLiteral("icloud");
    case K::cloud: return QStringLiteral("cloud");
    case K::home: return QStringLiteral("house");
    case K::startupDisk: return QStringLiteral("internaldrive");
    case K::drive: return QStringLiteral("externaldrive");
    case K::network: return QStringLiteral("network");
    case K::bin: return QStringLiteral("trash");
    }
    return QStringLiteral("externaldrive");
}

QLabel *secondaryText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ViewColours::secondary(label));
    label->setPalette(colours);
    return label;
}

// A row: a symbol and a title, an optional note, a flexible space and a switch.
QWidget *switchRow(const QString &symbol, const QString &title, const QString &note, bool on,
                   const std::function<void(bool)> &changed)
{
    auto *content = new QWidget;
    content->setAccessibleName(title);
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    if (!symbol.isEmpty()) {
        auto *icon = new QLabel(content);
        ReaderHidden::mark(icon);
        icon->setPixmap(Symbols::pixmap(symbol, 16, ViewColours::accent(), content->devicePixelRatioF()));
        line->addWidget(icon);
    }
    line->addWidget(new QLabel(title, content));
    if (!note.isEmpty())
        line->addWidget(secondaryText(note, content));
    line->addStretch(1);
    auto *toggle = new SettingsToggle(content);
    toggle->setObjectName(QStringLiteral("rowSwitch"));
    toggle->setChecked(on);
    toggle->setAccessibleName(title);
    // A change redraws the group: the switch must not be deleted under its own click.
    QObject::connect(toggle, &QAbstractButton::toggled, toggle, [changed](bool value) {
        QTimer::singleShot(0, qApp, [changed, value] { changed(value); });
    });
    line->addWidget(toggle);
    return settingsRowFrame(content);
}

QWidget *buttonsRow(const QList<QPushButton *> &buttons)
{
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    for (QPushButton *button : buttons) {
        button->setParent(content);
        line->addWidget(button);
    }
    line->addStretch(1);
    return settingsRowFrame(content);
}

void replaceIn(QVBoxLayout *slot, QWidget *group)
{
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    slot->addWidget(group);
}

QVBoxLayout *newSlot(SettingsForm *form)
{
    auto *holder = new QWidget(form);
    auto *slot = new QVBoxLayout(holder);
    slot->setContentsMargins(0, 0, 0, 0);
    form->addGroup(holder);
    return slot;
}

}

QList<WindowSettings::LocationEntry> WindowSettings::locationEntries(const LocationsStore &locations,
                                                                     const QSet<QString> &hidden)
{
    QList<LocationEntry> entries;
    QSet<QString> present;
    for (const SidebarLocation &row : locations.rows()) {
        entries.append({row.id(), row.title, locationSymbol(row.kind), true});
        present.insert(row.id());
    }
    QStringList away;
    for (const QString &path : hidden)
        if (!present.contains(path))
            away.append(path);
    std::sort(away.begin(), away.end());
    for (const QString &path : away)
        entries.append({path, QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName(),
                        QStringLiteral("externaldrive"), false});
    return entries;
}

QList<WindowSettings::LocationEntry> WindowSettings::ordered(const QList<LocationEntry> &entries,
                                                             const QSet<QString> &hidden, const QStringList &order)
{
    QList<LocationEntry> result;
    if (order.isEmpty()) {
        for (const LocationEntry &entry : entries)
            if (!hidden.contains(entry.id))
                result.append(entry);
        for (const LocationEntry &entry : entries)
            if (hidden.contains(entry.id))
                result.append(entry);
        return result;
    }
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < order.size(); ++i)
        if (!place.contains(order.at(i)))
            place.insert(order.at(i), i);
    QList<std::pair<qsizetype, LocationEntry>> keyed;
    for (qsizetype i = 0; i < entries.size(); ++i)
        keyed.append({place.value(entries.at(i).id, i + order.size()), entries.at(i)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[key, entry] : keyed)
        result.append(entry);
    return result;
}

WindowSettings::WindowSettings(AppSettings &settings, LocationsStore &locations, QWidget *parent)
    : SettingsForm(windowTr("Window"), windowTr("The sidebar, the toolbar, and the list and column views."), parent),
      m_settings(settings), m_locations(locations)
{
    setObjectName(QStringLiteral("windowSettings"));

    // New windows.
    auto *windows = new SettingsGroup(windowTr("New windows"), this);
    auto *opensOn = new SettingsSegments(windowTr("New windows open on"), {windowTr("Home"), windowTr("Last folder")},
                                         settings.opensOnHome() ? 0 : 1,
                                         [this](int index) { m_settings.setOpensOnHome(index == 0); });
    opensOn->setObjectName(QStringLiteral("opensOn"));
    windows->addRow(new SettingsRow(windowTr("New windows open on"), std::nullopt, opensOn));
    windows->setFooter(new SettingsFooter(
        windowTr("Home: one field that finds anything, your widgets and recent files. Or the folder you had open last.")));
    connect(&settings, &AppSettings::opensOnHomeChanged, opensOn,
            [this, opensOn] { opensOn->setCurrent(m_settings.opensOnHome() ? 0 : 1); });
    addGroup(windows);

    // Sidebar size.
    auto *sidebar = new SettingsGroup(windowTr("Sidebar"), this);
    QStringList sizes;
    const QList<SidebarSize> allSizes = SidebarSizes::all();
    for (SidebarSize size : allSizes)
        sizes << SidebarSizes::title(size);
    auto *size = new SettingsSegments(windowTr("Sidebar size"), sizes, int(allSizes.indexOf(settings.sidebarSize())),
                                      [this, allSizes](int index) { m_settings.setSidebarSize(allSizes.value(index)); });
    size->setObjectName(QStringLiteral("sidebarSize"));
    sidebar->addRow(new SettingsRow(windowTr("Sidebar size"), std::nullopt, size));
    sidebar->setFooter(new SettingsFooter(
        windowTr("The sidebar's names and icons, in every window.")));
    connect(&settings, &AppSettings::sidebarSizeChanged, size,
            [this, size, allSizes] { size->setCurrent(int(allSizes.indexOf(m_settings.sidebarSize()))); });
    addGroup(sidebar);

    m_locationsSlot = newSlot(this);
    m_toolsSlot = newSlot(this);
    m_toolbarSlot = newSlot(this);

    // List and column views.
    auto *lists = new SettingsGroup(windowTr("List and column views"), this);
    lists->addRow(new SettingsSwitch(
        windowTr("Fit columns to names automatically"),
        windowTr("When a folder opens, the list's Name column and each column in the column view get as wide as the "
                 "longest name. Or double-click a column's edge."),
        settings.fitsNameColumn(), [this](bool on) { m_settings.setFitsNameColumn(on); }));
    addGroup(lists);

    // Coming into view fixes the order of the Locations: shown first, hidden after.
    for (const LocationEntry &entry : ordered(locationEntries(locations, settings.hiddenLocations()),
                                              settings.hiddenLocations(), {}))
        m_order.append(entry.id);
    fillLocations();
    fillTools();
    fillToolbar();
    connect(&settings, &AppSettings::hiddenLocationsChanged, this, &WindowSettings::fillLocations);
    connect(&locations, &LocationsStore::rowsChanged, this, &WindowSettings::fillLocations);
    connect(&settings, &AppSettings::hiddenToolsChanged, this, &WindowSettings::fillTools);
    // The toolbar tells nobody of its changes but through this: a button dragged in or out
    // in the window, or the window gone, shows here on the next turn, once it is in place.
    connect(&ToolbarChanges::shared(), &ToolbarChanges::changed, this,
            [this] { QueuedOnce::ask(this, m_toolbarQueued, [this] { fillToolbar(); }); });
}

void WindowSettings::fillLocations()
{
    const QSet<QString> hidden = m_settings.hiddenLocations();
    const QList<LocationEntry> rows = ordered(locationEntries(m_locations, hidden), hidden, m_order);
    qsizetype shown = 0;
    for (const LocationEntry &entry : rows)
        shown += !hidden.contains(entry.id);
    const QString count = !hidden.isEmpty() && shown != rows.size()
        ? windowTr("%1 shown, %2 hidden").arg(shown).arg(rows.size() - shown)
        : windowTr("%1 shown").arg(shown);
    auto *group = new SettingsGroup(windowTr("Sidebar Locations"), nullptr, count);
    addFoldingRows(
        group, int(rows.size()), m_allLocations,
        [this, rows, hidden](int i) {
            const LocationEntry entry = rows.at(i);
            return switchRow(entry.symbol, entry.title, entry.connected ? QString() : windowTr("Not connected"),
                             !hidden.contains(entry.id),
                             [this, id = entry.id](bool on) { m_settings.setLocationHidden(id, !on); });
        },
        [this] {
            m_allLocations = !m_allLocations;
            QTimer::singleShot(0, this, &WindowSettings::fillLocations);
        });
    auto *showAll = new QPushButton(windowTr("Show All Locations"));
    showAll->setObjectName(QStringLiteral("showAllLocations"));
    showAll->setEnabled(!hidden.isEmpty());
    connect(showAll, &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { m_settings.setLocationHidden(std::nullopt, false); }); });
    group->addRow(buttonsRow({showAll}));
    group->setFooter(new SettingsFooter(
        windowTr("Only the sidebar: Ctrl+K, the path bar and Favourites still reach a hidden one. Or right-click a "
                 "Location › Hide from Sidebar.")));
    replaceIn(m_locationsSlot, group);
}

void WindowSettings::fillTools()
{
    int shown = 0;
    const QList<SidebarTool> tools = SidebarTools::all();
    for (const SidebarTool tool : tools)
        shown += !m_settings.isToolHidden(tool);
    auto *group = new SettingsGroup(windowTr("Sidebar Tools"), nullptr,
                                    windowTr("%1 of %2 shown").arg(shown).arg(tools.size()));
    for (const SidebarTool tool : tools) {
        group->addRow(switchRow(SidebarTools::symbol(tool), SidebarTools::title(tool),
                                QString(), !m_settings.isToolHidden(tool),
                                [this, tool](bool on) { m_settings.setToolHidden(tool, !on); }));
    }
    group->setFooter(new SettingsFooter(
        windowTr("Only the sidebar: a hidden tool keeps working. Home’s shortcuts still open Free Up Space, Installed "
                 "and AI Agents, and right-click an app › Uninstall… opens Applications. With all hidden, the Tools "
                 "heading goes too.")));
    replaceIn(m_toolsSlot, group);
}

void WindowSettings::fillToolbar()
{
    ToolbarHost *toolbar = ToolbarButtons::mainToolbars().value(0);
    const QList<ToolbarButtons::Choice> choices = ToolbarButtons::choices();
    std::optional<QString> count;
    if (toolbar && ToolbarButtons::showsAny(*toolbar)) {
        const QStringList ids = toolbar->identifiers();
        qsizetype shown = 0;
        for (const ToolbarButtons::Choice &choice : choices)
            shown += ids.contains(choice.id);
        count = shown == choices.size() ? windowTr("%1 shown").arg(shown)
                                        : windowTr("%1 shown, %2 hidden").arg(shown).arg(choices.size() - shown);
    }
    auto *group = new SettingsGroup(windowTr("Toolbar"), nullptr, count);
    auto save = [this](ToolbarHost *host) {
        ToolbarButtons::save(*host, m_settings.defaults());
        QTimer::singleShot(0, this, &WindowSettings::fillToolbar);
    };
    // A theme that shows its own buttons hides the toolbar these would edit.
    const std::optional<QString> hidden = toolbar ? ToolbarButtons::whyNotCustomizable(*toolbar) : std::nullopt;
    if (toolbar) {
        const bool showsAny = ToolbarButtons::showsAny(*toolbar);
        if (hidden) {
            QLabel *why = secondaryText(*hidden, nullptr);
            why->setWordWrap(true); // a long line would widen the whole page past its window
            group->addRow(settingsRowFrame(why));
        } else if (showsAny) {
            const QStringList ids = toolbar->identifiers();
            addFoldingRows(
                group, int(choices.size()), m_allButtons,
                [choices, ids, save](int i) {
                    const ToolbarButtons::Choice choice = choices.at(i);
                    return switchRow(QString(), choice.title, QString(), ids.contains(choice.id),
                                     [choice, save](bool on) {
                                         // The window may have gone while the page was open.
                                         ToolbarHost *host = ToolbarButtons::mainToolbars().value(0);
                                         if (!host)
                                             return;
                                         ToolbarButtons::setShown(choice.id, on, *host);
                                         save(host);
                                     });
                },
                [this] {
                    m_allButtons = !m_allButtons;
                    QTimer::singleShot(0, this, &WindowSettings::fillToolbar);
                });
        } else {
            group->addRow(settingsRowFrame(secondaryText(
                windowTr("Every button is off. Show All puts them back, or Customize Toolbar… picks some."), nullptr)));
        }
        auto *customize = new QPushButton(windowTr("Customize Toolbar…"));
        customize->setObjectName(QStringLiteral("customizeToolbar"));
        connect(customize, &QPushButton::clicked, this, [this] {
            if (ToolbarHost *host = ToolbarButtons::mainToolbars().value(0))
                ToolbarButtons::customize(*host);
            QTimer::singleShot(0, this, &WindowSettings::fillToolbar);
        });
        auto *showAll = new QPushButton(windowTr("Show All"));
        showAll->setObjectName(QStringLiteral("showAllButtons"));
        connect(showAll, &QPushButton::clicked, this, [save] {
            if (ToolbarHost *host = ToolbarButtons::mainToolbars().value(0)) {
                ToolbarButtons::showAll(*host);
                save(host);
            }
        });
        if (hidden)
            for (QPushButton *button : {customize, showAll}) {
                button->setEnabled(false);
                button->setToolTip(*hidden);
                button->setStatusTip(*hidden);
            }
        group->addRow(buttonsRow({customize, showAll}));
    } else {
        group->addRow(settingsRowFrame(
            secondaryText(windowTr("Show a folder in Quendo's window to change its toolbar here."), nullptr)));
    }
    group->setFooter(new SettingsFooter(windowTr("Or right-click the toolbar › Customize Toolbar… to drag buttons in, "
                                                 "out or to another place. Back, Forward and the search stay.")));
    replaceIn(m_toolbarSlot, group);
}
