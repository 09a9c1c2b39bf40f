/*
 * Measures how the volume's space divides between the user's files, the apps and the system, and
 * refreshes the Trash figures. startMeasuring shows kept figures, readDisk reads the volume on a
 * pool thread, diskRead stores the reading and starts three folder tasks, and measuredPart
 * collects their results and saves after the third. A shared run object carries the cancel flag,
 * and counters tell the latest reading from older ones, so that late results don't overwrite newer
 * figures.
 */
#include "tools/clean/BrushUpModel.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/VolumeReadings.h"
#include "tools/clean/BrushUpWork.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using namespace BrushUp;

namespace {

constexpr char kBrushUpStorageStorageMeasured[] = "storageMeasured";
// "at" counts seconds from the other platform's reference date, 2001-01-01 UTC.
const QDateTime &brushUpStorageReferenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

}

// One storage measure, shared by its three tasks.
struct BrushUpModel::MeasureRun {
    // Atomic because the main thread sets it while folder walks on pool threads hold a pointer to
    // it.
    std::atomic_bool cancelled{false};
    int pending = 0; // main thread
};

BrushUpModel::Measured BrushUpModel::Measured::load(const Defaults &defaults)
{
    // Stays empty and is what every early return gives back, so the kept figures load as a whole
    // or not at all. A missing key merely leaves its own field unset.
    Measured measured;
    const std::optional<QByteArray> data = defaults.data(QLatin1String(kBrushUpStorageStorageMeasured));
    if (!data)
        return measured;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return measured;
    const QJsonObject object = document.object();
    Measured read;
    for (const auto &[key, field] : {std::pair{"yourFiles", &Measured::yourFiles}, std::pair{"apps", &Measured::apps},
                                     std::pair{"system", &Measured::system}}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            continue;
        // JSON numbers arrive as doubles, so fractions are possible: 2048 passes, 2048.5 rejects
        // the whole object.
        if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()))
            return measured; // a value of the wrong type: nothing of it is trusted
        read.*field = qint64(value.toDouble());
    }
    const QJsonValue at = object.value(QLatin1String("at"));
    if (!at.isUndefined()) {
        if (!at.isDouble())
            return measured;
        // Seconds may have a fraction: 1.5 becomes 1500 ms after the reference date, and save()
        // turns that back into 1.5.
        read.at = brushUpStorageReferenceDate().addMSecs(qint64(std::llround(at.toDouble() * 1000)));
    }
    return read;
}

