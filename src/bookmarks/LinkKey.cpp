/*
 * Keeps a global shortcut in step with the settings and, when it is pressed, hands the link on the
 * clipboard to the receiver. The constructor fills in the real hot key, receiver and clipboard for
 * whichever were not passed in. Nothing is registered until start, after which each change of the
 * setting goes through applyShortcut.
 */
#include "bookmarks/LinkKey.h"

#include "platform/AssignChanged.h"
#include "platform/SharedInstances.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {
LinkKey *g_sharedLinkKey = nullptr;
}

LinkKey &LinkKey::shared()
{
    return SharedInstances::held(g_sharedLinkKey, [] { return new LinkKey(AppSettings::shared()); });
}

LinkKey::LinkKey(AppSettings &settings, std::optional<Grab> grab, Receive receive, Clipboard clipboard, QObject *parent)
    : QObject(parent), m_settings(settings), m_receive(std::move(receive)), m_clipboard(std::move(clipboard))
{
    if (grab) {
        m_grab = std::move(*grab);
    } else {
        m_grab.take = [this](const ShelfShortcut &shortcut) {
            // The hot key is made on the first take, so a release before that does nothing. The
            // guarded pointer makes a press that arrives after this object is gone harmless.
            if (!m_hotKey)
                m_hotKey = std::make_unique<HotKey>(HotKey::linkSaver, [guard = QPointer<LinkKey>(this)] {
                    if (guard)
                        guard->fire();
                });
            return m_hotKey->registerKey(shortcut);
        };
        m_grab.release = [this] {
            if (m_hotKey)
                m_hotKey->release();
        };
    }
    if (!m_receive)
        m_receive = &LinkIntake::receive;
    if (!m_clipboard)
        m_clipboard = []() -> const QMimeData * {
            QClipboard *clipboard = QGuiApplication::clipboard();
            return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        };
}

LinkKey::~LinkKey()
{
    if (m_registered && m_grab.release)
        m_grab.release();
}

void LinkKey::start()
{
    // A second start would connect the signal twice.
    if (m_started)
        return;
    m_started = true;
    applyShortcut();
    // Applied once the change that set it has finished.
    connect(&m_settings, &AppSettings::linkShortcutChanged, this, &LinkKey::applyShortcut, Qt::QueuedConnection);
}

void LinkKey::setRefused(bool refused)
{
    assignChanged(this, m_refused, refused, &LinkKey::refusedChanged);
}

void LinkKey::applyShortcut()
{
    const std::optional<ShelfShortcut> shortcut = m_settings.linkShortcut();
    if (shortcut == m_registered)
        return;
    // Records what was asked for, even if it is then refused, so the same shortcut is not tried
    // again. A changed shortcut is taken without a release in between, so take has to replace the
    // old one.
    m_registered = shortcut;
    if (shortcut) {
        setRefused(!m_grab.take(*shortcut));
    } else {
        m_grab.release();
        setRefused(false);
    }
}

std::optional<QUrl> LinkKey::copiedLink(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    QList<QUrl> urls;
    bool holdsFiles = false;
    if (data->hasUrls())
        for (const QUrl &url : data->urls()) {
            // One local file among the URLs is enough to rule out the whole clipboard, even beside
            // a web link.
            holdsFiles = holdsFiles || url.isLocalFile();
            urls.append(url);
        }
    const std::optional<QString> text = data->hasText() ? std::optional<QString>(data->text()) : std::nullopt;
    return LinkIntake::copiedLink(text, urls, holdsFiles);
}

void LinkKey::fire()
{
    const std::optional<QUrl> link = copiedLink(m_clipboard());
    // Without a link the receiver is still called, with empty lists, so that a press can be
    // answered.
    m_receive({}, link ? QList<QUrl>{*link} : QList<QUrl>{}, LinkIntake::Source::copied);
}
