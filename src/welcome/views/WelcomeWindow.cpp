#include "welcome/views/WelcomeWindow.h"

#include "settings/views/WindowCrossFade.h"
#include "welcome/TurnTimeline.h"

#include "app/window/BrowserWindows.h"
#include "app/window/OpeningTransition.h"
#include "browser/model/ViewChoices.h"
#include "platform/SystemLook.h"
#include "platform/X11Connection.h"
#include "settings/AppSettings.h"
#include "settings/DesktopSettingsFollower.h"
#include "tour/views/OnboardingTour.h"
#include "welcome/MakeYoursSnapshot.h"
#include "welcome/views/AccessSteps.h"
#include "welcome/views/CreatorNote.h"
#include "welcome/views/MakeYoursPage.h"
#include "welcome/views/WelcomeTurn.h"
#include "app/settings/views/LanguageMenu.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<WelcomeWindow> g_current;

bool isSmall(WelcomeFlow::Step step)
{
    return step == WelcomeFlow::Step::checking || step == WelcomeFlow::Step::closedFolders;
}

}

WelcomeWindow *WelcomeWindow::current()
{
    return g_current.data();
}

WelcomeWindow *WelcomeWindow::open()
{
    if (!g_current) {
        auto *window = new WelcomeWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    bringForward();
    return g_current.data();
}

bool WelcomeWindow::bringForward()
{
    if (!g_current)
        return false;
    g_current->show();
    g_current->setWindowState(g_current->windowState() & ~Qt::WindowMinimized);
    g_current->raise();
    g_current->activateWindow();
    return true;
}

WelcomeWindow::WelcomeWindow(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_flow(new WelcomeFlow(AppSettings::shared(), [] { return ViewChoices::downloadsToCheck(); }, this))
{
    g_current = this;
    setObjectName(QStringLiteral("welcomeWindow"));
    setWindowTitle(tr("Welcome to Quendo"));
    setAccessibleName(tr("Welcome to Quendo"));
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_flow, &WelcomeFlow::stepChanged, this, &WelcomeWindow::showStep);
    // Another text scale: Make it yours widens its controls; the window then takes the room
    // its page asks for (event()).
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::fontChanged, this, [this] {
        if (auto *yours = qobject_cast<MakeYoursPage *>(m_page.data()))
            yours->fitToText();
    });
    showStep();
}

WelcomeWindow::~WelcomeWindow()
{
    if (g_current == this)
        g_current = nullptr;
}

void WelcomeWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_begun) {
        m_begun = true;
        QTimer::singleShot(0, this, [this] { centre(); });
        m_flow->begin();
    }
}

bool WelcomeWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The page's parts took new sizes and its layout asks for other room.
    if (event->type() == QEvent::LayoutRequest && m_page)
        fitToPage();
    return handled;
}

