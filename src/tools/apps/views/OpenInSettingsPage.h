#pragma once

#include "platform/DesktopEntry.h"

#include <QList>
#include <QWidget>

class QComboBox;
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
    bool m_filling = false;
};
