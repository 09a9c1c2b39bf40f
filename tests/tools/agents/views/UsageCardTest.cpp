#include "support/ContrastAudit.h"
#include "support/TempHome.h"

#include "app/window/AppLook.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "settings/ArrivalMotion.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/MotionStyle.h"
#include "tools/usage/DevServers.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AgentsParts.h"
#include "tools/agents/views/AgentsView.h"
#include "tools/agents/views/ProjectGrid.h"
#include "tools/agents/views/ProjectPage.h"
#include "tools/agents/views/UsageViews.h"
#include "support/DefaultLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QHostAddress>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class UsageCardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        registerBrowserParts();
        registerAgentsParts();
    }
    void TearDown() override
    {
        setDefaultLocaleWhileIdle(QLocale::system());
        window.reset();
    }
    UsageCard *openPage()
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), home.path());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 900);
        window->show();
        window->findChild<SidebarView *>()->model().pick(SidebarSelection::of(SidebarSelection::Kind::agents));
        if (!qobject_cast<AgentsView *>(window->content()->detail()))
            return nullptr;
        (void)QTest::qWaitFor([] { return AgentsModel::shared().usage().has_value(); }, 10000);
        (void)QTest::qWaitFor([this] { return card() && card()->findChild<QLabel *>("usageTotal"); }, 5000);
        QTest::qWait(20); // widgets added to a shown card show on the next turn
        return card();
    }
    UsageCard *card() const
    {
        auto *view = window ? qobject_cast<AgentsView *>(window->content()->detail()) : nullptr;
        return view ? view->findChild<UsageCard *>() : nullptr;
    }
    QString texts(QWidget *in) const
    {
        QStringList all;
        for (QLabel *l : in->findChildren<QLabel *>())
            if (l->isVisibleTo(in))
                all << l->text();
        return all.join(" | ");
    }
    QByteArray claudeLine(const QString &id, const QDateTime &time, qint64 input, const char *model = "claude-opus-4-8")
    {
        return QStringLiteral("{\"timestamp\":\"%1\",\"sessionId\":\"s\",\"cwd\":\"%2\",\"message\":{\"id\":\"%3\","
                              "\"model\":\"%4\",\"usage\":{\"input_tokens\":%5,\"output_tokens\":0}}}\n")
            .arg(time.toUTC().toString(Qt::ISODateWithMs), home.path("Projects/shop"), id, QLatin1String(model))
            .arg(input)
            .toUtf8();
    }
    TempHome home;
    std::unique_ptr<MainWindow> window;
};
} // namespace

TEST_F(UsageCardPage, ShowsTheSpansTotalsPriceToolsAndBarsAndFollowsThePicker)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today = now.date().startOfDay().addSecs(60);
    home.file(".claude/projects/shop/a.jsonl",
              claudeLine("msg_1", today, 1'000'000) + claudeLine("msg_2", today.addDays(-3), 2'000'000)
                  + claudeLine("msg_3", today, 500, "mystery-model"));
    home.file(".codex/sessions/s.jsonl",
              QStringLiteral("{\"timestamp\":\"%1\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":"
                             "{\"total_token_usage\":{\"input_tokens\":1000,\"total_tokens\":1000}}}}\n")
                  .arg(today.toUTC().toString(Qt::ISODate))
                  .toUtf8());
    UsageCard *usage = openPage();
    ASSERT_TRUE(usage);
    // The week: both Claude Code messages, the unnamed model, Codex.
    QString shown = texts(usage);
    EXPECT_TRUE(shown.contains("3 million | tokens in the last 7 days")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("About $15 at API prices, not counting An unnamed model and mystery-model (no known price)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Claude Code | 3M | 100%")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Codex | 1K | <1%")) << shown.toStdString();
    ASSERT_TRUE(usage->bars());
    EXPECT_EQ(usage->bars()->accessibleName(), QStringLiteral("Tokens by the day, in the last 7 days"));
    // The scale's labels are whole inside the chart, its top one too.
    for (const double fraction : {1.0, 0.5})
        EXPECT_TRUE(QRectF(usage->bars()->rect()).contains(usage->bars()->scaleLabelRect(fraction))) << fraction;

    // Today: the picker sets the model's span, every figure follows.
    QAbstractButton *todayButton = nullptr;
    for (QAbstractButton *b : usage->findChildren<QAbstractButton *>())
        if (b->accessibleName() == QLatin1String("Today"))
            todayButton = b;
    ASSERT_TRUE(todayButton);
    todayButton->click();
    EXPECT_EQ(AgentsModel::shared().usageSpan(), UsageSpan::today);
    QTest::qWait(10);
    shown = texts(usage);
    EXPECT_TRUE(shown.contains("1 million | tokens today")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("About $5.00 at API prices")) << shown.toStdString();
    EXPECT_EQ(usage->bars()->accessibleName(), QStringLiteral("Tokens by the hour, today"));
    EXPECT_TRUE(usage->bars()->accessibleDescription().startsWith("The most: 12 AM – 1 AM, 1 million tokens"))
        << usage->bars()->accessibleDescription().toStdString();

    // Hovering the first hour's bar holds it; leaving clears it.
    UsageBars *bars = usage->bars();
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 60), bars->mapToGlobal(QPointF(2, 60)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bars, &move);
    EXPECT_EQ(bars->hovered(), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bars, &leave);
    EXPECT_FALSE(bars->hovered());
}

