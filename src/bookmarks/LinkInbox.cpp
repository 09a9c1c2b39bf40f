/*
 * Turns handed-over text and URLs into a short list of distinct web links, saves them, and words
 * the notice about them. Input passes the gate in receive, then LinkInbox::take, which has
 * webLinks pick the links and adds each to the store. The outcome is kept as the current delivery,
 * which move and the two notice lines work from until the next one replaces it. Links are compared
 * by Bookmarks::linkKey throughout, not by their spelling.
 */
#include "bookmarks/LinkInbox.h"

#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkDetector.h"
#include "platform/AssignChanged.h"
#include "platform/SharedInstances.h"
#include "platform/WebLink.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSet>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcLinkInbox, "quendo.links")

namespace {

QString inboxText(const char *text, const char *comment)
{
    return QCoreApplication::translate("LinkInbox", text, comment);
}

bool hasSpace(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

LinkInbox *g_sharedLinkInbox = nullptr;

}

namespace LinkIntake {

const QStringList &fileExtensions()
{
    // Compared with the lower-cased last label of a host, so entries are in lower case and have no
    // dot.
    static const QStringList list = QStringLiteral(
        "txt md pdf png jpg jpeg gif heic webp svg zip dmg pkg app swift py js ts json html htm css doc docx xls "
        "xlsx ppt pptx key pages numbers mov mp4 mp3 wav m4a sh rtf csv log plist yml yaml xml toml rb go rs java "
        "kt c h cpp m sql tar gz rar iso ini conf env lock").split(QLatin1Char(' '));
    return list;
}

std::optional<QUrl> linkFromText(const QString &text)
{
    const QString lower = text.toLower();
    if (text.contains(QLatin1String("://")) || lower.startsWith(QLatin1String("mailto:"))
        || lower.startsWith(QLatin1String("javascript:")) || lower.startsWith(QLatin1String("file:"))) {
        const QUrl url(text, QUrl::StrictMode);
        return WebLink::is(url) ? std::optional<QUrl>(url) : std::nullopt;
    }
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? text : text.left(slash);
    if (host.contains(QLatin1Char('@')) || host.contains(QLatin1Char(':')))
        return std::nullopt;
    const QString lowerHost = host.toLower();
    const QStringList labels = lowerHost.split(QLatin1Char('.'));
    // At least two labels and none empty, so "localhost", "a..b" and "example.com." all fail.
    if (labels.size() < 2 || std::any_of(labels.cbegin(), labels.cend(), [](const QString &l) { return l.isEmpty(); }))
        return std::nullopt;
    const QString &top = labels.last();
    if (top.size() < 2 || top.size() > 24 || !std::all_of(top.cbegin(), top.cend(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    for (const QString &label : labels) {
        if (!std::all_of(label.cbegin(), label.cend(),
                         [](QChar c) { return c.isLetter() || c.isDigit() || c == QLatin1Char('-'); }))
            return std::nullopt;
    }
    if (!lowerHost.startsWith(QLatin1String("www.")) && !text.contains(QLatin1Char('/')) && fileExtensions().contains(top))
        return std::nullopt;
    const QUrl url(QStringLiteral("https://") + text, QUrl::StrictMode);
    return WebLink::is(url) ? std::optional<QUrl>(url) : std::nullopt;
}

// Gives a link only when the clipboard as a whole stands for exactly one. Files, several URLs, or
// text of more than one word without a URL give nothing.
std::optional<QUrl> copiedLink(const std::optional<QString> &text, const QList<QUrl> &urls, bool holdsFiles)
{
    if (holdsFiles)
        return std::nullopt;
    const std::optional<QString> trimmed = text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    if (urls.isEmpty()) {
        if (trimmed && !trimmed->isEmpty() && !hasSpace(*trimmed))
            return linkFromText(*trimmed);
        return std::nullopt;
    }
    if (urls.size() > 1)
        return std::nullopt;
    const QUrl &url = urls.first();
    if (!WebLink::is(url))
        return std::nullopt;
    if (!trimmed || trimmed->isEmpty() || *trimmed == url.toString())
        return url;
    // Text beside the URL must name the same link, perhaps spelled differently. If it says
    // something else, the copy was more than a link and nothing is returned.
    const auto fromText = linkFromText(*trimmed);
    if (fromText && Bookmarks::linkKey(*fromText) == Bookmarks::linkKey(url))
        return url;
    return std::nullopt;
}

// URLs come before links found in texts, and the first of several with the same key is kept, so a
// URL's spelling wins over the one in the text.
QList<QUrl> webLinks(const QStringList &texts, const QList<QUrl> &urls)
{
    QList<QUrl> links;
    for (const QUrl &url : urls) {
        if (WebLink::is(url))
            links.append(url);
    }
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        // A text without inner spaces is first tried whole, which also accepts addresses the
        // detector has no opening for. Only when that fails is it searched for addresses.
        if (!hasSpace(trimmed)) {
            if (const auto link = Bookmarks::webLink(trimmed)) {
                links.append(*link);
                continue;
            }
        }
        for (const QUrl &url : LinkDetector::find(text)) {
            if (WebLink::is(url))
                links.append(url);
        }
    }
    QList<QUrl> unique;
    QSet<QString> keys;
    for (const QUrl &url : links) {
        // The limit counts distinct links, so repeats use up no places: 25 links of which 10 are
        // repeats give all 15.
        if (unique.size() == kMaxLinks)
            break;
        const QString key = Bookmarks::linkKey(url);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        unique.append(url);
    }
    return unique;
}

// Returns a reference so that the rule can be installed by assignment; while it is empty, receive
// treats the gate as open.
std::function<bool()> &welcomeGate()
{
    static std::function<bool()> gate;
    return gate;
}

std::function<void()> &whenShut()
{
    static std::function<void()> heard;
    return heard;
}

void receive(const QStringList &texts, const QList<QUrl> &urls, Source source)
{
    if (welcomeGate() && !welcomeGate()()) {
        // The number logged is that of texts and URLs handed over, as they are not searched for
        // links at this point.
        qCInfo(lcLinkInbox, "links: %d handed over before the welcome was finished were not kept",
               int(texts.size() + urls.size()));
        if (whenShut())
            whenShut()();
        return;
    }
    LinkInbox::shared().take(texts, urls, source, QDateTime::currentDateTimeUtc());
}

}

LinkInbox &LinkInbox::shared()
{
    return SharedInstances::held(g_sharedLinkInbox, [] { return new LinkInbox(Bookmarks::shared()); });
}

LinkInbox::LinkInbox(Bookmarks &bookmarks, QObject *parent) : QObject(parent), m_bookmarks(bookmarks) {}

void LinkInbox::setDelivery(const std::optional<Delivery> &delivery)
{
    assignChanged(this, m_delivery, delivery, &LinkInbox::deliveryChanged);
}

// Saves the links and publishes the result even when there are none, since the notice then has to
// say so. A link that was saved before is listed in the delivery too, but does not raise newCount.
LinkInbox::Delivery LinkInbox::take(const QStringList &texts, const QList<QUrl> &urls, LinkIntake::Source source,
                                    const QDateTime &date)
{
    Delivery delivery;
    delivery.id = QUuid::createUuid();
    delivery.source = source;
    for (const QUrl &url : LinkIntake::webLinks(texts, urls)) {
        const QString key = Bookmarks::linkKey(url);
        // The collections must be read before add runs, as move later needs to know which ones the
        // link was in before this delivery. For a new link the list stays empty.
        QList<QUuid> had;
        for (const Bookmark &link : m_bookmarks.links()) {
            if (Bookmarks::linkKey(link.url) == key) {
                had = link.collections;
                break;
            }
        }
        const auto added = m_bookmarks.add(url, std::nullopt, std::nullopt, date);
        if (!added)
            continue;
        if (added->kind == Bookmarks::Added::Kind::saved)
            ++delivery.newCount;
        delivery.before.insert(added->id, had);
        delivery.links.append(added->id);
    }
    m_delivery = delivery;
    Q_EMIT deliveryChanged();
    if (show)
        show(delivery);
    return delivery;
}

// Puts the delivery's links in a collection and takes back the previous choice. A link that was in
// A before, moved to B and then to C, ends in A and C: B is undone, while A is in its before list
// and stays.
void LinkInbox::move(const QUuid &collection)
{
    if (!m_delivery || m_delivery->movedTo == collection)
        return;
    for (const QUuid &id : m_delivery->links) {
        if (m_delivery->movedTo && !m_delivery->before.value(id).contains(*m_delivery->movedTo))
            m_bookmarks.setCollection(id, *m_delivery->movedTo, false);
        m_bookmarks.setCollection(id, collection, true);
    }
    // Set after the loop, which still needs the previous choice.
    m_delivery->movedTo = collection;
    Q_EMIT deliveryChanged();
}

QString LinkInbox::firstLine() const
{
    if (!m_delivery)
        return {};
    std::optional<QString> name;
    // A collection that no longer exists leaves the name unset, and the line falls back to the
    // wording without one.
    if (m_delivery->movedTo) {
        if (const auto c = m_bookmarks.collection(*m_delivery->movedTo))
            name = c->name;
    }
    return firstLineText(m_delivery->links.size(), m_delivery->newCount, name, m_delivery->source);
}

QString LinkInbox::secondLine() const
{
    if (!m_delivery)
        return {};
    QList<std::pair<QString, QString>> pairs;
    for (const QUuid &id : m_delivery->links) {
        const auto link = m_bookmarks.link(id);
        // A link removed since is left out here, though the first line still counts it.
        if (!link)
            continue;
        const QString host = link->bareHost();
        // The title falls back from the user's own to the page's to the host; secondLineText shows
        // the host once when both halves are equal.
        pairs.append({link->customTitle.value_or(link->pageTitle.value_or(host)), host});
    }
    return secondLineText(pairs, m_delivery->source);
}

// The order of the tests matters. A collection name wins even when nothing was new; after that, 3
// links with 1 new read "Saved 3 links", and 3 with none new count as already saved.
QString LinkInbox::firstLineText(qint64 count, qint64 newCount, const std::optional<QString> &name,
                                 LinkIntake::Source source)
{
    using S = LinkIntake::Source;
    if (count >= 2 && name)
        return inboxText("Saved %1 links to %2", "Link notice: several links were put in a collection; the count and the collection's name")
            .arg(count)
            .arg(*name);
    if (count == 1 && name)
        return inboxText("Saved to %1", "Link notice: the link was put in a collection; the collection's name").arg(*name);
    if (count >= 2 && newCount >= 1)
        return inboxText("Saved %1 links", "Link notice: several links arrived; the count of all of them").arg(count);
    if (count >= 1 && newCount == 1)
        return inboxText("Saved to Quendo", "Link notice: one new link was saved");
    if (count >= 1)
        return inboxText("Already in Quendo", "Link notice: the links were saved before");
    switch (source) {
    case S::copied: return inboxText("No link copied", "Link notice: the clipboard held no web link");
    case S::selection: break;
    }
    return inboxText("No link in what you selected", "Link notice: what was handed over held no web link");
}

QString LinkInbox::secondLineText(const QList<std::pair<QString, QString>> &pairs, LinkIntake::Source source)
{
    using S = LinkIntake::Source;
    if (pairs.isEmpty()) {
        switch (source) {
        case S::copied:
            return inboxText("Copy one web link (https://…), then press the key again", "Link notice: how to save a copied link");
        case S::selection: break;
        }
        return inboxText("Select text with a web link, then try again", "Link notice: how to hand over a link");
    }
    if (pairs.size() == 1) {
        const auto &[title, site] = pairs.first();
        return title == site ? site : title + QStringLiteral(" · ") + site;
    }
    QStringList sites;
    for (const auto &pair : pairs) {
        if (!sites.contains(pair.second))
            sites.append(pair.second);
    }
    // Counts sites, not links: four links on a, b, c and a give "a, b and 1 more".
    if (sites.size() <= 2)
        return sites.join(QStringLiteral(", "));
    return inboxText("%1 and %2 more", "Link notice: the first two sites of the links and how many other sites there are")
        .arg(sites.mid(0, 2).join(QStringLiteral(", ")))
        .arg(sites.size() - 2);
}
