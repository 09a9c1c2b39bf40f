#include "browser/model/DirectoryWatcher.h"

#include "platform/Watcher.h"

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

void DirectoryWatcher::watch(const QString &folder, std::function<void()> onChange)
{
    stop();
    const Watcher::Handle handle = Watcher::shared().watch(folder, [onChange = std::move(onChange)](quint32) {
        if (onChange)
            onChange();
    });
    if (handle == 0)
        return;
    m_handle = handle;
    m_path = folder;
}

void DirectoryWatcher::stop()
{
    if (m_handle != 0)
        Watcher::shared().unwatch(m_handle);
    m_handle = 0;
    m_path.clear();
}
