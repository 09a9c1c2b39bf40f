/*
 * Filters incoming URLs and hands the accepted link to one installed receiver. take() asks
 * accept() for the link, then delivers it; a rejection is logged and may also call the refused
 * callback. Receiver, callback and log memory share one State for the whole process.
 */
#include "app/UrlIntake.h"

#include "platform/LogText.h"
#include "platform/WebLink.h"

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
    // Repeats are judged by the whole line, reason included. After 64 distinct lines nothing more
    // is logged or kept.
    if (s.logged.contains(line) || s.logged.size() >= kMaxRemembered)
        return;
    s.logged.insert(line);
    s.lines << line;
    qCInfo(lcUrlIntake).noquote() << line;
}
}

std::optional<QUrl> accept(const QUrl &url)
{
    if (!WebLink::isSaveAddress(url)) {
        logOnce(QStringLiteral("ignored a URL that is not quendo://save: %1").arg(LogText::cut(url.toDisplayString())));
        return std::nullopt;
    }
    const auto link = WebLink::savedLink(url);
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
        // accept() returns none for both kinds of rejection, so the address is tested again: a
        // foreign URL is only logged, while a save address without a usable link also calls
        // refused().
        if (WebLink::isSaveAddress(url) && state().refused)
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
