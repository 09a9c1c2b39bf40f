#pragma once

#include "browser/model/PathComponent.h"

#include <QList>
#include <QString>

#include <optional>

// Where a path bar's trail begins: the deepest sidebar place (a drive, the startup disk,
// the Trash) that holds the folder, instead of the root of the disk.
namespace PathTrail {

struct Start {
    QString path;  // the folder where a trail may begin
    QString title; // the name its part shows
    std::optional<PathComponent> above; // one part shown in front of it

    friend bool operator==(const Start &, const Start &) = default;
};

// The trail of `folder` from its deepest start down to the folder itself. Among starts of
// equal depth the earliest wins; with no start that holds it the trail runs from "/",
// titled `rootTitle`. Pure; folder names are the paths' last parts.
QList<PathComponent> start(const QString &folder, const QList<Start> &starts, const QString &rootTitle = QStringLiteral("/"));

}
