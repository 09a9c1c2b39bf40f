#include "tour/views/TourFrame.h"
#include "tour/views/OnboardingTour.h"
#include "tour/views/TourPaint.h"
#include "tour/views/TourPictures.h"
#include "tour/views/TourPill.h"

#include "TempHome.h"
#include "browser/search/views/QuickSwitchKindChips.h"
#include "home/HomeFilter.h"
#include "bookmarks/BookmarkQueries.h"
#include "home/views/HomeFieldExample.h"
#include "home/views/HomeToolTile.h"
#include "platform/Clock.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/GuideKey.h"
#include "settings/ShortcutAction.h"
#include "settings/Shortcuts.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/KeyCap.h"
#include "tools/agents/views/AgentLook.h"
#include "tools/agents/views/UsageViews.h"
#include "tools/clean/Storage.h"
#include "tools/clean/views/CleanLook.h"
#include "tools/clean/views/StorageCard.h"
#include "tools/packages/Package.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"
#include "tour/HomeTourPicture.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/WorkspacesDemo.h"
#include "workspaces/views/SideCard.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceTabBar.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class TourPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        SystemLook::setShared(&look);
    }
    void TearDown() override
    {
        TourPictures::releaseKept();
        SystemLook::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    TempHome home;
    ManualClock clock;
    FixedSystemLook look;
};

QImage picture(QSizeF size, const std::function<void(QPainter &, QSizeF)> &paint)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, size);
    p.end();
    return image;
}

// The program's own view as it paints itself, alone on a clear ground.
QImage viewAlone(QWidget &view, QSize size = QSize())
{
    const QSize shown = size.isEmpty() ? view.sizeHint() : size;
    QImage image(shown, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    TourPaint::paintView(p, view, QPointF(0, 0), shown);
    p.end();
    return image;
}

// Whether `part` shows in `whole` at one place: nine in ten of its fully opaque pixels (its
// texts, marks and solid shapes) within a small rounding tolerance, the rest being what the
// picture lays over it (a shadow falling on its edge). A view drawn in translucent colours is
// laid on `ground`, the picture's colour under it, and then every pixel it draws counts.
bool shows(const QImage &whole, QImage part, const QColor &ground = QColor())
{
    if (ground.isValid()) {
        QImage laid(part.size(), QImage::Format_ARGB32_Premultiplied);
        laid.fill(ground);
        QPainter p(&laid);
        p.drawImage(0, 0, part);
        p.end();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (qAlpha(part.pixel(x, y)) == 0)
                    laid.setPixel(x, y, qRgba(0, 0, 0, 0));
        part = laid;
    }
    QList<QPoint> solid;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (qAlpha(part.pixel(x, y)) == 255)
                solid.append(QPoint(x, y));
    if (solid.size() < 20)
        return false;
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
    };
    const qsizetype allowed = solid.size() / 10;
    for (int oy = 0; oy + part.height() <= whole.height(); ++oy) {
        for (int ox = 0; ox + part.width() <= whole.width(); ++ox) {
            qsizetype wrong = 0;
            for (const QPoint &at : std::as_const(solid)) {
                if (!near(part.pixel(at), whole.pixel(at.x() + ox, at.y() + oy)) && ++wrong > allowed)
                    break;
            }
            if (wrong <= allowed)
                return true;
        }
    }
    return false;
}

QSizeF canvas(double scale)
{
    return TourTimelines::fittedCanvas(scale, false, false);
}

