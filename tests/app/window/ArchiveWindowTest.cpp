#include "support/ArchiveFixture.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneFileActions.h"
#include "browser/preview/views/ArchiveViewMakers.h"
#include "browser/model/PaneOpening.h"
#include "platform/Archive.h"
#include "settings/AppSettings.h"
#include "tools/archive/views/ArchiveBrowser.h"
#include "tools/archive/views/ArchiveContents.h"
#include "tools/archive/views/ArchiveParts.h"
#include "support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;

// The real window on a folder of archives, its preview pane shown, under a British locale.
class ArchiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override { setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void open(const QString &folder)
    {
        registerBrowserParts();
        registerArchiveViews();
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EVENTUALLY(pane()->state().isLoaded() && !pane()->isListing());
        pane()->setShowPreview(true);
    }

    void TearDown() override
    {
        Archive::setAvailableBytesForTests({});
        window.reset();
        ArchiveViewMakers::setMakers({}, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setDefaultLocaleWhileIdle(before);
    }

    DirectoryModel *pane() const { return window->state().active(); }

    // The preview pane's look inside the picked archive, once it has read it.
    ArchiveContents *shownContents() const
    {
        for (ArchiveContents *contents : window->findChildren<ArchiveContents *>())
            if (contents->isVisible() && contents->state().isRead())
                return contents;
        return nullptr;
    }

    const QLocale before;
    TempHome home;
    std::unique_ptr<MainWindow> window;
};

}

// An archive cut at 20,000 entries writes its counts as the locale does, in the preview pane
// and in Peek, and the room it lacks in the one size wording every list uses.
TEST_F(ArchiveWindowTest, ACutArchiveCountsInTheLocalesDigitsAndSizesAsListsDo)
{
    QList<Entry> entries;
    for (int i = 0; i < 20000; ++i)
        entries.append(Entry::file("many/f" + QByteArray::number(i)));
    entries.append(Entry::file("many/last.bin", QByteArray(5'000'000, 'z')));
    const QString archive = home.path(QStringLiteral("Place/many.tar"));
    home.folder(QStringLiteral("Place"));
    ASSERT_TRUE(ArchiveFixture::write(archive, Format::pax, entries));
    open(home.path(QStringLiteral("Place")));
    pane()->selection().set({archive});
    pane()->selection().setCursor(archive);
    ArchiveContents *contents = nullptr;
    ASSERT_EVENTUALLY((contents = shownContents()) != nullptr);
    EXPECT_TRUE(contents->summaryLabel()->text().startsWith(QLatin1String("20,000 files in 1 folder")))
        << contents->summaryLabel()->text().toStdString();
    EXPECT_EQ(contents->cutNote()->text(), QStringLiteral("The first 20,000 items. Unpack it to see them all."));

    // Too little room for the whole archive: the alert sizes it as the list would.
    Archive::setAvailableBytesForTests([](const QString &) { return std::optional<qint64>(Archive::kRoomMargin + 1'000'000); });
    contents->unpackButton()->click();
    ASSERT_EVENTUALLY(pane()->actions().alertMessage().has_value());
    EXPECT_EQ(*pane()->actions().alertMessage(),
              QStringLiteral("Couldn't unpack “many.tar”: There isn't room: it needs 5 MB unpacked, and 100 MB of the "
                             "disk is always kept free."));
    pane()->actions().setAlertMessage(std::nullopt);

    pane()->opening().togglePeek();
    ArchiveBrowser *browser = nullptr;
    ASSERT_EVENTUALLY((browser = window->findChild<ArchiveBrowser *>()) && browser->isVisible()
                      && browser->state().isRead());
    EXPECT_TRUE(browser->summaryLabel()->text().startsWith(QLatin1String("20,000 files in 1 folder")))
        << browser->summaryLabel()->text().toStdString();
    EXPECT_EQ(browser->cutNote()->text(), QStringLiteral("The first 20,000 items. Unpack it to see them all."));
}

// The lock of an archive that needs a password sits beside the first line of its note, in
// the middle of that line, not above it.
TEST_F(ArchiveWindowTest, TheLockSitsBesideTheFirstLineOfItsNote)
{
    const QString archive = home.path(QStringLiteral("Place/secret.zip"));
    home.folder(QStringLiteral("Place"));
    if (!ArchiveFixture::write(archive, Format::zip, {Entry::file("plans.txt", "x")}, "pw"))
        GTEST_SKIP() << "this libarchive cannot write encrypted zips";
    open(home.path(QStringLiteral("Place")));
    pane()->selection().set({archive});
    pane()->selection().setCursor(archive);
    ArchiveContents *contents = nullptr;
    ASSERT_EVENTUALLY((contents = shownContents()) != nullptr && contents->lockNote()->isVisible());
    QLabel *note = contents->lockNote();
    QWidget *row = note->parentWidget();
    QLabel *lock = nullptr;
    for (QLabel *label : row->findChildren<QLabel *>())
        if (label->accessibleName() == QLatin1String("Locked"))
            lock = label;
    ASSERT_NE(lock, nullptr);
    ASSERT_FALSE(lock->pixmap().isNull());
    // Where ink is drawn, as the row is painted: the lock's, and the note's first line's.
    const QImage image = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb paper = image.pixel(image.width() - 1, image.height() - 1);
    const auto inked = [&](int y, int fromX, int toX) {
        for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(paper)) > 40)
                return true;
        return false;
    };
    const auto firstBand = [&](int fromX, int toX) {
        int top = -1;
        for (int y = 0; y < image.height(); ++y) {
            const bool ink = inked(y, fromX, toX);
            if (ink && top < 0)
                top = y;
            if (!ink && top >= 0)
                return std::pair(top, y - 1);
        }
        return std::pair(top, image.height() - 1);
    };
    const auto [lockTop, lockBottom] = firstBand(lock->geometry().left(), lock->geometry().right() + 1);
    const auto [lineTop, lineBottom] = firstBand(note->geometry().left(), note->geometry().right() + 1);
    ASSERT_GE(lockTop, 0);
    ASSERT_GE(lineTop, 0);
    // The lock's middle lies within the first line's letters, not above them.
    const double lockMiddle = (lockTop + lockBottom) / 2.0;
    EXPECT_GE(lockMiddle, lineTop) << "lock " << lockTop << "-" << lockBottom << ", line " << lineTop << "-" << lineBottom;
    EXPECT_LE(lockMiddle, lineBottom) << "lock " << lockTop << "-" << lockBottom << ", line " << lineTop << "-" << lineBottom;
    // And the note's first line holds words beside it, not the lock alone.
    EXPECT_LT(lock->geometry().right(), note->geometry().left());
}
