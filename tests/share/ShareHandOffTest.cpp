#include "share/ShareHandOff.h"

#include "app/UrlIntake.h"
#include "platform/SingleInstance.h"
#include "platform/WebLink.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct ItemsCase {
    const char *name;
    QStringList items;
    const char *link; // nullptr: no link
};

std::vector<ItemsCase> itemCases()
{
    return {
        {"text then link", {QStringLiteral("Look at this"), QStringLiteral("https://example.com/page")},
         "https://example.com/page"},
        {"empty item then link", {QString(), QStringLiteral("http://example.org/")}, "http://example.org/"},
        {"two links", {QStringLiteral("https://first.example/a"), QStringLiteral("https://second.example/b")},
         "https://first.example/a"},
        {"none", {QStringLiteral("just words"), QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://x.y/")},
         nullptr},
        {"no host", {QStringLiteral("https://"), QStringLiteral("mailto:a@b.c")}, nullptr},
        {"padded link kept otherwise unchanged", {QStringLiteral("  HTTPS://x.y/a%20b?c=1  ")}, "HTTPS://x.y/a%20b?c=1"},
        {"nothing shared", {}, nullptr},
    };
}

class SharedItems : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(SharedItems, FirstWebLinkIsTheLinkAsArgumentsAndAsStandardInput)
{
    const ItemsCase &c = GetParam();
    const std::optional<QString> expected =
        c.link ? std::optional<QString>(QString::fromUtf8(c.link)) : std::nullopt;
    EXPECT_EQ(ShareHandOff::firstLink(ShareHandOff::sharedItems(c.items, nullptr)), expected) << c.name;

    // The same items, one a line on standard input behind "-".
    QByteArray lines;
    // Each item ends in a newline, so an empty item becomes an empty line and an empty list gives
    // no input at all.
    for (const QString &item : c.items)
        lines += item.toUtf8() + '\n';
    // The buffer reads straight from the byte array, which must stay alive and unchanged while it
    // is in use.
    QBuffer input(&lines);
    input.open(QIODevice::ReadOnly);
    const QStringList fromInput = ShareHandOff::sharedItems({QStringLiteral("-")}, &input);
    // The items come back exactly, padding and empty ones included, so the trimming belongs to
    // firstLink() and not to the reading.
    EXPECT_EQ(fromInput, c.items) << c.name;
    EXPECT_EQ(ShareHandOff::firstLink(fromInput), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SharedItems, ::testing::ValuesIn(itemCases()));

TEST(ShareHandOff, LinkRoundTripsThroughTheProgramsIntakeUnchanged)
{
    // These links hold characters that also have a meaning in the outer URL. Put in unescaped, the
    // "&d=2+3" of the first would read as a parameter of the hand-off and "#f" as its fragment; an
    // escape decoded once too often would turn %2B into a plus sign.
    const QStringList links{
        QStringLiteral("https://x.y/a%20b?c=1&d=2+3#f"),
        QStringLiteral("http://example.com/?q=a%2Bb&url=https%3A%2F%2Fz.example"),
        QStringLiteral("https://example.com/path;p?x=%25#frag%23"),
    };
    for (const QString &link : links) {
        const QUrl handOff = ShareHandOff::handOffUrl(link);
        EXPECT_EQ(handOff.scheme(), QStringLiteral("quendo"));
        EXPECT_EQ(handOff.host(), QStringLiteral("save"));
        // The URL as the desktop passes it to the program's scheme handler.
        const QUrl received(QString::fromLatin1(handOff.toEncoded()));
        ASSERT_TRUE(WebLink::isSaveAddress(received)) << link.toStdString();
        const auto saved = WebLink::savedLink(received);
        ASSERT_TRUE(saved.has_value()) << link.toStdString();
        // The fully encoded form is compared, because a decoded one could hide a changed escape.
        EXPECT_EQ(saved->toString(QUrl::FullyEncoded), link) << handOff.toEncoded().toStdString();
    }
}

// With no link among the items the program is still told, by quendo://save without a link
// (it says there was nothing to save), and the run fails with a message; an opener that
// fails gives its own status.
TEST(ShareHandOff, NoLinkOpensTheBareSaveAddressAndFailsWithAMessage)
{
    const struct {
        const char *name;
        int openerStatus;
        int expected;
    } cases[] = {{"the opener opens it", 0, 1}, {"the opener fails", 5, 5}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString received = dir.filePath(QStringLiteral("received"));
        const QString opener = dir.filePath(QStringLiteral("opener.sh"));
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // printf with '%s' writes the argument as it is, with no newline and no escapes
        // interpreted, so the file can be compared byte for byte.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.toUtf8() + "'\nexit " + QByteArray::number(c.openerStatus)
                     + "\n");
        // The script must be closed before the run: its text has to reach the disk, and Linux
        // refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QString said;
        QTextStream errors(&said);
        EXPECT_EQ(ShareHandOff::run({QStringLiteral("no link here"), QStringLiteral("ftp://x.y/")}, nullptr, errors, opener),
                  c.expected)
            << c.name;
        EXPECT_TRUE(said.contains(QStringLiteral("no http or https link"))) << c.name;
        QFile got(received);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(got.readAll(), QByteArray("quendo://save")) << c.name;
        const QUrl bare(QStringLiteral("quendo://save"));
        EXPECT_TRUE(WebLink::isSaveAddress(bare));
        // The bare address is still a save address but carries no link, which is how the receiver
        // can tell this case from a real save.
        EXPECT_FALSE(WebLink::savedLink(bare).has_value());
    }
}

TEST(ShareHandOff, ExitStatusIsTheOpenersAndItGetsTheHandOffUrl)
{
    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("received"));
    const QString opener = dir.filePath(QStringLiteral("opener.sh"));
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.toUtf8() + "'\nexit 4\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QString said;
    QTextStream errors(&said);
    const QString link = QStringLiteral("https://x.y/a%20b?c=1&d=2+3#f");
    // With a link found, the status of the opener passes through unchanged, here 4. The plain
    // words in front of the link are skipped without a failure.
    EXPECT_EQ(ShareHandOff::run({QStringLiteral("words"), link}, nullptr, errors, opener), 4);
    QFile got(received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), ShareHandOff::handOffUrl(link).toEncoded());
}

