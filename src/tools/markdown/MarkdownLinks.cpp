#include "tools/markdown/MarkdownLinks.h"

#include <QDir>

namespace MarkdownLinks {

Action classify(const QString &href, const QString &folder)
{
    const QString written = href.trimmed();
    if (written.isEmpty() || written.startsWith(QLatin1Char('#')))
        return {};
    const QUrl url(written, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return {};
        return {Action::Kind::open, url, {}};
    }
    if (scheme == QLatin1String("mailto"))
        return {Action::Kind::open, url, {}};
    if (scheme == QLatin1String("file")) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return {};
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            return {};
        return {Action::Kind::reveal, {}, QDir::cleanPath(path)};
    }
    if (!scheme.isEmpty() || !url.host().isEmpty())
        return {}; // another scheme, or "//host/…" without one
    const QString path = url.path();
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir(folder).filePath(path);
    return {Action::Kind::reveal, {}, QDir::cleanPath(absolute)};
}

}
