/*
 * Converts the block counts of statvfs to bytes and derives the used share and the free-space text
 * from them.
 */
#include "platform/VolumeSpace.h"

#include "platform/ByteCountText.h"
#include "platform/PathText.h"

#include <algorithm>
#include <cmath>

#include <sys/statvfs.h>

std::optional<VolumeSpace> VolumeSpace::read(const QString &path)
{
    struct statvfs info {};
    if (path.isEmpty() || ::statvfs(PathText::encode(path).constData(), &info) != 0)
        return std::nullopt;
    // f_blocks and f_bavail count in f_frsize units; f_bsize stands in where that is 0.
    const qint64 unit = info.f_frsize ? qint64(info.f_frsize) : qint64(info.f_bsize);
    VolumeSpace space;
    space.total = qint64(info.f_blocks) * unit;
    space.available = qint64(info.f_bavail) * unit;
    if (space.total <= 0)
        return std::nullopt;
    return space;
}

double VolumeSpace::usedFraction() const
{
    if (total <= 0)
        return 0;
    // Total 200 and available 50 give 0.75. The clamp holds the result when available is negative
    // or above total.
    return std::clamp(double(total - available) / double(total), 0.0, 1.0);
}

int VolumeSpace::usedPercent() const
{
    return percent(usedFraction());
}

int VolumeSpace::percent(double fraction)
{
    // std::round takes halves away from zero.
    return int(std::round(fraction * 100));
}

QString VolumeSpace::availableText() const
{
    return ByteCountText::text(std::max<qint64>(available, 0));
}
