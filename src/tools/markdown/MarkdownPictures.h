#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTextObjectInterface>

#include <optional>

// The pictures a Markdown note shows: those beside it, in its folder or a folder under it.
// Each is read and decoded on a worker, at most so large, and kept while the budget allows;
// until it has come, and when it cannot be read, its alt text stands in its place. An
// address on the web, or a place outside the note's folder, is never read. It draws the
// pictures of the documents it is registered with. Main thread.
class MarkdownPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // The object type of a picture in a drawn document, and its properties.
    static constexpr int kObject = QTextFormat::UserObject + 0x50;
    static constexpr int kPathProperty = QTextFormat::UserProperty + 0x4e0;
    static constexpr int kAltProperty = QTextFormat::UserProperty + 0x4e1;
    // A picture file larger than this is not read; a larger picture is decoded smaller, its
    // longest side this long; the decoded pictures kept take at most kKeptBytes.
    static constexpr qint64 kMostFileBytes = 64LL * 1024 * 1024;
    static constexpr int kLongestSide = 2048;
    static constexpr qint64 kKeptBytes = 96LL * 1024 * 1024;

    explicit MarkdownPictures(QObject *parent = nullptr);
    ~MarkdownPictures() override;

    // The note's folder; empty: no picture is read. A new folder forgets every picture.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Where `source`, a picture's address as the note writes it, lies: a file in `folder` or
    // under it, by its written path (relative, absolute or a file: address, percent-escapes
    // read). None for a web address or any other scheme, and for a place outside the folder.
    // Links are followed on the worker, which reads nothing that leads outside. Any thread.
    static std::optional<QString> localPath(const QString &folder, const QString &source);

    enum class State { asked, shown, missing };
    // The picture's state; the first look asks for it.
    State state(const QString &path);
    QImage picture(const QString &path) const;
    // How big the picture at `path` is drawn in a column `width` wide: its own size, narrowed
    // to the column; none until it has come or when it cannot be read.
    std::optional<QSizeF> shownSize(const QString &path, qreal width) const;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // Whether a drawn document holds a picture of this kind.
    static bool holdsPictures(const QTextDocument &document);
    static void markHoldsPictures(QTextDocument &document);

Q_SIGNALS:
    // A picture came, or was found unreadable: documents that show it are laid out again.
    void arrived(const QString &path);

private:
    struct Entry {
        State state = State::asked;
        QImage image;
        quint64 used = 0;
    };
    void take(quint64 generation, const QString &path, const QImage &image);
    void trim();

    QString m_folder;
    quint64 m_generation = 0;
    quint64 m_clock = 0;
    qint64 m_bytes = 0;
    QHash<QString, Entry> m_entries;
};
