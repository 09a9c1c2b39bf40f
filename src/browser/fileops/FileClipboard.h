#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QMimeData;

// The program's one clipboard of files, over the desktop's clipboard. Cut and Copy write
// the files as text/uri-list and as the desktop file managers' own formats
// (x-special/gnome-copied-files with "copy" or "cut", application/x-kde-cutselection), so
// a cut or copy here pastes in the other file managers and the other way round. A cut of
// ours is known by our own data still being on the clipboard; a cut of another file
// manager by its marks. Main thread.
class FileClipboard : public QObject {
    Q_OBJECT
public:
    static FileClipboard &shared();

    void cut(const QStringList &paths);
    void copy(const QStringList &paths);
    // The local files on the clipboard, in order; empty when it holds none.
    QStringList filePaths() const;
    bool canPaste() const;
    // True when the clipboard holds a cut: ours, still untouched, or another file manager's.
    bool holdsCut() const;
    // True when `path` was cut here and not yet pasted (the views dim it).
    bool isCut(const QString &path) const;
    const QSet<QString> &cutPaths() const { return m_cutPaths; }
    void forgetCut();
    // When the clipboard holds a cut: empties it and forgets the cut; true then.
    bool clearCut();

    // The clipboard data for files (what cut and copy write).
    static QMimeData *mimeFor(const QStringList &paths, bool cut);

Q_SIGNALS:
    void cutPathsChanged();
    void contentsChanged();

private:
    FileClipboard();
    void setCutPaths(const QSet<QString> &paths);
    void clipboardChanged();

    QSet<QString> m_cutPaths;
    QPointer<const QMimeData> m_ours; // what our last Cut wrote, while the clipboard still holds it
    bool m_writing = false;
};
