#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// URLs sent to the program (by the share hand-off, a browser, or a second launch). Only
// one form is taken: quendo://save?url=<link> whose link is an http or https URL with a
// host. Anything else is ignored, with one log line per distinct URL.
namespace UrlIntake {

// The link a URL delivers, or none (then logged once).
std::optional<QUrl> accept(const QUrl &url);

// Where accepted links go: the link inbox installs its receiver. Without one a link is
// logged as not saved, never reported as saved.
using Receiver = std::function<void(const QUrl &link)>;
// `refused` hears of a save link that holds no usable link, so the user is told.
void setReceiver(Receiver receiver, std::function<void()> refused = {});
bool hasReceiver();

// Takes one URL: accepted links go to the receiver. Returns whether a link was delivered.
bool take(const QUrl &url);

// For tests: the lines logged so far (each rejected URL once).
QStringList loggedForTesting();

}
