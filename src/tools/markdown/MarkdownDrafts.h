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

    std::optional<QString> text(const QUrl &url) const;
    bool contains(const QUrl &url) const { return m_text.contains(url); }
    bool isEmpty() const { return m_text.isEmpty(); }
    QList<QUrl> urls() const { return m_text.keys(); }
    // Stores `text` as the draft of `url`; an equal draft changes nothing.
    void set(const QUrl &url, const QString &text);
    void remove(const QUrl &url);

Q_SIGNALS:
    // A draft was added, changed or removed.
    void changed(const QUrl &url);

private:
    QHash<QUrl, QString> m_text;
};
