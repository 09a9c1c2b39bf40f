#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What a click on a link in a rendered Markdown file does. Markdown never runs anything: only
// web and mail addresses open; another Markdown note (by its name: "notes.md") opens here, as
// this one did, to be read; any other local file or relative path is shown in a pane, never
// opened; "#anchor" goes to the heading of this file with that anchor; every other scheme
// (quendo:, javascript:, data: …) does nothing.
namespace MarkdownLinks {

struct Action {
    enum class Kind : quint8 { nothing, open, reveal, heading, note };
    Kind kind = Kind::nothing;
    QUrl url;       // open: the address
    QString path;   // reveal: the local item; note: the Markdown file
    QString anchor; // heading: the anchor, percent-escapes decoded
    bool operator==(const Action &) const = default;
};

// `href` as written in the file; relative paths resolve against `folder`, the file's folder.
Action classify(const QString &href, const QString &folder);

// The anchors of headings, as GitHub and most Markdown readers make them from the text a
// heading shows: lower-cased, spaces as "-", all but letters, digits, "-" and "_" left
// out; a repeated anchor gets "-1", "-2" … in order.
QStringList headingAnchors(const QStringList &shownTitles);
// The index of the heading `anchor` names among `anchors`, exactly or else ignoring case;
// -1 when none.
int headingOf(const QString &anchor, const QStringList &anchors);

}
