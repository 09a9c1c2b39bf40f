#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// Reads what a saved link's cards show from the start of its page: title, site name,
// picture, icon and kind, from "meta" and "link" tags and the first "title" element. Hand-
// written scanners, each one pass over the text, so a hostile page costs linear time. Pure
// functions, safe on any thread.
namespace BookmarkPages {

struct Found {
    std::optional<QString> title;
    std::optional<QString> site;
    std::optional<QUrl> picture;
    std::optional<QUrl> icon;
    std::optional<QString> kind;
    bool operator==(const Found &) const = default;
};

struct Tag {
    QString name;       // lower-case
    QString attributes; // as written
};

QString text(const QByteArray &bytes);
Found parse(const QString &html, const QUrl &page);
QList<Tag> tags(const QString &html, const QSet<QString> &names);
// Attribute names lower-cased to their first value, quotes taken off.
QList<std::pair<QString, QString>> attributes(const QString &text);
std::optional<QString> clean(const std::optional<QString> &text);
QString decodeEntities(const QString &text);
std::optional<QUrl> resolve(const std::optional<QString> &text, const QUrl &page);
std::optional<QString> titleElement(const QString &html);

}
