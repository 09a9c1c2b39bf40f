/*
 * Gives integration tests real stores over a settings file in a temporary home, a clock the test
 * drives by hand, and a search writer that keeps a list of what it was asked. The fixture's
 * constructor installs the clock as the shared one before it builds the stores, and its destructor
 * takes it away again. source() lets an index read the stores, and waitFor() turns the event loop
 * until an asynchronous answer is in.
 */
#pragma once

#include "support/TempHome.h"

#include "bookmarks/Bookmarks.h"
#include "integration/DesktopSearchIndex.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// A writer that records every call and finishes each at once, failing while told to.
class RecordingWriter : public DesktopSearchWriting {
public:
    bool failing = false;
    struct Call {
        QString operation; // "removeAll", "remove", "index"
        QList<DesktopSearchItem> items;
    };
    void removeAll(Done done) override
    {
        // Recorded before `done` runs, so a callback that reads `calls` already finds this call
        // there.
        calls.append({QStringLiteral("removeAll"), {}});
        done(!failing);
    }
    void remove(const QList<DesktopSearchItem> &items, Done done) override
    {
        calls.append({QStringLiteral("remove"), items});
        done(!failing);
    }
    void index(const QList<DesktopSearchItem> &items, Done done) override
    {
        calls.append({QStringLiteral("index"), items});
        done(!failing);
    }
    QStringList operations() const
    {
        QStringList names;
        for (const Call &call : calls)
            names.append(call.operation);
        return names;
    }
    QList<Call> calls;
};

// Stores over their own settings file in a temporary home, and a manual clock.
class IntegrationFixture : public ::testing::Test {
protected:
    IntegrationFixture()
    {
        Clock::setShared(&clock);
        Workspaces::Environment env;
        env.trash = home.path(QStringLiteral(".local/share/Trash"));
        env.mountPoints = [] { return QStringList(); };
        workspaces = std::make_unique<Workspaces>(defaults, env);
        bookmarks = std::make_unique<Bookmarks>(defaults);
    }
    ~IntegrationFixture() override { Clock::setShared(nullptr); }

    DesktopSearchIndex::Source source()
    {
        // Reads the stores anew on each call, so later changes are seen. It captures `this`, so
        // the function must not outlive the fixture.
        return [this] {
            return DesktopSearchIndex::Contents{workspaces->all(), bookmarks->collections(), bookmarks->links()};
        };
    }
    QUuid newWorkspace(const QString &name, const QString &description = {})
    {
        const std::optional<QUuid> id = workspaces->create(name, description, 0x6B56DC);
        EXPECT_TRUE(id);
        return id.value_or(QUuid());
    }
    QUuid newLink(const QString &url)
    {
        const auto added = bookmarks->add(QUrl(url));
        EXPECT_TRUE(added);
        return added ? added->id : QUuid();
    }
    // Runs the event loop until `done` holds (bounded, so a fault fails instead of hanging).
    template <typename Condition>
    static bool waitFor(Condition done, int turns = 2000)
    {
        // Each turn lasts about 5 ms, so the default 2000 turns give up after roughly ten seconds.
        for (int i = 0; i < turns && !done(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }

    // Order matters: `defaults` takes its path from `home`, and the stores, declared last, are
    // destroyed before the settings and the home they use.
    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<Workspaces> workspaces;
    std::unique_ptr<Bookmarks> bookmarks;
};
