#include "browser/views/ViewFixture.h"

#include "browser/preview/views/PeekInfo.h"
#include "platform/WorkerPools.h"


TEST(PeekInfo, OnlyTheLatestItemsFactsAreShown)
{
    TempHome home;
    const FileItem first = FileItem::fromPath(home.file(QStringLiteral("first.txt"), "one two three four"));
    const FileItem second = FileItem::fromPath(home.file(QStringLiteral("second.txt"), "five"));
    PeekInfo view;
    QSignalSpy loaded(&view, &PeekInfo::loaded);
    view.setItem(first);
    EXPECT_FALSE(view.info().has_value()); // the placeholder shows while it reads
    view.setItem(second);
    ASSERT_TRUE(loaded.wait(10000));
    // Let the first read end too, whenever it does: it must not land on the second file.
    WorkerPools::drainAll(30000);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.shownPath(), second.path());
    EXPECT_EQ(view.valueOf(QStringLiteral("Words")), QStringLiteral("1"));
    EXPECT_EQ(loaded.size(), 1);
    // Asked again for the item it shows, it does not read again.
    view.setItem(second);
    EXPECT_TRUE(view.info().has_value());
}
