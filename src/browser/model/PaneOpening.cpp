// Opening items (into the pane, to the Markdown page, unpacked, or to their application,
// with programs started only after the user agreed) and the two previews: Peek and the
// single Peek (one item).
#include "browser/model/PaneOpening.h"

#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Archive.h"
#include "platform/DesktopEntry.h"
#include "platform/Opener.h"
#include "settings/MarkdownOpener.h"

#include <QFileInfo>

namespace {

const QSet<QString> &markdownExtensions()
{
    return MarkdownOpener::fileExtensions();
}

// The text after the last dot, in lower case: "Plan.MD" gives "md", "a.tar.GZ" gives "gz". The
// test dot <= 0 covers both a name without a dot (-1) and one whose only dot leads it, such as
// ".profile"; both give an empty string.
QString lowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

// The hooks an opening calls, taken from the pane's services: they read the file (its first
// bytes, its type, an application's entry) and start programs, so they run on a worker.
struct OpeningHooks {
    // Any hook may be empty, as a pane need not offer every service; each is tested before it is
    // called.
    std::function<QString(const QString &, OpenWay)> openWithSystem;
    std::function<bool(const QString &)> isLaunchRisk;
    std::function<bool(const QString &, const QString &)> openWithApplication;
};

// What an opening found: the files that would start a program (they wait for the user's
// answer) and why others could not be opened.
struct OpeningAnswer {
    QStringList risky;
    QStringList problems;
};

// Goes through all the paths even when one fails. With `check`, a file found to be a launch risk
// is only noted in `risky` and not opened; without it, or without an isLaunchRisk hook, every path
// goes straight to the system.
OpeningAnswer openEach(const OpeningHooks &hooks, const QStringList &paths, OpenWay way, bool check)
{
    OpeningAnswer answer;
    for (const QString &path : paths) {
        if (check && hooks.isLaunchRisk && hooks.isLaunchRisk(path))
            answer.risky.append(path);
        else if (hooks.openWithSystem)
            answer.problems.append(hooks.openWithSystem(path, way));
    }
    return answer;
}

} // namespace

// Only OpenWay::run passes on that the user agreed. A normal opening goes out as NotAsked, even
// after openEach found no risk in the file.
QString openWithPlatform(const QString &path, OpenWay way)
{
    const Opener::Confirmation confirmation = way == OpenWay::run ? Opener::Confirmation::Given
        : way == OpenWay::asDocument                              ? Opener::Confirmation::AsDocument
                                                                  : Opener::Confirmation::NotAsked;
    return Opener::shared().open(path, confirmation).message;
}

// Sets these three hooks and leaves the other services as they are. The lambdas capture nothing,
// so they hold no pane while they run on a worker.
void PaneModel::addPlatformServices(PaneServices &services)
{
    services.openWithSystem = [](const QString &path, OpenWay way) { return openWithPlatform(path, way); };
    services.isLaunchRisk = [](const QString &path) { return Opener::isLaunchRisk(path); };
    services.openWithApplication = [](const QString &path, const QString &application) {
        // False tells openChecked to fall back to the system's way of opening, so an application
        // that has since been removed does not stop the file from opening.
        if (!application.endsWith(QLatin1String(".desktop")) || !QFileInfo::exists(application))
            return false;
        const std::optional<DesktopEntry> entry =
            DesktopEntry::load(application, QFileInfo(application).fileName());
        // The order matters: the entry is read only once it is known to have loaded, and started
        // only if it is launchable.
        return entry && entry->isLaunchable() && Opener::shared().openWith(path, *entry).ok();
    };
}

PaneOpening::PaneOpening(DirectoryModel &pane)
    : m_pane(pane)
{
}

PaneOpening::~PaneOpening() = default;

void PaneOpening::open(const FileItem &item)
{
    if (item.isFolder) {
        m_pane.navigate(item.path(), false);
        return;
    }
    // A link to a folder opens the folder it leads to, so the pane then shows the target's path
    // and not the link's.
    if (item.isLinkToFolder()) {
        m_pane.navigate(item.linkedFolder(), false);
        return;
    }
    openFile(item, true);
}

