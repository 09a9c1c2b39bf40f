/*
 * Opens a text file from a window's directory model and then reads the desktop's recent-files list
 * back from disk. The test first builds a temporary home with a default application for plain text
 * and a list that already holds one foreign entry. After the open it polls the list's raw bytes,
 * then checks both the new entry and the survival of the old one.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"
#include "tools/apps/AppsFixture.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "platform/RecentlyUsed.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QByteArray desktopList()
{
    QFile file(RecentlyUsed::desktopListPath());
    // A list that can't be opened reads as empty, so a polling caller just finds no match and
    // tries again.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

TEST(RecentlyUsedWindow, AFileOpenedFromThePaneJoinsTheDesktopsRecentFilesWithItsTypeAndApplication)
{
    TempHome home;
    FixtureDesktop desktop{home};
    const QString work = home.folder(QStringLiteral("Work"));
    const QString notes = home.file(QStringLiteral("Work/notes one.txt"), "words");
    home.folder(QStringLiteral("Work/Folder"));
    const QString editor = desktop.program(QStringLiteral("editor"));
    desktop.entry(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), editor + QStringLiteral(" %f"),
                  QStringLiteral("text/plain;"));
    desktop.mimeapps("[Default Applications]\ntext/plain=org.example.Editor.desktop\n");
    // Someone else's recent file stays.
    const QByteArray theirs = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                              "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                              "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                              "<bookmark href=\"file:///elsewhere/theirs.txt\" added=\"2025-01-01T00:00:00Z\" "
                              "modified=\"2025-01-01T00:00:00Z\" visited=\"2025-01-01T00:00:00Z\"><info>"
                              "<metadata owner=\"http://freedesktop.org\"><bookmark:applications><bookmark:application "
                              "name=\"gedit\" exec=\"&apos;gedit %u&apos;\" modified=\"2025-01-01T00:00:00Z\" count=\"1\"/>"
                              "</bookmark:applications></metadata></info></bookmark>\n</xbel>\n";
    home.file(QStringLiteral(".local/share/recently-used.xbel"), theirs);

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), work);
    window.show();
    DirectoryModel *pane = window.state().active();
    ASSERT_TRUE(pane);
    // The folder holds one file and one subfolder, so waiting for two items makes sure the loop
    // below meets the file.
    ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == 2);
    for (const FileItem &item : pane->items())
        if (!item.isFolder)
            pane->opening().open(item);
    // The list stores encoded URLs: the space in "notes one.txt" has to be looked up as
    // "notes%20one.txt", which toEncoded() produces.
    ASSERT_EVENTUALLY(desktopList().contains(QUrl::fromLocalFile(notes).toEncoded()));
    const QByteArray list = desktopList();
    EXPECT_TRUE(list.contains("<mime:mime-type type=\"text/plain\"/>")) << list.toStdString();
    // The entry's command ends in %f, yet the list must carry %u after the bare program name. The
    // apostrophes appear as &apos; because the bytes are compared without parsing the XML.
    EXPECT_TRUE(list.contains("<bookmark:application name=\"org.example.Editor\" exec=\"&apos;editor %u&apos;\"")) << list.toStdString();
    EXPECT_TRUE(list.contains("file:///elsewhere/theirs.txt"));
    EXPECT_FALSE(list.contains("Folder")) << "a folder opened is no recent file";
}
