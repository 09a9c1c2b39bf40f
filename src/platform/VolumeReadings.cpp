/*
 * Keeps the last space figures of each device and signals only when they differ. read() does the
 * blocking disk calls and touches no shared state, so a worker can run it and pass its result to
 * take() on the main thread.
 */
#include "platform/VolumeReadings.h"

#include "platform/PathText.h"
#include "platform/SharedInstances.h"

#include <sys/stat.h>

VolumeReadings &VolumeReadings::shared()
{
    static VolumeReadings *instance = nullptr;
    return SharedInstances::held(instance, [] { return new VolumeReadings(); });
}

std::optional<VolumeReadings::Reading> VolumeReadings::read(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(PathText::encode(path).constData(), &info) != 0)
        return std::nullopt;
    const std::optional<VolumeSpace> space = VolumeSpace::read(path);
    if (!space)
        return std::nullopt;
    return Reading{quint64(info.st_dev), *space};
}

void VolumeReadings::take(const Reading &reading)
{
    const auto found = m_latest.constFind(reading.device);
    if (found != m_latest.constEnd() && *found == reading.space)
        return;
    // Stored before the signal, so a slot that asks latest() already gets the new figures.
    m_latest.insert(reading.device, reading.space);
    Q_EMIT changed(reading.device, reading.space);
}

std::optional<VolumeSpace> VolumeReadings::latest(quint64 device) const
{
    const auto found = m_latest.constFind(device);
    return found == m_latest.constEnd() ? std::nullopt : std::optional<VolumeSpace>(*found);
}