TEST_F(UsageCardPage, AHomeWithoutLogsSaysSo)
{
    UsageCard *usage = openPage();
    ASSERT_TRUE(usage);
    const QString shown = texts(usage);
    EXPECT_TRUE(shown.contains("0 | tokens in the last 7 days")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("No agent logs found on this ")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Mac")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("API prices")) << shown.toStdString();
}

TEST_F(UsageCardPage, OnLocalhostListsEveryServerOpensOneAndStopsOneAfterAsking)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed for the listening child";
    home.file("Projects/shop/CLAUDE.md", "# Shop\n");
    AgentsModel::shared().addProjects({home.path("Projects/shop")});
    QProcess child;
    child.setWorkingDirectory(home.path("Projects/shop"));
    // prctl: gone with the test program, even one that crashed, never left holding a port.
    child.start("python3", {"-c", "import socket,time,os,ctypes\nctypes.CDLL(None).prctl(1, 9, 0, 0, 0)\nos.setpgid(0,0)\ns=socket.socket(); s.bind(('127.0.0.1',0)); s.listen();"
                                  " print(s.getsockname()[1], flush=True)\nwhile True: time.sleep(0.05)\n"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(10000));
    const int port = child.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    // A listener of this program, outside every project, is listed too, without Stop.
    QTcpServer loose;
    ASSERT_TRUE(loose.listen(QHostAddress::LocalHost, 0));

    QList<QUrl> opened;
    AgentsModel::shared().setServerOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    ASSERT_TRUE(openPage());
    auto *view = qobject_cast<AgentsView *>(window->content()->detail());
    QWidget *card = nullptr;
    // A row of a list the card has put aside (hidden, deleted later) is no longer shown.
    const auto leaving = [](QWidget *row, QWidget *card) {
        for (QWidget *w = row; w && w != card; w = w->parentWidget())
            if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                return true;
        return false;
    };
    const auto rowFor = [&](int p) -> QWidget * {
        card = view->findChild<QWidget *>("localhostCard");
        if (!card)
            return nullptr;
        for (QWidget *row : card->findChildren<QWidget *>("serverRow"))
            for (QLabel *l : leaving(row, card) ? QList<QLabel *>() : row->findChildren<QLabel *>())
                if (l->text() == QStringLiteral(":%1").arg(p))
                    return row;
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowFor(port) && rowFor(loose.serverPort()); }, 15000));
    // Other programs' listeners come and go while the page shows, and each change makes the
    // card's rows anew: a row is found again after every wait, never kept across one.
    QWidget *row = rowFor(port);
    EXPECT_TRUE(texts(row).contains("shop")) << texts(row).toStdString();
    // The port and the rest of a row read on their backgrounds, once the page has come to rest
    // (an arriving page is drawn faint on purpose).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->content()->arrival()->isMoving(); }, 5000));
    QApplication::processEvents();
    for (const ContrastAudit::Finding &finding : ContrastAudit::audit(window.get()))
        EXPECT_FALSE(finding.widget.contains(QStringLiteral("serverRow"))) << finding.describe().toStdString();
    // Rows stand apart by hairlines, not by lines in the text's full colour.
    ASSERT_TRUE(rowFor(port));
    QList<QFrame *> dividers;
    for (QFrame *divider : card->findChildren<QFrame *>("serverDivider"))
        if (!leaving(divider, card))
            dividers << divider;
    EXPECT_FALSE(dividers.isEmpty());
    for (QFrame *divider : dividers)
        EXPECT_LT(divider->palette().color(QPalette::WindowText).alphaF(), 0.2);
    // The project's tile shows a green dot with the port of the server running in it.
    const auto tileSays = [&](const QString &text) {
        auto *grid = view->findChild<ProjectGrid *>();
        if (!grid)
            return false;
        for (const PaintedItem &item : grid->items())
            if (item.name == QLatin1String("shop"))
                return item.description.contains(text);
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileSays(QStringLiteral(":%1").arg(port)); }, 5000));
    // A server started with its code on the command line is named by its program, and no row
    // makes the page wider than the window.
    row = rowFor(port);
    ASSERT_TRUE(row);
    EXPECT_TRUE(texts(row).contains("python3")) << texts(row).toStdString();
    EXPECT_FALSE(texts(row).contains("socket")) << texts(row).toStdString();
    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    EXPECT_TRUE(texts(rowFor(loose.serverPort())).contains("not a project"));
    const auto button = [](QWidget *in, const char *name) -> QAbstractButton * {
        for (QAbstractButton *b : in->findChildren<QAbstractButton *>())
            if (b->accessibleName() == QLatin1String(name))
                return b;
        return nullptr;
    };
    EXPECT_FALSE(button(rowFor(loose.serverPort()), "Stop"));
    ASSERT_TRUE(button(row, "Open in Browser"));
    button(row, "Open in Browser")->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("http://localhost:%1").arg(port))});

    ASSERT_TRUE(button(row, "Stop"));
    button(row, "Stop")->click();
    QMessageBox *question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = window->findChild<QMessageBox *>("stopQuestion")) != nullptr; }, 5000));
    EXPECT_TRUE(question->text().endsWith(QStringLiteral(" on :%1?").arg(port))) << question->text().toStdString();
    // The program's alert look: the window's title, this desktop's key name, room to read.
    EXPECT_EQ(question->windowTitle(), window->windowTitle());
    EXPECT_TRUE(question->informativeText().contains("Ctrl+C")) << question->informativeText().toStdString();
    EXPECT_FALSE(question->informativeText().contains("Control-C"));
    EXPECT_GE(question->sizeHint().width(), 420);
    QAbstractButton *stop = nullptr;
    for (QAbstractButton *b : question->buttons())
        if (b->text() == QLatin1String("Stop"))
            stop = b;
    ASSERT_TRUE(stop);
    stop->click();
    // Until the server has ended its row says it is stopping, and Stop can't be asked twice.
    if (QWidget *stoppingRow = rowFor(port)) {
        EXPECT_TRUE(texts(stoppingRow).contains("Stopping…")) << texts(stoppingRow).toStdString();
        ASSERT_TRUE(button(stoppingRow, "Stop"));
        EXPECT_FALSE(button(stoppingRow, "Stop")->isEnabled());
    } else {
        ADD_FAILURE() << "the row left before its server ended";
    }
    EXPECT_TRUE(child.waitForFinished(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rowFor(port); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return AgentsModel::shared().toast() && AgentsModel::shared().toast()->text.startsWith("Stopped "); },
                                5000));
    EXPECT_FALSE(AgentsModel::shared().stopAsk());

    // The home project's rail lists every server as well, one outside every project included.
    const QList<AgentProject> projects = AgentsModel::shared().allProjects();
    const auto homeProject = std::find_if(projects.begin(), projects.end(), [](const AgentProject &p) { return p.isHome; });
    ASSERT_NE(homeProject, projects.end());
    AgentsModel::shared().open(*homeProject);
    const auto railRow = [&](int p) -> QWidget * {
        auto *page = view->findChild<ProjectPage *>();
        QWidget *rail = page ? page->findChild<QWidget *>("localhostCard") : nullptr;
        if (!rail)
            return nullptr;
        for (QWidget *row : rail->findChildren<QWidget *>("serverRow"))
            for (QLabel *l : row->findChildren<QLabel *>())
                if (l->text() == QStringLiteral(":%1").arg(p))
                    return row;
        return nullptr;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return railRow(loose.serverPort()) != nullptr; }, 10000));
}

