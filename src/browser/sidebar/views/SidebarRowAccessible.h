#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

class SidebarRow;

// A sidebar line as assistive tools see it: a button with the line's name. A section's
// title line folds and unfolds its section and says whether it is open; a place or tool
// line opens it, says whether it is the current place, and a workspace line whether it is
// unfolded. Defined in SidebarRow.cpp, beside the row it speaks for.
class SidebarRowAccessible : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SidebarRow *row);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;

    // Makes sidebar lines answer with this interface; once per program.
    static void install();

private:
    const SidebarRow *row() const;
    bool folds() const;
};
