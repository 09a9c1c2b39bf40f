/*
 * Sends real key events through one whole batch rename: two files are listed and selected, F2
 * raises the sheet, typed letters fill its first field, and Return carries out the rename on disk.
 * Each step waits for the state the next one relies on, since a key sent too soon would land on a
 * widget other than the one under test.
 */
#include "app/routing/RoutingFixture.h"

#include "browser/fileops/views/BatchRenameSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// F2 on several files opens Batch Rename with the keyboard in its first field: the letters
// typed become the new name, and Return renames to what was typed.
class BatchRenameKeys : public RoutingFixture {};

TEST_F(BatchRenameKeys, TypedLettersGoToTheFirstFieldAndReturnRenamesToThem)
{
    const QString a = home.file(QStringLiteral("Documents/a.jpg"), "a");
    const QString b = home.file(QStringLiteral("Documents/b.jpg"), "b");
    open(documents);
    QApplication::setActiveWindow(window.get());
    const auto listed = [&](const QString &path) {
        const QList<FileItem> &items = pane()->items();
        return std::any_of(items.cbegin(), items.cend(), [&](const FileItem &item) { return item.path() == path; });
    };
    ASSERT_EVENTUALLY(listed(a) && listed(b));
    pane()->selection().set({a, b});
    pane()->wantKeys();
    ASSERT_EVENTUALLY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    BatchRenameSheet *sheet = nullptr;
    ASSERT_EVENTUALLY((sheet = window->findChild<BatchRenameSheet *>()) && sheet->isVisible());
    QLineEdit *field = nullptr;
    // The cast gives null unless a line edit has the focus, so this waits until the sheet itself
    // has moved the keyboard there; the test never sets the focus on the field.
    ASSERT_EVENTUALLY((field = qobject_cast<QLineEdit *>(QApplication::focusWidget())) && sheet->isAncestorOf(field));
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Name")) << "the first field of the numbering";
    QTest::keyClicks(field, QStringLiteral("Trip"));
    ASSERT_EQ(sheet->rows().size(), 2);
    EXPECT_EQ(sheet->rows().first().newName, QStringLiteral("Trip 01.jpg"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EVENTUALLY(QFileInfo::exists(documents + QStringLiteral("/Trip 01.jpg"))
                      && QFileInfo::exists(documents + QStringLiteral("/Trip 02.jpg")));
    // The folder's own name with the same numbering: such a file would mean the rename did not use
    // the typed letters.
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/Documents 01.jpg")));
}

}
