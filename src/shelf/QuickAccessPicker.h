#pragma once

#include "app/WindowHandOffs.h"

#include <QString>
#include <QStringList>

#include <functional>

class SavedFolders;

// Adds folders to the tray panel's Quick Access from a browser window ("Add Folder…" in
// the panel or on the Menu Bar settings page): it brings a window forward, the window
// shows the pick bar while the pick runs, and this decides what the bar's button adds and
// what it says. Main thread.
class QuickAccessPicker : public FolderPick {
    Q_OBJECT
public:
    // One candidate as the window shows it: a folder, a link to a folder, or anything else.
    struct Candidate {
        QString path;
        bool isFolder = false;
        QString linkedFolder; // a link to a folder: the folder
    };
    struct Offer {
        QStringList paths; // what the button adds, as selected
        QString title;
        friend bool operator==(const Offer &, const Offer &) = default;
    };

    // The shared pick over the Quick Access list; the program sets how it brings a browser
    // window forward at start-up (setBringForward).
    static QuickAccessPicker &shared();
    QuickAccessPicker(SavedFolders &list, std::function<void()> bringForward, QObject *parent = nullptr);

    bool isPicking() const override { return m_picking; }
    bool takeWantsFolders() override;
    void finish() override;
    bool wantsFolders() const { return m_wantsFolders; }
    SavedFolders &list() const { return m_list; }
    void setBringForward(std::function<void()> bringForward) { m_bringForward = std::move(bringForward); }

    // Begins a pick; `afterwards` runs when it ends through the bar (none: nothing).
    void start(std::function<void()> afterwards = {});
    // What the bar offers for the window's selection (none: its folder `current`), when the
    // window shows a folder view at all.
    Offer offer(const QList<Candidate> &selection, const Candidate &current, bool showsFolder) const;
    // The bar's buttons: both end the pick, then run what the caller wanted afterwards.
    // add() returns how many folders were added.
    int add(const QStringList &paths);
    void cancel();

private:
    void setPicking(bool picking);
    void endThroughBar();

    SavedFolders &m_list;
    std::function<void()> m_bringForward;
    std::function<void()> m_afterwards;
    bool m_picking = false;
    bool m_wantsFolders = false;
};
