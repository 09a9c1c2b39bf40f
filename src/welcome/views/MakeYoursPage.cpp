/*
 * Builds the welcome's choices once, in the constructor, and hands the settings object to the
 * controls so that a pick takes effect at once. The preview follows the settings' own change
 * signals, so the page never has to tell it about a pick. The login switch alone writes to a
 * member, which waits for Continue. The first show event takes a snapshot of the settings, and
 * Skip writes that snapshot back. Both ways out share one flag, so the page ends once, whichever
 * comes first.
 */
#include "welcome/views/MakeYoursPage.h"

#include "browser/sidebar/SidebarComputerFacts.h"
#include "settings/AppSettings.h"
#include "settings/ThemeTypeface.h"
#include "settings/window/LookSettingsPages.h"
#include "settings/window/SettingsKit.h"
#include "welcome/views/MakeYoursPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

MakeYoursPage::MakeYoursPage(AppSettings &settings, std::function<void()> finish,
                             std::function<void(bool)> setLoginItem, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_finish(std::move(finish)), m_setLoginItem(std::move(setLoginItem))
{
    setObjectName(QStringLiteral("makeYoursPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 38, 0, 20);
    layout->setSpacing(0);

    auto *title = new QLabel(tr("Make Quendo yours"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(28);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *subtitle = new QLabel(tr("Pick how it looks. Change any of it later in Settings."), this);
    subtitle->setAlignment(Qt::AlignCenter);
    QFont subtitleFont = subtitle->font();
    subtitleFont.setPointSizeF(15);
    subtitle->setFont(subtitleFont);
    // A palette role rather than a fixed colour, so the muted text follows a change between light
    // and dark.
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    layout->addSpacing(8);
    layout->addWidget(subtitle);
    layout->addSpacing(20);

    auto *body = new QHBoxLayout;
    // Some room at the sides and above the buttons when a larger text scale fills the window.
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(16);
    // This stretch and its twin after the controls share the spare width, which keeps the preview
    // and the column centred together.
    body->addStretch(1);
    m_preview = new MakeYoursPreview(settings, SidebarComputerFacts::shared(), this);
    body->addWidget(m_preview, 0, Qt::AlignTop);

    auto *controls = new QWidget(this);
    m_controls = controls;
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *folders = new SettingsGroup(tr("Folders", "Settings › Appearance and the welcome's Make Quendo yours: the "
                                                    "heading over the folders' look and colour"),
                                      controls);
    QWidget *styles = LookSettingsPages::folderStyleRow(settings, true);
    styles->setContentsMargins(6, 6, 6, 4);
    folders->addRow(styles);
    // One row builder serves both colours: the first flag is false here for the folders and true
    // below for the accent.
    folders->addRow(settingsRowFrame(LookSettingsPages::colourRow(settings, false, true)));
    column->addWidget(folders);

    auto *accent = new SettingsGroup(
        tr("Accent", "Settings › Appearance and the welcome's Make Quendo yours: the heading over the accent colour"),
        controls);
    accent->addRow(settingsRowFrame(LookSettingsPages::colourRow(settings, true, true)));
    column->addWidget(accent);

    auto *view = new SettingsGroup(
        tr("View", "The welcome's Make Quendo yours: the heading over how folders open (icons, list or columns)"),
        controls);
    // The order here must match the labels below, since a segment's index is turned into a mode
    // through this list and back again. Index 1, for example, is "List" and ViewMode::list. The
    // lambdas keep their own copies because the list ends with the constructor.
    const QList<ViewMode> modes{ViewMode::icons, ViewMode::list, ViewMode::columns};
    auto *segments = new SettingsSegments(tr("View"), {tr("Icons"), tr("List"), tr("Columns")},
                                          int(modes.indexOf(settings.viewMode())),
                                          [&settings, modes](int index) { settings.setViewMode(modes.value(index)); });
    segments->setObjectName(QStringLiteral("viewModes"));
    // Covers a view mode changed from elsewhere, such as the restore in skip(). The segments are
    // the connection's context, so it ends when they are destroyed.
    connect(&settings, &AppSettings::viewModeChanged, segments,
            [&settings, segments, modes] { segments->setCurrent(int(modes.indexOf(settings.viewMode()))); });
    view->addRow(new SettingsRow(
        tr("Folders open in", "The welcome's Make Quendo yours: before the choice of Icons, List or Columns"),
        std::nullopt, segments));
    column->addWidget(view);

    auto *switches = new SettingsGroup(std::nullopt, controls);
    auto *sounds = new SettingsSwitch(
        tr("Sound effects", "A switch (Settings › General, and the welcome's Make Quendo yours): Quendo's sounds"),
        std::nullopt, settings.soundEffects(), [&settings](bool on) { settings.setSoundEffects(on); });
    sounds->setObjectName(QStringLiteral("soundEffects"));
    switches->addRow(sounds);
    auto *tray = new SettingsSwitch(
        tr("Show Quendo in the system tray",
           "A switch (the welcome's Make Quendo yours): Quendo's icon in the system tray"),
        std::nullopt, settings.showsTrayIcon(), [&settings](bool on) { settings.setShowsTrayIcon(on); });
    tray->setObjectName(QStringLiteral("showsMenuBarIcon"));
    switches->addRow(tray);
    // Unlike the two switches above, this one starts from the member's default of true, not from a
    // stored setting, and a flip changes nothing outside the page until continueOn() passes the
    // value on.
    auto *login = new SettingsSwitch(
        tr("Open Quendo when you log in",
           "A switch (Settings › General, and the welcome's Make Quendo yours): Quendo as a login item"),
        tr("So the Drop Shelf is ready after a restart",
           "The welcome's Make Quendo yours: under the switch Open Quendo when you log in"),
        m_opensAtLogin, [this](bool on) { m_opensAtLogin = on; });
    login->setObjectName(QStringLiteral("opensAtLogin"));
    switches->addRow(login);
    column->addWidget(switches);
    column->addStretch(1);
    body->addWidget(controls, 0, Qt::AlignTop);
    body->addStretch(1);
    layout->addLayout(body);
    layout->addSpacing(16);
    // Takes up the spare height, so the buttons stay at the foot of the page.
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    auto *skip = new QPushButton(tr("Skip"), this);
    skip->setObjectName(QStringLiteral("skip"));
    skip->setFlat(true);
    skip->setToolTip(tr("Keep Quendo as it was, and open it"));
    connect(skip, &QPushButton::clicked, this, &MakeYoursPage::skip);
    auto *go = new QPushButton(tr("Continue"), this);
    go->setObjectName(QStringLiteral("continue"));
    go->setDefault(true);
    go->setMinimumSize(160, 36);
    connect(go, &QPushButton::clicked, this, &MakeYoursPage::continueOn);
    // As wide as Skip at the other end, so that Continue sits in the middle of the page and not
    // left of it.
    buttons->addSpacing(skip->sizeHint().width());
    buttons->addStretch(1);
    buttons->addWidget(go);
    buttons->addStretch(1);
    buttons->addWidget(skip);
    layout->addLayout(buttons);
    // Has to come after m_controls is set, because it is used there without a check.
    fitToText();
}

// The constructor calls this once and nothing in this class repeats it, so a later change of text
// scale needs another call. The width is fixed, so the stretches in the body take up the
// difference.
void MakeYoursPage::fitToText()
{
    m_controls->setFixedWidth(ThemeFonts::scaledLength(kControlsWidth));
}

// Reached when the focused child leaves the key unhandled. A default button answers Return by
// itself only inside a dialog, so the page does it here; other keys go on to the base class.
void MakeYoursPage::keyPressEvent(QKeyEvent *event)
{
    // Return is the page's default action.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        continueOn();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Taken at showing and not at construction, so settings changed between the two count as the state
// to return to. Later showings keep the first snapshot, even when the choices have changed since.
void MakeYoursPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing is what Skip returns to.
    if (!m_before)
        m_before = MakeYoursSnapshot::of(m_settings);
}

// The login choice is handed over before m_finish, so it is already applied when the welcome moves
// on. Either callback may be empty and is then passed over.
void MakeYoursPage::continueOn()
{
    if (m_finished)
        return;
    // Set before the callbacks run, so a second Return or click that arrives during them does
    // nothing.
    m_finished = true;
    if (m_setLoginItem)
        m_setLoginItem(m_opensAtLogin);
    if (m_finish)
        m_finish();
}

// Leaves m_setLoginItem uncalled, whatever the switch shows. If the page was never shown there is
// no snapshot: the settings stay as they are and m_finish still runs.
void MakeYoursPage::skip()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_before)
        m_before->restore(m_settings);
    if (m_finish)
        m_finish();
}
