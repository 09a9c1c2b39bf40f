/*
 * Edits change hashes in memory at once and note the file's URL in a set; a timer later turns that
 * set into a batch of file writes and deletions for a worker pool. The batch holds copies, so the
 * worker reads no member, and its outcome comes back as a queued call on the application object,
 * where the flag against repeated failure signals is updated. Restoring takes the opposite path:
 * the worker parses the recovery files and the main thread merges them into the hashes.
 * keepOnDisk() has to name a folder first, as without one changes are not queued and restoreKept()
 * returns at once.
 */
#include "tools/markdown/MarkdownDrafts.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <unistd.h>

namespace {

QJsonObject stampObject(const FileStamp &stamp)
{
    // 64-bit numbers as text: a JSON number holds 53 bits exactly.
    return {{QStringLiteral("device"), QString::number(stamp.device)},
            {QStringLiteral("inode"), QString::number(stamp.inode)},
            {QStringLiteral("size"), QString::number(stamp.size)},
            {QStringLiteral("modified"), QString::number(stamp.modifiedNs)},
            {QStringLiteral("changed"), QString::number(stamp.changedNs)}};
}

// Reverses stampObject(). A single missing or unreadable number discards the whole stamp, because
// a field left at a default would look like a different file when stamps are compared.
std::optional<FileStamp> stampOf(const QJsonValue &value)
{
    // A draft kept without a base has no such key, and the undefined value that gives ends here
    // too.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    bool ok[5] = {};
    FileStamp stamp;
    stamp.device = object.value(QStringLiteral("device")).toString().toULongLong(&ok[0]);
    stamp.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&ok[1]);
    stamp.size = object.value(QStringLiteral("size")).toString().toLongLong(&ok[2]);
    stamp.modifiedNs = object.value(QStringLiteral("modified")).toString().toLongLong(&ok[3]);
    stamp.changedNs = object.value(QStringLiteral("changed")).toString().toLongLong(&ok[4]);
    for (const bool read : ok)
        if (!read)
            return std::nullopt;
    return stamp;
}

// One draft as kept on disk; none for the draft's end.
struct Kept {
    QUrl url;
    std::optional<QString> text;
    std::optional<FileStamp> base;
};

// The text must be set, which writeOne() checks before calling.
QByteArray keptBytes(const Kept &kept)
{
    QJsonObject object{{QStringLiteral("url"), QString::fromLatin1(kept.url.toEncoded())},
                       {QStringLiteral("text"), *kept.text}};
    if (kept.base)
        object.insert(QStringLiteral("base"), stampObject(*kept.base));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The system's reason when the draft could not be kept; empty when it was.
QString writeOne(const QString &folder, const Kept &kept)
{
    const QString path = MarkdownDrafts::keptPath(folder, kept.url);
    // No text means the draft ended, so its file goes. The result of unlink is not looked at: a
    // draft removed before its first write has no file, and that counts as success.
    if (!kept.text) {
        ::unlink(PathText::encode(path).constData());
        return {};
    }
    AtomicFile::Options options;
    options.makeFolders = true;
    options.newMode = 0600; // a draft may hold anything the user typed
    const AtomicFile::Result written = AtomicFile::write(path, keptBytes(kept), options);
    if (!written.ok())
        qWarning("Markdown: the unsaved text of %s can't be kept in %s (%s)", kept.url.toEncoded().constData(),
                 qUtf8Printable(path), qUtf8Printable(written.reason()));
    return written.reason();
}

// The drafts a run before left in `folder`; each file must be named for its own address.
QList<Kept> readKept(const QString &folder)
{
    QList<Kept> found;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        // Counts accepted drafts, so skipped files do not use up the limit.
        if (found.size() >= MarkdownDrafts::kMostKept)
            break;
        const RegularFile::Contents read = RegularFile::read(folder + u'/' + name, MarkdownDrafts::kLargestKept);
        if (!read)
            continue;
        // Broken JSON gives an empty object here, which the check of the text below then rejects.
        const QJsonObject object = QJsonDocument::fromJson(read.bytes).object();
        const QUrl url = QUrl::fromEncoded(object.value(QStringLiteral("url")).toString().toLatin1(), QUrl::StrictMode);
        const QJsonValue text = object.value(QStringLiteral("text"));
        // Later writes and deletions go to keptPath(). A copy under another name would never be
        // deleted with its draft and would come back at each start.
        if (!url.isValid() || !url.isLocalFile() || !text.isString()
            || MarkdownDrafts::keptPath(folder, url) != folder + u'/' + name)
            continue;
        found.append({url, text.toString(), stampOf(object.value(QStringLiteral("base")))});
    }
    return found;
}

}

