#pragma once

#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownDrafts.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>



// One Markdown file open in a window's Markdown page: reads the file off the main thread,
// keeps the text as last read or written, how the page shows it and the texts of reading
// and saving failures. Unsaved text lives in the drafts store, not here, so it outlives the
// document. Main thread; only read() runs elsewhere.
class MarkdownDocument : public QObject {
    Q_OBJECT
public:
    enum class Mode : quint8 { preview, edit, split };
    struct Heading {
        int block = 0; // index of the heading's block in the parsed list
        int level = 1;
        QString title;
        bool operator==(const Heading &) const = default;
    };
    // What reading found: exactly one of text and problem is set.
    struct ReadResult {
        std::optional<QString> text;
        std::optional<QString> problem;
        std::optional<QDateTime> modified;
        std::optional<FileStamp> stamp; // of the file read, for noticing a later change on disk
    };

    static constexpr qint64 kMaxBytes = 5'000'000;

    // Lowercased extensions that mean Markdown.
    static const QSet<QString> &fileExtensions();
    static bool isMarkdownFile(const QString &path);
    static QString modeTitle(Mode mode);
    static QString modeRawValue(Mode mode);

    // `drafts` null: the shared store. Starts reading at once.
    MarkdownDocument(const QUrl &url, const std::optional<QUuid> &workspace, MarkdownDrafts *drafts = nullptr,
                     QObject *parent = nullptr);
    ~MarkdownDocument() override;

    QUrl url() const { return m_url; }
    std::optional<QUuid> workspace() const { return m_workspace; }
    MarkdownDrafts &drafts() const { return *m_drafts; }
    QString saved() const { return m_saved; }
    std::optional<QString> problem() const { return m_problem; }
    bool isLoading() const { return m_loading; }
    std::optional<QDateTime> modified() const { return m_modified; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool showsOutline() const { return m_showsOutline; }
    void setShowsOutline(bool shows);
    std::optional<QString> saveProblem() const { return m_saveProblem; }
    void setSaveProblem(const std::optional<QString> &problem);

    // The draft when there is one, else the saved text. Setting a text equal to the saved
    // one removes the draft; any other text becomes the draft.
    QString text() const;
    void setText(const QString &text);
    bool hasDraft() const;
    // The headings of the current text, in document order.
    QList<Heading> headings() const;
    static QList<Heading> headingsOf(const QList<MarkdownBlock> &blocks);
    // The headings among blocks [from, to). Any thread.
    static QList<Heading> headingsOf(const QList<MarkdownBlock> &blocks, qsizetype from, qsizetype to);

    // Reads the file again off the main thread; a running read is abandoned.
    void load();
    // The file work of loading: a regular file only, opened without blocking, at most
    // kMaxBytes, UTF-8 only. Any thread.
    static ReadResult read(const QString &path);

    // Whether the file on disk is another (its inode, size, modification or change time)
    // than the one the draft was made over, else the one last read or written, so that
    // saving would overwrite someone else's change: also a file replaced by one of the same
    // size and date, as sync tools and restores leave it.
    bool changedOnDisk() const;
    // Writes the current text through a replacement file in the file's folder, keeping its
    // permissions, through a symbolic link to its target. False, with saveProblem set on a
    // failed write, when nothing was written; refused silently while loading or unreadable.
    // `onlyIfUnchanged` refuses, silently too, a file changed on disk up to the moment of
    // writing (then changedOnDisk() says so).
    bool save(bool onlyIfUnchanged = false);
    void revert();
    // The file a save of `path` writes: the target of a symbolic link, else the path.
    static QString savedPath(const QString &path);
    // Writes `text` as UTF-8 through a replacement file beside the file saved (savedPath),
    // keeping its permissions; the system's reason when it could not. With `base`, only
    // while the file is still the one of that stamp.
    static std::optional<QString> writeText(const QString &path, const QString &text,
                                            const std::optional<FileStamp> &base = std::nullopt);
    static QString saveFailureText(const QString &fileName, const QString &reason);

Q_SIGNALS:
    void textChanged();
    void loadingChanged();
    void modeChanged();
    void showsOutlineChanged();
    void saveProblemChanged();
    void modifiedChanged();

private:
    void applyRead(quint64 generation, const ReadResult &result);
    // The file the text on show was made over.
    std::optional<FileStamp> knownStamp() const;

    QUrl m_url;
    std::optional<QUuid> m_workspace;
    QPointer<MarkdownDrafts> m_drafts;
    QString m_saved;
    std::optional<QString> m_problem;
    bool m_loading = false;
    std::optional<QDateTime> m_modified;
    std::optional<FileStamp> m_stamp;
    Mode m_mode = Mode::preview;
    bool m_showsOutline = true;
    std::optional<QString> m_saveProblem;
    quint64 m_generation = 0;
};
