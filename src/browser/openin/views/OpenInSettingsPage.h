#pragma once

#include "browser/openin/OpenInCatalogue.h"
#include "platform/DesktopEntry.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QPushButton;
class SettingsForm;

// The settings window's Open In page: how Markdown files open on a double-click, which
// terminal and code editor folders open in, and which known apps were found here. Drawn
// again from the settings and the found apps whenever they change; it keeps nothing.
class OpenInSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit OpenInSettingsPage(QWidget *parent = nullptr);

    QComboBox *markdownPicker() const { return m_markdown; }
    QComboBox *terminalPicker() const { return m_terminal; }
    QComboBox *editorPicker() const { return m_editor; }
    SettingsForm *form() const { return m_form; }
    QPushButton *addTerminalButton() const { return m_addTerminal; }
    QPushButton *addEditorButton() const { return m_addEditor; }
    const std::optional<QString> &addProblem() const { return m_addProblem; }

    // Adds `app` to Open In for `role` and makes it the one used; the problem when it can't.
    static std::optional<QString> addApp(const DesktopEntry &app, OpenInCatalogue::Role role);
    // Asks for an app to add (Add Terminal…, Add Editor…).
    void chooseAppToAdd(OpenInCatalogue::Role role);

    // The apps offered for Markdown: those that take the type, the program itself left
    // out, the chosen one added when it doesn't say so, each once, by name.
    static QList<DesktopEntry> markdownApps(const QList<DesktopEntry> &takers, const std::optional<DesktopEntry> &chosen);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void markdownPicked(int index);

    SettingsForm *m_form;
    QComboBox *m_markdown = nullptr;
    QComboBox *m_terminal = nullptr;
    QComboBox *m_editor = nullptr;
    QPushButton *m_addTerminal = nullptr;
    QPushButton *m_addEditor = nullptr;
    std::optional<QString> m_addProblem; // what the last completed add reported
    bool m_showsAllAdded = false;
    bool m_filling = false;
};
