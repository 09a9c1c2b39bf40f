#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The user's own pictures made into stickers: PNG files named by a UUID in
// $XDG_DATA_HOME/quendo/stickers. A picture is decoded with its size checked before any
// pixel is read and an allocation limit set, thumbnailed, given rounded photo-card corners
// and a white border, scaled to at most 512 pixels and written aside then renamed. Only
// names of the form <UUID>.png are ever loaded, so a stored name never reaches outside the
// folder. add() and sweep() block: they run on a worker. image() is safe from any thread.
class StickerPictures {
public:
    enum class Refusal : quint8 { notAPicture, tooBig };
    struct Added {
        QString name;                    // the new file's name, when it was made
        std::optional<Refusal> refusal;  // why not, otherwise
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
    // gone or unreadable.
    std::optional<QImage> image(const QString &name);
    QStringList recentNames() const;
    // Deletes every PNG of the folder that is neither among the newest nor in `names`.
    void sweep(const QSet<QString> &names) const;

    static bool isPictureName(const QString &name);
    static QString refusalText(Refusal refusal);
    // The steps after decoding, for a picture already read.
    static QImage photoCard(const QImage &image);
    static QImage bordered(const QImage &image);
    static QImage scaledDown(const QImage &image);

private:
    QString m_folder;
    QMutex m_mutex;
    QHash<QString, QImage> m_cache;
};
