// The Installed page's table over a report of 5,000 packages, and of ten times as many: a
// keystroke in the search field, a reason chip and a column head each re-filter and re-sort
// the rows and lay the table out again on the main thread, then the visible rows are drawn;
// the budget is one frame (16 ms) at both sizes.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>

#include <cstdio>

namespace {

constexpr int kPackages = 5000;
constexpr int kRuns = 9;
constexpr double kFrameMs = 16;

QList<Package> makeReport(int count)
{
    QList<Package> packages;
    const QList<PackageTool> tools = PackageTools::all();
    for (int i = 0; i < count; ++i) {
        Package package;
        package.tool = tools[i % tools.size()];
        package.name = QStringLiteral("package-%1-%2").arg(QChar(u'a' + (i * 7) % 26)).arg(i);
        package.version = QStringLiteral("1.%1.%2").arg(i % 40).arg(i % 9);
        package.size = qint64(i % 997) * 4096 + 1;
        package.installed = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC).addSecs(qint64(i) * 3571);
        package.askedFor = i % 3 == 0 ? std::optional<bool>(true) : i % 3 == 1 ? std::optional<bool>(false) : std::nullopt;
        if (i % 5 == 0)
            package.neededBy = {QStringLiteral("package-x-%1").arg(i / 5)};
        if (i % 2 == 0)
            package.summary = QStringLiteral("A summary of package number %1 with some words").arg(i);
        package.isApp = package.tool == PackageTool::homebrew && i % 50 == 0;
        package.location = QStringLiteral("/nowhere/%1").arg(i);
        packages << package;
    }
    return packages;
}

struct TableRun {
    double keystroke = 0, chip = 0, head = 0;
    double worst() const { return std::max({keystroke, chip, head}); }
};

TableRun run(int count)
{
    const QList<Package> packages = makeReport(count);
    PackagesModel model([] { return PackageSources{}; }, nullptr);

    QScrollArea area;
    area.setWidgetResizable(true);
    auto *table = new PackageTable(model, nullptr);
    area.setWidget(table);
    area.resize(1100, 800);
    area.show();
    model.setReportForTesting(PackageReport{packages});
    QCoreApplication::processEvents();

    // The change's whole cost on the main thread: the rows worked out again (in the
    // handlers of the change), the table laid out, and the window's visible part painted.
    const auto settle = [&] {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        area.viewport()->repaint();
    };
    settle();
    TableRun out;
    const QStringList keys{QStringLiteral("p"), QStringLiteral("pa"), QStringLiteral("pac"), QStringLiteral("pack"),
                           QStringLiteral("packa"), QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("")};
    int step = 0;
    out.keystroke = BenchFixtures::medianMs(kRuns, [&] {
        model.setQuery(keys[step++ % keys.size()]);
        settle();
    });
    const QList<std::optional<PackageWhy>> whys{PackageWhy::askedFor, PackageWhy::cameWith, std::nullopt, PackageWhy::leftBehind};
    step = 0;
    out.chip = BenchFixtures::medianMs(kRuns, [&] {
        model.setWhy(whys[step++ % whys.size()]);
        settle();
    });
    model.setWhy(std::nullopt);
    const QList<PackageReport::Column> columns = PackageColumns::all();
    step = 0;
    out.head = BenchFixtures::medianMs(kRuns, [&] {
        model.sort(columns[step++ % columns.size()]);
        settle();
    });
    return out;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TableRun small = run(kPackages);
    const TableRun large = run(kPackages * 10);
    for (const auto &[count, r] : {std::pair{kPackages, small}, std::pair{kPackages * 10, large}})
        BenchReport::against(QStringLiteral("packages-table-%1k").arg(count / 1000), r.worst(), kFrameMs, QStringLiteral("ms"),
                             QStringLiteral("%1 packages: keystroke %2, reason chip %3, column head %4 ms")
                                 .arg(count)
                                 .arg(r.keystroke, 0, 'f', 1)
                                 .arg(r.chip, 0, 'f', 1)
                                 .arg(r.head, 0, 'f', 1));
    std::printf("packages-table growth (50k / 5k): %.1f× for ten times the packages\n", large.worst() / std::max(small.worst(), 0.01));
    return 0;
}
