// The Batch Rename preview of 10,000 items: the rows recomputed for each keystroke of a
// typed rule, in each mode. Goal: at most 50 ms per keystroke.
#include "browser/fileops/BatchRename.h"
#include "support/BenchFixtures.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kItems = 10000;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<BatchRenameItem> items;
    QSet<QString> listed;
    const char *extensions[] = {".jpg", ".pdf", ".txt", ".tar.gz", "", ".héic"};
    for (int i = 0; i < kItems; ++i) {
        const QString name = QStringLiteral("IMG_%1 holiday photo").arg(i, 5, 10, QLatin1Char('0'))
            + QString::fromUtf8(extensions[i % 6]);
        items.append({QStringLiteral("/home/user/Pictures/") + name, i % 50 == 0});
        listed.insert(name);
    }
    for (int i = 0; i < 2000; ++i)
        listed.insert(QStringLiteral("other file %1.png").arg(i));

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
                const QList<BatchRenameRow> rows = BatchRename::rows(rule, items, listed);
                problems = int(std::count_if(rows.cbegin(), rows.cend(), [](const BatchRenameRow &r) { return r.problem.has_value(); }));
            }));
            (void)problems;
        }
        const double longest = *std::max_element(each.cbegin(), each.cend());
        std::sort(each.begin(), each.end());
        std::printf("batch-rename-10k %s: median %.1f ms, longest %.1f ms per keystroke (goal 50 ms)\n", run.label,
                    each.at(each.size() / 2), longest);
        worst = std::max(worst, longest);
    }
    std::printf("batch-rename-10k: longest keystroke %.1f ms, goal 50 ms, ratio %.2f\n", worst, worst / 50.0);
    return 0;
}
