/*
 * Holds what is typed, picked and found in the quick switcher, and derives sections, counts and
 * texts from it on each read. A changed query restarts two timers; when they fire, the place and
 * file searches start, and their callbacks store the answers if the text still matches. Key
 * presses and clicks end in a changed query, chip or highlight, or in a signal asking the window
 * to open or close. Every path that changes the shown state reports it through changed().
 */
#include "browser/search/QuickSwitcherModel.h"

#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// Control characters and the private-use block where keyboards put function keys.
bool switcherIsControlText(const QString &text)
{
    // Compares single UTF-16 units, which is enough because this private-use range needs no
    // surrogate pairs.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || (c.unicode() >= 0xF700 && c.unicode() <= 0xF8FF))
            return true;
    return false;
}

} // namespace

// The timers are children of this object and go with it. `defaults` is kept by reference, so it
// must outlive the model.
QuickSwitcherModel::QuickSwitcherModel(Inputs inputs, Sources sources, Defaults &defaults, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs)), m_sources(std::move(sources)), m_defaults(defaults),
      m_placeTimer(new ClockTimer(this)), m_fileTimer(new ClockTimer(this))
{
    m_placeTimer->setInterval(kPlacePause);
    m_fileTimer->setInterval(kFilePause);
    connect(m_placeTimer, &ClockTimer::timeout, this, &QuickSwitcherModel::startPlaces);
    connect(m_fileTimer, &ClockTimer::timeout, this, &QuickSwitcherModel::startFiles);
}

QuickSwitcherModel::~QuickSwitcherModel() = default;

void QuickSwitcherModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    queryChanged();
}

// With text typed, the previous places and files stay until new answers replace them; m_filesFor
// then still names the older text, which is how emptyText() and resultStatus() know a search is
// pending. A blank text drops everything at once and stops the timers.
void QuickSwitcherModel::queryChanged()
{
    m_selected = 0;
    m_arrowed = false;
    // Each text gets its own searches; answers for an earlier text are dropped by their tag.
    if (trimmedQuery().isEmpty()) {
        m_placeTimer->stop();
        m_fileTimer->stop();
        m_places.clear();
        m_files.clear();
        m_filesFor.clear();
    } else {
        m_placeTimer->start();
        m_fileTimer->start();
    }
    Q_EMIT changed();
}

void QuickSwitcherModel::startPlaces()
{
    const QString text = trimmedQuery();
    if (text.isEmpty() || !m_sources.findPlaces)
        return;
    // Folders already listed from workspaces are handed over as standardized paths so the search
    // can leave them out.
    QSet<QString> offered;
    for (const Item &folder : workspaceRows().folders)
        offered.insert(ComputerSearch::standardized(folder.path));
    // The answer may come after the switcher is gone; the QPointer is null by then and the
    // callback returns.
    const QPointer<QuickSwitcherModel> self(this);
    m_sources.findPlaces(text, offered, m_inputs, [self, text](const QList<Item> &places) {
        // The text alone is not enough: type "a", then "ab", then "a" again, and a late answer to
        // the first "a" matches. The running timer shows that a fresh search is due, so that
        // answer is dropped too.
        if (!self || self->trimmedQuery() != text || self->m_placeTimer->isActive())
            return;
        if (places == self->m_places)
            return;
        self->m_places = places;
        Q_EMIT self->changed();
    });
}

void QuickSwitcherModel::startFiles()
{
    const QString text = trimmedQuery();
    if (text.isEmpty())
        return;
    // Without a file search the text counts as answered at once; otherwise the status would stay
    // at "Searching…".
    if (!m_sources.findFiles) {
        m_filesFor = text;
        Q_EMIT changed();
        return;
    }
    const QPointer<QuickSwitcherModel> self(this);
    m_sources.findFiles(text, [self, text](const QList<Item> &files) {
        if (!self || self->trimmedQuery() != text || self->m_fileTimer->isActive())
            return;
        // Stored and reported even when the files are the same as before, since m_filesFor changes
        // and with it the status text.
        self->m_files = files;
        self->m_filesFor = text;
        Q_EMIT self->changed();
    });
}

// The position is not checked against the rows here; shownIndex() clamps it on each read.
void QuickSwitcherModel::setSelected(int position)
{
    assignChanged(this, m_selected, position, &QuickSwitcherModel::changed);
}

void QuickSwitcherModel::pickChip(Chip chip)
{
    m_chip = chip;
    m_selected = 0;
    Q_EMIT changed();
}

// This form tags the searches and their answers. A trailing space leaves it unchanged, so files
// already found for "abc" still count as the answer for "abc ".
QString QuickSwitcherModel::trimmedQuery() const
{
    return ComputerSearch::trimmedSpacesAndTabs(m_query);
}

QuickSwitch::WorkspaceRows QuickSwitcherModel::workspaceRows() const
{
    return QuickSwitch::workspaceItems(m_query, m_inputs.workspaces, m_inputs.current, m_inputs.recentFolders,
                                       m_inputs.home, m_inputs.descriptions);
}

