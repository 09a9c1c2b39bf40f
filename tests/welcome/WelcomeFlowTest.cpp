#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Autostart.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "welcome/CreatorNoteText.h"
#include "welcome/LetterReveal.h"
#include "welcome/MakeYoursSnapshot.h"
#include "welcome/TurnFrame.h"
#include "app/pictures/TurnPictures.h"
#include "welcome/TurnTimeline.h"
#include "welcome/WelcomeFlow.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace {

using Step = WelcomeFlow::Step;

void writeUserDirs(TempHome &home, const QString &desktop, const QString &documents)
{
    home.file(QStringLiteral(".config/user-dirs.dirs"),
              QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\nXDG_DOCUMENTS_DIR=\"%2\"\n").arg(desktop, documents).toUtf8());
}

TEST(WelcomeFlowTest, TheStartingStepFollowsTheStoredKeys)
{
    struct Case {
        bool tourSeen, resume, opened;
        Step step;
    };
    const Case cases[] = {
        {false, false, false, Step::greeting}, {true, false, false, Step::checking},
        {false, true, false, Step::checking},  {false, false, true, Step::checking},
        {true, true, true, Step::checking},
    };
    for (const Case &c : cases) {
        TempHome home;
        Defaults store(home.path(QStringLiteral("defaults.json")));
        store.setBoolean(QStringLiteral("welcomeTourSeen"), c.tourSeen);
        store.setBoolean(QStringLiteral("resumeAccessCheck"), c.resume);
        store.setBoolean(QStringLiteral("openedAccessSettings"), c.opened);
        AppSettings settings(store);
        EXPECT_EQ(WelcomeFlow::startingStep(settings), c.step) << c.tourSeen << c.resume << c.opened;
    }
}

// The whole road of a first launch, and what each step writes.
TEST(WelcomeFlowTest, AFirstLaunchWalksEveryStepAndWritesInOrder)
{
    TempHome home;
    const QString desktop = home.folder(QStringLiteral("Desktop"));
    const QString documents = home.folder(QStringLiteral("Documents"));
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    writeUserDirs(home, desktop, documents);
    Defaults store(home.path(QStringLiteral("defaults.json")));
    store.setBoolean(QStringLiteral("resumeAccessCheck"), false);
    AppSettings settings(store);
    WelcomeFlow flow(settings, [downloads] { return downloads; });
    flow.begin();
    EXPECT_EQ(flow.step(), Step::greeting);
    // Steps out of turn change nothing.
    flow.makeYoursDone();
    flow.startUsing();
    EXPECT_EQ(flow.step(), Step::greeting);

    flow.getStarted();
    // The tour waits for its finish; nothing is written before it.
    EXPECT_EQ(flow.step(), Step::tour);
    EXPECT_FALSE(store.contains(QStringLiteral("welcomeTourSeen")));
    flow.makeYoursDone();
    EXPECT_EQ(flow.step(), Step::tour);
    flow.tourFinished();
    // The tour is seen and the check runs.
    EXPECT_TRUE(store.boolean(QStringLiteral("welcomeTourSeen")).value_or(false));
    EXPECT_EQ(flow.step(), Step::checking);
    ASSERT_EVENTUALLY(flow.step() != Step::checking);
    // Every folder opened: no step is shown for the check.
    EXPECT_EQ(flow.step(), Step::makeYours);
    ASSERT_TRUE(settings.lastAccessCheck());
    EXPECT_EQ(settings.lastAccessCheck()->folders,
              (QList<AccessCheck::Folder>{{"Desktop", true}, {"Documents", true}, {"Downloads", true}}));
    EXPECT_TRUE(store.contains(QStringLiteral("lastAccessCheck")));
    flow.makeYoursDone();
    EXPECT_EQ(flow.step(), Step::note);
    EXPECT_FALSE(settings.isWelcomeDone());
    flow.startUsing();
    EXPECT_EQ(flow.step(), Step::done);
    EXPECT_TRUE(settings.isWelcomeDone());
    EXPECT_EQ(store.boolean(QStringLiteral("welcomeFinished")), true);
}