// Each picture shows the program's own view, made with the picture's made-up data, not a
// drawing of its own that could drift from it.
TEST_F(TourPicturesTest, PicturesShowTheProgramsOwnViews)
{
    const auto home = [](double t) {
        return [t](QPainter &p, QSizeF size) { TourPictures::paintHome(p, size, t, false); };
    };
    const struct Case {
        const char *name;
        double scale;
        std::function<void(QPainter &, QSizeF)> paint;
        std::function<QImage(QSizeF)> view;
        QPoint ground = QPoint(-1, -1); // where the picture shows the colour under a translucent view
        int coveredTop = 0;              // rows at the view's top that the picture shades
    } cases[] = {
        {"the switcher's kind chips in the search results", 0.82, home(3.3),
         [](QSizeF) {
             QuickSwitchKindChips chips(QuickSwitchKindChips::Flow::oneLine);
             chips.setChip(QuickSwitchItem::Chip::all, HomeTourPicture::chipCount);
             return viewAlone(chips);
         }},
        {"Home's quick chip for PDFs", 0.82, home(0.2),
         [](QSizeF) {
             HomeChipButton chip(HomeFilter::pdfs, nullptr);
             return viewAlone(chip);
         },
         QPoint(-1, -1), 8}, // the search field's shadow falls on the chips' top edge
        {"Smart Clean's safe label", 0.78, [](QPainter &p, QSizeF size) { TourPictures::paintClean(p, size, 3, false); },
         [](QSizeF) {
             CleanLook::SafetyLabel label(true);
             return viewAlone(label);
         }},
        {"Smart Clean's your-call label", 0.78, [](QPainter &p, QSizeF size) { TourPictures::paintClean(p, size, 3, false); },
         [](QSizeF) {
             CleanLook::SafetyLabel label(false);
             return viewAlone(label);
         }},
        {"the workspace page's tab bar", 0.71, [](QPainter &p, QSizeF size) { TourPictures::paintWorkspace(p, size, 0, 3, false); },
         [](QSizeF size) {
             const auto &contents = TourSamples::workspaceContents()[0];
             WorkspaceTabBar bar([](WorkspaceTab) {});
             bar.setPalette(TourPaint::widgetPalette(false));
             bar.set({WorkspaceTab::overview, WorkspaceTab::folders, WorkspaceTab::images, WorkspaceTab::documents,
                      WorkspaceTab::links},
                     {{WorkspaceTab::folders, int(contents.folders.size())},
                      {WorkspaceTab::images, int(contents.pictures.size())},
                      {WorkspaceTab::documents, int(contents.documents.size())},
                      {WorkspaceTab::links, int(contents.links.size())}},
                     WorkspaceTab::overview, WorkspacesDemo::examples().at(0).colour);
             return viewAlone(bar, QSizeF(size.width() - 56, bar.sizeHint().height()).toSize());
         }},
        {"the agents page's monogram of Claude Code", 0.9,
         [](QPainter &p, QSizeF size) { TourPictures::paintAgents(p, size, 3, 0, false); },
         [](QSizeF) { return AgentLook::monogramIcon(AgentKind::claude, 20, 1).toImage(); }},
        {"the usage card's bars", 0.9, [](QPainter &p, QSizeF size) { TourPictures::paintAgents(p, size, 3, 0, false); },
         [](QSizeF size) {
             UsageBars bars(nullptr, 38, 18);
             bars.setPalette(TourPaint::widgetPalette(false));
             bars.setSlots(TourSamples::usageSlots(), UsageSpan::week, TourSamples::usageNow());
             const double half = (size.width() - 54 - 24 - 14) / 2;
             return viewAlone(bars, QSize(int(half - 32), 124));
         },
         QPoint(62, 200)}, // inside the usage panel, beside the bars
        {"the Installed page's mark of Homebrew", 0.9,
         [](QPainter &p, QSizeF size) { TourPictures::paintInstalled(p, size, 3, 0, false); },
         [](QSizeF) {
             PackageMark mark(PackageTool::homebrew, 22);
             return viewAlone(mark, QSize(22, 22));
         }},
    };
    // The bookmarks picture, with its status line, as the paste chip shows.
    {
        const QSizeF size = TourTimelines::fittedCanvas(0.86, true, false);
        const QImage whole = picture(size, [](QPainter &p, QSizeF s) { TourPictures::paintBookmarks(p, s, 0.8, false); });
        KeyCapRow keys(QStringLiteral("Ctrl+V"));
        keys.setPalette(TourPaint::widgetPalette(false));
        EXPECT_TRUE(shows(whole, viewAlone(keys), QColor(whole.pixel(2, 2)))) << "the paste keys, a cap for each";
    }
    for (const Case &c : cases) {
        const QSizeF size = canvas(c.scale);
        const QImage whole = picture(size, c.paint);
        const QColor ground = c.ground.x() >= 0 ? QColor(whole.pixel(c.ground)) : QColor();
        const QImage view = c.view(size);
        EXPECT_TRUE(shows(whole, view.copy(0, c.coveredTop, view.width(), view.height() - c.coveredTop), ground)) << c.name;
    }
}

