#include "bookmarks/PageFetcher.h"

#include "platform/LateLibrary.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace {

// Main thread only: the opening's state and the fetchers waiting for it.
struct Opening {
    bool started = false;
    bool ended = false;
    const PageFetcher::Engine *engine = nullptr;
    std::vector<QPointer<PageFetcher>> waiting;
};

Opening &opening()
{
    static Opening state;
    return state;
}

// On a worker: the loader maps the library and Qt Network with what it needs.
const PageFetcher::Engine *openEngine()
{
    const QByteArray path = LateLibrary::besideProgram(QUENDO_WEB_LIBRARY).toLocal8Bit();
    void *library = LateLibrary::open(path.constData());
    if (!library) {
        const char *why = ::dlerror();
        qWarning("PageFetcher: cannot open %s: %s", QUENDO_WEB_LIBRARY, why ? why : "unknown");
        return nullptr;
    }
    const void *(*entry)(int) = nullptr;
    if (!LateLibrary::bind(library, "quendo_web_page_fetcher", entry))
        return nullptr;
    return static_cast<const PageFetcher::Engine *>(entry(PageFetcher::kEngineVersion));
}

void ended(const PageFetcher::Engine *engine)
{
    Opening &state = opening();
    state.ended = true;
    state.engine = engine;
    if (!engine)
        qWarning("PageFetcher: no page is read: %s is missing or not the one built with this program",
                 QUENDO_WEB_LIBRARY);
    const std::vector<QPointer<PageFetcher>> waiting = std::exchange(state.waiting, {});
    for (const QPointer<PageFetcher> &fetcher : waiting)
        if (fetcher)
            QMetaObject::invokeMethod(fetcher, "startWaiting", Qt::DirectConnection);
}

}

PageFetcher::PageFetcher(AddressPolicy policy, QObject *parent) : QObject(parent), m_policy(std::move(policy)) {}

PageFetcher::PageFetcher(AddressPolicy policy, Resolver resolver, QObject *parent)
    : QObject(parent), m_policy(std::move(policy)), m_resolver(std::move(resolver))
{
}

PageFetcher::~PageFetcher() = default;

const char *PageFetcher::userAgent()
{
    return "Quendo (Linux; reads a page's title and picture for a saved link)";
}

const PageFetcher::Engine *PageFetcher::engine()
{
    return opening().engine;
}

void PageFetcher::fetch(const QUrl &url, qint64 limit, Done done)
{
    m_waiting.push_back({url, limit, std::move(done)});
    Opening &state = opening();
    if (state.ended)
        return startWaiting();
    if (!m_opening) {
        m_opening = true;
        state.waiting.emplace_back(this);
    }
    if (state.started)
        return;
    state.started = true;
    WorkerPools::start(WorkerPools::Pool::Bookmarks, [] {
        const Engine *engine = openEngine();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [engine] { ended(engine); }, Qt::QueuedConnection);
    });
}

void PageFetcher::startWaiting()
{
    m_opening = false;
    const Engine *table = engine();
    std::vector<Waiting> waiting = std::exchange(m_waiting, {});
    for (Waiting &one : waiting) {
        if (!table) {
            // Never inside the caller's own call.
            QMetaObject::invokeMethod(this, [done = std::move(one.done)] { done(std::nullopt); }, Qt::QueuedConnection);
            continue;
        }
        if (!m_engine)
            m_engine = table->make(m_policy, m_resolver, this);
        table->fetch(m_engine, one.url, one.limit, std::move(one.done));
    }
}
