#pragma once

#include "browser/panes/PanesPage.h"

#include <QObject>
#include <QUrl>

#include <optional>

// A request to a browser window from elsewhere (the About window, a second launch, the
// program's actions, the desktop's search): show a page, reveal a file or folder, open Smart
// Clean, start a new workspace, or search the home for words. Held in
// WindowRequests::shared() until the key browser window takes it.
struct WindowRequest {
    enum class Kind : quint8 { page, reveal, smartClean, newWorkspace, search };
    Kind kind = Kind::smartClean;
    PanesPage page; // Kind::page
    QUrl url;       // Kind::reveal
    QString text;   // Kind::search

    static WindowRequest showPage(const PanesPage &page) { return {Kind::page, page, {}, {}}; }
    static WindowRequest reveal(const QUrl &url) { return {Kind::reveal, {}, url, {}}; }
    static WindowRequest search(const QString &text) { return {Kind::search, {}, {}, text}; }
    static WindowRequest of(Kind kind) { return {kind, {}, {}, {}}; }

    bool operator==(const WindowRequest &other) const
    {
        if (kind != other.kind)
            return false;
        if (kind == Kind::page)
            return page == other.page;
        if (kind == Kind::reveal)
            return url == other.url;
        if (kind == Kind::search)
            return text == other.text;
        return true;
    }
};

// The one holder of the pending window request; observable. Main thread only.
class WindowRequests : public QObject {
    Q_OBJECT
public:
    static WindowRequests &shared();

    const std::optional<WindowRequest> &pending() const { return m_pending; }
    // Notifies only when the value differs.
    void setPending(const std::optional<WindowRequest> &request);

Q_SIGNALS:
    void pendingChanged();

private:
    std::optional<WindowRequest> m_pending;
};
