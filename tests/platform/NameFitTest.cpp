/*
 * Checks that names made by the program stay within the 255 bytes a file name may have, counted in
 * UTF-8 and not in characters. NameFit::cut is tested directly, then through the copy and free
 * names of FileNames and through the Trash. In each of these the end of a long name has to give
 * way while the added suffix or the record of the original path stays whole. Names that are
 * already taken are set up as real files, since the searches look at the disk.
 */
#include "browser/fileops/FileNames.h"
#include "platform/NameFit.h"
#include "platform/Trash.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString repeated(const char *utf8, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += QString::fromUtf8(utf8);
    return text;
}

TEST(NameFit, CutsAtCharacterBoundaries)
{
    // "é" as e + combining acute: never split between them; "€" takes three bytes.
    const struct {
        QString name;
        int bytes;
        QString expected;
    } cases[] = {
        {QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
        {repeated("€", 4), 7, repeated("€", 2)},
        {repeated("e\xcc\x81", 3), 5, repeated("e\xcc\x81", 1)},
        {QStringLiteral("short"), 255, QStringLiteral("short")},
    };
    // Four "€" are 12 bytes; a limit of 7 holds two of them, 6 bytes, as a third would need 9.
    // Each accented "e" is 3 bytes, so a limit of 5 holds one: the next bare "e" would fit as the
    // fourth byte, but without its accent.
    for (const auto &c : cases) {
        const QString cut = NameFit::cut(c.name, c.bytes);
        EXPECT_EQ(cut, c.expected) << c.name.toStdString();
        EXPECT_LE(cut.toUtf8().size(), c.bytes);
    }
}

// A " copy" name past 255 bytes once made the free-name search spin forever.
TEST(FileNames, MadeNamesOfLongNamesFitTheLimit)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Long"));
    // With ".txt" the names are 254 and 253 bytes long. Adding " copy" would make 259 and 258, so
    // the stem has to shrink: " copy.txt" takes 9 bytes and leaves at most 246 for it.
    for (const QString &stem : {QString(250, QLatin1Char('a')), repeated("€", 83)}) {
        const QString name = stem + QStringLiteral(".txt");
        ASSERT_LE(name.toUtf8().size(), 255);
        home.file(QStringLiteral("Long/") + name, "x");
        const QString copy = FileNames::copyName(folder, name);
        EXPECT_LE(copy.toUtf8().size(), 255);
        EXPECT_TRUE(copy.endsWith(QStringLiteral(" copy.txt"))) << copy.toStdString();
        // Puts the first copy on disk, so that the next call finds that name taken and has to
        // count on to 2.
        ASSERT_TRUE(QFile::copy(folder + u'/' + name, folder + u'/' + copy));
        const QString second = FileNames::copyName(folder, name);
        EXPECT_TRUE(second.endsWith(QStringLiteral(" copy 2.txt"))) << second.toStdString();
        EXPECT_LE(second.toUtf8().size(), 255);
        const QString numbered = FileNames::freeName(folder, name);
        EXPECT_TRUE(numbered.endsWith(QStringLiteral(" 2.txt")));
        EXPECT_LE(numbered.toUtf8().size(), 255);
    }
}

TEST(FileNames, UnreadableFolderGivesANameInsteadOfSearchingForever)
{
    TempHome home;
    // The parent of this folder is a regular file, so looking up a name below it fails with an
    // error other than "no such file". That must end the search and not count as a taken name.
    const QString folder = home.path(QStringLiteral("not-a-folder/inside"));
    home.file(QStringLiteral("not-a-folder"), "a file, so nothing can be looked up under it");
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf")), QStringLiteral("x copy.pdf"));
}

TEST(Trash, ItemWithALongNameGoesToTheTrashUnderAFittingName)
{
    TempHome home;
    // Already at the limit, so nothing can be added to tell two such items apart without
    // shortening the name.
    const QString name = QString(255, QLatin1Char('b'));
    const QString path = home.file(QStringLiteral("Docs/") + name, "long");
    const Trash::Result first = Trash::moveToTrash(path);
    ASSERT_TRUE(first.ok()) << first.error;
    home.file(QStringLiteral("Docs/") + name, "long again");
    const Trash::Result second = Trash::moveToTrash(path);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_NE(first.trashedPath, second.trashedPath);
    // The full path comes back although the name in the Trash had to differ from the first one.
    EXPECT_EQ(Trash::originalPath(second.trashedPath), path);
    // Both come back in turn; the second finds its place taken and stays in the Trash.
    EXPECT_EQ(Trash::putBack(first.trashedPath), 0);
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The content tells the two items apart: "long" is the one trashed first.
    EXPECT_EQ(back.readAll(), QByteArray("long"));
    EXPECT_EQ(Trash::putBack(second.trashedPath), EEXIST);
}

}
