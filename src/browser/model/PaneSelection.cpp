#include "browser/model/PaneSelection.h"

#include <QDir>

PaneSelection::PaneSelection(QObject *parent)
    : QObject(parent)
{
}

void PaneSelection::set(const QSet<QString> &paths)
{
    if (paths != m_paths) {
        m_paths = paths;
        Q_EMIT changed();
    }
    Q_EMIT settled();
}

void PaneSelection::add(const QString &path)
{
    if (!m_paths.contains(path)) {
        m_paths.insert(path);
        Q_EMIT changed();
    }
    Q_EMIT settled();
}

void PaneSelection::remove(const QSet<QString> &paths)
{
    if (paths.isEmpty() || !m_paths.intersects(paths))
        return;
    m_paths.subtract(paths);
    Q_EMIT changed();
    Q_EMIT settled();
}

void PaneSelection::select(const QString &path, bool toggling)
{
    if (toggling) {
        if (m_paths.contains(path))
            m_paths.remove(path);
        else
            m_paths.insert(path);
        Q_EMIT changed();
        Q_EMIT settled();
    } else {
        set({path});
    }
    m_anchor = path;
    setCursor(path);
}

void PaneSelection::selectRange(const QString &path, bool adding, const QList<FileItem> &rows)
{
    qsizetype anchorAt = -1;
    qsizetype pathAt = -1;
    for (qsizetype i = 0; i < rows.size() && (anchorAt < 0 || pathAt < 0); ++i) {
        const QString rowPath = rows.at(i).path();
        if (anchorAt < 0 && !m_anchor.isEmpty() && rowPath == m_anchor)
            anchorAt = i;
        if (pathAt < 0 && rowPath == path)
            pathAt = i;
    }
    if (anchorAt < 0 || pathAt < 0) {
        select(path, adding);
        return;
    }
    QSet<QString> range = adding ? m_paths : QSet<QString>();
    for (qsizetype i = std::min(anchorAt, pathAt); i <= std::max(anchorAt, pathAt); ++i)
        range.insert(rows.at(i).path());
    set(range);
    setCursor(path);
}

void PaneSelection::keepOnly(const std::function<bool(const QString &path)> &isVisible)
{
    QSet<QString> kept;
    for (const QString &path : std::as_const(m_paths))
        if (isVisible(path))
            kept.insert(path);
    if (kept.size() >= m_paths.size())
        return;
    set(kept);
    if (!isVisible(m_anchor))
        m_anchor.clear();
    if (!isVisible(m_cursor))
        setCursor(QString());
}

void PaneSelection::setCursor(const QString &path)
{
    if (path == m_cursor)
        return;
    m_cursor = path;
    Q_EMIT cursorChanged();
}

void PaneSelection::setPending(const QString &path, bool peek, bool rename)
{
    m_pending = {path.isEmpty() ? QString() : QDir::cleanPath(path), {}, peek, rename};
}
