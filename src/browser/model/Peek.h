#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The Space preview of a pane: the files previewed (in display order), the one showing,
// and whether moving through it also moves the selection.
struct Peek {
    QStringList paths;
    int index = 0;
    bool followsSelection = false;

    // From the pane's display rows and selection: two or more selected rows give a Peek of
    // just those rows (index 0, not following); exactly one gives a Peek of every row at
    // that row's index, following the selection; none gives no Peek.
    static std::optional<Peek> make(const QStringList &rowPaths, const QSet<QString> &selection);

    // Narrowed to the paths that still exist, in order; none when none is left. The index
    // stays on the file that was showing when it is kept, else on the survivor that took
    // its place, clamped to the last.
    static std::optional<Peek> keeping(const QSet<QString> &existing, const Peek &peek);

    QString current() const { return index >= 0 && index < paths.size() ? paths.at(index) : QString(); }

    friend bool operator==(const Peek &, const Peek &) = default;
};
