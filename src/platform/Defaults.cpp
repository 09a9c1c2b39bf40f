/*
 * Keeps the settings in memory as one map and answers the typed reads from it, while a JSON file
 * follows behind. The constructor fills the map from that file, or from the copy a failed quit
 * left if that is newer. Changes pass through setValue() or remove(), which mark the store dirty
 * and start a timer; its timeout hands a snapshot to the writer thread, where DefaultsDisk merges
 * it into the file. flush() does the same at once on the calling thread, after the running jobs.
 * The map and the flags belong to the main thread; a job works on its snapshot and the shared
 * DefaultsDisk, and sends its outcome back through the event loop.
 */
#include "platform/Defaults.h"

#include "platform/AssignChanged.h"
#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/Clock.h"
#include "platform/DefaultsDisk.h"
#include "platform/DefaultsText.h"
#include "platform/RegularFile.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QThreadPool>
#include <QStandardPaths>

#include <cmath>

// DefaultsDisk logs its warnings under this category too.
Q_LOGGING_CATEGORY(lcDefaults, "quendo.defaults")

namespace {

// Made by the first shared() call without a lock, which holds because the store is used on the
// main thread alone.
Defaults *g_sharedDefaults = nullptr;

}

// Brings a value down to the few types kind() knows, so that an int 3 and a qint64 3 are stored
// alike and compare as equal in setValue(). A type with no match gives an invalid QVariant, which
// setValue() takes as a removal.
QVariant Defaults::normalised(const QVariant &value)
{
    if (DefaultsText::isKept(value))
        return value; // handed back as it was read
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Float:
        // Widening keeps the float's exact value, not its short decimal form: 0.1f is stored as
        // about 0.10000000149.
        return double(value.toFloat());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return qint64(value.toULongLong());
    // Rebuilt as a QVariantList because kind() has no case for a QStringList: stored unchanged, it
    // would read as Absent.
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        // Nested values are brought to the same types. An element of an unsupported type keeps its
        // slot as an invalid value, so the positions of the others do not shift.
        for (const QVariant &element : value.toList())
            list.append(normalised(element));
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), normalised(it.value()));
        return map;
    }
    default:
        return {};
    }
}

QString Defaults::defaultFilePath()
{
    return BaseDirs::configHome() + QStringLiteral("/quendo/defaults.json");
}

// The quit handler has the store as its context object, so the connection ends with it. The
// registered reset deletes the store and clears the pointer, after which the next call builds a
// fresh one from the file; a reference kept across a reset dangles.
Defaults &Defaults::shared()
{
    if (!g_sharedDefaults) {
        g_sharedDefaults = new Defaults(defaultFilePath());
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, g_sharedDefaults, [] {
                if (g_sharedDefaults)
                    g_sharedDefaults->flushOrKeep();
            });
        SharedInstances::registerReset([] {
            delete g_sharedDefaults;
            g_sharedDefaults = nullptr;
        });
    }
    return *g_sharedDefaults;
}

