/*
 * Checks that a relaunch gives up the single-instance listener only after the starter reports
 * success. Replaced callbacks stand in for starting a process and for releasing the instance, so a
 * failed and a successful start can be played in turn.
 */
#include "support/TempHome.h"

#include "app/Relaunch.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

TEST(Relaunch, KeepsListeningUntilTheNewProgramHasStarted)
{
    TempHome home;
    // Nothing else owns the listener: the release callback deletes it, and QPointer then turns
    // null, which is how the test sees the release.
    QPointer<SingleInstance> instance = new SingleInstance(home.folder(QStringLiteral("runtime")));
    ASSERT_TRUE(instance->listen());
    Relaunch::setReleaseInstance([instance] { delete instance.data(); });
    bool listeningAtStart = false;
    QString replaces;
    bool starts = false;
    Relaunch::setStarter([&](const QString &, const QStringList &, const QByteArray &variable, const QString &value) {
        listeningAtStart = instance && instance->isListening();
        if (variable == SingleInstance::kReplacesVariable)
            replaces = value;
        return starts;
    });

    // A start that fails leaves the program running and taking launches.
    EXPECT_FALSE(Relaunch::relaunch({QStringLiteral("--x")}));
    EXPECT_TRUE(listeningAtStart);
    ASSERT_FALSE(instance.isNull());
    EXPECT_TRUE(instance->isListening());

    starts = true;
    listeningAtStart = false;
    EXPECT_TRUE(Relaunch::relaunch());
    EXPECT_TRUE(listeningAtStart);
    EXPECT_EQ(replaces, QString::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(instance.isNull()); // released once the new program started
    // Both callbacks capture this test's locals, the starter by reference, so they are cleared
    // before those go.
    Relaunch::setStarter({});
    Relaunch::setReleaseInstance({});
}
