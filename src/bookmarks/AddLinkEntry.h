#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the add-link bar makes of the text typed or pasted into it: the web link found in
// it, the site that link belongs to, whether Add may run, and the line under the field.
// Pure functions, any thread.
namespace AddLinkEntry {

// The link the text holds: the text itself when it is an http or https address with a
// host, else the first such link in it, else a bare address typed without its scheme
// ("example.com/page"), which gets https.
std::optional<QUrl> foundLink(const QString &text);

// The text is not blank and holds no link: after Add, the bar says so in red.
bool notALink(const QString &text);

// Add runs once the text holds more than spaces (newlines count as text).
bool canAdd(const QString &text);

// The link's host, or its whole address without one, less one leading "www.".
QString site(const QUrl &link);

// The line under the field.
struct Note {
    QString text;
    bool isError = false;
    bool operator==(const Note &) const = default;
};
Note note(const QString &text, bool triedAdding);

}
