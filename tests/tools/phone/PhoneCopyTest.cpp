#include "FakePhone.h"

#include "support/ChildEnvironment.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "browser/fileops/DriveWork.h"
#include "platform/Copier.h"
#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

constexpr char kChildFolder[] = "QUENDO_PHONE_COPY_CHILD_FOLDER";
constexpr char kChildState[] = "QUENDO_PHONE_COPY_CHILD_STATE";
const QString kSlowFile = QStringLiteral("/DCIM/100APPLE/IMG_0009.MOV");

qint64 recently()
{
    return QDateTime::currentSecsSinceEpoch() - 86'400;
}

struct CopyFixture {
    TempHome home;
    FakePhone fake;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    std::unique_ptr<IPhoneBrowser> browser = std::make_unique<IPhoneBrowser>(defaults);
    QString phone;

    // Starts the browser and reads the phone's catalogue.
    void ready()
    {
        fake.attach(FakePhone::Device());
        browser->start();
        ASSERT_EVENTUALLY(!browser->phones().isEmpty());
        phone = browser->phones().constFirst().id;
        browser->open(phone);
        ASSERT_EVENTUALLY(browser->phones().constFirst().state == IPhoneBrowser::Phone::State::ready);
    }
    PhoneItem item(const QString &name) const
    {
        for (const PhoneItem &item : browser->items(phone))
            if (item.name == name)
                return item;
        return {};
    }
    qint64 served(const QString &path)
    {
        std::lock_guard guard(fake.lock);
        return fake.bytesServed.value(path);
    }
};

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}

// A copy reads no more of a file than the size the catalogue gave it, and one byte beyond:
// a file that never ends, or grew, is not copied and leaves nothing behind.
TEST(PhoneCopy, ReadsNoMoreThanTheItemsSize)
{
    CopyFixture f;
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), recently()});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.JPG"), {QByteArray(5000, 'k'), recently()});
    f.fake.endlessFile = QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG");
    ASSERT_NO_FATAL_FAILURE(f.ready());
    const QString folder = f.home.folder(QStringLiteral("Pictures"));
    std::optional<IPhoneBrowser::CopyResult> result;
    f.browser->copy(f.browser->items(f.phone), f.phone, folder, [&](const IPhoneBrowser::CopyResult &r) { result = r; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_EQ(result->failed, QStringList{QStringLiteral("IMG_0001.JPG")});
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("IMG_0002.JPG")});
    EXPECT_EQ(f.served(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG")), 3001);
}

// Cancel stops a copy after the read in hand: what was copied stays, the partial goes, the
// rest is not read, and the outcome says it stopped. Progress comes before the end.
TEST(PhoneCopy, StopsWhenCancelledAndSaysHowFarItWas)
{
    CopyFixture f;
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), recently()});
    f.fake.files.insert(kSlowFile, {QByteArray(4 * 1024 * 1024, 'v'), recently() - 60});
    ASSERT_NO_FATAL_FAILURE(f.ready());
    f.fake.readDelayMs = 100;
    const QString folder = f.home.folder(QStringLiteral("Pictures"));
    std::optional<IPhoneBrowser::CopyResult> result;
    QList<IPhoneBrowser::CopyProgress> seen;
    const quint64 copy = f.browser->copy(
        {f.item(QStringLiteral("IMG_0001.JPG")), f.item(QStringLiteral("IMG_0009.MOV"))}, f.phone, folder,
        [&](const IPhoneBrowser::CopyResult &r) { result = r; }, [&](const IPhoneBrowser::CopyProgress &p) { seen << p; });
    // Cancelled once the movie has begun to come.
    ASSERT_EVENTUALLY(!seen.isEmpty() && seen.constLast().bytesDone > 3000);
    // Its drive is not ejected while it writes there.
    EXPECT_TRUE(DriveWork::isBusy(folder));
    EXPECT_EQ(seen.constLast().itemsTotal, 2);
    EXPECT_EQ(seen.constLast().bytesTotal, 3000 + 4 * 1024 * 1024);
    f.browser->cancelCopy(copy);
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_TRUE(result->stopped);
    EXPECT_EQ(result->ids.size(), 1);
    EXPECT_TRUE(result->failed.isEmpty());
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("IMG_0001.JPG")});
    EXPECT_LT(f.served(kSlowFile), 2 * 1024 * 1024);
    EXPECT_FALSE(DriveWork::isBusy(folder));
}

