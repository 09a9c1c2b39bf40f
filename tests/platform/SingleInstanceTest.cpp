/*
 * Checks that one program listens on a socket in a private folder and that later launches hand
 * their arguments to it. A hand-off blocks until it is settled, so it runs on a worker thread or
 * in a child process, while the test thread runs the event loop that serves the listener. On the
 * wire a message is a four-byte big-endian length followed by a JSON object with an "arguments"
 * list; an accepted one is answered with the byte 0x06, a refused one with nothing.
 */
#include "platform/SingleInstance.h"
#include "support/ChildEnvironment.h"
#include "support/Eventually.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Carries the base folder to the child process, and its presence tells the child's test that it
// should run.
const char kChildVariable[] = "QUENDO_SINGLE_INSTANCE_CHILD";

mode_t modeOf(const QString &path)
{
    // Zeroed, so a failed lstat gives mode 0, which no permission check here expects. A link would
    // be reported as itself, not as its target.
    struct stat buffer {};
    ::lstat(QFile::encodeName(path).constData(), &buffer);
    return buffer.st_mode;
}

// A socket file nobody listens on, as a crashed program leaves it.
void makeStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::strncpy(address.sun_path, encoded.constData(), sizeof address.sun_path - 1);
    // Binding creates the file, and closing the descriptor doesn't remove it. As listen is never
    // called, later connections are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

// Sends raw bytes from another thread and returns what came back before the listener hung up.
QByteArray sendRaw(const QString &socketPath, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // The text returned on failure is not empty, so a failed connection can't pass for a refusal,
    // which is an empty answer.
    if (!socket.waitForConnected(3000))
        return "not connected";
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    QByteArray answer;
    // Ends when the listener hangs up or sends nothing for three seconds. The read after the loop
    // picks up bytes that arrived together with the hang-up.
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer;
}

// The length is given apart from the payload, so a test can announce a size that doesn't match
// what follows.
QByteArray framed(const QByteArray &payload, quint32 length)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, header.data());
    return header + payload;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    TempHome home;
    // Built from the home, so it must stay declared after it.
    QString base = home.folder(QStringLiteral("runtime"));
};

}

TEST_F(SingleInstanceTest, HandsTheArgumentsToTheRunningInstance)
{
    SingleInstance first(base);
    ASSERT_TRUE(first.listen()) << qPrintable(first.errorString());
    EXPECT_EQ(modeOf(first.folderPath()) & 0777, 0700u);
    EXPECT_TRUE(first.socketPath().startsWith(base + QStringLiteral("/")));

    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    // The last argument is a null string. Qt treats it as equal to an empty one, so the comparison
    // holds as long as it isn't dropped on the way.
    const QStringList arguments{QStringLiteral("--new-window"), QStringLiteral("/home/zoë/a b; rm -rf ~"),
                                QStringLiteral("quendo://save?url=https%3A%2F%2Fexample.org"), QString()};
    // The later launch blocks while it waits, so it runs off this thread, which serves the listener.
    QFuture<bool> handOff = QtConcurrent::run([this, arguments] {
        SingleInstance second(base);
        return second.tryHandOff(arguments);
    });
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
    // Waiting here keeps the event loop running, which the worker may still need for its answer
    // after the signal has come.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(handOff.isFinished(), 5000);
    EXPECT_TRUE(handOff.result());
}

TEST_F(SingleInstanceTest, NothingToHandOffToWithoutAListener)
{
    SingleInstance alone(base);
    EXPECT_FALSE(alone.tryHandOff({QStringLiteral("x")}));
    // A hand-off that found nobody leaves the instance able to become the listener itself.
    EXPECT_TRUE(alone.listen());
}

TEST_F(SingleInstanceTest, StaleSocketIsReplaced)
{
    SingleInstance instance(base);
    // Nothing has listened yet, so the folder is made by hand. It has to be private, or it would
    // be refused before the stale socket matters.
    ASSERT_EQ(::mkdir(QFile::encodeName(instance.folderPath()).constData(), 0700), 0);
    makeStaleSocket(instance.socketPath());
    EXPECT_FALSE(instance.tryHandOff({QStringLiteral("x")}));
    ASSERT_TRUE(instance.listen()) << qPrintable(instance.errorString());

    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    QFuture<bool> handOff = QtConcurrent::run([this] { return SingleInstance(base).tryHandOff({QStringLiteral("again")}); });
    ASSERT_TRUE(received.wait(5000));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(handOff.isFinished(), 5000);
    EXPECT_TRUE(handOff.result());
}

