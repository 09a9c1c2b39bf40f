/*
 * Puts lists of files on the system clipboard in several formats at once, and reads them back from
 * the URL list or, failing that, from the GNOME text. cut() and copy() raise m_writing around
 * their own write, so that clipboardChanged(), connected to the clipboard's dataChanged signal,
 * ignores it; they then update the cut state and emit contentsChanged() themselves. m_ours and
 * m_cutPaths together describe a pending cut, and forgetCut() drops both.
 */
#include "browser/fileops/FileClipboard.h"

#include "platform/AssignChanged.h"
#include "platform/PathText.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kGnome = QStringLiteral("x-special/gnome-copied-files");
const QString kKdeCut = QStringLiteral("application/x-kde-cutselection");

QClipboard *board()
{
    // Null when the application object is missing or is not a QGuiApplication, since the clipboard
    // needs one; callers test for it.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}

FileClipboard &FileClipboard::shared()
{
    // Created on first use and never deleted, so no destructor runs at exit, when the application
    // object may be gone.
    static FileClipboard *instance = new FileClipboard;
    return *instance;
}

FileClipboard::FileClipboard()
{
    if (QClipboard *clipboard = board())
        connect(clipboard, &QClipboard::dataChanged, this, &FileClipboard::clipboardChanged);
}

QMimeData *FileClipboard::mimeFor(const QStringList &paths, bool cut)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString &path : paths) {
        const QUrl url = PathText::fileUrl(QDir::cleanPath(path)); // exact bytes, as drags carry them
        urls.append(url);
        gnome += '\n' + url.toEncoded();
    }
    mime->setUrls(urls);
    mime->setData(kGnome, gnome);
    mime->setData(kKdeCut, cut ? "1" : "0");
    return mime;
}

void FileClipboard::cut(const QStringList &paths)
{
    QClipboard *clipboard = board();
    if (!clipboard)
        return;
    QMimeData *mime = mimeFor(paths, true);
    // setMimeData() takes ownership and can emit dataChanged before it returns, while m_ours still
    // names the earlier data; without the flag clipboardChanged() would take this write for a
    // foreign one.
    m_writing = true;
    clipboard->setMimeData(mime);
    m_writing = false;
    m_ours = mime;
    QSet<QString> cutPaths;
    for (const QString &path : paths)
        cutPaths.insert(QDir::cleanPath(path));
    setCutPaths(cutPaths);
    // Sent after the cut paths are set, so a slot that calls isCut() gets the new answer.
    Q_EMIT contentsChanged();
}

void FileClipboard::copy(const QStringList &paths)
{
    QClipboard *clipboard = board();
    if (!clipboard)
        return;
    m_writing = true;
    clipboard->setMimeData(mimeFor(paths, false));
    m_writing = false;
    forgetCut();
    Q_EMIT contentsChanged();
}

QStringList FileClipboard::filePaths() const
{
    QStringList paths;
    const QClipboard *clipboard = board();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return paths;
    QList<QUrl> urls = mime->urls();
    if (urls.isEmpty() && mime->hasFormat(kGnome)) {
        const QList<QByteArray> lines = mime->data(kGnome).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            urls.append(QUrl::fromEncoded(lines.at(i).trimmed()));
    }
    for (const QUrl &url : std::as_const(urls)) {
        if (!url.isLocalFile())
            return {}; // web links, text and pictures are never taken for files
        paths.append(QDir::cleanPath(PathText::pathOfUrl(url)));
    }
    return paths;
}

bool FileClipboard::canPaste() const
{
    return !filePaths().isEmpty();
}

bool FileClipboard::holdsCut() const
{
    const QClipboard *clipboard = board();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return false;
    if (m_ours && mime == m_ours.data())
        return true;
    if (mime->data(kKdeCut).trimmed() == "1")
        return true;
    // The newline is part of the test: the word "cut" with no URL after it doesn't count.
    return mime->data(kGnome).startsWith("cut\n");
}

bool FileClipboard::isCut(const QString &path) const
{
    if (m_cutPaths.isEmpty())
        return false;
    // Cleaned as cut() cleaned its own set, so /a/b/ matches /a/b.
    return m_cutPaths.contains(QDir::cleanPath(path));
}

void FileClipboard::forgetCut()
{
    m_ours.clear();
    setCutPaths({});
}

bool FileClipboard::clearCut()
{
    if (!holdsCut())
        return false;
    if (QClipboard *clipboard = board()) {
        m_writing = true;
        clipboard->clear();
        m_writing = false;
    }
    forgetCut();
    Q_EMIT contentsChanged();
    return true;
}

void FileClipboard::setCutPaths(const QSet<QString> &paths)
{
    assignChanged(this, m_cutPaths, paths, &FileClipboard::cutPathsChanged);
}

void FileClipboard::clipboardChanged()
{
    if (m_writing)
        return;
    // Another program (or a text copy of ours) wrote the clipboard: our cut is stale.
    const QClipboard *clipboard = board();
    if (!m_cutPaths.isEmpty() && (!clipboard || !m_ours || clipboard->mimeData() != m_ours.data()))
        forgetCut();
    Q_EMIT contentsChanged();
}
