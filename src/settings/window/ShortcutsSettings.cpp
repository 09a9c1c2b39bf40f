/*
 * Draws the keyboard page: a header with search, change count and restore button, then a card of
 * switches and one card of rows for each area with matches. ShortcutRecording holds the state
 * (query, key being recorded, note, clash), and the page mirrors it: clicks and key presses go to
 * the recorder, its changed signal queues refresh(), and refresh() either updates the rows in
 * place or calls rebuild() when the list itself differs. While a key is being recorded, a filter
 * on the whole application hands key presses to the recorder. m_rows ties a row's id to its
 * widgets and is valid only until the next rebuild().
 */
#include "settings/window/ShortcutsSettings.h"

#include "platform/QueuedOnce.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "settings/KeyNames.h"
#include "settings/SettingsSearch.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/KeyCap.h"
#include "settings/views/ReaderHidden.h"
#include "settings/window/KeycapButton.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsWindow.h"
#include "settings/views/ClearButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString keysTr(const char *text)
{
    return QCoreApplication::translate("ShortcutsSettings", text);
}

// The colour is fixed in the label's palette when it is made, so it does not follow a later change
// of look; the label has to be made again for that.
QLabel *toned(const QString &text, const QColor &colour, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

// A caption line: the theme's caption size in the secondary colour, wrapping.
QLabel *caption(const QString &text, QWidget *parent = nullptr)
{
    auto *label = toned(text, ViewColours::secondary(parent), parent);
    label->setFont(themedFont(TextStyle::caption));
    return label;
}

// The lock and "fixed" of a key that cannot change, in the tertiary colour.
QWidget *fixedLock(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("fixedLock"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    const QColor tertiary = ViewColours::withAlpha(ViewColours::primary(parent), 0.45);
    auto *lock = new QLabel(box);
    ReaderHidden::mark(lock);
    lock->setPixmap(Symbols::pixmap(QStringLiteral("lock.fill"), 10, tertiary, parent->devicePixelRatioF()));
    row->addWidget(lock);
    auto *label = toned(keysTr("fixed"), tertiary, box);
    label->setWordWrap(false);
    label->setFont(themedFont(TextStyle::caption));
    row->addWidget(label);
    const QString why = keysTr("The desktop’s own, or a key inside a list or the Drop Shelf: it can’t change");
    box->setToolTip(why);
    label->setToolTip(why);
    lock->setToolTip(why);
    return box;
}

// Red marks a failed recording and the clash question, green a note the recorder calls good.
const QColor kErrorColour(0xD7, 0x26, 0x2C);
const QColor kGoodColour(0x2E, 0x9E, 0x5B);

// Whether the desktop takes the hot key now: a short grab under an id of its own.
bool desktopTakes(const ShelfShortcut &shortcut)
{
    // Where hot keys can't be had at all the answer is no, without a try.
    if (!HotKey::isAvailable())
        return false;
    HotKey probe(99, [] {});
    const bool taken = probe.registerKey(shortcut);
    // Let go before answering, so that the test itself does not hold the key when the real hot key
    // is registered.
    probe.release();
    return taken;
}

}

// The card in rebuild() and the search entries in registerPage() both take their heading from
// here, so a search result names a card that exists under that very text, in each language.
QString ShortcutsSettings::moreKeysHeading()
{
    return keysTr("More keys");
}

QString ShortcutsSettings::allAsTheyCome()
{
    //: The Keyboard page's count when no shortcut is changed
    return keysTr("All as they come");
}

// Used for the switch and for its search entry, so the two read the same; the title below is
// shared in the same way.
QString ShortcutsSettings::commanderKeysTitle()
{
    return keysTr("Commander keys");
}

QString ShortcutsSettings::trashWithDeleteTitle()
{
    return keysTr("Move to Trash with Backspace alone");
}

// The page as the program shows it, on the shared stores and the real desktop. The other
// constructor takes these from its caller, the check for hot keys included.
ShortcutsSettings::ShortcutsSettings(QWidget *parent)
    : ShortcutsSettings(Shortcuts::shared(), AppSettings::shared(), &desktopTakes, HotKey::isAvailable(), parent)
{
}

// The search field, count and button are made without a parent; makeHeader() puts them in the
// header's layouts, which gives them one. That has to come before rebuild(), which already writes
// to the count and the button.
ShortcutsSettings::ShortcutsSettings(Shortcuts &shortcuts, AppSettings &settings, ShortcutRecording::HotKeyCheck canTake,
                                     bool hotKeysAvailable, QWidget *parent)
    : SettingsForm(keysTr("Keyboard"), keysTr("Keys that work in any app, and every shortcut in Quendo."), parent),
      m_shortcuts(shortcuts), m_settings(settings),
      m_recording(new ShortcutRecording(shortcuts, settings, std::move(canTake), this)),
      m_hotKeysAvailable(hotKeysAvailable), m_search(new QLineEdit), m_count(new QLabel),
      m_restore(new QPushButton(keysTr("Restore Defaults…")))
{
    setObjectName(QStringLiteral("shortcutsSettings"));
    setHeader(makeHeader());
    connect(m_search, &QLineEdit::textChanged, m_recording, &ShortcutRecording::setQuery);
    connect(m_restore, &QAbstractButton::clicked, this, &ShortcutsSettings::askRestore);
    // A keycap's own click starts a change: the rows follow after it returns.
    connect(m_recording, &ShortcutRecording::changed, this,
            [this] { QueuedOnce::ask(this, m_rebuildQueued, [this] { refresh(); }); });
    // On the application rather than on this page, because a key press goes to whatever has the
    // focus, which need not be a widget of this page.
    qApp->installEventFilter(this);
    rebuild();
}

ShortcutsSettings::~ShortcutsSettings()
{
    // Taken off first, so that no event gets into eventFilter() while the page's members and
    // children are being torn down.
    qApp->removeEventFilter(this);
}

void ShortcutsSettings::hideEvent(QHideEvent *event)
{
    // A recording left running on a hidden page would go on swallowing the keys typed in the rest
    // of the program.
    m_recording->stop();
    SettingsForm::hideEvent(event);
}

bool ShortcutsSettings::eventFilter(QObject *watched, QEvent *event)
{
    // While recording, every key press belongs to the recorder: no menu key or shortcut fires.
    if (m_recording->recording() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt asks with ShortcutOverride before it fires a shortcut. Accepting it makes the key
        // arrive as a plain key press, which is then recorded. Without this, Escape would close
        // the settings window instead of reaching the recorder.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        m_recording->handleKey(key->key(), key->modifiers(), key->text());
        return true;
    }
    return SettingsForm::eventFilter(watched, event);
}

void ShortcutsSettings::askRestore()
{
    // Recording ends before the question appears; otherwise the filter would take the question's
    // own keys, Return and Escape among them.
    m_recording->stop();
    QMessageBox ask(QMessageBox::Warning, keysTr("Restore every shortcut?"),
                    keysTr("Every command and both keys that work in any app get their own keys back. Your changes go."),
                    QMessageBox::Cancel, window());
    ask.setObjectName(QStringLiteral("restoreQuestion"));
    QPushButton *restore = ask.addButton(keysTr("Restore Defaults"), QMessageBox::DestructiveRole);
    // Return leaves everything as it is; restoring takes a deliberate choice of the other button.
    // Closing the question in another way counts as no.
    ask.setDefaultButton(QMessageBox::Cancel);
    ask.exec();
    if (ask.clickedButton() == restore)
        m_recording->restoreDefaults();
}

// The header stands apart from the groups, so rebuild() leaves it alone: the search field keeps
// its text, cursor and focus while the rows below change with each letter.
QWidget *ShortcutsSettings::makeHeader()
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_search->setObjectName(QStringLiteral("shortcutSearch"));
    // The example in the placeholder goes through the same display function as the rows, so it is
    // written the way the user sees keys below.
    const QString example = KeyCombos::display(KeyCombo{QStringLiteral("d"), KeyCombo::Command});
    m_search->setPlaceholderText(keysTr("Search shortcuts: “trash”, “%1”").arg(example));
    m_search->setAccessibleName(keysTr("Search shortcuts"));
    ClearButton::add(m_search);
    line->addWidget(m_search, 1);
    m_count->setObjectName(QStringLiteral("changedCount"));
    m_count->setFont(themedFont(TextStyle::caption));
    QPalette colours = m_count->palette();
    colours.setColor(QPalette::WindowText, ViewColours::secondary(m_count));
    m_count->setPalette(colours);
    line->addWidget(m_count);
    m_restore->setObjectName(QStringLiteral("restoreDefaults"));
    line->addWidget(m_restore);
    column->addLayout(line);

    const QString backspace = KeyCombos::display(KeyCombo{QStringLiteral("⌫"), 0});
    const QString escape = QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText);
    // %1 is Escape and %2 is Backspace. %2 stands in the sentence twice, and one arg() call fills
    // both places.
    QLabel *instruction = caption(keysTr("Click a shortcut, then press the new keys. %1 keeps it, %2 removes it "
                                         "(on Move to Trash, %2 becomes its key too).")
                                      .arg(escape, backspace),
                                  header);
    instruction->setObjectName(QStringLiteral("keysInstruction"));
    column->addWidget(instruction);

    // The four modifier keys and their names, read as one line.
    auto *legend = new QWidget(header);
    legend->setObjectName(QStringLiteral("keysLegend"));
    auto *keys = new QHBoxLayout(legend);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(14);
    keys->addStretch(1);
    QStringList spoken;
    // The caps and names are for the eye. A screen reader gets one sentence instead, built in
    // `spoken` as “cap: name” pairs joined by commas and set as the legend's accessible name.
    for (const KeyNames::Modifier &modifier : KeyNames::legend()) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(5);
        pair->addWidget(new KeyCap(modifier.cap, KeyCap::Size::small, legend));
        QLabel *name = caption(modifier.name, legend);
        name->setWordWrap(false);
        ReaderHidden::mark(name);
        pair->addWidget(name);
        keys->addLayout(pair);
        spoken << modifier.cap + QStringLiteral(": ") + modifier.name;
    }
    keys->addStretch(1);
    legend->setAccessibleName(spoken.join(QStringLiteral(", ")));
    column->addWidget(legend);
    return header;
}

