// Open With's list for a file whose type 50 applications take (the default first, then the
// others by name), read warm from the desktop's index, against GLib's GIO doing the same in
// the same process and run: its default application for the type and all the applications
// for it, from the same folders, warm (GIO keeps its own index of the desktop entries). Then
// a type ten times as many applications take, and how the cost grew.
// Goal: under 5 ms warm.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include "platform/Opener.h"
#include "tools/apps/OpenWithMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#ifdef QUENDO_BENCH_GIO
#include <gio/gio.h>
#endif

namespace {

constexpr int kOpenWithRuns = 200;
constexpr int kApps = 50;
constexpr double kGoalMs = 5;
const QString kOpenWithType = QStringLiteral("application/x-quendo-bench");
const QString kManyType = QStringLiteral("application/x-quendo-bench-many"); // taken by ten times the applications

void openWithWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The desktop's folders: `apps` applications take the one type, `many` the other; each type
// has its default among them.
void makeDesktop(const QString &data, const QString &config, int apps, int many)
{
    QByteArray few = kOpenWithType.toUtf8() + "=";
    QByteArray lots = kManyType.toUtf8() + "=";
    for (int i = 0; i < std::max(apps, many); ++i) {
        const QString id = QStringLiteral("bench-app-%1.desktop").arg(i);
        QByteArray types;
        if (i < apps) {
            types += kOpenWithType.toUtf8() + ';';
            few += id.toUtf8() + ';';
        }
        if (i < many) {
            types += kManyType.toUtf8() + ';';
            lots += id.toUtf8() + ';';
        }
        openWithWrite(data + QStringLiteral("/applications/") + id,
                      "[Desktop Entry]\nType=Application\nName=Bench App " + QByteArray::number(i) + "\nExec=/bin/true %F\nMimeType="
                          + types + "\n");
    }
    openWithWrite(data + QStringLiteral("/applications/mimeinfo.cache"), "[MIME Cache]\n" + few + "\n" + lots + "\n");
    openWithWrite(config + QStringLiteral("/mimeapps.list"), "[Default Applications]\n" + kOpenWithType.toUtf8()
                                                                 + "=bench-app-7.desktop\n" + kManyType.toUtf8()
                                                                 + "=bench-app-7.desktop\n");
}

#ifdef QUENDO_BENCH_GIO
// GIO's default application and every application for the type; how many it gave.
int gioApps(const QString &mimeType)
{
    const QByteArray type = mimeType.toUtf8();
    int count = 0;
    if (GAppInfo *first = g_app_info_get_default_for_type(type.constData(), FALSE)) {
        ++count;
        g_object_unref(first);
    }
    GList *all = g_app_info_get_all_for_type(type.constData());
    count += int(g_list_length(all));
    g_list_free_full(all, g_object_unref);
    return count;
}
#endif

struct Figures {
    double ours = -1;
    double peer = -1;
};

Figures measure(Opener &opener, const QString &type, int apps)
{
    int shown = int(OpenWithMenu::apps(opener.defaultApplication(type), opener.applications(type)).size()); // warm
    Figures figures;
    figures.ours = BenchFixtures::medianMs(kOpenWithRuns, [&] {
        shown = int(OpenWithMenu::apps(opener.defaultApplication(type), opener.applications(type)).size());
    });
    const QString suffix = apps == kApps ? QString() : QStringLiteral("-x%1").arg(apps / kApps);
    const QString note = QStringLiteral("%1 applications take the type, all found, the menu's first %2 listed; median of %3 warm")
                             .arg(apps)
                             .arg(shown)
                             .arg(kOpenWithRuns);
#ifdef QUENDO_BENCH_GIO
    int listed = gioApps(type); // warm: GIO builds its index of the entries
    figures.peer = BenchFixtures::medianMs(kOpenWithRuns, [&] { listed = gioApps(type); });
    if (listed < shown) {
        BenchReport::skipped(QStringLiteral("open-with-menu") + suffix,
                             QStringLiteral("GIO listed %1 applications of %2: not the same work").arg(listed).arg(shown));
        figures.peer = -1;
        return figures;
    }
    BenchReport::Figure figure;
    figure.name = QStringLiteral("open-with-menu") + suffix;
    figure.ours = figures.ours;
    figure.peerName = QStringLiteral("GIO in process");
    figure.peer = figures.peer;
    figure.goalValue = kGoalMs;
    figure.note = note;
    BenchReport::report(figure);
#else
    BenchReport::against(QStringLiteral("open-with-menu") + suffix, figures.ours, kGoalMs, QStringLiteral("ms"),
                         QStringLiteral("no peer: built without GIO; ") + note);
#endif
    return figures;
}

}

int main(int argc, char **argv)
{
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("open-with-menu"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const int scale = BenchFixtures::scale();
    const QString data = dir.path() + QStringLiteral("/share");
    const QString config = dir.path() + QStringLiteral("/config");
    makeDesktop(data, config, kApps, kApps * scale);
    // Both read these folders and only them: GIO takes them from the environment, before its
    // first look.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config));
    QCoreApplication app(argc, argv);
    Opener::Locations locations;
    locations.configHome = config;
    locations.configDirs = {config};
    locations.dataHome = data;
    locations.dataDirs = {data};
    Opener opener(locations);

    const Figures small = measure(opener, kOpenWithType, kApps);
    if (scale > 1)
        BenchReport::growth(QStringLiteral("open-with-menu-growth"), small.ours, measure(opener, kManyType, kApps * scale).ours,
                            scale, QStringLiteral("%1 and %2 applications").arg(kApps).arg(kApps * scale));
    return 0;
}