TEST_F(SingleInstanceTest, SecondListenerIsRefusedAndLeavesTheFirstWorking)
{
    SingleInstance first(base);
    ASSERT_TRUE(first.listen());
    {
        // The inner scope destroys the refused instance before the hand-off, so its end is also
        // shown to leave the first one's socket alone.
        SingleInstance second(base);
        EXPECT_FALSE(second.listen());
        EXPECT_FALSE(second.isListening());
    }
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    QFuture<bool> handOff = QtConcurrent::run([this] { return SingleInstance(base).tryHandOff({QStringLiteral("still here")}); });
    ASSERT_TRUE(received.wait(5000));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(handOff.isFinished(), 5000);
    EXPECT_TRUE(handOff.result());
}

// A listener that ends removes its socket file, but never one another program has put in its
// place meanwhile (one that judged it gone and started listening): that one keeps answering.
TEST_F(SingleInstanceTest, AnEndingListenerLeavesAnotherProgramsSocketInPlace)
{
    auto ending = std::make_unique<SingleInstance>(base);
    ASSERT_TRUE(ending->listen());
    const QString path = ending->socketPath();
    // Only the name goes: the old listener still holds its open socket, and the path is free for
    // the next one.
    ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
    auto taking = std::make_unique<SingleInstance>(base);
    ASSERT_TRUE(taking->listen()) << qPrintable(taking->errorString());
    ending.reset();
    EXPECT_TRUE(QFileInfo::exists(path));
    QSignalSpy received(taking.get(), &SingleInstance::argumentsReceived);
    QFuture<bool> handOff = QtConcurrent::run([this] { return SingleInstance(base).tryHandOff({QStringLiteral("here")}); });
    ASSERT_TRUE(received.wait(5000));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(handOff.isFinished(), 5000);
    EXPECT_TRUE(handOff.result());

    // Its own file goes with it.
    taking.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SingleInstanceTest, FolderOpenToOthersOrALinkIsRefused)
{
    const QString open = home.folder(QStringLiteral("open"));
    // The mode is set again after this because mkdir is subject to the umask: with 077 the folder
    // would end up as 0700 and be accepted.
    ASSERT_EQ(::mkdir(QFile::encodeName(open + QStringLiteral("/quendo")).constData(), 0755), 0);
    ::chmod(QFile::encodeName(open + QStringLiteral("/quendo")).constData(), 0755);
    SingleInstance loose(open);
    EXPECT_FALSE(loose.listen());
    EXPECT_FALSE(loose.tryHandOff({QStringLiteral("x")}));
    EXPECT_TRUE(loose.errorString().contains(QStringLiteral("private")));

    const QString linked = home.folder(QStringLiteral("linked"));
    const QString target = home.folder(QStringLiteral("elsewhere"));
    ::chmod(QFile::encodeName(target).constData(), 0700);
    // The target itself is private, so the link is the only reason left for a refusal.
    home.link(QStringLiteral("linked/quendo"), target);
    SingleInstance viaLink(linked);
    EXPECT_FALSE(viaLink.listen());
    // Nothing may have been created behind the link either.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/instance.socket")));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderItUsesAPrivateCacheFolder)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // The variable is missing only while the constructor runs and is back before listening starts,
    // so the folder has to be settled at construction.
    SingleInstance instance;
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_EQ(instance.folderPath(), qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/quendo/instance"));
    ASSERT_TRUE(instance.listen()) << qPrintable(instance.errorString());
    EXPECT_EQ(modeOf(instance.folderPath()) & 0777, 0700u);
    EXPECT_FALSE(instance.socketPath().startsWith(QStringLiteral("/tmp/quendo")));
}

TEST_F(SingleInstanceTest, MalformedOrOversizedMessagesAreRefused)
{
    SingleInstance first(base);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    const QString path = first.socketPath();
    // Each message breaks one rule: a bare header announcing one byte over the cap, text that
    // isn't JSON, numbers instead of strings, a missing key, a list instead of an object, and five
    // bytes beyond the announced 16.
    const QList<QByteArray> messages = {
        framed({}, quint32(SingleInstance::kMaxMessageBytes + 1)),
        framed("not json at all", 15),
        framed("{\"arguments\":[1,2]}", 19),
        framed("{\"other\":[]}", 12),
        framed("[\"a\"]", 5),
        framed("{\"arguments\":[]}", 16) + "extra",
    };
    for (const QByteArray &message : messages) {
        QFuture<QByteArray> answer = QtConcurrent::run([path, message] { return sendRaw(path, message); });
        // With no answer, sendRaw can spend three seconds each on connecting, writing and reading,
        // so nine in all stay below this limit.
        ASSERT_EVENTUALLY_WITH_TIMEOUT(answer.isFinished(), 10000);
        EXPECT_TRUE(answer.result().isEmpty()) << message.mid(4, 40).constData();
    }
    EXPECT_EQ(received.size(), 0);

    // The same listener still takes a good message afterwards.
    QFuture<QByteArray> good = QtConcurrent::run([path] { return sendRaw(path, framed("{\"arguments\":[\"ok\"]}", 20)); });
    ASSERT_EVENTUALLY_WITH_TIMEOUT(good.isFinished(), 10000);
    EXPECT_EQ(good.result(), QByteArray(1, 0x06));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("ok")});

    // A later launch never sends what the listener would refuse: it hands over what fits
    // and names what it left out.
    const QString huge(SingleInstance::kMaxMessageBytes, u'x');
    // The huge argument fills the cap by itself, so the JSON around it takes it over. The short
    // one after it is dropped too: what is handed over ends at the first argument that doesn't
    // fit. The dropped list is returned with the result because the sender ends with the worker.
    QFuture<std::pair<bool, QStringList>> fitted = QtConcurrent::run([this, huge] {
        SingleInstance sender(base);
        const bool taken = sender.tryHandOff({QStringLiteral("first"), huge, QStringLiteral("third")});
        return std::pair(taken, sender.droppedArguments());
    });
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.last().at(0).toStringList(), QStringList{QStringLiteral("first")});
    ASSERT_EVENTUALLY_WITH_TIMEOUT(fitted.isFinished(), 5000);
    EXPECT_TRUE(fitted.result().first);
    EXPECT_EQ(fitted.result().second, (QStringList{huge, QStringLiteral("third")}));
}

