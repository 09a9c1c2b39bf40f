#include "settings/window/ShortcutsSettings.h"

#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "settings/SettingsSearch.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString keysTr(const char *text)
{
    return QCoreApplication::translate("ShortcutsSettings", text);
}

QLabel *toned(const QString &text, const QColor &colour, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

const QColor kErrorColour(0xD7, 0x26, 0x2C);
const QColor kGoodColour(0x2E, 0x9E, 0x5B);

// Whether the desktop takes the hot key now: a short grab under an id of its own.
bool desktopTakes(const ShelfShortcut &shortcut)
{
    if (!HotKey::isAvailable())
        return false;
    HotKey probe(99, [] {});
    const bool taken = probe.registerKey(shortcut);
    probe.release();
    return taken;
}

}

QString ShortcutsSettings::moreKeysHeading()
{
    return keysTr("More keys");
}

QString ShortcutsSettings::commanderKeysTitle()
{
    return keysTr("Commander keys");
}

QString ShortcutsSettings::trashWithDeleteTitle()
{
    return keysTr("Move to Trash with Backspace alone");
}

ShortcutsSettings::ShortcutsSettings(QWidget *parent)
    : ShortcutsSettings(Shortcuts::shared(), AppSettings::shared(), &desktopTakes, HotKey::isAvailable(), parent)
{
}

ShortcutsSettings::ShortcutsSettings(Shortcuts &shortcuts, AppSettings &settings, ShortcutRecording::HotKeyCheck canTake,
                                     bool hotKeysAvailable, QWidget *parent)
    : SettingsForm(keysTr("Keyboard"), keysTr("Every command's keys. Click a command's keys, then press the new ones."),
                   parent),
      m_shortcuts(shortcuts), m_settings(settings),
      m_recording(new ShortcutRecording(shortcuts, settings, std::move(canTake), this)),
      m_hotKeysAvailable(hotKeysAvailable), m_search(new QLineEdit), m_count(new QLabel),
      m_restore(new QPushButton(keysTr("Restore Defaults…")))
{
    setObjectName(QStringLiteral("shortcutsSettings"));
    auto *header = new QWidget;
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_search->setObjectName(QStringLiteral("shortcutSearch"));
    m_search->setPlaceholderText(keysTr("Find a command or keys"));
    m_search->setAccessibleName(keysTr("Find a command or keys"));
    ClearButton::add(m_search);
    line->addWidget(m_search, 1);
    m_count->setObjectName(QStringLiteral("changedCount"));
    line->addWidget(m_count);
    m_restore->setObjectName(QStringLiteral("restoreDefaults"));
    line->addWidget(m_restore);
    setHeader(header);
    connect(m_search, &QLineEdit::textChanged, m_recording, &ShortcutRecording::setQuery);
    connect(m_restore, &QAbstractButton::clicked, this, &ShortcutsSettings::askRestore);
    connect(m_recording, &ShortcutRecording::changed, this, [this] {
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        // A keycap's own click starts a change: the rows follow after it returns.
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            refresh();
        });
    });
    qApp->installEventFilter(this);
    rebuild();
}

ShortcutsSettings::~ShortcutsSettings()
{
    qApp->removeEventFilter(this);
}

void ShortcutsSettings::hideEvent(QHideEvent *event)
{
    m_recording->stop();
    SettingsForm::hideEvent(event);
}

bool ShortcutsSettings::eventFilter(QObject *watched, QEvent *event)
{
    // While recording, every key press belongs to the recorder: no menu key or shortcut fires.
    if (m_recording->recording() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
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
    m_recording->stop();
    QMessageBox ask(QMessageBox::Warning, keysTr("Restore every shortcut?"),
                    keysTr("Every command and both keys that work in any app get their own keys back. Your changes go."),
                    QMessageBox::Cancel, window());
    ask.setObjectName(QStringLiteral("restoreQuestion"));
    QPushButton *restore = ask.addButton(keysTr("Restore Defaults"), QMessageBox::DestructiveRole);
    ask.setDefaultButton(QMessageBox::Cancel);
    ask.exec();
    if (ask.clickedButton() == restore)
        m_recording->restoreDefaults();
}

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
    m_count->setText(changed == 0 ? QString() : (changed == 1 ? keysTr("1 changed") : keysTr("%1 changed").arg(changed)));
    m_restore->setEnabled(changed > 0);
}