// `single` lets a Markdown file go to the opener the user chose; without it, such a file takes the
// same way as any other.
void PaneOpening::openFile(const FileItem &item, bool single)
{
    const QString path = item.path();
    const QString extension = lowerExtension(item.name);
    if (single && markdownExtensions().contains(extension)) {
        const MarkdownOpener opener = m_pane.services().markdownOpener ? m_pane.services().markdownOpener() : MarkdownOpener();
        // Without the opensMarkdown service this choice falls through to launch() below, so the
        // file still opens.
        if (opener.kind() == MarkdownOpener::Kind::quendo && m_pane.services().opensMarkdown) {
            m_pane.services().opensMarkdown(path);
            return;
        }
        if (opener.kind() == MarkdownOpener::Kind::app && m_pane.services().openWithApplication) {
            // The application is tried first, without the risk check; if it does not take the
            // file, openChecked checks the file and hands it to the system.
            openChecked({path}, false, opener.applicationUrl().toLocalFile());
            return;
        }
        launch({path});
        return;
    }
    if (Archive::extensions().contains(extension)) {
        if (m_pane.services().unpack)
            m_pane.services().unpack(path, true);
        else
            launch({path}); // unpacking arrives with the archive viewer; the system opens it meanwhile
        return;
    }
    launch({path});
}

// Every opening runs on the file-opening pool, in the share of the first file's drive: a
// dead mount holds that share, never the window. Its answer is applied here, on the main
// thread, while the pane exists.
void PaneOpening::startOpening(const QString &path, std::function<OpeningResult()> work,
                               std::function<void(PaneOpening &, const OpeningResult &)> apply)
{
    // Counted on the main thread before the work is handed over, and counted down when its answer
    // arrives.
    ++m_openings;
    PaneModel::runOn<OpeningResult>(WorkerPools::Pool::FileOpening, path, this, std::move(work),
                                    [apply = std::move(apply)](PaneOpening *opening, const OpeningResult &result) {
                                        // Lowered before `apply`, so that an answer which starts
                                        // another opening does not find this one still counted.
                                        --opening->m_openings;
                                        apply(*opening, result);
                                    });
}

void PaneOpening::openChecked(const QStringList &paths, bool documentOnly, const QString &application)
{
    // paths.first() below picks the drive's share of the pool, so an empty list has to end here.
    if (paths.isEmpty())
        return;
    const PaneServices &services = m_pane.services();
    // Copies of the hooks, made on the main thread: the worker uses these and never reaches into
    // the pane.
    const OpeningHooks hooks{services.openWithSystem, services.isLaunchRisk, services.openWithApplication};
    startOpening(
        paths.first(),
        [hooks, paths, application] {
            // A chosen application that opens the file ends it; else the system's way.
            if (!application.isEmpty() && hooks.openWithApplication && hooks.openWithApplication(paths.first(), application))
                return OpeningResult{};
            // The files without risk are opened at once, while the risky ones wait. Of three files
            // with one program among them, two open now and the third goes into the launch
            // request.
            const OpeningAnswer answer = openEach(hooks, paths, OpenWay::normal, true);
            return OpeningResult{answer.risky, answer.problems};
        },
        [documentOnly](PaneOpening &opening, const OpeningResult &result) {
            // Applied on the main thread. A new launch request takes the place of one still
            // unanswered, and its fresh id lets answerLaunch tell the two apart.
            opening.reportOpenProblems(result.problems);
            if (!result.risky.isEmpty())
                PaneModel::assign(&opening, opening.m_launchRequest,
                                  std::optional<LaunchRequest>(LaunchRequest{QUuid::createUuid(), result.risky, documentOnly}),
                                  &PaneOpening::launchRequestChanged);
        });
}

