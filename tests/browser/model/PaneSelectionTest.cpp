/*
 * Checks the pane's selection on three levels: the selection object alone, the same object holding
 * long runs of rows as spans, and the selection as a model uses it over a listed folder. The
 * object-level tests need no disk, as they build rows and paths under an invented folder and
 * listen to the signals. The span tests do each operation twice, on the selection and on a plain
 * set of paths, and demand the same answers, so the compact form cannot drift from its meaning.
 * The model tests then change what is shown, by sorting, searching, folding, hiding or reloading,
 * and check what stays selected. Rows and paths must come from matching helpers, or lookups by
 * path would miss.
 */
#include "DirectoryModelFixture.h"

#include "browser/model/PaneSelection.h"
#include "platform/Defaults.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

namespace {

// ---- The selection alone ----

QList<FileItem> rowsNamed(const QStringList &names)
{
    // Fills in just the folder and the name, which is all these tests need to get a path for each
    // row.
    QList<FileItem> rows;
    for (const QString &name : names) {
        FileItem item;
        item.folder = QStringLiteral("/f");
        item.name = name;
        rows.append(item);
    }
    return rows;
}

// Builds the same "/f/name" paths that the rows from rowsNamed() have, so expectations can be
// written as short names.
QSet<QString> at(const QStringList &names)
{
    QSet<QString> paths;
    for (const QString &name : names)
        paths.insert(QStringLiteral("/f/") + name);
    return paths;
}

// What a change of the selection announces, in order.
struct Heard {
    // The connections capture this object by pointer, so it must stay where it was made, uncopied
    // and unmoved, for as long as the selection may still send signals.
    explicit Heard(PaneSelection &selection)
    {
        QObject::connect(&selection, &PaneSelection::changed, [this] { order << QStringLiteral("changed"); });
        QObject::connect(&selection, &PaneSelection::settled, [this] { order << QStringLiteral("settled"); });
        QObject::connect(&selection, &PaneSelection::cursorChanged, [this] { order << QStringLiteral("cursor"); });
    }
    // Hands over the record and leaves it empty in one step, so each check sees just what was
    // announced since the one before.
    QStringList take() { return std::exchange(order, {}); }
    QStringList order;
};

TEST(SelectionAlone, EachOperationAnnouncesWhatItChanged)
{
    PaneSelection selection;
    Heard heard(selection);
    selection.set(at({"a"}));
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled"}));
    selection.set(at({"a"}));
    EXPECT_EQ(heard.take(), QStringList{"settled"}) << "the same set still settles, so its folder goes first";
    selection.add(QStringLiteral("/f/b"));
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled"}));
    // "c" was not in the set, so neither signal is sent, unlike setting the same set again, which
    // still sends settled.
    selection.remove(at({"c"}));
    EXPECT_TRUE(heard.take().isEmpty()) << "taking out what is not there does nothing";
    // A removal that is partly absent counts as one change: from {a, b}, taking out {a, c} leaves
    // {b}.
    selection.remove(at({"a", "c"}));
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled"}));
    EXPECT_EQ(selection.paths(), at({"b"}));
    EXPECT_EQ(selection.only(), QStringLiteral("/f/b"));
    // A plain click replaces the set and moves anchor and cursor to the item; the cursor signal
    // comes last.
    selection.select(QStringLiteral("/f/c"), false);
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled", "cursor"}));
    EXPECT_EQ(selection.anchor(), QStringLiteral("/f/c"));
    // Toggling takes "c" out again. The cursor is already on it, so no cursor signal follows, and
    // the selection ends up empty.
    selection.select(QStringLiteral("/f/c"), true);
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled"})) << "the cursor stays on the item toggled off";
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(selection.only().isEmpty());
}

TEST(SelectionAlone, ARangeRunsFromTheAnchorInTheRowsGiven)
{
    // An empty anchor stands for none set, while "gone" is an anchor that is set but absent from
    // the rows; before is the set held when the range is made.
    struct Case {
        const char *anchor;
        const char *to;
        bool adding;
        QStringList before;
        QStringList expected;
    };
    // The range is measured in these rows: from anchor b to d it takes indexes 1 to 3. With adding
    // off the former {a} is dropped, with it on the result is {a, b, c, d}.
    const QList<FileItem> rows = rowsNamed({"a", "b", "c", "d", "e"});
    const Case cases[] = {
        {"b", "d", false, {"a"}, {"b", "c", "d"}},
        {"d", "b", false, {}, {"b", "c", "d"}},     // upwards
        {"b", "d", true, {"a"}, {"a", "b", "c", "d"}}, // joins the set
        {"c", "c", false, {"a"}, {"c"}},
        {"", "c", false, {"a"}, {"c"}},             // no anchor: a click
        {"gone", "c", true, {"a"}, {"a", "c"}},     // an anchor not shown: a toggling click
    };
    for (const Case &c : cases) {
        PaneSelection selection;
        selection.set(at(c.before));
        // The first character tells an empty name from a real one, so that no anchor becomes an
        // empty string and not the bare folder path "/f/".
        selection.setAnchor(c.anchor[0] ? QStringLiteral("/f/") + QLatin1String(c.anchor) : QString());
        const QString to = QStringLiteral("/f/") + QLatin1String(c.to);
        selection.selectRange(to, c.adding, rows);
        EXPECT_EQ(selection.paths(), at(c.expected)) << c.anchor << " → " << c.to;
        // The cursor goes to the item the range was drawn to in each case, including upwards
        // ranges and those that fall back to a click.
        EXPECT_EQ(selection.cursor(), to);
    }
}

TEST(SelectionAlone, KeepingOnlyWhatIsShownClearsAnAnchorAndCursorOutOfSight)
{
    PaneSelection selection;
    selection.set(at({"a", "b"}));
    selection.setAnchor(QStringLiteral("/f/b"));
    selection.setCursor(QStringLiteral("/f/a"));
    QSignalSpy changed(&selection, &PaneSelection::changed);
    const QSet<QString> shown = at({"a", "b", "c"});
    // The predicate accepts both selected paths, so the call must stay silent: a changed signal
    // here would make listeners work for nothing whenever the shown rows are filtered again.
    selection.keepOnly([&](const QString &path) { return shown.contains(path); });
    EXPECT_EQ(changed.count(), 0) << "all of it is shown";
    // Now "b" falls out, and the anchor that stood on it is cleared, while the cursor on "a"
    // survives. Anchor and cursor are judged each by its own path.
    selection.keepOnly([](const QString &path) { return path == QLatin1String("/f/a"); });
    EXPECT_EQ(selection.paths(), at({"a"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(selection.anchor().isEmpty());
    EXPECT_EQ(selection.cursor(), QStringLiteral("/f/a"));
}

TEST(SelectionAlone, APendingPickIsCleanedAndStartsAlone)
{
    PaneSelection selection;
    // Something left from an earlier pick, put there so the check below can see that a new pick
    // empties it.
    selection.pending().alongside = at({"x"});
    // The path is normalised on the way in, "/f/sub/../b" to "/f/b"; without that it would not
    // equal the path of the listed item.
    selection.setPending(QStringLiteral("/f/sub/../b"), true, false);
    EXPECT_EQ(selection.pending().path, QStringLiteral("/f/b"));
    EXPECT_TRUE(selection.pending().peek);
    EXPECT_FALSE(selection.pending().rename);
    EXPECT_TRUE(selection.pending().alongside.isEmpty());
}

// ---- Many rows held as spans ----

// Rows "/f/r0000" … of an arrangement, found by name, and the same operations done on a
// plain set of paths beside them: the spans must answer as the set does.
struct SpanRows {
    // Sets up the rows as the selection takes them: folder, count, items and an index from name to
    // position. The index is built after the loop because it has to cover all the items.
    explicit SpanRows(int count)
    {
        rows.folder = QStringLiteral("/f");
        rows.count = count;
        for (int i = 0; i < count; ++i) {
            FileItem item;
            item.folder = rows.folder;
            item.name = name(i);
            rows.items.append(item);
        }
        rows.positions = NameIndex::of(rows.items);
    }
    // Zero padding to four digits, 17 giving "r0017", makes text order equal row order up to 9999,
    // which the keepBelow step depends on when it compares paths.
    static QString name(int i) { return QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0')); }
    static QString path(int i) { return QStringLiteral("/f/") + name(i); }
    // Both ends are included and may come in either order: plain(4100, 100) holds the same 4001
    // paths as plain(100, 4100).
    QSet<QString> plain(int first, int last) const
    {
        QSet<QString> paths;
        for (int i = std::min(first, last); i <= std::max(first, last); ++i)
            paths.insert(path(i));
        return paths;
    }
    PaneSelection::Rows rows;
};

TEST(SelectionSpans, ManyRowsAnswerAsTheirPathsWould)
{
    constexpr int kRows = 5000;
    const SpanRows rows(kRows);
    // A path outside the rows' folder, so no span can cover it; it has to be kept beside the spans
    // and still be counted and found.
    const QString elsewhere = QStringLiteral("/g/outside");
    enum class Do { all, span, toggle, toggleElsewhere, remove, range, rangeAdding, keepBelow, setSame, clickOne, bandFrom, band };
    // What a and b mean depends on the action: first and last row for spans, removals and ranges,
    // a single row for toggles and clicks, the first touched row for a band, and a flag for
    // bandFrom.
    struct Step {
        Do what;
        int a = 0;
        int b = 0;
    };
    struct Case {
        const char *name;
        QList<Step> steps;
        bool spans;   // held as spans at the end
        int changes;  // changed() heard
    };
    // One traced through, "a range joins spans with rows off": all 5000 rows, minus 10 to 40,
    // minus 3000, then rows 0 to 20 added back. Rows 21 to 40 and 3000 stay out, leaving 4979,
    // after four changes. The form depends on how much is held: 1000 rows from 4000 to 4999 are
    // spans, the 21 rows from 100 to 120 are paths.
    const Case cases[] = {
        {"select all", {{Do::all}}, true, 1},
        {"select all twice changes once", {{Do::all}, {Do::all}}, true, 1},
        {"select all, then deselect one", {{Do::all}, {Do::toggle, 17}}, true, 2},
        {"deselect one, select it again", {{Do::all}, {Do::toggle, 17}, {Do::toggle, 17}}, true, 3},
        {"select all, take out a few", {{Do::all}, {Do::remove, 0, 9}}, true, 2},
        {"an item from elsewhere joins and leaves", {{Do::all}, {Do::toggleElsewhere}, {Do::toggleElsewhere}}, true, 3},
        {"a long shift-range", {{Do::clickOne, 100}, {Do::range, 100, 4100}}, true, 2},
        {"a long range upwards", {{Do::clickOne, 4100}, {Do::range, 4100, 100}}, true, 2},
        {"a short range is paths", {{Do::clickOne, 100}, {Do::range, 100, 120}}, false, 2},
        {"a range joins one apart", {{Do::span, 0, 2999}, {Do::clickOne, 4990}, {Do::toggle, 4000},
                                     {Do::rangeAdding, 4000, 4999}}, true, 4},
        {"a range joins spans with rows off", {{Do::all}, {Do::remove, 10, 40}, {Do::toggle, 3000},
                                               {Do::rangeAdding, 0, 20}}, true, 4},
        {"a range joins paths", {{Do::clickOne, 7}, {Do::toggle, 4999}, {Do::rangeAdding, 4999, 2000}}, true, 3},
        {"a range adding nothing new changes nothing", {{Do::all}, {Do::rangeAdding, 10, 3000}}, true, 1},
        {"keeping a few of all ends the spans", {{Do::all}, {Do::keepBelow, 30}}, false, 2},
        {"keeping most of all keeps the spans", {{Do::all}, {Do::keepBelow, 4000}}, true, 2},
        {"the same set again changes nothing", {{Do::span, 0, 2999}, {Do::setSame}}, true, 1},
        {"a click ends the spans", {{Do::all}, {Do::clickOne, 3}}, false, 2},
        // A band joins the selection it started from (a = 1: with Shift or Ctrl) and the rows
        // it touches (b to b + 10); an item it leaves goes back to how it was at its start.
        {"a band over all changes nothing", {{Do::all}, {Do::bandFrom, 1}, {Do::band, 10}}, true, 1},
        {"a band over all brings back a row taken out, then lets it go",
         {{Do::all}, {Do::toggle, 17}, {Do::bandFrom, 1}, {Do::band, 10}, {Do::band, 30}}, true, 4},
        {"a band beside a span adds its rows and gives them back",
         {{Do::span, 0, 2999}, {Do::bandFrom, 1}, {Do::band, 4000}, {Do::band, 4005}, {Do::band, 4005}}, true, 3},
        {"a band with no key starts afresh", {{Do::all}, {Do::bandFrom, 0}, {Do::band, 100}}, false, 2},
        {"a band over paths joins them", {{Do::clickOne, 3}, {Do::bandFrom, 1}, {Do::band, 5}}, false, 2},
    };
    for (const Case &c : cases) {
        // A fresh selection and spy for each case, so the count of changes covers that case's
        // steps alone.
        PaneSelection selection;
        QSignalSpy changed(&selection, &PaneSelection::changed);
        QSet<QString> plain;
        QString anchor;
        PaneSelection::Snapshot bandBase;
        QSet<QString> bandPlain;
        for (const Step &step : c.steps) {
            switch (step.what) {
            case Do::all:
                // The last row is included, hence kRows - 1; the call replaces whatever was
                // selected.
                selection.setRows(rows.rows, 0, kRows - 1);
                plain = rows.plain(0, kRows - 1);
                break;
            case Do::span:
                selection.setRows(rows.rows, step.a, step.b);
                plain = rows.plain(step.a, step.b);
                break;
            case Do::toggle:
            case Do::toggleElsewhere: {
                const QString path = step.what == Do::toggle ? SpanRows::path(step.a) : elsewhere;
                selection.select(path, true);
                // remove() returns false when the path was not there, and then it is inserted: a
                // toggle on the plain set.
                if (!plain.remove(path))
                    plain.insert(path);
                anchor = path;
                break;
            }
            case Do::remove:
                selection.remove(rows.plain(step.a, step.b));
                plain.subtract(rows.plain(step.a, step.b));
                break;
            case Do::clickOne:
                selection.select(SpanRows::path(step.a), false);
                plain = {SpanRows::path(step.a)};
                anchor = SpanRows::path(step.a);
                break;
            case Do::range:
            case Do::rangeAdding:
                // The anchor is set explicitly, so the range starts at row a whatever was clicked
                // before. Moving it is no change of the set and adds nothing to the expected
                // count.
                selection.setAnchor(SpanRows::path(step.a));
                selection.selectRange(SpanRows::path(step.b), step.what == Do::rangeAdding, rows.rows);
                // A range without adding replaces the set, so the plain one is emptied before the
                // rows are joined in.
                if (step.what == Do::range)
                    plain.clear();
                plain.unite(rows.plain(step.a, step.b));
                break;
            case Do::keepBelow: {
                const auto below = [&](const QString &path) { return path < SpanRows::path(step.a); };
                selection.keepOnly(below);
                // erase() returns the next position, so the loop steps forward itself only past
                // paths that are kept.
                for (auto it = plain.begin(); it != plain.end();)
                    it = below(*it) ? std::next(it) : plain.erase(it);
                break;
            }
            case Do::setSame:
                // Passes the same content as a set of paths. The selection has to recognise it as
                // equal, keep its spans and send no changed signal.
                selection.set(plain);
                break;
            case Do::bandFrom:
                // An empty snapshot is a band that begins with nothing selected; otherwise the
                // snapshot keeps the state at the start of the drag, which each later step is
                // measured from.
                bandBase = step.a ? selection.snapshot() : PaneSelection::Snapshot();
                bandPlain = step.a ? plain : QSet<QString>();
                break;
            case Do::band:
                // Each step joins the rows touched now to the snapshot, not to the result of the
                // step before. With row 17 taken out at the start, a band at 10 to 20 selects it
                // and the next at 30 to 40 lets it go again.
                selection.setJoined(bandBase, rows.plain(step.a, step.a + 10));
                plain = bandPlain;
                plain.unite(rows.plain(step.a, step.a + 10));
                break;
            }
        }
        // The form, the size and single lookups are asked before paths(), so they are answered
        // while no full set of paths has been requested by the test.
        EXPECT_EQ(selection.isSpans(), c.spans) << c.name;
        EXPECT_EQ(changed.count(), c.changes) << c.name;
        EXPECT_EQ(selection.size(), plain.size()) << c.name;
        EXPECT_EQ(selection.isEmpty(), plain.isEmpty()) << c.name;
        // Every seventh row keeps the check quick; the list after it adds the rows at the edges of
        // the spans used in the cases, where an error of one would show.
        for (int i = 0; i < kRows; i += 7)
            ASSERT_EQ(selection.contains(SpanRows::path(i)), plain.contains(SpanRows::path(i))) << c.name << " row " << i;
        for (int i : {0, 9, 10, 17, 20, 40, 2999, 3000, 4000, 4999})
            ASSERT_EQ(selection.contains(SpanRows::path(i)), plain.contains(SpanRows::path(i))) << c.name << " row " << i;
        EXPECT_EQ(selection.contains(elsewhere), plain.contains(elsewhere)) << c.name;
        // The name has the form of a row but is past the 5000 that exist, so a span must look
        // names up and not accept whatever resembles one.
        EXPECT_FALSE(selection.contains(QStringLiteral("/f/r9999"))) << c.name << ": not a row";
        EXPECT_EQ(selection.paths(), plain) << c.name;
        // only() gives a path when exactly one is selected and an empty string for none or for
        // several.
        EXPECT_EQ(selection.only(), plain.size() == 1 ? *plain.cbegin() : QString()) << c.name;
    }
}

// Not a speed goal (those live in bench/): the figures are printed for the record.
TEST(SelectionSpans, SelectingManyRowsMakesNoPathForEach)
{
    constexpr int kRows = 200000;
    const SpanRows rows(kRows);
    PaneSelection selection;
    QElapsedTimer timer;
    timer.start();
    selection.setRows(rows.rows, 0, kRows - 1);
    // The lookup and the size are inside the timed part, so the figure covers a usable selection,
    // not just the call that sets it.
    const bool spanned = selection.contains(SpanRows::path(kRows / 2)) && selection.size() == kRows;
    const double spansMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    PaneSelection plain;
    // Building the 200000 paths is timed as well, since that is the work which holding a span
    // spares.
    plain.set(rows.plain(0, kRows - 1));
    const double pathsMs = timer.nsecsElapsed() / 1e6;
    EXPECT_TRUE(spanned);
    EXPECT_TRUE(selection.isSpans());
    std::printf("  select all over %d rows: as a span %.3f ms, as a set of paths %.1f ms\n", kRows, spansMs, pathsMs);
}

TEST(SelectionSpans, PathsMadeOnceFollowEachToggle)
{
    const SpanRows rows(3000);
    PaneSelection selection;
    selection.setRows(rows.rows, 0, 2999);
    // Taken by reference, not copied: the test is about the set the selection keeps, which later
    // changes have to update in place.
    const QSet<QString> &made = selection.paths();
    ASSERT_EQ(made.size(), 3000);
    selection.select(SpanRows::path(5), true);
    // One row out and one path from another folder in, so the size is back at 3000; the two
    // lookups below tell that apart from nothing having happened.
    selection.add(QStringLiteral("/g/x"));
    EXPECT_EQ(made.size(), 3000) << "the set held follows the toggles";
    EXPECT_FALSE(made.contains(SpanRows::path(5)));
    EXPECT_TRUE(made.contains(QStringLiteral("/g/x")));
}

// ---- The pane's selection over its rows ----

class Selection : public ModelTest {
protected:
    // Two folders, four files and one hidden file. The hidden one is not among the rows until a
    // test asks for hidden items, so six rows are shown at first.
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("S"));
        for (const char *name : {"d1", "d2"})
            home.folder(QStringLiteral("S/") + QLatin1String(name));
        for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "g.pdf"})
            home.file(QStringLiteral("S/") + QLatin1String(name), "x");
        home.file(QStringLiteral("S/.secret"), "x");
        model = open(folder);
    }
    QString p(const QString &name) const { return QDir::cleanPath(folder + u'/' + name); }
    // Names in the order the rows are shown, which is the order ranges are measured in.
    QStringList rowNames() const { return names(model->displayRows()); }
    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(Selection, CommandClickOnTheOnlySelectedItemKeepsAnchorAndCursor)
{
    model->selection().select(p("f1.txt"), false);
    // Toggling the item off empties the selection but leaves the anchor on it, so the range that
    // follows still begins at f1.txt and takes three files.
    model->selection().select(p("f1.txt"), true);
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_EQ(model->selection().anchor(), p("f1.txt"));
    EXPECT_EQ(model->selection().cursor(), p("f1.txt"));
    model->selectRange(p("f3.txt"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("f1.txt"), p("f2.txt"), p("f3.txt")}));
}

TEST_F(Selection, RangesMeasureFromTheSameAnchorBothWays)
{
    model->setViewMode(ViewMode::list);
    ASSERT_EQ(rowNames(), QStringList({"d1", "d2", "f1.txt", "f2.txt", "f3.txt", "g.pdf"}));
    model->selection().select(p("f2.txt"), false);
    // Replacing ranges leave the anchor at f2.txt, so the next one is measured from there and not
    // from g.pdf, where this one ended.
    model->selectRange(p("g.pdf"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("f2.txt"), p("f3.txt"), p("g.pdf")}));
    model->selectRange(p("d2"), false); // replaces, upwards, anchor included
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d2"), p("f1.txt"), p("f2.txt")}));
    EXPECT_EQ(model->selection().anchor(), p("f2.txt"));
    EXPECT_EQ(model->selection().cursor(), p("d2"));
    // The toggle puts g.pdf in and makes it the anchor. The range up to f3.txt then takes f3.txt
    // and g.pdf, and adding keeps d2, f1.txt and f2.txt from before.
    model->selection().select(p("g.pdf"), true);
    model->selectRange(p("f3.txt"), true); // adding keeps the rest
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d2"), p("f1.txt"), p("f2.txt"), p("f3.txt"), p("g.pdf")}));
}

