#include "browser/views/ViewFixture.h"

#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/views/IconGridView.h"

#include <QPainter>
#include <QPdfWriter>
#include <QVBoxLayout>

namespace {

class PeekOverlayTest : public ViewTest {
protected:
    void SetUp() override
    {
        home.file(QStringLiteral("peek/1 notes.txt"), "hello from Peek");
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path(QStringLiteral("peek/2 picture.png"))));
        {
            QPdfWriter pdf(path(QStringLiteral("peek/3 manual.pdf")));
            QPainter painter(&pdf);
            painter.drawText(100, 100, QStringLiteral("one"));
            pdf.newPage();
            painter.drawText(100, 100, QStringLiteral("two"));
        }
        pane = open(QStringLiteral("peek"), ViewMode::icons);
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        view = new IconGridView(pane.get(), host.get());
        layout->addWidget(view);
        overlay = new PeekOverlay(host.get(), [this] { return pane.get(); });
        show(*host, QSize(1000, 700));
        view->setFocus();
    }

    // Waits for the stage to show the pane's peeked file.
    bool stageShows(const QString &name)
    {
        return waitFor([&] {
            return pane->peekedItem() && pane->peekedItem()->name == name && overlay->stage()->isLoaded();
        });
    }

    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<QWidget> host;
    IconGridView *view = nullptr;
    PeekOverlay *overlay = nullptr;
};

}

TEST_F(PeekOverlayTest, SpaceOpensArrowsWalkAndEscapeCloses)
{
    pane->setSelection({path(QStringLiteral("peek/1 notes.txt"))});
    EXPECT_FALSE(overlay->isVisible());
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->peek());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host->rect());
    EXPECT_EQ(overlay->panel()->geometry(), PeekOverlay::panelRect(host->size()));
    EXPECT_EQ(overlay->panel()->accessibleName(), QStringLiteral("Peek: 1 notes.txt"));
    ASSERT_TRUE(stageShows(QStringLiteral("1 notes.txt")));
    EXPECT_EQ(overlay->stage()->shownKind(), PeekStageKind::text);
    EXPECT_EQ(overlay->stage()->text(), QStringLiteral("hello from Peek"));

    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(stageShows(QStringLiteral("2 picture.png")));
    EXPECT_EQ(overlay->stage()->shownKind(), PeekStageKind::image);
    EXPECT_EQ(pane->selection(), QSet<QString>{path(QStringLiteral("peek/2 picture.png"))});

    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(stageShows(QStringLiteral("3 manual.pdf")));
    EXPECT_EQ(overlay->stage()->shownKind(), PeekStageKind::pdf);
    EXPECT_EQ(overlay->stage()->pageLabel(), QStringLiteral("Page 1 of 2"));

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(pane->peek());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(PeekOverlayTest, KeysWithControlGoOnAndAClickBesideThePanelCloses)
{
    pane->setSelection({path(QStringLiteral("peek/2 picture.png"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(overlay->isVisible());
    QTest::keyClick(view, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(pane->peek());
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(pane->peek());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(PeekOverlayTest, ThePanelKeepsItsMarginsAndLimits)
{
    EXPECT_EQ(PeekOverlay::panelRect(QSize(1000, 600)), QRect(30, 30, 940, 540));
    EXPECT_EQ(PeekOverlay::panelRect(QSize(2000, 600)).width(), 1120);
    EXPECT_EQ(PeekOverlay::panelRect(QSize(300, 200)).size(), QSize(320, 300));
}