// The text depends on whether Move to Trash has a key just now: “As well as …” makes sense only
// when it has one. It serves as the switch's explanation and as the tooltip of the “or” label in
// the rows.
QString ShortcutsSettings::trashWithDeleteCaption() const
{
    const QString backspace = KeyCombos::display(KeyCombo{QStringLiteral("⌫"), 0});
    const std::optional<KeyCombo> trash = m_shortcuts.combo(ShortcutAction::moveToTrash);
    if (!trash)
        return keysTr("While the files have the focus. In a name, the search or the path, %1 still deletes text.").arg(backspace);
    return keysTr("As well as %1, while the files have the focus. In a name, the search or the path, %2 still deletes text.")
        .arg(KeyCombos::display(*trash), backspace);
}

// The ids go area by area in the order rebuild() draws them, fixed keys included. refresh()
// compares the two lists, so both have to walk the rows alike; a difference in order alone would
// cause a rebuild each time.
QStringList ShortcutsSettings::shownIds() const
{
    QStringList ids;
    for (ShortcutAreas::Area area : ShortcutAreas::all())
        for (const ShortcutRecording::Row &row : m_recording->rows(area))
            ids << row.id;
    return ids;
}

void ShortcutsSettings::updateCounts()
{
    const int changed = m_recording->changedCount();
    // 0 gives the text for an unchanged set, 1 the singular, 2 or more the number. With nothing
    // changed there is nothing to restore, and the button is off.
    m_count->setText(changed == 0 ? allAsTheyCome() : (changed == 1 ? keysTr("1 changed") : keysTr("%1 changed").arg(changed)));
    m_restore->setEnabled(changed > 0);
}

