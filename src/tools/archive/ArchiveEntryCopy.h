#pragma once

#include "platform/Archive.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// One copy of an archive entry into the folder of copies, made on a worker: its progress
// and its end come back on the main thread while this object lives; cancel() (or the
// object going) stops the copy at its next chunk, leaving nothing behind. Main thread.
class ArchiveEntryCopy : public QObject {
    Q_OBJECT
public:
    explicit ArchiveEntryCopy(QObject *parent = nullptr);
    ~ArchiveEntryCopy() override;

    // `dropIfStopped`: a copy that still gets made after cancel() goes again (a drag that
    // was stopped leaves nothing); otherwise it stays for the sweep.
    void start(const QString &id, const QString &archive, qint64 limit, bool readOnly, bool dropIfStopped = false);
    void cancel();
    bool isRunning() const { return bool(m_cancel); }

Q_SIGNALS:
    void progressed(qint64 bytes);
    // The copy's path, or why there is none (cancelled included).
    void finished(const Archive::Result<QString> &copy);

private:
    std::shared_ptr<std::atomic_bool> m_cancel;
};
