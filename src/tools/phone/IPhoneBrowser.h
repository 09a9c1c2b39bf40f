#pragma once

#include "tools/phone/PhoneLibrary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class Defaults;

// The phones attached by cable, followed through the USB multiplexer's Listen connection,
// their catalogues and the copies from them. State lives on the main thread; every talk
// with the daemon or a phone runs on a worker and hands plain values back.
class IPhoneBrowser : public QObject {
    Q_OBJECT
public:
    struct Phone {
        enum class State : quint8 { connected, reading, restricted, ready };
        QString id;
        QString name;
        State state = State::connected;
        int percent = 0; // reading
        QString kind;
        std::optional<int> battery;
        qint64 deviceID = 0;
        QString serial;
        bool operator==(const Phone &) const = default;
    };

    struct CopyResult {
        QStringList copied; // paths of the copies, in the order made
        QStringList ids;
        int skipped = 0;
        QStringList failed; // names
    };

    static IPhoneBrowser &shared();
    explicit IPhoneBrowser(Defaults &defaults, QObject *parent = nullptr);
    ~IPhoneBrowser() override;

    // Starts following the daemon (only when its socket is known: under tests only the
    // fake's address); further calls do nothing.
    void start();
    bool isStarted() const { return bool(m_listener); }

    QList<Phone> phones() const { return m_phones; }
    std::optional<Phone> phone(const QString &id) const;
    QList<PhoneItem> items(const QString &id) const { return m_items.value(id); }
    QSet<QString> onMac(const QString &id) const { return m_onMac.value(id); }
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    // Opens a session and reads the catalogue (again).
    void open(const QString &id);
    void refreshOnMac(const QString &id);
    // Copies the items into the folder, never replacing a file; `done` runs on the main
    // thread with the outcome (not when the browser went first).
    void copy(const QList<PhoneItem> &items, const QString &phone, const QString &folder,
              std::function<void(const CopyResult &)> done);

    // Blocking copy of phone files into a folder: the worker's part, any thread.
    struct CopyJob {
        qint64 deviceID = 0;
        QString serial;
        QList<PhoneLibrary::Copy> copies;
        QHash<QString, QString> paths; // item id -> path on the phone
        QString folder;
        QSet<QString> taken;
    };
    static CopyResult copyFiles(CopyJob job);
    // The entry names of a folder in lower case; empty when it cannot be listed.
    static QSet<QString> takenNames(const QString &folder);

Q_SIGNALS:
    void phonesChanged();
    void itemsChanged(const QString &id);
    void onMacChanged(const QString &id);
    void queryChanged();

private:
    void attached(qint64 deviceID, const QString &serial);
    void detached(qint64 deviceID);
    void setPhone(const Phone &phone);
    void listen();

    Defaults &m_defaults;
    QList<Phone> m_phones;
    QHash<QString, QList<PhoneItem>> m_items;
    QHash<QString, QHash<QString, QString>> m_paths; // phone -> item id -> path on the phone
    QHash<QString, QSet<QString>> m_onMac;
    QHash<QString, std::shared_ptr<std::atomic<bool>>> m_reads; // phone -> cancel flag of its reading
    QString m_query;
    std::atomic<bool> m_stopping{false};
    std::mutex m_waitLock;
    std::condition_variable m_wake; // ends the listener's pause at once when stopping
    std::unique_ptr<std::thread> m_listener;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
