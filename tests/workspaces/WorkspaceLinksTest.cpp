/*
 * Checks the search over a workspace's links and the site text shown for a link, on bookmarks
 * built in memory. Search results are compared as lists of addresses, so a wrong order fails just
 * as a missing link does.
 */
#include "workspaces/WorkspaceLinks.h"

#include <gtest/gtest.h>

namespace {

// Each optional part stays unset unless given, so a case shows which field it is about.
Bookmark link(const QString &url, std::optional<QString> title = std::nullopt, std::optional<QString> site = std::nullopt,
              std::optional<QString> custom = std::nullopt)
{
    Bookmark b;
    b.id = QUuid::createUuid();
    b.url = QUrl(url);
    b.pageTitle = std::move(title);
    b.siteName = std::move(site);
    b.customTitle = std::move(custom);
    return b;
}

QStringList urls(const QList<Bookmark> &links)
{
    QStringList out;
    for (const Bookmark &b : links)
        out << b.url.toString();
    return out;
}

}

TEST(WorkspaceLinksTest, ASearchKeepsLinksByTitleSiteOrAddressInTheirOrder)
{
    // Each link is there to be found by a different field: page title, site name, address, custom
    // title. The last has both titles, to show that the custom one hides the page title from the
    // search.
    const QList<Bookmark> links = {
        link(QStringLiteral("https://www.example.org/a"), QStringLiteral("Café opening hours")),
        link(QStringLiteral("https://docs.sample.net/guide"), std::nullopt, QStringLiteral("Sample Docs")),
        link(QStringLiteral("https://notes.test/x?q=Quarterly")),
        link(QStringLiteral("https://plain.test/"), QStringLiteral("Page title"), std::nullopt, QStringLiteral("Mine")),
    };
    struct Case {
        QString text;
        QStringList kept;
    };
    // The last case hits two links by their hosts, notes.test and plain.test, and must keep them
    // in list order.
    const QList<Case> cases = {
        {QString(), urls(links)},                                            // nothing to look for keeps all
        {QStringLiteral(" \t "), urls(links)},                               // spaces and tabs only, too
        {QStringLiteral("CAFE"), {QStringLiteral("https://www.example.org/a")}}, // case and accents ignored
        {QStringLiteral("sample docs"), {QStringLiteral("https://docs.sample.net/guide")}}, // the site name
        {QStringLiteral("\tquarterly "), {QStringLiteral("https://notes.test/x?q=Quarterly")}}, // the address, trimmed
        {QStringLiteral("mine"), {QStringLiteral("https://plain.test/")}},   // the custom title is the title
        {QStringLiteral("page title"), {}},                                  // a page title under a custom one is not
        {QStringLiteral("test"), {QStringLiteral("https://notes.test/x?q=Quarterly"), QStringLiteral("https://plain.test/")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(urls(WorkspaceLinks::matching(links, c.text)), c.kept) << c.text.toStdString();
}

TEST(WorkspaceLinksTest, TheSiteDropsOnlyALeadingWww)
{
    EXPECT_EQ(WorkspaceLinks::siteText(link(QStringLiteral("https://www.example.org/a")), true), QStringLiteral("example.org"));
    EXPECT_EQ(WorkspaceLinks::siteText(link(QStringLiteral("https://news.www.example.org/")), true),
              QStringLiteral("news.www.example.org"));
    const Bookmark named = link(QStringLiteral("https://www.example.org/"), std::nullopt, QStringLiteral("Example"));
    EXPECT_EQ(WorkspaceLinks::siteText(named, true), QStringLiteral("Example"));
    EXPECT_EQ(WorkspaceLinks::siteText(named, false), QStringLiteral("example.org"));
}
