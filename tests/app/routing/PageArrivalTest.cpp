#include "RoutingFixture.h"

#include "browser/views/ArrivalFrame.h"
#include "app/window/ContentView.h"
#include "app/window/FolderColumn.h"
#include "settings/ArrivalMotion.h"
#include "settings/MotionStyle.h"
#include "platform/SystemLook.h"

#include <QGraphicsOpacityEffect>
#include <QScopeGuard>
#include <QUrl>

namespace {

class PageArrival : public RoutingFixture {
protected:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        look.setReduceMotion(false);
        SystemLook::setShared(&look);
        before = AppSettings::shared().motion();
    }
    void TearDown() override
    {
        AppSettings::shared().setMotionInMemory(before);
        RoutingFixture::TearDown();
        SystemLook::setShared(nullptr);
    }
    QWidget *host() const { return window->content()->findChild<QWidget *>(QStringLiteral("detailHost")); }
    // How far right of its rest the routed page is, and how faint.
    int shift() const { return window->content()->detail()->geometry().left() - host()->rect().left(); }
    double faintness() const
    {
        const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(window->content()->detail()->graphicsEffect());
        return fade ? fade->opacity() : 1.0;
    }

    FixedSystemLook look;
    MotionStyle before = MotionStyle::quiet;
};

// A page routed in place of another arrives as the motion style says: with Glide it slides in
// from the right, a text page only fades in, beside a list the window cross-fades instead, and
// with no motion the page is simply there. Every
// arrival ends at rest, filling the column.
TEST_F(PageArrival, ARoutedPageArrivesAsTheMotionStyleSays)
{
    struct Case {
        const char *name;
        MotionStyle style;
        ViewMode mode;
        std::function<void(ContentState &, const QString &)> go;
        int shift;      // at the first look
        bool faint;     // starts faint
    };
    const Case cases[] = {
        {"Home with Glide", MotionStyle::glide, ViewMode::icons,
         [](ContentState &s, const QString &) { s.panes().setPage(PanesPage::of(PanesPage::Kind::home)); }, 18, true},
        {"Home from a list with Glide (the window cross-fades)", MotionStyle::glide, ViewMode::list,
         [](ContentState &s, const QString &) { s.panes().setPage(PanesPage::of(PanesPage::Kind::home)); }, 0, false},
        {"a note with Glide", MotionStyle::glide, ViewMode::icons,
         [](ContentState &s, const QString &folder) {
             s.panes().openMarkdown(QUrl::fromLocalFile(folder + QStringLiteral("/notes.md")));
         },
         0, true},
        {"Home without motion", MotionStyle::none, ViewMode::icons,
         [](ContentState &s, const QString &) { s.panes().setPage(PanesPage::of(PanesPage::Kind::home)); }, 0, false},
    };
    for (const Case &c : cases) {
        open(documents);
        pane()->setViewMode(c.mode);
        AppSettings::shared().setMotionInMemory(c.style);
        const QString folderKey = window->content()->shownKey();
        c.go(state(), documents);
        ASSERT_NE(window->content()->shownKey(), folderKey) << c.name;
        EXPECT_EQ(shift(), c.shift) << c.name;
        EXPECT_EQ(faintness() < 1, c.faint) << c.name;
        EXPECT_EQ(window->content()->arrival()->isMoving(), c.shift != 0 || c.faint) << c.name;
        ASSERT_EVENTUALLY(!window->content()->arrival()->isMoving()) << c.name;
        EXPECT_EQ(window->content()->detail()->geometry(), host()->rect()) << c.name;
        EXPECT_EQ(faintness(), 1.0) << c.name;
        window.reset();
    }
}

}

namespace {

// The insights panel comes into view from the right with Glide and comes to rest in its frame.
TEST_F(PageArrival, TheSidePanelComesInAsTheMotionStyleSays)
{
    const bool insightsBefore = AppSettings::shared().showsInsights();
    const auto restore = qScopeGuard([insightsBefore] { AppSettings::shared().setShowsInsights(insightsBefore); });
    AppSettings::shared().setShowsInsights(false);
    open(documents);
    pane()->setViewMode(ViewMode::icons);
    pane()->setShowPreview(false);
    AppSettings::shared().setMotionInMemory(MotionStyle::glide);
    AppSettings::shared().setShowsInsights(true);
    ASSERT_EQ(state().sidePanel(), ContentState::SidePanel::insights);
    auto *frame = window->findChild<ArrivalFrame *>(QStringLiteral("sidePanelFrame"));
    ASSERT_TRUE(frame && frame->child());
    EXPECT_EQ(frame->child()->geometry().left(), 28);
    EXPECT_TRUE(frame->arrival()->isMoving());
    ASSERT_EVENTUALLY(!frame->arrival()->isMoving());
    EXPECT_EQ(frame->child()->geometry(), frame->rect());
    EXPECT_EQ(frame->width(), FolderColumn::kSidePanelWidth);
}

}
