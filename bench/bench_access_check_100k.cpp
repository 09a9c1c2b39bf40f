// Check Again on the Files and Folders page with a Downloads folder of 100,000 files, from
// the click until the page shows the new report; then with ten times the files. The check
// opens each folder and reads one block of its entries, so its time does not grow with the
// folder: no peer does that work (`ls -f` reads every entry), so the figure stands against
// its goal, and its growth against no growth at all.
// Goals: under 5 ms at both sizes, the same time with ten times the files.
#include "app/settings/views/FoldersSettingsPage.h"
#include "settings/AppSettings.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int kAccessFiles = 100000;
constexpr int kAccessRuns = 7;

}

namespace {

struct Checked {
    double whole = -1;
    double click = -1;
    bool opened = false;
};

Checked checkAgain(FoldersSettings &page)
{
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
    Checked checked;
    checked.whole = whole[whole.size() / 2];
    checked.click = click[click.size() / 2];
    checked.opened = AppSettings::shared().lastAccessCheck() && AppSettings::shared().lastAccessCheck()->folders.size() == 3
        && AppSettings::shared().lastAccessCheck()->folders.at(2).isOpen;
    return checked;
}

void report(const Checked &checked, const QString &suffix, int files)
{
    if (!checked.opened) {
        BenchReport::skipped(QStringLiteral("access-check-100k") + suffix, QStringLiteral("the check did not open Downloads"));
        return;
    }
    BenchReport::against(QStringLiteral("access-check-100k") + suffix, checked.whole, 5, QStringLiteral("ms"),
                         QStringLiteral("no peer reads one block of a folder; Downloads of %1 files, the click itself %2 ms")
                             .arg(BenchFixtures::count(files))
                             .arg(checked.click, 0, 'f', 2));
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("access-check-100k"), QStringLiteral("no temporary folder"));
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
    const Checked small = checkAgain(page);
    report(small, QString(), kAccessFiles);

    const int scale = BenchFixtures::scale();
    if (scale <= 1)
        return 0;
    // The same Downloads, ten times as full (its first entries made again as they were).
    BenchFixtures::makeFlatFolder(downloads, kAccessFiles * scale);
    const Checked large = checkAgain(page);
    report(large, QStringLiteral("-x%1").arg(scale), kAccessFiles * scale);
    if (small.opened && large.opened)
        // A read of one block costs the same whatever the folder holds; the noise of a
        // millisecond figure is let through.
        BenchReport::growth(QStringLiteral("access-check-100k-growth"), small.whole, large.whole, scale,
                            BenchFixtures::count(kAccessFiles) + QStringLiteral(" and ")
                                + BenchFixtures::count(kAccessFiles * scale) + QStringLiteral(" files"),
                            QStringLiteral("ms"), 1.5);
    return 0;
}
