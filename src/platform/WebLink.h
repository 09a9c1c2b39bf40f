#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The one rule for a web link, shared by the share hand-off, the window's address intake, the
// link inbox and the bookmarks: an http or https address with a host, read strictly.
namespace WebLink {

// Whether `url` is a web page's address: valid, http or https, with a host.
bool is(const QUrl &url);
// The web link `text` spells (spaces around it dropped), or none.
std::optional<QUrl> fromText(const QString &text);

// The program's own address that hands a link over: quendo://save?url=<the link, every
// reserved character encoded>.
QUrl saveAddress(const QString &link);
bool isSaveAddress(const QUrl &url);
// The web link a save address carries (its first "url" item), or none.
std::optional<QUrl> savedLink(const QUrl &url);

}
