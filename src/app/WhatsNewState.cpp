/*
 * Decides at launch whether the news is due and lets one window present it. checkVersion() runs
 * recordLaunch() against the store and raises the wanted flag; a window's claim() then turns that
 * flag into shownIn and writes the seen mark. dismiss() ends the presentation. The item texts are
 * built on each call, so they follow the current translation and shortcut.
 */
#include "app/WhatsNewState.h"

#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "settings/ShortcutAction.h"

#include <QCoreApplication>

#include <limits>

namespace {

const QString kLastLaunched = QStringLiteral("lastLaunchedVersion");
const QString kSeen = QStringLiteral("whatsNewSeen");

QString whatsNewText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("WhatsNew", text, comment);
}

// Names the key the window binds for it, when it has one.
QString newFolderWithSelectionLine()
{
    const QString keys = ShortcutActions::shortcutText(ShortcutAction::newFolderWithSelection);
    if (keys.isEmpty())
        return whatsNewText("Select some items, then right-click › New Folder with Selection.");
    //: What's New; the value is the command's keys, e.g. Ctrl+Shift+N
    return whatsNewText("Select some items, then right-click › New Folder with Selection, or press %1.").arg(keys);
}

// Splits a version into numbers, with 0 for a piece that is not a plain number or overflows 64
// bits. "1.10.x" gives 1, 10, 0, and "2..1" gives 2, 1 because empty pieces are skipped.
QList<qint64> versionNumbers(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(u'.', Qt::SkipEmptyParts)) {
        qsizetype start = piece.startsWith(u'+') || piece.startsWith(u'-') ? 1 : 0;
        bool digits = piece.size() > start;
        // isDigit() also accepts digits of other scripts; the limit of 128 keeps ASCII ones only.
        for (qsizetype i = start; i < piece.size() && digits; ++i)
            digits = piece.at(i).isDigit() && piece.at(i).unicode() < 128;
        bool ok = false;
        const qint64 value = digits ? piece.toLongLong(&ok) : 0;
        numbers << (ok ? value : 0);
    }
    return numbers;
}

}

QList<WhatsNewItem> WhatsNewItem::all()
{
    return {
        {Kind::apps, QCoreApplication::translate("WhatsNew", "Applications", "Applications (the tool)"),
         whatsNewText("Every app on your computer, in the sidebar’s Tools, with its size split into the app and its documents and data."),
         {whatsNewText("Uninstall… moves the app and what it left around your computer to the Trash"),
          whatsNewText("What may hold your own work isn’t ticked; folders another app uses are kept"),
          whatsNewText("One Undo puts it all back"), whatsNewText("Also right-click any app › Uninstall…")},
         whatsNewText("Open Applications")},
        {Kind::newFolderWithSelection, whatsNewText("New Folder with Selection"),
         newFolderWithSelectionLine(),
         {whatsNewText("They move into a new folder beside them, its name ready to type"), whatsNewText("Ctrl+Z puts them back")},
         whatsNewText("Got It")},
        {Kind::sidebarTools, whatsNewText("Hide the tools you don’t use"),
         whatsNewText("Right-click a tool in the sidebar › Hide from Sidebar."),
         {whatsNewText("Or Settings › Window › Sidebar Tools"), whatsNewText("A hidden tool still works from Home")},
         whatsNewText("Try It")},
    };
}

QStringList WhatsNewItem::improvements()
{
    return {whatsNewText("Home’s quick searches each have their own colour"),
            whatsNewText("Long names show on two lines on cards and in Home’s recent files")};
}

QStringList WhatsNewItem::fixes()
{
    return {whatsNewText("The column view shows a file moved into a folder at once"),
            whatsNewText("A double-click in the icon view always opens the file")};
}

QString WhatsNewItem::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::apps: return QStringLiteral("apps");
    case Kind::newFolderWithSelection: return QStringLiteral("newFolderWithSelection");
    case Kind::sidebarTools: return QStringLiteral("sidebarTools");
    }
    return {};
}

