/*
 * Builds the settings pages for the shelf and for the system tray, with the button that records
 * the shelf's shortcut. Both pages work alike: a change in the settings or lists they show asks
 * for a rebuild, which empties the form and fills it again from the current values. The controls
 * write to the shared objects and do not update the page themselves; the change signals bring the
 * result back. What must outlive a rebuild, such as the unfolded state, a refused shortcut or a
 * recording under way, is kept by the page or carried over by hand. The last part registers page
 * factories and search entries.
 */
#include "shelf/views/ShelfSettingsPages.h"

#include "settings/ThemeTypeface.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/QueuedOnce.h"
#include "platform/X11Connection.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/HotKey.h"
#include "settings/SettingsSearch.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsKit.h"
#include "settings/window/SettingsWindow.h"
#include "shelf/HeldFiles.h"
#include "shelf/TrayModel.h"
#include "shelf/RecentFolders.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/ShelfModel.h"
#include "shelf/views/FolderTile.h"
#include "workspaces/Workspaces.h"

#include <QTimer>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// All texts here share one translation context, so a heading and the search entry that names it
// come out the same as long as their source text is the same.
QString pagesTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("ShelfSettings", text, comment);
}

// The names the recorder gives the keys that type nothing of their own.
struct RecorderNamedKey {
    int key;
    const char *text;
};
// Space needs an entry of its own because the printable range in keyText() starts at 0x21, one
// above it. Return and Enter are separate keys with the same sign.
constexpr RecorderNamedKey kRecorderNamedKeys[] = {
    {Qt::Key_Space, "Space"}, {Qt::Key_Return, "↩"},   {Qt::Key_Enter, "↩"},   {Qt::Key_Tab, "⇥"},
    {Qt::Key_Backspace, "⌫"}, {Qt::Key_Escape, "⎋"},   {Qt::Key_Left, "←"},    {Qt::Key_Right, "→"},
    {Qt::Key_Down, "↓"},      {Qt::Key_Up, "↑"},
};

QLabel *pagePlainLabel(const QString &text, QWidget *parent, bool secondary = false)
{
    auto *label = new QLabel(text, parent);
    if (secondary) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ViewColours::secondary(label));
        label->setPalette(p);
    }
    return label;
}

// A folder's small icon in the theme's folder look.
class PageSmallFolder : public QWidget {
public:
    explicit PageSmallFolder(QWidget *parent) : QWidget(parent) { setFixedSize(18, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FolderIcon icon;
        icon.width = 18;
        // Theme and pixel ratio are read at each paint, so the icon follows a change of either at
        // its next repaint.
        icon.flat = ThemePalette::current().flatFolders;
        icon.devicePixelRatio = devicePixelRatioF();
        icon.paint(&painter, QPointF(0, 0));
    }
};

// A row of a folder list: an optional place number, the folder, "missing", and a link.
QWidget *pageFolderRow(const SavedFolders::Favorite &folder, const QString &number, const QString &linkText,
                   const std::function<void()> &link, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("folderRow"));
    row->setMinimumHeight(42);
    row->setToolTip(PathText::shown(folder.resolvedPath()));
    row->setAccessibleName(folder.name());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 8, 14, 8);
    line->setSpacing(8);
    // A null number leaves the column out altogether. A number that is empty but not null keeps
    // the 14-pixel column, so folder names stay in line with those of the numbered rows.
    if (!number.isNull()) {
        auto *place = pagePlainLabel(number, row, true);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        ThemeFonts::setPoints(mono, 11.5);
        place->setFont(mono);
        place->setFixedWidth(14);
        place->setAccessibleName(QString());
        line->addWidget(place);
    }
    line->addWidget(new PageSmallFolder(row));
    line->addWidget(pagePlainLabel(folder.name(), row, folder.missing()));
    if (folder.missing()) {
        auto *missing = pagePlainLabel(pagesTr("missing", "After a listed folder that can't be found"), row, true);
        QFont caption = missing->font();
        // Scaled from the label's own font, so the caption stays smaller than the name beside it
        // when the program's font size changes.
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        missing->setFont(caption);
        line->addWidget(missing);
    }
    line->addStretch(1);
    auto *button = new QPushButton(linkText, row);
    button->setObjectName(QStringLiteral("rowLink"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(ViewColours::accent().name()));
    // The link usually changes the list this row was built from, so it runs from the event loop,
    // after the button has finished its click. The application is the context, not the button: the
    // action still runs if the row is gone by then, so what it captures must outlive the row.
    QObject::connect(button, &QPushButton::clicked, button, [link] { QTimer::singleShot(0, qApp, link); });
    line->addWidget(button);
    return row;
}

