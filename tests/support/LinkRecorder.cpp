/*
 * Collects links on two sides: QDesktopServices calls open() on whichever thread hands a link
 * over, and the test reads the results later, so one mutex guards what both touch. settle() sends
 * a numbered marker link through LinkOpener and waits until open() has seen it. The destructor
 * settles first and unregisters the schemes after that.
 */
#include "LinkRecorder.h"

#include "Eventually.h"
#include "platform/LinkOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>

namespace {
const QString kSettle = QStringLiteral("quendo-test-settle");
}

LinkRecorder::LinkRecorder(QStringList schemes) : m_schemes(std::move(schemes))
{
    for (const QString &scheme : std::as_const(m_schemes))
        QDesktopServices::setUrlHandler(scheme, this, "open");
    QDesktopServices::setUrlHandler(kSettle, this, "open");
}

LinkRecorder::~LinkRecorder()
{
    // Links still on their way reach this recorder no more.
    settle();
    for (const QString &scheme : std::as_const(m_schemes))
        QDesktopServices::unsetUrlHandler(scheme);
    QDesktopServices::unsetUrlHandler(kSettle);
}

void LinkRecorder::open(const QUrl &url)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (url.scheme() == kSettle) {
        // The marker is no test link and is not recorded: "quendo-test-settle:3" has the path "3",
        // so m_settled becomes 3.
        m_settled = url.path().toInt();
        return;
    }
    m_opened << url;
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        m_onMainThread = true;
}

QList<QUrl> LinkRecorder::opened() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_opened;
}

bool LinkRecorder::anyOnTheMainThread() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_onMainThread;
}

void LinkRecorder::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Only the links go; m_onMainThread stays set for the recorder's whole life.
    m_opened.clear();
}

bool LinkRecorder::settle()
{
    const int mark = ++m_asked;
    LinkOpener::open(QUrl(kSettle + QStringLiteral(":") + QString::number(mark)));
    return QTest::qWaitFor(
        [this, mark] {
            std::lock_guard<std::mutex> hold(m_lock);
            // A later marker also ends an earlier wait, hence >= and not ==.
            return m_settled >= mark;
        },
        scaledWait(5000));
}
