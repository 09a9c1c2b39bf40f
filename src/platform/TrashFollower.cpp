/*
 * Keeps a watch on the folders of the last Trash listing except the home one, replaced at each
 * follow(), plus one lasting connection to drive changes; both run the same callback.
 */
#include "platform/TrashFollower.h"

#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "platform/Watcher.h"

TrashFollower::TrashFollower(std::function<void()> changed, QObject *parent)
    : QObject(parent), m_changed(std::move(changed))
{
}

TrashFollower::~TrashFollower()
{
    unwatch();
}

void TrashFollower::follow()
{
    // Without this, a folder in two successive listings would be watched twice.
    unwatch();
    m_following = true;
    // Connected at the first listing only: most owners never show the Trash.
    if (!m_drivesFollowed) {
        m_drivesFollowed = true;
        connect(&Volumes::shared(), &Volumes::volumesChanged, this, [this] {
            // The connection outlives stop(), so this flag silences drive changes afterwards.
            if (m_following && m_changed)
                m_changed();
        });
    }
    const QString home = Trash::homeFilesFolder();
    for (const QString &folder : Trash::listedFilesFolders()) {
        if (folder == home)
            continue; // its owner watches the folder it shows
        const Watcher::Handle handle = Watcher::shared().watch(folder, [this](quint32) {
            if (m_changed)
                m_changed();
        });
        if (handle)
            m_handles.append(handle);
    }
}

void TrashFollower::stop()
{
    unwatch();
    m_following = false;
}

void TrashFollower::unwatch()
{
    for (const quint64 handle : std::as_const(m_handles))
        Watcher::shared().unwatch(handle);
    // Emptied so that the destructor, running after stop(), doesn't release the same handles
    // again.
    m_handles.clear();
}
