/*
 * Checks reading a saved link from the address rules up to the stored bookmark. The first tests
 * cover which addresses may be asked and what the fetcher does with redirects, size limits,
 * timeouts and cookies; the later ones run the bookmark reader on top of it and look at what lands
 * in the store. Pages come from a local server on loopback, so most tests hand the fetcher a
 * policy that also lets loopback through. Fetches finish through callbacks in the event loop,
 * which the tests turn while they wait.
 */
#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/BookmarkReader.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/PageFetcher.h"
#include "bookmarks/web/PublicAddresses.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include "LocalHttpServer.h"
#include "TempHome.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <QNetworkReply>

namespace {

// Tests serve their pages from this machine; every other refused address stays refused.
bool loopbackOrPublic(const QHostAddress &address)
{
    return address.isLoopback() || PublicAddresses::isPublic(address);
}

// `done` is kept apart from `result` because a refused or failed fetch calls back too, with an
// empty result.
struct Fetched {
    bool done = false;
    std::optional<PageFetcher::Result> result;
};

// Turns the event loop until the callback has come, so a test can use a fetch like a plain call.
// The limit is the largest number of bytes to keep of the page.
Fetched fetch(PageFetcher &fetcher, const QUrl &url, qint64 limit = 4096)
{
    Fetched out;
    fetcher.fetch(url, limit, [&](const std::optional<PageFetcher::Result> &r) {
        out.done = true;
        out.result = r;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return out.done; }, 8000)) << qPrintable(url.toString());
    return out;
}

struct AddressCase {
    const char *address;
    bool allowed;
};

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, OnlyPublicOnesAreAsked)
{
    EXPECT_EQ(PublicAddresses::isPublic(QHostAddress(QString::fromUtf8(GetParam().address))), GetParam().allowed) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Table, Addresses,
                         ::testing::Values(AddressCase{"93.184.216.34", true}, AddressCase{"2606:4700::1111", true},
                                           AddressCase{"127.0.0.1", false}, AddressCase{"::1", false},
                                           AddressCase{"10.1.2.3", false}, AddressCase{"172.20.0.1", false},
                                           AddressCase{"192.168.1.1", false}, AddressCase{"169.254.169.254", false},
                                           AddressCase{"100.64.0.1", false}, AddressCase{"224.0.0.1", false},
                                           AddressCase{"0.0.0.0", false}, AddressCase{"fe80::1", false},
                                           AddressCase{"fd00::1", false}, AddressCase{"::ffff:127.0.0.1", false},
                                           AddressCase{"::ffff:10.0.0.1", false}, AddressCase{"255.255.255.255", false}));

