#include "platform/FontConfigWarmUp.h"

#include "platform/LateLibrary.h"
#include "platform/WorkerPools.h"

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

}
