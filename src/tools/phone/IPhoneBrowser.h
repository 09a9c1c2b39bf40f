#pragma once

#include "tools/phone/PhoneLibrary.h"

#include <QCache>
#include <QHash>
#include <QImage>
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

    // A picture of the item no larger than `pixels` on its longer side: from the cache at
    // once, else null now and `pictureReady` once it came. Tiles read only a JPEG's embedded
    // thumbnail; screenshots, and every picture of the look, read the whole file; a video,
    // or a picture without a thumbnail, gives none. One request at a time off the main
    // thread, the newest first. Main thread.
    QImage picture(const QString &phone, const PhoneItem &item, int pixels);
    static constexpr int kTilePixels = 300;
    static constexpr int kLookPixels = 1600;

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
    void pictureReady(const QString &itemId, int pixels);

private:
    void attached(qint64 deviceID, const QString &serial);
    void detached(qint64 deviceID);
    void setPhone(const Phone &phone);
    void listen();
    void pictureArrived(const QString &key, const QString &itemId, int pixels, const QImage &image);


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
    // Hands work done on other threads to the main thread while the browser lives; the
    // destructor closes it, so a late result never reaches a browser that went.
    struct Mailbox;
    std::shared_ptr<Mailbox> m_mailbox;
    struct PictureWork;
    std::shared_ptr<PictureWork> m_pictureWork;
    QCache<QString, QImage> m_pictures{400};
    QSet<QString> m_pictureAsked; // asked and not answered, or answered with nothing
};