TEST(PageFetcher, TheProgramsPolicyNeverAsksThisMachine)
{
    LocalHttpServer server;
    server.route("/", LocalHttpServer::html("<title>secret</title>"));
    // Built without a policy, so the program's own applies. The server is up and has the page, so
    // an empty request list shows that it was never asked.
    PageFetcher fetcher;
    EXPECT_EQ(fetch(fetcher, server.url("/")).result.has_value(), false);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(PageFetcher, FollowsARedirectChainAndSendsItsUserAgent)
{
    LocalHttpServer server;
    // The first hop is a relative address with status 302, the second a full one with 301, so both
    // forms have to be resolved. With the page itself that makes three requests.
    server.route("/r1", LocalHttpServer::redirect("/r2"));
    server.route("/r2", LocalHttpServer::redirect(server.base() + "/r3", 301));
    server.route("/r3", LocalHttpServer::html("<title>end</title>"));
    PageFetcher fetcher(loopbackOrPublic);
    const Fetched got = fetch(fetcher, server.url("/r1"));
    ASSERT_TRUE(got.result);
    EXPECT_EQ(got.result->bytes, QByteArray("<title>end</title>"));
    EXPECT_EQ(got.result->contentType, QStringLiteral("text/html; charset=utf-8"));
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(server.requests().last().contains("User-Agent: Quendo ("));
}

TEST(PageFetcher, PlainHttpGoesToTheCheckedAddressUnderTheSitesOwnName)
{
    LocalHttpServer server;
    server.route("/named", LocalHttpServer::html("<title>by name</title>"));
    PageFetcher fetcher(loopbackOrPublic);
    const QUrl byName(QStringLiteral("http://localhost:%1/named").arg(server.url("/").port()));
    const Fetched got = fetch(fetcher, byName);
    ASSERT_TRUE(got.result);
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray host = "Host: localhost:" + QByteArray::number(byName.port());
    EXPECT_TRUE(server.requests().first().contains(host))
        << server.requests().first().constData();
}

TEST(PageFetcher, RefusesTooManyRedirectsOtherSchemesAndPrivateAddresses)
{
    LocalHttpServer server;
    // Each /loopN leads to the next. The last round points /loop6 at /loop7, and the route set
    // after the loop replaces that with a page, so /loop0 is six redirects away from something
    // readable.
    for (int i = 0; i < 7; ++i)
        server.route("/loop" + QByteArray::number(i), LocalHttpServer::redirect("/loop" + QByteArray::number(i + 1)));
    server.route("/loop6", LocalHttpServer::html("too far"));
    // The first address a test asks for is allowed in each of these; the refusal has to come from
    // checking the redirect's target again.
    server.route("/toFile", LocalHttpServer::redirect("file:///etc/passwd"));
    server.route("/toPrivate", LocalHttpServer::redirect("http://10.9.8.7/admin"));
    server.route("/toLinkLocal", LocalHttpServer::redirect("http://169.254.169.254/latest/meta-data/"));
    PageFetcher fetcher(loopbackOrPublic);
    EXPECT_FALSE(fetch(fetcher, server.url("/loop0")).result);
    EXPECT_EQ(server.count("/loop5"), 1); // five redirects were followed, the sixth was not
    EXPECT_EQ(server.count("/loop6"), 0);
    EXPECT_FALSE(fetch(fetcher, server.url("/toFile")).result);
    EXPECT_FALSE(fetch(fetcher, server.url("/toPrivate")).result);
    EXPECT_FALSE(fetch(fetcher, server.url("/toLinkLocal")).result);
}

TEST(PageFetcher, CutsAPageAtTheCapAndRefusesAnAnnouncedGiant)
{
    LocalHttpServer server;
    LocalHttpServer::Answer big = LocalHttpServer::html(QByteArray(10000, 'a'));
    // With no announced length the fetcher cannot know the size beforehand, so this page is read
    // and cut, not refused.
    big.announceLength = false;
    server.route("/big", big);
    server.route("/announced", LocalHttpServer::html(QByteArray(5000, 'b')));
    server.route("/missing404", LocalHttpServer::Answer{404, {}, "nope", false, true});
    PageFetcher fetcher(loopbackOrPublic);
    const Fetched cut = fetch(fetcher, server.url("/big"), 1000);
    ASSERT_TRUE(cut.result);
    EXPECT_EQ(cut.result->bytes.size(), 1000);
    // An announced length is refused only above four times the limit: with 1250 the bound is
    // exactly 5000, and the page is still read.
    EXPECT_FALSE(fetch(fetcher, server.url("/announced"), 1000).result); // 5000 > 4 × 1000
    EXPECT_TRUE(fetch(fetcher, server.url("/announced"), 1250).result);
    EXPECT_FALSE(fetch(fetcher, server.url("/missing404")).result);

    // What the network layer keeps of a page waiting to be read is no more than the cap.
    bool done = false;
    fetcher.fetch(server.url("/big"), 1000, [&done](const std::optional<PageFetcher::Result> &) { done = true; });
    // Waits only until the reply exists, to catch it while the fetch is running. `done` is there
    // as well so that a fetch that ends at once does not hold the wait to its limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fetcher.findChildren<QNetworkReply *>().isEmpty() || done; }, 10000));
    const QList<QNetworkReply *> replies = fetcher.findChildren<QNetworkReply *>();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first()->readBufferSize(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
}

TEST(PageFetcher, ASlowPageTimesOutOnTheClock)
{
    ManualClock clock;
    // Put in place before the fetcher is made, so its timeout follows this clock and the test need
    // not wait for it in real time.
    Clock::setShared(&clock);
    LocalHttpServer server;
    LocalHttpServer::Answer slow = LocalHttpServer::html("");
    slow.stall = true;
    server.route("/slow", slow);
    PageFetcher fetcher(loopbackOrPublic);
    bool done = false;
    std::optional<PageFetcher::Result> result;
    fetcher.fetch(server.url("/slow"), 4096, [&](const auto &r) {
        done = true;
        result = r;
    });
    // The clock moves only after the request has reached the server, so what times out is a page
    // that sent its headers and then stalled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("/slow") == 1; }, 8000));
    // Some real time passes with the clock standing still; the fetch must not end because of it.
    QTest::qWait(50);
    EXPECT_FALSE(done);
    clock.advance(PageFetcher::kTimeout);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 8000));
    EXPECT_FALSE(result);
    // The clock is a local of this test, so the shared pointer to it is cleared before it goes.
    Clock::setShared(nullptr);
}