void ShortcutsSettings::refresh()
{
    const bool moreKeys = m_recording->query().trimmed().isEmpty();
    // Rows are made anew only when the list differs or the “More keys” card has to come or go, as
    // when the first letter is typed in an empty search. Otherwise the widgets stay, and with them
    // the focus and the scroll position.
    if (moreKeys != m_moreKeysShown || shownIds() != m_drawnIds) {
        rebuild();
        return;
    }
    updateCounts();
    for (ShortcutAreas::Area area : ShortcutAreas::all())
        for (const ShortcutRecording::Row &row : m_recording->rows(area)) {
            // Fixed keys are not in m_rows; they have nothing that recording could change.
            const auto found = m_rows.find(row.id);
            if (found != m_rows.end())
                updateRow(row, *found);
        }
    if (!m_recording->clash() || !m_recording->lastTarget())
        return;
    // The question shows where the user looks: once the rows are laid out, it is scrolled into view.
    for (const KeyRow &row : std::as_const(m_rows)) {
        if (!row.feedback || !row.feedback->findChild<QWidget *>(QStringLiteral("clashQuestion")))
            continue;
        // A later rebuild may delete this row before the timer fires, so it is held by a QPointer
        // and checked again.
        QTimer::singleShot(0, this, [this, question = QPointer<QWidget>(row.feedback)] {
            // The question was only just added, and its layout requests are still pending. They
            // are delivered now and the form's layout is brought up to date, so that the scroll
            // goes by current positions, not those from before the row grew.
            for (int pass = 0; pass < 8; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (widget() && widget()->layout())
                widget()->layout()->activate();
            if (question && question->isVisible())
                ensureWidgetVisible(question, 0, 8);
        });
        break;
    }
}

// Brings one row in line with the recorder, both for a row just made and for one already on the
// page. Fixed keys have neither reset button nor feedback, so each widget is checked before use.
void ShortcutsSettings::updateRow(const ShortcutRecording::Row &row, KeyRow &widgets)
{
    const bool isHotKey = row.target && row.target->isHotKey();
    if (widgets.alsoDelete) {
        widgets.alsoDelete->setVisible(row.alsoDelete);
        widgets.alsoDelete->setToolTip(trashWithDeleteCaption());
    }
    if (widgets.reset) {
        // Hiding follows the row, disabling follows the session: a changed hot key keeps its
        // button in sight even where hot keys can't be taken, but it can't be pressed.
        widgets.reset->setVisible(row.changed && row.target);
        widgets.reset->setEnabled(!isHotKey || m_hotKeysAvailable);
    }
    if (widgets.cap) {
        // The row's target is tested first because two empty values compare equal: without the
        // test, each fixed key would look as if it were being recorded while nothing is.
        const bool recording = row.target && m_recording->recording() == row.target;
        widgets.cap->setKeys(row.keys, row.title, recording, !row.target);
        // No global key can be taken in this session: the title says why.
        if (isHotKey && !m_hotKeysAvailable)
            widgets.cap->setEnabled(false);
    }
    if (!widgets.feedback)
        return;
    // Feedback belongs to the row recorded last, and only while there is a note or a clash to
    // show. The target is tested first here for the same reason as above.
    const bool here = row.target && m_recording->lastTarget() == row.target
                      && (m_recording->note() || m_recording->clash());
    QLayout *layout = widgets.feedback->layout();
    // Most rows end here: nothing to show and nothing left over to clear.
    if (!here && layout->count() == 0)
        return;
    // The user's focus on a button that goes moves to the row's keycap.
    if (QWidget *focused = QApplication::focusWidget(); focused && widgets.feedback->isAncestorOf(focused) && widgets.cap)
        widgets.cap->setFocus(Qt::OtherFocusReason);
    // What was there is dropped even if the row still has feedback, as its text may have changed.
    // Old widgets are hidden at once, since they live on until the event loop deletes them. Layout
    // items are not QObjects and are deleted directly. The focus was moved beforehand, as hiding
    // the focused button would send it elsewhere.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (here)
        fillFeedback(widgets.feedback);
    widgets.feedback->setVisible(here);
}

// The note or the clash question under the row that was recorded.
void ShortcutsSettings::fillFeedback(QWidget *feedback)
{
    QLayout *layout = feedback->layout();
    // Note and clash are tested separately, so both can stand under the row, the note first.
    if (const std::optional<QString> note = m_recording->note()) {
        auto *label = toned(*note, m_recording->noteIsGood() ? kGoodColour : kErrorColour, feedback);
        label->setObjectName(QStringLiteral("keysNote"));
        layout->addWidget(label);
    }
    if (const std::optional<ShortcutRecording::Clash> clash = m_recording->clash()) {
        auto *content = new QWidget(feedback);
        content->setObjectName(QStringLiteral("clashQuestion"));
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto *question = toned(keysTr("%1 is on “%2” now. Use it here instead?")
                                   .arg(KeyCombos::display(clash->combo), ShortcutActions::title(clash->owner)),
                               kErrorColour);
        row->addWidget(question, 1);
        auto *keep = new QPushButton(keysTr("Keep It There"));
        keep->setObjectName(QStringLiteral("keepIt"));
        auto *use = new QPushButton(keysTr("Use It Here"));
        use->setObjectName(QStringLiteral("useIt"));
        use->setDefault(true);
        // The buttons only tell the recorder what was decided. The row is not touched here; it
        // follows the recorder's changed signal like any other change.
        connect(keep, &QPushButton::clicked, m_recording, &ShortcutRecording::keepClash);
        connect(use, &QPushButton::clicked, m_recording, &ShortcutRecording::useClash);
        row->addWidget(keep);
        row->addWidget(use);
        layout->addWidget(content);
    }
}

void ShortcutsSettings::rebuild()
{
    updateCounts();
    clearGroups();
    // The rows in this map belonged to the groups just dropped, so it is emptied together with
    // them; the ids are gathered again below.
    m_rows.clear();
    m_drawnIds.clear();

    // More keys.
    m_moreKeysShown = m_recording->query().trimmed().isEmpty();
    // The switches show only without a search. A query of nothing but spaces counts as none.
    if (m_moreKeysShown) {
        auto *more = new SettingsGroup(moreKeysHeading());
        auto *commander = new SettingsSwitch(
            commanderKeysTitle(),
            keysTr("F2 or Shift+F6 Rename, F3 View, F4 Edit, F7 New Folder, F8 Move to Trash, while the files have "
                   "the focus. There they win over the same keys’ other commands."),
            m_settings.commanderKeys(), [this](bool on) { m_settings.setCommanderKeys(on); });
        commander->setObjectName(QStringLiteral("commanderKeys"));
        more->addRow(commander);
        more->addRow(new SettingsSwitch(trashWithDeleteTitle(), trashWithDeleteCaption(), m_settings.trashWithDeleteKey(),
                                        [this](bool on) { m_settings.setTrashWithDeleteKey(on); }));
        addGroup(more);
    }

    // Drawn again (another search): the list keeps its scroll position where it can.
    if (m_drawn) {
        const int scrolled = verticalScrollBar()->value();
        // The new rows have no layout yet, so the old value is set afterwards. The scroll bar
        // keeps it within its range: 600 in a list that now scrolls only to 200 ends at 200.
        QTimer::singleShot(0, this, [this, scrolled] {
            if (widget() && widget()->layout())
                widget()->layout()->activate();
            verticalScrollBar()->setValue(scrolled);
        });
    }
    m_drawn = true;

    bool any = false;
    for (ShortcutAreas::Area area : ShortcutAreas::all()) {
        const QList<ShortcutRecording::Row> rows = m_recording->rows(area);
        // An area without a match gets no card, so a search shows no empty headings.
        if (rows.isEmpty())
            continue;
        any = true;
        auto *group = new SettingsGroup(ShortcutAreas::title(area));
        for (const ShortcutRecording::Row &row : rows) {
            // Noted for each row, fixed or not, in step with shownIds().
            m_drawnIds << row.id;
            auto *content = new QWidget;
            content->setObjectName(QStringLiteral("keyRow:") + row.id);
            auto *stack = new QVBoxLayout(content);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(8);
            auto *line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            stack->addLayout(line);
            auto *title = new QLabel(row.title, content);
            line->addWidget(title, 1);
            KeyRow widgets;
            // A row with a target can be changed and gets a reset button. One without a target
            // shows the lock in its place.
            if (row.target) {
                auto *reset = new QPushButton(keysTr("Reset"), content);
                reset->setObjectName(QStringLiteral("reset"));
                reset->setFlat(true);
                reset->setCursor(Qt::PointingHandCursor);
                reset->setFont(themedFont(TextStyle::caption));
                QPalette colours = reset->palette();
                // Only the active and inactive colours are set. The disabled one stays the
                // palette's own, so the button still looks disabled when updateRow() turns it off.
                colours.setColor(QPalette::Active, QPalette::ButtonText, ViewColours::accent());
                colours.setColor(QPalette::Inactive, QPalette::ButtonText, ViewColours::accent());
                reset->setPalette(colours);
                reset->setToolTip(keysTr("Back to its own keys"));
                reset->setAccessibleName(keysTr("Back to its own keys: %1").arg(row.title));
                // Copied because `row` ends with this loop, while the click can come much later.
                const ShortcutRecording::Target target = *row.target;
                connect(reset, &QPushButton::clicked, m_recording, [this, target] { m_recording->reset(target); });
                line->addWidget(reset);
                widgets.reset = reset;
            } else {
                line->addWidget(fixedLock(content));
            }
            // Made for each row and shown or hidden by updateRow(), so that turning the setting on
            // or off needs no new widgets.
            widgets.alsoDelete = toned(keysTr("or %1").arg(KeyCombos::display(KeyCombo{QStringLiteral("⌫"), 0})),
                                       ViewColours::secondary(content), content);
            widgets.alsoDelete->setFont(themedFont(TextStyle::caption));
            widgets.alsoDelete->setWordWrap(false);
            line->addWidget(widgets.alsoDelete);
            auto *cap = new KeycapButton(content);
            line->addWidget(cap);
            widgets.cap = cap;
            // A fixed key is finished here: its keycap is connected to nothing, it gets no place
            // for feedback, and it stays out of m_rows, so it is brought up to date only by the
            // next rebuild.
            if (!row.target) {
                updateRow(row, widgets);
                group->addRow(settingsRowFrame(content));
                continue;
            }
            const ShortcutRecording::Target target = *row.target;
            // The keycap works as a toggle: a click on the row being recorded ends it, a click on
            // another row starts recording there.
            connect(cap, &QPushButton::clicked, m_recording, [this, target] {
                if (m_recording->recording() == target)
                    m_recording->stop();
                else
                    m_recording->start(target);
            });
            // No global key can be taken in this session (Wayland): the row says so.
            if (target.isHotKey() && !m_hotKeysAvailable) {
                title->setText(row.title + QStringLiteral("\n")
                               + keysTr("This desktop session lets no program take keys for the whole desktop."));
                title->setWordWrap(true);
            }

            // Empty and hidden at first, so it takes up no room. Its layout has to exist before
            // updateRow() runs, which reads it to see whether anything is there.
            auto *feedback = new QWidget(content);
            auto *feedbackLines = new QVBoxLayout(feedback);
            feedbackLines->setContentsMargins(0, 0, 0, 0);
            feedbackLines->setSpacing(8);
            feedback->hide();
            stack->addWidget(feedback);
            widgets.feedback = feedback;

            // Run once while the row is built, so a note or question still open in the recorder
            // comes back after a rebuild. The map takes a copy of `widgets`, so the row is
            // inserted only after each member has been set.
            updateRow(row, widgets);
            m_rows.insert(row.id, widgets);
            group->addRow(settingsRowFrame(content));
        }
        addGroup(group);
    }
    // Reached when the search matches no row in any area; without this the page would be blank
    // under its header.
    if (!any) {
        auto *none = toned(keysTr("No command or keys match."), ViewColours::secondary(this));
        none->setObjectName(QStringLiteral("noKeys"));
        addGroup(none);
    }
}

namespace ShortcutsSettingsPage {

// Has to run before the window is to offer this page. It registers two things: the factory that
// builds the page each time it is shown, and the entries through which the settings search finds
// it.
void registerPage()
{
    SettingsWindow::registerPage(SettingsPage::keyboard, [](QWidget *parent) { return new ShortcutsSettings(parent); });
    // The entries come from a function, so their titles are translated when it is called and not
    // when it is registered. Their headings come from the same functions as the card titles in
    // rebuild(), so a result leads to the right card.
    SettingsSearch::registerEntries(SettingsPage::keyboard, [] {
        using E = SettingsSearch::Entry;
        QList<E> entries{
            {ShortcutsSettings::commanderKeysTitle(), SettingsPage::keyboard, ShortcutsSettings::moreKeysHeading(),
             QStringLiteral("f5 f6 function")},
            {ShortcutsSettings::trashWithDeleteTitle(), SettingsPage::keyboard, ShortcutsSettings::moreKeysHeading(),
             QStringLiteral("delete backspace")},
            {QCoreApplication::translate("ShortcutRecording", "Show the Drop Shelf (from any app)"), SettingsPage::keyboard,
             ShortcutAreas::title(ShortcutAreas::Area::shelf), QStringLiteral("shortcut key hot global")},
            {ShortcutRecording::linkTitle(), SettingsPage::keyboard, ShortcutAreas::title(ShortcutAreas::Area::workspaces),
             QStringLiteral("bookmark shortcut key hot global")},
        };
        for (ShortcutAction action : ShortcutActions::all())
            if (ShortcutAreas::isOffered(action))
                entries.append({ShortcutActions::title(action), SettingsPage::keyboard,
                            ShortcutAreas::title(ShortcutAreas::of(action)), QStringLiteral("shortcut key")});
        return entries;
    });
}

}
