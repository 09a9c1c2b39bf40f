#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// One bounded HTTP GET for the page reader: no cookies, no cache, 10 s for each request,
// at most five redirects and only to http or https, the answer cut at `limit` bytes as they
// arrive and refused when it announces more than four times that. Every host is resolved
// and checked before it is asked, at the first request and after each redirect: an address
// the policy refuses (by default loopback, private, link-local, multicast and unspecified
// ones) ends the fetch, so a link handed over by any local process cannot reach services
// of this machine or its network. Plain http connects to the checked address itself, so a
// second lookup cannot swap it. Main thread; the network work is asynchronous.
class PageFetcher : public QObject {
    Q_OBJECT
public:
    using AddressPolicy = std::function<bool(const QHostAddress &)>;

    struct Result {
        QByteArray bytes;
        std::optional<QString> contentType;
    };
    using Done = std::function<void(const std::optional<Result> &)>;

    // The policy is for tests, which serve pages from this machine; the program uses the
    // default.
    explicit PageFetcher(AddressPolicy policy = publicAddressesOnly(), QObject *parent = nullptr);
    ~PageFetcher() override;

    static AddressPolicy publicAddressesOnly();
    static bool isPublic(const QHostAddress &address);

    static constexpr double kTimeout = 10;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kAnnouncedFactor = 4;
    static const char *userAgent();

    // `done` runs exactly once, on the main thread, never inside this call.
    void fetch(const QUrl &url, qint64 limit, Done done);

private:
    friend class PageFetch;
    AddressPolicy m_policy;
    QNetworkAccessManager *m_network;
};
