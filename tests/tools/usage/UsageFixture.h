/*
 * Swaps the process-wide time zone or default locale for the length of a scope, and gives tests
 * files and UTC times with chosen values.
 */
#pragma once

#include "support/DefaultLocale.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <ctime>
#include <cstdlib>
#include <string>

// Sets the process's time zone for one test and puts the old one back.
class ScopedTZ {
public:
    explicit ScopedTZ(const char *zone)
    {
        // Copied into a string because changing the environment can invalidate the pointer getenv
        // returns.
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        m_had = std::getenv("TZ") != nullptr;
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTZ()
    {
        if (m_had)
            qputenv("TZ", m_old.c_str());
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    // Tells an unset TZ from an empty one, since m_old is empty in both cases.
    bool m_had = false;
};

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale &locale) : m_old(QLocale()) { setDefaultLocaleWhileIdle(locale); }
    ~ScopedLocale() { setDefaultLocaleWhileIdle(m_old); }

private:
    QLocale m_old;
};

inline void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    // The time is set after the write is closed, as writing would update it again; ReadWrite
    // reopens without truncating.
    if (modified.isValid()) {
        f.open(QIODevice::ReadWrite);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
        f.close();
    }
}

// Text without Z or an offset is read as local time, so its result depends on the current zone.
inline QDateTime utc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC(); }
