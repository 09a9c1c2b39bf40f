#include "platform/DecoderLock.h"

#include <QReadWriteLock>

QReadWriteLock &decoderLock()
{
    // Never destroyed: a decoder on a worker may still hold it as the program ends.
    static auto &lock = *new QReadWriteLock;
    return lock;
}
