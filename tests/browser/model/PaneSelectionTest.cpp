#include "DirectoryModelFixture.h"

#include "browser/model/PaneSelection.h"
#include "platform/Defaults.h"

#include <QSignalSpy>

namespace {

// ---- The selection alone ----

QList<FileItem> rowsNamed(const QStringList &names)
{
    QList<FileItem> rows;
    for (const QString &name : names) {
        FileItem item;
        item.folder = QStringLiteral("/f");
        item.name = name;
        rows.append(item);
    }
    return rows;
}

QSet<QString> at(const QStringList &names)
{
    QSet<QString> paths;
    for (const QString &name : names)
        paths.insert(QStringLiteral("/f/") + name);
    return paths;
}

// What a change of the selection announces, in order.
struct Heard {
    explicit Heard(PaneSelection &selection)
    {
        QObject::connect(&selection, &PaneSelection::changed, [this] { order << QStringLiteral("changed"); });
        QObject::connect(&selection, &PaneSelection::settled, [this] { order << QStringLiteral("settled"); });
        QObject::connect(&selection, &PaneSelection::cursorChanged, [this] { order << QStringLiteral("cursor"); });
    }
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
    selection.remove(at({"c"}));
    EXPECT_TRUE(heard.take().isEmpty()) << "taking out what is not there does nothing";
    selection.remove(at({"a", "c"}));
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled"}));
    EXPECT_EQ(selection.paths(), at({"b"}));
    EXPECT_EQ(selection.only(), QStringLiteral("/f/b"));
    selection.select(QStringLiteral("/f/c"), false);
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled", "cursor"}));
    EXPECT_EQ(selection.anchor(), QStringLiteral("/f/c"));
    selection.select(QStringLiteral("/f/c"), true);
    EXPECT_EQ(heard.take(), QStringList({"changed", "settled"})) << "the cursor stays on the item toggled off";
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(selection.only().isEmpty());
}

TEST(SelectionAlone, ARangeRunsFromTheAnchorInTheRowsGiven)
{
    struct Case {
        const char *anchor;
        const char *to;
        bool adding;
        QStringList before;
        QStringList expected;
    };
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
        selection.setAnchor(c.anchor[0] ? QStringLiteral("/f/") + QLatin1String(c.anchor) : QString());
        const QString to = QStringLiteral("/f/") + QLatin1String(c.to);
        selection.selectRange(to, c.adding, rows);
        EXPECT_EQ(selection.paths(), at(c.expected)) << c.anchor << " → " << c.to;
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
    selection.keepOnly([&](const QString &path) { return shown.contains(path); });
    EXPECT_EQ(changed.count(), 0) << "all of it is shown";
    selection.keepOnly([](const QString &path) { return path == QLatin1String("/f/a"); });
    EXPECT_EQ(selection.paths(), at({"a"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(selection.anchor().isEmpty());
    EXPECT_EQ(selection.cursor(), QStringLiteral("/f/a"));
}

TEST(SelectionAlone, APendingPickIsCleanedAndStartsAlone)
{
    PaneSelection selection;
    selection.pending().alongside = at({"x"});
    selection.setPending(QStringLiteral("/f/sub/../b"), true, false);
    EXPECT_EQ(selection.pending().path, QStringLiteral("/f/b"));
    EXPECT_TRUE(selection.pending().peek);
    EXPECT_FALSE(selection.pending().rename);
    EXPECT_TRUE(selection.pending().alongside.isEmpty());
}

// ---- The pane's selection over its rows ----

class Selection : public ModelTest {
protected:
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
    QStringList rowNames() const { return names(model->displayRows()); }
    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(Selection, CommandClickOnTheOnlySelectedItemKeepsAnchorAndCursor)
{
    model->selection().select(p("f1.txt"), false);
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
    model->selectRange(p("g.pdf"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("f2.txt"), p("f3.txt"), p("g.pdf")}));
    model->selectRange(p("d2"), false); // replaces, upwards, anchor included
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d2"), p("f1.txt"), p("f2.txt")}));
    EXPECT_EQ(model->selection().anchor(), p("f2.txt"));
    EXPECT_EQ(model->selection().cursor(), p("d2"));
    model->selection().select(p("g.pdf"), true);
    model->selectRange(p("f3.txt"), true); // adding keeps the rest
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d2"), p("f1.txt"), p("f2.txt"), p("f3.txt"), p("g.pdf")}));
}

TEST_F(Selection, WithoutAnAnchorARangeIsAClick)
{
    model->selectRange(p("f2.txt"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("f2.txt")});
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
    model->selectRange(p("d1"), false); // across the boundary: files after the anchor, folders before
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("g.pdf"), p("d1")}));
}

TEST_F(Selection, ClosedGroupsAreNotInARangeOpenGroupsAre)
{
    model->setViewMode(ViewMode::list);
    model->setGroupMode(GroupMode::kind);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2"}));
    model->selection().select(p("d1"), false);
    model->selectRange(p("d2"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d1"), p("d2")}));
    model->inPlace().toggleGroupInPlace(QStringLiteral("pdfs"), true);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2", "g.pdf"}));
    model->selectRange(p("g.pdf"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("d1"), p("d2"), p("g.pdf")}));
}

TEST_F(Selection, HidingTakesHiddenItemsOutOfTheSelection)
{
    model->setShowHidden(true);
    model->selection().select(p(".secret"), false);
    model->selection().select(p("f1.txt"), true);
    model->setShowHidden(false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("f1.txt")});
    EXPECT_EQ(model->selection().anchor(), p("f1.txt"));
    model->setShowHidden(true);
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
    const QString key = QStringLiteral("foldersFolded:") + QDir::cleanPath(folder);
    EXPECT_EQ(Defaults::shared().boolean(key), std::optional<bool>(true));
    model->setFoldersFolded(false);
    EXPECT_FALSE(Defaults::shared().contains(key));
    qputenv("QUENDO_TEST_HOST", "1");
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("f1.txt")});
}

TEST_F(Selection, SelectedItemNeedsExactlyOneListedItem)
{
    model->selection().set({p("f1.txt")});
    ASSERT_TRUE(model->selectedItem().has_value());
    EXPECT_EQ(model->selectedItem()->name, QStringLiteral("f1.txt"));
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
    model->selectAll();
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("f1.txt"), p("f2.txt"), p("f3.txt"), p("g.pdf")}));
}

}
