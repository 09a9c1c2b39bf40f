// The Batch Rename preview of 10,000 items: the rows recomputed for each keystroke of a
// typed rule, in each mode; then the same with ten times the items, and how the longest
// keystroke grew. No peer previews a rename; each figure stands against its goal. The
// folder's names are read once, before the typing, and each item's name once, as the rename
// sheet reads them, and the rows are kept from keystroke to keystroke as the sheet keeps them.
// Goal: at most 50 ms per keystroke.
#include "browser/fileops/BatchRename.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kItems = 10000;
constexpr double kKeystrokeGoalMs = 50;

// The longest keystroke over the three modes, each mode reported at the fixture's size.
double measure(int count)
{
    QList<BatchRenameItem> items;
    QSet<QString> listed;
    const char *extensions[] = {".jpg", ".pdf", ".txt", ".tar.gz", "", ".héic"};
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1 holiday photo").arg(i, 6, 10, QLatin1Char('0'))
            + QString::fromUtf8(extensions[i % 6]);
        items.append(BatchRenameItem::of(QStringLiteral("/home/user/Pictures/") + name, i % 50 == 0));
        listed.insert(name);
    }
    for (int i = 0; i < count / 5; ++i)
        listed.insert(QStringLiteral("other file %1.png").arg(i));
    const BatchRename::ListedNames folder(listed);

    struct Typed {
        const char *label;
        BatchRenameMode mode;
        QString typed;
    };
    const Typed runs[] = {
        {"number", BatchRenameMode::number, QStringLiteral("Summer in Lisbon")},
        {"replace", BatchRenameMode::replace, QStringLiteral("holiday")},
        {"add", BatchRenameMode::add, QStringLiteral(" (edited)")},
    };
    double worst = 0;
    BatchRename::Preview preview(items, folder);
    for (const Typed &run : runs) {
        QList<double> each;
        for (qsizetype length = 1; length <= run.typed.size(); ++length) {
            BatchRenameRule rule;
            rule.mode = run.mode;
            const QString text = run.typed.left(length);
            rule.name = text;
            rule.find = text;
            rule.replaceWith = QStringLiteral("trip");
            rule.text = text;
            int problems = 0;
            each.append(BenchFixtures::medianMs(3, [&] {
                const QList<BatchRenameRow> &rows = preview.rows(rule);
                problems = int(std::count_if(rows.cbegin(), rows.cend(), [](const BatchRenameRow &r) { return r.problem.has_value(); }));
            }));
            (void)problems;
        }
        const double longest = *std::max_element(each.cbegin(), each.cend());
        std::sort(each.begin(), each.end());
        if (count == kItems)
            BenchReport::against(QStringLiteral("batch-rename-10k-") + QLatin1String(run.label), longest, kKeystrokeGoalMs,
                                 QStringLiteral("ms"),
                                 QStringLiteral("no peer previews a rename; the longest keystroke (median %1 ms) of \"%2\"")
                                     .arg(each.at(each.size() / 2), 0, 'f', 1)
                                     .arg(run.typed));
        worst = std::max(worst, longest);
    }
    BenchReport::against(count == kItems ? QStringLiteral("batch-rename-10k")
                                         : QStringLiteral("batch-rename-10k-x%1").arg(count / kItems),
                         worst, kKeystrokeGoalMs, QStringLiteral("ms"),
                         QStringLiteral("no peer previews a rename; the longest keystroke of the three modes, %1 items")
                             .arg(BenchFixtures::count(count)));
    return worst;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double small = measure(kItems);
    const int scale = BenchFixtures::scale();
    if (scale > 1)
        BenchReport::growth(QStringLiteral("batch-rename-10k-growth"), small, measure(kItems * scale), scale,
                            BenchFixtures::count(kItems) + QStringLiteral(" and ") + BenchFixtures::count(kItems * scale)
                                + QStringLiteral(" items"));
    return 0;
}
