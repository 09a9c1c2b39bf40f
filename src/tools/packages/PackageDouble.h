#pragma once

#include "tools/packages/Package.h"

#include <QList>
#include <QString>

// One Homebrew package installed side by side in several versions (node and node@24, or one
// formula under two prefixes): the shared base name and at least two members, by name.
struct PackageDouble {
    QString base;
    QList<Package> packages;

    // The part of a name before the first "@"; the whole name when it has none or begins with one.
    static QString baseName(const QString &name);

    friend bool operator==(const PackageDouble &, const PackageDouble &) = default;
};