void WelcomeWindow::mousePressEvent(QMouseEvent *event)
{
    // The window is dragged by its background too.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WelcomeWindow::centre()
{
    // Wayland places windows itself; only X11 takes a position from the program.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void WelcomeWindow::fitToPage()
{
    QSize size = m_small ? kSmallSize : kFullSize;
    // Make it yours grows past the full size by what a larger text scale needs, and the
    // closed folders' list, wrapped in the small width, grows taller.
    if (auto *yours = qobject_cast<MakeYoursPage *>(m_page.data()))
        size = size.expandedTo(yours->sizeHint());
    else if (auto *closed = qobject_cast<ClosedFoldersStep *>(m_page.data()))
        size.setHeight(std::max(size.height(), closed->heightForWidth(size.width())));
    const QSize before = this->size();
    if (size == before && minimumSize() == size && maximumSize() == size)
        return;
    setFixedSize(size);
    // Grown, it stands again in the middle of the screen.
    if (size.width() > before.width() || size.height() > before.height())
        QTimer::singleShot(0, this, [this] { centre(); });
}

void WelcomeWindow::placeLanguageMenu(QWidget *page)
{
    // Over the greeting's top-right corner: 14 above, 18 at the trailing edge.
    auto *menu = new LanguageMenu(AppSettings::shared().defaults(), page);
    menu->adjustSize();
    const QSize size = kFullSize;
    const int x = layoutDirection() == Qt::RightToLeft ? 18 : size.width() - 18 - menu->width();
    menu->move(x, 14);
    menu->raise();
}

void WelcomeWindow::showStep()
{
    const WelcomeFlow::Step step = m_flow->step();
    if (step == WelcomeFlow::Step::done)
        return;
    // The turn and the tour read reduce motion themselves: under it the turn still shows its
    // first screen and fades to its end, and the tour stands still.
    const bool reduceMotion = SystemLook::shared().reduceMotion();
    if (m_page) {
        // With reduce motion nothing arrives by moving: the next step fades in over this one.
        if (reduceMotion && size() == (isSmall(step) ? kSmallSize : kFullSize))
            WindowCrossFade::play(this, MotionAnimation::easeOut(TurnTimeline::kCrossFade));
        m_layout->removeWidget(m_page);
        m_page->deleteLater();
    }
    QWidget *page = nullptr;
    switch (step) {
    case WelcomeFlow::Step::greeting:
        page = new WelcomeTurn(true, [flow = m_flow] { flow->getStarted(); }, this);
        placeLanguageMenu(page);
        break;
    case WelcomeFlow::Step::tour: {
        auto *tour = new OnboardingTour(true, this);
        tour->setObjectName(QStringLiteral("tour"));
        connect(tour, &OnboardingTour::finished, m_flow, &WelcomeFlow::tourFinished);
        page = tour;
        break;
    }
    case WelcomeFlow::Step::checking:
        page = new CheckingStep(this);
        break;
    case WelcomeFlow::Step::closedFolders:
        page = new ClosedFoldersStep(*m_flow, this);
        break;
    case WelcomeFlow::Step::makeYours:
        page = new MakeYoursPage(
            AppSettings::shared(), [flow = m_flow] { flow->makeYoursDone(); },
            [](bool want) { MakeYours::applyOpenAtLogin(want); }, this);
        break;
    case WelcomeFlow::Step::note:
        page = new CreatorNote(!reduceMotion, [this] { startUsing(); }, this);
        break;
    case WelcomeFlow::Step::done:
        break;
    }
    m_page = page;
    m_layout->addWidget(page);
    page->show();
    m_small = isSmall(step);
    fitToPage();
    // The keyboard goes to the page, or to its default button: the control that had it went
    // with the last step, and Return must go on at once.
    if (page->focusPolicy() != Qt::NoFocus || page->focusProxy()) {
        page->setFocus();
    } else {
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->isDefault()) {
                button->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    if (step == WelcomeFlow::Step::note)
        QTimer::singleShot(0, this, [this] { prepareOpening(); });
}

namespace {

std::optional<bool> fadeForTests;

}

bool WelcomeWindow::windowsFade()
{
    if (fadeForTests)
        return *fadeForTests;
    // Without a compositing manager an X11 window's opacity does nothing: it would show.
    return !X11Connection::sessionIsX11() || X11Connection::compositorRunning();
}

void WelcomeWindow::setWindowsFadeForTests(std::optional<bool> fade)
{
    fadeForTests = fade;
}

void WelcomeWindow::prepareOpening()
{
    // The first browser window is made now, kept invisible beneath this one; where it cannot
    // be kept invisible it is made when the note's button is pressed.
    if (SystemLook::shared().reduceMotion() || OpeningTransition::shared().stage() != OpeningTransition::Stage::idle
        || !isVisible() || !windowsFade())
        return;
    OpeningTransition::shared().prepare(this);
    // It opens where this window stands.
    BrowserWindows::open({}, this);
}

void WelcomeWindow::startUsing()
{
    if (m_flow->step() != WelcomeFlow::Step::note)
        return;
    m_flow->startUsing();
    OpeningTransition &transition = OpeningTransition::shared();
    QPointer<WelcomeWindow> self(this);
    if (!SystemLook::shared().reduceMotion() && transition.stage() == OpeningTransition::Stage::ready
        && transition.play([self] {
               if (self)
                   self->close();
           })) {
        if (auto *note = qobject_cast<CreatorNote *>(m_page.data()))
            note->leave();
        return;
    }
    showBrowserAtOnce();
    close();
}

void WelcomeWindow::showBrowserAtOnce()
{
    OpeningTransition &transition = OpeningTransition::shared();
    if (transition.main()) {
        transition.finish();
    } else {
        const OpeningTransition::Stage stage = transition.stage();
        transition.reset();
        if (stage != OpeningTransition::Stage::preparing)
            BrowserWindows::showMainWindow(this);
    }
}

void WelcomeWindow::closeEvent(QCloseEvent *event)
{
    // Closing the letter by the window's own close button ends the welcome as its button
    // does: everything was seen, so it never comes back at the next start.
    if (m_flow->step() == WelcomeFlow::Step::note) {
        m_flow->startUsing();
        showBrowserAtOnce();
    }
    QWidget::closeEvent(event);
}
