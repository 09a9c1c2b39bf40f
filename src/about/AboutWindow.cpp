/*
 * Holds the About window's state and turns it into the words, requests and links shown around it.
 * A change of state goes through a setter that hands its field and matching signal to one helper,
 * while show() also closes the open topic. The AboutTexts functions keep no state: section texts
 * come from one table, and a star count goes through mood() for the card's wording or through
 * clamped() for the mails and the post. Requests and URLs are only built here; opening them is
 * left to the caller.
 */
#include "about/AboutWindow.h"

#include "about/AboutBrand.h"
#include "platform/AssignChanged.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>

#include <algorithm>

AboutWindow &AboutWindow::shared()
{
    // The pointer is static, so each call offers the same slot to the helper and the factory is
    // only a means to fill it.
    static AboutWindow *instance = nullptr;
    return SharedInstances::held(instance, [] { return new AboutWindow; });
}

AboutWindow::AboutWindow(QObject *parent)
    : QObject(parent)
{
}

void AboutWindow::show(AboutSection section)
{
    // Runs before the early return, so picking the section already shown still closes an open
    // topic and leads back to its list. Listeners to topicChanged still read the old section at
    // this point.
    setTopic(std::nullopt);
    if (section == m_section)
        return;
    m_section = section;
    Q_EMIT sectionChanged();
}

void AboutWindow::setTopic(const std::optional<QString> &topic)
{
    assignChanged(this, m_topic, topic, &AboutWindow::topicChanged);
}

void AboutWindow::setQuery(const QString &query)
{
    assignChanged(this, m_query, query, &AboutWindow::queryChanged);
}

// Takes the count as it comes, without a range check; the mail and post texts clamp it for
// themselves.
void AboutWindow::setStars(int stars)
{
    assignChanged(this, m_stars, stars, &AboutWindow::starsChanged);
}

namespace AboutTexts {
namespace {

// The context must stay the same as in the QT_TRANSLATE_NOOP marks of the section table, or the
// titles there would not be found in a translation.
QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("About", text, comment);
}

// Brings 7 down to 5 and -1 up to 0. The star strings repeat a character n and 5 - n times, so
// neither count may be negative.
int clamped(int stars)
{
    return std::clamp(stars, 0, 5);
}

// Subject and body are encoded one by one before they are joined: an ampersand in the body becomes
// %26 and cannot start a new field, and a line break becomes %0A.
QUrl mailUrl(const QString &address, const QString &subject, const QString &body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    // Every character but the unreserved ones encoded, as the feedback mails are.
    const auto encoded = [](const QString &text) { return QString::fromLatin1(text.toUtf8().toPercentEncoding()); };
    // The text is already encoded, so strict mode takes it as written instead of trying to repair
    // it.
    url.setQuery(QStringLiteral("subject=") + encoded(subject) + QStringLiteral("&body=") + encoded(body), QUrl::StrictMode);
    return url;
}

struct SectionRow {
    AboutSection section;
    const char *raw;
    const char *title;
    const char *symbol;
    quint32 colour;
};

// The rows must stand in the order of the enum, since rowOf() uses the section's value as the
// index: whatsNew has the value 1 and is the second row. The titles are only marked for
// translation here and translated when asked for, so they follow the language in use then.
const SectionRow kSections[] = {
    {AboutSection::about, "about", QT_TRANSLATE_NOOP("About", "About"), "info", 0x6B7280},
    {AboutSection::whatsNew, "whatsNew", QT_TRANSLATE_NOOP("About", "What’s New"), "sparkles", 0x6B56DC},
    {AboutSection::guide, "guide", QT_TRANSLATE_NOOP("About", "Guide"), "book.fill", 0x2F6FDB},
    {AboutSection::shortcuts, "shortcuts", QT_TRANSLATE_NOOP("About", "Shortcuts"), "keyboard.fill", 0x4B5563},
};

const SectionRow &rowOf(AboutSection section)
{
    return kSections[int(section)];
}

}

// A list of its own, apart from the table: a new section needs an entry in both, and this one sets
// the order callers get.
QList<AboutSection> sections()
{
    return {AboutSection::about, AboutSection::whatsNew, AboutSection::guide, AboutSection::shortcuts};
}

QString title(AboutSection section)
{
    //: A section of the About window's sidebar
    return QCoreApplication::translate("About", rowOf(section).title);
}

QString symbol(AboutSection section)
{
    return QLatin1String(rowOf(section).symbol);
}

quint32 colour(AboutSection section)
{
    return rowOf(section).colour;
}

QString rawValue(AboutSection section)
{
    return QLatin1String(rowOf(section).raw);
}

// The way back from rawValue(). The match is exact and minds case, so "whatsNew" is found and
// "whatsnew" gives none.
std::optional<AboutSection> sectionFromRaw(const QString &raw)
{
    for (const SectionRow &row : kSections)
        if (raw == QLatin1String(row.raw))
            return row.section;
    return std::nullopt;
}