TEST_F(Selection, WithoutAnAnchorARangeIsAClick)
{
    model->selectRange(p("f2.txt"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("f2.txt")});
    // An anchor that is set but not among the rows counts as none; with adding on, the range
    // becomes a toggling click and f3.txt joins f2.txt.
    model->selection().setAnchor(p("gone.txt"));
    model->selectRange(p("f3.txt"), true);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("f2.txt"), p("f3.txt")}));
}

TEST_F(Selection, IconRowsPutFilesFirstWhenAsked)
{
    model->setViewMode(ViewMode::icons);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2", "f1.txt", "f2.txt", "f3.txt", "g.pdf"}));
    model->setFilesFirst(true);
    EXPECT_EQ(rowNames(), QStringList({"f1.txt", "f2.txt", "f3.txt", "g.pdf", "d1", "d2"}));
    model->selection().select(p("g.pdf"), false);
    // With files first, g.pdf and d1 are neighbours at indexes 3 and 4, so the range is just these
    // two. Measured in the former order it would have run back over the other files.
    model->selectRange(p("d1"), false); // across the boundary: files after the anchor, folders before
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("g.pdf"), p("d1")}));
}

TEST_F(Selection, ClosedGroupsAreNotInARangeOpenGroupsAre)
{
    model->setViewMode(ViewMode::list);
    model->setGroupMode(GroupMode::kind);
    // Grouped by kind, the files sit in closed groups and are not rows; the two folders are.
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2"}));
    model->selection().select(p("d1"), false);
    model->selectRange(p("d2"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d1"), p("d2")}));
    model->inPlace().toggleGroupInPlace(QStringLiteral("pdfs"), true);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2", "g.pdf"}));
    // From d1 to g.pdf the range passes over f1.txt to f3.txt, whose group is still closed: what
    // cannot be seen is not selected.
    model->selectRange(p("g.pdf"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d1"), p("d2"), p("g.pdf")}));
}

TEST_F(Selection, HidingTakesHiddenItemsOutOfTheSelection)
{
    model->setShowHidden(true);
    model->selection().select(p(".secret"), false);
    // The toggle moves the anchor to f1.txt, which is why it survives when the hidden file leaves
    // the rows.
    model->selection().select(p("f1.txt"), true);
    model->setShowHidden(false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("f1.txt")});
    EXPECT_EQ(model->selection().anchor(), p("f1.txt"));
    model->setShowHidden(true);
    // This time the hidden file is the whole selection and holds both anchor and cursor, so hiding
    // it has to clear all three.
    model->selection().select(p(".secret"), false);
    model->setShowHidden(false);
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_TRUE(model->selection().anchor().isEmpty());
    EXPECT_TRUE(model->selection().cursor().isEmpty());
}

TEST_F(Selection, FoldingFoldersKeepsTheFilesSelectedAndStoresTheChoice)
{
    qunsetenv("QUENDO_TEST_HOST"); // the choice is stored outside a test host
    model->selection().set({p("d1"), p("f1.txt")});
    model->setFoldersFolded(true);
    // The choice is kept per folder, under its cleaned path. Folding stores true; unfolding
    // removes the key instead of storing false, so the default leaves no entry behind.
    const QString key = QStringLiteral("foldersFolded:") + QDir::cleanPath(folder);
    EXPECT_EQ(Defaults::shared().boolean(key), std::optional<bool>(true));
    model->setFoldersFolded(false);
    EXPECT_FALSE(Defaults::shared().contains(key));
    // Puts the variable back for whatever runs next in this process. The checks above are EXPECTs,
    // which carry on after a failure, so this line is reached; a failed ASSERT before it would
    // leave the variable unset.
    qputenv("QUENDO_TEST_HOST", "1");
    // Folding dropped d1 from the selection, and unfolding does not bring it back.
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("f1.txt")});
}

TEST_F(Selection, SelectedItemNeedsExactlyOneListedItem)
{
    model->selection().set({p("f1.txt")});
    ASSERT_TRUE(model->selectedItem().has_value());
    EXPECT_EQ(model->selectedItem()->name, QStringLiteral("f1.txt"));
    // The selection accepts a path that is not listed, so having one path is not enough: the item
    // must also be found in the listing.
    model->selection().set({p("vanished.txt")});
    EXPECT_FALSE(model->selectedItem().has_value());
    model->selection().set({p("f1.txt"), p("f2.txt")});
    EXPECT_FALSE(model->selectedItem().has_value());
    EXPECT_EQ(names(model->selectedItems()).size(), 2);
}

TEST_F(Selection, SelectAllLeavesFoldedFoldersOut)
{
    model->setViewMode(ViewMode::icons);
    model->setFoldersFolded(true);
    // Folded folders are not shown, so Select All takes the four files and leaves out d1 and d2.
    model->selectAll();
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("f1.txt"), p("f2.txt"), p("f3.txt"), p("g.pdf")}));
}