QWidget *pageButtonRow(const QString &title, const QString &name, const std::function<void()> &action, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(title, holder);
    button->setObjectName(name);
    // Unlike a folder row's link, the action runs inside the click itself.
    QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    line->addWidget(button);
    line->addStretch(1);
    return settingsRowFrame(holder, parent);
}

QList<QUuid> pageIdsOf(const SavedFolders &list)
{
    // The ids come in the list's own order, so a position here is also a position in the list.
    QList<QUuid> ids;
    for (const SavedFolders::Favorite &f : list.favorites())
        ids.append(f.id);
    return ids;
}

}

// ---- Recorder

ShortcutRecorder::ShortcutRecorder(AppSettings &settings, QWidget *parent) : QPushButton(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("shortcutRecorder"));
    setMinimumWidth(110);
    setFocusPolicy(Qt::StrongFocus);
    // A second click ends the recording and leaves the stored shortcut as it was.
    connect(this, &QPushButton::clicked, this, [this] { m_recording ? stopRecording() : startRecording(); });
    connect(&settings, &AppSettings::shelfShortcutChanged, this, &ShortcutRecorder::refreshTitle);
    refreshTitle();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // A page rebuild can delete the recorder while it records. The grab is given back directly,
    // since stopRecording() would also set texts on a button that is going away.
    if (m_recording)
        releaseKeyboard();
}

// Finds the text to show and store for a key, trying the named keys, then the function keys, then
// the printable codes and last what was typed. An empty result tells keyPressEvent() to go on
// waiting.
QString ShortcutRecorder::keyText(int key, const QString &typed)
{
    for (const RecorderNamedKey &named : kRecorderNamedKeys)
        if (named.key == key)
            return QString::fromUtf8(named.text);
    // The function keys' codes follow each other, so Key_F5 - Key_F1 + 1 gives 5 and the text
    // "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // Qt's codes in this range equal the characters themselves, so the code is used before the
    // typed text. That matters with Ctrl held: Ctrl+K may type a control character, while the code
    // still gives "K".
    if (key >= 0x21 && key <= 0x7e)
        return QString(QChar(key)).toUpper();
    // For letters outside ASCII, such as é, which becomes É. Control characters and blanks are
    // turned away, since they would give a title with nothing to read.
    if (!typed.isEmpty() && !typed.front().isSpace() && typed.front().isPrint())
        return typed.left(1).toUpper();
    return {};
}

void ShortcutRecorder::refreshTitle()
{
    setText(m_recording ? pagesTr("Type a shortcut…") : HotKey::text(m_settings.shelfShortcut()));
    setToolTip(m_recording ? pagesTr("Press the keys, or Esc to keep the one you have")
                           : pagesTr("Click, then press the new shortcut"));
    // Built from text(), so it has to come after setText().
    setAccessibleName(pagesTr("Shortcut that shows the Drop Shelf: %1").arg(text()));
}

