/*
 * Checks that the desktop's bookmarks text is read into folders with labels, and that adding,
 * removing or moving a folder leaves the other entries as they were. One sample text feeds the
 * reading check and four of the six edits; each table row pairs an edit with the exact bytes it
 * must give back. The edits take the old text and return a new one, so the rows do not depend on
 * each other.
 */
#include "TempHome.h"

#include "platform/DesktopBookmarks.h"
#include "platform/PathText.h"

#include <gtest/gtest.h>

TEST(DesktopBookmarks, LocalFoldersAreReadAndEveryOtherLineStaysByteForByte)
{
    const QByteArray file = "file:///home/me/Projects\n"
                            "file:///home/me/Holiday%202026 Holiday 2026\n"
                            "sftp://server/share Server share\n"
                            "file:///home/me/caf%E9\r\n"
                            "file:///home/me/Projects Again\n"
                            "not a uri\n";
    // Three of the six lines count: the sftp line and the last one are passed over, and the second
    // Projects line repeats a folder, so the first one's empty label stands. The carriage return
    // after caf%E9 must not end up in the path.
    const QList<DesktopBookmarks::Bookmark> read = DesktopBookmarks::parse(file);
    const QList<DesktopBookmarks::Bookmark> expected{
        {QStringLiteral("/home/me/Projects"), QString()},
        {QStringLiteral("/home/me/Holiday 2026"), QStringLiteral("Holiday 2026")},
        {QStringLiteral("/home/me/") + PathText::decode(QByteArray("caf\xe9")), QString()},
    };
    EXPECT_EQ(read, expected);

    struct Case {
        const char *name;
        QByteArray before;
        std::function<QByteArray(const QByteArray &)> change;
        QByteArray after;
    };
    const QString taxes = QStringLiteral("/home/me/Taxes 2026");
    const Case cases[] = {
        {"added at the end", file, [&](const QByteArray &t) { return DesktopBookmarks::withAdded(t, {taxes}); },
         file + "file:///home/me/Taxes%202026\n"},
        {"added to a file without a last line feed", "file:///a",
         [&](const QByteArray &t) { return DesktopBookmarks::withAdded(t, {taxes}); }, "file:///a\nfile:///home/me/Taxes%202026\n"},
        {"already there: nothing changes", file,
         [&](const QByteArray &t) { return DesktopBookmarks::withAdded(t, {QStringLiteral("/home/me/Projects/")}); }, file},
        {"removed with every line of that folder, labels and other lines kept", file,
         [&](const QByteArray &t) { return DesktopBookmarks::withRemoved(t, {QStringLiteral("/home/me/Projects")}); },
         "file:///home/me/Holiday%202026 Holiday 2026\nsftp://server/share Server share\nfile:///home/me/caf%E9\r\nnot a uri\n"},
        {"a moved folder keeps its label", file,
         [&](const QByteArray &t) {
             // The label is text of its own after the URI, so it stays Holiday 2026 though the
             // folder is now called Holiday.
             return DesktopBookmarks::withMoved(t, QStringLiteral("/home/me/Holiday 2026"), QStringLiteral("/home/me/Trips/Holiday"));
         },
         "file:///home/me/Projects\nfile:///home/me/Trips/Holiday Holiday 2026\nsftp://server/share Server share\n"
         "file:///home/me/caf%E9\r\nfile:///home/me/Projects Again\nnot a uri\n"},
        {"a bytes name is written as its bytes", "",
         [&](const QByteArray &t) {
             // The byte EF is not valid UTF-8 here; it must survive as a QString and come back as
             // %EF.
             return DesktopBookmarks::withAdded(t, {QStringLiteral("/home/me/") + PathText::decode(QByteArray("na\xefve"))});
         },
         "file:///home/me/na%EFve\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.change(c.before).toStdString(), c.after.toStdString());
    }
}
