/*
 * Runs the welcome's first screen from one time value: frameTime() puts the monotonic clock
 * through the timeline, and painting, button states, keys and the compare area go by the result. A
 * time of -1 or less means the turn has not started. turn() starts the timeline and the ticker,
 * tick() refreshes the buttons and repaints until run and fade are over, and playAgain() goes back
 * to the start. The compare area is a child widget that only takes input and passes positions to
 * setSplit(); the pictures under it are painted by the parent.
 */
#include "welcome/views/WelcomeTurn.h"

#include "app/pictures/TurnPictures.h"

#include "platform/Clock.h"
#include "platform/SoundPlayer.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "platform/Symbols.h"
#include "settings/SoundSynth.h"
#include "settings/views/ViewColours.h"
#include "welcome/TurnFrame.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// 60 steps a second while the turn runs.
constexpr int kTurnTickMs = 16;
// Each arrow key moves the compare line by a tenth.
constexpr double kCompareStep = 0.1;

// The compare area: the one accessible element of the two pictures, with its value.
class CompareArea : public QWidget {
public:
    explicit CompareArea(WelcomeTurn *turn) : QWidget(turn), m_turn(turn)
    {
        // setSplit() and compareFactory() find the area by this name, so the three must agree.
        setObjectName(QStringLiteral("compareArea"));
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(WelcomeTurn::windowsArea().toRect());
    }
    WelcomeTurn *turn() const { return m_turn; }

protected:
    void mousePressEvent(QMouseEvent *event) override { move(event); }
    void mouseMoveEvent(QMouseEvent *event) override { move(event); }
    void keyPressEvent(QKeyEvent *event) override
    {
        const double time = m_turn->frameTime();
        // Other keys, and arrows before the turn, are left to the base class, which ignores them;
        // they then reach the parent, so Return still works with the focus here.
        if (time <= -1 || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) {
            QWidget::keyPressEvent(event);
            return;
        }
        const double step = event->key() == Qt::Key_Right ? kCompareStep : -kCompareStep;
        // Steps from the position shown, since the stored split may be empty. From 0.95 the right
        // arrow gives 1.05, clamped to 1.
        m_turn->setSplit(std::clamp(m_turn->shownSplit() + step, 0.0, 1.0));
    }

private:
    void move(QMouseEvent *event)
    {
        // The drag works from the end of the sweep on; a click alone sets the position.
        if (m_turn->frameTime() < TurnTimeline::kSweepTo) {
            event->ignore();
            return;
        }
        // A drag can leave the area while the button is held, hence the clamp: at a width of 840,
        // x = 210 gives 0.25 and x = 900 gives 1.
        m_turn->setSplit(std::clamp(event->position().x() / width(), 0.0, 1.0));
        event->accept();
    }
    WelcomeTurn *m_turn;
};

// Presents the area as a slider from 0 to 1. It stores no value: each query asks the turn, so the
// answer also follows the sweep.
class CompareAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CompareAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Slider) {}
    WelcomeTurn *turn() const { return static_cast<CompareArea *>(widget())->turn(); }
    bool started() const { return turn()->frameTime() > -1; }
    // The base class does not know of the value interface; without this override assistive tools
    // could neither read nor set the position.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return started() ? WelcomeTurn::tr("Compare")
                             : WelcomeTurn::tr("A plain window with thirty made-up files, scattered as Downloads piles up");
        if (t == QAccessible::Value)
            return started() ? WelcomeTurn::tr("%1 percent Quendo").arg(std::lround(turn()->shownSplit() * 100))
                             : QString();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return started() ? turn()->shownSplit() : 0.0; }
    void setCurrentValue(const QVariant &value) override
    {
        if (started())
            turn()->setSplit(std::clamp(value.toDouble(), 0.0, 1.0));
    }
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return kCompareStep; }
};

// Qt asks with the class names of the object's meta-object chain. CompareArea has no Q_OBJECT and
// so goes by "QWidget", like many other widgets; the object name and the cast single it out. Null
// leaves an object to the other factories.
QAccessibleInterface *compareFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QWidget") && object && object->objectName() == QLatin1String("compareArea")
        && dynamic_cast<CompareArea *>(object))
        return new CompareAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

QString turnSoundFile(const char *name)
{
    return SoundSynth::file(QString::fromLatin1(name));
}

}