std::optional<WhatsNewItem::Kind> WhatsNewItem::fromRawValue(const QString &raw)
{
    // A new Kind must be added to this list as well, or its raw value is not recognized. The match
    // is exact, including case.
    for (Kind kind : {Kind::apps, Kind::newFolderWithSelection, Kind::sidebarTools})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

WhatsNewState &WhatsNewState::shared()
{
    static WhatsNewState *instance = nullptr;
    return SharedInstances::held(instance, [] { return new WhatsNewState; });
}

WhatsNewState::WhatsNewState(QObject *parent)
    : QObject(parent)
{
}

QString WhatsNewState::featuredVersion()
{
    return QStringLiteral(QUENDO_VERSION);
}

// Compares number by number, so "1.9" is older than "1.10" although it sorts after it as text.
WhatsNewState::Order WhatsNewState::compareVersions(const QString &a, const QString &b)
{
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // The shorter version is padded with zeros, which makes "2.1" and "2.1.0" the same.
        const qint64 x = left.value(i, 0), y = right.value(i, 0);
        if (x != y)
            return x < y ? Order::older : Order::newer;
    }
    return Order::same;
}

std::pair<bool, std::optional<QString>> WhatsNewState::recordLaunch(const QString &current, bool welcomeFinished,
                                                                    const QString &featured, Defaults &store)
{
    // Read before the next line overwrites it; the other way round, last would equal current and
    // no update would ever be noticed.
    const std::optional<QString> last = store.text(kLastLaunched);
    store.setText(kLastLaunched, current);
    if (!welcomeFinished) {
        // A fresh installation never shows the news of the version it came with.
        store.setText(kSeen, featured);
        return {false, std::nullopt};
    }
    // A running version below the featured one has no news to show. The "0" that checkVersion()
    // passes for an empty version normally ends here.
    if (compareVersions(current, featured) == Order::older)
        return {false, std::nullopt};
    // A seen mark at or above the featured version settles it; an older mark, or none, leaves the
    // news due.
    if (const std::optional<QString> seen = store.text(kSeen); seen && compareVersions(*seen, featured) != Order::older)
        return {false, std::nullopt};
    // Not yet marked seen: that waits until a window presents it.
    if (!last)
        return {true, std::nullopt};
    // Going from "1.9" to "1.10" reports "1.9" as the version updated from. The same version
    // again, or a step back, is still due but names none.
    if (compareVersions(*last, current) == Order::older)
        return {true, last};
    return {true, std::nullopt};
}

void WhatsNewState::checkVersion(Defaults &store, const QString &runningVersion, bool welcomeFinished)
{
    if (m_checked)
        return;
    m_checked = true;
    m_store = &store;
    const auto [due, from] = recordLaunch(runningVersion.isEmpty() ? QStringLiteral("0") : runningVersion, welcomeFinished,
                                          featuredVersion(), store);
    if (from != m_updatedFrom) {
        m_updatedFrom = from;
        Q_EMIT updatedFromChanged();
    }
    if (due)
        setWanted(true);
}

void WhatsNewState::showAgain()
{
    // A request made while a window presents the news is dropped, not queued.
    if (!m_shownIn)
        setWanted(true);
}

void WhatsNewState::addWindow(const QUuid &window)
{
    if (!m_windows.contains(window))
        m_windows << window;
}

void WhatsNewState::removeWindow(const QUuid &window)
{
    // Closing the presenting window ends the presentation. claim() already cleared the wanted
    // flag, so no other window takes it over.
    m_windows.removeAll(window);
    if (m_shownIn == window)
        setShownIn(std::nullopt);
}

void WhatsNewState::claim(const QUuid &window, bool isFront)
{
    if (!m_isWanted || m_shownIn)
        return;
    // Windows are kept in the order they were added, so a window that is not in front may claim
    // only if it is the oldest still listed. With none listed, only the front window can.
    if (!isFront && (m_windows.isEmpty() || m_windows.first() != window))
        return;
    // Set before the wanted flag falls, so a listener to isWantedChanged already finds the
    // presenting window.
    setShownIn(window);
    setWanted(false);
    // The featured version is stored, not the running one, because recordLaunch() compares the
    // mark with it. Without a store the presentation goes ahead but leaves no mark.
    if (m_store)
        m_store->setText(kSeen, featuredVersion());
}

// Also drops a request that no window has claimed yet; in that case no seen mark is written.
void WhatsNewState::dismiss()
{
    setShownIn(std::nullopt);
    setWanted(false);
}

void WhatsNewState::setShownIn(const std::optional<QUuid> &window)
{
    assignChanged(this, m_shownIn, window, &WhatsNewState::shownInChanged);
}

void WhatsNewState::setWanted(bool wanted)
{
    assignChanged(this, m_isWanted, wanted, &WhatsNewState::isWantedChanged);
}
