#pragma once

#include <QString>

// Whether a path is left out of searches and of the search index: hidden parts, any
// "node_modules", the system's own folders (but the drives and network shares mounted
// under /run), and the insides of packages and bundles (the package itself stays). `home` is
// the user's home folder. Pure; any thread.
bool skipsWhenScanning(const QString &path, const QString &home);
