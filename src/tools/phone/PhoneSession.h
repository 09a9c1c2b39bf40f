#pragma once

#include "tools/phone/PhoneLibrary.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MuxSocket;

// The file service of a phone (AFC) over a tunnel that is already open. Replies are capped
// before their bodies are read; any failure ends the connection's use. Blocking.
class AfcClient {
public:
    explicit AfcClient(MuxSocket &socket) : m_socket(socket) {}

    std::optional<QStringList> list(const QString &path);
    // The file's facts as the service names them (st_size, st_ifmt, st_birthtime, …).
    std::optional<QHash<QString, QString>> info(const QString &path);
    // The facts of many files, asked a window at a time without waiting for each answer;
    // a file the service does not know has none. None when the connection failed.
    std::optional<QList<std::optional<QHash<QString, QString>>>> infos(const QStringList &paths);
    std::optional<quint64> openForReading(const QString &path);
    // Up to `count` bytes; an empty result at the end; none on failure.
    std::optional<QByteArray> read(quint64 handle, quint64 count);
    // Moves the handle's position to `offset` from the file's start.
    bool seek(quint64 handle, quint64 offset);
    void close(quint64 handle);

    struct Reply {
        quint64 operation = 0;
        QByteArray payload;
        bool refused = false; // a status other than success
    };
    struct Request {
        quint64 operation = 0;
        QByteArray header;
    };
    // Sends the requests a window at a time and reads their answers, in order; none when
    // the connection failed.
    std::optional<QList<Reply>> exchange(const QList<Request> &requests);
    static Request openRequest(const QString &path);
    static Request seekRequest(quint64 handle, quint64 offset);
    static Request readRequest(quint64 handle, quint64 count);
    static Request closeRequest(quint64 handle);

private:
    std::optional<Reply> request(quint64 operation, const QByteArray &header, const QByteArray &data = {});
    QByteArray frame(quint64 operation, const QByteArray &header, const QByteArray &data = {});
    Reply receive(); // throws MuxSocket::Failure

    MuxSocket &m_socket;
    quint64 m_packet = 0;
};

// A session with one phone: the pair record the daemon keeps, the lockdown handshake, and
// the file service started over it. Opened per piece of work, off the main thread.
class PhoneSession {
public:
    enum class Outcome : quint8 { ok, restricted, gone };

    // Opens; `outcome` says why when it did not.
    PhoneSession(qint64 deviceID, const QString &serial);
    ~PhoneSession();

    Outcome outcome() const { return m_outcome; }
    std::optional<int> battery() const { return m_battery; }
    AfcClient *files() { return m_files.get(); }

    struct Catalogue {
        Outcome outcome = Outcome::gone;
        QList<PhoneItem> items;
        QHash<QString, QString> paths; // item id -> path on the phone
        std::optional<int> battery;
    };
    // Walks DCIM; `progress` gets the share of folders walked (0 … 100).
    static Catalogue readCatalogue(qint64 deviceID, const QString &serial, const QDateTime &now,
                                   const std::function<void(int)> &progress, const std::atomic<bool> &cancel);

    // The lengths of many videos at once: opened, read and closed many at a time, each
    // round reading the window every movie still needs.
    static QList<std::optional<double>> videoLengths(AfcClient &files, const QStringList &phonePaths, const QList<qint64> &sizes);

    // Copies one file of the phone into an open descriptor; false on any failure.
    bool download(const QString &phonePath, int fd);
    // The first `count` bytes of a file of the phone (all of a shorter one); none on failure.
    std::optional<QByteArray> readStart(const QString &phonePath, qint64 count);

private:
    Outcome m_outcome = Outcome::gone;
    std::optional<int> m_battery;
    std::unique_ptr<MuxSocket> m_lockdown;
    std::unique_ptr<MuxSocket> m_afcSocket;
    std::unique_ptr<AfcClient> m_files;
};
