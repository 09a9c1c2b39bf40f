/*
 * Downloads the start of one web page for a PageFetcher and turns down hosts whose addresses its
 * policy does not allow. fetchPage queues hop(), which turns the host into addresses; checked()
 * judges them and sends the request to one of them; headers(), read() and ended() follow the
 * reply. A redirect drops the reply and goes back to hop(), so its target is resolved and judged
 * like the first one. Success and failure meet in finish(), where m_finished lets the first
 * outcome win and a queued call delivers it. The engine holds the policy, resolver and access
 * manager its fetches share.
 */
#include "bookmarks/PageFetcher.h"
#include "bookmarks/web/PublicAddresses.h"

#include "platform/Clock.h"

#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QPointer>

namespace {

// A jar that keeps nothing and sends nothing.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}

// The network side of one PageFetcher: its access manager and policy; the fetches are its
// children.
class PageFetcherEngine : public QObject {
public:
    PageFetcherEngine(PageFetcher::AddressPolicy policy, PageFetcher::Resolver resolver, QObject *owner)
        : QObject(owner), m_policy(std::move(policy)), m_resolver(std::move(resolver)),
          m_network(new QNetworkAccessManager(this))
    {
        m_network->setCookieJar(new NoCookies(m_network));
        // Following redirects inside the access manager would connect to a new host without
        // passing checked(), so headers() follows them by hand. The request sets the same policy
        // again.
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    bool allows(const QHostAddress &address) const
    {
        // An empty policy falls back to the public-address rule; one that is set replaces that
        // rule entirely and is not combined with it.
        return m_policy ? m_policy(address) : PublicAddresses::isPublic(address);
    }
    QNetworkAccessManager &network() { return *m_network; }
    const PageFetcher::Resolver &resolver() const { return m_resolver; }

private:
    PageFetcher::AddressPolicy m_policy;
    PageFetcher::Resolver m_resolver;
    QNetworkAccessManager *m_network;
};

// One fetch with its hops; deletes itself when done.
class PageFetch : public QObject {
public:
    PageFetch(PageFetcherEngine &owner, qint64 limit, PageFetcher::Done done)
        : QObject(&owner), m_owner(owner), m_limit(limit), m_done(std::move(done))
    {
    }

    // Starts the fetch or follows one redirect. The URL keeps the site's name in m_url even though
    // the request goes to a numeric address, because later steps need the name for the Host
    // header, the certificate and relative redirects.
    void hop(const QUrl &url)
    {
        if (!isWebScheme(url))
            return finish(std::nullopt);
        m_url = url;
        Clock::shared().cancel(m_timeout);
        // The timer starts afresh for each hop, so a redirected fetch may take up to kMaxRedirects
        // + 1 times kTimeout in all. It also covers the host lookup, which the request's own
        // transfer timeout does not.
        m_timeout = Clock::shared().after(PageFetcher::kTimeout, this, [this] { finish(std::nullopt); });
        // A host already written as a number needs no lookup, but it still goes through checked(),
        // so the policy applies to it too.
        const QHostAddress literal(url.host());
        if (!literal.isNull())
            return checked({literal});
        // A given resolver replaces the system lookup and answers within this call. Texts that do
        // not parse as addresses are skipped; if none is left, checked() gets an empty list and
        // the fetch fails.
        if (m_owner.resolver()) {
            QList<QHostAddress> addresses;
            for (const QString &text : m_owner.resolver()(url.host()))
                if (const QHostAddress address(text); !address.isNull())
                    addresses << address;
            return checked(addresses);
        }
        const int lookup = QHostInfo::lookupHost(url.host(), this, [this](const QHostInfo &info) {
            m_lookup = -1;
            if (info.error() != QHostInfo::NoError)
                return finish(std::nullopt);
            checked(info.addresses());
        });
        m_lookup = lookup;
    }

