#pragma once

#include "tools/packages/PackagesModel.h"

#include <QWidget>

#include <functional>

class PackageChip;
class QLabel;
class QVBoxLayout;

// The "Tidy up" chips under the reason filters: one per list that has something in it
// (Caches, Two of the same, Not run lately), each with its count. A chip shows its list in
// place of the table; the chip that is on goes back to the table. Nothing at all while no
// list has a count.
class TidyFilters : public QWidget {
    Q_OBJECT
public:
    explicit TidyFilters(PackagesModel &model, QWidget *parent = nullptr);
    QList<PackageChip *> chips() const { return m_chips; }

private:
    void rebuild();

    PackagesModel &m_model;
    QList<PackageChip *> m_chips;
};

// The card of the Tidy up list the model's lens names: its title with "All packages", then
// the caches with their clean-up commands, the versions installed side by side, or the
// packages not run lately, each with the command that removes it. A row picks its package;
// Copy puts a command on the clipboard through `copy` (text, note). Nothing here runs.
class TidyList : public QWidget {
    Q_OBJECT
public:
    using Copy = std::function<void(const QString &text, const QString &note)>;
    TidyList(PackagesModel &model, Copy copy, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void addDivider();
    void addRemoveButton(QWidget *row, const Package &package);
    QWidget *packageRow(const Package &package, int iconSide, QWidget *middle, QWidget *trailing);
    void fillCaches();
    void fillDoubles();
    void fillNotRun();
    QLabel *note(const QString &text, double points, bool tertiary);

    PackagesModel &m_model;
    Copy m_copy;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_list = nullptr;
};
