/*
 * Pins down how files are sorted into categories, how a folder's entries are tallied, and how icon
 * sizes are grouped and raised. classify decides from a name, a type and a folder flag; the
 * resulting category is what FolderContents::tally counts and what raw values, titles, symbols and
 * tints are looked up by. The tests compare against fixed values, so changing a category, a colour
 * or a size covered here means changing its expectation too.
 */
#include "platform/FileCategory.h"
#include "platform/FolderContents.h"
#include "settings/IconSize.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(FileCategory, ClassifiesByFolderExtensionThenType)
{
    // The rows show which clue wins. The folder flag beats the extension (Backups.zip as a
    // folder), an unfinished download's last extension beats the type (report.pdf.crdownload with
    // application/pdf), and the type decides when there is no extension (scan becomes a PDF).
    // Extensions match in any case, as in Installer.DMG, and an unknown one gives other.
    const struct {
        const char *name;
        const char *type;
        bool folder;
        FileCategory expected;
    } cases[] = {
        {"Backups.zip", "", true, FileCategory::folders},
        {"movie.mp4.part", "", false, FileCategory::downloading},
        {"report.pdf.crdownload", "application/pdf", false, FileCategory::downloading},
        {"Installer.DMG", "", false, FileCategory::installers},
        {"tool.pkg", "", false, FileCategory::installers},
        {"app_1.0_amd64.deb", "", false, FileCategory::installers},
        {"app.rpm", "", false, FileCategory::installers},
        {"Tool.AppImage", "", false, FileCategory::installers},
        {"org.app.flatpakref", "", false, FileCategory::installers},
        {"setup.run", "", false, FileCategory::installers},
        {"ubuntu.iso", "", false, FileCategory::installers},
        {"a.out", "application/x-executable", false, FileCategory::other},
        {"README.MD", "", false, FileCategory::documents},
        {"talk.key", "", false, FileCategory::documents},
        {"data.csv", "", false, FileCategory::documents},
        {"paper.pdf", "", false, FileCategory::pdfs},
        {"scan", "application/pdf", false, FileCategory::pdfs},
        {"photo.JPG", "", false, FileCategory::images},
        {"drawing.svg", "", false, FileCategory::images},
        {"backup.tar.gz", "", false, FileCategory::archives},
        {"bundle.zip", "", false, FileCategory::archives},
        {"bundle.7z", "", false, FileCategory::archives},
        {"clip.mkv", "", false, FileCategory::videos},
        {"song.flac", "", false, FileCategory::audio},
        {"page.html", "", false, FileCategory::documents},
        {"main.cpp", "", false, FileCategory::documents},
        {"sheet.ods", "", false, FileCategory::documents},
        {"letter.docx", "", false, FileCategory::documents},
        {"noextension", "", false, FileCategory::other},
        {"weird.qqqzzz", "", false, FileCategory::other},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(FileCategories::classify(QString::fromUtf8(row.name), QString::fromUtf8(row.type), row.folder),
                  row.expected)
            << row.name;
    }
}

TEST(FileCategory, RawValuesTitlesAndTints)
{
    const auto &all = FileCategories::all();
    // The classify table reaches ten of these eleven categories. A new enum value must be listed
    // in all() for the round trip below to cover it.
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all.front(), FileCategory::folders);
    EXPECT_EQ(all.back(), FileCategory::downloading);
    for (FileCategory category : all)
        EXPECT_EQ(FileCategories::fromRawValue(FileCategories::rawValue(category)), category);
    // Raw values match exactly, so this capitalised word is not one.
    EXPECT_FALSE(FileCategories::fromRawValue(QStringLiteral("Images")).has_value());
    EXPECT_EQ(FileCategories::title(FileCategory::downloading), QStringLiteral("Still downloading"));
    EXPECT_EQ(FileCategories::symbol(FileCategory::pdfs), QStringLiteral("doc.richtext"));
    EXPECT_EQ(FileCategories::tint(FileCategory::pdfs).resolved(false), QColor(0xC5, 0x30, 0x30));
    EXPECT_EQ(FileCategories::tint(FileCategory::pdfs).resolved(true), QColor(0xF0, 0x60, 0x5D));
    // Two categories share a tint, so a tint cannot be turned back into a category.
    EXPECT_EQ(FileCategories::tint(FileCategory::other), FileCategories::tint(FileCategory::downloading));
}

TEST(FileCategory, TidyFolderNameReusesAnEnglishFolder)
{
    TempHome home;
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    EXPECT_EQ(FileCategories::tidyFolderName(QStringLiteral("Images"), downloads), QStringLiteral("Images"));
    home.folder(QStringLiteral("Downloads/Images"));
    // An existing folder is reused under the same name, not avoided with a numbered variant.
    EXPECT_EQ(FileCategories::tidyFolderName(QStringLiteral("Images"), downloads), QStringLiteral("Images"));
}

TEST(FolderContents, TalliesKindsFoldersAndProjects)
{
    const FolderContents contents = FolderContents::tally(
        {{QStringLiteral("a.pdf"), FileCategory::pdfs},
         {QStringLiteral("b.pdf"), FileCategory::pdfs},
         {QStringLiteral("Sub"), FileCategory::folders},
         {QStringLiteral("package.JSON"), FileCategory::other}},
        false);
    EXPECT_EQ(contents.count(FileCategory::pdfs), 2);
    EXPECT_EQ(contents.count(FileCategory::other), 1);
    EXPECT_EQ(contents.folders, 1);
    // Folders have their own tally: two PDFs and one other make 3, and Sub is left out.
    EXPECT_EQ(contents.fileCount(), 3);
    EXPECT_FALSE(contents.isProject); // marker names compare exactly
    EXPECT_FALSE(contents.unreadable);
    // A folder can mark a project too, and the odd capitals in this extension do not matter.
    EXPECT_TRUE(FolderContents::tally({{QStringLiteral("App.XcodeProj"), FileCategory::folders}}, false).isProject);
    EXPECT_TRUE(FolderContents::tally({{QStringLiteral("CMakeLists.txt"), FileCategory::documents}}, false).isProject);
    // The flag is enough by itself, even with no entries.
    EXPECT_TRUE(FolderContents::tally({}, true).isProject);
    EXPECT_TRUE(FolderContents::unreadableFolder().unreadable);
}

TEST(IconSize, TableAndRaising)
{
    EXPECT_EQ(IconSizes::tileSize(IconSize::small).height(), 150);
    EXPECT_EQ(IconSizes::tileSize(IconSize::medium).height(), 195);
    EXPECT_EQ(IconSizes::tileSize(IconSize::large).height(), 260);
    // Only a size below small is raised; a larger one passes through unchanged.
    EXPECT_EQ(IconSizes::atLeastSmall(IconSize::tiny), IconSize::small);
    EXPECT_EQ(IconSizes::atLeastSmall(IconSize::large), IconSize::large);
    EXPECT_EQ(IconSizes::fromRawValue(QStringLiteral("extraSmall")), IconSize::extraSmall);
    EXPECT_FALSE(IconSizes::fromRawValue(QString()).has_value());
    EXPECT_TRUE(IconSizes::isCompact(IconSize::extraSmall));
    // medium already counts as large, while small does not.
    EXPECT_TRUE(IconSizes::isLarge(IconSize::medium));
    EXPECT_FALSE(IconSizes::isLarge(IconSize::small));
}

}
