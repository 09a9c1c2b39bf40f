#pragma once

#include <QToolButton>

#include <optional>

class Defaults;

// The compact language menu of the welcome window: a globe with the language in force,
// offering to follow the desktop or one of the program's languages. A change is stored and
// the program starts again at once, since a language applies only at start. With one
// language only, the menu keeps its place but is not shown.
class LanguageMenu : public QToolButton {
    Q_OBJECT
public:
    explicit LanguageMenu(Defaults &defaults, QWidget *parent = nullptr);

    // The user's choice (none: the desktop's languages); false when nothing changed or the
    // program could not start again (the choice then stays stored for the next start).
    bool choose(const std::optional<QString> &code);

private:
    Defaults &m_defaults;
};