// Opens without a risk check, so it is for files whose way of opening is already settled, as after
// the user's answer. `done` may be empty; the problems it gets can include empty strings.
void PaneOpening::handToSystem(const QStringList &paths, OpenWay way,
                               std::function<void(DirectoryModel &pane, const QStringList &problems)> done)
{
    if (paths.isEmpty())
        return;
    const OpeningHooks hooks{m_pane.services().openWithSystem, {}, {}};
    startOpening(
        paths.first(), [hooks, paths, way] { return OpeningResult{{}, openEach(hooks, paths, way, false).problems}; },
        [done = std::move(done)](PaneOpening &opening, const OpeningResult &result) {
            if (done)
                done(opening.m_pane, result.problems);
        });
}

void PaneOpening::launch(const QStringList &paths) { openChecked(paths, false); }

// The request this may raise is marked documentOnly, so the file is never run, whatever the user
// answers.
void PaneOpening::openArchiveCopy(const QString &path) { openChecked({path}, true); }

void PaneOpening::answerLaunch(const QUuid &id, LaunchAnswer answer)
{
    // An answer to a request that was already answered or replaced does nothing.
    if (!m_launchRequest || m_launchRequest->id != id)
        return;
    // Copied first, because clearing the request below would take the paths with it.
    const QStringList paths = m_launchRequest->paths;
    if (m_launchRequest->documentOnly && answer == LaunchAnswer::run)
        answer = LaunchAnswer::openAsDocument;
    // The request is cleared for every answer, cancel included, before anything opens.
    PaneModel::assign(this, m_launchRequest, std::optional<LaunchRequest>(), &PaneOpening::launchRequestChanged);
    if (answer == LaunchAnswer::cancel || !m_pane.services().openWithSystem)
        return;
    handToSystem(paths, answer == LaunchAnswer::run ? OpenWay::run : OpenWay::asDocument,
                 [](DirectoryModel &pane, const QStringList &problems) { pane.opening().reportOpenProblems(problems); });
}

// An open that failed says why, in the pane's alert.
void PaneOpening::reportOpenProblems(QStringList problems)
{
    // openEach leaves one entry per opened file, empty where nothing went wrong. Three files with
    // one failure thus give a single line, and with no failure the alert is left untouched.
    problems.removeAll(QString());
    if (!problems.isEmpty())
        m_pane.actions().setAlertMessage(problems.join(u'\n'));
}

void PaneOpening::openItems(const QSet<QString> &paths)
{
    QList<FileItem> chosen;
    // Going through the listing puts the files in its order, which the set does not have, and
    // drops paths that are no longer in it.
    const QList<FileItem> all = m_pane.allItems();
    for (const FileItem &item : all)
        if (paths.contains(item.path()))
            chosen.append(item);
    // A single item takes the full way through open(): into a folder, or to the Markdown opener.
    // Among several, folders are skipped and Markdown files go to the system.
    if (chosen.size() == 1) {
        open(chosen.first());
        return;
    }
    QStringList toLaunch;
    for (const FileItem &item : std::as_const(chosen)) {
        if (item.isFolder || item.isLinkToFolder())
            continue;
        if (Archive::hasArchiveExtension(item.name) && m_pane.services().unpack)
            m_pane.services().unpack(item.path(), true);
        else
            toLaunch.append(item.path());
    }
    // May be empty, when only folders or archives were chosen; openChecked then returns at once.
    launch(toLaunch);
}

void PaneOpening::togglePeek()
{
    if (m_peek) {
        closePeek();
        return;
    }
    QStringList rowPaths;
    const QList<FileItem> rows = m_pane.displayRows();
    for (const FileItem &row : rows)
        rowPaths.append(row.path());
    std::optional<Peek> made = Peek::make(rowPaths, m_pane.selection().paths());
    if (!made) {
        // Picked files that the arrangement keeps out of the rows (inside a closed group of
        // Downloads, picked from another page) still show: those alone, in listing order.
        QStringList picked;
        for (const FileItem &item : m_pane.selectedItems())
            picked.append(item.path());
        if (!picked.isEmpty())
            made = Peek{picked, 0, false};
    }
    PaneModel::assign(this, m_peek, made, &PaneOpening::peekChanged);
    // The single Peek closes only when Peek really opened; with nothing to show, it stays as it
    // was.
    if (made)
        PaneModel::assign(this, m_singlePeekPath, QString(), &PaneOpening::singlePeekPathChanged);
}

