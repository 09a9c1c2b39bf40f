#pragma once

#include "platform/Clock.h"
#include "platform/CompactOptional.h"
#include "platform/SharedText.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class DirectoryModel;

// The screenshots a pane's listing cannot see at once: pictures whose capture mark comes
// a few seconds after they appear, and pictures that say "Screenshot" only in their Exif
// comment. The pane marks what this finds (found()) in its listing.
//
// Made and kept by its pane, on the main thread. The listing is looked through and the
// pictures read on the program's pools; an answer for a folder the pane has left, or for
// an earlier listing, is dropped. Every delay goes through Clock::shared().
class PaneScreenshots : public QObject {
    Q_OBJECT
public:
    explicit PaneScreenshots(DirectoryModel &pane);
    ~PaneScreenshots() override;

    // After each listing applied: looks for pictures added lately whose capture mark may
    // still come, and reads the pictures never asked about (or changed since).
    void listed(const QDateTime &now);

    // Pictures read at most per worker task: a move away stops the work after the batch
    // in hand.
    static constexpr qsizetype kBatch = 50;

Q_SIGNALS:
    // These listed pictures are screenshots.
    void found(const QStringList &paths);
    // A picture added lately got its capture mark: the listing is to be read again.
    void captureMarked();

private:
    // A picture to read, by the texts its listed item holds (no path of its own until read):
    // a folder of 20,000 pictures would otherwise hold a second copy of their paths.
    struct Picture {
        SharedText folder;
        QString name;
        CompactOptional<QDateTime> modified;
    };
    void watchNewPictures(const QDateTime &now);
    void lookForNewPictures(quint64 generation, const QDateTime &deadline, const QStringList &pictures,
                            const QString &folder);
    void checkInside();
    void checkBatch(quint64 generation, qsizetype from, const QString &folder);
    void dropChecking();
    static QString pathOf(const Picture &picture);

    DirectoryModel &m_pane;
    quint64 m_newImagesGeneration = 0;
    quint64 m_insideGeneration = 0;
    Clock::Handle m_newImagesTimer = 0;
    // Pictures asked about, by folder and then by name (the listing's own name texts):
    // the date they had and whether they are screenshots.
    using Answers = QHash<QString, std::pair<CompactOptional<QDateTime>, bool>>;
    QHash<QString, Answers> m_answers;
    // The pictures the current look inside reads, a batch at a time.
    QList<Picture> m_checking;
};