// The Smart Clean picture's storage card stands as tall as the page's own card shown at the
// picture's width with the made-up disk: laid out unshown, its legend took a line a part.
TEST_F(TourPicturesTest, TheStorageCardStandsAsTheShownPageLaysItOut)
{
    const QSizeF size = canvas(0.78);
    const QRectF card = TourPictures::cleanStorageCard(size);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *shown = new StorageCard(&window);
    StorageCard::Inputs inputs;
    inputs.disk = BrushUp::Disk{QStringLiteral("Disk"), TourSamples::kDiskTotal, TourSamples::kDiskAvailable};
    inputs.parts = BrushUp::storageParts(TourSamples::kDiskTotal, TourSamples::kDiskAvailable, 402'300'000'000,
                                         96'400'000'000, 61'800'000'000);
    inputs.trashBytes = 1'200'000'000;
    inputs.couldFree = TourSamples::cleanCouldFree();
    shown->setInputs(inputs);
    column->addWidget(shown);
    column->addStretch(1);
    window.resize(int(card.width()), 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    EXPECT_EQ(shown->width(), int(card.width()));
    EXPECT_EQ(int(card.height()), shown->height());
    // The picture shows the card there, with the line under its bar and its pills.
    const QImage whole = picture(size, [](QPainter &p, QSizeF s) { TourPictures::paintClean(p, s, 3, false); });
    shown->setPalette(TourPaint::widgetPalette(false));
    const QImage alone = viewAlone(*shown, shown->size());
    EXPECT_TRUE(shows(whole.copy(card.toAlignedRect().adjusted(-2, -2, 2, 2)), alone));
}

// The made-up data the pictures show, as given for them.
TEST_F(TourPicturesTest, PicturesShowTheirMadeUpData)
{
    using Chip = QuickSwitchItem::Chip;
    const std::pair<Chip, std::optional<int>> chips[] = {{Chip::all, 6},          {Chip::workspaces, std::nullopt},
                                                         {Chip::folders, 2},      {Chip::images, 1},
                                                         {Chip::videos, std::nullopt}, {Chip::music, std::nullopt},
                                                         {Chip::documents, 3},    {Chip::bookmarks, std::nullopt}};
    for (const auto &[chip, count] : chips)
        EXPECT_EQ(HomeTourPicture::chipCount(chip), count) << int(chip);

    qint64 total = 0, largest = 0;
    for (const UsageSlot &slot : TourSamples::usageSlots()) {
        total += slot.totalTokens();
        largest = std::max(largest, slot.totalTokens());
        EXPECT_EQ(slot.end, slot.start.addDays(1));
    }
    EXPECT_EQ(TourSamples::usageSlots().size(), 7);
    EXPECT_EQ(total, 3'470'000);
    EXPECT_EQ(largest, TourSamples::usageSlots().last().totalTokens()) << "today is the tallest bar";
    EXPECT_EQ(TourSamples::usageSlots().last().start.date(), TourSamples::usageNow().toLocalTime().date());
    EXPECT_EQ(TourSamples::usageClaude(), 3'100'000);
    EXPECT_EQ(TourSamples::usageCodex(), 370'000);

    const struct {
        int port;
        const char *label;
        bool project;
        bool detail;
    } servers[] = {{5173, "vite", true, true}, {3000, "next dev", true, true}, {11434, "ollama serve", false, false}};
    ASSERT_EQ(TourSamples::localServers().size(), qsizetype(std::size(servers)));
    for (std::size_t i = 0; i < std::size(servers); ++i) {
        const auto &server = TourSamples::localServers().at(qsizetype(i));
        EXPECT_EQ(server.port, servers[i].port);
        EXPECT_EQ(server.label, QString::fromLatin1(servers[i].label));
        EXPECT_EQ(server.project.has_value(), servers[i].project);
        EXPECT_EQ(server.detail.has_value(), servers[i].detail);
    }

    const struct {
        std::optional<int> port;
        bool home;
        QList<AgentKind> agents;
    } projects[] = {{std::nullopt, true, {AgentKind::claude, AgentKind::codex}},
                    {std::nullopt, false, {AgentKind::claude, AgentKind::cursor}},
                    {5173, false, {AgentKind::claude, AgentKind::cursor}},
                    {3000, false, {AgentKind::codex, AgentKind::copilot}}};
    ASSERT_EQ(TourSamples::agentProjects().size(), qsizetype(std::size(projects)));
    for (std::size_t i = 0; i < std::size(projects); ++i) {
        const auto &project = TourSamples::agentProjects().at(qsizetype(i));
        EXPECT_EQ(project.port, projects[i].port) << i;
        EXPECT_EQ(project.home, projects[i].home) << i;
        EXPECT_EQ(project.agents, projects[i].agents) << i;
    }

    const struct {
        const char *name;
        bool online;
        QList<AgentKind> users;
    } cards[] = {{"github", true, {AgentKind::claude, AgentKind::codex, AgentKind::cursor}},
                 {"playwright", false, {AgentKind::claude, AgentKind::cursor}},
                 {"sentry", false, {AgentKind::codex}}};
    ASSERT_EQ(TourSamples::mcpCards().size(), qsizetype(std::size(cards)));
    for (std::size_t i = 0; i < std::size(cards); ++i) {
        const auto &card = TourSamples::mcpCards().at(qsizetype(i));
        EXPECT_EQ(card.name, QString::fromLatin1(cards[i].name));
        EXPECT_EQ(card.online, cards[i].online);
        QList<AgentKind> users;
        for (const auto &user : card.users)
            users.append(user.agent);
        EXPECT_EQ(users, cards[i].users) << cards[i].name;
    }
    EXPECT_TRUE(TourSamples::mcpCards().first().how.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(TourSamples::mcpCards().first().how.endsWith(QStringLiteral("/mcp/")));

    // The table's reason chips are filled with the Installed page's own chip colours, in both
    // looks: a chip's inside is one flat colour, so it is found pixel for pixel.
    for (const bool dark : {false, true}) {
        const QImage installed = picture(canvas(0.9), [dark](QPainter &p, QSizeF size) {
            TourPictures::paintInstalled(p, size, 3, 0, dark);
        });
        QHash<QRgb, int> counts;
        for (int y = 0; y < installed.height(); ++y)
            for (int x = 0; x < installed.width(); ++x)
                ++counts[installed.pixel(x, y) | 0xFF000000u];
        for (const auto &row : TourSamples::packageRows()) {
            const QColor fill = PackageLook::reasonLook(row.reason.why).fill.color(dark);
            EXPECT_GT(counts.value(fill.rgb()), 100) << row.name.toStdString() << (dark ? " dark" : " light");
        }
    }
    // Every feature tile shows the key the guide shows for its command, from the one shortcut
    // table, and some tiles show a command's current shortcut rather than a fixed key.
    int keyed = 0;
    for (int i = 0; i < TourSamples::features().size(); ++i) {
        const auto &feature = TourSamples::features().at(i);
        if (!feature.key) {
            EXPECT_TRUE(TourPictures::featureKeyText(i).isEmpty()) << feature.name.toStdString();
            continue;
        }
        if (feature.key->kind == GuideKey::Kind::action)
            ++keyed;
        EXPECT_EQ(TourPictures::featureKeyText(i),
                  feature.key->keyText(Shortcuts::shared(), AppSettings::shared()).value_or(QString()))
            << feature.name.toStdString();
    }
    EXPECT_GT(keyed, 0);
    for (const PackageTool tool : PackageTools::all()) {
        EXPECT_EQ(TourSamples::toolName(tool), PackageTools::title(tool));
        EXPECT_EQ(TourSamples::toolColour(tool), PackageTools::colour(tool));
    }
}

// The tour's pictures write the pages' own words, from the pages' own tables, so a page's
// renamed filter or list reads the same in the tour.
TEST_F(TourPicturesTest, WordsOfThePagesComeFromThePages)
{
    QStringList bookmarks;
    for (const BookmarkFilter filter : BookmarkFilters::all())
        bookmarks << BookmarkFilters::title(filter);
    EXPECT_EQ(TourPictures::bookmarksFilterTitles(), bookmarks);
    EXPECT_EQ(TourPictures::bookmarksFilterTitles().size(), 6);

    EXPECT_EQ(TourPictures::homeFieldPlaceholder(), HomeFieldExample::examples().first());

    QStringList filters{PackageTexts::allFilterTitle()};
    for (const PackageWhy why : PackageWhys::all())
        filters << PackageWhys::title(why);
    EXPECT_EQ(TourPictures::installedFilterTitles(), filters);
    EXPECT_EQ(TourPictures::installedLensTitles(),
              (QStringList{PackagesModel::lensTitle(PackagesModel::Lens::caches),
                           PackagesModel::lensTitle(PackagesModel::Lens::doubles),
                           PackagesModel::lensTitle(PackagesModel::Lens::notRun)}));

    // Each sample row's chip reads as the Installed page writes a real package of that reason.
    for (int i = 0; i < TourSamples::packageRows().size(); ++i) {
        const auto &row = TourSamples::packageRows().at(i);
        Package package;
        package.tool = row.tool;
        package.name = row.name;
        package.askedFor = row.reason.why == PackageWhy::askedFor;
        package.neededBy = row.reason.names;
        ASSERT_EQ(package.reason(), row.reason) << row.name.toStdString();
        EXPECT_EQ(TourPictures::installedReasonText(i), PackageTexts::reasonText(package)) << row.name.toStdString();
    }
    EXPECT_TRUE(TourPictures::installedReasonText(-1).isEmpty());

    // A workspace link's card reads as the page's: when it was saved, then the site under it.
    for (std::size_t index = 0; index < TourSamples::workspaceContents().size(); ++index) {
        const auto &links = TourSamples::workspaceContents()[index].links;
        ASSERT_FALSE(links.isEmpty());
        for (int i = 0; i < links.size(); ++i) {
            const SideCard::Lines lines = TourPictures::workspaceLinkLines(int(index), i);
            EXPECT_EQ(lines.name, links[i].title);
            EXPECT_EQ(lines.place, QCoreApplication::translate("WorkspaceLinkItem", "Saved %1",
                                                               "On a workspace's link; the value is how long ago the link was saved (“3 days ago”)")
                                       .arg(links[i].saved))
                << lines.place.toStdString();
            EXPECT_EQ(lines.detail, links[i].host) << lines.detail.toStdString();
            EXPECT_FALSE(lines.when.has_value());
        }
    }
}

// The desktop's text scale changed while the tour shows: the kept pictures follow it, so a
// page drawn again reads as one drawn afresh at that scale.
TEST_F(TourPicturesTest, KeptPicturesFollowTheDesktopsTextScaleChangedWhileTheTourShows)
{
    const QSizeF size = canvas(0.71);
    const auto page = [&] { return picture(size, [](QPainter &p, QSizeF s) { TourPictures::paintWorkspace(p, s, 0, 3, false); }); };
    const QImage plain = page();
    ThemeFonts::setScale(1.25);
    const QImage kept = page();
    TourPictures::releaseKept();
    const QImage afresh = page();
    ThemeFonts::setScale(1);
    EXPECT_NE(plain, afresh) << "the scale changes the picture";
    QRect differs;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            if (kept.pixel(x, y) != afresh.pixel(x, y))
                differs |= QRect(x, y, 1, 1);
    EXPECT_TRUE(differs.isEmpty()) << "a kept picture still shows the earlier text size, within " << differs.x() << ","
                                   << differs.y() << " " << differs.width() << "x" << differs.height();
}

// The picked folder among Home's search results wears the accent, as a picked row does,
// whatever the accent is; never the folder's own green.
TEST_F(TourPicturesTest, ThePickedFolderHitWearsTheAccent)
{
    AppSettings::shared().setAccentColour(0xE0245E);
    ASSERT_EQ(TourPaint::accent().rgb() & 0xFFFFFF, 0xE0245Eu) << "the accent is read once per home";
    const QImage whole = picture(canvas(0.82), [](QPainter &p, QSizeF s) { TourPictures::paintHome(p, s, 3.3, false); });
    // The accent at 20 % over the results panel, and the folder's green at 20 % over it.
    const auto over = [&](QRgb colour, QRgb ground) {
        return qRgb(qRound(qRed(ground) + (qRed(colour) - qRed(ground)) * 0.2),
                    qRound(qGreen(ground) + (qGreen(colour) - qGreen(ground)) * 0.2),
                    qRound(qBlue(ground) + (qBlue(colour) - qBlue(ground)) * 0.2));
    };
    const auto count = [&](QRgb wanted) {
        int n = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb at = whole.pixel(x, y);
                n += std::abs(qRed(at) - qRed(wanted)) <= 3 && std::abs(qGreen(at) - qGreen(wanted)) <= 3
                     && std::abs(qBlue(at) - qBlue(wanted)) <= 3;
            }
        return n;
    };
    const QRgb panel = whole.pixel(whole.width() / 2, whole.height() / 2);
    EXPECT_GT(count(over(0xE0245E, panel)), 2000) << "the picked card is not tinted in the accent";
    EXPECT_LT(count(over(0x3DAA6A, panel)), 200) << "the picked card is tinted in its folder's green";
}

// The tour's folders are the program's: its purple with its own tones, another colour made
// from its base, and the flat look where the theme draws folders flat.
QImage folderAlone(const std::function<void(QPainter &)> &paint)
{
    QImage image(QSize(60, 60), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return image;
}

QImage programsFolder(const FolderPalette &palette, bool flat)
{
    return folderAlone([&](QPainter &p) {
        FolderIcon icon;
        icon.width = 50;
        icon.palette = palette;
        icon.flat = flat;
        icon.devicePixelRatio = 2;
        icon.paint(&p, QPointF(5, 5));
    });
}

QImage toursFolder(quint32 base)
{
    return folderAlone([&](QPainter &p) { TourPaint::folderIcon(p, QPointF(5, 5), 50, base); });
}

TEST_F(TourPicturesTest, TheToursFoldersAreTheProgramsInItsColours)
{
    EXPECT_EQ(toursFolder(ThemePalette::kPurple), programsFolder(FolderPalette::purple(), false));
    EXPECT_NE(toursFolder(ThemePalette::kPurple), programsFolder(FolderPalette::fromBase(ThemePalette::kPurple), false));
    EXPECT_EQ(toursFolder(0x3DAA6A), programsFolder(FolderPalette::fromBase(0x3DAA6A), false));
}

TEST_F(TourPicturesTest, TheToursFoldersAreFlatWhereTheThemeDrawsFoldersFlat)
{
    AppSettings::shared().setTheme(AppTheme::retroBlue);
    ASSERT_TRUE(ThemePalette::current().flatFolders) << "the theme is read once per home";
    EXPECT_EQ(toursFolder(0x3DAA6A), programsFolder(FolderPalette::fromBase(0x3DAA6A), true));
    EXPECT_NE(toursFolder(0x3DAA6A), programsFolder(FolderPalette::fromBase(0x3DAA6A), false));
}

// A feature tile's key is the program's own key cap, the one look of keys, on the tile's card,
// narrowed at most to 85 % so the tile's name shows whole beside it.
TEST_F(TourPicturesTest, FeatureTilesShowTheirKeysOnTheProgramsKeyCapBesideTheirWholeName)
{
    const QImage whole = picture(TourPictures::kGridSize, [](QPainter &p, QSizeF) { TourPictures::paintMoreGrid(p, 2, false); });
    int keyed = 0;
    for (int i = 0; i < TourSamples::features().size(); ++i) {
        const QString key = TourPictures::featureKeyText(i);
        const QRect tile = TourPictures::featureTile(i).toAlignedRect();
        const double scale = TourPictures::featureKeyScale(i);
        const QSizeF capSize = key.isEmpty() ? QSizeF() : QSizeF(KeyCap::capSize(key, KeyCap::Size::small)) * scale;
        const QString name = TourSamples::features().at(i).name;
        const double room = tile.width() - 16 - (key.isEmpty() ? 0 : capSize.width() + 4);
        const QFont nameFont = TourPictures::featureNameFont(i, room);
        EXPECT_LE(TourPaint::textWidth(name, nameFont), room) << name.toStdString() << " is cut";
        EXPECT_GE(nameFont.pointSizeF(), TourPaint::font(12.5 * 0.75, QFont::Bold).pointSizeF() - 0.01) << name.toStdString();
        if (key.isEmpty())
            continue;
        ++keyed;
        EXPECT_GE(scale, 0.85) << key.toStdString();
        QImage cap;
        if (scale == 1) {
            KeyCap widget(key, KeyCap::Size::small);
            widget.setPalette(TourPaint::widgetPalette(false));
            cap = viewAlone(widget);
        } else {
            cap = QImage(capSize.toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
            cap.fill(Qt::transparent);
            QPainter p(&cap);
            p.scale(scale, scale);
            KeyCap::paint(p, QRectF(QPointF(0, 0), KeyCap::capSize(key, KeyCap::Size::small)), key, KeyCap::Size::small,
                          TourPaint::ink(false));
        }
        EXPECT_TRUE(shows(whole.copy(tile), cap, Qt::white)) << key.toStdString();
    }
    EXPECT_GE(keyed, 8);
}

// Under a theme with its own typeface the tour's key caps are set in it, as every other word
// of the tour is and as the Keyboard settings set their caps: the program's one key cap.
TEST_F(TourPicturesTest, TheTourKeyCapsWearTheThemesTypeface)
{
    AppSettings::shared().setTheme(AppTheme::retroBlue);
    ASSERT_TRUE(ThemePalette::current().typeface) << "the theme is read once per home";
    EXPECT_EQ(KeyCap::font(KeyCap::Size::small).family().toStdString(),
              TourPaint::font(11, QFont::Medium).family().toStdString())
        << "a key cap is not set in the theme's typeface";
    EXPECT_DOUBLE_EQ(KeyCap::font(KeyCap::Size::small).pointSizeF(), TourPaint::font(11, QFont::Medium).pointSizeF());
    const QImage whole =
        picture(TourPictures::kGridSize, [](QPainter &p, QSizeF) { TourPictures::paintMoreGrid(p, 2, false); });
    int keyed = 0;
    for (int i = 0; i < TourSamples::features().size(); ++i) {
        const QString key = TourPictures::featureKeyText(i);
        if (key.isEmpty())
            continue;
        ++keyed;
        const double scale = TourPictures::featureKeyScale(i);
        const QSizeF capSize = QSizeF(KeyCap::capSize(key, KeyCap::Size::small)) * scale;
        QImage cap(capSize.toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        cap.fill(Qt::transparent);
        QPainter p(&cap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        KeyCap::paint(p, QRectF(QPointF(0, 0), KeyCap::capSize(key, KeyCap::Size::small)), key, KeyCap::Size::small,
                      TourPaint::ink(false));
        p.end();
        EXPECT_TRUE(shows(whole.copy(TourPictures::featureTile(i).toAlignedRect()), cap, Qt::white)) << key.toStdString();
    }
    EXPECT_GE(keyed, 8);
}

// The looping pages build the program's own views to measure them once, not at every frame:
// after a first frame, frames of a page at rest make none of the workspace page's cover, tab
// bar or side cards, nor Smart Clean's safety labels.
TEST_F(TourPicturesTest, FramesAtRestBuildNoViewsToMeasure)
{
    class Built : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded
                && (dynamic_cast<WorkspaceCover *>(watched) || dynamic_cast<WorkspaceTabBar *>(watched)
                    || dynamic_cast<SideCard *>(watched) || dynamic_cast<CleanLook::SafetyLabel *>(watched)))
                ++count;
            return false;
        }
    } built;
    const QSizeF size = canvas(0.71);
    const std::function<void(QPainter &, QSizeF, double)> pages[] = {
        [](QPainter &p, QSizeF s, double local) { TourPictures::paintWorkspace(p, s, 0, local, false); },
        [](QPainter &p, QSizeF s, double local) { TourPictures::paintClean(p, s, local, false); },
    };
    for (const auto &page : pages) {
        built.count = 0;
        (void)picture(size, [&](QPainter &p, QSizeF s) { page(p, s, 6); });
        QCoreApplication::instance()->installEventFilter(&built);
        for (const double local : {6.1, 6.2, 6.3})
            (void)picture(size, [&](QPainter &p, QSizeF s) { page(p, s, local); });
        QCoreApplication::instance()->removeEventFilter(&built);
        EXPECT_EQ(built.count, 0);
    }
}

// What the pictures keep between frames goes when the tour ends.
TEST_F(TourPicturesTest, KeptPicturesGoWithTheTour)
{
    TourPictures::releaseKept();
    auto *tour = new OnboardingTour(false);
    tour->resize(1000, 760);
    tour->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tour));
    for (const TourPage page : {TourPage::home, TourPage::clean, TourPage::developer}) {
        tour->go(page);
        tour->grab();
    }
    EXPECT_GT(TourPictures::keptBytes(), 0);
    delete tour;
    EXPECT_EQ(TourPictures::keptBytes(), 0);
}

// A shadow is its shape's alpha under three box passes of radius blur / 2, walked row by row
// and then column by column: the kept pictures' faster walk gives the same pixels.
TEST_F(TourPicturesTest, AShadowIsItsShapeUnderThreeBoxPasses)
{
    const auto boxPasses = [](int w, int h, double radius, double blur) {
        const int pad = qRound(blur * 2);
        QImage shape(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter sp(&shape);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(Qt::black);
        sp.drawRoundedRect(QRectF(pad, pad, w, h), radius, radius);
        sp.end();
        const int rad = std::max(1, qRound(blur / 2)), width = shape.width(), height = shape.height();
        QList<int> a(width * height), t(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                a[y * width + x] = qAlpha(shape.pixel(x, y));
        for (int pass = 0; pass < 3; ++pass) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    int sum = 0;
                    for (int k = x - rad; k <= x + rad; ++k)
                        sum += a[y * width + std::clamp(k, 0, width - 1)];
                    t[y * width + x] = sum / (2 * rad + 1);
                }
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y) {
                    int sum = 0;
                    for (int k = y - rad; k <= y + rad; ++k)
                        sum += t[std::clamp(k, 0, height - 1) * width + x];
                    a[y * width + x] = sum / (2 * rad + 1);
                }
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                shape.setPixel(x, y, qRgba(0, 0, 0, a[y * width + x]));
        return shape;
    };
    struct Case {
        int w, h;
        double radius, blur;
    };
    for (const Case c : {Case{3, 2, 1, 2}, Case{40, 30, 12, 7.5}, Case{120, 70, 14, 22}, Case{61, 160, 20, 11.7}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " blur " << c.blur);
        const QImage expected = boxPasses(c.w, c.h, c.radius, c.blur);
        QImage drawn(expected.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        const int pad = qRound(c.blur * 2);
        TourPaint::shadow(p, QRectF(pad, pad, c.w, c.h), c.radius, c.blur, 0, 1);
        p.end();
        EXPECT_EQ(drawn, expected);
    }
}

// A slice of making ahead, however short, makes one kept picture at least and leaves the
// rest for the next slice, so the next page always gets made.
TEST_F(TourPicturesTest, ASliceOfMakingAheadMakesOnePictureAtLeast)
{
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    int made = 0;
    const auto draw = [&] {
        QPainter p(&image);
        for (int i = 0; i < 3; ++i)
            TourPaint::layer(p, QStringLiteral("slice|%1").arg(i), QRectF(i * 60, 0, 50, 50),
                             [&](QPainter &, const QRectF &) { ++made; });
    };
    for (int slice = 1; slice <= 3; ++slice) {
        const TourPaint::AheadSlice ahead(0);
        draw();
        EXPECT_EQ(made, slice);
        EXPECT_EQ(ahead.done(), slice == 3) << "slice " << slice;
    }
    draw();
    EXPECT_EQ(made, 3) << "all three are kept";
}

// A frame rendered into a picture of twice the screen's ratio is drawn at the picture's
// pixels: the kept window and texts are made at that ratio, not made at the screen's and
// blown up (every 2 × 2 block of one colour, for one of the two ways the blocks can lie).
TEST_F(TourPicturesTest, AFrameRenderedAtTwiceTheRatioIsDrawnAtThatRatio)
{
    TourPictures::releaseKept();
    TourFrame frame;
    frame.resize(1000, 760);
    const qreal ratio = 2;
    QImage image(frame.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (const TourPage page : {TourPage::downloads, TourPage::shelf}) {
        frame.display(page, 1, false);
        for (int twice = 0; twice < 2; ++twice) { // made, then copied from what is kept
            image.fill(Qt::white);
            QPainter p(&image);
            frame.render(&p);
            p.end();
            const QRect window = frame.pictureRect().toAlignedRect();
            int fewest = INT_MAX;
            for (const int shift : {0, 1}) {
                int mixed = 0;
                for (int y = window.top() * 2 + shift; y + 1 < window.bottom() * 2; y += 2)
                    for (int x = window.left() * 2 + shift; x + 1 < window.right() * 2; x += 2) {
                        const QRgb a = image.pixel(x, y);
                        mixed += a != image.pixel(x + 1, y) || a != image.pixel(x, y + 1) || a != image.pixel(x + 1, y + 1);
                    }
                fewest = std::min(fewest, mixed);
            }
            EXPECT_GT(fewest, 20000) << TourPages::name(page).toStdString() << " pass " << twice;
        }
    }
}

// The last page's grid is one container for readers, with an element for each tile that
// holds its name and key, laid over the tile it names.
TEST_F(TourPicturesTest, FeatureGridIsOneContainerWithAnElementPerTile)
{
    TourFrame frame;
    frame.resize(1000, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.display(TourPage::home, 1, false);
    EXPECT_FALSE(frame.featureGrid()->isVisible());
    frame.display(TourPage::more, 1, false);
    QWidget *grid = frame.featureGrid();
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->accessibleName(), QStringLiteral("Quendo's other features"));
    const QList<QWidget *> tiles = grid->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const auto &features = TourSamples::features();
    ASSERT_EQ(tiles.size(), features.size());
    const QRectF picture = frame.pictureRect();
    const double scale = picture.width() / TourPictures::kGridSize.width();
    for (int i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(tiles.at(i)->accessibleName().startsWith(features.at(i).name)) << i;
        EXPECT_EQ(tiles.at(i)->accessibleDescription(), features.at(i).line) << i;
        const QString key = TourPictures::featureKeyText(i);
        if (!key.isEmpty()) {
            EXPECT_TRUE(tiles.at(i)->accessibleName().endsWith(key)) << i;
        }
        const QRectF tile = TourPictures::featureTile(i);
        EXPECT_EQ(tiles.at(i)->geometry(), QRectF(tile.topLeft() * scale, tile.size() * scale).toRect()) << i;
    }
}

// Every control Tab reaches in the tour shows that it has the focus: Continue, each page
// dot, Skip and the example pill's segments.
TEST_F(TourPicturesTest, EveryControlTabReachesShowsTheKeyboardFocus)
{
    OnboardingTour tour(false);
    tour.resize(1000, 760);
    tour.show();
    tour.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tour));
    tour.go(TourPage::workspaces);
    QList<QWidget *> controls{tour.frame()->continueButton(), tour.frame()->skipButton()};
    for (QAbstractButton *dot : tour.frame()->dots())
        controls << dot;
    const QList<QAbstractButton *> segments = tour.frame()->findChildren<QAbstractButton *>();
    int pillSegments = 0;
    for (QAbstractButton *segment : segments)
        if (segment->parentWidget() && qobject_cast<TourPill *>(segment->parentWidget()) && segment->isVisible()) {
            controls << segment;
            ++pillSegments;
        }
    EXPECT_GE(pillSegments, 3) << "the three examples";
    for (QWidget *control : std::as_const(controls)) {
        ASSERT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->accessibleName().toStdString();
        QWidget *other = control == controls.first() ? controls.last() : controls.first();
        other->setFocus(Qt::TabFocusReason);
        const QImage before = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->accessibleName().toStdString();
        EXPECT_NE(control->grab().toImage(), before) << control->accessibleName().toStdString();
    }
}

// Return acts on the control that has the keyboard: a page dot goes to its page and Skip
// leaves; with Continue (or nothing) focused it goes on.
TEST_F(TourPicturesTest, ReturnActsOnTheFocusedControl)
{
    OnboardingTour tour(false);
    tour.resize(1000, 760);
    tour.show();
    tour.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tour));
    QSignalSpy finished(&tour, &OnboardingTour::finished);
    tour.frame()->continueButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(tour.page(), TourPage::downloads);
    tour.frame()->dots().at(6)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(tour.page(), TourPage::shelf) << "the focused dot's page, not the next one";
    EXPECT_EQ(finished.count(), 0);
    tour.frame()->skipButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(tour.page(), TourPage::shelf) << "Skip leaves from where it is";
}

}

