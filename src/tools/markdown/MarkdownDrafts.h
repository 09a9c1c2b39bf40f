#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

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
    // Stores `text` as the draft of `url`; an equal draft changes nothing.
    void set(const QUrl &url, const QString &text);
    void remove(const QUrl &url);

Q_SIGNALS:
    // A draft was added, changed or removed.
    void changed(const QUrl &url);
    // The drafts are about to be read: whoever holds back an edit stores it now.
    void reading() const;

private:
    void aboutToRead() const;

    QHash<QUrl, QString> m_text;
    mutable bool m_reading = false;
};
