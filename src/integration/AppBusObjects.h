#pragma once

#include "integration/AppActions.h"
#include "integration/DesktopSearchIndex.h"

#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

// The program's own methods on the session bus. A refused call answers with a bus error
// (com.quendoapp.Quendo.Error.Refused, or org.freedesktop.DBus.Error.InvalidArgs for input
// of the wrong form) and changes nothing. Main thread.

// com.quendoapp.Quendo.Actions at /com/quendoapp/Quendo.
class ActionsBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quendoapp.Quendo.Actions")
public:
    ActionsBus(AppActions &actions, QObject *parent = nullptr);

public Q_SLOTS:
    Q_SCRIPTABLE void OpenWorkspace(const QString &id);
    Q_SCRIPTABLE void OpenCollection(const QString &id);
    Q_SCRIPTABLE void OpenLink(const QString &id);
    Q_SCRIPTABLE QString AddLink(const QString &url, const QString &collection);
    Q_SCRIPTABLE void NewWorkspace();
    Q_SCRIPTABLE void OpenFolder(const QString &path);
    Q_SCRIPTABLE void OpenSmartClean();
    Q_SCRIPTABLE void ShowShelf();

private:
    void answer(const ActionOutcome &outcome);
    AppActions &m_actions;
};

// com.quendoapp.Quendo.Entities at /com/quendoapp/Quendo/Entities: the workspaces,
// collections and links by id, by typed text, or all of a kind ("workspace", "collection",
// "link"), each as the a{sv} of AppEntities::describe.
class EntitiesBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quendoapp.Quendo.Entities")
public:
    struct Hooks {
        DesktopSearchIndex::Source source;
        std::function<bool()> mayRun; // unset: the link intake's welcome gate
        QString iconFolder;           // where links' site icons are saved
    };
    explicit EntitiesBus(Hooks hooks, QObject *parent = nullptr);

    static constexpr int kMaxIds = 100;
    // The most entities one reply holds (Find and Suggest list the first ones, in store order).
    static constexpr int kMaxEntities = 50;
    static constexpr int kMaxTextLength = 256;

    // The query behind each method: checks its input, then `done` gets the entities on the
    // main thread (link icons are read on a worker) or the refusal.
    enum class Selection : quint8 { byIds, byText, all };
    using Done = std::function<void(const ActionOutcome &refusal, const QList<QVariantMap> &entities)>;
    void query(const QString &kind, Selection selection, const QStringList &ids, const QString &text, Done done);

public Q_SLOTS:
    Q_SCRIPTABLE QList<QVariantMap> Lookup(const QString &kind, const QStringList &ids);
    Q_SCRIPTABLE QList<QVariantMap> Find(const QString &kind, const QString &text);
    Q_SCRIPTABLE QList<QVariantMap> Suggest(const QString &kind);

private:
    QList<QVariantMap> reply(const QString &kind, Selection selection, const QStringList &ids, const QString &text);
    Hooks m_hooks;
};
