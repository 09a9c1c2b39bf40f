// The worker's part of a copy from the phone: each file read into a partial copy beside its
// place, made durable and moved into place under a name that is free.
#include "tools/phone/IPhoneBrowser.h"

#include "platform/Copier.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "tools/phone/PhoneSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <future>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// How far the copy is, told at most ten times a second, from either thread.
class Progress {
public:
    Progress(const IPhoneBrowser::CopyJob &job)
        : m_tell(job.progress)
    {
        m_now.itemsTotal = int(job.copies.size());
        for (const PhoneLibrary::Copy &copy : std::as_const(job.copies))
            m_now.bytesTotal += std::max<qint64>(0, copy.item.size);
        m_since.start();
    }
    void bytes(qint64 done)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_now.bytesDone = done;
        tell(false);
    }
    void itemDone()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        ++m_now.itemsDone;
        tell(true);
    }

private:
    void tell(bool now)
    {
        if (m_tell && (now || m_since.elapsed() >= 100)) {
            m_since.restart();
            m_tell(m_now);
        }
    }
    std::function<void(const IPhoneBrowser::CopyProgress &)> m_tell;
    std::mutex m_lock;
    IPhoneBrowser::CopyProgress m_now;
    QElapsedTimer m_since;
};

// The end of each download, in the order tried, on a thread of its own: the file made
// durable, then moved into place under a free name (or removed), so the next download does
// not wait for the disk. It alone writes the outcome's lists and the names taken.
class Finisher {
public:
    struct Done {
        PhoneLibrary::Copy copy;
        QString partial; // empty: nothing was written for it
        int fd = -1;
        bool read = false; // every byte came
    };

    // An item nothing was written for.
    static Done failedBefore(const PhoneLibrary::Copy &copy)
    {
        Done done;
        done.copy = copy;
        return done;
    }

    Finisher(IPhoneBrowser::CopyJob &job, IPhoneBrowser::CopyResult &result, Progress &progress)
        : m_job(job), m_result(result), m_progress(progress), m_thread([this] { run(); })
    {
    }
    ~Finisher() { finish(); }

    void add(Done done)
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(std::move(done));
        }
        m_wake.notify_one();
    }
    // Every item added is through once this returns.
    void finish()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_closing = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        for (;;) {
            Done done;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [this] { return m_closing || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                done = std::move(m_queue.front());
                m_queue.pop_front();
            }
            const QString placed = place(done);
            m_progress.itemDone();
            if (placed.isEmpty()) {
                m_result.failed << done.copy.item.name;
            } else {
                m_result.copied << placed;
                m_result.ids << done.copy.item.id;
            }
        }
    }

    QString place(const Done &done)
    {
        if (done.partial.isEmpty())
            return {};
        bool ok = done.read;
        ok = ::fsync(done.fd) == 0 && ok;
        ok = ::close(done.fd) == 0 && ok;
        QString placed;
        if (ok) {
            QString finalName = PhoneLibrary::freeName(done.copy.name, m_job.taken);
            for (int attempt = 0; attempt < 1000; ++attempt) {
                m_job.taken.insert(finalName.toLower());
                const QString target = m_job.folder + u'/' + finalName;
                const int error = Mover::move(done.partial, target);
                if (error == 0) {
                    placed = target;
                    break;
                }
                if (error != EEXIST)
                    break;
                finalName = PhoneLibrary::freeName(done.copy.name, m_job.taken);
            }
        }
        if (placed.isEmpty())
            ::unlink(QFile::encodeName(done.partial).constData());
        Copier::forgetPartial(done.partial);
        return placed;
    }

    IPhoneBrowser::CopyJob &m_job;
    IPhoneBrowser::CopyResult &m_result;
    Progress &m_progress;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Done> m_queue;
    bool m_closing = false;
    std::thread m_thread;
};

}

QSet<QString> IPhoneBrowser::takenNames(const QString &folder)
{
    QSet<QString> names;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries)
        names.insert(name.toLower());
    return names;
}

namespace {

// A partial copy made ready for one item: noted before it exists, so a kill from then on
// leaves a partial the next start removes.
struct Partial {
    QString path;
    int fd = -1;

    static Partial make(const QString &folder, const QString &name)
    {
        // Named as the file operations name their partial copies, so the next start finds it.
        const QString prefix = Copier::partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'-';
        Partial partial;
        partial.path = folder + u'/' + NameFit::fitted(name, [&](const QString &s) { return prefix + s; }, NameFit::maxBytes(folder));
        Copier::notePartial(partial.path);
        partial.fd = ::open(QFile::encodeName(partial.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (partial.fd < 0)
            Copier::forgetPartial(partial.path);
        return partial;
    }
    void discard()
    {
        if (fd < 0)
            return;
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        Copier::forgetPartial(path);
        fd = -1;
    }
};

bool plainName(const IPhoneBrowser::CopyJob &job, const PhoneLibrary::Copy &copy)
{
    const QString &name = copy.name;
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0))
        && job.paths.contains(copy.item.id);
}

}

IPhoneBrowser::CopyResult IPhoneBrowser::copyFiles(CopyJob job)
{
    CopyResult result;
    Progress progress(job);
    Finisher finisher(job, result, progress);
    std::unique_ptr<PhoneSession> session;
    qint64 bytesBefore = 0; // of the items read
    // The next item's partial is made while this one is read: noting it waits for the disk.
    std::future<Partial> ahead;
    qsizetype aheadFor = -1;
    const qsizetype count = job.copies.size();
    for (qsizetype i = 0; i < count; ++i) {
        const PhoneLibrary::Copy &copy = job.copies.at(i);
        if (job.cancel && *job.cancel) {
            result.stopped = true;
            break;
        }
        if (!plainName(job, copy)) {
            finisher.add(Finisher::failedBefore(copy));
            continue;
        }
        Partial partial = aheadFor == i ? ahead.get() : Partial::make(job.folder, copy.name);
        aheadFor = -1;
        if (!session || session->outcome() != PhoneSession::Outcome::ok) {
            session.reset();
            session = std::make_unique<PhoneSession>(job.serial);
        }
        if (partial.fd < 0 || session->outcome() != PhoneSession::Outcome::ok) {
            partial.discard();
            finisher.add(Finisher::failedBefore(copy));
            continue;
        }
        for (qsizetype next = i + 1; next < count; ++next)
            if (plainName(job, job.copies.at(next))) {
                ahead = std::async(std::launch::async, &Partial::make, job.folder, job.copies.at(next).name);
                aheadFor = next;
                break;
            }
        const PhoneSession::Download end = session->download(job.paths.value(copy.item.id), partial.fd, copy.item.size,
                                                             job.cancel.get(),
                                                             [&](qint64 written) { progress.bytes(bytesBefore + written); });
        if (end == PhoneSession::Download::failed || end == PhoneSession::Download::cancelled)
            session.reset(); // a cut-off transfer leaves the connection unusable
        bytesBefore += std::max<qint64>(0, copy.item.size);
        progress.bytes(bytesBefore);
        if (end == PhoneSession::Download::cancelled) {
            // The partial goes; the item counts as neither copied nor failed.
            partial.discard();
            result.stopped = true;
            break;
        }
        finisher.add({copy, partial.path, partial.fd, end == PhoneSession::Download::done});
    }
    if (aheadFor >= 0)
        ahead.get().discard();
    finisher.finish();
    return result;
}