// A copy killed midway leaves a partial file that the next start removes, through the same
// notes as the file operations' copies.
TEST(PhoneCopy, APartialLeftByAKillGoesAtTheNextStart)
{
    CopyFixture f;
    f.fake.files.insert(kSlowFile, {QByteArray(4 * 1024 * 1024, 'v'), recently()});
    ASSERT_NO_FATAL_FAILURE(f.ready());
    f.fake.readDelayMs = 150;
    const QString folder = f.home.folder(QStringLiteral("Pictures"));
    QProcess child;
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), folder);
    // The child's notes go where this program's next start looks.
    environment.insert(QString::fromLatin1(kChildState), qEnvironmentVariable("XDG_STATE_HOME"));
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=PhoneCopyChild.CopiesUntilKilled")});
    child.start();
    const auto partial = [&] {
        const QStringList names = entries(folder);
        return names.size() == 1 && names.constFirst().startsWith(Copier::partialPrefix()) && f.served(kSlowFile) > 0;
    };
    ASSERT_EVENTUALLY_WITH_TIMEOUT(partial(), 20000) << child.readAllStandardOutput().constData();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_TRUE(partial());
    const Copier::Leftovers leftovers = Copier::clearLeftovers();
    EXPECT_EQ(leftovers.removed.size(), 1);
    EXPECT_TRUE(entries(folder).isEmpty());
}

// Runs only as the child of APartialLeftByAKillGoesAtTheNextStart: copies from the parent's
// fake phone until it is killed.
TEST(PhoneCopyChild, CopiesUntilKilled)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as a child of APartialLeftByAKillGoesAtTheNextStart";
    qputenv("XDG_STATE_HOME", qgetenv(kChildState));
    PhoneItem item;
    item.id = QStringLiteral("IMG_0009.MOV|1|4194304");
    item.name = QStringLiteral("IMG_0009.MOV");
    item.size = 4 * 1024 * 1024;
    IPhoneBrowser::CopyJob job;
    job.serial = FakePhone::Device().serial;
    job.copies = {{item, item.name}};
    job.paths = {{item.id, kSlowFile}};
    job.folder = folder;
    IPhoneBrowser::copyFiles(job);
}

// Names from the phone that would hide themselves, or read other than they are, are made
// plain before they become files here.
TEST(PhoneCopy, NamesFromThePhoneAreMadeSafe)
{
    CopyFixture f;
    const QString names[] = {QStringLiteral(".hidden.JPG"), QStringLiteral("IMG\n0004.JPG"),
                             QStringLiteral("\u202Egpj.exe.JPG"), QStringLiteral("..IMG_0006.JPG")};
    for (const QString &name : names)
        f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/") + name, {QByteArray(100, 'n'), recently()});
    ASSERT_NO_FATAL_FAILURE(f.ready());
    const QString folder = f.home.folder(QStringLiteral("Pictures"));
    std::optional<IPhoneBrowser::CopyResult> result;
    f.browser->copy(f.browser->items(f.phone), f.phone, folder, [&](const IPhoneBrowser::CopyResult &r) { result = r; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_TRUE(result->failed.isEmpty());
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("IMG_0004.JPG"), QStringLiteral("_IMG_0006.JPG"),
                                           QStringLiteral("_gpj.exe.JPG"), QStringLiteral("_hidden.JPG")}));
}
