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
namespace PhoneDaemon {
class Events;
}

// The phones attached by cable, followed through the usbmux daemon's news of them,
// their catalogues and the copies from them. State lives on the main thread; every talk
// with the daemon or a phone runs on a worker and hands plain values back.
class IPhoneBrowser : public QObject {
    Q_OBJECT
public:
    struct Phone {
        // unreachable: on the USB bus while the usbmux daemon does not answer.
        enum class State : quint8 { connected, reading, restricted, ready, unreachable };
        // Why a restricted phone shows nothing: locked, or not trusting this computer yet.
        enum class Restriction : quint8 { locked, untrusted };
        QString id;
        QString name;
        State state = State::connected;
        int percent = 0; // reading
        Restriction restriction = Restriction::locked;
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
        bool stopped = false; // cancelled before every item was tried
    };
    // How far a copy is: bytes of the items to copy, and items done.
    struct CopyProgress {
        qint64 bytesDone = 0;
        qint64 bytesTotal = 0;
        int itemsDone = 0;
        int itemsTotal = 0;
    };
    // Whether the usbmux daemon answers: before the first try it is not known.
    enum class Service : quint8 { unknown, running, missing };

    static IPhoneBrowser &shared();
    explicit IPhoneBrowser(Defaults &defaults, QObject *parent = nullptr);
    ~IPhoneBrowser() override;

    // Starts following the daemon (under tests only the fake's, never the system's);
    // further calls do nothing.
    void start();
    bool isStarted() const { return bool(m_listener); }
    Service service() const { return m_service; }
    // While the daemon does not answer: whether its program is installed (it needs starting).
    bool isDaemonInstalled() const { return m_daemonInstalled; }

    QList<Phone> phones() const { return m_phones; }
    std::optional<Phone> phone(const QString &id) const;
    // The phone's items in the order read: while a reading runs (isReading), those read so far.
    QList<PhoneItem> items(const QString &id) const { return m_items.value(id); }
    // The same items newest first, with the page's lists, made off the main thread.
    std::shared_ptr<const PhoneLibrary::Index> index(const QString &id) const;
    QSet<QString> onComputer(const QString &id) const { return m_onComputer.value(id); }
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    // The words read in screenshots: item id -> the recognised lines joined by "\n"; an
    // entry means the item was read ("" when nothing was found or its picture failed).
    QHash<QString, QString> screenshotText() const { return m_screenshotText; }
    // Screenshots too large to read (past the most read of a file, or past what a picture
    // may take decoded): item ids, never among the read, not read again while the phone stays.
    QSet<QString> screenshotsTooLarge() const { return m_screenshotsTooLarge; }
    bool isReadingText() const { return m_readingText; }
    // Screenshots cannot be read here: the text library or its English model is missing.
    bool isTextUnavailable() const { return m_textUnavailable; }
    // Reads, one item at a time off the main thread, the items of the phone not read yet;
    // returns at once when none is left or a reading pass runs already.
    void readScreenshots(const QString &phone, const QList<PhoneItem> &items);
    // Ends the running pass after the item in hand; what was read stays.
    void stopReadingScreenshots();

    // A picture of the item no larger than `pixels` on its longer side: from the cache at
    // once, else null now and `pictureReady` once it came. Tiles read only a JPEG's embedded
    // thumbnail; screenshots, HEIC photos (their thumbnail lies inside) and every picture of
    // the look read the whole file; a video gives its first frame, from its first megabytes
    // and its index; a picture without a thumbnail gives none. One request at a time off
    // the main thread, the newest first. A picture that gave nothing is asked for again
    // only by a caller that shows the item anew (`anew`: a tile come into view, a look
    // opened), so a tile drawn again never asks the phone twice. Main thread.
    QImage picture(const QString &phone, const PhoneItem &item, int pixels, bool anew = false);
    static constexpr int kTilePixels = 300;
    static constexpr int kLookPixels = 1600;
    // A phone on USB that the daemon does not reach for this long is shown as unreachable.
    static constexpr double kUnreachableAfterSeconds = 5;