QList<QuickSwitchSection> QuickSwitcherModel::sections() const
{
    return sections(workspaceRows());
}

// Takes the workspace rows ready-made, so a caller that also needs them elsewhere does not match
// them twice.
QList<QuickSwitchSection> QuickSwitcherModel::sections(const QuickSwitch::WorkspaceRows &rows) const
{
    QuickSwitch::SectionInputs in;
    in.query = m_query;
    in.chip = m_chip;
    in.recentSearches = m_recentSearches;
    in.workspaces = rows.workspaces;
    in.folders = rows.folders;
    in.places = m_places;
    in.files = trimmedQuery().isEmpty() ? QList<Item>() : m_files;
    // Each source may be unset, and calling an empty std::function throws, hence the tests.
    in.links = m_sources.links ? QuickSwitch::linkItems(m_query, m_sources.links()) : QList<Item>();
    in.layouts = m_sources.layouts ? QuickSwitch::layoutItems(m_query, m_sources.layouts()) : QList<Item>();
    in.pages = m_sources.pages ? QuickSwitch::pageItems(m_query, m_sources.pages()) : QList<Item>();
    return QuickSwitch::sections(in);
}

// Clamps without writing back: a stored 9 reads as 3 while there are 4 rows, and as 9 again once
// 12 have arrived.
std::optional<int> QuickSwitcherModel::shownIndex(const QList<QuickSwitchSection> &sections) const
{
    int total = 0;
    for (const QuickSwitchSection &section : sections)
        total += int(section.items.size());
    if (total == 0)
        return std::nullopt;
    return std::clamp(m_selected, 0, total - 1);
}

std::optional<QuickSwitchItem> QuickSwitcherModel::highlighted() const
{
    const QList<QuickSwitchSection> all = sections();
    const std::optional<int> shown = shownIndex(all);
    if (!shown)
        return std::nullopt;
    return QuickSwitch::flat(all).at(*shown);
}

int QuickSwitcherModel::chipCount(Chip chip) const
{
    return chipCount(chip, workspaceRows());
}

// Counts matches rather than drawn rows: files, folders and places are not cut to their caps, and
// the row that shows all files is left out.
int QuickSwitcherModel::chipCount(Chip chip, const QuickSwitch::WorkspaceRows &rows) const
{
    const QList<Item> files = trimmedQuery().isEmpty() ? QList<Item>() : m_files;
    const auto links = [&] {
        return m_sources.links ? int(QuickSwitch::linkItems(m_query, m_sources.links()).size()) : 0;
    };
    switch (chip) {
    case Chip::all: {
        const int layouts = m_sources.layouts ? int(QuickSwitch::layoutItems(m_query, m_sources.layouts()).size()) : 0;
        const int pages = m_sources.pages ? int(QuickSwitch::pageItems(m_query, m_sources.pages()).size()) : 0;
        // Links alone are capped. 2 workspaces, 3 folders, 1 place, 10 files, 7 links and 1 page
        // give 2 + 3 + 1 + 10 + 5 + 0 + 1 = 22.
        return int(rows.workspaces.size() + rows.folders.size() + m_places.size() + files.size())
            + std::min(links(), QuickSwitch::kLinkRows) + layouts + pages;
    }
    case Chip::workspaces: return int(rows.workspaces.size());
    case Chip::folders: return int(rows.folders.size() + m_places.size());
    case Chip::bookmarks: return links();
    case Chip::images:
    case Chip::videos:
    case Chip::music:
    case Chip::documents:
        return int(std::count_if(files.cbegin(), files.cend(), [chip](const Item &item) {
            return QuickSwitch::admits(chip, item);
        }));
    }
    return 0;
}

QString QuickSwitcherModel::emptyText() const
{
    const QString t = trimmedQuery();
    if (t.isEmpty())
        return QCoreApplication::translate("QuickSwitcher", "Type a folder's or a file's name, or a word inside a file");
    if (t != m_filesFor)
        return QCoreApplication::translate("QuickSwitcher", "Searching\u2026");
    return QCoreApplication::translate("QuickSwitcher", "Nothing called \u201c%1\u201d, and no file with it inside").arg(t);
}

// The count is the one for "All", whichever chip is picked.
QString QuickSwitcherModel::resultStatus() const
{
    const QString t = trimmedQuery();
    if (t.isEmpty())
        return {};
    if (t != m_filesFor)
        return QCoreApplication::translate("QuickSwitcher", "Searching\u2026");
    return QuickSwitch::resultsText(chipCount(Chip::all));
}

void QuickSwitcherModel::appear()
{
    m_recentSearches = RecentSearches::load(m_defaults);
    Q_EMIT changed();
}

void QuickSwitcherModel::moveHighlight(QuickSwitch::Direction direction, const QList<QuickSwitchSection> &sections)
{
    // Starts from the clamped position, so with a stored 9 and 4 plain rows, up leads to 2 and not
    // to 8.
    m_selected = QuickSwitch::move(shownIndex(sections).value_or(0), direction, sections);
    m_arrowed = true;
    Q_EMIT changed();
}

