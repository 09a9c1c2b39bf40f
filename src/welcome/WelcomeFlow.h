#pragma once

#include "settings/AccessCheck.h"

#include <QObject>

#include <functional>
#include <optional>

class AppSettings;

// The welcome window's steps and what each writes. A first launch runs: the window turn
// (greeting), the feature tour, the folder check (shown only when a folder is closed),
// Make it yours and the maker's note, whose button finishes the welcome. A launch with the
// tour seen, or a check to resume, starts at the check. Main thread.
class WelcomeFlow : public QObject {
    Q_OBJECT
public:
    enum class Step { greeting, tour, checking, closedFolders, makeYours, note, done };

    // `downloadsInUse` gives the Downloads folder the check opens.
    WelcomeFlow(AppSettings &settings, std::function<QString()> downloadsInUse, QObject *parent = nullptr);

    // The step a launch starts at, from the stored keys.
    static Step startingStep(const AppSettings &settings);

    Step step() const { return m_step; }
    // The last check made in this window and its closed folders.
    std::optional<AccessCheck::Report> report() const { return m_report; }
    QList<AccessCheck::Closed> closed() const { return m_closed; }

    // For tests: what opens a folder (the real lister by default).
    void setLister(AccessCheck::Lister lister) { m_lister = std::move(lister); }

    // The window shows: a launch that starts at the check runs it now.
    void begin();
    // Get Started on the window turn.
    void getStarted();
    // The tour's finish (Skip, or Continue on its last page): "welcomeTourSeen" is written,
    // then the check runs.
    void tourFinished();
    // "Check Again" on the closed-folders step.
    void checkAgain();
    // "Continue" on the closed-folders step.
    void continueAnyway();
    // Continue or Skip of Make it yours.
    void makeYoursDone();
    // The note's button: the welcome is finished and written.
    void startUsing();

Q_SIGNALS:
    void stepChanged();

private:
    void goTo(Step step);
    void startCheck();

    AppSettings &m_settings;
    std::function<QString()> m_downloadsInUse;
    AccessCheck::Lister m_lister;
    Step m_step;
    std::optional<AccessCheck::Report> m_report;
    QList<AccessCheck::Closed> m_closed;
};
