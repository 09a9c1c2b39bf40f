// Open With's list for a file whose type 50 applications take (the default first, then the
// others by name), read warm from the desktop's index, against `gio mime TYPE`, which lists
// the same applications from the same folders, in the same run.
#include "support/BenchFixtures.h"

#include "platform/Opener.h"
#include "tools/apps/OpenWithMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kOpenWithRuns = 200;
const QString kOpenWithType = QStringLiteral("application/x-quendo-bench");

void openWithWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "open-with-menu: no temporary folder\n");
        return 1;
    }
    const QString data = dir.path() + QStringLiteral("/share");
    const QString config = dir.path() + QStringLiteral("/config");
    QByteArray cache = "[MIME Cache]\n" + kOpenWithType.toUtf8() + "=";
    for (int i = 0; i < 50; ++i) {
        const QString id = QStringLiteral("bench-app-%1.desktop").arg(i);
        openWithWrite(data + QStringLiteral("/applications/") + id,
                      "[Desktop Entry]\nType=Application\nName=Bench App " + QByteArray::number(i) + "\nExec=/bin/true %F\nMimeType="
                          + kOpenWithType.toUtf8() + ";\n");
        cache += id.toUtf8() + ";";
    }
    openWithWrite(data + QStringLiteral("/applications/mimeinfo.cache"), cache + "\n");
    openWithWrite(config + QStringLiteral("/mimeapps.list"),
                  "[Default Applications]\n" + kOpenWithType.toUtf8() + "=bench-app-7.desktop\n");

    Opener::Locations locations;
    locations.configHome = config;
    locations.dataHome = data;
    Opener opener(locations);
    int shown = int(OpenWithMenu::apps(opener.defaultApplication(kOpenWithType), opener.applications(kOpenWithType)).size()); // warm
    const double quendo = BenchFixtures::medianMs(kOpenWithRuns, [&] {
        shown = int(OpenWithMenu::apps(opener.defaultApplication(kOpenWithType), opener.applications(kOpenWithType)).size());
    });

    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty()) {
        std::printf("open-with-menu: quendo %.3f ms, peer skipped (no gio), %d apps\n", quendo, shown);
        return 0;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QStringList arguments{QStringLiteral("mime"), kOpenWithType};
    BenchFixtures::runPeer(gio, arguments);
    const double peer = BenchFixtures::medianMs(9, [&] { BenchFixtures::runPeer(gio, arguments); });
    std::printf("open-with-menu: quendo %.3f ms, peer %.1f ms (gio mime), ratio %.3f (goal under 5 ms warm), %d apps\n", quendo,
                peer, quendo / peer, shown);
    return 0;
}