TEST(PageFetcher, CookiesAreNeitherKeptNorSent)
{
    LocalHttpServer server;
    LocalHttpServer::Answer setter = LocalHttpServer::html("x");
    // Path=/ makes the cookie apply to /check too, so a client that kept cookies would send it
    // there.
    setter.headers.append(std::make_pair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
    server.route("/set", setter);
    server.route("/check", LocalHttpServer::html("y"));
    PageFetcher fetcher(loopbackOrPublic);
    ASSERT_TRUE(fetch(fetcher, server.url("/set")).result);
    ASSERT_TRUE(fetch(fetcher, server.url("/check")).result);
    // The head is put in lower case first, so a Cookie header is found however it is spelled.
    EXPECT_FALSE(server.requests().last().toLower().contains("cookie"));
}

// A real PNG of the given size, made in memory, so that pictures can be decoded without a file
// beside the tests.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The parts in the order they need each other: members are built from top to bottom, so the store,
// pictures and fetcher exist before the reader that is given them, and they go away after it.
struct Reader {
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Bookmarks store{defaults};
    BookmarkPictures pictures{home.path(QStringLiteral("pics"))};
    PageFetcher fetcher{loopbackOrPublic};
    BookmarkReader reader{store, pictures, fetcher};
    LocalHttpServer server;
};

TEST(BookmarkReader, ReadsThreeAtATimeInTheOrderSavedAndRecordsEachOnce)
{
    Reader s;
    // Started before the links are added, so each one is taken up as it is saved.
    s.reader.start();
    for (int i = 0; i < 10; ++i)
        s.server.route("/p" + QByteArray::number(i), LocalHttpServer::html("<title>Page " + QByteArray::number(i) + "</title>"));
    QList<QUuid> ids;
    for (int i = 0; i < 10; ++i)
        ids << s.store.add(s.server.url("/p" + QByteArray::number(i)))->id;
    // No event loop has run since the links were added, so no page can have finished yet: three of
    // the ten are being read and 10 - 3 = 7 wait.
    EXPECT_EQ(s.reader.readingCount(), 3);
    EXPECT_EQ(s.reader.waitingCount(), 7);
    const QList<QUuid> reading = s.reader.readingIds();
    // Compared as sets: which three come first matters, not the order readingIds() gives them in.
    EXPECT_EQ(QSet<QUuid>(reading.cbegin(), reading.cend()), (QSet<QUuid>{ids[0], ids[1], ids[2]}));
    s.reader.enqueue(*s.store.link(ids[0])); // already being read
    s.reader.enqueue(*s.store.link(ids[5])); // already waiting
    EXPECT_EQ(s.reader.waitingCount(), 7);
    int maxReading = 0;
    // The count is sampled each time a page is recorded, when a place has become free and the next
    // link may move up.
    QObject::connect(&s.reader, &BookmarkReader::recorded, [&] { maxReading = std::max(maxReading, s.reader.readingCount()); });
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(s.store.links().cbegin(), s.store.links().cend(), [](const Bookmark &b) { return b.read; });
    }, 15000));
    EXPECT_LE(maxReading, 3);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.store.link(ids[i])->pageTitle, QStringLiteral("Page %1").arg(i));
        // One request per page, also for the two links that were handed in a second time.
        EXPECT_EQ(s.server.count("/p" + QByteArray::number(i)), 1);
    }
}

