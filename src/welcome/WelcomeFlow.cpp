/*
 * Moves the welcome from step to step and runs the folder check that decides whether the closed
 * folders are shown. Each user action first tests the current step, so a late or repeated click
 * does nothing. A check ends through a signal, whose slot stores the report and then, if the flow
 * still waits for it, picks the next step.
 */
#include "welcome/WelcomeFlow.h"

#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <QPointer>

WelcomeFlow::WelcomeFlow(AppSettings &settings, std::function<QString()> downloadsInUse, QObject *parent)
    : QObject(parent), m_settings(settings), m_downloadsInUse(std::move(downloadsInUse)),
      m_lister(FolderAccess::probe), m_step(startingStep(settings))
{
}

WelcomeFlow::Step WelcomeFlow::startingStep(const AppSettings &settings)
{
    // The resume markers win over the tour.
    if (settings.resumeAccessCheck() || settings.openedAccessSettings() || settings.welcomeTourSeen())
        return Step::checking;
    return Step::greeting;
}

void WelcomeFlow::begin()
{
    if (m_step == Step::checking)
        startCheck();
}

void WelcomeFlow::goTo(Step step)
{
    if (step == m_step)
        return;
    // Set before the signal, so a slot that reads step() gets the new value.
    m_step = step;
    Q_EMIT stepChanged();
}

void WelcomeFlow::getStarted()
{
    if (m_step != Step::greeting)
        return;
    goTo(Step::tour);
}

void WelcomeFlow::tourFinished()
{
    if (m_step != Step::tour)
        return;
    if (!m_settings.welcomeTourSeen()) {
        m_settings.setWelcomeTourSeenInMemory(true);
        m_settings.store(AppSettings::Key::welcomeTourSeen);
    }
    goTo(Step::checking);
    startCheck();
}

void WelcomeFlow::checkAgain()
{
    if (m_step != Step::closedFolders)
        return;
    goTo(Step::checking);
    startCheck();
}

void WelcomeFlow::startCheck()
{
    // The settings, not this flow, are the connection's context, so the slot still runs after the
    // flow is gone; `self` is null by then.
    QPointer<WelcomeFlow> self(this);
    auto *run = new AccessCheck::Run(&m_settings);
    AppSettings *settings = &m_settings;
    // The report is stored even when the window closed meanwhile.
    connect(run, &AccessCheck::Run::finished, settings, [run, settings, self] {
        settings->setLastAccessCheck(run->report());
        settings->setResumeAccessCheck(false);
        run->deleteLater();
        if (!self || self->m_step != Step::checking)
            return;
        // Filled before goTo(), because ClosedFoldersStep reads both in its constructor.
        self->m_report = run->report();
        self->m_closed = run->closed();
        // Nothing closed (an empty list too) goes on: no step may be impossible to pass.
        self->goTo(self->m_closed.isEmpty() ? Step::makeYours : Step::closedFolders);
    });
    run->start(AccessCheck::checkFolders(m_downloadsInUse ? m_downloadsInUse() : QString()),
               Clock::shared().now().toUTC(), m_lister);
}

void WelcomeFlow::continueAnyway()
{
    if (m_step == Step::closedFolders)
        goTo(Step::makeYours);
}

void WelcomeFlow::makeYoursDone()
{
    if (m_step == Step::makeYours)
        goTo(Step::note);
}

void WelcomeFlow::startUsing()
{
    if (m_step != Step::note)
        return;
    // Comes before the step change, so this call is made before listeners hear of done.
    m_settings.finishWelcome();
    goTo(Step::done);
}
