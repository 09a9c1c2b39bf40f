/*
 * Turns a benchmark's figures into a line on standard output and, when QUENDO_BENCH_TABLE names a
 * file, a tab-separated row appended to it. The helpers ratio, against, shown and growth each fill
 * a Figure and pass it to report, which works out the ratio, judges the goals and writes both
 * forms. A skipped benchmark bypasses report but writes a row with the same eight columns. Every
 * row also carries the machine's load at that moment, so a slow figure can be read beside how busy
 * the machine was.
 */
#include "support/BenchReport.h"

#include <QFile>

#include <cstdlib>

#include <cmath>
#include <cstdio>

namespace {

// Fewer decimals as values grow: 3.14159 gives 3.14, 16 gives 16.0 and 250.4 gives 250. Negative
// values, such as the -1 of a failed run, and infinities print as a dash.
QString number(double value)
{
    if (value < 0 || !std::isfinite(value))
        return QStringLiteral("-");
    if (value >= 100)
        return QString::number(value, 'f', 0);
    if (value >= 10)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'f', 2);
}

// Opened for appending on each call, so several benchmark programs can add to one table in turn.
void appendRow(const QStringList &cells)
{
    const QString path = qEnvironmentVariable("QUENDO_BENCH_TABLE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QStringList clean;
    // The loop variable is a copy because replace changes it in place. A tab or line break inside
    // a note would otherwise split the row.
    for (QString cell : cells)
        clean << cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write(clean.join(QLatin1Char('\t')).toUtf8() + '\n');
}

QString loadCell()
{
    return QString::number(BenchReport::loadAverage(), 'f', 1);
}

}

void BenchReport::report(const Figure &f)
{
    // A peer that failed reports -1 and counts as absent here, which also keeps the division below
    // away from zero.
    const bool hasPeer = !f.peerName.isEmpty() && f.peer > 0;
    const double ratio = hasPeer ? f.ours / f.peer : -1;
    QString goal;
    // Stays empty until some goal has been judged, which keeps "no goal" apart from "missed".
    std::optional<bool> met;
    if (f.goalRatio && hasPeer) {
        goal = QStringLiteral("ratio <= %1").arg(number(*f.goalRatio));
        met = ratio <= *f.goalRatio;
    }
    if (f.goalValue) {
        const QString valueGoal = QStringLiteral("%1 %2 %3")
                                      .arg(f.higherIsBetter ? QStringLiteral(">=") : QStringLiteral("<="),
                                           number(*f.goalValue), f.unit);
        goal = goal.isEmpty() ? valueGoal : goal + QStringLiteral(", ") + valueGoal;
        const bool valueMet = f.higherIsBetter ? f.ours >= *f.goalValue : f.ours <= *f.goalValue;
        // With two goals both must hold: 12 against a peer of 10 meets a ratio goal of 1.5, but a
        // value goal of at most 11 still makes the verdict MISSED.
        met = met.value_or(true) && valueMet;
    }
    // A ratio goal whose peer did not run is neither met nor missed: it was not judged.
    const bool unjudged = f.goalRatio && !hasPeer && !f.goalValue;
    // Only reached with no value goal either. When there is one, it alone is shown and judged, and
    // the ratio goal is left out of the text.
    if (unjudged)
        goal = QStringLiteral("ratio <= %1").arg(number(*f.goalRatio));
    const QString verdict = met ? (*met ? QStringLiteral("met") : QStringLiteral("MISSED"))
                                : (unjudged ? QStringLiteral("no peer") : QStringLiteral("-"));

    // All values go into one arg call, so a percent sign followed by a digit inside a name is not
    // taken for a placeholder.
    QString line = QStringLiteral("%1: quendo %2 %3").arg(f.name, number(f.ours), f.unit);
    if (hasPeer)
        line += QStringLiteral(", %1 %2 %3, ratio %4").arg(f.peerName, number(f.peer), f.unit, number(ratio));
    if (!goal.isEmpty())
        line += QStringLiteral(" (goal %1: %2)").arg(goal, verdict);
    // A growth figure compares the benchmark with itself, so the remark about a missing ratio
    // would mislead there.
    if (f.againstItself)
        line += QStringLiteral(" [%1]").arg(f.note);
    else if (!hasPeer)
        line += QStringLiteral(" [no ratio: %1]").arg(f.note.isEmpty() ? QStringLiteral("no peer in this run") : f.note);
    else if (!f.note.isEmpty())
        line += QStringLiteral(" [%1]").arg(f.note);
    std::printf("%s\n", line.toUtf8().constData());
    // Output sent to a pipe or file is buffered in blocks; flushing shows each result before the
    // next long run starts.
    std::fflush(stdout);

    // Column order: name, own figure, peer, ratio, goal, verdict, load, note. The row in skipped
    // must follow any change made here.
    appendRow({f.name, number(f.ours) + QLatin1Char(' ') + f.unit,
               hasPeer ? f.peerName + QLatin1Char(' ') + number(f.peer) + QLatin1Char(' ') + f.unit : QStringLiteral("-"),
               hasPeer ? number(ratio) : QStringLiteral("-"), goal.isEmpty() ? QStringLiteral("-") : goal, verdict, loadCell(),
               hasPeer ? f.note : (f.note.isEmpty() ? QStringLiteral("no peer in this run") : f.note)});
}