void ShortcutRecorder::startRecording()
{
    // Remembered before the reset, so that listeners hear of it only when there was a refusal to
    // drop. The signal goes out last, when the recorder is already in its new state.
    const bool changed = m_refused.has_value();
    m_refused.reset();
    m_recording = true;
    // Focus comes before the grab because losing it ends a recording: with the focus here, a later
    // move to another widget arrives in focusOutEvent().
    setFocus(Qt::OtherFocusReason);
    // No key reaches the rest of the window while recording.
    grabKeyboard();
    refreshTitle();
    if (changed)
        Q_EMIT refusedChanged();
}

void ShortcutRecorder::stopRecording()
{
    // Several paths lead here, often one after another: a finished key, a click, lost focus,
    // hiding. The guard makes the repeats do nothing and keeps releaseKeyboard() paired with a
    // grab made here.
    if (!m_recording)
        return;
    m_recording = false;
    releaseKeyboard();
    refreshTitle();
}

void ShortcutRecorder::keyPressEvent(QKeyEvent *event)
{
    if (!m_recording) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Every key is accepted while recording, even one that is then ignored, so none is passed on
    // to the parent widgets.
    event->accept();
    const int key = event->key();
    // A modifier alone waits for the key.
    if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Shift
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_unknown)
        return;
    // Other flags, such as the one for the numeric keypad, are dropped, so they can't reach the
    // stored shortcut or spoil the comparison for a plain Esc.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only Esc alone cancels. Ctrl+Esc goes on and can be recorded, with the sign from the named
    // keys.
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        stopRecording();
        return;
    }
    const QString text = keyText(key, event->text());
    if (text.isEmpty())
        return; // a key that types nothing: go on waiting
    // Shift does not count as enough. Ctrl+K is stored; K alone, F5 alone and Shift+K are refused,
    // the last with the text "Shift+K".
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        const ShelfShortcut shortcut{quint32(key), HotKey::storedModifiers(modifiers), text};
        // The value goes into memory first because store() is told only which setting to write.
        m_settings.setShelfShortcutInMemory(shortcut);
        m_settings.store(AppSettings::Key::shelfShortcut);
        // The refusal is cleared before the signal, so a listener that reads refused() gets the
        // new state.
        const bool had = m_refused.has_value();
        m_refused.reset();
        if (had)
            Q_EMIT refusedChanged();
    } else {
        m_refused = (modifiers & Qt::ShiftModifier ? QStringLiteral("Shift+") : QString()) + text;
        Q_EMIT refusedChanged();
    }
    // A stored and a refused key both end the recording. The signals above go out while it is
    // still on, so a listener must not rebuild the page from inside them; the page queues its
    // rebuild instead.
    stopRecording();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent *event)
{
    // The keyboard grab would otherwise go on taking the keys meant for the widget that now has
    // the focus.
    stopRecording();
    QPushButton::focusOutEvent(event);
}

void ShortcutRecorder::hideEvent(QHideEvent *event)
{
    // A hidden button can't show that it is recording, so the grab must not outlast its being
    // seen.
    stopRecording();
    QPushButton::hideEvent(event);
}

// ---- Drop Shelf page

