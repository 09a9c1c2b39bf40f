// The rows, search hits and summary an archive list shows.
#include "tools/archive/ArchiveRows.h"
#include "tools/archive/ArchiveRowModel.h"
#include "support/DefaultLocale.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <QLocale>

namespace {

Archive::Node archiveRowsFile(const QString &id, std::optional<qint64> size = 1)
{
    Archive::Node node;
    node.id = id;
    node.name = id.section(u'/', -1);
    node.size = size;
    node.fileCount = 1;
    return node;
}

Archive::Node archiveRowsFolder(const QString &id, QList<Archive::Node> children)
{
    Archive::Node node;
    node.id = id;
    node.name = id.section(u'/', -1);
    node.isFolder = true;
    node.children = std::move(children);
    for (const Archive::Node &child : std::as_const(node.children))
        node.fileCount += child.isFolder ? child.fileCount : 1;
    return node;
}

// README.md at the top; docs/readme.txt and docs/Reports/Résumé readme.pdf below.
QList<Archive::Node> archiveRowsTree()
{
    return {archiveRowsFolder(QStringLiteral("docs"),
                              {archiveRowsFolder(QStringLiteral("docs/Reports"),
                                                 {archiveRowsFile(QStringLiteral("docs/Reports/R\u00E9sum\u00E9 readme.pdf"))}),
                               archiveRowsFile(QStringLiteral("docs/readme.txt"))}),
            archiveRowsFile(QStringLiteral("README.md"))};
}

struct ShownRow {
    QString id;
    int depth;
    bool open;
    std::optional<QString> place;
    friend bool operator==(const ShownRow &, const ShownRow &) = default;
    friend void PrintTo(const ShownRow &row, std::ostream *out)
    {
        *out << row.id.toStdString() << "@" << row.depth << (row.open ? " open" : "")
             << (row.place ? " in " + row.place->toStdString() : "");
    }
};

QList<ShownRow> archiveRowsShown(const QList<ArchiveRows::Row> &rows)
{
    QList<ShownRow> shown;
    for (const ArchiveRows::Row &row : rows)
        shown.append({row.node->id, row.depth, row.isOpen, row.place});
    return shown;
}

TEST(ArchiveRowsTest, TreeAndSearchRows)
{
    const QList<Archive::Node> tree = archiveRowsTree();
    const auto index = ArchiveRows::index(tree);
    const QString reports = QStringLiteral("docs \u203A Reports");
    const QString pdf = QStringLiteral("docs/Reports/R\u00E9sum\u00E9 readme.pdf");
    const struct {
        const char *what;
        QSet<QString> open;
        QString query;
        QList<ShownRow> rows;
    } cases[] = {
        {"closed", {}, {}, {{"docs", 0, false, {}}, {"README.md", 0, false, {}}}},
        {"open", {QStringLiteral("docs")}, {}, {{"docs", 0, true, {}}, {"docs/Reports", 1, false, {}}, {"docs/readme.txt", 1, false, {}}, {"README.md", 0, false, {}}}},
        // A closed parent hides an open child; files and missing ids in the set change nothing.
        {"hidden", {QStringLiteral("docs/Reports"), QStringLiteral("README.md"), QStringLiteral("gone")}, {}, {{"docs", 0, false, {}}, {"README.md", 0, false, {}}}},
        {"spaces only", {}, QStringLiteral(" \t "), {{"docs", 0, false, {}}, {"README.md", 0, false, {}}}},
        {"search", {}, QStringLiteral(" read "), {{pdf, 0, false, reports}, {"docs/readme.txt", 0, false, QStringLiteral("docs")}, {"README.md", 0, false, {}}}},
        {"folded", {}, QStringLiteral("RESUME"), {{pdf, 0, false, reports}}},
        {"folder hit", {}, QStringLiteral("repo"), {{"docs/Reports", 0, false, QStringLiteral("docs")}}},
        {"nothing", {}, QStringLiteral("zzz"), {}},
        // One row for a name that holds the word twice; never a word made of one name's end
        // and the next one's start.
        {"twice in a name", {}, QStringLiteral("me"), {{pdf, 0, false, reports}, {"docs/readme.txt", 0, false, QStringLiteral("docs")}, {"README.md", 0, false, {}}}},
        {"across two names", {}, QStringLiteral("pdfreadme"), {}},
        {"across two names with a separator", {}, QStringLiteral("pdf\u0000readme"), {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(archiveRowsShown(ArchiveRows::rows(tree, c.open, c.query, index.get())), c.rows) << c.what;
        EXPECT_EQ(archiveRowsShown(ArchiveRows::rows(tree, c.open, c.query)), c.rows) << c.what << " without index";
    }
}

TEST(ArchiveRowsTest, FirstOpenAndFirstPick)
{
    const Archive::Node only = archiveRowsFolder(QStringLiteral("a"), {archiveRowsFolder(QStringLiteral("a/b"),
                                                                                         {archiveRowsFolder(QStringLiteral("a/b/c"), {}),
                                                                                          archiveRowsFile(QStringLiteral("a/b/file"))})});
    EXPECT_EQ(ArchiveRows::initiallyOpen({only}), QSet<QString>{QStringLiteral("a")});
    EXPECT_EQ(ArchiveRows::firstFile({only})->id, QStringLiteral("a/b/file"));
    const QList<Archive::Node> twoFolders{archiveRowsFolder(QStringLiteral("x"), {}), archiveRowsFolder(QStringLiteral("y"), {})};
    EXPECT_TRUE(ArchiveRows::initiallyOpen(twoFolders).isEmpty());
    EXPECT_FALSE(ArchiveRows::firstFile(twoFolders));
    EXPECT_TRUE(ArchiveRows::initiallyOpen({archiveRowsFile(QStringLiteral("f"))}).isEmpty());
    EXPECT_FALSE(ArchiveRows::firstFile({}));
}

TEST(ArchiveRowsTest, SummaryAndListHeight)
{
    const auto bytes = [](qint64 size) { return QStringLiteral("<%1>").arg(size); };
    const struct {
        int files;
        int folders;
        std::optional<qint64> size;
        const char *text;
    } cases[] = {
        {1, 0, std::nullopt, "1 file"},
        {0, 0, 0, "0 files \u00B7 <0> unpacked"},
        {9, 3, 63, "9 files in 3 folders \u00B7 <63> unpacked"},
        {12345, 1, std::nullopt, "12345 files in 1 folder"},
    };
    // Counts are the locale's: plain in C, grouped in English.
    struct LocaleBack {
        QLocale before;
        ~LocaleBack() { setDefaultLocaleWhileIdle(before); }
    } back;
    setDefaultLocaleWhileIdle(QLocale::c());
    for (const auto &c : cases)
        EXPECT_EQ(ArchiveRows::summary(c.files, c.folders, c.size, bytes), QString::fromUtf8(c.text));
    setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(ArchiveRows::summary(12345, 1200, std::nullopt, bytes), QStringLiteral("12,345 files in 1,200 folders"));
    EXPECT_EQ(ArchiveRows::paneListHeight(0), 12);
    EXPECT_EQ(ArchiveRows::paneListHeight(3), 93);
    EXPECT_EQ(ArchiveRows::paneListHeight(13), 340);
}

}

// Rows share their listing's entries: they keep it alive for as long as they live, and a
// model handed equal rows of a newer listing holds that one, letting the earlier one go.
TEST(ArchiveRowsTest, RowsKeepTheirListingAndAModelLetsAnEarlierOneGo)
{
    QList<ArchiveRows::Row> tree, hits;
    std::weak_ptr<const Archive::Node> earlier;
    ArchiveRowModel model;
    {
        const QList<Archive::Node> nodes = archiveRowsTree();
        const auto index = ArchiveRows::index(nodes);
        tree = ArchiveRows::rows(nodes, {QStringLiteral("docs")}, QString());
        hits = ArchiveRows::rows(nodes, {}, QStringLiteral("read"), index.get());
        model.setRows(tree);
        earlier = model.rows().first().node;
    }
    const QList<ShownRow> open{{"docs", 0, true, {}}, {"docs/Reports", 1, false, {}}, {"docs/readme.txt", 1, false, {}}, {"README.md", 0, false, {}}};
    EXPECT_EQ(archiveRowsShown(tree), open);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits.at(1).node->name, QStringLiteral("readme.txt"));
    EXPECT_EQ(hits.at(1).place, std::optional<QString>(QStringLiteral("docs")));

    const QList<Archive::Node> newer = archiveRowsTree();
    const QList<ArchiveRows::Row> again = ArchiveRows::rows(newer, {QStringLiteral("docs")}, QString());
    EXPECT_EQ(again, tree); // equal entries are equal rows
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows(again);
    EXPECT_EQ(changed.count(), 0);
    tree.clear();
    EXPECT_TRUE(earlier.expired());
    EXPECT_EQ(model.rows().first().node.get(), &newer.first());
    EXPECT_EQ(archiveRowsShown(model.rows()), open);
}
