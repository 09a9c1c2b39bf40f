/*
 * Converts the choice of Markdown opener to and from its stored text. That text is also the
 * identity of a value, as equality and hashing both go through storedValue().
 */
#include "settings/MarkdownOpener.h"

#include <QDir>
#include <QHash>

MarkdownOpener MarkdownOpener::app(const QUrl &applicationUrl)
{
    MarkdownOpener opener;
    opener.m_kind = Kind::app;
    opener.m_app = applicationUrl;
    return opener;
}

MarkdownOpener MarkdownOpener::quendo()
{
    MarkdownOpener opener;
    opener.m_kind = Kind::quendo;
    return opener;
}

MarkdownOpener MarkdownOpener::fromStoredValue(const std::optional<QString> &stored)
{
    // An absent value and unknown text both end as the desktop's default, so a setting that cannot
    // be read still opens files.
    if (!stored || *stored == QLatin1String("mac"))
        return desktopDefault();
    if (*stored == QLatin1String("quendo"))
        return quendo();
    if (stored->startsWith(QLatin1Char('/')))
        return app(QUrl::fromLocalFile(*stored));
    return desktopDefault();
}

QString MarkdownOpener::storedValue() const
{
    switch (m_kind) {
    case Kind::app:
        // Cleaned so that different spellings of a path compare equal: "/opt/a/../b" is stored as
        // "/opt/b".
        return QDir::cleanPath(m_app.toLocalFile());
    case Kind::quendo:
        return QStringLiteral("quendo");
    case Kind::desktopDefault:
        break;
    }
    return QStringLiteral("mac");
}

size_t qHash(const MarkdownOpener &opener, size_t seed)
{
    // Hashes the text that operator== compares, so equal values have equal hashes, as QSet and
    // QHash need.
    return qHash(opener.storedValue(), seed);
}

const QSet<QString> &MarkdownOpener::fileExtensions()
{
    // Without dots and in lower case; a caller must bring a file's extension to that form first.
    static const QSet<QString> extensions{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"),
                                          QStringLiteral("mkd")};
    return extensions;
}