WelcomeTurn::WelcomeTurn(bool animate, std::function<void()> onStart, QWidget *parent)
    : QWidget(parent), m_onStart(std::move(onStart))
{
    static const bool installed = [] {
        QAccessible::installFactory(&compareFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("welcomeTurn"));
    m_timeline.animate = animate;
    m_timeline.reduceMotion = SystemLook::shared().reduceMotion();
    m_timeline.end = TurnTimeline::endTime(heading());
    setFixedSize(880, 680);
    new CompareArea(this);

    m_turnButton = new QPushButton(tr("Turn into Quendo"), this);
    m_turnButton->setObjectName(QStringLiteral("turn"));
    m_startButton = new QPushButton(tr("Get Started"), this);
    m_startButton->setObjectName(QStringLiteral("getStarted"));
    m_againButton = new QPushButton(tr("↺ Play again"), this);
    m_againButton->setObjectName(QStringLiteral("playAgain"));
    m_againButton->setFlat(true);
    // A flat button shows no focus of its own: the keyboard's ring is drawn for it.
    m_againButton->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 6px; padding: 3px 10px; "
                                                "background: transparent; }"
                                                "QPushButton:focus { border-color: %1; }")
                                     .arg(ThemePalette::current().accent.color().name()));
    m_turnButton->setIcon(Symbols::icon(QStringLiteral("sparkles"), palette().color(QPalette::ButtonText)));
    for (QPushButton *button : {m_turnButton, m_startButton}) {
        QFont font = button->font();
        font.setPointSizeF(13);
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
        button->setMinimumSize(200, 40);
    }
    // refreshControls() casts each button's effect to an opacity effect without a test, so all
    // three need one before its first call at the end of this constructor. Each button owns its
    // effect.
    for (QPushButton *button : {m_turnButton, m_startButton, m_againButton})
        button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
    connect(m_turnButton, &QPushButton::clicked, this, &WelcomeTurn::turn);
    connect(m_startButton, &QPushButton::clicked, this, &WelcomeTurn::getStarted);
    connect(m_againButton, &QPushButton::clicked, this, &WelcomeTurn::playAgain);
    setFocusPolicy(Qt::StrongFocus);
    m_ticker = new QTimer(this);
    m_ticker->setInterval(kTurnTickMs);
    connect(m_ticker, &QTimer::timeout, this, &WelcomeTurn::tick);
    refreshControls();
}

WelcomeTurn::~WelcomeTurn()
{
    // The two kept window pictures go with the screen that shows them.
    TurnPictures::clearCache();
}

QString WelcomeTurn::heading()
{
    // Kept for the life of the process, so the end time reckoned from the heading and the letters
    // painted belong to the same text.
    static const QString text = tr("Welcome to Quendo", "The welcome's heading, written in a letter at a time after "
                                                        "the window turns into Quendo");
    return text;
}

double WelcomeTurn::frameTime() const
{
    return m_timeline.frameTime(Clock::shared().monotonic());
}

double WelcomeTurn::shownSplit() const
{
    TurnFrame::Moment moment;
    moment.time = frameTime();
    moment.split = m_split;
    return TurnFrame::shownSplit(moment);
}

void WelcomeTurn::setSplit(std::optional<double> split)
{
    m_split = split;
    if (auto *area = findChild<QWidget *>(QStringLiteral("compareArea"))) {
        QAccessibleValueChangeEvent event(area, split.value_or(0));
        QAccessible::updateAccessibility(&event);
    }
    update();
}

void WelcomeTurn::turn()
{
    const bool sound = m_timeline.animate && !m_timeline.reduceMotion;
    // Qt gives no output latency, so the picture starts with the sound at once.
    if (!m_timeline.turn(Clock::shared().monotonic(), 0))
        return;
    if (sound)
        SoundPlayer::play(turnSoundFile("TurnSound"), 1.0);
    // The delayed call below carries this run's number. After Play again and a second turn the
    // first call is still due, and the old number lets the timeline tell it from the current run.
    const int run = m_timeline.run;
    if (m_timeline.crossFade(Clock::shared().monotonic()) < 1)
        m_ticker->start(); // frames only while the end state fades in
    if (m_timeline.isRunning()) {
        m_ticker->start();
        Clock::shared().after(m_timeline.end, this, [this, run] {
            m_timeline.ended(run);
            refreshControls();
            update();
        });
    }
    refreshControls();
    update();
}

void WelcomeTurn::playAgain()
{
    if (m_timeline.animate && !m_timeline.reduceMotion)
        SoundPlayer::fadeOut(turnSoundFile("TurnSound"));
    m_timeline.playAgain();
    m_split.reset();
    m_ticker->stop();
    refreshControls();
    update();
}

