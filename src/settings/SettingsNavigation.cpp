/*
 * Answers questions about the settings pages from two constant tables, and keeps the state of the
 * settings window's navigation. The lookups by page or section use the enumerator's number as the
 * index into a table, so rows and enumerators must stay in the same order. SettingsNavigation
 * passes each new value through assignChanged with the signal that belongs to it, and go()
 * combines the setters into one request.
 */
#include "settings/SettingsNavigation.h"

#include "platform/AssignChanged.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>

namespace SettingsPages {

namespace {

// One page of the sidebar. The raw value and the symbol are read back as Latin-1, so they must
// stay within it; the title is the source text for the translator, not the text to show.
struct Row {
    SettingsPage page;
    const char *raw;
    const char *title;
    const char *symbol;
    SettingsSection section;
    quint32 colour;
};

// The sidebar order. Titles: "Settings: a page's name in the sidebar and at the top of the page".
constexpr Row kRows[] = {
    {SettingsPage::about, "about", QT_TRANSLATE_NOOP("SettingsPages", "About"), "info.circle.fill",
     SettingsSection::quendo, 0x6B56DC},
    {SettingsPage::general, "general", QT_TRANSLATE_NOOP("SettingsPages", "General"), "gearshape.fill",
     SettingsSection::quendo, 0x8E8E93},
    {SettingsPage::appearance, "appearance", QT_TRANSLATE_NOOP("SettingsPages", "Appearance"), "paintpalette.fill",
     SettingsSection::lookAndFeel, 0xEC4899},
    {SettingsPage::motionAndSound, "motionAndSound", QT_TRANSLATE_NOOP("SettingsPages", "Motion and Sound"),
     "speaker.wave.2.fill", SettingsSection::lookAndFeel, 0xF97316},
    {SettingsPage::window, "window", QT_TRANSLATE_NOOP("SettingsPages", "Window"), "sidebar.left",
     SettingsSection::lookAndFeel, 0x0EA5E9},
    {SettingsPage::filesAndFolders, "finderAndFolders", QT_TRANSLATE_NOOP("SettingsPages", "Files and Folders"),
     "folder.fill", SettingsSection::files, 0x3B82F6},
    {SettingsPage::openIn, "openIn", QT_TRANSLATE_NOOP("SettingsPages", "Open In"), "terminal.fill",
     SettingsSection::files, 0x4B5563},
    {SettingsPage::quickActions, "quickActions", QT_TRANSLATE_NOOP("SettingsPages", "Quick Actions"), "bolt.fill",
     SettingsSection::files, 0x7C3AED},
    {SettingsPage::shelf, "shelf", QT_TRANSLATE_NOOP("SettingsPages", "Drop Shelf"), "tray.fill",
     SettingsSection::aroundYourComputer, 0x8B5CF6},
    {SettingsPage::tray, "menuBar", QT_TRANSLATE_NOOP("SettingsPages", "System Tray"), "menubar.rectangle",
     SettingsSection::aroundYourComputer, 0x06B6D4},
    {SettingsPage::desktopSearch, "spotlight", QT_TRANSLATE_NOOP("SettingsPages", "Desktop Search"), "magnifyingglass",
     SettingsSection::aroundYourComputer, 0x6366F1},
    {SettingsPage::keyboard, "keyboard", QT_TRANSLATE_NOOP("SettingsPages", "Keyboard"), "keyboard.fill",
     SettingsSection::keyboard, 0x6B7280},
};

// Takes the page's number as the index, without a search or a range check: window is the fifth
// enumerator, number 4, and must be the fifth row. A page inserted in the enumeration needs its
// row at the same place, or the pages after it get their neighbour's title and colour.
const Row &row(SettingsPage page)
{
    return kRows[int(page)];
}

struct SectionRow {
    SettingsSection section;
    const char *title;
};
// Indexed by section number in sectionTitle() and walked in order by grouped(), so this order is
// both the enumeration's and the sidebar's.
constexpr SectionRow kSections[] = {
    {SettingsSection::quendo, "Quendo"},
    {SettingsSection::lookAndFeel, QT_TRANSLATE_NOOP("SettingsPages", "Look and feel")},
    {SettingsSection::files, QT_TRANSLATE_NOOP("SettingsPages", "Files")},
    {SettingsSection::aroundYourComputer, QT_TRANSLATE_NOOP("SettingsPages", "Around your computer")},
    {SettingsSection::keyboard, QT_TRANSLATE_NOOP("SettingsPages", "Keyboard")},
};

}

QList<SettingsPage> all()
{
    QList<SettingsPage> pages;
    for (const Row &r : kRows)
        pages.append(r.page);
    return pages;
}

QString rawValue(SettingsPage page)
{
    return QString::fromLatin1(row(page).raw);
}

// Compares with the stored text, case included, which may differ from the enumerator's name:
// "finderAndFolders" gives filesAndFolders, while "filesAndFolders" gives nothing. Changing a raw
// text in the table makes values written with the old one unreadable.
std::optional<SettingsPage> fromRawValue(const QString &raw)
{
    for (const Row &r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.page;
    return std::nullopt;
}

QString title(SettingsPage page)
{
    // The context must be the one named in the table's QT_TRANSLATE_NOOP marks, or the translation
    // is not found and the English title comes back.
    return QCoreApplication::translate("SettingsPages", row(page).title);
}

QString symbol(SettingsPage page)
{
    return QString::fromLatin1(row(page).symbol);
}

SettingsSection section(SettingsPage page)
{
    return row(page).section;
}

quint32 colour(SettingsPage page)
{
    return row(page).colour;
}

QList<SettingsSection> sections()
{
    QList<SettingsSection> list;
    for (const SectionRow &s : kSections)
        list.append(s.section);
    return list;
}

QString sectionTitle(SettingsSection section)
{
    const SectionRow &s = kSections[int(section)];
    // This title is not marked for translation in the table, so it is returned as it stands.
    if (section == SettingsSection::quendo)
        return QString::fromLatin1(s.title);
    return QCoreApplication::translate("SettingsPages", s.title);
}

// Walks the sections outside and the pages inside, so the order comes from the tables and not from
// the unordered set. With about, general and keyboard shown, the result is quendo with about and
// general, then keyboard with its one page.
QList<std::pair<SettingsSection, QList<SettingsPage>>> grouped(const QSet<SettingsPage> &shown)
{
    QList<std::pair<SettingsSection, QList<SettingsPage>>> groups;
    for (const SectionRow &s : kSections) {
        QList<SettingsPage> pages;
        for (const Row &r : kRows)
            if (r.section == s.section && shown.contains(r.page))
                pages.append(r.page);
        if (!pages.isEmpty())
            groups.append({s.section, pages});
    }
    return groups;
}

}

SettingsNavigation &SettingsNavigation::shared()
{
    static SettingsNavigation *instance = nullptr;
    return SharedInstances::held(instance, [] { return new SettingsNavigation; });
}

SettingsNavigation::SettingsNavigation(QObject *parent) : QObject(parent)
{
}

void SettingsNavigation::setPage(SettingsPage page)
{
    assignChanged(this, m_page, page, &SettingsNavigation::pageChanged);
}

void SettingsNavigation::setQuery(const QString &query)
{
    assignChanged(this, m_query, query, &SettingsNavigation::queryChanged);
}

void SettingsNavigation::setFocus(const std::optional<QString> &focus)
{
    assignChanged(this, m_focus, focus, &SettingsNavigation::focusChanged);
}

bool SettingsNavigation::isSearching() const
{
    // One character other than a space or tab is enough; an empty query runs through no characters
    // and gives false.
    for (const QChar c : m_query)
        if (c != u' ' && c != u'\t')
            return true;
    return false;
}

void SettingsNavigation::go(SettingsPage page, const std::optional<QString> &heading)
{
    // Page, query and focus are set before goesChanged() is emitted, so whoever answers that
    // signal reads the complete new request. Without a heading, the focus of an earlier request is
    // cleared.
    setPage(page);
    setQuery(QString());
    setFocus(heading);
    ++m_goes;
    Q_EMIT goesChanged();
}