MarkdownDrafts::MarkdownDrafts(QObject *parent) : QObject(parent)
{
    m_keepTimer = new ClockTimer(this);
    connect(m_keepTimer, &ClockTimer::timeout, this, [this] { writeKept(false); });
}

// The queued report of this last write finds its QPointer null once the object is gone, and does
// nothing.
MarkdownDrafts::~MarkdownDrafts()
{
    if (!m_folder.isEmpty())
        keepNow();
}

MarkdownDrafts &MarkdownDrafts::shared()
{
    // Not deleted at exit, so the destructor's last write does not run for it; the aboutToQuit
    // connection made in keepOnDisk() does that work.
    static MarkdownDrafts *store = new MarkdownDrafts; // lives until the process ends
    return *store;
}

void MarkdownDrafts::aboutToRead() const
{
    // A handler of reading() may itself ask for a text and arrive here again; the flag ends that
    // recursion.
    if (m_reading)
        return;
    m_reading = true;
    Q_EMIT reading();
    m_reading = false;
}

bool MarkdownDrafts::contains(const QUrl &url) const
{
    aboutToRead();
    return m_text.contains(url);
}

bool MarkdownDrafts::isEmpty() const
{
    aboutToRead();
    return m_text.isEmpty();
}

QList<QUrl> MarkdownDrafts::urls() const
{
    aboutToRead();
    return m_text.keys();
}

std::optional<QString> MarkdownDrafts::text(const QUrl &url) const
{
    aboutToRead();
    const auto it = m_text.constFind(url);
    if (it == m_text.constEnd())
        return std::nullopt;
    return *it;
}

void MarkdownDrafts::set(const QUrl &url, const QString &text, const std::optional<FileStamp> &base)
{
    // Comes before the comparison of texts, so an equal draft can still gain a base it lacked.
    // With stamp A stored, a later call with stamp B keeps A until remove().
    if (base && !m_base.contains(url))
        m_base.insert(url, *base);
    auto it = m_text.find(url);
    if (it != m_text.end() && *it == text)
        return;
    m_text.insert(url, text);
    m_recovered.remove(url);
    noteChanged(url);
    Q_EMIT changed(url);
}

std::optional<FileStamp> MarkdownDrafts::base(const QUrl &url) const
{
    const auto it = m_base.constFind(url);
    if (it == m_base.constEnd() || !m_text.contains(url))
        return std::nullopt;
    return *it;
}

// noteChanged() queues the URL although its text is gone; writeKept() finds no text for it and so
// asks for the file's deletion.
void MarkdownDrafts::remove(const QUrl &url)
{
    m_base.remove(url);
    m_recovered.remove(url);
    if (m_text.remove(url)) {
        noteChanged(url);
        Q_EMIT changed(url);
    }
}

void MarkdownDrafts::clear()
{
    // Works on a copy of the keys, since remove() changes the hash during the loop.
    const QList<QUrl> all = m_text.keys();
    for (const QUrl &url : all)
        remove(url);
}

// Half of the 64 hex digits of the SHA-256 hash make a name of fixed length without the slashes of
// a URL. The name must stay the same from run to run: readKept() recomputes it and skips files
// that do not match.
QString MarkdownDrafts::keptPath(const QString &folder, const QUrl &url)
{
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex().left(32);
    return folder + u'/' + QString::fromLatin1(key) + QStringLiteral(".json");
}

