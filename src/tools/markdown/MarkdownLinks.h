#pragma once

#include <QString>
#include <QUrl>

// What a click on a link in a rendered Markdown file does. Markdown never runs anything: only
// web and mail addresses open; a local file or a relative path is shown in a pane, never
// opened; every other scheme (quendo:, javascript:, data: …) does nothing.
namespace MarkdownLinks {

struct Action {
    enum class Kind : quint8 { nothing, open, reveal };
    Kind kind = Kind::nothing;
    QUrl url;     // open: the address
    QString path; // reveal: the local item
    bool operator==(const Action &) const = default;
};

// `href` as written in the file; relative paths resolve against `folder`, the file's folder.
Action classify(const QString &href, const QString &folder);

}
