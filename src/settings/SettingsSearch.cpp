/*
 * Collects searchable settings from the functions the pages register, and filters them by the
 * words of a query. Query words and entry texts both pass through folded(), so holdsAll() can
 * compare them as plain substrings.
 */
#include "settings/SettingsSearch.h"

#include <QMap>
#include <QRegularExpression>

namespace SettingsSearch {

namespace {

// Created on first use, so registering works however early it happens. The key is the page's
// number, which makes entries() follow page order.
QMap<int, std::function<QList<Entry>()>> &registry()
{
    static QMap<int, std::function<QList<Entry>()>> pages;
    return pages;
}

// Case and accents ignored: decomposed, marks dropped, case folded.
QString folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    return plain.toCaseFolded();
}

// The words must already be folded; only the text is folded here.
bool holdsAll(const QString &text, const QStringList &words)
{
    const QString haystack = folded(text);
    return std::all_of(words.cbegin(), words.cend(), [&haystack](const QString &w) { return haystack.contains(w); });
}

}

QString Entry::location() const
{
    const QString title = SettingsPages::title(page);
    return group ? title + QStringLiteral(" \u203A ") + *group : title;
}

void registerEntries(SettingsPage page, std::function<QList<Entry>()> entries)
{
    // Registering a page again replaces its earlier function.
    registry().insert(int(page), std::move(entries));
}

QList<Entry> entries()
{
    QList<Entry> all;
    for (const auto &make : std::as_const(registry()))
        all.append(make());
    return all;
}

QList<Entry> results(const QString &query, const QList<Entry> &among)
{
    QStringList words;
    for (const QString &word : query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.append(folded(word));
    if (words.isEmpty())
        return {};
    QList<Entry> byTitle, rest;
    for (const Entry &entry : among) {
        // The words may be spread over these fields; the spaces between them keep a word from
        // matching across two neighbours.
        const QString text = entry.title + u' ' + entry.group.value_or(QString()) + u' '
            + SettingsPages::title(entry.page) + u' ' + entry.words;
        if (!holdsAll(text, words))
            continue;
        (holdsAll(entry.title, words) ? byTitle : rest).append(entry);
    }
    return byTitle + rest;
}

QList<Entry> results(const QString &query)
{
    return results(query, entries());
}

}
