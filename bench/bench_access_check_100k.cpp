// Check Again on the Files and Folders page with a Downloads folder of 100,000 files, from
// the click until the page shows the new report, against `ls -f` of that folder in the
// same run. The check opens each folder and reads one
// block of its entries, so its time does not grow with the folder. Goal: under 5 ms, ratio below
// 0.05, and the window's own part (the click) a fraction of that.
#include "app/settings/views/FoldersSettingsPage.h"
#include "settings/AppSettings.h"
#include "support/BenchFixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAccessFiles = 100000;
constexpr int kAccessRuns = 7;

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "access-check-100k: no temporary folder\n");
        return 1;
    }
    // A home of the benchmark's own: the three folders the check opens.
    const QString home = dir.path();
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(qstrcmp(variable, "HOME") == 0 ? home : home + QStringLiteral("/.") + QString::fromLatin1(variable).toLower()));
    for (const char *folder : {"Desktop", "Documents"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
    // The user folders name the three: an unset entry is left out of the check.
    QDir().mkpath(home + QStringLiteral("/.xdg_config_home"));
    QFile dirs(home + QStringLiteral("/.xdg_config_home/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                   "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    dirs.close();
    const QString downloads = home + QStringLiteral("/Downloads");
    BenchFixtures::makeFlatFolder(downloads, kAccessFiles);

    QApplication app(argc, argv);
    FoldersSettings page(AppSettings::shared());
    page.resize(740, 700);

    std::vector<double> whole;
    std::vector<double> click;
    for (int run = 0; run <= kAccessRuns; ++run) {
        // From the click until the page shows the new report.
        QEventLoop drawn;
        QObject::connect(&page, &FoldersSettings::checkFinished, &drawn, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        page.checkAgain();
        const double clicked = double(timer.nsecsElapsed()) / 1e6;
        if (page.isChecking())
            drawn.exec();
        const double done = double(timer.nsecsElapsed()) / 1e6;
        if (run > 0) { // the first warms the caches
            whole.push_back(done);
            click.push_back(clicked);
        }
    }
    std::sort(whole.begin(), whole.end());
    std::sort(click.begin(), click.end());
    const bool opened = AppSettings::shared().lastAccessCheck() && AppSettings::shared().lastAccessCheck()->folders.size() == 3
        && AppSettings::shared().lastAccessCheck()->folders.at(2).isOpen;

    const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));
    const QStringList peerArguments{QStringLiteral("-f"), downloads};
    BenchFixtures::runPeer(ls, peerArguments);
    const double peer = BenchFixtures::medianMs(kAccessRuns, [&] { BenchFixtures::runPeer(ls, peerArguments); });
    const double quendo = whole[whole.size() / 2];
    std::printf("access-check-100k: quendo %.2f ms, ls -f %.2f ms, ratio %.3f (goal under 5 ms, ratio below 0.05; "
                "the click itself %.2f ms; Downloads %s)\n",
                quendo, peer, quendo / peer, click[click.size() / 2], opened ? "opened" : "NOT opened");
    return 0;
}
