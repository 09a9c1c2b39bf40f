#include "platform/DecoderLock.h"

#include <QReadWriteLock>

QReadWriteLock &decoderLock()
{
    static QReadWriteLock lock;
    return lock;
}
