#include "platform/LateLibrary.h"

#include <QByteArray>
#include <QFileInfo>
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

QString besideProgram(const char *fileName)
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void *>(&besideProgram), &info) == 0 || !info.dli_fname)
        return QString::fromLocal8Bit(fileName);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/')
        + QString::fromLocal8Bit(fileName);
}

}