// A closed folder shows its step; Check Again runs anew; Continue goes on. A launch that
// resumes a check clears the marker once the check is done.
TEST(WelcomeFlowTest, ClosedFoldersAreShownUntilTheUserGoesOn)
{
    TempHome home;
    const QString desktop = home.folder(QStringLiteral("Desktop"));
    writeUserDirs(home, desktop, QStringLiteral("$HOME/"));
    Defaults store(home.path(QStringLiteral("defaults.json")));
    store.setBoolean(QStringLiteral("resumeAccessCheck"), true);
    AppSettings settings(store);
    WelcomeFlow flow(settings, [&home] { return home.path(QStringLiteral("Downloads")); });
    bool desktopOpens = false;
    flow.setLister([&desktopOpens](const QByteArray &) { return desktopOpens ? 0 : EACCES; });
    EXPECT_EQ(flow.step(), Step::checking);
    flow.begin();
    ASSERT_EVENTUALLY(flow.step() == Step::closedFolders);
    EXPECT_FALSE(settings.resumeAccessCheck());
    EXPECT_EQ(store.boolean(QStringLiteral("resumeAccessCheck")), false);
    ASSERT_EQ(flow.closed().size(), 1);
    EXPECT_EQ(flow.closed().first().name, QStringLiteral("Desktop"));
    EXPECT_EQ(AccessCheck::summaryLine(*flow.report()), QStringLiteral("Desktop —"));

    desktopOpens = true;
    flow.checkAgain();
    EXPECT_EQ(flow.step(), Step::checking);
    ASSERT_EVENTUALLY(flow.step() == Step::makeYours);

    // Continue passes a step that stays closed (a launch that resumes the check again).
    settings.setResumeAccessCheck(true);
    WelcomeFlow again(settings, [] { return QString(); });
    again.setLister([](const QByteArray &) { return EACCES; });
    again.begin();
    ASSERT_EVENTUALLY(again.step() == Step::closedFolders);
    again.continueAnyway();
    EXPECT_EQ(again.step(), Step::makeYours);
}

// Nothing to check (no user folders, no Downloads) is no reason to stop.
TEST(WelcomeFlowTest, AnEmptyFolderListGoesOnToMakeItYours)
{
    TempHome home;
    Defaults store(home.path(QStringLiteral("defaults.json")));
    store.setBoolean(QStringLiteral("welcomeTourSeen"), true);
    AppSettings settings(store);
    WelcomeFlow flow(settings, [&home] { return home.path(QStringLiteral("Nowhere")); });
    flow.begin();
    ASSERT_EVENTUALLY(flow.step() == Step::makeYours);
    ASSERT_TRUE(settings.lastAccessCheck());
    EXPECT_TRUE(settings.lastAccessCheck()->folders.isEmpty());
}

TEST(WelcomeFlowTest, SkipRestoresTheSixValuesExactlyInOrder)
{
    TempHome home;
    Defaults store(home.path(QStringLiteral("defaults.json")));
    AppSettings settings(store);
    const MakeYoursSnapshot before = MakeYoursSnapshot::of(settings);
    EXPECT_FALSE(before.folderColour);
    EXPECT_FALSE(before.accentColour);
    settings.setFolderStyle(FolderStyle::flat);
    settings.setFolderColour(0x000000);
    settings.setAccentColour(0xD97706);
    settings.setViewMode(ViewMode::columns);
    settings.setSoundEffects(!before.soundEffects);
    settings.setShowsTrayIcon(!before.showsTrayIcon);
    EXPECT_TRUE(store.contains(QStringLiteral("folderColour")));
    QStringList order;
    for (auto [signal, name] : {std::pair{&AppSettings::folderStyleChanged, "style"},
                                {&AppSettings::folderColourChanged, "folder"},
                                {&AppSettings::accentColourChanged, "accent"},
                                {&AppSettings::viewModeChanged, "view"},
                                {&AppSettings::soundEffectsChanged, "sounds"},
                                {&AppSettings::showsTrayIconChanged, "tray"}})
        QObject::connect(&settings, signal, &settings, [&order, name] { order << QString::fromLatin1(name); });
    before.restore(settings);
    EXPECT_EQ(MakeYoursSnapshot::of(settings), before);
    EXPECT_EQ(order, (QStringList{"style", "folder", "accent", "view", "sounds", "tray"}));
    // The colours picked meanwhile are removed again, not stored as some value.
    EXPECT_FALSE(store.contains(QStringLiteral("folderColour")));
    EXPECT_FALSE(store.contains(QStringLiteral("accentColour")));
}

