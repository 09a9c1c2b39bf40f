#pragma once

#include "platform/FileItem.h"
#include "tools/archive/ArchiveState.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class QThreadPool;

// Keeps an archive view's reading: one read per modification date of the archive, on a
// worker, its batches and result delivered by queued calls on the main thread only while this loader lives and the
// read was not replaced; a newer date cancels the read under way (the listing stops at its
// next header). Main thread.
class ArchiveLoader : public QObject {
    Q_OBJECT
public:
    explicit ArchiveLoader(QObject *parent = nullptr);
    ~ArchiveLoader() override;

    // Reads `item` when its path or modification date differs from the last read asked.
    void follow(const FileItem &item);
    bool isReading() const { return bool(m_cancel); }
    // The pool archive views read and copy on.
    static QThreadPool *pool();

Q_SIGNALS:
    // The entries read so far, while the read goes on (`state` is reading, with a listing):
    // the first batch as soon as it is read, then larger ones. Never after `loaded`.
    void readSoFar(const ArchiveState &state);
    // A read finished (never for a cancelled one): `state` is read or failed.
    void loaded(const ArchiveState &state);

private:
    void cancel();
    QString m_path;
    std::optional<QDateTime> m_modified;
    bool m_started = false;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
