#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

class SidebarRow;

// A sidebar section's title line as assistive tools see it: a button that folds and
// unfolds its section, with the section's name and whether it is open. Defined in
// SidebarRow.cpp, beside the row it speaks for.
class SidebarHeaderAccessible : public QAccessibleWidget {
public:
    explicit SidebarHeaderAccessible(SidebarRow *row);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;

    // Makes section headers answer with this interface; once per program.
    static void install();

private:
    const SidebarRow *row() const;
};