void BrushUpModel::Measured::save(Defaults &defaults) const
{
    // The system figure is not written and doesn't justify a save by itself, so earlier kept
    // figures stay untouched.
    if (!yourFiles && !apps)
        return;
    QJsonObject object;
    if (yourFiles)
        object.insert(QStringLiteral("yourFiles"), double(*yourFiles));
    if (apps)
        object.insert(QStringLiteral("apps"), double(*apps));
    const QDateTime when = at.value_or(Clock::shared().now());
    object.insert(QStringLiteral("at"), double(brushUpStorageReferenceDate().msecsTo(when)) / 1000.0);
    defaults.setData(QLatin1String(kBrushUpStorageStorageMeasured), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void BrushUpModel::startMeasuring()
{
    // Tasks of the old run hold their own reference to it, so they still see the flag after the
    // model lets go.
    if (m_measureRun) {
        m_measureRun->cancelled = true;
        m_measureRun.reset();
    }
    if (m_parts)
        setParts(std::nullopt);
    refreshTrash();
    auto run = std::make_shared<MeasureRun>();
    m_measureRun = run;
    setMeasuringFlag(true);
    // Without a disk reading there is nothing to set the figures against yet; diskRead loads them
    // once it has one.
    if (m_disk) {
        // The kept figures show at once, against the volume's last reading.
        m_measured = Measured::load(*m_defaults);
        m_measured.system.reset();
        rebuildParts();
    }
    readDisk(run);
}

void BrushUpModel::readDisk(const std::shared_ptr<MeasureRun> &run)
{
    QPointer<BrushUpModel> guard(this);
    const QString root = m_root;
    const QString home = QDir::homePath();
    // If readings 4 and 5 overlap and 4 ends last, diskRead ignores its figures because the
    // counter stands at 5.
    const quint64 number = ++m_diskRead;
    m_pool->start([guard, root, home, number, run] {
        // An empty root means the volume isn't known yet. It is looked up from the home folder,
        // and diskRead stores it for later calls.
        const QString volume = root.isEmpty() ? volumeRootOf(home) : root;
        const std::optional<DiskReading> reading = BrushUp::readDisk(volume);
        BrushUpWork::post(guard, [number, volume, reading, run](BrushUpModel *model) {
            model->diskRead(number, volume, reading, run);
        });
    });
}

void BrushUpModel::diskRead(quint64 number, const QString &root, const std::optional<DiskReading> &reading,
                            const std::shared_ptr<MeasureRun> &run)
{
    m_root = root;
    if (number == m_diskRead) {
        if (reading) {
            m_device = reading->reading.device;
            setDisk(reading->disk());
            // Every other view of this volume hears of it, and this card of theirs.
            VolumeReadings::shared().take(reading->reading);
        } else {
            m_device = 0;
            setDisk(std::nullopt);
        }
    }
    if (!run) {
        rebuildParts();
        return;
    }
    // An outdated reading still carries its own run forward, using whatever m_disk holds; a
    // replaced or cancelled run stops here.
    if (run != m_measureRun || run->cancelled)
        return;
    if (!m_disk) {
        setParts(std::nullopt);
        m_measureRun.reset();
        setMeasuringFlag(false);
        return;
    }
    m_measured = Measured::load(*m_defaults);
    // No volume here tells the space its system takes: the system is always walked.
    m_measured.system.reset();
    rebuildParts();
    measureParts(run);
}

void BrushUpModel::measureParts(const std::shared_ptr<MeasureRun> &run)
{
    // Set before the tasks start. Each of them posts one result even when it has no figure, or the
    // count would never reach zero.
    run->pending = 3;
    QPointer<BrushUpModel> guard(this);
    const QString root = m_root;
    const QString home = QDir::homePath();
    for (int index = 0; index < 3; ++index) {
        m_pool->start([run, guard, root, home, index] {
            const StorageFolders folders = StorageFolders::on(root, home);
            std::optional<qint64> bytes;
            if (index == 0 || index == 1) {
                qint64 total = 0;
                for (const QString &folder : index == 0 ? folders.yourFiles : folders.apps) {
                    const std::optional<qint64> part = measuredFolder(folder, &run->cancelled);
                    // One folder without a figure voids the sum, and -1 marks that: parts of 10
                    // and 20 followed by none give no result, not 30. An empty folder list gives
                    // 0.
                    if (!part) {
                        bytes.reset();
                        total = -1;
                        break;
                    }
                    total += *part;
                }
                if (total >= 0)
                    bytes = total;
            } else if (!folders.holdsSystem) {
                bytes = 0;
            } else {
                // Left out of the system walk, or the same bytes would count in two parts.
                const QStringList excluded = folders.apps + folders.yourFiles;
                // The system's own folders are walked at a lower priority than the user's.
                const QThread::Priority before = QThread::currentThread()->priority();
                QThread::currentThread()->setPriority(QThread::LowPriority);
                bytes = systemFolderBytes(root, excluded, &run->cancelled);
                // Pool threads are reused, so the old priority is put back for later tasks.
                // QThread::setPriority doesn't accept InheritPriority.
                if (before != QThread::InheritPriority)
                    QThread::currentThread()->setPriority(before);
            }
            BrushUpWork::post(guard, [run, index, bytes](BrushUpModel *model) { model->measuredPart(run, index, bytes); });
        });
    }
}

void BrushUpModel::measuredPart(const std::shared_ptr<MeasureRun> &run, int index, std::optional<qint64> bytes)
{
    if (run != m_measureRun || run->cancelled)
        return;
    // Without a result the figure loaded earlier stays in place.
    if (bytes) {
        if (index == 0)
            m_measured.yourFiles = bytes;
        else if (index == 1)
            m_measured.apps = bytes;
        else
            m_measured.system = bytes;
        rebuildParts();
    }
    // The tasks may end in any order. The parts are rebuilt as figures come in, while saving waits
    // until the count has gone from 3 to 0.
    if (--run->pending > 0)
        return;
    m_measured.at = Clock::shared().now();
    m_measured.save(*m_defaults);
    m_measureRun.reset();
    setMeasuringFlag(false);
}

void BrushUpModel::rebuildParts()
{
    // The shares need the volume's total and available space; without them the parts are left as
    // they are.
    if (!m_disk)
        return;
    const QList<Part> parts =
        storageParts(m_disk->total, m_disk->available, m_measured.yourFiles, m_measured.apps, m_measured.system);
    setParts(parts.isEmpty() ? std::nullopt : std::optional<QList<Part>>(parts));
}

void BrushUpModel::refreshTrash()
{
    QPointer<BrushUpModel> guard(this);
    const QString trash = m_trashURL;
    // Only the latest measure is shown: an older one that ends later would show a Trash
    // as it was before the latest move.
    const quint64 number = ++m_trashRefresh;
    m_pool->start([guard, trash, number] {
        const TrashFacts facts = trashContents(everyTrash(trash));
        BrushUpWork::post(guard, [facts, number](BrushUpModel *model) {
            // With measures 7 and 8 under way, 7 is dropped even if it arrives first, as the
            // counter already stands at 8.
            if (number == model->m_trashRefresh)
                model->setTrash(TrashState{facts.bytes, facts.count});
        });
    });
}
