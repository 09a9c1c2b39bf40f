/*
 * Puts the program's actions and its workspaces, collections and links on the session bus. The
 * action slots hand their arguments to AppActions and turn a refusal into an error reply. The
 * entity slots all go through reply() to query(), which checks the input, picks the items on the
 * main thread, reads icons and builds the maps on a worker, then comes back to the main thread to
 * answer. Calls that finish later use a delayed reply: the slot returns at once and the kept
 * message is answered from the callback.
 */
#include "integration/AppBusObjects.h"

#include "bookmarks/LinkInbox.h"
#include "integration/AppEntities.h"
#include "integration/DesktopSearchPictures.h"
#include "platform/AppBus.h"
#include "platform/DesktopSearch.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QPointer>

namespace {

QString busText(const char *text)
{
    return QCoreApplication::translate("AppBusObjects", text);
}

}

// ---- Actions

ActionsBus::ActionsBus(AppActions &actions, QObject *parent) : QObject(parent), m_actions(actions) {}

// Sends nothing on success, as Qt D-Bus replies by itself when the slot returns. The check for a
// bus call is needed because a slot called directly has no message to answer.
void ActionsBus::answer(const ActionOutcome &outcome)
{
    if (outcome && calledFromDBus())
        sendErrorReply(outcome->error, outcome->message);
}

void ActionsBus::OpenWorkspace(const QString &id)
{
    answer(m_actions.openWorkspace(id));
}

void ActionsBus::OpenCollection(const QString &id)
{
    answer(m_actions.openCollection(id));
}

void ActionsBus::OpenLink(const QString &id)
{
    answer(m_actions.openLink(id));
}

QString ActionsBus::AddLink(const QString &url, const QString &collection)
{
    const AppActions::Added added = m_actions.addLink(url, collection);
    answer(added.refusal);
    // Empty after a refusal, but the error reply already sent stands in its place and Qt D-Bus
    // ignores the return value.
    return added.answer;
}

void ActionsBus::NewWorkspace()
{
    answer(m_actions.newWorkspace());
}

void ActionsBus::OpenSmartClean()
{
    answer(m_actions.openSmartClean());
}

void ActionsBus::ShowShelf()
{
    answer(m_actions.showShelf());
}

void ActionsBus::OpenFolder(const QString &path)
{
    if (!calledFromDBus()) {
        m_actions.openFolder(path, this, [](const ActionOutcome &) {});
        return;
    }
    // The folder is looked at on a worker; the caller gets its answer then.
    setDelayedReply(true);
    // The message and connection belong to the call being handled, so copies are taken for the
    // callback. It may run at once, on a refusal, or after the worker; the delayed reply covers
    // both.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    m_actions.openFolder(path, this, [call, bus](const ActionOutcome &outcome) mutable {
        bus.send(outcome ? call.createErrorReply(outcome->error, outcome->message) : call.createReply());
    });
}

// ---- Entities

EntitiesBus::EntitiesBus(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
    DesktopSearch::registerTypes();
}

