#include "platform/WebLink.h"

#include <QUrlQuery>

bool WebLink::is(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

std::optional<QUrl> WebLink::fromText(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return is(url) ? std::optional<QUrl>(url) : std::nullopt;
}

QUrl WebLink::saveAddress(const QString &link)
{
    QUrl url;
    url.setScheme(QStringLiteral("quendo"));
    url.setHost(QStringLiteral("save"));
    // Every reserved character of the link is encoded, so the query holds one item whose
    // value decodes back to the link exactly; a query builder would leave + and = as they are.
    url.setQuery(QLatin1String("url=") + QString::fromLatin1(QUrl::toPercentEncoding(link)), QUrl::StrictMode);
    return url;
}

bool WebLink::isSaveAddress(const QUrl &url)
{
    return url.scheme().toLower() == QLatin1String("quendo") && url.host().toLower() == QLatin1String("save");
}

std::optional<QUrl> WebLink::savedLink(const QUrl &url)
{
    if (!isSaveAddress(url))
        return std::nullopt;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name != QLatin1String("url"))
            continue;
        // Only the first item counts.
        const QUrl link(value, QUrl::StrictMode);
        return is(link) ? std::optional<QUrl>(link) : std::nullopt;
    }
    return std::nullopt;
}