void BenchReport::ratio(const QString &name, double ours, const QString &peerName, double peer, double goalRatio,
                        const QString &unit, const QString &note)
{
    Figure figure;
    figure.name = name;
    figure.ours = ours;
    figure.unit = unit;
    figure.peerName = peerName;
    figure.peer = peer;
    figure.goalRatio = goalRatio;
    figure.note = note;
    report(figure);
}

void BenchReport::against(const QString &name, double ours, double goalValue, const QString &unit, const QString &note)
{
    Figure figure;
    figure.name = name;
    figure.ours = ours;
    figure.unit = unit;
    figure.goalValue = goalValue;
    figure.note = note;
    report(figure);
}

// Sets neither peer nor goal, for figures that are printed without being judged.
void BenchReport::shown(const QString &name, double ours, const QString &unit, const QString &note)
{
    Figure figure;
    figure.name = name;
    figure.ours = ours;
    figure.unit = unit;
    figure.note = note;
    report(figure);
}

void BenchReport::skipped(const QString &name, const QString &why)
{
    std::printf("%s: skipped: %s\n", name.toUtf8().constData(), why.toUtf8().constData());
    std::fflush(stdout);
    appendRow({name, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
               QStringLiteral("skipped"), loadCell(), why});
}

void BenchReport::growth(const QString &name, double atFixture, double atScale, double scale, const QString &sizes,
                         const QString &unit, std::optional<double> maxGrowth)
{
    // A zero at the fixture size would divide by zero, and a negative value marks a failed run.
    // Zero at the larger size is accepted and gives a growth of 0.
    if (atFixture <= 0 || atScale < 0) {
        skipped(name, QStringLiteral("no figure at one of the sizes (%1)").arg(sizes));
        return;
    }
    // Without a limit of its own, cost may grow as fast as the data: 40 ms rising to 380 ms at ten
    // times the size is 9.5x against a limit of 10.
    const double limit = maxGrowth.value_or(scale);
    Figure figure;
    figure.name = name;
    figure.ours = atScale / atFixture;
    figure.unit = QStringLiteral("x");
    figure.goalValue = limit;
    figure.note = QStringLiteral("cost growth; data %1x (%2): %3 %4 -> %5 %4")
                      .arg(number(scale), sizes, number(atFixture), unit, number(atScale));
    figure.againstItself = true;
    report(figure);
}

double BenchReport::loadAverage()
{
    // Asks only for the one-minute average, and gives -1 when the system cannot supply it.
    double load[1] = {-1};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}
