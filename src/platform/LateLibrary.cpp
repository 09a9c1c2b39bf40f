#include "platform/LateLibrary.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

namespace LateLibrary {

void *open(const char *fileName)
{
    // Handles are kept to the end of the program: code and data of the library stay valid for
    // every thread that took a function from it.
    // Never destroyed, for the same reason.
    static auto &mutex = *new QMutex;
    static auto &opened = *new QHash<QByteArray, void *>;
    const QMutexLocker lock(&mutex);
    const QByteArray name(fileName);
    const auto found = opened.constFind(name);
    if (found != opened.constEnd())
        return found.value();
    void *library = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    opened.insert(name, library);
    return library;
}

}