// Refusals reach `done` before this returns. Entities come later from the event loop, and not at
// all if this object is gone by then.
void EntitiesBus::query(const QString &kindText, Selection selection, const QStringList &ids, const QString &text,
                        Done done)
{
    const std::function<bool()> &mayRun = m_hooks.mayRun ? m_hooks.mayRun : LinkIntake::welcomeGate();
    if (mayRun && !mayRun()) {
        done(ActionRefusal{AppBus::kRefused, busText("Quendo is not ready yet: finish its welcome first.")}, {});
        return;
    }
    const std::optional<DesktopSearchItem::Kind> kind = DesktopSearchItem::kindOf(kindText);
    if (!kind) {
        done(ActionRefusal{AppBus::kInvalidArgs, busText("The kind is one of workspace, collection and link.")}, {});
        return;
    }
    QList<QUuid> uuids;
    if (selection == Selection::byIds) {
        if (ids.size() > kMaxIds) {
            done(ActionRefusal{AppBus::kInvalidArgs, busText("Too many ids in one call.")}, {});
            return;
        }
        for (const QString &id : ids) {
            // One malformed id refuses the whole call, while a well-formed id that names nothing
            // is just absent from the result. 38 characters fit a UUID with its hyphens and
            // braces.
            const QUuid uuid = id.size() <= 38 ? QUuid::fromString(id) : QUuid();
            if (uuid.isNull()) {
                done(ActionRefusal{AppBus::kInvalidArgs, busText("An id is not of the right form.")}, {});
                return;
            }
            uuids.append(uuid);
        }
    }
    if (selection == Selection::byText && text.size() > kMaxTextLength) {
        done(ActionRefusal{AppBus::kInvalidArgs, busText("The text is too long.")}, {});
        return;
    }
    // The stores are read here, on the main thread, and the worker gets its own list. Narrowing
    // comes before the cap below: if 80 of 100 ids match, the first 50 are answered.
    QList<DesktopSearchItem> items = EntityQueries::entityItems(m_hooks.source(), *kind);
    if (selection == Selection::byIds)
        items = EntityQueries::itemsFor(items, uuids);
    else if (selection == Selection::byText)
        items = EntityQueries::matchItems(items, text);
    // One reply carries a bounded number of entities, each with a picture drawn for it.
    if (items.size() > kMaxEntities)
        items.resize(kMaxEntities);

    // Drawn pictures here; links' site icons on a worker, the link tile where none is read.
    QList<std::optional<QByteArray>> pictures;
    // One entry for each item, even when there is no picture, so an index means the same in both
    // lists; the worker relies on that.
    for (const DesktopSearchItem &item : std::as_const(items))
        pictures.append(DesktopSearchPictures::picture(item));
    const QString folder = m_hooks.iconFolder;
    QPointer<EntitiesBus> guard(this);
    WorkerPools::start(WorkerPools::Pool::Integration, [guard, items, pictures, folder, done]() mutable {
        if (!folder.isEmpty()) {
            for (int i = 0; i < items.size(); ++i) {
                if (items.at(i).kind != DesktopSearchItem::Kind::link)
                    continue;
                const QString file = QDir(folder).filePath(DesktopSearchItem::idText(items.at(i).id) + "-icon.png");
                if (const std::optional<QByteArray> icon = DesktopSearchPictures::linkIcon(file))
                    pictures[i] = icon;
            }
        }
        QList<QVariantMap> entities;
        for (int i = 0; i < items.size(); ++i) {
            // An item that cannot be described is left out, so the reply can be shorter than the
            // list of items.
            if (const std::optional<QVariantMap> entity = AppEntities::describe(items.at(i), pictures.at(i)))
                entities.append(*entity);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, entities] {
                // Tested in the same main-thread step that calls `done`, so the object cannot go
                // away in between.
                if (guard)
                    done(std::nullopt, entities);
            },
            Qt::QueuedConnection);
    });
}

QList<QVariantMap> EntitiesBus::reply(const QString &kind, Selection selection, const QStringList &ids,
                                      const QString &text)
{
    // A direct call has no message to reply to and gets an empty list; query() is the way in
    // without the bus.
    if (!calledFromDBus())
        return {};
    // Set before query(), which may answer at once. The empty list returned below is then not
    // sent.
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    query(kind, selection, ids, text,
          [call, bus](const ActionOutcome &refusal, const QList<QVariantMap> &entities) mutable {
              if (refusal)
                  bus.send(call.createErrorReply(refusal->error, refusal->message));
              else
                  bus.send(call.createReply(QVariant::fromValue(entities)));
          });
    return {};
}

QList<QVariantMap> EntitiesBus::Lookup(const QString &kind, const QStringList &ids)
{
    return reply(kind, Selection::byIds, ids, {});
}

QList<QVariantMap> EntitiesBus::Find(const QString &kind, const QString &text)
{
    return reply(kind, Selection::byText, {}, text);
}

QList<QVariantMap> EntitiesBus::Suggest(const QString &kind)
{
    return reply(kind, Selection::all, {}, {});
}
