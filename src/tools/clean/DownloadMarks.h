#pragma once

#include <QString>

// Two small file-system facts: whether a file carries the marks browsers put on what they
// download (the user.xdg.origin.url and user.xdg.referrer.url attributes, read on the file
// itself, never through a link), and whether a path is exactly a mount point
// (/proc/self/mountinfo). No caching; any thread.
namespace BrushUp {

bool wasDownloaded(const QString &path);
bool isMountPoint(const QString &path);

}
