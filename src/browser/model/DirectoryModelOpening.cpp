// Opening items (into the pane, to the Markdown page, unpacked, or to their application,
// with programs started only after the user agreed) and the two previews: Peek and the
// Quick Look stand-in.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Archive.h"
#include "platform/DesktopEntry.h"
#include "platform/Opener.h"
#include "settings/MarkdownOpener.h"

#include <QFileInfo>

namespace {

// Decides what happens when items are opened and keeps the state behind the two previews. A single
// item goes through open, which navigates into folders and hands files to openFile; several go
// through openItems, which skips folders. Files that are neither shown as Markdown nor unpacked
// end in launch, which opens the harmless ones at once and parks the risky ones in m_launchRequest
// until answerLaunch receives a reply with the same id. Failure messages from either route meet in
// reportOpenProblems. Peek and Quick Look each hold one tracked value, m_peek and m_quickLookPath,
// and opening Peek clears the other.
const QSet<QString> &markdownExtensions()
{
    return MarkdownOpener::fileExtensions();
}

// A dot at position 0 does not start an extension, so ".profile" and "README" both give an empty
// string, while "Notes.MD" gives "md". Just the last part counts: "a.tar.gz" gives "gz".
QString lowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

// Translates the pane's way of opening into the opener's confirmation. Given is passed for
// OpenWay::run alone, so a normal open still tells the opener that nobody was asked. The returned
// message is empty when there is nothing to report, which reportOpenProblems relies on.
QString openWithPlatform(const QString &path, OpenWay way)
{
    const Opener::Confirmation confirmation = way == OpenWay::run ? Opener::Confirmation::Given
        : way == OpenWay::asDocument                              ? Opener::Confirmation::AsDocument
                                                                  : Opener::Confirmation::NotAsked;
    return Opener::shared().open(path, confirmation).message;
}

void PaneModel::addPlatformServices(PaneServices &services)
{
    services.openWithSystem = [](const QString &path, OpenWay way) { return openWithPlatform(path, way); };
    services.isLaunchRisk = [](const QString &path) { return Opener::isLaunchRisk(path); };
    services.openWithApplication = [](const QString &path, const QString &application) {
        // A false result here is not reported as an error: openFile takes it as the sign to fall
        // back to launch. The application must be an existing .desktop file, so an empty path from
        // an unset choice ends here too.
        if (!application.endsWith(QLatin1String(".desktop")) || !QFileInfo::exists(application))
            return false;
        const std::optional<DesktopEntry> entry =
            DesktopEntry::load(application, QFileInfo(application).fileName());
        // The entry is tested before it is dereferenced, since load may give nothing; the order of
        // these conditions matters.
        return entry && entry->isLaunchable() && Opener::shared().openWith(path, *entry).ok();
    };
}

void DirectoryModel::open(const FileItem &item)
{
    if (item.isFolder) {
        navigate(item.path(), false);
        return;
    }
    // A link to a folder navigates to the folder it points to, not to the link's own path, so the
    // pane's current folder becomes the target.
    if (item.isLinkToFolder()) {
        navigate(item.linkedFolder, false);
        return;
    }
    openFile(item, true);
}

// Tries the special destinations in order: Markdown, then archives, then the ordinary launch. With
// `single` false the Markdown step is passed over and a Markdown file is launched like any other.
void DirectoryModel::openFile(const FileItem &item, bool single)
{
    const QString path = item.path();
    const QString extension = lowerExtension(item.name);
    if (single && markdownExtensions().contains(extension)) {
        // Services are optional callbacks, so each is tested before it is called; without this one
        // a default-constructed MarkdownOpener decides.
        const MarkdownOpener opener = m_services.markdownOpener ? m_services.markdownOpener() : MarkdownOpener();
        if (opener.kind() == MarkdownOpener::Kind::quendo && m_services.opensMarkdown) {
            m_services.opensMarkdown(path);
            return;
        }
        // Returns only if the chosen application really took the file. A missing service or a
        // failed start falls through to launch, so the file still gets opened by the system's
        // choice.
        if (opener.kind() == MarkdownOpener::Kind::app && m_services.openWithApplication
            && m_services.openWithApplication(path, opener.applicationUrl().toLocalFile()))
            return;
        launch({path});
        return;
    }
    if (Archive::extensions().contains(extension)) {
        if (m_services.unpack)
            m_services.unpack(path, true);
        else
            launch({path}); // unpacking arrives with the archive viewer; the system opens it meanwhile
        return;
    }
    launch({path});
}

// Splits the paths: those without a launch risk open immediately, the risky ones are gathered into
// one request. Of three paths with one risky, two open now and the request holds one. Nothing
// risky is opened from here; that waits for answerLaunch.
void DirectoryModel::launch(const QStringList &paths)
{
    QStringList risky;
    QStringList problems;
    for (const QString &path : paths) {
        if (m_services.isLaunchRisk && m_services.isLaunchRisk(path))
            risky.append(path);
        else if (m_services.openWithSystem)
            problems.append(m_services.openWithSystem(path, OpenWay::normal));
    }
    // Reported before the request is published, so a failure among the ordinary files is not held
    // back until the user answers.
    reportOpenProblems(problems);
    // A fresh id marks each request. A newer request replaces one still waiting, and a late answer
    // to the old one then fails the id test in answerLaunch.
    if (!risky.isEmpty())
        assign(m_launchRequest, std::optional<LaunchRequest>(LaunchRequest{QUuid::createUuid(), risky}),
               &DirectoryModel::launchRequestChanged);
}

// Works like launch for one file taken out of an archive, except that its request is marked
// document-only: answerLaunch will not run it whatever the answer.
void DirectoryModel::openArchiveCopy(const QString &path)
{
    if (m_services.isLaunchRisk && m_services.isLaunchRisk(path)) {
        assign(m_launchRequest, std::optional<LaunchRequest>(LaunchRequest{QUuid::createUuid(), {path}, true}),
               &DirectoryModel::launchRequestChanged);
        return;
    }
    if (m_services.openWithSystem)
        reportOpenProblems({m_services.openWithSystem(path, OpenWay::normal)});
}

void DirectoryModel::answerLaunch(const QUuid &id, LaunchAnswer answer)
{
    // An answer counts only for the request now waiting. One that arrives after the request was
    // answered or replaced is ignored.
    if (!m_launchRequest || m_launchRequest->id != id)
        return;
    // Copied out first, because clearing m_launchRequest below destroys the list it holds.
    const QStringList paths = m_launchRequest->paths;
    // The document-only rule is enforced here and not left to whoever shows the question: an
    // answer of run becomes openAsDocument.
    if (m_launchRequest->documentOnly && answer == LaunchAnswer::run)
        answer = LaunchAnswer::openAsDocument;
    // Cleared before anything is opened and also on cancel, so the same request cannot be answered
    // twice.
    assign(m_launchRequest, std::optional<LaunchRequest>(), &DirectoryModel::launchRequestChanged);
    if (answer == LaunchAnswer::cancel || !m_services.openWithSystem)
        return;
    QStringList problems;
    for (const QString &path : paths)
        problems.append(m_services.openWithSystem(path, answer == LaunchAnswer::run ? OpenWay::run : OpenWay::asDocument));
    reportOpenProblems(problems);
}

// An open that failed says why, in the pane's alert.
void DirectoryModel::reportOpenProblems(QStringList problems)
{
    // Successful opens leave empty strings in the list. Without removing them, two successes would
    // join into a lone line break and raise an alert with no text.
    problems.removeAll(QString());
    if (!problems.isEmpty())
        m_actions.setAlertMessage(problems.join(u'\n'));
}

void DirectoryModel::openItems(const QSet<QString> &paths)
{
    // Filtering allItems, instead of walking the set, gives the items in the listing's order and
    // drops paths that are no longer there.
    QList<FileItem> chosen;
    const QList<FileItem> all = allItems();
    for (const FileItem &item : all)
        if (paths.contains(item.path()))
            chosen.append(item);
    // One item gets the full treatment of open, including navigation and the Markdown choice. The
    // count includes folders, so a folder and a Markdown file picked together make two: the folder
    // is skipped and the file launched.
    if (chosen.size() == 1) {
        open(chosen.first());
        return;
    }
    QStringList toLaunch;
    for (const FileItem &item : std::as_const(chosen)) {
        if (item.isFolder || item.isLinkToFolder())
            continue;
        if (Archive::hasArchiveExtension(item.name) && m_services.unpack)
            m_services.unpack(item.path(), true);
        else
            toLaunch.append(item.path());
    }
    launch(toLaunch);
}

void DirectoryModel::togglePeek()
{
    if (m_peek) {
        closePeek();
        return;
    }
    // Peek steps through the rows as displayed, so their paths are passed in display order
    // together with the selection.
    QStringList rowPaths;
    const QList<FileItem> rows = displayRows();
    for (const FileItem &row : rows)
        rowPaths.append(row.path());
    std::optional<Peek> made = Peek::make(rowPaths, m_selection.paths());
    if (!made) {
        // Picked files that the arrangement keeps out of the rows (inside a closed group of
        // Downloads, picked from another page) still show: those alone, in listing order.
        QStringList picked;
        for (const FileItem &item : selectedItems())
            picked.append(item.path());
        if (!picked.isEmpty())
            made = Peek{picked, 0, false};
    }
    // `made` may still be empty here, when nothing could be shown; then Peek stays closed and
    // Quick Look is left as it was.
    assign(m_peek, made, &DirectoryModel::peekChanged);
    if (made)
        assign(m_quickLookPath, QString(), &DirectoryModel::quickLookPathChanged);
}

void DirectoryModel::closePeek()
{
    assign(m_peek, std::optional<Peek>(), &DirectoryModel::peekChanged);
}

void DirectoryModel::movePeek(int by)
{
    // An empty list must be refused before the clamp, whose upper bound would be -1, below its
    // lower bound.
    if (!m_peek || m_peek->paths.isEmpty())
        return;
    Peek moved = *m_peek;
    // Stops at both ends without wrapping: with five paths, index 4 moved by 1 stays 4, and index
    // 1 moved by -3 becomes 0.
    moved.index = std::clamp(moved.index + by, 0, int(moved.paths.size()) - 1);
    assign(m_peek, std::optional<Peek>(moved), &DirectoryModel::peekChanged);
    // Selection moves along only for a Peek that follows it. One showing several picked files
    // leaves them selected while the user steps through.
    if (moved.followsSelection)
        m_selection.set({moved.current()});
}

std::optional<FileItem> DirectoryModel::peekedItem() const
{
    if (!m_peek)
        return std::nullopt;
    // Looked up anew on each call since m_peek stores just paths; an item that has since left the
    // listing gives nothing.
    if (const FileItem *item = findItem(m_peek->current()))
        return *item;
    return std::nullopt;
}

void DirectoryModel::toggleQuickLook()
{
    if (!m_quickLookPath.isEmpty()) {
        assign(m_quickLookPath, QString(), &DirectoryModel::quickLookPathChanged);
        return;
    }
    QString path;
    if (const std::optional<FileItem> item = selectedItem()) {
        path = item->path();
    } else if (!m_selection.isEmpty()) {
        // With no single selected item to show, the first selected one in shown order is taken. If
        // none of them is shown, the path stays empty and Quick Look stays closed.
        const QList<FileItem> shown = shownItems();
        for (const FileItem &shown : shown) {
            if (m_selection.contains(shown.path())) {
                path = shown.path();
                break;
            }
        }
    }
    assign(m_quickLookPath, path, &DirectoryModel::quickLookPathChanged);
}