ShelfSettings::ShelfSettings(AppSettings &settings, ShelfModel &model, SavedFolders &pinned, HeldFiles &holding,
                             QWidget *parent)
    : QWidget(parent), m_settings(settings), m_model(model), m_pinned(pinned), m_holding(holding),
      m_form(new SettingsForm(SettingsPages::title(SettingsPage::shelf),
                              pagesTr("Holds files at the top of the screen as you move them, from any app."), this)),
      m_dragging(std::make_shared<ReorderState>())
{
    setObjectName(QStringLiteral("shelfSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    // Each of these settings changes what several rows show or whether they can be used, so they
    // share one full rebuild instead of updating single controls.
    for (auto signal : {&AppSettings::shelfEnabledChanged, &AppSettings::shelfAtNotchChanged,
                        &AppSettings::shelfOnHoverChanged, &AppSettings::shelfShortcutChanged})
        connect(&settings, signal, this, &ShelfSettings::scheduleRebuild);
    connect(&model, &ShelfModel::shortcutRefusedChanged, this, &ShelfSettings::scheduleRebuild);
    connect(&pinned, &SavedFolders::favoritesChanged, this, &ShelfSettings::scheduleRebuild);
    connect(&holding, &HeldFiles::itemsChanged, this, &ShelfSettings::scheduleRebuild);
    // The first build is direct, so the page has its content as soon as it is constructed.
    rebuild();
}

std::optional<QString> ShelfSettings::unavailableLine()
{
    // An empty result means an X11 session, where the openings can work. rebuild() uses the result
    // both as the footer's text and as the flag that turns controls off.
    if (X11Connection::sessionIsX11())
        return std::nullopt;
    return pagesTr("This desktop lets no program see the pointer or other programs' drags, nor take a key for the "
                   "whole desktop: open the Drop Shelf from the tray panel's Show or with Show It Now.",
                   "The Drop Shelf page on a desktop (Wayland) where the drag, hover and shortcut openings can't work");
}

void ShelfSettings::scheduleRebuild()
{
    // Changes often come from a control on this page, and rebuild() replaces those controls, so it
    // is put off rather than run inside the control's own signal.
    QueuedOnce::ask(this, m_rebuildQueued, [this] { rebuild(); });
}

void ShelfSettings::rebuild()
{
    // Read before clearGroups(), because taking the old recorder off the page ends its recording.
    // A new recorder begins without a refusal, so its text is copied to the page for the footer
    // below.
    const bool wasRecording = m_recorder && m_recorder->isRecording();
    if (m_recorder)
        m_refused = m_recorder->refused();
    m_form->clearGroups();
    QWidget *page = m_form->widget();
    const std::optional<QString> unavailable = unavailableLine();
    const bool enabled = m_settings.shelfEnabled();

    // 1. The switch.
    auto *first = new SettingsGroup(std::nullopt, page);
    // The callbacks capture pointers to the shared objects rather than the page, so they don't
    // depend on which build of the page they came from.
    AppSettings *settings = &m_settings;
    first->addRow(new SettingsSwitch(
        pagesTr("Use the Drop Shelf"),
        // Said as what turning it off does, so it reads right while the switch is on.
        pagesTr("Turned off, nothing opens it: not the top of the screen, a drag or its shortcut, which other apps can then use. Your "
                "pinned folders and Holding are kept."),
        enabled, [settings](bool on) { settings->setShelfEnabled(on); }));
    m_form->addGroup(first);

    // 2. What opens it.
    const QString shelfHeading = pagesTr("The Drop Shelf");
    auto *opens = new SettingsGroup(shelfHeading, page);
    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_recorder = new ShortcutRecorder(m_settings, controls);
    // Recording needs a desktop that grants global keys. The button beside it depends only on the
    // shelf being on, since showing the shelf from this program works on either kind of desktop.
    m_recorder->setEnabled(enabled && !unavailable);
    connect(m_recorder, &ShortcutRecorder::refusedChanged, this, [this] {
        m_refused = m_recorder->refused();
        scheduleRebuild();
    });
    line->addWidget(m_recorder);
    auto *showNow = new QPushButton(pagesTr("Show It Now"), controls);
    showNow->setObjectName(QStringLiteral("showItNow"));
    showNow->setEnabled(enabled);
    ShelfModel *model = &m_model;
    connect(showNow, &QPushButton::clicked, model, [model] { model->show(ShelfModel::Opening::shortcut); });
    line->addWidget(showNow);
    opens->addRow(new SettingsRow(pagesTr("Show the Drop Shelf"), pagesTr("From any app. Change it here or in Keyboard"),
                                  controls));
    // Where the desktop can't do it the switch reads off, but the stored setting is left alone:
    // the switch is disabled, so nothing writes the shown value back. The hover switch works the
    // same way.
    auto *drag = new SettingsSwitch(pagesTr("Open it when I start dragging a file"), std::nullopt,
                                    m_settings.shelfAtNotch() && !unavailable,
                                    [settings](bool on) { settings->setShelfAtNotch(on); });
    drag->toggle()->setEnabled(enabled && !unavailable);
    opens->addRow(drag);
    // A screen without a notch has no spot to rest on until Holding has files to show there.
    auto *hover = new SettingsSwitch(pagesTr("Open it when the pointer rests at the top centre of the screen"),
                                     pagesTr("While Holding has files in it"),
                                     m_settings.shelfOnHover() && !unavailable,
                                     [settings](bool on) { settings->setShelfOnHover(on); });
    hover->toggle()->setEnabled(enabled && !unavailable);
    opens->addRow(hover);
    SettingsFooter *footer = nullptr;
    // The first case that holds gives the footer: a shortcut just refused here, then one taken by
    // another program, then the desktop's limits, then the general text. An error about the user's
    // last key press thus isn't hidden by a lasting condition.
    if (m_refused)
        // This desktop's key names are in the text itself, so a translation carries them too.
        footer = new SettingsFooter(pagesTr("%1 on its own would get in the way of typing: add Ctrl, Alt or Meta.")
                                        .arg(*m_refused),
                                    SettingsFooter::Tone::error);
    else if (m_model.shortcutRefused())
        footer = new SettingsFooter(
            pagesTr("%1 is already used by another app. Choose another shortcut.").arg(HotKey::text(m_settings.shelfShortcut())),
            SettingsFooter::Tone::error);
    else if (unavailable)
        footer = new SettingsFooter(*unavailable);
    else
        footer = new SettingsFooter(pagesTr("Your pinned folders and Holding come out of the top centre of the screen, "
                                            "from any app."));
    footer->setObjectName(QStringLiteral("shelfFooter"));
    opens->setFooter(footer);
    // Switches off the whole group at once when the shelf is off, on top of the separate states
    // set above.
    opens->setEnabled(enabled);
    m_form->addGroup(opens);

    // 3. The pinned folders.
    auto *pinnedGroup = new SettingsGroup(pagesTr("Pinned folders"), page);
    const QList<SavedFolders::Favorite> folders = m_pinned.favorites();
    SavedFolders *pinned = &m_pinned;
    if (folders.isEmpty()) {
        auto *none = pagePlainLabel(pagesTr("None yet. Pin a folder here, by dropping one on the Drop Shelf, or with File › "
                                        "Pin to Drop Shelf."),
                                nullptr, true);
        none->setWordWrap(true);
        pinnedGroup->addRow(settingsRowFrame(none));
    } else {
        // Passed as a function so that the order is read when a drag needs it, not fixed at the
        // time the row was made.
        const auto ids = [pinned] { return pageIdsOf(*pinned); };
        const auto move = [pinned](int from, int to) {
            // Moving changes the list and so leads to a rebuild of the rows. It waits for the
            // event loop, so the drop that asked for it is finished first; the list is the
            // context, so the move doesn't depend on the page.
            QTimer::singleShot(0, pinned, [pinned, from, to] { pinned->move({from}, to); });
        };
        // The row maker captures locals by reference, so it may be called only while rebuild() is
        // still running. The unfolded state is a member, so it survives the rebuilds that each
        // pin, removal or move brings.
        addFoldingRows(
            pinnedGroup, int(folders.size()), m_showsAll,
            [&](int i) {
                const SavedFolders::Favorite &folder = folders.at(i);
                const QUuid id = folder.id;
                // The digits match the keys named in the footer: row 0 shows 1 and row 8 shows 9,
                // and later rows get no digit.
                QWidget *row = pageFolderRow(folder, i < 9 ? QString::number(i + 1) : QString(""), pagesTr("Unpin"),
                                         [pinned, id] { pinned->remove(id); }, nullptr);
                makeReorderRow(row, id, ids, m_dragging, move);
                return row;
            },
            [this] {
                m_showsAll = !m_showsAll;
                rebuild();
            });
    }
    // The window is looked up at the click, so the chooser gets the one the page is in at that
    // moment.
    pinnedGroup->addRow(pageButtonRow(pagesTr("Pin a Folder…"), QStringLiteral("pinFolder"),
                                  [pinned, page] { choosePinnedFolders(*pinned, page->window()); }, nullptr));
    pinnedGroup->setFooter(new SettingsFooter(pagesTr("Drag to reorder. On the Drop Shelf, 1 to 9 open the first nine.")));
    m_form->addGroup(pinnedGroup);

    // 4. Holding.
    const int held = int(m_holding.items().size());
    auto *holdingGroup = new SettingsGroup(pagesTr("Holding"), page);
    auto *clear = new QPushButton(pagesTr("Clear Holding"));
    clear->setObjectName(QStringLiteral("clearHolding"));
    clear->setToolTip(pagesTr("The files stay where they are"));
    clear->setEnabled(held > 0);
    HeldFiles *holding = &m_holding;
    // Put off like the row links, because clearing makes this page rebuild and replace the button
    // that was clicked.
    connect(clear, &QPushButton::clicked, holding, [holding] {
        QTimer::singleShot(0, holding, [holding] { holding->clear(); });
    });
    holdingGroup->addRow(new SettingsRow(
        held > 0 ? Counts::text(held, pagesTr("%1 item held"), pagesTr("%1 items held")) : pagesTr("Empty"),
        held > 0 ? pagesTr("Kept for another app until you take them out. Clearing leaves the files where they are.")
                 : pagesTr("Drop files on Holding to keep them for another app; nothing moves."),
        clear));
    m_form->addGroup(holdingGroup);

    // Comes last, when the new recorder sits in the finished form and can take focus and keyboard
    // again. A rebuild caused by some other change thus doesn't break off a recording.
    if (wasRecording)
        m_recorder->startRecording();
}

// ---- Menu Bar page

TraySettings::TraySettings(AppSettings &settings, SavedFolders &quickAccess, QWidget *parent,
                                 const TrayModel *panel)
    : QWidget(parent), m_settings(settings), m_quickAccess(quickAccess), m_panel(panel),
      m_form(new SettingsForm(SettingsPages::title(SettingsPage::tray),
                              pagesTr("Quendo's icon in the system tray and its quick access."),
                              this)),
      m_dragging(std::make_shared<ReorderState>())
{
    setObjectName(QStringLiteral("traySettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    connect(&settings, &AppSettings::showsTrayIconChanged, this, &TraySettings::scheduleRebuild);
    connect(&quickAccess, &SavedFolders::favoritesChanged, this, &TraySettings::scheduleRebuild);
    connect(&QuickAccessWorkspaces::shared(), &QuickAccessWorkspaces::hiddenChanged, this,
            &TraySettings::scheduleRebuild);
    // The page lists the active workspaces by name and colour, so a change to them matters here as
    // much as one to which are shown.
    connect(&Workspaces::shared(), &Workspaces::changed, this, &TraySettings::scheduleRebuild);
    // The panel model is optional. Without it there is no signal to follow, and rebuild() leaves
    // out the line about folders opened lately.
    if (m_panel)
        connect(&m_panel->recents(), &RecentFolders::pathsChanged, this, &TraySettings::scheduleRebuild);
    rebuild();
}

void TraySettings::scheduleRebuild()
{
    // Put off for the same reason as on the shelf's page: the signal may come from a control that
    // the rebuild replaces.
    QueuedOnce::ask(this, m_rebuildQueued, [this] { rebuild(); });
}

void TraySettings::rebuild()
{
    m_form->clearGroups();
    QWidget *page = m_form->widget();
    AppSettings *settings = &m_settings;

    auto *icon = new SettingsGroup(pagesTr("Quendo in the system tray"), page);
    // Only the footer depends on this. The switch stays usable without a tray, so the wish can be
    // stored before one appears.
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    auto *toggle = new SettingsSwitch(
        pagesTr("Show Quendo in the system tray"),
        pagesTr("Your latest downloads to drag into other apps, and Quick access"), m_settings.showsTrayIcon(),
        [settings](bool on) { settings->setShowsTrayIcon(on); });
    icon->addRow(toggle);
    icon->setFooter(new SettingsFooter(
        tray ? pagesTr("The icon shows only while Quendo is running. To have it after a restart: General › Open Quendo "
                       "when you log in.")
             : pagesTr("This desktop shows no system tray right now, so the icon can't show; it comes when a tray "
                       "does.",
                       "The System Tray page when the desktop has no system tray")));
    m_form->addGroup(icon);

    auto *folders = new SettingsGroup(pagesTr("Quick access"), page);
    SavedFolders *list = &m_quickAccess;
    const QList<SavedFolders::Favorite> favorites = m_quickAccess.favorites();
    if (favorites.isEmpty()) {
        auto *none = pagePlainLabel(pagesTr("None yet. Add a folder here, or with File › Add to Quick Access."), nullptr, true);
        none->setWordWrap(true);
        folders->addRow(settingsRowFrame(none));
    } else {
        // Order and moves work as for the pinned folders, on the quick access list: the ids are
        // read when asked for, and a move waits until the drop is over.
        const auto ids = [list] { return pageIdsOf(*list); };
        const auto move = [list](int from, int to) {
            QTimer::singleShot(0, list, [list, from, to] { list->move({from}, to); });
        };
        addFoldingRows(
            folders, int(favorites.size()), m_showsAll,
            [&](int i) {
                const SavedFolders::Favorite &folder = favorites.at(i);
                const QUuid id = folder.id;
                // The null number leaves out the number column, as no digit keys go with these
                // rows.
                QWidget *row = pageFolderRow(folder, QString(), pagesTr("Remove"), [list, id] { list->remove(id); }, nullptr);
                makeReorderRow(row, id, ids, m_dragging, move);
                return row;
            },
            [this] {
                m_showsAll = !m_showsAll;
                rebuild();
            });
    }
    // The panel shows the folders opened lately after these: the page says which, so the two agree.
    if (const QStringList lately = m_panel ? m_panel->recentPlaces() : QStringList(); !lately.isEmpty()) {
        QStringList names;
        for (const QString &path : lately)
            names << PathText::shown(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
        auto *also = pagePlainLabel(
            pagesTr("The panel also shows folders you opened lately: %1.",
                    "Settings › System Tray › Quick access; the value lists folder names")
                .arg(QLocale().createSeparatedList(names)),
            nullptr, true);
        also->setObjectName(QStringLiteral("quickAccessOpenedLately"));
        also->setWordWrap(true);
        folders->addRow(settingsRowFrame(also));
    }
    folders->addRow(pageButtonRow(pagesTr("Add a Folder…"), QStringLiteral("addQuickAccessFolder"),
                              [] { QuickAccessPicker::shared().start(); }, nullptr));
    folders->setFooter(new SettingsFooter(
        pagesTr("Drag to reorder; the first six show in the system tray.")));
    m_form->addGroup(folders);

    const QList<Workspace> active = Workspaces::shared().active();
    // With no active workspace the whole group is left out, heading and footer included.
    if (!active.isEmpty()) {
        auto *workspaces = new SettingsGroup(pagesTr("Workspaces in Quick access"), page);
        QuickAccessWorkspaces *hidden = &QuickAccessWorkspaces::shared();
        for (const Workspace &workspace : active) {
            auto *row = new QWidget;
            row->setMinimumHeight(42);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(14, 8, 14, 8);
            line->setSpacing(8);
            auto *swatch = new QLabel(row);
            QPixmap square(12, 12);
            // A new pixmap's content is undefined, so it is cleared before the rounded square is
            // drawn; the corners stay transparent.
            square.fill(Qt::transparent);
            QPainter painter(&square);
            painter.setRenderHint(QPainter::Antialiasing);
            // fromRgb() ignores the alpha part of the value, so the swatch is opaque whatever is
            // stored there.
            painter.setBrush(QColor::fromRgb(workspace.colour));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(0, 0, 12, 12), 4, 4);
            // The painter has to let go of the pixmap before the label takes its copy.
            painter.end();
            swatch->setPixmap(square);
            swatch->setAccessibleName(QString());
            line->addWidget(swatch);
            line->addWidget(new QLabel(workspace.name, row));
            line->addStretch(1);
            auto *toggleOne = new SettingsToggle(row);
            // Set before the connection below is made, so filling in the stored state doesn't
            // count as a switch by the user and write it back.
            toggleOne->setChecked(hidden->isShown(workspace.id));
            toggleOne->setAccessibleName(workspace.name);
            // The loop's workspace is gone when the toggle is used, so its id is copied for the
            // callback.
            const QUuid id = workspace.id;
            connect(toggleOne, &QAbstractButton::toggled, hidden, [hidden, id](bool on) { hidden->setShown(id, on); });
            line->addWidget(toggleOne);
            workspaces->addRow(row);
        }
        workspaces->setFooter(
            new SettingsFooter(pagesTr("The first four switched on show. Switching one off doesn’t delete it.")));
        m_form->addGroup(workspaces);
    }
}

// ---- Registration

namespace ShelfSettingsPages {

// Registers factories rather than pages: a page, with its connections and first build, comes into
// being only when its factory is called. The shared objects are fetched at that moment too.
void registerPages()
{
    SettingsWindow::registerPage(SettingsPage::shelf, [](QWidget *parent) {
        return new ShelfSettings(AppSettings::shared(), ShelfModel::shared(), SavedFolders::shelf(), HeldFiles::shared(),
                                 parent);
    });
    SettingsWindow::registerPage(SettingsPage::tray, [](QWidget *parent) {
        return new TraySettings(AppSettings::shared(), SavedFolders::quickAccess(), parent, &TrayModel::shared());
    });
    using E = SettingsSearch::Entry;
    // Passed as a function, so the texts are translated when the entries are asked for and not at
    // registration. The third field repeats the heading of the group that holds the row and has to
    // match it; the first switch's group has no heading, so its entry has none.
    SettingsSearch::registerEntries(SettingsPage::shelf, [] {
        const QString shelfHeading = pagesTr("The Drop Shelf");
        return QList<E>{
            {pagesTr("Use the Drop Shelf"), SettingsPage::shelf, std::nullopt, QStringLiteral("top screen")},
            {pagesTr("Show the Drop Shelf"), SettingsPage::shelf, shelfHeading, QStringLiteral("top screen shortcut key")},
            {pagesTr("Open it when the pointer rests at the top centre of the screen"), SettingsPage::shelf, shelfHeading,
             QStringLiteral("top screen hover")},
            {pagesTr("Pinned folders"), SettingsPage::shelf, pagesTr("Pinned folders"), QString()},
            {pagesTr("Holding"), SettingsPage::shelf, pagesTr("Holding"), QString()},
        };
    });
    // The same pattern for the tray's page. Both of its groups have headings, so both entries name
    // one, and a renamed heading in TraySettings::rebuild() has to be renamed here as well.
    SettingsSearch::registerEntries(SettingsPage::tray, [] {
        return QList<E>{
            {pagesTr("Show Quendo in the system tray"), SettingsPage::tray,
             pagesTr("Quendo in the system tray"), QStringLiteral("icon status tray")},
            {pagesTr("Quick access"), SettingsPage::tray, pagesTr("Quick access"),
             QStringLiteral("system tray folders")},
        };
    });
}

}
