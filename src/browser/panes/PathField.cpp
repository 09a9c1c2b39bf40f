/*
 * Runs the typed path field: each setText() starts a worker through refresh(), and apply() takes
 * its rows and resolution back on the main thread. A generation number, raised by each refresh(),
 * ties workers, timers and named searches to the text they were started for, so late answers are
 * dropped. returnAction() decides what Return means from the current state, and updateReturnRow()
 * finds the row that does the same. A Return pressed too early is remembered in m_goWanted and
 * carried out by apply(), or given up after a timeout.
 */
#include "browser/panes/PathField.h"

#include "platform/AssignChanged.h"
#include "platform/ComputerSearch.h"
#include "platform/Clock.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {

// The slash after the home keeps neighbours out: with the home "/home/me", "/home/me/src" becomes
// "~/src" but "/home/media" stays whole. A home of "/" is not shortened, so the root keeps its own
// name.
QString tildePath(const QString &path, const QString &home)
{
    if (!home.isEmpty() && home != QLatin1String("/")) {
        if (path == home)
            return QStringLiteral("~");
        if (path.startsWith(home + QLatin1Char('/')))
            return QLatin1Char('~') + path.mid(home.size());
    }
    return path;
}

// One search shared by all fields, created empty on first use; while it is empty,
// startNamedSearch() does nothing.
PathField::NamedSearch &namedSearchHook()
{
    static PathField::NamedSearch hook;
    return hook;
}

}

void PathField::setNamedSearch(NamedSearch search)
{
    namedSearchHook() = std::move(search);
}

// What one worker hands to apply(). It is copied into the queued call, so nothing is shared
// between the threads.
struct PathField::Computed {
    QList<PathBarRow> rows;
    std::optional<PathResolver::Resolution> resolution;
};

PathField::PathField(QObject *parent) : QObject(parent) {}

PathField::~PathField() = default;

QString PathField::startText(const QString &folder, const QString &home)
{
    return tildePath(folder, home) + QLatin1Char('/');
}

// Only stores the values, as setApps() does: rows already shown stay as they are until the next
// setText().
void PathField::setContext(const QString &currentFolder, bool showHidden)
{
    m_folder = currentFolder;
    m_showHidden = showHidden;
}

void PathField::setApps(const QList<OpenInCatalogue::Installed> &installed,
                        const std::optional<OpenInCatalogue::Installed> &terminal)
{
    m_installed = installed;
    m_terminal = terminal;
}

void PathField::setText(const QString &text)
{
    const bool changed = text != m_text;
    m_text = text;
    setFailure(std::nullopt);
    if (changed)
        Q_EMIT textChanged();
    // Runs for unchanged text too, because the folder, the hidden setting or the apps may have
    // changed since the last time.
    refresh();
}

void PathField::setFailure(const std::optional<PathResolver::Failure> &failure)
{
    assignChanged(this, m_failure, failure, &PathField::failureChanged);
}

void PathField::refresh()
{
    const quint64 generation = ++m_generation;
    // Needed beside m_computedText: when the same text is worked out again the two texts are
    // equal, and only this flag tells isWorking() that the rows are old.
    m_pending = true;
    // The worker gets copies, since the members belong to the main thread and may change while it
    // runs.
    const QString text = m_text;
    const QString folder = m_folder;
    const bool hidden = m_showHidden;
    const auto installed = m_installed;
    const auto terminal = m_terminal;
    QPointer<PathField> self(this);
    // In the share of the typed path's drive: a dead one holds its own share of the field's
    // threads, and the text typed next on another drive is worked out meanwhile.
    const QString touched = PathResolver::path(text, folder).value_or(folder);
    WorkerPools::start(WorkerPools::Pool::PathField, touched, [self, generation, text, folder, hidden, installed, terminal] {
        Computed computed;
        const auto suggestions = PathResolver::suggestions(text, folder, hidden, kSuggestionLimit);
        const auto commands = PathCommand::matches(text, folder, installed, terminal);
        computed.rows = PathBarRow::list(commands, suggestions);
        computed.resolution = PathResolver::resolve(text, folder);
        // Goes through the application object because the field may be gone by now. The worker
        // only passes `self` along; it is tested and used on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, computed] {
                if (self)
                    self->apply(generation, computed);
            },
            Qt::QueuedConnection);
    });
}

void PathField::apply(quint64 generation, const Computed &computed)
{
    if (generation != m_generation)
        return; // the text changed meanwhile
    // Both lines must come before updateReturnRow(): until they are set, isWorking() is true and
    // returnAction() has no answer.
    m_pending = false;
    m_computedText = m_text;
    m_rows = computed.rows;
    m_resolution = computed.resolution;
    m_highlighted = 0;
    m_picked = false;
    updateReturnRow();
    Q_EMIT rowsChanged();
    startNamedSearch();
    // Comes last, so that the rows and the return row are up to date when goRequested is emitted.
    // The wish is cleared first, so one Return gives one request.
    if (m_goWanted) {
        m_goWanted = false;
        if (const auto action = returnAction())
            Q_EMIT goRequested(*action);
    }
}

// The order decides. A row picked with the arrows wins, then a path that exists, then an exact
// command, so typing "code" opens an item named "code" if the folder has one and runs the command
// otherwise. Text with no resolution closes the field. A path that wasn't found falls to the
// highlighted row, and is explained only when there are no rows.
std::optional<ReturnAction> PathField::returnAction() const
{
    const PathBarRow *highlightedRow = m_highlighted >= 0 && m_highlighted < m_rows.size() ? &m_rows.at(m_highlighted) : nullptr;
    if (m_picked && highlightedRow)
        return highlightedRow->returnAction();
    if (isWorking())
        return std::nullopt;
    if (m_resolution && m_resolution->kind != PathResolver::Resolution::Kind::notFound)
        return ReturnAction{ReturnAction::Kind::open, m_resolution->path, std::nullopt, {}, {}};
    if (!m_rows.isEmpty() && m_rows.first().kind == PathBarRow::Kind::command && m_rows.first().match.isExact)
        return m_rows.first().returnAction();
    if (!m_resolution)
        return ReturnAction{};
    if (highlightedRow)
        return highlightedRow->returnAction();
    return ReturnAction{ReturnAction::Kind::explain, {}, std::nullopt, m_resolution->failure, {}};
}

