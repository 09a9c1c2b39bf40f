#pragma once

#include <QUrl>

#include <functional>

class QObject;

// Hands a web or mail link to the desktop's opener (xdg-open, or the portal in a sandbox).
// That forks this process and walks PATH for the opener, so it runs on a worker of its own,
// never on the thread that draws.
namespace LinkOpener {

// Opens `url` and returns at once. When it could not be opened, `failed` runs on the main
// thread, unless `context` was given and is gone by then.
void open(const QUrl &url, QObject *context = nullptr, std::function<void()> failed = {});

} // namespace LinkOpener