TEST_F(SingleInstanceTest, AProgramStartedByARelaunchWaitsForTheOldOneInsteadOfHandingOver)
{
    auto old = std::make_unique<SingleInstance>(base);
    ASSERT_TRUE(old->listen());
    QSignalSpy received(old.get(), &SingleInstance::argumentsReceived);
    // Names this process as the one being replaced. The variable has to be set before the new
    // instance is constructed, which reads and removes it.
    qputenv(SingleInstance::kReplacesVariable, QByteArray::number(QCoreApplication::applicationPid()));
    auto started = std::make_shared<SingleInstance>(base);
    EXPECT_FALSE(qEnvironmentVariableIsSet(SingleInstance::kReplacesVariable)); // not passed on further
    // The worker shares ownership, so the instance lives on even if a failed assertion leaves the
    // test early.
    QFuture<bool> handOff = QtConcurrent::run([started] { return started->tryHandOff({QStringLiteral("a")}); });
    // The old program still listens and serves, yet is handed nothing.
    EXPECT_FALSE(received.wait(1000));
    old.reset(); // it quits
    ASSERT_EVENTUALLY_WITH_TIMEOUT(handOff.isFinished(), 5000);
    EXPECT_FALSE(handOff.result());
    // Called only after the worker has finished, so the two threads don't use the instance at the
    // same time.
    EXPECT_TRUE(started->listen()) << qPrintable(started->errorString());
    EXPECT_FALSE(started->anotherIsRunning());
}

TEST_F(SingleInstanceTest, ASecondListenerKnowsAnotherProgramRuns)
{
    SingleInstance first(base);
    ASSERT_TRUE(first.listen());
    // Runs on a worker so that this thread stays free to serve the first listener while the later
    // one finds out about it.
    QFuture<bool> second = QtConcurrent::run([this] {
        SingleInstance later(base);
        return !later.listen() && later.anotherIsRunning();
    });
    ASSERT_EVENTUALLY_WITH_TIMEOUT(second.isFinished(), 10000);
    EXPECT_TRUE(second.result());
}

TEST_F(SingleInstanceTest, HandOffFromAnotherProcess)
{
    SingleInstance first(base);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    QProcess child;
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), base);
    child.setProcessEnvironment(environment);
    // The child is this same test binary, narrowed by the filter to the one test that hands
    // arguments over.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=SingleInstanceChild.HandsItsArgumentsOver")});
    child.start();
    ASSERT_TRUE(received.wait(scaledWait(20000))) << child.readAllStandardOutput().constData();
    EXPECT_EQ(received.at(0).at(0).toStringList(), (QStringList{QStringLiteral("from"), QStringLiteral("another process")}));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 20000);
    // A skipped child test would also exit with 0, but then no arguments would have arrived above.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
}

// Runs only as the child of HandOffFromAnotherProcess.
TEST(SingleInstanceChild, HandsItsArgumentsOver)
{
    const QString base = qEnvironmentVariable(kChildVariable);
    // In an ordinary run of all the tests the variable is not set and there is no listener to
    // reach.
    if (base.isEmpty())
        GTEST_SKIP() << "runs only as a child of HandOffFromAnotherProcess";
    SingleInstance later(base);
    EXPECT_TRUE(later.tryHandOff({QStringLiteral("from"), QStringLiteral("another process")}))
        << qPrintable(later.errorString());
}
