#include "tools/markdown/MarkdownDrafts.h"

#include <QFile>

#include <sys/stat.h>

MarkdownDiskStamp MarkdownDiskStamp::of(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    return {qint64(st.st_size), QDateTime::fromMSecsSinceEpoch(ms)};
}

MarkdownDrafts::MarkdownDrafts(QObject *parent) : QObject(parent) {}

MarkdownDrafts &MarkdownDrafts::shared()
{
    static MarkdownDrafts *store = new MarkdownDrafts; // lives until the process ends
    return *store;
}

void MarkdownDrafts::aboutToRead() const
{
    if (m_reading)
        return;
    m_reading = true;
    Q_EMIT reading();
    m_reading = false;
}

bool MarkdownDrafts::contains(const QUrl &url) const
{
    aboutToRead();
    return m_text.contains(url);
}

bool MarkdownDrafts::isEmpty() const
{
    aboutToRead();
    return m_text.isEmpty();
}

QList<QUrl> MarkdownDrafts::urls() const
{
    aboutToRead();
    return m_text.keys();
}

std::optional<QString> MarkdownDrafts::text(const QUrl &url) const
{
    aboutToRead();
    const auto it = m_text.constFind(url);
    if (it == m_text.constEnd())
        return std::nullopt;
    return *it;
}

void MarkdownDrafts::set(const QUrl &url, const QString &text, const std::optional<MarkdownDiskStamp> &base)
{
    if (base)
        m_base.insert(url, *base);
    auto it = m_text.find(url);
    if (it != m_text.end() && *it == text)
        return;
    m_text.insert(url, text);
    Q_EMIT changed(url);
}

std::optional<MarkdownDiskStamp> MarkdownDrafts::base(const QUrl &url) const
{
    const auto it = m_base.constFind(url);
    if (it == m_base.constEnd() || !m_text.contains(url))
        return std::nullopt;
    return *it;
}

void MarkdownDrafts::remove(const QUrl &url)
{
    m_base.remove(url);
    if (m_text.remove(url))
        Q_EMIT changed(url);
}