// The dev-server row's port badge takes its tint from the look in force: the desktop turning
// dark while the page shows tints it anew, as a page opened in the dark tints it.
TEST_F(UsageCardPage, APortsTintFollowsTheLookWhileThePageShows)
{
    FixedSystemLook desktop;
    desktop.setReduceMotion(true);
    AppSettings::shared().setMotion(MotionStyle::none);
    SystemLook::setShared(&desktop);
    AppSettings::shared().setAppearance(AppearanceChoice::system);
    const QPalette before = QApplication::palette();
    auto look = std::make_unique<AppLook>();
    const auto restore = qScopeGuard([&] {
        DevServers::setScanForTests({});
        window.reset();
        look.reset();
        SystemLook::setShared(nullptr);
        QApplication::setPalette(before);
    });
    // A fixture server, never what listens on this machine; its pid is past any the kernel gives.
    DevServers::setScanForTests([folder = home.path()] {
        DevServer server;
        server.pid = 999999999;
        server.port = 8765;
        server.label = QStringLiteral("vite");
        server.executable = folder + QStringLiteral("/.local/bin/node");
        server.folder = folder;
        return QList<DevServer>{server};
    });
    ASSERT_TRUE(openPage());
    const auto badge = [this]() -> QLabel * {
        auto *view = qobject_cast<AgentsView *>(window->content()->detail());
        for (QLabel *label : view ? view->findChildren<QLabel *>() : QList<QLabel *>())
            if (label->text() == QLatin1String(":8765") && label->isVisible())
                return label;
        return nullptr;
    };
    // The badge's ground, beside its text.
    const auto ground = [&] {
        QLabel *label = badge();
        if (!label)
            return QColor();
        const QImage image = label->grab().toImage();
        return QColor(image.pixel(3, image.height() / 2));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge() != nullptr; }, 15000));
    EXPECT_GT(ground().lightnessF(), 0.6) << ground().name().toStdString();
    desktop.setDark(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ground().isValid() && ground().lightnessF() < 0.35; }, 5000))
        << ground().name().toStdString();
    // Its text reads on the new ground.
    for (const ContrastAudit::Finding &finding : ContrastAudit::audit(window.get()))
        EXPECT_FALSE(finding.widget.contains(QStringLiteral("serverRow"))) << finding.describe().toStdString();
}
