#pragma once

#include <QString>

#include <optional>

// One line per figure, and one row of `make bench`'s closing table. Every benchmark reports
// through here, so that the table holds every figure with its peer, its goal and whether the
// goal was met; a missed goal is printed as missed, never dropped.
//
// A ratio is only given where the peer did the same work in the same run (`peer` set); where
// no peer does the same work, the figure stands against its goal alone and says so.
namespace BenchReport {

struct Figure {
    QString name;                       // "list-100k", "search-300k-prefix"
    double ours = 0;                    // our figure, in `unit`
    QString unit = QStringLiteral("ms");
    QString peerName;                   // "ls -lU"; empty: no peer in this run
    double peer = -1;                   // the peer's figure for the same work, in `unit`
    std::optional<double> goalRatio;    // met when ours / peer <= goalRatio (needs a peer)
    std::optional<double> goalValue;    // met when ours <= goalValue (>= with higherIsBetter)
    bool higherIsBetter = false;
    QString note;                       // why there is no peer, what the figure holds, sizes
    bool againstItself = false;         // the same work at another size stands in for a peer
};

// Prints the figure's line on standard output and, when QUENDO_BENCH_TABLE names a file,
// appends its row there (tab-separated) for the closing table.
void report(const Figure &figure);

// Shorthands for the two common shapes.
void ratio(const QString &name, double ours, const QString &peerName, double peer, double goalRatio,
           const QString &unit = QStringLiteral("ms"), const QString &note = {});
void against(const QString &name, double ours, double goalValue, const QString &unit = QStringLiteral("ms"),
             const QString &note = QStringLiteral("no peer does this work"));

// A figure printed for what it tells, with no goal and no peer (`note` says what it holds).
void shown(const QString &name, double ours, const QString &unit, const QString &note);

// A cost measured at the fixture's size and at `scale` times it: one row whose figure is how
// many times the cost grew, met when it grew no faster than `maxGrowth` (by default as fast as
// the data did: a cost that grows faster than its data is a fault). `sizes` names both sizes
// ("100,000 and 1,000,000 items"); both figures are in the row's note.
void growth(const QString &name, double atFixture, double atScale, double scale, const QString &sizes,
            const QString &unit = QStringLiteral("ms"), std::optional<double> maxGrowth = std::nullopt);

// The machine's load average over the last minute, as the rows carry it.
double loadAverage();

// A benchmark that could not measure a figure (peer missing, fixture failed) says so in one
// line and one row; the run goes on.
void skipped(const QString &name, const QString &why);

}
