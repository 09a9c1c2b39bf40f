#pragma once

#include "browser/menus/ContextMenuLayout.h"

#include <QObject>
#include <QPointer>

class Defaults;

// The one shared store of the user's arrangement of the item menu and the quick bar, read
// once from the defaults store ("quickActionsLayout") and written back after every edit
// that changes it. When reading left something out (a damaged or newer entry), the stored
// value is kept aside (DefaultsRecords::keepAside) before the first save replaces it. Main
// thread only.
class QuickActions : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = "quickActionsLayout";

    static QuickActions &shared();
    explicit QuickActions(Defaults &defaults, QObject *parent = nullptr);

    const ContextMenuLayout &layout() const { return m_layout; }
    // The key the stored value that could not be read whole was kept under; empty when none.
    QString keptAsideKey() const { return m_keptAsideKey; }
    // Replaces the layout without saving; announces only a real change.
    void setLayout(const ContextMenuLayout &layout);

    void move(MenuEntry entry, MenuEntry target);
    void toggleHidden(MenuEntry entry);
    void resetMenu();
    void addToBar(MenuEntry entry);
    void removeFromBar(MenuEntry entry);
    void moveInBar(MenuEntry entry, MenuEntry target);
    void resetBar();
    void setOpensOnHold(bool on);
    void setOnMenuTop(bool on);

Q_SIGNALS:
    void layoutChanged();

private:
    void apply(const ContextMenuLayout &layout);

    QPointer<Defaults> m_defaults;
    ContextMenuLayout m_layout;
    bool m_setAsidePending = false;
    QString m_keptAsideKey;
};
