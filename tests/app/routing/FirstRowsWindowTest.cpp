// A long folder's first screenful in the real window: the side panel already takes its room,
// so the rows on screen stay where they are when the whole listing comes.
#include "RoutingFixture.h"

#include "browser/model/PaneShown.h"

#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

namespace {

class FirstRowsWindow : public RoutingFixture {};

TEST_F(FirstRowsWindow, TheSidePanelIsInPlaceWithTheFirstScreenful)
{
    const bool insightsBefore = AppSettings::shared().showsInsights();
    const auto restore = qScopeGuard([insightsBefore] { AppSettings::shared().setShowsInsights(insightsBefore); });
    AppSettings::shared().setShowsInsights(true);
    constexpr int kCount = int(PaneShown::kArrangeOnWorker) + 100;
    const QString folder = home.folder(QStringLiteral("Long"));
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < kCount; ++i) {
        const int fd = ::open(QByteArray(base + "file-" + QByteArray::number(i).rightJustified(6, '0') + ".txt").constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    std::optional<ContentState::SidePanel> panelThen;
    bool panelInPlace = false; // the panel's widget, before the rows are drawn
    QObject::connect(pane(), &DirectoryModel::shownItemsReset, window.get(), [&] {
        if (!panelThen && pane()->firstRowsWhole()) {
            panelThen = state().sidePanel();
            // The folder's own column, not one on its way out.
            for (const QWidget *frame : window->findChildren<QWidget *>(QStringLiteral("sidePanelFrame")))
                if (frame->parentWidget()->isVisibleTo(window.get()))
                    panelInPlace = frame->isVisibleTo(window.get());
        }
    });
    window->show();
    BrowserWindows::leaveHome(*window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->state().isLoaded() && !pane()->isListing(); }, 10000));
    QCoreApplication::sendPostedEvents(&window->state(), QEvent::MetaCall);
    ASSERT_TRUE(panelThen.has_value());
    EXPECT_NE(state().sidePanel(), ContentState::SidePanel::none);
    EXPECT_EQ(*panelThen, state().sidePanel());
    EXPECT_TRUE(panelInPlace);
}

} // namespace
