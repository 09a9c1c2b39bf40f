// Start-up work the first window does not show waits until that window is drawn.
#include "app/StartUp.h"

#include "support/Eventually.h"

#include <QRasterWindow>

namespace {

TEST(StartUp, WorkWaitsForTheFirstWindowToBeDrawnAndRunsInOrder)
{
    StartUp::FirstFrameWait wait(60000);
    QStringList ran;
    wait.add([&] { ran << QStringLiteral("first"); });
    wait.add([&] { ran << QStringLiteral("second"); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty()) << "no window has shown yet";

    QRasterWindow window;
    window.resize(200, 120);
    window.show();
    ASSERT_EVENTUALLY(wait.released());
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Work asked for once the first frame is out runs at once.
    wait.add([&] { ran << QStringLiteral("later"); });
    EXPECT_EQ(ran.last(), QStringLiteral("later"));
}

TEST(StartUp, WithoutAWindowTheWorkRunsAtTheLatest)
{
    StartUp::FirstFrameWait wait(50);
    bool ran = false;
    wait.add([&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_EVENTUALLY(ran);
}

}
