/*
 * Checks that an HTTPS fetch connects to the address that was checked, while the handshake and the
 * Host header still carry the site's name. Two servers share one port on two loopback addresses:
 * the allowed one, which the fetcher's own resolver returns, and the forbidden one, which a
 * replaced getaddrinfo returns for any lookup by the system. A fetch that resolved the name a
 * second time would therefore show up in the lookup counter and at the forbidden server. The cases
 * vary the certificate's name and whether it is trusted.
 */
#include "bookmarks/PageFetcher.h"

#include "LocalTlsServer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>

namespace {

// The name whose lookups the tests answer themselves: the fetcher's own lookup is answered
// with the address it may ask; any later lookup of the system's (as a rebinding name server
// would answer it) with one it must never reach.
constexpr char kRebound[] = "rebind.test";
const QHostAddress kAllowed(QStringLiteral("127.0.0.2"));
const QHostAddress kForbidden(QStringLiteral("127.0.0.1"));
// Atomic because Qt may do its lookups on threads of its own.
std::atomic<int> systemLookups{0};

}

// Taken over in the test program itself: Qt's lookups find the program's one first.
extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    // RTLD_NEXT skips this definition and finds the next one, the C library's; a plain call by
    // name would come straight back here. It is looked up once and kept.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, kRebound) == 0) {
        // Only the test's name is counted and redirected. Other names, and a null node, go on to
        // the real function unchanged.
        ++systemLookups;
        return real("127.0.0.1", service, hints, res);
    }
    return real(node, service, hints, res);
}

namespace {

struct TlsCase {
    const char *name;
    const char *certifiedName; // the name the server's certificate is for
    bool trusted;              // whether its certificate is one this machine trusts
    bool read;                 // whether the page is read
};

void PrintTo(const TlsCase &c, std::ostream *out)
{
    *out << c.name;
}

class RebindingTls : public ::testing::TestWithParam<TlsCase> {
protected:
    // The default TLS configuration belongs to the whole process, so it is saved and put back;
    // otherwise a certificate trusted in one case would still be trusted in the next.
    void SetUp() override { m_saved = QSslConfiguration::defaultConfiguration(); }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(m_saved); }

    QSslConfiguration m_saved;
};

TEST_P(RebindingTls, AnHttpsPageIsAskedOfTheCheckedAddressUnderItsOwnName)
{
    const TlsCase &c = GetParam();
    const LocalTlsServer::Identity identity = LocalTlsServer::makeIdentity(c.certifiedName);
    ASSERT_FALSE(identity.certificate.isNull());
    // The certificate is self-signed, so adding it as an authority is enough to make its chain
    // verify. Whether its name matches the host is a separate check, which the second case relies
    // on.
    if (c.trusted) {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(identity.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    LocalTlsServer allowed(identity, "<title>checked</title>");
    LocalTlsServer forbidden(identity, "<title>this machine's secret</title>");
    // Both on one port, so that only the address tells them apart.
    bool both = false;
    for (int attempt = 0; attempt < 20 && !both; ++attempt) {
        // A server that is already listening cannot listen again, so each try closes it first. The
        // system then picks a port on the allowed address, and the try counts only if the same
        // port is also free on the forbidden one.
        allowed.close();
        ASSERT_TRUE(allowed.listenOn(kAllowed));
        both = forbidden.listenOn(kForbidden, allowed.serverPort());
    }
    ASSERT_TRUE(both);

    int resolved = 0;
    // The first argument decides which addresses may be asked; the second stands in for the name
    // lookup and counts its calls.
    PageFetcher fetcher([](const QHostAddress &address) { return address == kAllowed; },
                        [&resolved](const QString &host) {
                            ++resolved;
                            return host == QLatin1String(kRebound) ? QStringList{kAllowed.toString()} : QStringList{};
                        });
    // The counter is shared by all cases, so it starts again just before the fetch.
    systemLookups = 0;
    const QUrl url(QStringLiteral("https://%1:%2/page").arg(QLatin1String(kRebound)).arg(allowed.serverPort()));
    bool done = false;
    std::optional<PageFetcher::Result> result;
    fetcher.fetch(url, 4096, [&](const std::optional<PageFetcher::Result> &r) {
        done = true;
        result = r;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 8000));

    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(systemLookups.load(), 0) << "the host was looked up again";
    EXPECT_TRUE(forbidden.hellos().isEmpty()) << "a second lookup reached a forbidden address";
    EXPECT_TRUE(forbidden.requests().isEmpty());
    ASSERT_EQ(allowed.hellos().size(), 1);
    // The hello goes out unencrypted, so the host name the client asks for can be found in it as
    // plain bytes.
    EXPECT_TRUE(allowed.hellos().first().contains(kRebound)) << "the server was not told the host's name";
    EXPECT_EQ(result.has_value(), c.read);
    if (c.read) {
        EXPECT_EQ(result->bytes, QByteArray("<title>checked</title>"));
        ASSERT_EQ(allowed.requests().size(), 1);
        // The URL's port is not the default one for https, so the Host header has to include it.
        const QByteArray host = "Host: " + QByteArray(kRebound) + ':' + QByteArray::number(url.port());
        EXPECT_TRUE(allowed.requests().first().contains(host)) << allowed.requests().first().constData();
    } else {
        // The hello may arrive, but the client must break off when verification fails, before it
        // sends a request.
        EXPECT_TRUE(allowed.requests().isEmpty()) << "a page was asked of a server that was not verified";
    }
}

// Only a trusted certificate for the right name gets the page read. The other two cases each break
// one condition, so a failure shows which check is missing.
INSTANTIATE_TEST_SUITE_P(Table, RebindingTls,
                         ::testing::Values(TlsCase{"Verified", kRebound, true, true},
                                           TlsCase{"CertifiedForAnotherName", "other.test", true, false},
                                           TlsCase{"NotTrusted", kRebound, false, false}),
                         [](const ::testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.name); });

}
