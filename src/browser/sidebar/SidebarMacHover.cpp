#include "browser/sidebar/SidebarMacHover.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <sys/statvfs.h>

namespace {

QString macText(const char *source, const char *comment)
{
    return QCoreApplication::translate("SidebarMac", source, comment);
}

// /proc files are small; a larger one is not what it should be.
constexpr qint64 kMaxProcRead = 64 * 1024;

QList<QByteArray> procLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxProcRead).split('\n');
}

// The value of a "Key: 123 kB" line of /proc/meminfo, in bytes.
std::optional<qint64> memoryField(const QList<QByteArray> &lines, const QByteArray &key)
{
    for (const QByteArray &line : lines) {
        if (!line.startsWith(QByteArray(key + ':')))
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        return parts.value(1) == "kB" ? value * 1024 : value;
    }
    return std::nullopt;
}

}

SidebarMacDetails SidebarMacDetails::read()
{
    return readFrom(QStringLiteral("/proc"), QStringLiteral("/"));
}

SidebarMacDetails SidebarMacDetails::readFrom(const QString &procFolder, const QString &root)
{
    SidebarMacDetails details;
    for (const QByteArray &line : procLines(procFolder + QStringLiteral("/stat"))) {
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (ok && seconds > 0)
            details.bootTime = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    const QList<QByteArray> memory = procLines(procFolder + QStringLiteral("/meminfo"));
    details.memory = memoryField(memory, "MemTotal");
    const std::optional<qint64> available = memoryField(memory, "MemAvailable");
    if (details.memory && available)
        details.memoryUsed = std::max<qint64>(0, *details.memory - *available);
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(root).constData(), &info) == 0) {
        const qint64 unit = info.f_frsize ? qint64(info.f_frsize) : qint64(info.f_bsize);
        details.diskTotal = qint64(info.f_blocks) * unit;
        details.diskFree = qint64(info.f_bavail) * unit;
    }
    return details;
}

SidebarMacHover::SidebarMacHover(QObject *parent)
    : QObject(parent)
    , m_read(&SidebarMacDetails::read)
{
}

void SidebarMacHover::setOverLine(bool over)
{
    m_overLine = over;
    update();
}

void SidebarMacHover::setOverSummary(bool over)
{
    m_overSummary = over;
    update();
}

void SidebarMacHover::update()
{
    Clock::shared().cancel(m_change);
    const bool wanted = m_overLine || m_overSummary;
    if (wanted && !m_reading)
        startReading();
    QPointer<SidebarMacHover> self(this);
    m_change = Clock::shared().after(wanted ? kOpensAfter : kClosesAfter, this, [self, wanted] {
        if (!self)
            return;
        self->m_change = 0;
        self->setShows(wanted);
        if (!wanted)
            self->m_reading = false;
    });
}

void SidebarMacHover::close()
{
    Clock::shared().cancel(m_change);
    m_change = 0;
    m_overLine = false;
    m_overSummary = false;
    m_reading = false;
    setShows(false);
}

void SidebarMacHover::setShows(bool shows)
{
    if (shows == m_shows)
        return;
    m_shows = shows;
    Q_EMIT showsChanged();
}

void SidebarMacHover::startReading()
{
    m_reading = true;
    ++m_readsStarted;
    const quint64 generation = ++m_generation;
    QPointer<SidebarMacHover> self(this);
    const Read read = m_read;
    (void)QtConcurrent::run([self, read, generation] {
        const SidebarMacDetails details = read();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, details, generation] {
            if (!self || generation != self->m_generation || self->m_details == details)
                return;
            self->m_details = details;
            Q_EMIT self->detailsChanged();
        }, Qt::QueuedConnection);
    });
}

QString SidebarMacTexts::sinceText(qint64 seconds)
{
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    static const Unit kUnits[] = {
        {86400, QT_TRANSLATE_NOOP("SidebarMac", "1 day"), QT_TRANSLATE_NOOP("SidebarMac", "%1 days")},
        {3600, QT_TRANSLATE_NOOP("SidebarMac", "1 hour"), QT_TRANSLATE_NOOP("SidebarMac", "%1 hours")},
        {60, QT_TRANSLATE_NOOP("SidebarMac", "1 minute"), QT_TRANSLATE_NOOP("SidebarMac", "%1 minutes")},
    };
    for (const Unit &unit : kUnits) {
        const qint64 count = seconds / unit.seconds;
        if (count == 1)
            return QCoreApplication::translate("SidebarMac", unit.one);
        if (count > 1)
            return QCoreApplication::translate("SidebarMac", unit.many).arg(count);
    }
    return macText("less than a minute", "Summary card: how long since the computer last restarted");
}

QString SidebarMacTexts::memoryText(qint64 used, qint64 total)
{
    const QLocale locale;
    return macText("%1 of %2", "Summary card: memory in use of memory installed")
        .arg(locale.formattedDataSize(used, 1, QLocale::DataSizeSIFormat),
             locale.formattedDataSize(total, 0, QLocale::DataSizeSIFormat));
}

std::pair<QString, QString> SidebarMacTexts::splitModelName(const QString &name)
{
    const qsizetype open = name.indexOf(QStringLiteral(" ("));
    if (!name.endsWith(u')') || open < 0)
        return {name, {}};
    return {name.left(open), name.mid(open + 2, name.size() - open - 3)};
}
