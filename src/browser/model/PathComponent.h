#pragma once

#include <QList>
#include <QString>

// One part of a pane's path bar: a folder of the trail, or the last part naming what is
// opened inside the folder (a group, a Downloads review, a search inside files).
struct PathComponent {
    QString title;
    QString path;
    bool isGroup = false;

    // How the path bar tells parts apart: the path, with "#group" for an opened place.
    QString id() const { return isGroup ? path + QStringLiteral("#group") : path; }

    // The trail of `folder` from the longest known starting place that holds it: the home
    // folder (titled by its name) or, outside it, the root (titled by this system's name),
    // then one part per folder below it, titled by its name. The sidebar's places replace
    // this default once they exist.
    static QList<PathComponent> defaultTrail(const QString &folder, const QString &home);

    friend bool operator==(const PathComponent &, const PathComponent &) = default;
};