// A folder long enough for Select All to be held as spans of its arrangement.
class LongSelection : public ModelTest {
protected:
    // Derived from the threshold, so the folder stays long enough for spans if that constant is
    // changed.
    static constexpr int kFiles = int(PaneSelection::kSpansFrom) + 100;
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("L"));
        // Every third file has two bytes and the others one, so sorting by size really changes the
        // order of the rows and the total depends on which are selected.
        for (int i = 0; i < kFiles; ++i)
            home.file(QStringLiteral("L/") + name(i), i % 3 == 0 ? "xx" : "x");
        home.folder(QStringLiteral("L/sub"));
        model = open(folder);
        model->setViewMode(ViewMode::list);
        // The extra one is the folder sub. A failure here skips the test body, which would
        // otherwise index rows that are not there.
        ASSERT_EQ(model->shownItems().size(), kFiles + 1);
    }
    static QString name(int i) { return QStringLiteral("n%1.txt").arg(i, 5, 10, QLatin1Char('0')); }
    QString p(const QString &name) const { return QDir::cleanPath(folder + u'/' + name); }
    // Every shown path, the plain way.
    QSet<QString> shownPaths() const
    {
        // Built from the shown items one by one, without asking the selection, so it can serve as
        // an independent expectation.
        QSet<QString> paths;
        for (const FileItem &item : model->shownItems())
            paths.insert(item.path());
        return paths;
    }
    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(LongSelection, SelectAllIsOneSpanThatKeepsItsMeaning)
{
    // Each action gets the expected paths by reference and edits them only where the selection
    // should differ afterwards; an untouched set means the change must not affect what is
    // selected.
    struct Case {
        const char *name;
        std::function<void(DirectoryModel &, QSet<QString> &)> after; // acts, and says what stays selected
    };
    const Case cases[] = {
        {"nothing after", [](DirectoryModel &, QSet<QString> &) {}},
        {"deselect one",
         [this](DirectoryModel &m, QSet<QString> &expected) {
             m.selection().select(p(name(42)), true);
             expected.remove(p(name(42)));
         }},
        {"sorted by size", [](DirectoryModel &m, QSet<QString> &) { m.setSortOrder(SortOrders::comparators(SortField::size, false)); }},
        {"searched",
         [this](DirectoryModel &m, QSet<QString> &expected) {
             m.setSearchText(QStringLiteral("n0001"));
             // Searching arranges the rows on a worker, so the expected paths can be read once
             // that is done. The ASSERT leaves just this lambda if it fails.
             ASSERT_TRUE(waitFor([&] { return !m.isArranging(); }));
             expected = shownPaths();
         }},
        {"folded folders",
         [this](DirectoryModel &m, QSet<QString> &expected) {
             m.setFoldersFolded(true);
             expected.remove(p(QStringLiteral("sub")));
         }},
        {"a file arrives",
         [this](DirectoryModel &m, QSet<QString> &) {
             // Not added to the expected paths: Select All covers the rows shown when it was asked
             // for, and a later arrival stays unselected even if it sorts among them.
             home.file(QStringLiteral("L/zz-new.txt"), "x");
             m.reload();
             ASSERT_TRUE(settled(m));
             // Makes sure the new file is really listed; otherwise its absence from the selection
             // would prove nothing.
             ASSERT_GE(m.positionOf(p(QStringLiteral("zz-new.txt"))), 0);
         }},
        {"a file goes",
         [this](DirectoryModel &m, QSet<QString> &expected) {
             ASSERT_TRUE(QFile::remove(p(name(7))));
             m.reload();
             ASSERT_TRUE(settled(m));
             expected.remove(p(name(7)));
         }},
        {"a file grows",
         [this](DirectoryModel &m, QSet<QString> &) {
             // The file goes from two bytes to four. The selected paths stay the same while their
             // total grows by two, which a total remembered from before would miss.
             home.file(QStringLiteral("L/") + name(3), "xxxx");
             m.reload();
             ASSERT_TRUE(settled(m));
             const FileItem *grown = m.findItem(p(name(3)));
             ASSERT_TRUE(grown && grown->size == 4);
         }},
    };
    for (const Case &c : cases) {
        // The cases share one model, so search, sort order, folding and selection are put back
        // before each.
        model->setSearchText(QString());
        model->setSortOrder(SortOrders::byName());
        model->setFoldersFolded(false);
        model->selection().set({});
        QSet<QString> expected = shownPaths();
        model->selectAll();
        EXPECT_TRUE(model->selection().isSpans()) << c.name << ": no path made for each row";
        // Asked before the change too: a total kept from then must follow it.
        const std::optional<qint64> before = model->selectedTotalSize();
        EXPECT_TRUE(before.has_value()) << c.name;
        // The expected paths were taken before this call, so they describe the moment of Select
        // All unless the action edits them.
        c.after(*model, expected);
        EXPECT_EQ(model->selection().size(), expected.size()) << c.name;
        // Single lookups at rows the cases touch, plus the folder and the late arrival, asked
        // before paths() requests the whole set.
        for (const QString &path : {p(name(0)), p(name(7)), p(name(42)), p(name(1000)), p(QStringLiteral("sub")),
                                    p(QStringLiteral("zz-new.txt"))})
            EXPECT_EQ(model->selection().contains(path), expected.contains(path)) << c.name << " " << path.toStdString();
        EXPECT_EQ(model->selection().paths(), expected) << c.name;
        EXPECT_EQ(model->selectedItems().size(), expected.size()) << c.name;
        // Stays without a value until an item with a size turns up, so items of unknown size are
        // left out and "no size known" remains distinct from a total of 0.
        std::optional<qint64> total;
        for (const FileItem &item : model->selectedItems())
            if (item.size)
                total = total.value_or(0) + *item.size;
        EXPECT_EQ(model->selectedTotalSize(), total) << c.name << ": added up row by row as item by item";
        // Undoes on disk whatever the action did: the added file goes, the removed one returns
        // with its single byte, and the grown one is back to two. Without the reload after it the
        // next case would start from the changed listing.
        QFile::remove(p(QStringLiteral("zz-new.txt")));
        if (!QFile::exists(p(name(7))))
            home.file(QStringLiteral("L/") + name(7), "x");
        home.file(QStringLiteral("L/") + name(3), "xx");
        model->reload();
        ASSERT_TRUE(settled(*model));
    }
}

TEST_F(LongSelection, ALongShiftRangeIsASpanOfTheRowsShown)
{
    const QList<FileItem> rows = model->displayRows();
    model->selection().select(rows.at(10).path(), false);
    // Rows 10 to kFiles - 5 with both ends are kFiles - 14 rows, which is 86 above the threshold
    // for spans.
    model->selectRange(rows.at(kFiles - 5).path(), false);
    EXPECT_TRUE(model->selection().isSpans());
    QSet<QString> expected;
    for (int i = 10; i <= kFiles - 5; ++i)
        expected.insert(rows.at(i).path());
    EXPECT_EQ(model->selection().paths(), expected);
    EXPECT_EQ(model->selection().cursor(), rows.at(kFiles - 5).path());
    EXPECT_EQ(model->selection().anchor(), rows.at(10).path());
    // Upwards from the same anchor, short: paths again.
    model->selectRange(rows.at(3).path(), false);
    // Rows 3 to 10 with both ends are 8, far too few for spans. The earlier long range is replaced
    // and the anchor at row 10 still holds.
    EXPECT_FALSE(model->selection().isSpans());
    EXPECT_EQ(model->selection().size(), 8);
}

}