void WelcomeTurn::getStarted()
{
    if (m_timeline.animate && !m_timeline.reduceMotion) {
        SoundPlayer::fadeOut(turnSoundFile("TurnSound"));
        SoundPlayer::play(turnSoundFile("TurnStartSound"), 1.0);
    }
    // Comes last: in the welcome window the callback moves the flow on, and a change of step
    // replaces this page.
    if (m_onStart)
        m_onStart();
}

void WelcomeTurn::keyPressEvent(QKeyEvent *event)
{
    // Return presses the button in force: Turn before the turn, Get Started once it shows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const double time = frameTime();
        if (time <= -1)
            turn();
        else if (time > TurnTimeline::kButtonFrom)
            getStarted();
        // Return is used up even while the turn plays and neither button is in force, so it goes
        // no further.
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomeTurn::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timeline.animate && !m_timeline.reduceMotion)
        SoundPlayer::fadeOut(turnSoundFile("TurnSound"));
}

void WelcomeTurn::tick()
{
    // The ticker serves both the run and the end state's fade, so it stops only when both are
    // over. The refresh and repaint still follow, leaving the final state on screen.
    if (!m_timeline.isRunning() && m_timeline.crossFade(Clock::shared().monotonic()) >= 1)
        m_ticker->stop();
    refreshControls();
    update();
}

void WelcomeTurn::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another desktop font: the buttons, placed by hand, are sized again once they took it.
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, &WelcomeTurn::refreshControls, Qt::QueuedConnection);
}

void WelcomeTurn::refreshControls()
{
    const double time = frameTime();
    const double crossFade = m_timeline.crossFade(Clock::shared().monotonic());
    // While the end state fades in (crossFade under 1), its buttons fade in with it and Turn
    // fades out.
    auto fade = [crossFade](QPushButton *button, double opacity) {
        const double shown = opacity * crossFade;
        static_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())->setOpacity(shown);
        // Hidden at zero, because a fully transparent button would still take clicks and the
        // focus.
        button->setVisible(shown > 0);
    };
    // Turn fades against the other two: at a crossFade of 0.25 it has 0.75, while they have a
    // quarter of their own opacity. It bypasses fade(), which would multiply by crossFade again
    // and give about 0.19.
    const double intro = crossFade < 1 ? 1 - crossFade : TurnFrame::introOpacity(time);
    static_cast<QGraphicsOpacityEffect *>(m_turnButton->graphicsEffect())->setOpacity(intro);
    m_turnButton->setVisible(intro > 0);
    // Turn stays visible while it fades out, so it is disabled as soon as the turn has begun.
    m_turnButton->setEnabled(time <= -1);
    // The prominent look goes with the button Return presses.
    m_turnButton->setDefault(time <= -1);
    m_startButton->setDefault(time > TurnTimeline::kButtonFrom);
    m_turnButton->adjustSize();
    m_turnButton->move((width() - m_turnButton->width()) / 2, 486 + 80);
    const auto [opacity, scale] = TurnFrame::startButton(time);
    const bool iconShown = time > -1 && TurnFrame::iconPop(time).second > 0;
    fade(m_startButton, iconShown ? opacity : 0);
    m_startButton->setEnabled(time > TurnTimeline::kButtonFrom);
    // Centred by the size it has: the minimum size makes it wider than its size hint.
    m_startButton->adjustSize();
    // A scale under 1 does not shrink the button but lowers it: at 0.8 it sits 2 lower, and it
    // rises into place at 1.
    m_startButton->move((width() - m_startButton->width()) / 2, int(TurnFrame::kHeadingTop + 34 + 16 + (1 - scale) * 10));
    fade(m_againButton, time > -1 ? TurnFrame::againOpacity(time) : 0);
    m_againButton->adjustSize();
    m_againButton->move(width() - 18 - m_againButton->width(), height() - 14 - m_againButton->height());
}

void WelcomeTurn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TurnFrame::Moment moment;
    moment.time = frameTime();
    moment.split = m_split;
    moment.accent = ViewColours::accent();
    // Dark mode is told from the text colour: light primary text, above 128 of 255, means a dark
    // background.
    moment.dark = ViewColours::primary(this).lightness() > 128;
    moment.heading = heading();
    moment.devicePixelRatio = devicePixelRatioF();
    const double crossFade = m_timeline.crossFade(Clock::shared().monotonic());
    if (crossFade < 1) {
        // Without the sweep the end state fades in over the window as it was.
        TurnFrame::Moment before = moment;
        before.time = TurnTimeline::kNotStarted;
        TurnFrame::paint(painter, before);
        // Set only after the starting picture, which must be opaque underneath; at 0.25 the end
        // state then covers it by a quarter.
        painter.setOpacity(crossFade);
    }
    TurnFrame::paint(painter, moment);
}
