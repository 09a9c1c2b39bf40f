#include "settings/window/ShortcutsSettings.h"

#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "settings/SettingsSearch.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsWindow.h"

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
    m_search->setClearButtonEnabled(true);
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
        // A keycap's own click starts a change: the page is drawn again after it returns.
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            rebuild();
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
                    keysTr("Every command and the Drop Shelf get their own keys back. Your changes go."),
                    QMessageBox::Cancel, window());
    ask.setObjectName(QStringLiteral("restoreQuestion"));
    QPushButton *restore = ask.addButton(keysTr("Restore Defaults"), QMessageBox::DestructiveRole);
    ask.setDefaultButton(QMessageBox::Cancel);
    ask.exec();
    if (ask.clickedButton() == restore)
        m_recording->restoreDefaults();
}

void ShortcutsSettings::rebuild()
{
    const int changed = m_recording->changedCount();
    m_count->setText(changed == 0 ? QString() : (changed == 1 ? keysTr("1 changed") : keysTr("%1 changed").arg(changed)));
    m_restore->setEnabled(changed > 0);
    clearGroups();

    // More keys.
    if (m_recording->query().trimmed().isEmpty()) {
        auto *more = new SettingsGroup(moreKeysHeading());
        more->addRow(new SettingsSwitch(
            trashWithDeleteTitle(),
            keysTr("While the files have the focus. Move to Trash keeps its own keys too."),
            m_settings.trashWithDeleteKey(), [this](bool on) { m_settings.setTrashWithDeleteKey(on); }));
        addGroup(more);
    }

    // The note or the clash question shows under the row that was recorded.
    auto feedback = [this](SettingsGroup *group) {
        if (const std::optional<QString> note = m_recording->note()) {
            auto *label = toned(*note, m_recording->noteIsGood() ? kGoodColour : kErrorColour);
            label->setObjectName(QStringLiteral("keysNote"));
            group->addRow(settingsRowFrame(label));
        }
        if (const std::optional<ShortcutRecording::Clash> clash = m_recording->clash()) {
            auto *content = new QWidget;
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
            group->addRow(settingsRowFrame(content));
        }
    };
    // Drawn again in place: the list keeps its scroll position.
    const int scrolled = verticalScrollBar()->value();
    QTimer::singleShot(0, this, [this, scrolled] {
        if (widget() && widget()->layout())
            widget()->layout()->activate();
        verticalScrollBar()->setValue(scrolled);
    });

    bool any = false;
    for (ShortcutAreas::Area area : ShortcutAreas::all()) {
        const QList<ShortcutRecording::Row> rows = m_recording->rows(area);
        if (rows.isEmpty())
            continue;
        any = true;
        auto *group = new SettingsGroup(ShortcutAreas::title(area));
        for (const ShortcutRecording::Row &row : rows) {
            auto *content = new QWidget;
            content->setObjectName(QStringLiteral("keyRow:") + row.id);
            auto *line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto *title = new QLabel(row.title, content);
            line->addWidget(title, 1);
            const bool isShelf = row.target && row.target->shelf;
            if (row.alsoDelete)
                line->addWidget(toned(keysTr("and Backspace"), ViewColours::secondary(content), content));
            if (row.changed && row.target) {
                auto *reset = new QToolButton(content);
                reset->setObjectName(QStringLiteral("reset"));
                reset->setIcon(Symbols::icon(QStringLiteral("arrow.counterclockwise"), ViewColours::secondary(content)));
                reset->setToolTip(keysTr("Back to its own keys"));
                reset->setAccessibleName(keysTr("Back to its own keys: %1").arg(row.title));
                reset->setAutoRaise(true);
                reset->setEnabled(!isShelf || m_hotKeysAvailable);
                const ShortcutRecording::Target target = *row.target;
                connect(reset, &QToolButton::clicked, m_recording, [this, target] { m_recording->reset(target); });
                line->addWidget(reset);
            }
            if (!row.target) {
                auto *keys = toned(row.keys, ViewColours::secondary(content), content);
                keys->setObjectName(QStringLiteral("fixedKeys"));
                line->addWidget(keys);
            } else {
                auto *cap = new QPushButton(content);
                cap->setObjectName(QStringLiteral("keycap"));
                const bool recording = m_recording->recording() == row.target;
                cap->setText(recording ? keysTr("Type keys…") : (row.keys.isEmpty() ? keysTr("Add Shortcut") : row.keys));
                cap->setCheckable(true);
                cap->setChecked(recording);
                cap->setAccessibleName(row.title);
                cap->setAccessibleDescription(row.keys.isEmpty() ? keysTr("No shortcut") : row.keys);
                const ShortcutRecording::Target target = *row.target;
                connect(cap, &QPushButton::clicked, m_recording, [this, target] {
                    if (m_recording->recording() == target)
                        m_recording->stop();
                    else
                        m_recording->start(target);
                });
                // No global key can be taken in this session (Wayland): the row says so.
                if (isShelf && !m_hotKeysAvailable) {
                    cap->setEnabled(false);
                    title->setText(row.title + QStringLiteral("\n")
                                   + keysTr("This desktop session lets no program take keys for the whole desktop."));
                    title->setWordWrap(true);
                }
                line->addWidget(cap);
            }
            group->addRow(settingsRowFrame(content));
            if (row.target && m_recording->lastTarget() == row.target)
                feedback(group);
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
            {ShortcutsSettings::trashWithDeleteTitle(), SettingsPage::keyboard, ShortcutsSettings::moreKeysHeading(),
             QStringLiteral("delete backspace")},
            {QCoreApplication::translate("ShortcutRecording", "Show the Drop Shelf (from any app)"), SettingsPage::keyboard,
             ShortcutAreas::title(ShortcutAreas::Area::shelf), QStringLiteral("shortcut key hot global")},
        };
        for (ShortcutAction action : ShortcutActions::all())
            if (ShortcutAreas::isOffered(action))
                entries.append({ShortcutActions::title(action), SettingsPage::keyboard,
                            ShortcutAreas::title(ShortcutAreas::of(action)), QStringLiteral("shortcut key")});
        return entries;
    });
}

}
