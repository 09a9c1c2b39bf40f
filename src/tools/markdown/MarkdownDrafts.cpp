#include "tools/markdown/MarkdownDrafts.h"

MarkdownDrafts::MarkdownDrafts(QObject *parent) : QObject(parent) {}

MarkdownDrafts &MarkdownDrafts::shared()
{
    static MarkdownDrafts *store = new MarkdownDrafts; // lives until the process ends
    return *store;
}

std::optional<QString> MarkdownDrafts::text(const QUrl &url) const
{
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