// Continue writes the autostart entry only when the switch differs from it.
TEST(WelcomeFlowTest, OpenAtLoginIsWrittenOnlyOnAChange)
{
    TempHome home;
    int writes = 0;
    auto set = [&writes](bool on) {
        ++writes;
        (void)Autostart::set(on, QStringLiteral("/usr/bin/quendo"));
    };
    ASSERT_TRUE(Autostart::entryPath().startsWith(home.path()));
    const struct {
        bool want;
        bool on;
        int writes;
    } steps[] = {{false, false, 0}, {true, true, 1}, {true, true, 1}, {false, false, 2}};
    for (const auto &step : steps) {
        MakeYours::applyOpenAtLogin(step.want, &Autostart::isOn, set);
        EXPECT_EQ(Autostart::isOn(), step.on);
        EXPECT_EQ(QFileInfo::exists(Autostart::entryPath()), step.on);
        EXPECT_EQ(writes, step.writes);
    }
}

TEST(WelcomeFlowTest, TheTurnsTimelineEndsRunsAndStartsAgain)
{
    EXPECT_DOUBLE_EQ(TurnTimeline::endTime(QStringLiteral("Welcome to Quendo")), 3.0);
    EXPECT_NEAR(TurnTimeline::endTime(QString(30, u'x')), 3.27, 1e-9);
    // Grapheme clusters, not code units.
    EXPECT_EQ(TurnTimeline::visibleLength(QStringLiteral("e\u0301e\u0301")), 2);

    TurnTimeline timeline;
    timeline.end = 3.0;
    EXPECT_EQ(timeline.frameTime(10), TurnTimeline::kNotStarted);
    ASSERT_TRUE(timeline.turn(10));
    EXPECT_FALSE(timeline.turn(11)); // a second press changes nothing
    EXPECT_DOUBLE_EQ(timeline.frameTime(11.5), 1.5);
    const int firstRun = timeline.run;
    // Play again mid-run: the earlier run's end is ignored, a new turn starts from 0.
    timeline.playAgain();
    EXPECT_EQ(timeline.frameTime(12), TurnTimeline::kNotStarted);
    timeline.ended(firstRun);
    EXPECT_FALSE(timeline.finished);
    ASSERT_TRUE(timeline.turn(20));
    EXPECT_DOUBLE_EQ(timeline.frameTime(20.25), 0.25);
    timeline.ended(timeline.run);
    EXPECT_DOUBLE_EQ(timeline.frameTime(21), 3.0);

    // Reduce motion, or no animation: the end at once.
    TurnTimeline still;
    still.reduceMotion = true;
    ASSERT_TRUE(still.turn(5));
    EXPECT_DOUBLE_EQ(still.frameTime(5), still.end);
    TurnTimeline unanimated;
    unanimated.animate = false;
    EXPECT_DOUBLE_EQ(unanimated.frameTime(0), unanimated.end);
}

