#include "tools/markdown/MarkdownDrafts.h"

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

void MarkdownDrafts::set(const QUrl &url, const QString &text)
{
    auto it = m_text.find(url);
    if (it != m_text.end() && *it == text)
        return;
    m_text.insert(url, text);
    Q_EMIT changed(url);
}

void MarkdownDrafts::remove(const QUrl &url)
{
    if (m_text.remove(url))
        Q_EMIT changed(url);
}
