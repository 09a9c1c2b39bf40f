#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// What a file on disk was when it was read: its size and modification time. A file whose
// stamp differs was changed by someone else since. Any thread.
struct MarkdownDiskStamp {
    qint64 size = -1;
    std::optional<QDateTime> modified;
    bool operator==(const MarkdownDiskStamp &) const = default;
    // The stamp of the file at `path` now; an unknown size and date when it cannot be read.
    static MarkdownDiskStamp of(const QString &path);
};

// The unsaved texts of Markdown files, by file URL, shared by every window for the whole
// run and kept in memory only: edits outlive the page that made them until the program
// quits. Main thread.
class MarkdownDrafts : public QObject {
    Q_OBJECT
public:
    explicit MarkdownDrafts(QObject *parent = nullptr);

    // The store of the run, made on first use with no drafts.
    static MarkdownDrafts &shared();

    // Each read first tells `reading`, so an editor holding back keystrokes hands them in.
    std::optional<QString> text(const QUrl &url) const;
    bool contains(const QUrl &url) const;
    bool isEmpty() const;
    QList<QUrl> urls() const;
    // Stores `text` as the draft of `url`; an equal draft changes nothing. `base` is the
    // stamp of the file the text was edited over; none keeps the one known.
    void set(const QUrl &url, const QString &text, const std::optional<MarkdownDiskStamp> &base = std::nullopt);
    // The stamp of the file the draft of `url` was made over, when known.
    std::optional<MarkdownDiskStamp> base(const QUrl &url) const;
    void remove(const QUrl &url);

Q_SIGNALS:
    // A draft was added, changed or removed.
    void changed(const QUrl &url);
    // The drafts are about to be read: whoever holds back an edit stores it now.
    void reading() const;

private:
    void aboutToRead() const;

    QHash<QUrl, QString> m_text;
    QHash<QUrl, MarkdownDiskStamp> m_base;
    mutable bool m_reading = false;
};
