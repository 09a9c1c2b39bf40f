// The Applications page's reading of 1,000 generated applications (Debian packages with a
// fixture dpkg database, Flatpaks, snaps, the user's own entries and AppImages, and what
// they left in the home): time to the cards and to the last size, and the longest turn of
// the main thread meanwhile. No peer does this work: dpkg-query lists one database and reads
// no sizes or leftovers, so its time is not a comparison; each figure stands against its goal.
// Goals: cards within 100 ms, the last size within 2 s, no main-thread turn over 16 ms.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include "tools/apps/AppsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kRuns = 5;

// Makes the parent folders first; a file that cannot be opened is passed over without a word.
void benchWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray benchEntry(const QString &name, const QString &exec)
{
    return "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + exec.toUtf8() + "\n";
}

// Builds a whole desktop under root and returns the places that describe it, all of them under
// root too. The parts add up to 1,000: 600 packages, 200 Flatpaks, 100 snaps, 50 entries of the
// user's own and 50 AppImages.
InstalledApplications::Sources makeDesktop(const QString &root)
{
    InstalledApplications::Sources sources;
    sources.home = root + QStringLiteral("/home");
    sources.dataHome = sources.home + QStringLiteral("/.local/share");
    sources.dataDirs = {root + QStringLiteral("/usr/share"), root + QStringLiteral("/var/lib/flatpak/exports/share"),
                        root + QStringLiteral("/var/lib/snapd/desktop")};
    sources.flatpakFolders = {sources.dataHome + QStringLiteral("/flatpak"), root + QStringLiteral("/var/lib/flatpak")};
    sources.snapFolder = root + QStringLiteral("/snap");
    sources.snapdFolder = root + QStringLiteral("/var/lib/snapd");
    sources.dpkgFolder = root + QStringLiteral("/var/lib/dpkg");
    // Fixed, so the fixture does not vary with the session the benchmark runs in.
    sources.desktops = {QStringLiteral("gnome")};

    QByteArray status;
    for (int i = 0; i < 600; ++i) {
        const QString id = QStringLiteral("deb-app-%1").arg(i);
        const QString entry = root + QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop");
        benchWrite(entry, benchEntry(QStringLiteral("Deb App %1").arg(i), QStringLiteral("/usr/bin/") + id + QStringLiteral(" %F")));
        // The list names the entry by its full path under root, the same path that was just
        // written.
        benchWrite(root + QStringLiteral("/var/lib/dpkg/info/") + id + QStringLiteral(".list"),
                   QFile::encodeName(entry) + "\n/usr/bin/" + id.toUtf8() + "\n");
        // The blank line ends a package's paragraph; without it the next package would run into
        // this one. Sizes are in KiB and differ by package: package 10 says 170.
        status += "Package: " + id.toUtf8() + "\nStatus: install ok installed\nPriority: optional\nInstalled-Size: "
            + QByteArray::number(100 + i * 7) + "\nVersion: 1." + QByteArray::number(i) + "\n\n";
        benchWrite(sources.home + QStringLiteral("/.cache/") + id + QStringLiteral("/blob"), QByteArray(4096, 'c'));
    }
    // Written once after the loop, as dpkg keeps one status file for all packages.
    benchWrite(root + QStringLiteral("/var/lib/dpkg/status"), status);
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("org.bench.Flat%1").arg(i);
        // The same id names the entry, the app's folder and its data folder under .var/app.
        benchWrite(root + QStringLiteral("/var/lib/flatpak/exports/share/applications/") + id + QStringLiteral(".desktop"),
                   benchEntry(QStringLiteral("Flat %1").arg(i), QStringLiteral("/usr/bin/flatpak run ") + id));
        const QString app = root + QStringLiteral("/var/lib/flatpak/app/") + id;
        benchWrite(app + QStringLiteral("/x86_64/stable/abc/files/bin/app"), QByteArray(8192, 'f'));
        // Both links are relative and resolve from the folder they stand in, so
        // current/active/files/bin/app leads to x86_64/stable/abc/files/bin/app. They come after
        // the write that makes x86_64/stable, since a link cannot be made in a missing folder.
        QFile::link(QStringLiteral("x86_64/stable"), app + QStringLiteral("/current"));
        QFile::link(QStringLiteral("abc"), app + QStringLiteral("/x86_64/stable/active"));
        benchWrite(sources.home + QStringLiteral("/.var/app/") + id + QStringLiteral("/config/settings"), "s");
    }
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("snapapp%1").arg(i);
        // The name is doubled around an underscore: snapapp7 gets snapapp7_snapapp7.desktop.
        // Revision 1 then appears both as the target of the current link and in the .snap file's
        // name.
        benchWrite(root + QStringLiteral("/var/lib/snapd/desktop/applications/") + name + u'_' + name + QStringLiteral(".desktop"),
                   benchEntry(QStringLiteral("Snap %1").arg(i), QStringLiteral("/snap/bin/") + name));
        benchWrite(root + QStringLiteral("/snap/") + name + QStringLiteral("/1/meta/snap.yaml"), "name: " + name.toUtf8() + "\nversion: 1\n");
        QFile::link(QStringLiteral("1"), root + QStringLiteral("/snap/") + name + QStringLiteral("/current"));
        benchWrite(root + QStringLiteral("/var/lib/snapd/snaps/") + name + QStringLiteral("_1.snap"), QByteArray(16384, 's'));
    }
    for (int i = 0; i < 50; ++i) {
        const QString program = sources.home + QStringLiteral("/bin/tool%1").arg(i);
        benchWrite(program, "#!/bin/sh\n");
        // A newly written file has no execute bit, so it is set here for the program the entry
        // starts.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        benchWrite(sources.dataHome + QStringLiteral("/applications/tool%1.desktop").arg(i),
                   benchEntry(QStringLiteral("Tool %1").arg(i), program));
        // No entry is written for the AppImage: it is the file alone, filled with 64 KiB.
        benchWrite(sources.home + QStringLiteral("/Applications/Image%1.AppImage").arg(i), QByteArray(65536, 'a'));
    }
    return sources;
}