void QuickSwitcherModel::open(const Item &item, QuickSwitchAction action)
{
    // Recorded before the signal, while the query and its results are still those the user picked
    // from. A peek is recorded as well.
    rememberSearch();
    Q_EMIT openRequested(item, action);
}

bool QuickSwitcherModel::handleKey(const KeyPress &press)
{
    using Key = QuickSwitcherModel::Key;
    using Style = QuickSwitchSection::Style;
    // While an input method is composing, keys such as Enter and the arrows belong to it.
    if (press.composing)
        return false;
    // One set of sections serves the whole key press, so the item, its style and the move all
    // refer to the same rows.
    const QuickSwitch::WorkspaceRows rows = workspaceRows();
    const QList<QuickSwitchSection> all = sections(rows);
    const std::optional<int> shown = shownIndex(all);
    std::optional<Item> item;
    Style style = Style::rows;
    if (shown) {
        item = QuickSwitch::flat(all).at(*shown);
        for (const QuickSwitchSection &section : all)
            if (std::any_of(section.items.cbegin(), section.items.cend(),
                            [&](const Item &candidate) { return candidate.id() == item->id(); })) {
                style = section.style;
                break;
            }
    }
    const bool isFile = item && item->kind == Item::Kind::file;
    switch (press.key) {
    case Key::left:
    case Key::right:
        // In plain rows, or with nothing shown, left and right go to the field to move its caret;
        // only cards and tiles use them for the highlight.
        if (style == Style::rows)
            return false;
        moveHighlight(press.key == Key::left ? QuickSwitch::Direction::left : QuickSwitch::Direction::right, all);
        return true;
    case Key::up:
    case Key::down:
        moveHighlight(press.key == Key::up ? QuickSwitch::Direction::up : QuickSwitch::Direction::down, all);
        return true;
    case Key::enter:
        if (!item)
            return true;
        // A recent search is not opened; its text becomes the query, which starts new searches.
        if (item->kind == Item::Kind::recent) {
            setQuery(item->text);
            return true;
        }
        open(*item, press.alt ? QuickSwitchAction::alternate : QuickSwitchAction::open);
        return true;
    case Key::tab:
        // Chips have no effect on a blank query, so Tab is used up without changing one.
        if (trimmedQuery().isEmpty())
            return true;
        m_chip = press.shift ? QuickSwitch::previous(m_chip) : QuickSwitch::next(m_chip);
        m_selected = 0;
        Q_EMIT changed();
        return true;
    case Key::space:
        // Space peeks at a file only after an arrow key moved the highlight; otherwise it is text
        // for the field. The flag stays set after a peek, so a further Space peeks again.
        if (m_arrowed && isFile) {
            open(*item, QuickSwitchAction::peek);
            return true;
        }
        m_arrowed = false;
        return false;
    case Key::escape:
        Q_EMIT closeRequested();
        return true;
    case Key::y:
        // With Command held the key is used up even if no file is highlighted; a plain y goes on
        // to the typing code below.
        if (press.control) {
            if (isFile)
                open(*item, QuickSwitchAction::peek);
            return true;
        }
        break;
    case Key::other:
        break;
    }
    // Any key that gets here ends the arrow mode, so a following Space is typed again.
    m_arrowed = false;
    // A focused field inserts the text itself, and handling it here too would double it. Shortcuts
    // with Command or Control are left to others.
    if (press.fieldHasFocus || press.control || press.meta)
        return false;
    if (press.text.isEmpty() || switcherIsControlText(press.text))
        return false;
    // The key arrived outside the field, so its text is appended here: "rep" and "o" become
    // "repo".
    Q_EMIT focusWanted();
    setQuery(m_query + press.text);
    return true;
}

void QuickSwitcherModel::choose(const Item &item)
{
    if (item.kind == Item::Kind::recent) {
        setQuery(item.text);
        return;
    }
    open(item, QuickSwitchAction::open);
}

// Opening a row with nothing typed records nothing. This writes to the store alone;
// m_recentSearches keeps its older copy until appear() reads it again.
void QuickSwitcherModel::rememberSearch()
{
    const QString t = trimmedQuery();
    if (t.isEmpty())
        return;
    RecentSearches::add(m_defaults, t, chipCount(Chip::all));
}

void QuickSwitcherModel::clearRecentSearches()
{
    // Both the store and the copy in memory are emptied, or the rows would stay on screen until
    // the next appear().
    RecentSearches::clear(m_defaults);
    m_recentSearches.clear();
    Q_EMIT changed();
}

void QuickSwitcherModel::clearQuery()
{
    m_chip = Chip::all;
    // With no text to remove, changed() is still sent because the chip may have been reset.
    // Otherwise queryChanged() resets the highlight, stops the timers and drops the results.
    if (m_query.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    m_query.clear();
    queryChanged();
    Q_EMIT focusWanted();
}
