/*
 * Opens the media library once per run and looks up function tables in it by symbol name. Callers
 * needing a table go through waitOpened(), which blocks until the one shared ModuleState holds a
 * result; openSoon() only queues the work. On the main thread the opening runs as a pool job and
 * the caller sleeps on a condition, while another thread opens the library itself. Tables set by
 * replaceForTests() are checked first, so they answer without the library being opened.
 */
#include "platform/MediaModule.h"

#include "platform/LateLibrary.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <dlfcn.h>

namespace {

QString moduleText(const char *text) { return QCoreApplication::translate("MediaModule", text); }

struct Opened {
    void *library = nullptr;
    QString problem;
};

// The mutex guards all the fields. `opened` is written once, before `finished` turns true, and
// stays unchanged after that, which is why waitOpened() can hand out a reference that is read
// without the lock.
struct ModuleState {
    QMutex mutex;
    QWaitCondition done;
    bool started = false;
    bool finished = false;
    Opened opened;
    // Tests' tables in place of the library's.
    bool replaced = false;
    const MediaModule::Platform *platform = nullptr;
    const void *preview = nullptr;
    QString problem;
};

ModuleState &state()
{
    static ModuleState made;
    return made;
}

Opened openLibrary()
{
    Opened out;
    // RTLD_NOW resolves every function symbol here, so a missing dependency ends up in `problem`
    // instead of stopping the program at a later call.
    const QByteArray path = LateLibrary::besideProgram(QUENDO_MEDIA_MODULE).toLocal8Bit();
    // Kept to the end of the program: its code stays valid for every thread that took a table.
    out.library = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!out.library) {
        // dlerror() clears its message once read, so it is called a single time and kept.
        const char *why = ::dlerror();
        out.problem = moduleText("Quendo’s sound, video and PDF library (%1) is missing or damaged: %2")
                          .arg(QStringLiteral(QUENDO_MEDIA_MODULE), why ? QString::fromLocal8Bit(why) : QString());
    }
    return out;
}

void finishOpening(Opened opened)
{
    ModuleState &all = state();
    const QMutexLocker lock(&all.mutex);
    if (all.finished)
        return; // opened by another thread first: the same library
    all.opened = std::move(opened);
    all.finished = true;
    all.done.wakeAll();
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object the caller counts as the main thread, and so waits for the
    // pool.
    return !app || app->thread() == QThread::currentThread();
}

// Under the mutex: the main thread hands the opening to the media pool.
void startOpening(ModuleState &all)
{
    if (all.started)
        return;
    all.started = true;
    WorkerPools::start(WorkerPools::Pool::MediaFacts, [] { finishOpening(openLibrary()); });
}

const Opened &waitOpened()
{
    ModuleState &all = state();
    QMutexLocker lock(&all.mutex);
    if (all.finished)
        return all.opened;
    if (!onMainThread()) {
        // A worker opens it itself rather than wait behind other work of its pool (perhaps
        // its own): the loader opens a library once, whoever asks first.
        all.started = true;
        lock.unlock();
        finishOpening(openLibrary());
        lock.relock();
        return all.opened;
    }
    startOpening(all);
    // The wait releases the mutex, which finishOpening() needs to store its result; the loop
    // covers wakeups that come without one.
    while (!all.finished)
        all.done.wait(&all.mutex);
    return all.opened;
}

}

namespace MediaModule {

const void *entry(const char *name, int version)
{
    {
        // The lock ends with this block because waitOpened() takes the same non-recursive mutex.
        ModuleState &all = state();
        const QMutexLocker lock(&all.mutex);
        if (all.replaced)
            return all.preview;
    }
    void *library = waitOpened().library;
    if (!library)
        return nullptr;
    using Entry = const void *(*)(int);
    const auto found = reinterpret_cast<Entry>(::dlsym(library, name));
    return found ? found(version) : nullptr;
}

const Platform *platform()
{
    {
        ModuleState &all = state();
        const QMutexLocker lock(&all.mutex);
        if (all.replaced)
            return all.platform;
    }
    // Looked up once, and a null result is kept too. Test tables return above, so they never enter
    // this cache.
    static const Platform *const found = [] {
        void *library = waitOpened().library;
        using Entry = const void *(*)(int);
        const auto table = library ? reinterpret_cast<Entry>(::dlsym(library, "quendo_media_platform")) : nullptr;
        return table ? static_cast<const Platform *>(table(kMediaModuleVersion)) : nullptr;
    }();
    return found;
}

void openSoon()
{
    ModuleState &all = state();
    const QMutexLocker lock(&all.mutex);
    startOpening(all);
}

QString problem()
{
    ModuleState &all = state();
    QMutexLocker lock(&all.mutex);
    if (all.replaced)
        return all.problem;
    lock.unlock();
    const Opened &opened = waitOpened();
    if (!opened.problem.isEmpty())
        return opened.problem;
    // The library did open here, so null means that the entry is absent or gave no table for
    // kMediaModuleVersion.
    if (!platform())
        return moduleText("Quendo’s sound, video and PDF library (%1) is not the one built with this program")
            .arg(QStringLiteral(QUENDO_MEDIA_MODULE));
    return {};
}

void replaceForTests(const Platform *platform, const void *preview, const QString &problem)
{
    ModuleState &all = state();
    const QMutexLocker lock(&all.mutex);
    all.replaced = true;
    all.platform = platform;
    all.preview = preview;
    all.problem = problem;
}

void restoreForTests()
{
    ModuleState &all = state();
    const QMutexLocker lock(&all.mutex);
    // Clearing the flag is enough: the test values left behind are read only while it is set.
    all.replaced = false;
}

}
