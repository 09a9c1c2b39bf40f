/*
 * Reads a folder into a date-ordered file list, keeps recent readings for reuse, and decides from
 * pointer events which favourite has its panel shown. A request enters at glance(): a fresh kept
 * reading answers it directly, otherwise a worker reads the folder and a queued call stores the
 * result and hands it over. The hover part has at most one timer pending, in m_change;
 * reconsider() drops it before choosing the next step.
 */
#include "browser/preview/FolderGlance.h"

#include "platform/AssignChanged.h"
#include "platform/ComputerSearch.h"
#include "platform/Clock.h"
#include "platform/Listing.h"
#include "platform/SortKeys.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

std::optional<FolderGlance> FolderGlance::read(const QString &folder)
{
    Listing::Options options;
    options.nameKeys = false;
    options.threads = 1;
    const Listing::Result listed = Listing::list(folder, options);
    if (!listed.ok())
        return std::nullopt;
    FolderGlance glance;
    for (const FileItem &item : listed.items) {
        if (item.isHidden)
            continue;
        if (item.isFolder) {
            ++glance.folderCount;
            continue;
        }
        const std::optional<QDateTime> date = item.added() ? item.added() : item.modified;
        glance.files.append({item.path(), item.name, date.value_or(QDateTime())});
    }
    sort(glance.files);
    return glance;
}

void FolderGlance::sort(QList<File> &files)
{
    std::stable_sort(files.begin(), files.end(), [](const File &a, const File &b) {
        // Two undated files pass both date tests as equal, so their names decide.
        if (a.date.isValid() != b.date.isValid())
            return a.date.isValid();
        if (a.date != b.date)
            return a.date > b.date;
        return SortKeys::compareTexts(a.name, b.name) < 0;
    });
}

QList<FolderGlance::File> FolderGlance::matching(const QString &filter) const
{
    const QString text = filter.trimmed();
    if (text.isEmpty())
        return files.mid(0, kShown);
    // The trimmed text goes in as one entry, inner spaces included; it is not split into words.
    const QStringList words{ComputerSearch::folded(text)};
    QList<File> out;
    // The files are already in glance order after read(), so stopping at the limit keeps the
    // newest matches.
    for (const File &file : files) {
        if (ComputerSearch::matchesAll(ComputerSearch::folded(file.name), words)) {
            out.append(file);
            if (out.size() == kShownFiltered)
                break;
        }
    }
    return out;
}

FolderGlances &FolderGlances::shared()
{
    static FolderGlances *glances = new FolderGlances;
    return *glances;
}

void FolderGlances::glance(const QString &folder, QObject *context, Done done)
{
    const QString key = ComputerSearch::standardized(folder);
    const auto kept = m_kept.constFind(key);
    // A failed reading is kept too, so a folder that could not be listed answers with nullopt from
    // here until it expires. On this path done runs before glance() returns.
    if (kept != m_kept.cend() && Clock::shared().monotonic() - kept->at < kKeptSeconds) {
        done(kept->glance);
        return;
    }
    QPointer<QObject> guard(context);
    // The reading runs to its end even when the asker has gone: the next one within 30 s uses it.
    WorkerPools::start(WorkerPools::Pool::Peek, folder, [folder, key, guard, done = std::move(done)] {
        const std::optional<FolderGlance> glance = FolderGlance::read(folder);
        // Queued to the thread of the shared object, so the worker never touches m_kept. Storing
        // comes before done, so a callback that asks for the same folder again finds the new
        // reading.
        QMetaObject::invokeMethod(&FolderGlances::shared(), [key, glance, guard, done] {
            FolderGlances::shared().store(key, glance);
            if (guard)
                done(glance);
        }, Qt::QueuedConnection);
    });
}

void FolderGlances::store(const QString &key, const std::optional<FolderGlance> &glance)
{
    Clock &clock = Clock::shared();
    m_kept.insert(key, {glance, clock.monotonic()});
    // Only expired readings go, so the map can stay above kPruneAbove while all of them are fresh.
    if (m_kept.size() <= kPruneAbove)
        return;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (clock.monotonic() - it->at >= kKeptSeconds)
            it = m_kept.erase(it);
        else
            ++it;
    }
}

FavoriteGlanceHover::FavoriteGlanceHover(QObject *parent)
    : QObject(parent),
      mayOpen([] {
          return QGuiApplication::applicationState() == Qt::ApplicationActive
              && QGuiApplication::mouseButtons() == Qt::NoButton;
      })
{
}

FavoriteGlanceHover::~FavoriteGlanceHover()
{
    cancelChange();
}

void FavoriteGlanceHover::setShown(const std::optional<QUuid> &shown)
{
    assignChanged(this, m_shown, shown, &FavoriteGlanceHover::shownChanged);
}

void FavoriteGlanceHover::cancelChange()
{
    if (m_change)
        Clock::shared().cancel(m_change);
    // Zero means that no timer is pending.
    m_change = 0;
}

void FavoriteGlanceHover::rowHover(const QUuid &favourite, bool inside)
{
    if (inside)
        m_overRow = favourite;
    else if (m_overRow == favourite)
        m_overRow.reset(); // a late "left" never clears the row already entered
    reconsider();
}

void FavoriteGlanceHover::setOverPanel(bool over)
{
    m_overPanel = over;
    reconsider();
}

void FavoriteGlanceHover::reconsider()
{
    cancelChange();
    // The pending close was cancelled just above, so a pointer that goes from the row into the
    // panel within closesAfter keeps it open.
    if (m_shown && (m_held || m_overPanel))
        return;
    if (!m_overRow) {
        if (!m_shown)
            return;
        m_change = Clock::shared().after(closesAfter, this, [this] {
            m_change = 0;
            if (!m_overRow && !m_overPanel)
                setShown(std::nullopt);
        });
        return;
    }
    // This also stops an open panel from switching rows, for example while a mouse button is down.
    if (mayOpen && !mayOpen())
        return;
    if (m_shown) {
        setShown(m_overRow);
        return;
    }
    const QUuid wanted = *m_overRow;
    m_change = Clock::shared().after(opensAfter, this, [this, wanted] {
        m_change = 0;
        // Both conditions are tested again when the timer fires, since a button may have been
        // pressed during the wait.
        if (m_overRow == wanted && (!mayOpen || mayOpen()))
            setShown(wanted);
    });
}

void FavoriteGlanceHover::hold()
{
    if (!m_shown)
        return;
    // Once set, this keeps reconsider() from closing or switching the panel until dismiss() clears
    // it.
    m_held = true;
    cancelChange();
}

void FavoriteGlanceHover::dismiss()
{
    cancelChange();
    // The hover state is cleared before setShown() so that a handler of shownChanged finds no row
    // or hold left over.
    m_overRow.reset();
    m_overPanel = false;
    m_held = false;
    setShown(std::nullopt);
}
