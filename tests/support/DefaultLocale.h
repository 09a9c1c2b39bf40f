#pragma once

#include "platform/WorkerPools.h"

#include <QLocale>

// Qt shares its default locale between threads without a lock: a worker making a QLocale while
// the main thread swaps it can take a freed value. Tests change it only while the program's
// pools are idle, which the main thread holds them to until it returns to its loop.
inline void setDefaultLocaleWhileIdle(const QLocale &locale)
{
    WorkerPools::drainAll(20000);
    QLocale::setDefault(locale);
}
