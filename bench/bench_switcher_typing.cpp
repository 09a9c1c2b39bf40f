// Typing in the quick switcher with 300,000 names in the index: the longest main-thread turn
// per keystroke (the key itself, the search that starts on the main thread, each answer
// applied, and working out what the panel shows after each change).
#include "browser/search/QuickSwitcherModel.h"
#include "browser/search/SearchIndex.h"
#include "browser/search/SwitcherSearch.h"
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 300000;
// Names of the tree are "top-N/sub-M/fK.dat": a file name and a folder name, typed key by key.
const char *const kTyped[] = {"f1234", "sub-19"};

void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HomeBenchTree::IndexedHome fixture("switcher-typing",
                                       [](const QString &home) { BenchFixtures::makeTree(home, kFiles); });
    if (!fixture.ready())
        return 1;
    SearchIndex &index = fixture.index();
    const QString home = fixture.home();

    Defaults defaults(fixture.folder() + QStringLiteral("/defaults.json"));
    QuickSwitcherModel::Inputs inputs;
    inputs.home = home;
    QList<double> turns;
    QElapsedTimer timer;
    QString typedNow;
    const auto timed = [&](const std::function<void()> &work, const char *what) {
        timer.start();
        work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        turns.append(ms);
        if (ms > 16)
            std::printf("switcher-typing: %.1f ms in %s after \"%s\"\n", ms, what, qPrintable(typedNow));
    };
    QuickSwitcherModel::Sources sources = SwitcherSearch::sources(&index);
    const auto findPlaces = sources.findPlaces;
    const auto findFiles = sources.findFiles;
    // Each answer is applied in a turn of its own; the search's own main-thread part as well.
    sources.findPlaces = [&](const QString &text, const QSet<QString> &offered, const QuickSwitcherModel::Inputs &in,
                             QuickSwitcherModel::Done done) {
        timed([&] { findPlaces(text, offered, in, [&, done](const QList<QuickSwitchItem> &rows) { timed([&] { done(rows); }, "applying places"); }); }, "the place search");
    };
    sources.findFiles = [&](const QString &text, QuickSwitcherModel::Done done) {
        timed([&] { findFiles(text, [&, done](const QList<QuickSwitchItem> &rows) { timed([&] { done(rows); }, "applying files"); }); }, "the file search");
    };
    QuickSwitcherModel model(inputs, sources, defaults);
    // What the panel works out on every change.
    QObject::connect(&model, &QuickSwitcherModel::changed, &model, [&] {
        timed([&] {
            const QuickSwitch::WorkspaceRows rows = model.workspaceRows();
            (void)model.sections(rows);
            for (QuickSwitchItem::Chip chip : QuickSwitch::chips())
                (void)model.chipCount(chip, rows);
        }, "working out the panel");
    });
    model.appear();
    double longest = 0;
    QList<double> all;
    int keys = 0;
    for (const char *word : kTyped) {
        const QString typed = QString::fromUtf8(word);
        timed([&] { model.setQuery(QString()); }, "clearing");
        for (int i = 1; i <= typed.size(); ++i, ++keys) {
            turns.clear();
            typedNow = typed.left(i);
            timed([&] { model.setQuery(typed.left(i)); }, "the key");
            // A pause as long as a slow typist's, so both searches run for each key.
            QElapsedTimer pause;
            pause.start();
            while (model.filesFor() != model.trimmedQuery() && pause.elapsed() < 5000)
                spin(5);
            for (double turn : turns)
                longest = std::max(longest, turn);
            all.append(turns);
        }
    }
    std::sort(all.begin(), all.end());
    const QString note = QStringLiteral("median %1 ms over %2 turns for %3 keys with %4 names indexed; no peer has a "
                                        "switcher that searches as it is typed")
                             .arg(all.isEmpty() ? 0.0 : all.at(all.size() / 2), 0, 'f', 2)
                             .arg(all.size())
                             .arg(keys)
                             .arg(BenchFixtures::count(index.entryCount()));
    BenchReport::against(QStringLiteral("switcher-typing"), longest, 16, QStringLiteral("ms"), note);
    return 0;
}
