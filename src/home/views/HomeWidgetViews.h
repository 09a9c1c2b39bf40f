#pragma once

#include "home/HomeWidgets.h"

#include <QString>
#include <QUuid>

#include <functional>

class QWidget;

// What a widget's view may ask of the window it shows in. The Widgets section makes one,
// keeps it while it lives and sets `editing` as its edit mode changes, so a view that keeps
// a reference always reads the current mode. Main thread.
class HomeWidgetContext {
public:
    struct Actions {
        // Opens the Smart Clean page; empty when this version has none.
        std::function<void()> showSmartClean;
        // The Home page's Tidy Downloads: the active pane goes to Downloads and tidies it.
        std::function<void()> tidyDownloads;
        // The active pane goes to a folder (any page and workspace left first).
        std::function<void(const QString &folder)> openFolder;
        // Opens a file as a double-click in the folder view would (asking first for programs).
        std::function<void(const QString &file)> openFile;
        // The Downloads folder in use.
        std::function<QString()> downloadsFolder;
    };

    HomeWidgetContext(HomeWidgets &widgets, Actions actions) : m_widgets(widgets), m_actions(std::move(actions)) {}

    HomeWidgets &widgets() const { return m_widgets; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }

    bool canOpenSmartClean() const { return bool(m_actions.showSmartClean); }
    // Leaves any page or workspace and opens Smart Clean; nothing while editing.
    void openSmartClean() const
    {
        if (!m_editing && m_actions.showSmartClean)
            m_actions.showSmartClean();
    }
    QString downloadsFolder() const { return m_actions.downloadsFolder ? m_actions.downloadsFolder() : QString(); }
    // Takes the active pane to the Downloads folder in use; nothing while editing.
    void openDownloads() const
    {
        if (!m_editing && m_actions.openFolder)
            m_actions.openFolder(downloadsFolder());
    }
    // Nothing while editing.
    void tidyDownloads() const
    {
        if (!m_editing && m_actions.tidyDownloads)
            m_actions.tidyDownloads();
    }
    // Runs while editing too; a view that must stay still in edit mode checks editing().
    void openFolder(const QString &folder) const
    {
        if (m_actions.openFolder)
            m_actions.openFolder(folder);
    }
    // Nothing while editing.
    void openFile(const QString &file) const
    {
        if (!m_editing && m_actions.openFile)
            m_actions.openFile(file);
    }

private:
    HomeWidgets &m_widgets;
    Actions m_actions;
    bool m_editing = false;
};

// ---- The views of the six kinds (the card calls these) ----

// Whether this version has a view for `kind`; the Add a Widget list offers only those.
bool hasHomeWidgetView(HomeWidgetKind kind);
// The view the card shows under the kind's title (for a Photo Frame: over the whole card);
// nullptr when this version has none, and the card then shows its title alone. The view is
// made again whenever the widget or the edit mode changes.
QWidget *makeHomeWidgetView(const HomeWidget &widget, HomeWidgetContext &context, QWidget *parent);
// Whether the folder-picking panel exists; the card's Change Folder… is disabled otherwise.
bool canPickWidgetFolder();
// Opens the folder-picking panel for the widget `id` and stores the chosen folder through
// the context's store; returns at once.
void pickWidgetFolder(const QUuid &id, HomeWidgetContext &context, QWidget *parent);