// An opener that cannot start, or that a signal stops, has its own status and message; one
// that exits gets the hand-off's standard input closed, not the hand-off's own.
struct OpenerCase {
    const char *name;
    const char *script; // nullptr: no opener at that path
    int status;
    const char *said;
};

// Each case is a complete run with the same link, so only what the opener does differs.
class OpenerOutcome : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(OpenerOutcome, StatusAndMessageAreTheDocumentedOnes)
{
    const OpenerCase &c = GetParam();
    QTemporaryDir dir;
    const QString opener = dir.filePath(QStringLiteral("opener.sh"));
    // Without a script no file is created, so the path names nothing and starting the opener
    // fails.
    if (c.script) {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(c.script);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString said;
    QTextStream errors(&said);
    EXPECT_EQ(ShareHandOff::run({QStringLiteral("https://x.y/")}, nullptr, errors, opener), c.status);
    // The expected text has %1 where the message names the opener, because the temporary path is
    // known only now. For the missing opener the text stops at the colon, so the reason after it
    // is not checked.
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said).arg(opener))) << said.toStdString();
}

// The second script kills itself with a signal and so has no exit code of its own. In the third,
// read fails at once on a closed input, which skips "exit 9" and ends in 0; had a line been
// waiting there, the status would be 9.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenerOutcome,
    ::testing::Values(OpenerCase{"missing", nullptr, 3, "quendo-share: could not start %1: "},
                      OpenerCase{"killed", "#!/bin/sh\nkill -9 $$\n", 4, "quendo-share: %1 stopped abnormally\n"},
                      OpenerCase{"reads nothing", "#!/bin/sh\nread line && exit 9\nexit 0\n", 0, ""}),
    [](const ::testing::TestParamInfo<OpenerCase> &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "reads
        // nothing" becomes "reads_nothing".
        return QString::fromUtf8(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// Standard input without end: `size` bytes of `fill`, then `tail`; counts what was read.
class MadeInput : public QIODevice {
public:
    MadeInput(qint64 size, char fill, QByteArray tail = {}) : m_size(size), m_fill(fill), m_tail(std::move(tail))
    {
        // A QIODevice has to be open before it can be read, so the object is ready once
        // constructed.
        open(QIODevice::ReadOnly);
    }
    // Behaves like a pipe, with no size and no seeking, so a reader cannot learn the length in
    // advance.
    bool isSequential() const override { return true; }
    // Counts the bytes handed to QIODevice, including those it reads ahead into its own buffer, so
    // the number can exceed what the caller consumed.
    qint64 given() const { return m_given; }

protected:
    qint64 readData(char *data, qint64 wanted) override
    {
        qint64 n = 0;
        // m_given is also the position in the stream: below m_size it yields the fill byte, from
        // there on it indexes the tail. With a size of 0 the first byte is already the tail's.
        // Bytes are made on demand, so a fill of eight times the bound takes no memory.
        for (; n < wanted && m_given < m_size + m_tail.size(); ++n, ++m_given)
            data[n] = m_given < m_size ? m_fill : m_tail.at(m_given - m_size);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    char m_fill;
    QByteArray m_tail;
    qint64 m_given = 0;
};

TEST(ShareHandOff, StandardInputIsReadOnlyAsFarAsTheFirstLinkAndItsBound)
{
    // An overlong line is passed over and the search goes on behind it. Input without a link is
    // given up at the bound, whether it is one endless line or many empty ones, so the links
    // behind eight times the bound are not found. A link in the first line ends the reading early,
    // with 64 KiB allowed for read-ahead.
    const qint64 bound = ShareHandOff::kMaxInputBytes;
    const struct {
        const char *what;
        qint64 size;
        char fill;
        QByteArray tail;
        const char *link;
        qint64 mostRead; // bytes read at most
        const char *note;
    } cases[] = {
        {"a line too long for a link, then a link", ShareHandOff::kMaxLinkBytes + 10, 'a', "\nhttps://x.y/\n",
         "https://x.y/", bound, nullptr},
        {"more than the bound without a line's end", 8 * bound, 'a', "\nhttps://x.y/\n", nullptr, bound,
         "stopped reading standard input after 8 MB"},
        {"short lines up to the bound, then a link", 8 * bound, '\n', "https://x.y/\n", nullptr, bound,
         "stopped reading standard input after 8 MB"},
        {"a link first, then much more", 0, 'a', "https://x.y/first\n" + QByteArray(4 * bound, 'b'),
         "https://x.y/first", 64 * 1024, nullptr},
    };
    for (const auto &c : cases) {
        MadeInput input(c.size, c.fill, c.tail);
        const ShareHandOff::Found found = ShareHandOff::findLink({"-"}, &input);
        EXPECT_EQ(found.link, c.link ? std::optional<QString>(QString::fromLatin1(c.link)) : std::nullopt) << c.what;
        EXPECT_LE(input.given(), c.mostRead) << c.what;
        // The note is looked for only where reading stops at the bound; the other cases leave the
        // notes unchecked.
        if (c.note) {
            EXPECT_TRUE(found.notes.join(u'\n').contains(QString::fromLatin1(c.note))) << c.what;
        }
    }
}

TEST(ShareHandOff, BytesThatAreNotUtf8StayAsPercentEscapes)
{
    // Valid UTF-8 becomes characters, and each byte that does not fit becomes its own escape: c3
    // a9 is read as é, while a lone e9 stays %E9 and the cut-off pair e2 82 stays %E2%82. The last
    // entry holds a genuine replacement character, which must not be taken for a decoding failure.
    const struct {
        QByteArray bytes;
        const char *text;    // the item as text
        const char *encoded; // the link as the program saves it
    } cases[] = {
        {"https://x.y/caf\xc3\xa9", "https://x.y/caf\u00e9", "https://x.y/caf%C3%A9"},
        {"https://x.y/caf\xe9", "https://x.y/caf%E9", "https://x.y/caf%E9"},
        {"https://x.y/\xc0\xaf..", "https://x.y/%C0%AF..", "https://x.y/%C0%AF.."}, // an overlong "/"
        {"https://x.y/\xff\xfe?q=\xe2\x82", "https://x.y/%FF%FE?q=%E2%82", "https://x.y/%FF%FE?q=%E2%82"},
        {"https://x.y/\xef\xbf\xbd", "https://x.y/\ufffd", "https://x.y/%EF%BF%BD"}, // a real U+FFFD
    };
    for (const auto &c : cases) {
        const QString text = ShareHandOff::textOfBytes(c.bytes);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.bytes.toStdString();
        const ShareHandOff::Found found = ShareHandOff::findLink({c.bytes}, nullptr);
        ASSERT_TRUE(found.link.has_value()) << c.bytes.toStdString();
        // An encoded URL is plain ASCII, so the Latin-1 conversion loses nothing.
        const QUrl received(QString::fromLatin1(ShareHandOff::handOffUrl(*found.link).toEncoded()));
        const auto saved = WebLink::savedLink(received);
        ASSERT_TRUE(saved.has_value()) << c.bytes.toStdString();
        EXPECT_EQ(saved->toEncoded(), QByteArray(c.encoded)) << c.bytes.toStdString();
    }
}

// The built quendo-share beside the test programs' build folder.
QString shareProgram()
{
    QDir dir(QCoreApplication::applicationDirPath());
    // Looks in the test program's own folder and then in three parents. If none holds an
    // executable of that name the result is empty, which callers assert against before starting
    // it.
    for (int up = 0; up < 4; ++up) {
        const QString candidate = dir.filePath(QStringLiteral("quendo-share"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return {};
}

// A private desktop setup for one run of the real program. Everything lies in a temporary folder
// that goes away with the object, so it has to outlive the processes started with its environment.
struct EndToEnd {
    QTemporaryDir dir;
    QString received;
    QProcessEnvironment environment;

    EndToEnd()
    {
        const QString config = dir.filePath(QStringLiteral("config"));
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(config);
        QDir().mkpath(data + QStringLiteral("/applications"));
        received = dir.filePath(QStringLiteral("received"));
        const QString handler = dir.filePath(QStringLiteral("record.sh"));
        QFile script(handler);
        script.open(QIODevice::WriteOnly);
        // The handler creates the received file only when it is called, so the tests also use the
        // file's absence as proof that nothing was handed over.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The entry declares the handler for the quendo scheme, and %u in its Exec line is where
        // the URL is put in.
        QFile entry(data + QStringLiteral("/applications/quendo-fixture.desktop"));
        entry.open(QIODevice::WriteOnly);
        entry.write("[Desktop Entry]\nType=Application\nName=Fixture\nExec=" + handler.toUtf8()
                    + " %u\nMimeType=x-scheme-handler/quendo;\n");
        entry.close();
        // Makes the entry the default for the scheme. It is named by its file name, so this text
        // and the name of the desktop file must change together.
        QFile mimeapps(config + QStringLiteral("/mimeapps.list"));
        mimeapps.open(QIODevice::WriteOnly);
        mimeapps.write("[Default Applications]\nx-scheme-handler/quendo=quendo-fixture.desktop\n");
        mimeapps.close();

        // A bare environment: no desktop of the machine takes part, and no browser is tried.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("HOME"), dir.path());
        // The per-user and the system-wide variables point at the same temporary folders, since
        // unset ones would fall back to the machine's own directories and their handlers.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), data);
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":quendo-test"));
        environment.insert(QStringLiteral("BROWSER"), QStringLiteral("/bin/false"));
    }

    // Runs the program to its end and returns its exit code, or -1 when it crashed, which no real
    // exit code can be. Its error output is copied only if the caller passes a place for it.
    int share(const QStringList &arguments, const QByteArray &input = {}, QByteArray *errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(shareProgram(), arguments);
        process.write(input);
        // Closing the channel lets the program see the end of its input once the written bytes are
        // through. A program reading to the end would otherwise wait forever, and so would the
        // wait below, which has no time limit.
        process.closeWriteChannel();
        process.waitForFinished(-1);
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST(ShareHandOff, RealProgramReachesTheSchemeHandlerThroughXdgOpen)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xdg-open")).isExecutable())
        GTEST_SKIP() << "xdg-open is not installed (scripts/install-deps installs xdg-utils)";
    ASSERT_FALSE(shareProgram().isEmpty());
    const QString link = QStringLiteral("https://x.y/a%20b?c=1&d=2+3#f");
    for (const bool viaInput : {false, true}) {
        // Each round gets its own sandbox, so a file left by the argument round cannot satisfy the
        // standard input round.
        EndToEnd run;
        // Both forms put a note and an empty item before the link and a second link after it, so
        // both must skip the first two and ignore the last.
        const int status = viaInput
            ? run.share({QStringLiteral("-")}, "a note\n\n" + link.toUtf8() + "\nhttps://later.example/\n")
            : run.share({QStringLiteral("a note"), QString(), link, QStringLiteral("https://later.example/")});
        EXPECT_EQ(status, 0) << viaInput;
        QFile got(run.received);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << viaInput;
        const QUrl delivered(QString::fromUtf8(got.readAll()));
        const auto saved = WebLink::savedLink(delivered);
        ASSERT_TRUE(saved.has_value()) << delivered.toString().toStdString();
        EXPECT_EQ(saved->toString(QUrl::FullyEncoded), link);
    }
}

TEST(ShareHandOff, RealProgramWithoutALinkTellsQuendoThereIsNothingToSave)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xdg-open")).isExecutable())
        GTEST_SKIP() << "xdg-open is not installed (scripts/install-deps installs xdg-utils)";
    ASSERT_FALSE(shareProgram().isEmpty());
    EndToEnd run;
    QByteArray errors;
    // xdg-open itself succeeds here, and the missing link still makes the status 1, as in the test
    // with a script as opener.
    EXPECT_EQ(run.share({QStringLiteral("only words"), QStringLiteral("ftp://x.y/")}, {}, &errors), 1);
    EXPECT_TRUE(errors.contains("no http or https link"));
    QFile got(run.received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("quendo://save"));
}

// --help and -h print the usage and hand nothing over; a bare command line prints it as a
// failure.
TEST(ShareHandOff, RealProgramPrintsItsUsage)
{
    ASSERT_FALSE(shareProgram().isEmpty());
    // The -h case also carries a good link, which must not be handed over, since asking for the
    // usage wins. Requested usage goes to standard output with status 0, while the bare command
    // line gets it on standard error with status 1.
    const struct {
        QStringList arguments;
        int status;
        bool onOutput;
    } cases[] = {{{QStringLiteral("--help")}, 0, true}, {{QStringLiteral("-h"), QStringLiteral("https://x.y/")}, 0, true},
                 {{}, 1, false}};
    for (const auto &c : cases) {
        EndToEnd run;
        QProcess process;
        process.setProcessEnvironment(run.environment);
        process.start(shareProgram(), c.arguments);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(-1));
        const QByteArray said = c.onOutput ? process.readAllStandardOutput() : process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), c.status) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(said.startsWith("Usage: quendo-share ITEM...")) << said.toStdString();
        EXPECT_FALSE(QFile::exists(run.received)) << "nothing is handed over";
    }
}

TEST(ShareHandOff, RealProgramKeepsTheBytesOfALinkThatIsNotUtf8)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xdg-open")).isExecutable())
        GTEST_SKIP() << "xdg-open is not installed (scripts/install-deps installs xdg-utils)";
    EndToEnd run;
    // The raw bytes go in by standard input, because QProcess takes its arguments as QString and
    // would encode them first.
    EXPECT_EQ(run.share({QStringLiteral("-")}, "https://x.y/caf\xe9?a=\xff\n"), 0);
    QFile got(run.received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const auto saved = WebLink::savedLink(QUrl(QString::fromUtf8(got.readAll())));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->toEncoded(), QByteArray("https://x.y/caf%E9?a=%FF"));
}

