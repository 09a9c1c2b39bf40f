/*
 * Gives workspace tests a store confined to a temporary home, and counts that store's saves.
 * makeStore() wires the environment to the fixture's folder and mount list, then attaches the spy
 * that savesCount() reads, so the count belongs to the latest store made.
 */
#pragma once

#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "workspaces/Workspaces.h"

#include <QEventLoop>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// A store over its own settings file, Trash, drive folder and mount table.
class WorkspaceFixture : public ::testing::Test {
protected:
    std::unique_ptr<Workspaces> makeStore()
    {
        saves.reset();
        Workspaces::Environment env;
        env.trash = home.path(QStringLiteral(".local/share/Trash"));
        env.driveFolders = {drives};
        // Read at each call, so a test can change mounted after the store is made.
        env.mountPoints = [this] { return mounted; };
        auto store = std::make_unique<Workspaces>(defaults, env);
        saves = std::make_unique<QSignalSpy>(store.get(), &Workspaces::saved);
        return store;
    }
    int savesCount() const { return saves ? int(saves->count()) : 0; }
    // Runs a check and waits for its result to be applied.
    static void checkNow(Workspaces &store, const QUuid &id)
    {
        QEventLoop loop;
        bool finished = false;
        store.check(id, [&] {
            finished = true;
            loop.quit();
        });
        // The callback may already have run inside check(). quit() does nothing to a loop that is
        // not running yet, so exec() would then never return.
        if (!finished)
            loop.exec();
    }
    QUrl url(const QString &path) const { return QUrl::fromLocalFile(path); }
    QUuid newWorkspace(Workspaces &store, const QString &name)
    {
        const std::optional<QUuid> id = store.create(name, {}, 0x6B56DC);
        EXPECT_TRUE(id);
        return id.value_or(QUuid());
    }

    TempHome home;
    // Members are built in declaration order: home must stand above the two initialisers that use
    // it.
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    QString drives = home.folder(QStringLiteral("media"));
    QStringList mounted;
    std::unique_ptr<QSignalSpy> saves;
};
