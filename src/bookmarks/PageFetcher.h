#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QHostAddress;
class PageFetcherEngine;

// One bounded HTTP GET for the page reader: no cookies, no cache, 10 s for each request,
// at most five redirects and only to http or https, the answer cut at `limit` bytes as they
// arrive and refused when it announces more than four times that. Every host is resolved
// and checked before it is asked, at the first request and after each redirect: an address
// the policy refuses (by default loopback, private, link-local, multicast and unspecified
// ones: PublicAddresses::isPublic) ends the fetch, so a link handed over by any local
// process cannot reach services of this machine or its network. Both http and https connect
// to the checked address itself, so a second lookup cannot swap it; https still names the
// host to the server and verifies its certificate for that name. Main thread; the network
// work is asynchronous.
//
// The network work is done by the program's own library libquendo_web (beside its other
// libraries), which alone links Qt Network: a run that reads no page never maps it, nor the
// Kerberos, proxy and compression libraries it brings. The first fetch opens it on a worker;
// without it every fetch ends with nothing.
class PageFetcher : public QObject {
    Q_OBJECT
public:
    // Empty: public addresses only.
    using AddressPolicy = std::function<bool(const QHostAddress &)>;
    // Empty: the system's lookup. Else the addresses (as text) a host name has, answered at
    // once; for tests.
    using Resolver = std::function<QStringList(const QString &host)>;

    struct Result {
        QByteArray bytes;
        std::optional<QString> contentType;
    };
    using Done = std::function<void(const std::optional<Result> &)>;

    // The policy is for tests, which serve pages from this machine; the program uses the
    // default.
    explicit PageFetcher(AddressPolicy policy = {}, QObject *parent = nullptr);
    PageFetcher(AddressPolicy policy, Resolver resolver, QObject *parent = nullptr);
    ~PageFetcher() override;

    static constexpr double kTimeout = 10;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kAnnouncedFactor = 4;
    static const char *userAgent();

    // `done` runs exactly once, on the main thread, never inside this call.
    void fetch(const QUrl &url, qint64 limit, Done done);

    // The library's table (its entry "quendo_web_page_fetcher" answers only this version).
    struct Engine {
        // The fetching object of `owner` (a child of it) that looks each host up with
        // `resolver` (empty: the system) and asks `policy` about its addresses.
        PageFetcherEngine *(*make)(AddressPolicy policy, Resolver resolver, PageFetcher *owner);
        // As PageFetcher::fetch.
        void (*fetch)(PageFetcherEngine *engine, const QUrl &url, qint64 limit, Done done);
    };
    static constexpr int kEngineVersion = 2;
    // The table once the library is open; null before, or when it is missing. Main thread.
    static const Engine *engine();

private:
    // Hands the fetches asked for meanwhile to the library once it is open.
    Q_INVOKABLE void startWaiting();

    struct Waiting {
        QUrl url;
        qint64 limit;
        Done done;
    };
    AddressPolicy m_policy;
    Resolver m_resolver;
    PageFetcherEngine *m_engine = nullptr;
    bool m_opening = false;
    std::vector<Waiting> m_waiting;
};
