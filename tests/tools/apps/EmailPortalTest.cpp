/*
 * Tests sending files by email through the desktop portal, on a private message bus so that the
 * user's own portal and mail program are never touched. A fake portal takes the service name on
 * one connection, and the code under test calls it over another. It reads each file it is handed
 * at once and records the text, so a test can check what really crossed the bus and not just which
 * paths were given. Answers come back later through a callback, so tests wait on the event loop
 * before looking at them.
 */
#include "support/Eventually.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"

#include "tools/apps/EmailPortal.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>

#include <unistd.h>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// The desktop portal's Email interface as a test stands it up: it answers its version and
// keeps what each ComposeEmail call attached.
class FakePortal : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    // Receives every call made to the object's path. Returning false leaves the message unhandled,
    // and the bus library then answers the caller with an error.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("Get")) {
            // A property read must answer with a variant, so the number is wrapped once more. Any
            // property asked for gets this same answer.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(4)))));
            return true;
        }
        if (message.member() != QLatin1String("ComposeEmail"))
            return false;
        // The options are the second argument of the call, after the parent window.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        QStringList contents;
        for (const QDBusUnixFileDescriptor &fd :
             qdbus_cast<QList<QDBusUnixFileDescriptor>>(options.value(QStringLiteral("attachment_fds"))))
        {
            // The descriptors close with the list, so the text is copied out now. Reading from
            // offset 0 does not depend on the position shared with the sender. At most 63 bytes
            // are taken, and a failed or empty read gives an empty text.
            char buffer[64] = {};
            const ssize_t got = ::pread(fd.fileDescriptor(), buffer, sizeof buffer - 1, 0);
            contents << QString::fromUtf8(buffer, got > 0 ? int(got) : 0);
        }
        // Recorded before the answer is chosen, so a refused call counts too.
        calls << contents;
        if (refuse)
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                                     QStringLiteral("No mail program is set up")));
        else
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1/t")))));
        return true;
    }
    QList<QStringList> calls;
    bool refuse = false;
};

class EmailPortalTest : public ::testing::Test {
protected:
    // Connections are held by name for the whole process, so they are closed here, before the
    // private bus ends and before another test takes the same names.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }
    // Declared before the bus, which is built from it.
    TempHome home;
    PrivateBus bus{home};
};

TEST_F(EmailPortalTest, FilesGoToThePortalAsOpenFilesAndARefusalIsTold)
{
    ASSERT_FALSE(bus.address.isEmpty());
    QDBusConnection side = bus.connect(QStringLiteral("portal"));
    ASSERT_TRUE(side.isConnected());
    FakePortal portal;
    // The object is registered before the name is claimed, so whoever sees the service can already
    // call it.
    ASSERT_TRUE(side.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal));
    ASSERT_TRUE(side.registerService(kPortal));

    EmailPortal email(bus.connect(QStringLiteral("client")), kPortal);
    ASSERT_EVENTUALLY(email.isAvailable());
    const QString a = home.file(QStringLiteral("a.txt"), "first"), b = home.file(QStringLiteral("b b.txt"), "second");
    // The outer optional says whether the callback has run, the inner one whether there was a
    // failure. A filled outer with an empty inner means the files were sent.
    std::optional<std::optional<QString>> result;
    email.send({a, b}, [&](const std::optional<QString> &failure) { result = failure; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_FALSE(*result);
    ASSERT_EQ(portal.calls.size(), 1);
    EXPECT_EQ(portal.calls.first(), QStringList({"first", "second"}));

    portal.refuse = true;
    result.reset();
    email.send({a}, [&](const std::optional<QString> &failure) { result = failure; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_EQ(*result, QStringLiteral("Couldn't send “a.txt” by email: No mail program is set up"));

    // A file gone before it could be opened never reaches the portal.
    result.reset();
    email.send({home.path(QStringLiteral("gone.txt"))}, [&](const std::optional<QString> &failure) { result = failure; });
    ASSERT_EVENTUALLY(result.has_value());
    ASSERT_TRUE(*result);
    EXPECT_TRUE(result->value().startsWith(QStringLiteral("Couldn't send “gone.txt” by email: "))) << result->value().toStdString();
    // Still the first call and the refused one.
    EXPECT_EQ(portal.calls.size(), 2);

    // Stands in for a look at the disk, so the paths it judges need not exist.
    const auto folders = [](const QString &path) { return path.endsWith(QLatin1String("/Sub")); };
    EXPECT_TRUE(EmailPortal::canSend({a, b}, folders));
    EXPECT_FALSE(EmailPortal::canSend({a, QStringLiteral("/x/Sub")}, folders)) << "a folder cannot be attached";
    EXPECT_FALSE(EmailPortal::canSend({}, folders));
}

TEST_F(EmailPortalTest, WithoutAPortalNothingIsOffered)
{
    ASSERT_FALSE(bus.address.isEmpty());
    EmailPortal email(bus.connect(QStringLiteral("client")), kPortal);
    // The answer is also false before the portal has been looked for, so the test gives a late
    // reply time to arrive.
    QTest::qWait(300);
    EXPECT_FALSE(email.isAvailable());
    std::optional<QString> failure;
    email.send({home.file(QStringLiteral("a.txt"), "x")}, [&](const std::optional<QString> &text) { failure = text; });
    // Checked without waiting: with no service, the callback has to run before send returns.
    EXPECT_EQ(failure, QStringLiteral("Couldn't send “a.txt” by email: No mail service answers."));
}

}