Defaults::Defaults(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_disk(std::make_shared<DefaultsDisk>())
{
    m_writeTimer = new ClockTimer(this);
    connect(m_writeTimer, &ClockTimer::timeout, this, [this] { writeInBackground(); });
    load();
}

// Waits for running jobs and writes what is pending. Unlike flushOrKeep(), it leaves no copy for
// the next start when the write fails.
Defaults::~Defaults()
{
    flush();
}

// For "defaults.json" the name becomes "defaults.unsaved.json". It lies under the state folder,
// not beside the settings, so it can still be written when the settings folder can't.
QString Defaults::unsavedCopyPath(const QString &filePath)
{
    return BaseDirs::stateHome() + QStringLiteral("/quendo/") + QFileInfo(filePath).completeBaseName() + QStringLiteral(".unsaved.json");
}

// Runs inside the constructor, before anyone can be connected, so m_saveProblem is set directly
// here and in readFile() without a signal.
void Defaults::load()
{
    readFile();
    // Values whose write failed at the last quit were kept aside: they are the newest the
    // user saw, unless the file was written since.
    const QFileInfo copy(unsavedCopyPath(m_filePath));
    const QFileInfo file(m_filePath);
    // Equal times count for the copy. A copy from 10:05 wins over a file from 10:00, but loses to
    // one edited at 10:10; a losing copy stays until the next successful write removes it.
    if (copy.isFile() && (!file.exists() || copy.lastModified() >= file.lastModified())) {
        QVariantMap values;
        if (DefaultsDisk::readValues(RegularFile::read(copy.filePath(), kLargestFile), values).isEmpty()) {
            // m_disk->base keeps what the file itself held, so at the next merge the restored
            // values count as this store's changes.
            m_values = values;
            m_restoredCopy = true;
            // Without this flag the timer's writeInBackground() would return at once and the
            // restored values would not reach the file.
            m_dirty = true;
            qCWarning(lcDefaults, "the settings not written at the last quit are taken from %s and written now",
                      qUtf8Printable(copy.filePath()));
            m_writeTimer->start(0);
        }
    }
    // A problem found while reading the file says more than one about its folder, so it is not
    // overwritten.
    if (m_saveProblem.isEmpty())
        m_saveProblem = DefaultsDisk::folderProblem(file.absolutePath());
}

void Defaults::readFile()
{
    const RegularFile::Contents read = RegularFile::read(m_filePath, kLargestFile);
    using Status = RegularFile::Contents::Status;
    // No file yet is a normal first start: the map stays empty and the first write creates the
    // file.
    if (read.status == Status::absent)
        return;
    if (read.status == Status::failed) {
        // We cannot see what is there, so we must not replace it.
        const QString reason = DefaultsDisk::systemText(read.error);
        qCWarning(lcDefaults, "cannot read %s: %s; settings will not be saved", qUtf8Printable(m_filePath),
                  qUtf8Printable(reason));
        // Stays set for the life of this object. Changes still work in memory, but
        // writeInBackground() and flush() leave the file alone.
        m_readOnly = true;
        m_saveProblem = QStringLiteral("%1 can't be read (%2)").arg(m_filePath, reason);
        return;
    }
    const QString problem = DefaultsDisk::readValues(read, m_values);
    if (problem.isEmpty()) {
        // Base and values start out equal: the first is what this store's changes are measured
        // against, the second what the file held at the time of the stamp. No lock is needed, as
        // no write job can exist before the constructor ends.
        m_disk->base = m_values;
        m_disk->values = m_values;
        m_disk->stamp = read.stamp;
        return;
    }
    // Keep the damaged file for the user; start empty.
    QString error;
    if (const std::optional<QString> aside = DefaultsDisk::keepAside(m_filePath, error)) {
        m_setAsidePath = *aside;
        qCWarning(lcDefaults, "%s could not be read (%s); kept aside as %s", qUtf8Printable(m_filePath),
                  qUtf8Printable(problem), qUtf8Printable(*aside));
    } else {
        qCWarning(lcDefaults, "%s could not be read (%s) and not be moved aside (%s); settings will not be saved",
                  qUtf8Printable(m_filePath), qUtf8Printable(problem), qUtf8Printable(error));
        m_readOnly = true;
        m_saveProblem = QStringLiteral("%1 can't be read and can't be moved aside (%2)").arg(m_filePath, error);
    }
}

void Defaults::setSaveProblem(const QString &problem)
{
    assignChanged(this, m_saveProblem, problem, &Defaults::saveStateChanged);
}

// A stored value of a type outside the seven kinds reads as Absent here, although contains() and
// keys() still report its key.
Defaults::Kind Defaults::kind(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return Kind::Absent;
    switch (it->typeId()) {
    case QMetaType::QString: return Kind::Text;
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Double: return Kind::Double;
    case QMetaType::LongLong: return Kind::Integer;
    case QMetaType::QByteArray: return Kind::Data;
    case QMetaType::QVariantList: return Kind::Array;
    case QMetaType::QVariantMap: return Kind::Dictionary;
    default: return Kind::Absent;
    }
}

std::optional<QString> Defaults::text(const QString &key) const
{
    if (kind(key) != Kind::Text)
        return std::nullopt;
    return m_values.value(key).toString();
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    if (kind(key) != Kind::Boolean)
        return std::nullopt;
    return m_values.value(key).toBool();
}

// Integers beyond 2^53 can lose their last digits on the way to double: 9007199254740993 reads as
// 9007199254740992.
std::optional<double> Defaults::real(const QString &key) const
{
    const Kind k = kind(key);
    if (k != Kind::Double && k != Kind::Integer)
        return std::nullopt;
    return m_values.value(key).toDouble();
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const Kind k = kind(key);
    if (k == Kind::Integer)
        return m_values.value(key).toLongLong();
    if (k == Kind::Double) {
        const double number = m_values.value(key).toDouble();
        // 3.0 gives 3, while 3.5 gives nothing. The bound lies just under 2^63 (about 9.223e18),
        // since casting a double outside qint64's range is undefined.
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.2e18)
            return qint64(number);
    }
    return std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    if (kind(key) != Kind::Data)
        return std::nullopt;
    return m_values.value(key).toByteArray();
}

std::optional<QVariantList> Defaults::array(const QString &key) const
{
    if (kind(key) != Kind::Array)
        return std::nullopt;
    return m_values.value(key).toList();
}

