/*
 * Decides what a link leads to from its text alone, without checking that a path exists, and
 * matches anchors to headings. classify() tries an anchor first, then the scheme, then a relative
 * or absolute path; local paths from both routes end in one helper that chooses by file extension.
 * The anchor it returns can be looked up with headingOf() in the list from headingAnchors(), whose
 * positions are those of the titles.
 */
#include "tools/markdown/MarkdownLinks.h"

#include "settings/MarkdownOpener.h"

#include <QDir>
#include <QHash>

namespace {

// A local item to show: a Markdown note opens to be read, anything else is shown in its folder.
MarkdownLinks::Action markdownLinksLocal(const QString &path)
{
    // Cleaned before the name is taken, so "a/b/../notes.md" becomes "a/notes.md".
    const QString clean = QDir::cleanPath(path);
    const QString name = clean.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a hidden file's name, not an extension, so ".md" is revealed. The
    // last dot counts: "notes.md.zip" is tested as "zip".
    const bool note = dot > 0 && MarkdownOpener::fileExtensions().contains(name.mid(dot + 1).toLower());
    return {note ? MarkdownLinks::Action::Kind::note : MarkdownLinks::Action::Kind::reveal, {}, clean, {}};
}

}

namespace MarkdownLinks {

Action classify(const QString &href, const QString &folder)
{
    const QString written = href.trimmed();
    if (written.isEmpty())
        return {};
    if (written.startsWith(QLatin1Char('#'))) {
        const QString anchor = QUrl::fromPercentEncoding(written.mid(1).toUtf8());
        if (anchor.isEmpty())
            return {};
        return {Action::Kind::heading, {}, {}, anchor};
    }
    // Strict parsing refuses a malformed escape such as "100%.md" instead of repairing it.
    const QUrl url(written, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return {};
        return {Action::Kind::open, url, {}, {}};
    }
    if (scheme == QLatin1String("mailto"))
        return {Action::Kind::open, url, {}, {}};
    if (scheme == QLatin1String("file")) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return {};
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            return {};
        return markdownLinksLocal(path);
    }
    if (!scheme.isEmpty() || !url.host().isEmpty())
        return {}; // another scheme, or "//host/…" without one
    // The path comes decoded and without query or fragment. In folder "/docs",
    // "../my%20notes.md#top" gives "/docs/../my notes.md", cleaned to "/my notes.md".
    const QString path = url.path();
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir(folder).filePath(path);
    return markdownLinksLocal(absolute);
}

QStringList headingAnchors(const QStringList &shownTitles)
{
    QStringList anchors;
    QHash<QString, int> seen;
    for (const QString &title : shownTitles) {
        QString anchor;
        for (const QChar c : title.toLower()) {
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                anchor.append(c);
            else if (c == QLatin1Char(' '))
                anchor.append(QLatin1Char('-'));
        }
        // "Set Up" and "Set up!" both reduce to "set-up"; the second becomes "set-up-1". Spaces
        // are not merged, so "A & B" gives "a--b".
        const int times = seen.value(anchor);
        seen.insert(anchor, times + 1);
        anchors.append(times == 0 ? anchor : anchor + QLatin1Char('-') + QString::number(times));
    }
    return anchors;
}

int headingOf(const QString &anchor, const QStringList &anchors)
{
    // The exact search covers the whole list first, so an earlier anchor differing in case cannot
    // win over an exact one.
    const int exact = int(anchors.indexOf(anchor));
    if (exact >= 0)
        return exact;
    for (qsizetype i = 0; i < anchors.size(); ++i)
        if (anchors.at(i).compare(anchor, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

}