// Without the sweep the end state fades in over 0.25 s, eased in and out; with the sweep,
// or before any turn, nothing fades.
TEST(WelcomeFlowTest, WithoutTheSweepTheEndStateCrossFades)
{
    TurnTimeline still;
    still.reduceMotion = true;
    EXPECT_DOUBLE_EQ(still.crossFade(4), 1); // nothing turned yet
    ASSERT_TRUE(still.turn(5));
    const struct {
        double now, faded;
    } cases[] = {{5, 0}, {5.0625, 0.15625}, {5.125, 0.5}, {5.1875, 0.84375}, {5.25, 1}, {9, 1}};
    for (const auto &c : cases)
        EXPECT_NEAR(still.crossFade(c.now), c.faded, 1e-9) << c.now;
    EXPECT_DOUBLE_EQ(still.frameTime(5.1), still.end); // the frame is the end state throughout
    still.playAgain();
    EXPECT_DOUBLE_EQ(still.crossFade(5.1), 1);

    TurnTimeline unanimated;
    unanimated.animate = false;
    ASSERT_TRUE(unanimated.turn(2));
    EXPECT_NEAR(unanimated.crossFade(2.125), 0.5, 1e-9);

    TurnTimeline sweeping;
    ASSERT_TRUE(sweeping.turn(2));
    EXPECT_DOUBLE_EQ(sweeping.crossFade(2), 1);
}

