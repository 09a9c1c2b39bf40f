#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

// A fake service that the program calls on one of its workers notes what it was asked on
// the main thread, where the test reads it. Queued from the worker, the note comes before
// anything the worker queues after it (the answer the program applies), so a test that
// waits for that answer reads a whole note, never one being written.
template <typename Note>
void onMainThread(Note note)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        note();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(note), Qt::QueuedConnection);
}