    ~PageFetch() override
    {
        // The lookup's id is kept only while it is pending and is -1 otherwise, so a fetch
        // destroyed with its engine cancels the lookup it still waits for.
        if (m_lookup >= 0)
            QHostInfo::abortHostLookup(m_lookup);
    }

private:
    void checked(const QList<QHostAddress> &addresses)
    {
        // A lookup can answer after the timeout has already finished the fetch; without this test
        // it would start a request for a result that has been given.
        if (m_finished)
            return;
        if (addresses.isEmpty())
            return finish(std::nullopt);
        // One refused address fails the whole fetch, even if another in the list would be allowed
        // and would be the one used.
        for (const QHostAddress &address : addresses) {
            if (!m_owner.allows(address))
                return finish(std::nullopt);
        }
        // Connect to the address that was checked, so a second lookup cannot swap it; the site
        // still sees its own name, and https names it to the server and verifies the
        // certificate for it.
        QUrl target = m_url;
        QNetworkRequest request;
        // QUrl::port() is -1 when the URL names no port, and then the host stands alone. Host "a"
        // with port 8080 gives "a:8080".
        const QString hostHeader = m_url.port() > 0 ? m_url.host() + QLatin1Char(':') + QString::number(m_url.port())
                                                    : m_url.host();
        // An IPv4 address first: more networks reach it than an IPv6 one.
        const auto v4 = std::find_if(addresses.cbegin(), addresses.cend(), [](const QHostAddress &a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        target.setHost((v4 != addresses.cend() ? *v4 : addresses.first()).toString());
        request.setRawHeader("Host", hostHeader.toUtf8());
        if (m_url.scheme().toLower() == QLatin1String("https"))
            request.setPeerVerifyName(m_url.host());
        // HTTP/2 names the site by the address asked, not by the Host header.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setUrl(target);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(PageFetcher::userAgent()));
        // kTimeout is in seconds and Qt wants milliseconds. This limit ends a transfer that stands
        // still, while the clock's timer ends a hop that is merely slow.
        request.setTransferTimeout(int(PageFetcher::kTimeout * 1000));
        m_reply = m_owner.network().get(request);
        m_reply->setParent(this);
        // The network layer holds no more of the page than is ever read of it.
        m_reply->setReadBufferSize(m_limit);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { headers(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { read(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { ended(); });
    }

    // Judges the status line and headers once they are there. It runs on metaDataChanged, and
    // read() and ended() call it again if the reply has not been accepted yet, so no body byte is
    // kept before a 2xx status was seen.
    void headers()
    {
        if (m_finished || !m_reply)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status yet means there is nothing to judge; the reply stays unaccepted and a later
        // signal tries again.
        if (!status.isValid())
            return;
        const int code = status.toInt();
        if (code >= 300 && code < 400) {
            const QByteArray location = m_reply->rawHeader("Location");
            // The count is compared before it is raised, so exactly kMaxRedirects redirects are
            // followed and the next one fails. A 3xx answer without a Location, such as 304, fails
            // as well.
            if (location.isEmpty() || m_redirects >= PageFetcher::kMaxRedirects)
                return finish(std::nullopt);
            ++m_redirects;
            // A relative Location is resolved against m_url, which holds the site's name. The
            // reply's own URL holds the numeric address, and resolving against that would lose the
            // name.
            const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
            dropReply();
            return hop(next);
        }
        if (code < 200 || code > 299)
            return finish(std::nullopt);
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length may exceed the limit by this factor, since read() cuts the page
        // anyway. A reply that announces no length passes here and is bounded by read() alone.
        if (length.isValid() && length.toLongLong() > PageFetcher::kAnnouncedFactor * m_limit)
            return finish(std::nullopt);
        const QVariant type = m_reply->header(QNetworkRequest::ContentTypeHeader);
        if (type.isValid())
            m_result.contentType = type.toString();
        m_accepted = true;
    }

    void read()
    {
        if (m_finished || !m_reply)
            return;
        if (!m_accepted)
            headers();
        // headers() may have failed the fetch or moved on to a redirect; in the second case
        // dropReply() cleared m_accepted, so the body of the redirect answer is not kept.
        if (m_finished || !m_accepted)
            return;
        // With a limit of 1000 and 900 bytes held, 100 more are taken. Reaching the limit counts
        // as success, and the result is then the page's first m_limit bytes.
        const qint64 room = m_limit - m_result.bytes.size();
        m_result.bytes += m_reply->read(std::max<qint64>(0, room));
        if (m_result.bytes.size() >= m_limit)
            finish(m_result); // the rest is never fetched
    }

    void ended()
    {
        if (m_finished || !m_reply)
            return;
        if (!m_accepted)
            headers();
        if (m_finished)
            return;
        if (m_reply->error() != QNetworkReply::NoError || !m_accepted)
            return finish(std::nullopt);
        // Bytes may still be buffered when the reply finishes. If they fill the page up to the
        // limit, read() has already finished the fetch, hence the second look at m_finished.
        read();
        if (!m_finished)
            finish(m_result);
    }

    // The order matters: abort() can emit finished at once, so the pointer is cleared and the
    // signals are cut first, or ended() would run for a reply being dropped. The reply is deleted
    // later because this often runs inside one of its own signals.
    void dropReply()
    {
        if (!m_reply)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_accepted = false;
    }

    void finish(const std::optional<PageFetcher::Result> &result)
    {
        if (m_finished)
            return;
        m_finished = true;
        Clock::shared().cancel(m_timeout);
        dropReply();
        // Never inside the caller's own call.
        QMetaObject::invokeMethod(this, [this, result] {
            if (m_done)
                m_done(result);
            deleteLater();
        }, Qt::QueuedConnection);
    }

    PageFetcherEngine &m_owner;
    qint64 m_limit;
    PageFetcher::Done m_done;
    QUrl m_url;
    // Null between hops and after finish(); the slots test it before they touch the reply.
    QPointer<QNetworkReply> m_reply;
    PageFetcher::Result m_result;
    Clock::Handle m_timeout = 0;
    int m_lookup = -1;
    int m_redirects = 0;
    bool m_accepted = false;
    bool m_finished = false;
};

bool PublicAddresses::isPublic(const QHostAddress &given)
{
    QHostAddress address = given;
    bool mapped = false;
    // The flag is also set for an IPv4 address mapped into IPv6. Turning that into plain IPv4 lets
    // the table below see it; otherwise a private address in mapped form would match none of its
    // rows.
    const quint32 v4 = given.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4);
    if (address.isNull() || address.isLoopback() || address.isMulticast() || address.isLinkLocal()
        || address.isBroadcast() || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6
        || address.isUniqueLocalUnicast() || address.isSiteLocal())
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 a = address.toIPv4Address();
        const std::pair<quint32, int> blocked[] = {
            {0x00000000, 8},  // this network
            {0x0A000000, 8},  // private
            {0x64400000, 10}, // shared address space
            {0x7F000000, 8},  // loopback
            {0xA9FE0000, 16}, // link-local
            {0xAC100000, 12}, // private
            {0xC0A80000, 16}, // private
            {0xC0000000, 24}, // protocol assignments
            {0xC6120000, 15}, // benchmarking
            {0xE0000000, 3},  // multicast and reserved
        };
        for (const auto &[net, bits] : blocked) {
            // Shifting a 32-bit value by 32 is undefined, so zero bits get their own case. For 12
            // bits the mask is 0xFFF00000: 0xAC1F0001 becomes 0xAC100000 and is blocked, while
            // 0xAC200001 becomes 0xAC200000 and does not match that row.
            const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
            if ((a & mask) == net)
                return false;
        }
    }
    return true;
}

namespace {

PageFetcherEngine *makeEngine(PageFetcher::AddressPolicy policy, PageFetcher::Resolver resolver, PageFetcher *owner)
{
    return new PageFetcherEngine(std::move(policy), std::move(resolver), owner);
}

void fetchPage(PageFetcherEngine *engine, const QUrl &url, qint64 limit, PageFetcher::Done done)
{
    // The fetch has no other owner than the engine, its parent, and it deletes itself after
    // delivering its result. If the engine goes first, the queued hop() goes with it.
    auto *fetch = new PageFetch(*engine, limit, std::move(done));
    // Started from the event loop, so `done` can never run inside this call.
    QMetaObject::invokeMethod(fetch, [fetch, url] { fetch->hop(url); }, Qt::QueuedConnection);
}

}

// The table the program looks up by name after opening the library; it answers only the
// version it was built with.
extern "C" __attribute__((visibility("default"))) const void *quendo_web_page_fetcher(int version)
{
    // The table is static because the caller keeps a plain pointer to it after this function
    // returns.
    static const PageFetcher::Engine table{&makeEngine, &fetchPage};
    return version == PageFetcher::kEngineVersion ? &table : nullptr;
}
