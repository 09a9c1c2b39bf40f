/*
 * Derives the figures and short texts of the insights panel from plain values; only ofVolumeRoot
 * touches the file system.
 */
#include "browser/insights/InsightsContent.h"


#include <QCoreApplication>
#include <QDir>
#include <QStorageInfo>

namespace {

QString contentText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("InsightsPanel", text, comment);
}

}

DiskUse DiskUse::of(const VolumeSpace &space)
{
    // Held at 0 in case more space is reported available than the total.
    return DiskUse{std::max<qint64>(0, space.total - space.available), space.total};
}

std::optional<VolumeReadings::Reading> DiskUse::ofVolumeRoot(const QString &folder)
{
    // The line shows only at the top of a disk.
    const QStorageInfo volume(folder);
    // QStorageInfo finds the volume that contains a path, so any deeper folder has a different
    // root. Both paths are cleaned so that a trailing slash does not matter.
    if (!volume.isValid() || QDir::cleanPath(volume.rootPath()) != QDir::cleanPath(folder))
        return std::nullopt;
    return VolumeReadings::read(folder);
}

bool InsightsContent::showsOnThisComputer() const
{
    // Needs both figures; 5,000,000 in total with 4,000,000 here just reaches the threshold.
    return total && onThisComputer && *total - *onThisComputer >= kOnThisComputerThreshold;
}

qint64 InsightsContent::shareBase() const
{
    qint64 base = 0;
    if (total) {
        base = *total;
    } else {
        for (const Insights::Entry &entry : entries)
            base += entry.bytes;
    }
    // At least 1, so a row's share can be divided by it even in an empty folder.
    return std::max<qint64>(1, base);
}

QString InsightsContent::countsLine(int folders, int files)
{
    QStringList parts;
    // translate() gets no count here and leaves %n in the text, so the number is put in by hand.
    if (folders >= 1)
        parts << (folders == 1 ? contentText("%n folder", nullptr) : contentText("%n folders", nullptr))
                     .replace(QStringLiteral("%n"), QString::number(folders));
    if (files >= 1)
        parts << (files == 1 ? contentText("%n loose file", nullptr) : contentText("%n loose files", nullptr))
                     .replace(QStringLiteral("%n"), QString::number(files));
    if (parts.isEmpty())
        return contentText("Empty", "the insights panel's counts line for a folder that lists nothing");
    return parts.join(QStringLiteral(" · "));
}

QString InsightsContent::tidyTitle() const
{
    return inDownloads ? contentText("Tidy Downloads…") : contentText("Tidy Folder…");
}
