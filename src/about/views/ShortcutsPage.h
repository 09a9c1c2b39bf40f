#pragma once

#include "about/views/AboutActions.h"

#include <QWidget>

class QGridLayout;

// The About window's Shortcuts: the keys worth knowing in five cards, each row with the key
// the user has now (or "None"). Rows follow a change of keys while the page shows.
class ShortcutsPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsPage(const AboutActions &actions, QWidget *parent = nullptr);

private:
    void fillCards();

    QGridLayout *m_grid;
};