    // Opens a session and reads the catalogue (again). `quietly`: a restricted phone stays
    // shown as it is unless its session opens (the page tries a locked phone now and then).
    void open(const QString &id, bool quietly = false);
    // Whether a reading of the phone's catalogue runs.
    bool isReading(const QString &id) const;
    // Reads the phone's battery again, off the main thread (the page asks now and then).
    void refreshStatus(const QString &id);
    void refreshOnComputer(const QString &id);
    // Copies the items into the folder, never replacing a file; `done` runs on the main
    // thread with the outcome (not when the browser went first), `progress` now and then
    // before it. Gives the copy's number for cancelCopy.
    quint64 copy(const QList<PhoneItem> &items, const QString &phone, const QString &folder,
                 std::function<void(const CopyResult &)> done, std::function<void(const CopyProgress &)> progress = {});
    // Stops a copy after the read in hand; what was copied stays, the partial goes.
    void cancelCopy(quint64 copy);

    // Blocking copy of phone files into a folder: the worker's part, any thread.
    struct CopyJob {
        QString serial;
        QList<PhoneLibrary::Copy> copies;
        QHash<QString, QString> paths; // item id -> path on the phone
        QString folder;
        QSet<QString> taken;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::function<void(const CopyProgress &)> progress; // on the worker, at most ten a second
    };
    static CopyResult copyFiles(CopyJob job);
    // The entry names of a folder in lower case; empty when it cannot be listed.
    static QSet<QString> takenNames(const QString &folder);

Q_SIGNALS:
    void phonesChanged();
    void serviceChanged();
    void itemsChanged(const QString &id);
    void onComputerChanged(const QString &id);
    void queryChanged();
    void pictureReady(const QString &itemId, int pixels);
    void screenshotTextChanged();
    void readingTextChanged();

private:
    void attached(qint64 deviceID, const QString &serial);
    void detached(qint64 deviceID);
    void paired(qint64 deviceID);
    void setService(Service service, bool installed = false);
    // Phones the kernel lists on USB while the daemon does not answer.
    void seenOnUsb(const QList<std::pair<QString, QString>> &serialsAndProducts);
    void setReadingText(bool reading);
    void setPhone(const Phone &phone);
    void watchDaemon();
    void pictureArrived(const QString &key, const QString &itemId, int pixels, const QImage &image);
    // Shows the items of a catalogue read (so far, while `complete` is false).
    void catalogueArrived(const QString &id, const QList<PhoneItem> &items, const QHash<QString, QString> &paths,
                          const std::shared_ptr<const PhoneLibrary::Index> &index);


    Defaults &m_defaults;
    QList<Phone> m_phones;
    QHash<QString, QList<PhoneItem>> m_items;
    QHash<QString, std::shared_ptr<const PhoneLibrary::Index>> m_indexes;
    QHash<QString, QHash<QString, QString>> m_paths; // phone -> item id -> path on the phone
    QHash<QString, QSet<QString>> m_onComputer;
    QHash<QString, std::shared_ptr<std::atomic<bool>>> m_reads; // phone -> cancel flag of its reading
    QHash<quint64, std::shared_ptr<std::atomic<bool>>> m_copies; // running copies' cancel flags
    QHash<QString, double> m_seenOnUsb; // phone -> when first seen on USB while the daemon did not answer
    QSet<QString> m_statusReads; // phones whose battery is being read
    quint64 m_lastCopy = 0;
    QString m_query;
    Service m_service = Service::unknown;
    QHash<QString, QString> m_screenshotText;
    QSet<QString> m_screenshotsTooLarge;
    bool m_readingText = false;
    bool m_textUnavailable = false;
    bool m_daemonInstalled = false;
    std::shared_ptr<std::atomic<bool>> m_stopReading;
    QString m_readingPhone; // the phone the running pass reads
    QSet<QString> m_textUnreachable; // phones a pass could not reach: not read again until they come again
    std::atomic<bool> m_stopping{false};
    std::mutex m_waitLock;
    std::condition_variable m_wake; // ends the listener's pause at once when stopping
    std::unique_ptr<PhoneDaemon::Events> m_events;
    std::unique_ptr<std::thread> m_listener; // asks now and then whether the daemon answers
    // Hands work done on other threads to the main thread while the browser lives; the
    // destructor closes it, so a late result never reaches a browser that went.
    struct Mailbox;
    std::shared_ptr<Mailbox> m_mailbox;
    struct PictureWork;
    std::shared_ptr<PictureWork> m_pictureWork;
    QCache<QString, QImage> m_pictures{400};
    QSet<QString> m_pictureAsked;  // asked and not answered yet
    QSet<QString> m_pictureFailed; // answered with nothing: asked again when shown anew
};
