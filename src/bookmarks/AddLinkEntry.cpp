/*
 * Turns the raw text of the field into a link, a verdict and a message. foundLink() does the
 * parsing, and notALink() and note() both rest on it, so the red line and the neutral one agree on
 * what counts as a link. canAdd() is looser: it lets text without a link through, and note()
 * explains after the try.
 */
#include "bookmarks/AddLinkEntry.h"

#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkInbox.h"
#include "platform/WebLink.h"

#include <QCoreApplication>

namespace AddLinkEntry {

namespace {

bool isNewline(QChar c)
{
    // QChar::isSpace() is true for these as well, so canAdd() has to ask for them separately from
    // other blanks.
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString entryText(const char *text, const char *comment)
{
    return QCoreApplication::translate("AddLinkBar", text, comment);
}

}

std::optional<QUrl> foundLink(const QString &text)
{
    if (const std::optional<QUrl> link = Bookmarks::webLink(text))
        return link;
    // An address typed without its scheme is one word; running words are never one.
    const QString trimmed = text.trimmed();
    // "example.com/page" goes on from here; "see example.com" stops because of its space.
    if (trimmed.isEmpty() || std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    const std::optional<QUrl> bare = LinkIntake::linkFromText(trimmed);
    return bare && WebLink::is(*bare) ? bare : std::nullopt;
}

bool notALink(const QString &text)
{
    return !text.trimmed().isEmpty() && !foundLink(text);
}

bool canAdd(const QString &text)
{
    // Three spaces give false, a lone newline gives true, and empty text gives false.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace() || isNewline(c); });
}

QString site(const QUrl &link)
{
    QString host = link.host().isEmpty() ? link.toString() : link.host();
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        host.remove(0, 4);
    return host;
}

Note note(const QString &text, bool triedAdding)
{
    // Blank text is no error even after a try; it falls through to the neutral line.
    if (triedAdding && notALink(text))
        return {entryText("That doesn’t look like a link. Try one that starts with https://.",
                          "Add-link bar: the line under the field after Add found no link"),
                true};
    const std::optional<QUrl> link = foundLink(text);
    if (!link)
        return {entryText("Quendo reads the page’s title, icon and picture from its site, once. Nothing about your files is sent.",
                          "Add-link bar: the line under the field while no link is typed"),
                false};
    return {entryText("Quendo reads the page’s title, icon and picture from %1, once. Nothing about your files is sent.",
                      "Add-link bar: the line under the field; the value is the link's site")
                .arg(site(*link)),
            false};
}

}