void ShortcutsSettings::refresh()
{
    const bool moreKeys = m_recording->query().trimmed().isEmpty();
    if (moreKeys != m_moreKeysShown || shownIds() != m_drawnIds) {
        rebuild();
        return;
    }
    updateCounts();
    for (ShortcutAreas::Area area : ShortcutAreas::all())
        for (const ShortcutRecording::Row &row : m_recording->rows(area)) {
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
        QTimer::singleShot(0, this, [this, question = QPointer<QWidget>(row.feedback)] {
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

void ShortcutsSettings::updateRow(const ShortcutRecording::Row &row, KeyRow &widgets)
{
    const bool isHotKey = row.target && row.target->isHotKey();
    if (widgets.alsoDelete)
        widgets.alsoDelete->setVisible(row.alsoDelete);
    if (widgets.reset) {
        widgets.reset->setVisible(row.changed);
        widgets.reset->setEnabled(!isHotKey || m_hotKeysAvailable);
    }
    if (widgets.cap) {
        const bool recording = m_recording->recording() == row.target;
        widgets.cap->setText(recording ? keysTr("Type keys…") : (row.keys.isEmpty() ? keysTr("Add Shortcut") : row.keys));
        widgets.cap->setChecked(recording);
        widgets.cap->setAccessibleDescription(row.keys.isEmpty() ? keysTr("No shortcut") : row.keys);
    }
    if (!widgets.feedback)
        return;
    const bool here = row.target && m_recording->lastTarget() == row.target
                      && (m_recording->note() || m_recording->clash());
    QLayout *layout = widgets.feedback->layout();
    if (!here && layout->count() == 0)
        return;
    // The user's focus on a button that goes moves to the row's keycap.
    if (QWidget *focused = QApplication::focusWidget(); focused && widgets.feedback->isAncestorOf(focused) && widgets.cap)
        widgets.cap->setFocus(Qt::OtherFocusReason);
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
    m_rows.clear();
    m_drawnIds.clear();

    // More keys.
    m_moreKeysShown = m_recording->query().trimmed().isEmpty();
    if (m_moreKeysShown) {
        auto *more = new SettingsGroup(moreKeysHeading());
        auto *commander = new SettingsSwitch(
            commanderKeysTitle(),
            keysTr("F2 or Shift+F6 Rename, F3 View, F4 Edit, F5 Copy and F6 Move to the other pane, F7 New Folder, "
                   "F8 Move to Trash. Your other shortcuts keep working."),
            m_settings.commanderKeys(), [this](bool on) { m_settings.setCommanderKeys(on); });
        commander->setObjectName(QStringLiteral("commanderKeys"));
        more->addRow(commander);
        more->addRow(new SettingsSwitch(
            trashWithDeleteTitle(),
            keysTr("While the files have the focus. Move to Trash keeps its own keys too."),
            m_settings.trashWithDeleteKey(), [this](bool on) { m_settings.setTrashWithDeleteKey(on); }));
        addGroup(more);
    }

    // Drawn again (another search): the list keeps its scroll position where it can.
    if (m_drawn) {
        const int scrolled = verticalScrollBar()->value();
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
        if (rows.isEmpty())
            continue;
        any = true;
        auto *group = new SettingsGroup(ShortcutAreas::title(area));
        for (const ShortcutRecording::Row &row : rows) {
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
            if (!row.target) {
                if (row.alsoDelete)
                    line->addWidget(toned(keysTr("and Backspace"), ViewColours::secondary(content), content));
                auto *keys = toned(row.keys, ViewColours::secondary(content), content);
                keys->setObjectName(QStringLiteral("fixedKeys"));
                line->addWidget(keys);
                group->addRow(settingsRowFrame(content));
                continue;
            }
            KeyRow widgets;
            const bool isHotKey = row.target->isHotKey();
            widgets.alsoDelete = toned(keysTr("and Backspace"), ViewColours::secondary(content), content);
            line->addWidget(widgets.alsoDelete);
            auto *reset = new QToolButton(content);
            reset->setObjectName(QStringLiteral("reset"));
            reset->setIcon(Symbols::icon(QStringLiteral("arrow.counterclockwise"), ViewColours::secondary(content)));
            reset->setToolTip(keysTr("Back to its own keys"));
            reset->setAccessibleName(keysTr("Back to its own keys: %1").arg(row.title));
            reset->setAutoRaise(true);
            const ShortcutRecording::Target target = *row.target;
            connect(reset, &QToolButton::clicked, m_recording, [this, target] { m_recording->reset(target); });
            line->addWidget(reset);
            widgets.reset = reset;

            auto *cap = new QPushButton(content);
            cap->setObjectName(QStringLiteral("keycap"));
            cap->setCheckable(true);
            cap->setAccessibleName(row.title);
            connect(cap, &QPushButton::clicked, m_recording, [this, target] {
                if (m_recording->recording() == target)
                    m_recording->stop();
                else
                    m_recording->start(target);
            });
            // No global key can be taken in this session (Wayland): the row says so.
            if (isHotKey && !m_hotKeysAvailable) {
                cap->setEnabled(false);
                title->setText(row.title + QStringLiteral("\n")
                               + keysTr("This desktop session lets no program take keys for the whole desktop."));
                title->setWordWrap(true);
            }
            line->addWidget(cap);
            widgets.cap = cap;

            auto *feedback = new QWidget(content);
            auto *feedbackLines = new QVBoxLayout(feedback);
            feedbackLines->setContentsMargins(0, 0, 0, 0);
            feedbackLines->setSpacing(8);
            feedback->hide();
            stack->addWidget(feedback);
            widgets.feedback = feedback;

            updateRow(row, widgets);
            m_rows.insert(row.id, widgets);
            group->addRow(settingsRowFrame(content));
        }
        addGroup(group);
    }
    if (!any) {
        auto *none = toned(keysTr("No command or keys match."), ViewColours::secondary(this));
        none->setObjectName(QStringLiteral("noKeys"));
        addGroup(none);
    }
}

namespace ShortcutsSettingsPage {

void registerPage()
{
    SettingsWindow::registerPage(SettingsPage::keyboard, [](QWidget *parent) { return new ShortcutsSettings(parent); });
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