struct BenchRead {
    double cardsMs = 0;
    double lastMs = 0;
    double longestTurnMs = 0;
    int apps = 0;
};

// Makes a new model each time, so nothing held in a model carries over from one run to the next.
BenchRead readOnce(const AppsModel::Places &places)
{
    AppsModel model(places);
    BenchRead result;
    QElapsedTimer clock;
    QElapsedTimer turn;
    QTimer ticks;
    ticks.setInterval(0);
    // A zero timer fires about once per pass of the event loop, so the gap between two ticks shows
    // how long the main thread was held. If one turn takes 20 ms, the next tick sees about 20 and
    // keeps it if it is the longest so far.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        result.longestTurnMs = std::max(result.longestTurnMs, double(turn.nsecsElapsed()) / 1e6);
        turn.restart();
    });
    // Connected before read is called, so a signal sent from inside it is caught too.
    QObject::connect(&model, &AppsModel::hasReadChanged, [&] { result.cardsMs = double(clock.nsecsElapsed()) / 1e6; });
    clock.start();
    // Started before read is called, so the time read itself holds the thread falls in the first
    // gap.
    turn.start();
    ticks.start();
    model.read();
    while (model.isReading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    result.lastMs = double(clock.nsecsElapsed()) / 1e6;
    result.apps = int(model.apps().size());
    return result;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("apps-read"), QStringLiteral("no temporary folder"));
        return 1;
    }
    AppsModel::Places places;
    places.sources = makeDesktop(dir.path());
    // The leftovers' places lie in the same generated home. The fixture fills .cache and .var/app
    // there, while .config and .local/state are never made.
    places.leftovers.home = places.sources.home;
    places.leftovers.cacheHome = places.sources.home + QStringLiteral("/.cache");
    places.leftovers.configHome = places.sources.home + QStringLiteral("/.config");
    places.leftovers.dataHome = places.sources.dataHome;
    places.leftovers.stateHome = places.sources.home + QStringLiteral("/.local/state");

    readOnce(places); // warm
    QList<BenchRead> runs;
    for (int i = 0; i < kRuns; ++i)
        runs << readOnce(places);
    // Each field is sorted by itself, so the three figures may come from different runs. With five
    // runs, index 2 is the third value.
    const auto median = [&runs](double BenchRead::*field) {
        QList<double> values;
        for (const BenchRead &run : runs)
            values << run.*field;
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    const double cards = median(&BenchRead::cardsMs);
    const double last = median(&BenchRead::lastMs);
    const double turn = median(&BenchRead::longestTurnMs);

    const QString apps = QStringLiteral("no peer reads entries, sizes and leftovers; %1 apps, median of %2")
                             .arg(runs.constFirst().apps)
                             .arg(kRuns);
    BenchReport::against(QStringLiteral("apps-read-cards"), cards, 100, QStringLiteral("ms"), apps);
    BenchReport::against(QStringLiteral("apps-read"), last, 2000, QStringLiteral("ms"), apps + QStringLiteral(", to the last size"));
    BenchReport::against(QStringLiteral("apps-read-turn-max"), turn, 16, QStringLiteral("ms"),
                         apps + QStringLiteral(", the longest main-thread turn"));
    return 0;
}