std::optional<QVariantMap> Defaults::dictionary(const QString &key) const
{
    if (kind(key) != Kind::Dictionary)
        return std::nullopt;
    return m_values.value(key).toMap();
}

// An unsupported type removes whatever the key held before, just as an invalid QVariant does.
void Defaults::setValue(const QString &key, const QVariant &value)
{
    const QVariant stored = normalised(value);
    if (!stored.isValid()) {
        remove(key);
        return;
    }
    auto it = m_values.find(key);
    // The type is compared as well because QVariant finds an integer 1 and a double 1.0 equal;
    // without it, a change of kind alone would be dropped. A value set again unchanged causes no
    // write and no signal.
    if (it != m_values.end() && it->typeId() == stored.typeId() && *it == stored)
        return;
    m_values.insert(key, stored);
    scheduleWrite();
    // Emitted last, so a slot that reads the key back gets the new value and may set others.
    Q_EMIT changed(key);
}

void Defaults::remove(const QString &key)
{
    if (m_values.remove(key) == 0)
        return;
    scheduleWrite();
    Q_EMIT changed(key);
}

// With a delay of 0.5 s, changes at 0, 0.2 and 0.4 s share the write due at 0.5 s. Restarting the
// timer each time would let a steady stream of changes put the write off without end.
void Defaults::scheduleWrite()
{
    m_dirty = true;
    // The first change of a burst sets the moment; later ones ride along.
    if (!m_writeTimer->isActive())
        m_writeTimer->start(kWriteDelay);
}

namespace {

// Writes are done one at a time, in the order they were asked for, on a thread of their own.
QThreadPool &defaultsWriter()
{
    return *WorkerPools::pool(WorkerPools::Pool::SettingsWriter);
}

} // namespace

void Defaults::writeInBackground()
{
    // A read-only store stays dirty, so that flush() reports failure and flushOrKeep() saves the
    // values elsewhere.
    if (!m_dirty || m_readOnly)
        return;
    // The values are shared copies: later changes do not touch the snapshot being written.
    const QVariantMap snapshot = m_values;
    const QString path = m_filePath;
    // Cleared before the job starts, not when it ends: a change made meanwhile sets it again and
    // gets a write of its own.
    m_dirty = false;
    // The queued outcome can arrive after the store is gone, so the pointer is checked there, on
    // the main thread. The job holds its own reference to the DefaultsDisk.
    QPointer<Defaults> self(this);
    (void)QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::SettingsWriter), [snapshot, path, self, disk = m_disk] {
        const QString problem = disk->writeMerged(snapshot, path);
        if (problem.isEmpty())
            QFile::remove(unsavedCopyPath(path));
        QMetaObject::invokeMethod(qApp, [self, problem] {
            if (!self)
                return;
            // Tried again with the next change, or at the latest at quit.
            if (!problem.isEmpty())
                self->m_dirty = true;
            self->setSaveProblem(problem);
        }, Qt::QueuedConnection);
    });
}

void Defaults::waitForWrites()
{
    defaultsWriter().waitForDone();
}

bool Defaults::flush()
{
    // This call takes over the write the timer was waiting to start.
    m_writeTimer->stop();
    // A write still running lands first, so this one is the last word.
    waitForWrites();
    if (!m_dirty)
        return true;
    // In a read-only store the recorded problem stands as the outcome and the disk is not touched.
    const QString problem = m_readOnly ? m_saveProblem : m_disk->writeMerged(m_values, m_filePath);
    if (problem.isEmpty()) {
        m_dirty = false;
        QFile::remove(unsavedCopyPath(m_filePath));
        setSaveProblem({});
        return true;
    }
    setSaveProblem(problem);
    return false;
}

bool Defaults::flushOrKeep()
{
    if (flush())
        return true;
    // The changes of this run are kept where the next start finds them and writes them.
    const QString copy = unsavedCopyPath(m_filePath);
    // The copy holds the whole map, not just the changes; load() sets it against the file at the
    // next start. Its folder may not exist yet, and mode 0600 keeps the values to their owner.
    AtomicFile::Options options;
    options.makeFolders = true;
    options.newMode = 0600;
    if (AtomicFile::write(copy, DefaultsText::fileText(m_values), options).ok())
        qCWarning(lcDefaults, "the settings could not be written (%s); they are kept in %s and written at the next start",
                  qUtf8Printable(m_saveProblem), qUtf8Printable(copy));
    else
        qCWarning(lcDefaults, "the settings could not be written (%s), nor kept for the next start; this run's changes are lost",
                  qUtf8Printable(m_saveProblem));
    return false;
}
