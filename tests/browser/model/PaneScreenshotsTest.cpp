#include "DirectoryModelFixture.h"

#include "browser/model/PaneScreenshots.h"
#include "platform/WorkerPools.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

#include <QThreadPool>

#include <atomic>
#include <future>

#include <exiv2/exiv2.hpp>

namespace {

class Screenshots : public ModelTest {
protected:
    // A small JPEG in the fixture folder whose Exif user comment is `comment` (none when empty).
    QString picture(const QString &name, const std::string &comment)
    {
        const QString path = home.path(QStringLiteral("Pictures/") + name);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "JPEG"));
        if (!comment.empty()) {
            auto file = Exiv2::ImageFactory::open(path.toStdString());
            file->readMetadata();
            file->exifData()["Exif.Photo.UserComment"] = comment;
            file->writeMetadata();
        }
        return path;
    }
    bool marked(const DirectoryModel &model, const QString &path)
    {
        const FileItem *item = model.findItem(path);
        return item && item->isScreenshot;
    }
    QString folder() { return home.folder(QStringLiteral("Pictures")); }
};

TEST_F(Screenshots, APictureThatSaysSoInItsCommentIsMarkedAfterTheListing)
{
    const QString folder = this->folder();
    const QString shot = picture(QStringLiteral("capture.jpg"), "charset=Ascii Screenshot");
    const QString holiday = picture(QStringLiteral("beach.jpg"), "charset=Ascii Holiday");
    const QString plain = picture(QStringLiteral("plain.jpg"), "");
    auto model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    QSignalSpy found(&model->screenshots(), &PaneScreenshots::found);
    ASSERT_TRUE(waitFor([&] { return marked(*model, shot); }));
    EXPECT_FALSE(marked(*model, holiday));
    EXPECT_FALSE(marked(*model, plain));
    QStringList all;
    for (const QList<QVariant> &call : found)
        all += call.at(0).toStringList();
    EXPECT_EQ(all, QStringList{shot});
    // The shown list follows the listing.
    const QList<FileItem> shown = model->shownItems();
    const auto it = std::find_if(shown.cbegin(), shown.cend(), [&](const FileItem &item) { return item.path() == shot; });
    ASSERT_NE(it, shown.cend());
    EXPECT_TRUE(it->isScreenshot);
}

// More pictures than one worker task reads: every batch is read and marked.
TEST_F(Screenshots, PicturesBeyondOneBatchAreAllRead)
{
    const QString folder = this->folder();
    const int count = int(PaneScreenshots::kBatch) + 7;
    QStringList shots;
    for (int i = 0; i < count; ++i)
        shots.append(picture(QStringLiteral("shot %1.jpg").arg(i, 3, 10, QLatin1Char('0')), "charset=Ascii Screenshot"));
    auto model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(shots.cbegin(), shots.cend(), [&](const QString &path) { return marked(*model, path); });
    }));
}

// An answer is kept while the picture is unchanged (its date), so a listing made again
// marks it from memory; a picture changed since is read again.
TEST_F(Screenshots, AnswersAreKeptWhileThePictureIsUnchanged)
{
    const QString folder = this->folder();
    const QString shot = picture(QStringLiteral("capture.jpg"), "charset=Ascii Screenshot");
    auto model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    ASSERT_TRUE(waitFor([&] { return marked(*model, shot); }));

    // Another picture under the same date: the answer in memory still holds.
    const QDateTime date = QFileInfo(shot).lastModified();
    picture(QStringLiteral("capture.jpg"), "charset=Ascii Holiday");
    {
        QFile file(shot);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }
    model->reload();
    ASSERT_TRUE(settled(*model));
    ASSERT_TRUE(waitFor([&] { return marked(*model, shot); }));

    // Changed since: read again, and no screenshot now.
    {
        QFile file(shot);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date.addSecs(60), QFileDevice::FileModificationTime));
    }
    model->reload();
    ASSERT_TRUE(settled(*model));
    ASSERT_TRUE(WorkerPools::drainAll(10000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(WorkerPools::drainAll(10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(marked(*model, shot));
}

// An answer for a folder the pane has left is dropped.
TEST_F(Screenshots, AnAnswerForAFolderLeftIsDropped)
{
    const QString folder = this->folder();
    const QString shot = picture(QStringLiteral("capture.jpg"), "charset=Ascii Screenshot");
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    auto model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    ASSERT_TRUE(waitFor([&] { return marked(*model, shot); }));

    // The pane's arranging workers are held, so the look after the next listing waits
    // until the pane has moved on.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const int threads = WorkerPools::pool(WorkerPools::Pool::PaneArranging)->maxThreadCount();
    std::atomic<int> holding = 0;
    for (int i = 0; i < threads; ++i)
        WorkerPools::start(WorkerPools::Pool::PaneArranging, [released, &holding] {
            ++holding;
            released.wait();
        });
    ASSERT_TRUE(waitFor([&] { return holding.load() == threads; }));
    QSignalSpy found(&model->screenshots(), &PaneScreenshots::found);
    model->reload();
    ASSERT_TRUE(settled(*model));
    ASSERT_TRUE(model->listsItem(shot));
    model->navigate(elsewhere);
    release.set_value();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(WorkerPools::drainAll(10000));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(found.isEmpty());
}

// Marks reach a long listing in place: while only the pane's own lists and the views
// (which let go of it while it changes) hold the listing, a batch of marks never copies it.
TEST_F(Screenshots, MarksChangeALongListingInPlace)
{
    const QString folder = home.folder(QStringLiteral("Long"));
    constexpr int kFiles = 20000;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(folder + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    ASSERT_TRUE(waitFor([&] { return !model->isListing() && model->items().size() == kFiles; }));
    model->shownItems();
    model->displayRows();
    // Held as a view holds it.
    QList<FileItem> held = model->items();
    QObject::connect(model.get(), &DirectoryModel::shownItemsLending, [&] { held = QList<FileItem>(); });
    QObject::connect(model.get(), &DirectoryModel::shownItemsReturned, [&] { held = model->items(); });
    for (int round = 0; round < 3; ++round) { // every worker lets go of its copy
        ASSERT_TRUE(WorkerPools::drainAll(10000));
        QCoreApplication::processEvents();
    }
    const FileItem *data = model->items().constData();
    const QString first = folder + QStringLiteral("/f00007.txt");
    const QString second = folder + QStringLiteral("/f12345.txt");
    Q_EMIT model->screenshots().found({first, second});
    EXPECT_TRUE(marked(*model, first));
    EXPECT_TRUE(marked(*model, second));
    EXPECT_FALSE(marked(*model, folder + QStringLiteral("/f00008.txt")));
    EXPECT_EQ(model->items().constData(), data) << "the listing was copied for the marks";
    EXPECT_TRUE(held.isSharedWith(model->items()));
    const QList<FileItem> shown = model->shownItems();
    EXPECT_EQ(std::count_if(shown.cbegin(), shown.cend(), [](const FileItem &item) { return item.isScreenshot; }), 2);
}

} // namespace