void PaneOpening::closePeek()
{
    PaneModel::assign(this, m_peek, std::optional<Peek>(), &PaneOpening::peekChanged);
}

void PaneOpening::movePeek(int by)
{
    if (!m_peek || m_peek->paths.isEmpty())
        return;
    Peek moved = *m_peek;
    // Stops at both ends instead of wrapping: with 5 paths, index 4 moved by 1 stays 4, and index
    // 1 moved by -3 becomes 0. The list is not empty here, so the upper bound is at least 0.
    moved.index = std::clamp(moved.index + by, 0, int(moved.paths.size()) - 1);
    PaneModel::assign(this, m_peek, std::optional<Peek>(moved), &PaneOpening::peekChanged);
    // Set after m_peek, so whatever reacts to the selection already finds Peek on the new item.
    if (moved.followsSelection)
        m_pane.selection().set({moved.current()});
}

// Looked up by path at each call, so it gives the item's current values, and none once the pane no
// longer finds it.
std::optional<FileItem> PaneOpening::peekedItem() const
{
    if (!m_peek)
        return std::nullopt;
    if (const FileItem *item = m_pane.findItem(m_peek->current()))
        return *item;
    return std::nullopt;
}

void PaneOpening::toggleSinglePeek()
{
    // An empty path stands for a closed single Peek.
    if (!m_singlePeekPath.isEmpty()) {
        PaneModel::assign(this, m_singlePeekPath, QString(), &PaneOpening::singlePeekPathChanged);
        return;
    }
    QString path;
    if (const std::optional<FileItem> item = m_pane.selectedItem()) {
        path = item->path();
    } else if (!m_pane.selection().isEmpty()) {
        // With no single selected item to take, the first selected one in the order shown is used.
        // If none is shown, the path stays empty and nothing opens.
        const QList<FileItem> shown = m_pane.shownItems();
        for (const FileItem &shown : shown) {
            if (m_pane.selection().contains(shown.path())) {
                path = shown.path();
                break;
            }
        }
    }
    PaneModel::assign(this, m_singlePeekPath, path, &PaneOpening::singlePeekPathChanged);
}

void PaneOpening::followListing(bool countKept)
{
    if (!m_peek)
        return;
    // Peek follows listing changes: narrowed to what still exists.
    const QString showing = m_peek->current();
    // With `countKept` and the peeked item still there, the set of all paths below need not be
    // built, which matters in a long listing.
    if (countKept && m_pane.findItem(showing))
        return;
    QSet<QString> existing;
    const QList<FileItem> all = m_pane.allItems();
    for (const FileItem &item : all)
        existing.insert(item.path());
    // Kept because the assignment below overwrites m_peek, and the item shown before is needed to
    // tell whether Peek moved.
    const std::optional<Peek> before = m_peek;
    const std::optional<Peek> narrowed = Peek::keeping(existing, *m_peek);
    // The selection moves only when Peek had to go to another item. If a different file vanished,
    // the list shrinks but the selection is left alone; if nothing remains, Peek closes.
    if (PaneModel::assign(this, m_peek, narrowed, &PaneOpening::peekChanged) && narrowed && narrowed->followsSelection
        && narrowed->current() != before->current())
        m_pane.selection().set({narrowed->current()});
}

void PaneOpening::closePreviews()
{
    PaneModel::assign(this, m_singlePeekPath, QString(), &PaneOpening::singlePeekPathChanged);
    PaneModel::assign(this, m_peek, std::optional<Peek>(), &PaneOpening::peekChanged);
}
