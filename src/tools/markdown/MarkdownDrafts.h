#pragma once

#include "platform/FileStamp.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ClockTimer;

// The unsaved texts of Markdown files, by file URL, shared by every window for the whole
// run: edits outlive the page that made them until the program quits. Once keepOnDisk() is
// called each draft is also kept as the user types, a moment after the last change, in a
// recovery file of its own (0600, in a 0700 folder), so a kill, a logout or a crash loses at
// most that moment; a draft saved or thrown away takes its file with it, and the next start
// takes back what is left (restoreKept(), recovered()). Main thread; the files are written
// on a thread of their own.
class MarkdownDrafts : public QObject {
    Q_OBJECT
public:
    explicit MarkdownDrafts(QObject *parent = nullptr);
    ~MarkdownDrafts() override;

    // The store of the run, made on first use with no drafts.
    static MarkdownDrafts &shared();

    // Each read first tells `reading`, so an editor holding back keystrokes hands them in.
    std::optional<QString> text(const QUrl &url) const;
    bool contains(const QUrl &url) const;
    bool isEmpty() const;
    QList<QUrl> urls() const;
    // Stores `text` as the draft of `url`; an equal draft changes nothing. `base` is the
    // stamp of the file the text was edited over: the first one given while the draft lasts
    // stays, as the text was made over that file.
    void set(const QUrl &url, const QString &text, const std::optional<FileStamp> &base = std::nullopt);
    // The stamp of the file the draft of `url` was made over, when known.
    std::optional<FileStamp> base(const QUrl &url) const;
    void remove(const QUrl &url);
    // Every draft gone (the user chose not to save them).
    void clear();

    // ---- Recovery ----
    // Keeps the drafts in `folder` from now on, one file per draft; empty stops keeping.
    void keepOnDisk(const QString &folder);
    QString keptFolder() const { return m_folder; }
    // Writes what waits to be kept now, editors' held-back keystrokes included (at quit, at
    // a signal, when the session ends); returns once it is on disk.
    void keepNow();
    // Reads the drafts a run before this one left in the folder (on a worker); the ones for
    // files that have no draft now are added, marked recovered, and told by recovered().
    void restoreKept();
    // The draft of `url` came from a run before this one and is unchanged since.
    bool isRecovered(const QUrl &url) const { return m_recovered.contains(url); }
    // The recovery file of the draft of `url` in `folder`.
    static QString keptPath(const QString &folder, const QUrl &url);
    // A moment after the last change, the changed drafts go to disk.
    static constexpr double kKeepDelay = 1.0;
    // Recovery files read at most: one draft at most MarkdownDocument::kMaxBytes of text.
    static constexpr qint64 kLargestKept = 64 << 20;
    static constexpr int kMostKept = 200;

Q_SIGNALS:
    // A draft was added, changed or removed.
    void changed(const QUrl &url);
    // The drafts are about to be read: whoever holds back an edit stores it now.
    void reading() const;
    // Drafts of a run before this one were taken back.
    void recovered(const QList<QUrl> &urls);
    // A draft could not be kept on disk (the system's reason): told once, and again only
    // after keeping has worked since.
    void keepFailed(const QString &reason);

private:
    void aboutToRead() const;
    void noteChanged(const QUrl &url);
    void writeKept(bool wait);
    void noteKept(const QString &failure);

    QHash<QUrl, QString> m_text;
    QHash<QUrl, FileStamp> m_base;
    QSet<QUrl> m_recovered;
    mutable bool m_reading = false;
    QString m_folder;
    QSet<QUrl> m_toKeep; // drafts changed since they were last kept
    ClockTimer *m_keepTimer = nullptr;
    bool m_keepFailing = false;
};
