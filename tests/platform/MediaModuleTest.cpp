/*
 * Checks how the separate media library is loaded, how its function tables are looked up by name
 * and version, and what a PDF's details show with and without it. The missing library is simulated
 * by swapping the module's process-wide state, which has to be put back before other tests run.
 * The same PDF is read before, during and after the swap, so the only thing that differs is the
 * library.
 */
#include "TempHome.h"

#include "browser/preview/PreviewMedia.h"
#include "platform/FileInfo.h"
#include "platform/MediaModule.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <dlfcn.h>

namespace {

// The file of the loaded library that holds `symbol`.
QString libraryHolding(const void *symbol)
{
    Dl_info info{};
    // dladdr returns 0 on failure, the reverse of most C calls, and may leave the file name null.
    if (::dladdr(symbol, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

// The painter is destroyed before the writer it draws on, which finishes the document, so the file
// is complete when the path is returned.
QString writePdf(TempHome &home)
{
    const QString path = home.path(QStringLiteral("two pages.pdf"));
    QPdfWriter pdf(path);
    QPainter painter(&pdf);
    painter.drawText(100, 100, QStringLiteral("one"));
    pdf.newPage();
    painter.drawText(100, 100, QStringLiteral("two"));
    return path;
}

// Gives a marker instead of an empty string when there is no such row, so that a missing row
// differs from a blank value.
QString pagesOf(const QString &path)
{
    FileInfo info;
    info.addPdfRows(path);
    for (const FileInfo::Row &row : info.rows)
        if (row.label == QStringLiteral("Pages"))
            return row.value;
    return QStringLiteral("<none>");
}

}

TEST(MediaModule, TheLibraryBesideTheProgramIsOpenedAndItsTablesCheckedByVersion)
{
    ASSERT_NE(MediaModule::platform(), nullptr);
    EXPECT_TRUE(MediaModule::problem().isEmpty());
    EXPECT_NE(PreviewMedia::functions(), nullptr);
    EXPECT_NE(MediaModule::entry("quendo_media_preview", kMediaModuleVersion), nullptr);
    // A table of another version, or a name the library does not have, is never used.
    EXPECT_EQ(MediaModule::entry("quendo_media_preview", kMediaModuleVersion + 1), nullptr);
    EXPECT_EQ(MediaModule::entry("quendo_media_no_such_table", kMediaModuleVersion), nullptr);
    // The address of the table itself tells which file it was loaded from, which shows that it is
    // not linked into the test program.
    EXPECT_EQ(libraryHolding(MediaModule::entry("quendo_media_preview", kMediaModuleVersion)).section(QLatin1Char('/'), -1),
              QStringLiteral("libquendo_media.so"));
}

TEST(MediaModule, WithoutTheLibraryAPdfHasNoPagesAndNothingBreaks)
{
    TempHome home;
    const QString pdf = writePdf(home);
    // Read once with the library in place, so that the missing row below cannot be blamed on the
    // PDF.
    EXPECT_EQ(pagesOf(pdf), QStringLiteral("2"));
    const QString reason = QStringLiteral("the media library is missing here");
    // The checks up to restoreForTests() are EXPECTs, which carry on after a failure; an ASSERT
    // would return and leave the module replaced for later tests.
    MediaModule::replaceForTests(nullptr, nullptr, reason);
    EXPECT_EQ(MediaModule::problem(), reason);
    EXPECT_EQ(PreviewMedia::functions(), nullptr);
    EXPECT_EQ(pagesOf(pdf), QStringLiteral("<none>"));
    MediaModule::restoreForTests();
    EXPECT_EQ(pagesOf(pdf), QStringLiteral("2"));
}
