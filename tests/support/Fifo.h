#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO named like a document, for readers that must never wait on one. When it goes it
// opens the FIFO for writing once and closes it, so a reader that did open it (the fault
// under test) gets the end of the file instead of holding its thread for good.
class Fifo {
public:
    explicit Fifo(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    }
    ~Fifo()
    {
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool made() const { return m_made; }
    QString path() const { return QFile::decodeName(m_path); }

private:
    QByteArray m_path;
    bool m_made = false;
};
