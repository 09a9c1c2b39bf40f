#include "ShareHandOff.h"

#include <QIODevice>
#include <QProcess>
#include <QTextStream>

namespace ShareHandOff {

bool isLink(const QString &item)
{
    const QUrl url(item.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

std::optional<QString> firstLink(const QStringList &items)
{
    for (const QString &item : items) {
        if (isLink(item))
            return item.trimmed();
    }
    return std::nullopt;
}

QUrl handOffUrl(const QString &link)
{
    QUrl url;
    url.setScheme(QStringLiteral("quendo"));
    url.setHost(QStringLiteral("save"));
    // Every reserved character of the link is encoded, so the query holds one item whose
    // value decodes back to the link exactly; a query builder would leave + and = as they are.
    url.setQuery(QLatin1String("url=") + QString::fromLatin1(QUrl::toPercentEncoding(link)),
                 QUrl::StrictMode);
    return url;
}

QStringList sharedItems(const QStringList &arguments, QIODevice *input)
{
    QStringList items;
    std::optional<QStringList> lines;
    for (const QString &argument : arguments) {
        if (argument != QLatin1String("-")) {
            items << argument;
            continue;
        }
        if (!lines) {
            lines.emplace();
            if (input) {
                const QString text = QString::fromUtf8(input->readAll());
                *lines = text.split(QLatin1Char('\n'));
                if (!lines->isEmpty() && lines->last().isEmpty())
                    lines->removeLast();
            }
        }
        items << *lines;
    }
    return items;
}

int run(const QStringList &arguments, QIODevice *input, QTextStream &errors, const QString &opener)
{
    const auto link = firstLink(sharedItems(arguments, input));
    if (!link) {
        errors << "quendo-share: no http or https link to hand over; nothing was opened\n";
        errors.flush();
        return 1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(opener, {QString::fromLatin1(handOffUrl(*link).toEncoded())});
    if (!process.waitForStarted(-1)) {
        errors << "quendo-share: could not start " << opener << ": " << process.errorString() << '\n';
        errors.flush();
        return 3;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        errors << "quendo-share: " << opener << " stopped abnormally\n";
        errors.flush();
        return 4;
    }
    return process.exitCode();
}

}