// Under a theme with its own typeface the page pill's words are scaled once, as every other
// text of the tour is.
TEST_F(TourPicturesTest, ThePagePillIsScaledOnceByTheThemesTypeface)
{
    AppSettings::shared().setTheme(AppTheme::retroBlue);
    const ThemePalette palette = ThemePalette::current();
    ASSERT_TRUE(palette.typeface) << "the theme is read once per home";
    ASSERT_NE(palette.typeface->scale, 1.0);
    EXPECT_DOUBLE_EQ(TourFrame::pillFont().pointSizeF(), TourPaint::font(13, QFont::DemiBold).pointSizeF());
}

// The Installed picture's marker 4 stands where its place says, by the Save List… button as
// measured from its words: here in a theme whose typeface is wider than the plain one.
TEST_F(TourPicturesTest, TheSaveListMarkerFollowsTheButtonItPointsAt)
{
    AppSettings::shared().setTheme(AppTheme::retroBlue);
    ASSERT_TRUE(ThemePalette::current().typeface) << "the theme is read once per home";
    const QSizeF size = canvas(0.9);
    const QImage image = picture(size, [](QPainter &p, QSizeF s) { TourPictures::paintInstalled(p, s, 10, 4, false); });
    const QRectF button = TourPictures::installedButton(size, false);
    EXPECT_DOUBLE_EQ(button.width(), 10 + 14 + 5 + TourPaint::textWidth(TourPaint::tr("Save List…"), TourPaint::font(12.5)) + 10);
    // The disc, 40 across, has its top-leading corner 46 left of and 9 above the button's.
    const QPointF centre = button.topLeft() + QPointF(-46 + 20, -9 + 20);
    const QColor accent = TourPaint::accent();
    for (const QPointF off : {QPointF(0, 14), QPointF(-14, 0), QPointF(14, 0)}) {
        const QColor seen = image.pixelColor((centre + off).toPoint());
        EXPECT_LT(std::abs(seen.red() - accent.red()) + std::abs(seen.green() - accent.green()) + std::abs(seen.blue() - accent.blue()),
                  30)
            << "no marker disc at " << off.x() << "," << off.y() << " from its place: " << seen.name().toStdString();
    }
}

// Measuring a picture's card lays out that card alone: the program's other pending layout
// work waits for its own turn, never runs inside the tour's paint.
TEST_F(TourPicturesTest, MeasuringACardLeavesTheProgramsOtherLayoutWorkAlone)
{
    struct Counter : QObject {
        int requests = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            requests += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    } counter;
    QWidget other;
    new QVBoxLayout(&other);
    other.installEventFilter(&counter);
    QCoreApplication::postEvent(&other, new QEvent(QEvent::LayoutRequest));
    // A width no other case measures, so the card is built and laid out now.
    const QRectF card = TourPictures::cleanStorageCard(QSizeF(913, 640));
    EXPECT_GT(card.height(), 0);
    EXPECT_EQ(counter.requests, 0) << "another widget's layout ran inside the measure";
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.requests, 1);
}