void PathField::updateReturnRow()
{
    m_returnRow.reset();
    const auto action = returnAction();
    if (!action)
        return;
    // Several rows may do the same thing, such as a path row and a named row for one folder; the
    // highlighted one is preferred so that the mark doesn't jump away from it.
    if (m_highlighted >= 0 && m_highlighted < m_rows.size() && m_rows.at(m_highlighted).performs(*action)) {
        m_returnRow = m_highlighted;
        return;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).performs(*action)) {
            m_returnRow = i;
            return;
        }
    }
}

void PathField::moveHighlight(int step)
{
    if (m_rows.isEmpty())
        return;
    const int count = int(m_rows.size());
    // The added count keeps the result from going negative, as % keeps the sign in C++: with 5
    // rows, a step of -1 from row 0 gives -1, then 4, the last row.
    m_highlighted = ((m_highlighted + step) % count + count) % count;
    m_picked = true;
    updateReturnRow();
    Q_EMIT rowsChanged();
}

void PathField::completeHighlighted()
{
    if (m_highlighted < 0 || m_highlighted >= m_rows.size())
        return;
    const PathBarRow &row = m_rows.at(m_highlighted);
    const QString home = QDir::homePath();
    switch (row.kind) {
    case PathBarRow::Kind::command:
        // Without an argument "." is filled in, which exactMatch() reads as the current folder, so
        // "co" completes to "code ." and still means the same.
        setText(row.match.word + QLatin1Char(' ') + row.match.argument.value_or(QStringLiteral(".")));
        break;
    case PathBarRow::Kind::path:
        // A folder gets a slash, so typing can go on inside it; a file doesn't.
        setText(tildePath(row.suggestion.path, home) + (row.suggestion.isFolder ? QStringLiteral("/") : QString()));
        break;
    case PathBarRow::Kind::named:
        setText(tildePath(row.suggestion.path, home) + QLatin1Char('/'));
        break;
    case PathBarRow::Kind::searchInside:
        break;
    }
}

void PathField::go()
{
    if (const auto action = returnAction()) {
        m_goWanted = false;
        Q_EMIT goRequested(*action);
        return;
    }
    // The text is still being worked out, so apply() will finish this Return.
    m_goWanted = true;
    // A drive that never answers would leave Return doing nothing: after a while the field
    // says so, and offers to open the path and wait there.
    const quint64 generation = m_generation;
    QPointer<PathField> self(this);
    // Gives up only if the same text is still waiting. Clearing m_goWanted stops a late answer
    // from opening something after the failure is shown.
    Clock::shared().after(kNoAnswer, this, [self, generation] {
        if (!self || !self->m_goWanted || generation != self->m_generation || !self->isWorking())
            return;
        self->m_goWanted = false;
        PathResolver::Failure failure;
        failure.typed = self->m_text;
        failure.target = PathResolver::path(self->m_text, self->m_folder).value_or(QString());
        const QString mount = WorkerPools::mountOf(failure.target);
        // Names the drive that holds the path; when that is the root or unknown, the path itself
        // says more.
        failure.notAnswering = mount.isEmpty() || mount == QLatin1String("/") ? failure.target : mount;
        self->setFailure(failure);
    });
}

void PathField::startNamedSearch()
{
    const QString query = ComputerSearch::trimmedSpacesAndTabs(m_text);
    if (!ComputerSearch::looksLikeSearch(query) || !namedSearchHook())
        return;
    const quint64 generation = m_generation;
    QPointer<PathField> self(this);
    // A newer text moves the generation on, which drops this search at every step.
    Clock::shared().after(kNamedPause, this, [self, generation, query] {
        if (!self || generation != self->m_generation)
            return;
        // Collected after the pause from the rows shown by then, so a folder already listed as a
        // path isn't listed again by name.
        QSet<QString> excluded;
        for (const PathBarRow &row : std::as_const(self->m_rows))
            if (row.kind == PathBarRow::Kind::path)
                excluded.insert(ComputerSearch::standardized(row.suggestion.path));
        namedSearchHook()(query, excluded, [self, generation, query](const QStringList &folders) {
            if (self)
                self->addNamed(generation, query, folders);
        });
    });
}

// Rows are only appended, so the highlighted index still points at the same row. The row for
// searching inside is added even when no folder was found, and at most 8 folders and that row join
// the list.
void PathField::addNamed(quint64 generation, const QString &query, const QStringList &folders)
{
    if (generation != m_generation || ComputerSearch::trimmedSpacesAndTabs(m_text) != query)
        return;
    for (const QString &folder : folders.mid(0, kNamedLimit)) {
        PathBarRow row;
        row.kind = PathBarRow::Kind::named;
        // Found by name, listed as folders: the search asks for folders only.
        row.suggestion = PathResolver::Suggestion{folder, true};
        m_rows.append(row);
    }
    PathBarRow inside;
    inside.kind = PathBarRow::Kind::searchInside;
    inside.words = query;
    m_rows.append(inside);
    // The new rows can change what Return does: with none before, a path that wasn't found was
    // explained, and now the highlighted first row is used.
    updateReturnRow();
    Q_EMIT rowsChanged();
}
