#include "platform/FontConfigWarmUp.h"

#include "platform/LateLibrary.h"
#include "platform/WorkerPools.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace FontConfigWarmUp {

void start()
{
    WorkerPools::start(WorkerPools::Pool::Fonts, [] {
        // fontconfig builds its configuration once per process, atomically: a reading Qt
        // starts meanwhile is only a second reading, never a different one.
        using Init = int (*)();
        Init init = nullptr;
        if (LateLibrary::bind(LateLibrary::open("libfontconfig.so.1"), "FcInit", init))
            init();
    });
}

void fillDatabase()
{
    // Qt fills its database once, under its font database lock, from whichever thread asks
    // first; a thread that asks meanwhile waits for the same list.
    WorkerPools::start(WorkerPools::Pool::Fonts, [] {
        QFontDatabase::families();
        // The fonts that stand in for a font's missing letters are worked out once for every
        // thread: measured here, the first window's texts (in the interface font and the fixed
        // one) find them known.
        for (const QFont &font : {QGuiApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont)})
            QFontMetrics(font).horizontalAdvance(QStringLiteral("Quendo"));
    });
}

}
