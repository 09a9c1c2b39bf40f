/*
 * Runs a folder pick for the browser windows: start() stores the caller's follow-up and raises two
 * flags, one for the running pick and one that is taken once with takeWantsFolders(). The pick
 * ends either through the bar, where add() or cancel() runs the follow-up, or through finish(),
 * which drops it. offer() changes nothing; it works out from the selection and the saved list what
 * the button would add and say.
 */
#include "shelf/QuickAccessPicker.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/AssignChanged.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

QString pickerTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("QuickAccessPicker", text, comment);
}

}

QuickAccessPicker &QuickAccessPicker::shared()
{
    // The shared pick begins with no way to bring a window forward, so start() leaves that step
    // out until setBringForward() supplies one.
    static QuickAccessPicker *instance = nullptr;
    return SharedInstances::held(instance, [] { return new QuickAccessPicker(SavedFolders::quickAccess(), {}); });
}

QuickAccessPicker::QuickAccessPicker(SavedFolders &list, std::function<void()> bringForward, QObject *parent)
    : FolderPick(parent), m_list(list), m_bringForward(std::move(bringForward))
{
}

void QuickAccessPicker::setPicking(bool picking)
{
    assignChanged(this, m_picking, picking, &QuickAccessPicker::pickingChanged);
}

bool QuickAccessPicker::takeWantsFolders()
{
    // Reading the wish uses it up, so one caller gets true for each start().
    const bool wanted = m_wantsFolders;
    m_wantsFolders = false;
    return wanted;
}

void QuickAccessPicker::start(std::function<void()> afterwards)
{
    m_afterwards = std::move(afterwards);
    m_wantsFolders = true;
    Q_EMIT wantsFoldersChanged();
    setPicking(true);
    // Comes last, so whatever it brings up already finds the pick running.
    if (m_bringForward)
        m_bringForward();
}

void QuickAccessPicker::finish()
{
    m_wantsFolders = false;
    m_afterwards = nullptr;
    setPicking(false);
}

void QuickAccessPicker::endThroughBar()
{
    // Copied out because finish() clears the member. Running it after finish() also lets the
    // follow-up start a new pick without having it ended at once.
    const std::function<void()> afterwards = m_afterwards;
    finish();
    if (afterwards)
        afterwards();
}

int QuickAccessPicker::add(const QStringList &paths)
{
    const int added = m_list.add(paths);
    endThroughBar();
    return added;
}

void QuickAccessPicker::cancel()
{
    endThroughBar();
}

QuickAccessPicker::Offer QuickAccessPicker::offer(const QList<Candidate> &selection, const Candidate &current,
                                                  bool showsFolder) const
{
    if (!showsFolder)
        return {{}, pickerTr("Choose a folder first", "Add Folder to Quick Access bar's button, when no folder is showing")};
    const QList<Candidate> candidates = selection.isEmpty() ? QList<Candidate>{current} : selection;
    QStringList offered;
    bool someNotListed = false;
    for (const Candidate &candidate : candidates) {
        // A link is looked up by the folder it leads to, yet its own path goes into the offer; a
        // link to a listed folder is not offered.
        const QString target = !candidate.linkedFolder.isEmpty() ? candidate.linkedFolder : candidate.path;
        const bool folder = candidate.isFolder || !candidate.linkedFolder.isEmpty();
        if (folder && !m_list.contains(target))
            offered.append(candidate.path);
        if (!m_list.contains(candidate.path))
            someNotListed = true;
    }
    // A root path has an empty file name, so the whole path stands in for it.
    if (offered.size() == 1)
        return {offered, pickerTr("Add “%1”", "Add Folder to Quick Access bar's button; the value is the folder's name")
                             .arg(PathText::shown(QFileInfo(offered.first()).fileName().isEmpty()
                                                      ? offered.first()
                                                      : QFileInfo(offered.first()).fileName()))};
    if (offered.size() > 1)
        return {offered, pickerTr("Add %1 Folders", "Add Folder to Quick Access bar's button; the value is how many "
                                              "folders are selected (always more than one)")
                             .arg(QLocale().toString(offered.size()))};
    // Reached with nothing to offer. A plain file that is not in the list ends here; a selection
    // made up of listed paths goes on to the last text.
    if (someNotListed)
        return {{}, pickerTr("Can't add this folder", "Add Folder to Quick Access bar's button, for a folder that can't be "
                                                "added")};
    return {{}, pickerTr("Already in Quick Access", "Add Folder to Quick Access bar's button, when the folder is already "
                                              "there")};
}
