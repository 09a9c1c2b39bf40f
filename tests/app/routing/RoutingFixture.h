#pragma once

#include "support/Eventually.h"
#include "support/FixtureSystem.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/BrowserWindows.h"
#include "app/settings/views/SettingsPageParts.h"
#include "app/window/MainWindow.h"
#include "bookmarks/views/BookmarkParts.h"
#include "browser/model/DirectoryModel.h"
#include "home/views/HomeParts.h"
#include "settings/AppSettings.h"
#include "about/views/AboutParts.h"
#include "tools/agents/views/AgentsParts.h"
#include "tools/apps/views/AppsParts.h"
#include "tools/archive/views/ArchiveParts.h"
#include "tools/markdown/views/MarkdownParts.h"
#include "tools/phone/views/PhoneParts.h"
#include "tools/clean/views/SmartCleanParts.h"
#include "tools/packages/views/PackagesParts.h"
#include "workspaces/WorkspaceParts.h"
#include "workspaces/picker/views/WorkspacePickerSheet.h"
#include "workspaces/views/WorkspaceViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <memory>

// A real browser window as the program builds it, every part of it registered as main()
// does, over a fixture home with a Documents folder holding report.txt and a machine with
// no applications or packages until a test adds some.
class RoutingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each fixture home starts the shared stores and their lookups anew.
        registerBrowserParts();
        registerWorkspaceParts();
        registerBookmarkParts();
        static bool registered = false;
        if (!registered) {
            registered = true;
            registerSmartCleanParts();
            registerPackagesParts();
            registerAppsParts();
            registerAgentsParts();
            registerArchiveViews();
            registerMarkdownParts();
            registerAboutParts();
            registerPhoneParts();
            registerWorkspaceViews();
            registerWorkspacePicker();
            registerSettingsPages();
            registerHomeParts();
        }
        documents = home.folder(QStringLiteral("Documents"));
        report = home.file(QStringLiteral("Documents/report.txt"), "numbers");
        home.file(QStringLiteral("Documents/notes.md"), "words");
        home.folder(QStringLiteral("Documents/Old"));
    }
    void TearDown() override
    {
        window.reset();
        QApplication::processEvents();
    }

    // Opens the window on `folder` and waits for its listing.
    MainWindow &open(const QString &folder)
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        BrowserWindows::leaveHome(*window);
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane()->state().isLoaded() && !pane()->isListing(); }, 5000));
        // The window reads what its pane did once the turn ends, before anything a person does next.
        QCoreApplication::sendPostedEvents(&window->state(), QEvent::MetaCall);
        return *window;
    }
    ContentState &state() { return window->state(); }
    DirectoryModel *pane() { return window->state().active(); }
    // Waits a moment for work the commands may have started.
    static void settle(int ms = 400)
    {
        QTest::qWait(ms);
    }
    static QStringList names(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempHome home;
    FixtureSystem system{home};
    QString documents;
    QString report;
    std::unique_ptr<MainWindow> window;
};