TEST(BookmarkReader, StoresPicturesByTheirBytesAndRecordsAFailedPageAsRead)
{
    Reader s;
    s.reader.start();
    // The icon's address answers with HTML, so the page has a usable picture and an icon that
    // cannot be decoded.
    s.server.route("/article", LocalHttpServer::html(
                                   "<meta property='og:type' content='article'><meta property='og:image' content='/pic'>"
                                   "<meta property='og:site_name' content='Local'><link rel=icon href=/notanimage>"));
    LocalHttpServer::Answer picture;
    picture.headers = {{"Content-Type", "text/plain"}}; // the type is never trusted either way
    // Wider than the stored size, so the check on the saved file also shows the scaling: 1200
    // becomes 640.
    picture.body = pngBytes(1200, 600);
    s.server.route("/pic", picture);
    s.server.route("/notanimage", LocalHttpServer::html("<html>not an icon</html>"));
    const QUuid article = s.store.add(s.server.url("/article"))->id;
    // No route is set for this path, so the server answers 404.
    const QUuid gone = s.store.add(s.server.url("/gone"))->id;
    LocalHttpServer::Answer pdf;
    pdf.headers = {{"Content-Type", "application/pdf"}};
    // The body holds a title element on purpose: if the type were ignored, the document would end
    // up with a page title.
    pdf.body = "%PDF-1.4 <title>not read</title>";
    s.server.route("/doc.pdf", pdf);
    const QUuid document = s.store.add(s.server.url("/doc.pdf"))->id;
    // All three links must come out as read, failed or not; a failed page left unread would keep
    // this waiting until the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return s.store.link(article)->read && s.store.link(gone)->read && s.store.link(document)->read;
    }, 15000));
    const Bookmark a = *s.store.link(article);
    EXPECT_EQ(a.siteName, QStringLiteral("Local"));
    EXPECT_EQ(a.pageKind, QStringLiteral("article"));
    EXPECT_TRUE(a.hasPicture);
    EXPECT_FALSE(a.hasIcon);
    EXPECT_EQ(QImage(s.pictures.filePath(false, article)).width(), 640);
    const Bookmark g = *s.store.link(gone);
    EXPECT_EQ(g.pageTitle, std::nullopt);
    EXPECT_FALSE(g.hasPicture || g.hasIcon);
    EXPECT_EQ(s.store.link(document)->pageTitle, std::nullopt);
    // Only the page that answered nothing readable is unreachable; a PDF was reached.
    EXPECT_TRUE(g.unreachable);
    EXPECT_FALSE(a.unreachable);
    EXPECT_FALSE(s.store.link(document)->unreachable);
}

TEST(BookmarkReader, TryAgainReadsAnUnreachablePageOnceMoreAndKeepsTheMarkAcrossALoad)
{
    Reader s;
    s.reader.start();
    // Saved before its route exists, so the first read gets a 404 and the link is marked
    // unreachable.
    const QUuid id = s.store.add(s.server.url("/later"))->id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.store.link(id)->read; }, 15000));
    EXPECT_TRUE(s.store.link(id)->unreachable);
    // The mark is stored: a store loaded from the same settings still knows it.
    EXPECT_TRUE(Bookmarks::decode(Bookmarks::encode(s.store.links(), s.store.collections())).links.at(0).unreachable);
    // The page exists from here on, so a second read can succeed.
    s.server.route("/later", LocalHttpServer::html("<title>Back online</title>"));
    ASSERT_TRUE(s.store.readAgain(id));
    // readAgain() puts the link back to unread at once, before any answer, which lets the wait
    // below notice the second read.
    EXPECT_FALSE(s.store.link(id)->read);
    EXPECT_FALSE(s.store.readAgain(id)); // already on its way
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.store.link(id)->read; }, 15000));
    EXPECT_EQ(s.store.link(id)->pageTitle, QStringLiteral("Back online"));
    EXPECT_FALSE(s.store.link(id)->unreachable);
    // One request for the 404 and one for the page: the refused second call added none.
    EXPECT_EQ(s.server.count("/later"), 2);
    // An id the store does not know is turned down as well.
    EXPECT_FALSE(s.store.readAgain(QUuid::createUuid()));
}

}