void MarkdownDrafts::keepOnDisk(const QString &folder)
{
    // Drafts still waiting belong to the old folder and must be written before m_folder changes,
    // as writeKept() takes the folder at the time it runs.
    if (!m_folder.isEmpty())
        keepNow();
    m_folder = folder;
    if (folder.isEmpty())
        return;
    // Whatever quits the program, the last keystrokes are kept first.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &MarkdownDrafts::keepNow, Qt::UniqueConnection);
}

void MarkdownDrafts::noteChanged(const QUrl &url)
{
    if (m_folder.isEmpty())
        return;
    // Being a set, it turns ten edits of one draft within the delay into one write, of the text as
    // it stands when the timer fires.
    m_toKeep.insert(url);
    // The first change of a burst sets the moment; later ones ride along.
    if (!m_keepTimer->isActive())
        m_keepTimer->start(kKeepDelay);
}

void MarkdownDrafts::keepNow()
{
    if (m_folder.isEmpty())
        return;
    // Must come before the batch is made: edits handed in now enter m_toKeep through set() and are
    // part of this write.
    aboutToRead();
    writeKept(true);
}

void MarkdownDrafts::writeKept(bool wait)
{
    m_keepTimer->stop();
    QList<Kept> batch;
    for (const QUrl &url : std::as_const(m_toKeep)) {
        const auto text = m_text.constFind(url);
        // The text is copied now, so typing may go on while the worker writes.
        batch.append({url, text == m_text.constEnd() ? std::nullopt : std::optional<QString>(*text),
                      m_base.contains(url) ? std::optional<FileStamp>(m_base.value(url)) : std::nullopt});
    }
    m_toKeep.clear();
    const QString folder = m_folder;
    QPointer<MarkdownDrafts> self(this);
    if (!batch.isEmpty())
        (void)QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::MarkdownDrafts), [self, folder, batch] {
            // One failing draft does not stop the others; the first reason stands for the batch.
            QString failure;
            for (const Kept &kept : batch) {
                const QString reason = writeOne(folder, kept);
                if (failure.isEmpty())
                    failure = reason;
            }
            // The call is posted to the application, not to the store, which may be destroyed
            // while the worker runs. The pointer is tested on the main thread, where the store
            // lives.
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [self, failure] {
                    if (self)
                        self->noteKept(failure);
                }, Qt::QueuedConnection);
        });
    // Waits even when this batch is empty, because an earlier one may still be running.
    if (wait)
        WorkerPools::pool(WorkerPools::Pool::MarkdownDrafts)->waitForDone();
}

// For the outcomes failure, failure, success, failure, the signal goes out at the first and the
// fourth.
void MarkdownDrafts::noteKept(const QString &failure)
{
    if (failure.isEmpty()) {
        m_keepFailing = false;
        return;
    }
    if (m_keepFailing)
        return;
    m_keepFailing = true;
    Q_EMIT keepFailed(failure);
}

void MarkdownDrafts::restoreKept()
{
    if (m_folder.isEmpty())
        return;
    QPointer<MarkdownDrafts> self(this);
    const QString folder = m_folder;
    (void)QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::MarkdownDrafts), [self, folder] {
        const QList<Kept> found = readKept(folder);
        QMetaObject::invokeMethod(qApp, [self, found] {
            if (!self)
                return;
            QList<QUrl> taken;
            for (const Kept &kept : found) {
                // A text typed while the worker was reading is newer than the kept one and wins.
                if (self->m_text.contains(kept.url))
                    continue;
                // Inserted directly, not through set(), which would drop the recovered mark and
                // queue the file to be written again.
                self->m_text.insert(kept.url, *kept.text);
                if (kept.base)
                    self->m_base.insert(kept.url, *kept.base);
                self->m_recovered.insert(kept.url);
                taken.append(kept.url);
                Q_EMIT self->changed(kept.url);
            }
            // Sent once, after the loop, when the restored drafts are all in the store.
            if (!taken.isEmpty())
                Q_EMIT self->recovered(taken);
        }, Qt::QueuedConnection);
    });
}
