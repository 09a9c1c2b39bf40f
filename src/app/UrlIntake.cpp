#include "app/UrlIntake.h"

#include "platform/LogText.h"

#include <QLoggingCategory>
#include <QSet>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcUrlIntake, "quendo.urls")

namespace UrlIntake {

namespace {
// Enough distinct URLs to keep the log readable when a sender loops.
constexpr int kMaxRemembered = 64;

struct State {
    Receiver receiver;
    std::function<void()> refused;
    QSet<QString> logged;
    QStringList lines;
};

State &state()
{
    static State s;
    return s;
}

void logOnce(const QString &line)
{
    State &s = state();
    if (s.logged.contains(line) || s.logged.size() >= kMaxRemembered)
        return;
    s.logged.insert(line);
    s.lines << line;
    qCInfo(lcUrlIntake).noquote() << line;
}
}

bool isSaveLink(const QUrl &url)
{
    return url.scheme().toLower() == QLatin1String("quendo") && url.host().toLower() == QLatin1String("save");
}

std::optional<QUrl> savedLink(const QUrl &url)
{
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name != QLatin1String("url"))
            continue;
        const QUrl link(value, QUrl::StrictMode);
        const QString scheme = link.scheme().toLower();
        if (link.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            && !link.host().isEmpty())
            return link;
        return std::nullopt; // only the first item counts
    }
    return std::nullopt;
}

std::optional<QUrl> accept(const QUrl &url)
{
    if (!isSaveLink(url)) {
        logOnce(QStringLiteral("ignored a URL that is not quendo://save: %1").arg(LogText::cut(url.toDisplayString())));
        return std::nullopt;
    }
    const auto link = savedLink(url);
    if (!link)
        logOnce(QStringLiteral("ignored quendo://save without an http or https link: %1")
                    .arg(LogText::cut(url.toDisplayString())));
    return link;
}

void setReceiver(Receiver receiver, std::function<void()> refused)
{
    state().receiver = std::move(receiver);
    state().refused = std::move(refused);
}

bool hasReceiver()
{
    return bool(state().receiver);
}

bool take(const QUrl &url)
{
    const auto link = accept(url);
    if (!link) {
        if (isSaveLink(url) && state().refused)
            state().refused();
        return false;
    }
    if (!state().receiver) {
        logOnce(QStringLiteral("no link inbox to save %1").arg(link->toDisplayString()));
        return false;
    }
    state().receiver(*link);
    return true;
}

QStringList loggedForTesting()
{
    return state().lines;
}

}
