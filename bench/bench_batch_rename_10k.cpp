// The Batch Rename preview of 10,000 items: the rows recomputed for each keystroke of a
// typed rule, in each mode; then the same with ten times the items, and how the longest
// keystroke grew. No peer previews a rename; each figure stands against its goal. The
// folder's names are read once, before the typing, and each item's name once, as the rename
// sheet reads them, and the rows are kept from keystroke to keystroke as the sheet keeps them.
// Goal: at most 50 ms per keystroke. Then the sheet itself with ten times the items, a name
// typed into it: the longest the main thread was held at each keystroke until its rows were
// on screen (goal 16 ms, a frame).
#include "browser/fileops/BatchRename.h"
#include "browser/fileops/views/BatchRenameSheet.h"
#include "platform/FileItem.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/EventLoopProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kItems = 10000;
constexpr double kKeystrokeGoalMs = 50;
constexpr double kTurnGoalMs = 16;
constexpr int kBeatMs = 4;

// The longest keystroke over the three modes, each mode reported at the fixture's size; and
// the whole typing, every keystroke of the three modes, which the growth compares: the same
// keystrokes at both sizes, not the one that a busy moment made longest at each.
struct Typing {
    double worst = 0;
    double total = 0;
};
Typing measure(int count)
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
    Typing typing;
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
        for (const double ms : std::as_const(each))
            typing.total += ms;
        std::sort(each.begin(), each.end());
        if (count == kItems)
            BenchReport::against(QStringLiteral("batch-rename-10k-") + QLatin1String(run.label), longest, kKeystrokeGoalMs,
                                 QStringLiteral("ms"),
                                 QStringLiteral("no peer previews a rename; the longest keystroke (median %1 ms) of \"%2\"")
                                     .arg(each.at(each.size() / 2), 0, 'f', 1)
                                     .arg(run.typed));
        typing.worst = std::max(typing.worst, longest);
    }
    BenchReport::against(count == kItems ? QStringLiteral("batch-rename-10k")
                                         : QStringLiteral("batch-rename-10k-x%1").arg(count / kItems),
                         typing.worst, kKeystrokeGoalMs, QStringLiteral("ms"),
                         QStringLiteral("no peer previews a rename; the longest keystroke of the three modes, %1 items")
                             .arg(BenchFixtures::count(count)));
    return typing;
}

// The sheet of `count` items, a name typed into it one key at a time, each key waited on until
// the rows of the name on screen are shown: the longest turn of the main thread meanwhile.
void measureSheet(int count)
{
    BatchRenameRequest request;
    request.folderName = QStringLiteral("Pictures");
    request.items.reserve(count);
    for (int i = 0; i < count; ++i)
        request.items.append(FileItem::make(QStringLiteral("/home/user/Pictures"),
                                            QStringLiteral("IMG_%1 holiday photo.jpg").arg(i, 6, 10, QLatin1Char('0')),
                                            {}));
    BatchRenameSheet sheet(nullptr, request);
    sheet.show();
    QLineEdit *field = nullptr;
    for (QLineEdit *each : sheet.findChildren<QLineEdit *>())
        if (each->accessibleName() == QStringLiteral("Name"))
            field = each;
    if (!field) {
        BenchReport::skipped(QStringLiteral("batch-rename-100k-turn"), QStringLiteral("the sheet has no Name field"));
        return;
    }
    field->clear();
    QElapsedTimer settle;
    settle.start();
    while ((sheet.previewPending() || settle.elapsed() < 200) && settle.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QString typed = QStringLiteral("Summer in Lisbon");
    QList<double> turns;
    for (const QChar key : typed) {
        EventLoopProbe probe(kBeatMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.reset();
        // The key arrives as an event of the loop, as a person's would.
        QTimer::singleShot(0, field, [field, key] { field->insert(QString(key)); });
        QElapsedTimer waited;
        waited.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        while ((waited.elapsed() < 2 * kBeatMs || sheet.previewPending()) && waited.elapsed() < 10000);
        // One beat more, so the last turn is seen by the probe.
        waited.restart();
        while (waited.elapsed() < 2 * kBeatMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        turns.append(probe.latest());
    }
    const double longest = *std::max_element(turns.cbegin(), turns.cend());
    std::sort(turns.begin(), turns.end());
    BenchReport::against(QStringLiteral("batch-rename-100k-turn"), longest, kTurnGoalMs, QStringLiteral("ms"),
                         QStringLiteral("no peer previews a rename; the main thread's longest turn per keystroke of \"%1\" "
                                        "in the sheet (median %2 ms), %3 items")
                             .arg(typed)
                             .arg(turns.at(turns.size() / 2), 0, 'f', 1)
                             .arg(BenchFixtures::count(count)));
    sheet.reject();
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Typing small = measure(kItems);
    const int scale = BenchFixtures::scale();
    if (scale > 1)
        BenchReport::growth(QStringLiteral("batch-rename-10k-growth"), small.total, measure(kItems * scale).total, scale,
                            QStringLiteral("all the keystrokes of the three modes, ") + BenchFixtures::count(kItems)
                                + QStringLiteral(" and ") + BenchFixtures::count(kItems * scale) + QStringLiteral(" items"));
    measureSheet(kItems * std::max(scale, 10));
    return 0;
}
