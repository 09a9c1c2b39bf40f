#include "browser/sidebar/views/SidebarHeader.h"
#include "platform/FontConfigWarmUp.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ToastView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace {

std::atomic<int> listedOnMainThread{0};
std::atomic<int> listedElsewhere{0};
std::atomic<int> sortedOnMainThread{0};
std::atomic<int> sortedElsewhere{0};
std::atomic<int> matched{0};

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}

// Qt reads the installed fonts through fontconfig's font list, the fonts that stand in for a
// font's missing letters through its sorted list, and how to draw each font it loads through
// a match: this program takes those calls over to tell on which thread each is made, or how
// many, and hands them on.
extern "C" void *FcFontList(void *config, void *pattern, void *objects)
{
    using List = void *(*)(void *, void *, void *);
    static const auto real = reinterpret_cast<List>(::dlsym(RTLD_NEXT, "FcFontList"));
    void *fonts = real(config, pattern, objects);
    (onMainThread() ? listedOnMainThread : listedElsewhere)++;
    return fonts;
}

extern "C" void *FcFontMatch(void *config, void *pattern, void *result)
{
    using Match = void *(*)(void *, void *, void *);
    static const auto real = reinterpret_cast<Match>(::dlsym(RTLD_NEXT, "FcFontMatch"));
    ++matched;
    return real(config, pattern, result);
}

extern "C" void *FcFontSort(void *config, void *pattern, int trim, void **charset, void *result)
{
    using Sort = void *(*)(void *, void *, int, void **, void *);
    static const auto real = reinterpret_cast<Sort>(::dlsym(RTLD_NEXT, "FcFontSort"));
    void *fonts = real(config, pattern, trim, charset, result);
    (onMainThread() ? sortedOnMainThread : sortedElsewhere)++;
    return fonts;
}

// The list of installed fonts, and the stand-ins of the interface font and of the fixed one,
// are read on the worker the program's start gives them, and the first texts the main thread
// lays out in those fonts find them read. In a fresh process of its own: another test of this
// one may have filled the font database already.
TEST(FontConfigWarmUp, TheInstalledFontsAreListedOnAWorkerBeforeTheFirstText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int step = 1;
            if (listedOnMainThread == 0 && listedElsewhere == 0 && sortedOnMainThread == 0 && sortedElsewhere == 0) {
                step = 2;
                FontConfigWarmUp::start();
                FontConfigWarmUp::fillDatabase();
                if (QTest::qWaitFor([] { return listedElsewhere > 0 && sortedElsewhere >= 2; }, 20000)) {
                    step = 3;
                    int width = 0;
                    for (const QFont &font : {QGuiApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont)})
                        width += QFontMetrics(font).horizontalAdvance(QStringLiteral("Reports"));
                    if (width > 0 && !QFontDatabase::families().isEmpty() && listedOnMainThread == 0 && sortedOnMainThread == 0)
                        step = 0;
                }
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}

// A toast view made for later (a window makes one for each pane) measures and draws nothing
// until it has a toast: no font is matched for it while the window makes its first frame. In a
// fresh process of its own, with the interface font already matched as a window's would be.
TEST(FontConfigWarmUp, AToastMadeForLaterMatchesNoFontUntilItHasAToast)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int step = 1;
            QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Reports"));
            const int before = matched.load();
            {
                QWidget host;
                auto *toast = new ToastView(&host);
                if (matched == before) {
                    step = 2;
                    toast->setToast(Toast(QStringLiteral("Moved 3 items to the Trash"), QStringLiteral("2 folders"), true));
                    if (matched > before && toast->sizeHint().width() > 0)
                        step = 0;
                }
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}

// The search bar's key hint ("Ctrl+K") gives way when the bar is too narrow for it beside the
// whole title; its font is then not matched at all, only once the bar is wide enough to draw
// it. In a fresh process of its own, as above.
TEST(FontConfigWarmUp, TheSearchBarsKeyHintMatchesNoFontWhereItHasNoRoom)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int step = 1;
            SidebarHeader header(1.0, true);
            auto *search = header.findChild<QAbstractButton *>();
            for (QAbstractButton *button : header.findChildren<QAbstractButton *>())
                if (button->text() == QLatin1String("Search everything"))
                    search = button;
            // Room for the title and not one letter more: the icon and margins take 35.
            const int title = QFontMetrics(themedFont(12)).horizontalAdvance(search->text());
            const int narrow = 35 + title + 5;
            header.resize(narrow + 54, 80);
            header.show();
            if (QTest::qWaitForWindowExposed(&header) && search->width() == narrow) {
                step = 2;
                header.grab();
                const int before = matched.load();
                header.resize(narrow + 54 + 200, 80);
                if (QTest::qWaitFor([&] { return search->width() == narrow + 200; })) {
                    step = 3;
                    header.grab();
                    if (matched > before)
                        step = 0;
                }
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}
