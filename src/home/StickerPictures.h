#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The user's own pictures made into stickers: PNG files named by a UUID in
// $XDG_DATA_HOME/quendo/stickers. A picture is decoded with its size checked before any
// pixel is read and an allocation limit set, thumbnailed, given rounded photo-card corners
// and a white border, scaled to at most 512 pixels and written aside then renamed. Only
// names of the form <UUID>.png are ever loaded, so a stored name never reaches outside the
// folder. add(), sweep() and image() block: they run on a worker. picture() never touches
// the disk: the main thread paints with it and repaints on loaded(). A picture that cannot
// be read is remembered, so it is read once per run, not at every paint.
class StickerPictures : public QObject {
    Q_OBJECT
public:
    enum class Refusal : quint8 { notAPicture, tooBig, notSaved };
    struct Added {
        QString name;                    // the new file's name, when it was made
        std::optional<Refusal> refusal;  // why not, otherwise
        QString reason;                  // the system's words when it could not be saved
    };

    static constexpr qint64 kLargestFile = 104857600; // 100 MiB
    static constexpr int kRecentLimit = 12;
    static constexpr int kThumbnailSide = 1024;
    static constexpr int kStoredSide = 512;
    // A picture declaring more pixels than this, or a longer side, is not read.
    static constexpr qint64 kMostPixels = 100'000'000;
    static constexpr int kLongestSide = 20000;

    static StickerPictures &shared();
    explicit StickerPictures(const QString &folder);

    QString folder() const { return m_folder; }
    Added add(const QString &path);
    // The picture's image, cached; none for a name that is no <UUID>.png, or a file that is
    // gone or unreadable (remembered, never read again).
    std::optional<QImage> image(const QString &name);
    enum class State : quint8 { ready, failed, loading };
    struct Look {
        State state = State::failed;
        QImage image;
    };
    // What the cache knows, without touching the disk; a name not yet read is read on a
    // worker, and loaded(name) follows on this object's thread.
    Look picture(const QString &name);
    QStringList recentNames() const;
    // Deletes every PNG of the folder that is neither among the newest nor in `names`.
    void sweep(const QSet<QString> &names) const;

    static bool isPictureName(const QString &name);
    static QString refusalText(Refusal refusal, const QString &reason = {});
    // The steps after decoding, for a picture already read.
    static QImage photoCard(const QImage &image);
    static QImage bordered(const QImage &image);
    static QImage scaledDown(const QImage &image);

Q_SIGNALS:
    void loaded(const QString &name);

private:
    std::optional<std::optional<QImage>> known(const QString &name);
    void remember(const QString &name, const std::optional<QImage> &image);

    QString m_folder;
    QMutex m_mutex;
    QHash<QString, QImage> m_cache;
    QSet<QString> m_failed;
    QSet<QString> m_loading;
};