QString title(ShowMe action)
{
    switch (action) {
    case ShowMe::downloads: return tr("Open Downloads");
    case ShowMe::newWorkspace: return tr("New Workspace…");
    case ShowMe::smartClean: return tr("Open Free Up Space");
    case ShowMe::bookmarks: return tr("Open Bookmarks");
    case ShowMe::dropShelf: return tr("Open the Drop Shelf");
    }
    // Reached only by a value outside the enum, as each action returns above.
    return {};
}

std::optional<WindowRequest> request(ShowMe action, const QString &downloadsFolder)
{
    switch (action) {
    case ShowMe::downloads:
        // Without a folder there is nothing to reveal. The caller gets the same empty answer as
        // for the drop shelf, so it has to tell the two apart by the action.
        if (downloadsFolder.isEmpty())
            return std::nullopt;
        return WindowRequest::reveal(QUrl::fromLocalFile(downloadsFolder));
    case ShowMe::newWorkspace: return WindowRequest::of(WindowRequest::Kind::newWorkspace);
    case ShowMe::smartClean: return WindowRequest::of(WindowRequest::Kind::smartClean);
    case ShowMe::bookmarks: return WindowRequest::showPage(PanesPage::bookmarks(BookmarkScope::all()));
    case ShowMe::dropShelf: return std::nullopt;
    }
    return std::nullopt;
}

// Zero means no rating yet, not a bad one, so it is tested first. From there 1 to 3 stars are low,
// 4 and 5 high.
RatingMood mood(int stars)
{
    if (stars == 0)
        return RatingMood::unrated;
    return stars >= 4 ? RatingMood::high : RatingMood::low;
}

QString title(RatingMood mood)
{
    switch (mood) {
    case RatingMood::unrated: return tr("Enjoying Quendo?");
    case RatingMood::high: return tr("Thank you!");
    case RatingMood::low: return tr("Sorry it isn’t there yet");
    }
    return {};
}

QString line(RatingMood mood)
{
    switch (mood) {
    case RatingMood::unrated:
        return tr("Quendo is made by one person. A few stars tell %1 what’s working.").arg(makerName());
    case RatingMood::high:
        return tr("Would you tell others? For an app made by one person, a word from you helps more than anything.");
    case RatingMood::low: return tr("What should be better? %1 reads every message.").arg(makerName());
    }
    return {};
}

QString smallPrint(RatingMood mood)
{
    switch (mood) {
    case RatingMood::unrated: return tr("Nothing is sent until you press Send.");
    case RatingMood::high:
        return tr("Opens X or an email; nothing is sent until you press Send. Quendo asks before quoting you on %1.").arg(webSite());
    case RatingMood::low: return tr("Opens an email with your versions filled in; nothing is sent until you press Send.");
    }
    return {};
}

QString appVersionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

// The filled and empty stars add up to five characters for any input. This line and the mail
// subjects and bodies are plain literals, so they stay in English whatever the app's language is.
QString starsLine(int stars)
{
    const int n = clamped(stars);
    return QStringLiteral("Stars: ") + QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606)) + QStringLiteral(" (")
        + QString::number(n) + QStringLiteral(" of 5)");
}

QString reviewMailSubject(int stars)
{
    return QStringLiteral("A review of Quendo: %1 of 5 stars").arg(clamped(stars));
}

QString fixMailSubject(int stars)
{
    return QStringLiteral("Quendo: %1 of 5 stars").arg(clamped(stars));
}

QUrl reviewMailUrl(int stars, const QString &address)
{
    return mailUrl(address, reviewMailSubject(stars),
                   starsLine(stars) + QStringLiteral("\n\nWhat I like about Quendo:\n\n\n\nMay Quendo quote this on ") + webSite()
                       + QStringLiteral(", with my first name? Yes / No\n"));
}

// The version line comes last, under a dash, leaving the blank lines above it for the person's own
// words.
QUrl fixMailUrl(int stars, const QString &address, const QString &versionLine)
{
    return mailUrl(address, fixMailSubject(stars),
                   starsLine(stars) + QStringLiteral("\n\nWhat should be better:\n\n\n\n—\n") + versionLine);
}

QString reviewPostText(int stars)
{
    const int n = clamped(stars);
    //: A post the person may change or not post: the stars as ★★★★☆, their number (1 to 5) and the web site
    return tr("%1 I gave Quendo %2 out of 5: a simple, clear file manager. %3")
        .arg(QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606)))
        .arg(n)
        .arg(webSite());
}

QUrl reviewPostUrl(int stars)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral(QUENDO_SOCIAL_HOST));
    url.setPath(QStringLiteral("/intent/post"));
    // Encoded the same way as the mails: a filled star becomes %E2%98%85, and spaces or
    // punctuation cannot break up the query.
    url.setQuery(QStringLiteral("text=") + QString::fromLatin1(reviewPostText(stars).toUtf8().toPercentEncoding()), QUrl::StrictMode);
    return url;
}

QString webSite()
{
    return QStringLiteral(QUENDO_WEB_SITE);
}

QString makerName()
{
    return QStringLiteral(QUENDO_MAKER_NAME);
}

}