// The tidied Downloads: seven kinds in their fixed order, counted from the thirty files; the
// side panel's five largest, largest first; no bar thinner than 0.012 of its row.
TEST(WelcomeFlowTest, TheTidiedDownloadsKindsAndTheirSidePanel)
{
    const struct {
        FileCategory kind;
        int count;
        qint64 bytes;
    } expected[] = {{FileCategory::pdfs, 5, 12'400'000},         {FileCategory::images, 6, 96'200'000},
                    {FileCategory::screenshots, 7, 38'500'000},  {FileCategory::installers, 3, 2'610'000'000},
                    {FileCategory::archives, 2, 410'300'000},    {FileCategory::videos, 1, 812'600'000},
                    {FileCategory::documents, 6, 2'900'000}};
    const QList<DownloadsKind> &kinds = TurnPictures::downloadsKinds();
    ASSERT_EQ(kinds.size(), 7);
    int files = 0;
    qint64 total = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(kinds.at(i).kind, expected[i].kind) << i;
        EXPECT_EQ(kinds.at(i).count, expected[i].count) << i;
        EXPECT_EQ(kinds.at(i).bytes, expected[i].bytes) << i;
        files += kinds.at(i).count;
        total += kinds.at(i).bytes;
    }
    EXPECT_EQ(files, MessyFile::samples().size());
    EXPECT_EQ(total, 3'982'900'000);
    // The one video's folder reads "1 file".
    EXPECT_EQ(TurnPictures::countText(kinds.at(5)), QStringLiteral("1 file"));
    EXPECT_EQ(TurnPictures::countText(kinds.at(0)), QStringLiteral("5 files"));

    QList<FileCategory> order;
    for (const DownloadsKind &kind : TurnPictures::largestKinds(5))
        order << kind.kind;
    EXPECT_EQ(order, (QList<FileCategory>{FileCategory::installers, FileCategory::videos, FileCategory::archives,
                                          FileCategory::images, FileCategory::screenshots}));
    EXPECT_EQ(TurnPictures::largestKinds(9).size(), 7);
    EXPECT_NEAR(TurnPictures::barShare(2'610'000'000, total), 0.655, 0.001);
    EXPECT_DOUBLE_EQ(TurnPictures::barShare(38'500'000, total), 0.012); // raised from 0.0097
    EXPECT_EQ(TurnPictures::kindFolderColour(FileCategory::installers), 0x4B5563u);
    EXPECT_EQ(TurnPictures::kindFolderColour(FileCategory::other), 0x8E8E93u);
}

// The plain window's regions in both appearances: a sidebar the whole height, the toolbar
// and status bar in the bar colour; the program's window shows the panel's Tidy button.
TEST(WelcomeFlowTest, ThePlainAndTidiedWindowsAtKnownPixels)
{
    TempHome home;
    const auto draw = [](void (*paint)(QPainter &, bool), bool dark) {
        QImage image(1360, 713, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        paint(painter, dark);
        return image;
    };
    const struct {
        bool dark;
        QRgb sidebar, bar, content;
    } looks[] = {{false, 0xE9E9EC, 0xF5F5F6, 0xFFFFFF}, {true, 0x2C2C2F, 0x2A2A2D, 0x1E1E20}};
    for (const auto &look : looks) {
        const QImage plain = draw(&TurnPictures::paintPlainWindow, look.dark);
        EXPECT_EQ(plain.pixel(100, 30) & 0xFFFFFF, look.sidebar) << look.dark;  // beside the top bar
        EXPECT_EQ(plain.pixel(100, 700) & 0xFFFFFF, look.sidebar) << look.dark; // beside the status bar
        EXPECT_EQ(plain.pixel(700, 8) & 0xFFFFFF, look.bar) << look.dark;
        EXPECT_EQ(plain.pixel(300, 705) & 0xFFFFFF, look.bar) << look.dark;
        EXPECT_EQ(plain.pixel(1350, 660) & 0xFFFFFF, look.content) << look.dark;
    }
    // The side panel's Tidy Downloads… button near its foot, in the accent.
    const QImage tidied = draw(&TurnPictures::paintDownloadsWindow, false);
    const QRectF page = TurnPictures::downloadsWindowPicture().pageArea();
    const QPoint button(int(page.left() + 872 + 30), int(page.top() + 1 + 601 - 18 - 16));
    EXPECT_EQ(QColor(tidied.pixel(button)), WindowPictureColours::of(false).accent);
}

// Every drawn window has this desktop's window buttons: plain glyphs at the right, never the
// other platform's red, yellow and green lights.
TEST(WelcomeFlowTest, DrawnWindowsHaveThisDesktopsWindowButtons)
{
    TempHome home;
    const auto lights = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                for (const QRgb light : {QRgb(0xFF5F57), QRgb(0xFEBC2E), QRgb(0x28C840)})
                    if (std::abs(c.red() - qRed(light)) + std::abs(c.green() - qGreen(light)) + std::abs(c.blue() - qBlue(light)) < 60)
                        ++count;
            }
        }
        return count;
    };
    for (const bool dark : {false, true}) {
        for (const auto paint : {&TurnPictures::paintPlainWindow, &TurnPictures::paintDownloadsWindow}) {
            QImage image(1360, 713, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paint(painter, dark);
            painter.end();
            EXPECT_EQ(lights(image), 0) << dark;
            // The three glyphs stand at the right of the top bar, in the ink of its secondary texts.
            int inked = 0;
            const QColor bar(image.pixel(1360 - 10, 8));
            for (int y = 18; y < 34; ++y)
                for (int x = 1360 - 90; x < 1360 - 10; ++x)
                    inked += QColor(image.pixel(x, y)) != bar ? 1 : 0;
            EXPECT_GT(inked, 20) << dark;
        }
    }
}

TEST(WelcomeFlowTest, LettersRevealOneAfterAnother)
{
    const struct {
        double elapsed, gap, duration;
        int k;
        double opacity;
    } cases[] = {
        {0.3, 0.03, 0.55, 10, 0},      {0.575, 0.03, 0.55, 10, 0.5}, {0.85, 0.03, 0.55, 10, 1},
        {0, 0.03, 0.55, 0, 0},         {1e6, 0.03, 0.55, 500, 1},    {0.3, 0.03, 0, 10, 0},
        {0.3001, 0.03, 0, 10, 1},      {-1, 0.03, 0, 0, 0},          {0.2, 0.03, -1, 2, 1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR((LetterReveal{c.elapsed, c.gap, c.duration}.opacity(c.k)), c.opacity, 1e-9)
            << c.elapsed << " " << c.k << " " << c.duration;

    // Drawn: nothing before the start, everything long after, the text's full size always.
    QTextLayout layout(QStringLiteral("Welcome"), QFont());
    layout.beginLayout();
    layout.createLine().setLineWidth(400);
    layout.endLayout();
    auto inked = [&](double elapsed) {
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const int glyphs = LetterReveal{elapsed, 0.03, 0.55}.draw(&painter, layout, QPointF(4, 4));
        painter.end();
        EXPECT_EQ(glyphs, 7);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_EQ(inked(0), 0);
    const int half = inked(0.3);
    const int full = inked(5);
    EXPECT_GT(half, 0);
    EXPECT_GT(full, half);
}

TEST(WelcomeFlowTest, StarredWordsCountEveryPiece)
{
    using P = CreatorNoteText::Piece;
    const struct {
        const char *text;
        QList<P> pieces;
    } cases[] = {
        {"plain words", {{"plain words", false}}},
        {"*word*", {{"word", true}}},
        {"a **b", {{"a ", false}, {"b", false}}},
        {"**word*", {{"word", false}}},
        {"*A* and *B*.", {{"A", true}, {" and ", false}, {"B", true}, {".", false}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreatorNoteText::pieces(QString::fromUtf8(c.text)), c.pieces) << c.text;
}

TEST(WelcomeFlowTest, TheSignatureKeepsItsProportionsAtTheTopLeft)
{
    const QRectF wide(10, 20, 640, 120);
    const QRectF design(0, 0, 320, 120);
    const QRectF inWide = CreatorNoteText::signature(CreatorNoteText::Stroke::name, wide).boundingRect();
    const QRectF inDesign = CreatorNoteText::signature(CreatorNoteText::Stroke::name, design).boundingRect();
    // The smaller ratio (1) wins: same size, moved by the rectangle's origin.
    EXPECT_NEAR(inWide.width(), inDesign.width(), 1e-6);
    EXPECT_NEAR(inWide.left(), inDesign.left() + 10, 1e-6);
    EXPECT_NEAR(inWide.top(), inDesign.top() + 20, 1e-6);
    EXPECT_LE(inWide.right(), wide.x() + 330);
    // The start point (10, 84) slanted: 10 − 0.24933 × 84 + 14.
    const QPainterPath name = CreatorNoteText::signature(CreatorNoteText::Stroke::name, design);
    EXPECT_NEAR(name.elementAt(0).x, 10 - 0.2493280028431807 * 84 + 14, 1e-9);
    EXPECT_EQ(name.elementCount(), 1 + 19 * 3);
    EXPECT_NEAR(CreatorNoteText::strokeDrawn(CreatorNoteText::Stroke::name, 3.2), 0, 1e-9);
    EXPECT_NEAR(CreatorNoteText::strokeDrawn(CreatorNoteText::Stroke::name, 4.9), 1, 1e-9);
}

TEST(WelcomeFlowTest, TheTurnFramesCurvesAndPositions)
{
    EXPECT_EQ(TurnFrame::bezierEase(-1, 0.65, 0, 0.35, 1), 0);
    EXPECT_EQ(TurnFrame::bezierEase(2, 0.65, 0, 0.35, 1), 1);
    EXPECT_NEAR(TurnFrame::bezierEase(0.5, 0.65, 0, 0.35, 1), 0.5, 1e-6);
    EXPECT_NEAR(TurnFrame::sweepProgress(0.2), 0, 1e-9);
    EXPECT_NEAR(TurnFrame::sweepProgress(1.672), 1, 1e-9);
    const struct {
        double time;
        std::optional<double> split, still;
        double shown;
    } splits[] = {{-1, {}, {}, 0}, {-1, {}, 0.5, 0.5}, {3, 0.125, 0.5, 0.125}, {3, {}, {}, 1}};
    for (const auto &c : splits) {
        TurnFrame::Moment moment;
        moment.time = c.time;
        moment.split = c.split;
        moment.stillSplit = c.still;
        EXPECT_NEAR(TurnFrame::shownSplit(moment), c.shown, 1e-9) << c.time;
    }
    EXPECT_EQ(TurnFrame::iconPop(1.7), (std::pair<double, double>{0.6, 0}));
    EXPECT_NEAR(TurnFrame::iconPop(2.0).first, 1.06, 1e-9);
    EXPECT_NEAR(TurnFrame::iconPop(2.2).first, 1.0, 1e-9);
    EXPECT_NEAR(TurnFrame::introOpacity(0.1), 0.5, 1e-9);
    EXPECT_EQ(TurnFrame::introOpacity(-0.3), 1);
    EXPECT_NEAR(TurnFrame::startButton(2.4).second, 1.0, 1e-9);
    EXPECT_NEAR(TurnFrame::againOpacity(2.8), 0.5, 1e-9);
}

// Known pixels of offscreen renders: before the turn the plain window fills the area; at
// the end the program's window does; a dragged compare line is white where it stands.
TEST(WelcomeFlowTest, RenderedFramesShowTheRightWindowAtKnownPixels)
{
    TempHome home;
    auto render = [](double time, std::optional<double> split) {
        QImage image(880, 680, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        TurnFrame::Moment moment;
        moment.time = time;
        moment.split = split;
        moment.accent = QColor(0x6B56DC);
        moment.heading = QStringLiteral("Welcome to Quendo");
        TurnFrame::paint(painter, moment);
        return image;
    };
    const QImage before = render(-1, {});
    const QImage after = render(3.0, {});
    const QImage dragged = render(3.0, 0.5);
    // The plain window's side list (light grey) at the area's left.
    const QPoint sideList(20 + 60, 46 + 200);
    EXPECT_EQ(QColor(before.pixel(sideList)), QColor(0xE9E9EC));
    // At the end the program's window covers it: its sidebar card, not the plain list.
    EXPECT_NE(QColor(after.pixel(sideList)), QColor(0xE9E9EC));
    // The compare line stands at 20 + 420.
    EXPECT_EQ(QColor(dragged.pixel(440, 46 + 100)), QColor(Qt::white));
    // Left of the line the program's window, right of it the plain one.
    EXPECT_EQ(dragged.pixel(sideList), after.pixel(sideList));
    const QPoint farRight(20 + 800, 46 + 30);
    EXPECT_EQ(dragged.pixel(farRight), before.pixel(farRight));
}


// The area's shadow and hairline are kept as pictures per look and pixel ratio: each render,
// in whatever order, shows its own look's edge at its own ratio's pixels.
TEST(WelcomeFlowTest, TheKeptEdgeAndShadowFollowTheLookAndThePixelRatio)
{
    TempHome home;
    auto render = [](bool dark, double ratio) {
        QImage image(QSize(880, 680) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QPainter painter(&image);
        TurnFrame::Moment moment;
        moment.time = -1;
        moment.dark = dark;
        moment.accent = QColor(0x6B56DC);
        moment.devicePixelRatio = ratio;
        TurnFrame::paint(painter, moment);
        return image;
    };
    // Just above the area's top edge only the hairline's half lies over the black ground:
    // white at 60 % in the light look, 16 % in the dark one.
    const auto edge = [](const QImage &image, double ratio) {
        return qRed(image.pixel(int(440 * ratio), int(std::lround(46 * ratio)) - 1));
    };
    for (const bool darkFirst : {false, true}) {
        const QImage first = render(darkFirst, 1);
        const QImage second = render(!darkFirst, 1);
        const int light = edge(darkFirst ? second : first, 1), dark = edge(darkFirst ? first : second, 1);
        EXPECT_GT(light, dark + 15) << "dark first: " << darkFirst;
        EXPECT_GT(dark, 0) << "dark first: " << darkFirst;
    }
    const QImage one = render(false, 1);
    const QImage two = render(false, 2);
    EXPECT_GT(edge(two, 2), edge(one, 1)); // two whole rows of pixels under the line at twice the ratio
    // The shadow under the area's bottom edge, at each ratio's own pixels.
    const QColor under = one.pixelColor(440, 486 + 16);
    EXPECT_GT(under.alpha(), 0);
    EXPECT_EQ(two.pixelColor(2 * 440, 2 * (486 + 16)), under);
    EXPECT_EQ(two.pixelColor(2 * 440, 2 * 560), QColor(Qt::black));
}

}