TEST(ShareHandOff, RealProgramHandsALinkTooLongForACommandLineToTheRunningProgram)
{
    ASSERT_FALSE(shareProgram().isEmpty());
    const QString link = QStringLiteral("https://x.y/") + QString(200'000, u'a');
    // The test is about the long route only if this holds. The link has 200,012 characters and the
    // hand-off URL is longer still; should kMaxArgumentBytes ever grow beyond that, the link must
    // grow with it.
    ASSERT_GT(ShareHandOff::handOffUrl(link).toEncoded().size(), ShareHandOff::kMaxArgumentBytes);
    for (const bool running : {true, false}) {
        EndToEnd run;
        const QString runtime = run.dir.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        // A runtime directory is expected to be open to its owner alone, so the other permissions
        // are removed.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        run.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Plays the running program inside the test process. It uses the same folder that the
        // child gets as XDG_RUNTIME_DIR, which is how the two find each other. In the second round
        // it exists but does not listen, so there is nobody to reach.
        SingleInstance program(runtime);
        if (running) {
            ASSERT_TRUE(program.listen()) << program.errorString().toStdString();
        }
        // The spy is in place before the child starts, so an early message is not missed.
        QSignalSpy received(&program, &SingleInstance::argumentsReceived);
        QProcess share;
        share.setProcessEnvironment(run.environment);
        share.start(shareProgram(), {QStringLiteral("-")});
        share.write(link.toUtf8() + '\n');
        share.closeWriteChannel();
        // Waits with the event loop running, because the SingleInstance lives in this thread and
        // has to take the message while the child is still at work. A blocking wait on the process
        // would not serve it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return share.state() == QProcess::NotRunning; }, 20000)) << running;
        // Status 2 stands for a link that is too long for an argument while no program is
        // listening.
        EXPECT_EQ(share.exitCode(), running ? 0 : 2) << running;
        EXPECT_FALSE(QFile::exists(run.received)) << "no command line carried it";
        if (running) {
            ASSERT_EQ(received.size(), 1);
            const QStringList arguments = received.first().first().toStringList();
            // The message carries the hand-off URL as a single argument, the same form a command
            // line would have had.
            ASSERT_EQ(arguments.size(), 1);
            const auto saved = WebLink::savedLink(QUrl(arguments.first()));
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->toString(QUrl::FullyEncoded), link);
        } else {
            EXPECT_TRUE(share.readAllStandardError().contains("Start Quendo and share the link again"));
        }
    }
}

}
