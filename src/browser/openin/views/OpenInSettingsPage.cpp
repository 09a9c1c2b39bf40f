/*
 * Builds the whole page in fill() and turns what the user does into settings changes instead of
 * editing the widgets. A pick is written to AppSettings; an added app passes through AppChooser
 * and addApp() first. The change signals of the settings and of the catalogue's store then queue
 * another fill(), which reads everything anew. Rebuilds after the first wait for the event loop,
 * because fill() replaces the very widgets whose signals may still be running. Only the reported
 * problem and the folding state are carried from one build to the next.
 */
#include "browser/openin/views/OpenInSettingsPage.h"

#include "browser/openin/OpenInCatalogue.h"
#include "platform/Opener.h"
#include "platform/OsRelease.h"
#include "platform/SortKeys.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"
#include "settings/window/SettingsKit.h"
#include "browser/openin/OpenInCommands.h"
#include "browser/openin/views/AppChooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The context has to equal the one in the QT_TRANSLATE_NOOP marks below, or the titles marked
// there would not find their translations.
QString openInSettingsText(const char *text)
{
    return QCoreApplication::translate("OpenInSettings", text);
}

// Compared with entry ids: markdownApps() leaves this entry out because fill() adds a Quendo line
// of its own, and the system default is not named when it is this one.
const QString kOwnEntry = QStringLiteral("quendo.desktop");
const QString kMarkdownType = QStringLiteral("text/markdown");

QIcon openInSettingsIcon(const QString &icon)
{
    return QDir::isAbsolutePath(icon) ? QIcon(icon) : QIcon::fromTheme(icon);
}

QString openInAppNames(const QList<OpenInCatalogue::Installed> &apps)
{
    QStringList names;
    for (const OpenInCatalogue::Installed &app : apps)
        names << app.app.name;
    return names.isEmpty() ? openInSettingsText("None found") : names.join(QStringLiteral(", "));
}

// Lists what the catalogue knows, found here or not. A name that occurs twice in a role is given
// once: A, B, A becomes A, B.
QStringList openInKnownNames(OpenInCatalogue::Role role)
{
    QStringList names;
    for (const OpenInCatalogue::App &app : OpenInCatalogue::catalogue())
        if (app.role == role && !names.contains(app.name))
            names << app.name;
    return names;
}

}

// Entries are told apart by cleaned path, as that is what the picker stores for each line:
// “/apps//a.desktop” and “/apps/a.desktop” count as one. The takers go in first, so when the
// chosen app is among them the taker's entry is the one kept.
QList<DesktopEntry> OpenInSettingsPage::markdownApps(const QList<DesktopEntry> &takers, const std::optional<DesktopEntry> &chosen)
{
    QList<DesktopEntry> apps;
    QSet<QString> seen;
    const auto add = [&](const DesktopEntry &entry) {
        const QString path = QDir::cleanPath(entry.filePath);
        if (entry.id == kOwnEntry || seen.contains(path))
            return;
        seen << path;
        apps << entry;
    };
    for (const DesktopEntry &entry : takers)
        add(entry);
    if (chosen)
        add(*chosen);
    // As the file manager orders names: case ignored, digits by their value.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const DesktopEntry &a, const DesktopEntry &b) { return SortKeys::compareTexts(a.name, b.name) < 0; });
    return apps;
}

OpenInSettingsPage::OpenInSettingsPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(openInSettingsText("Open In"), openInSettingsText("The terminal and code editor folders open in."), this);
    layout->addWidget(m_form);
    AppSettings &settings = AppSettings::shared();
    // A setting may change from inside a picker's own signal, so the rebuild waits until that
    // handler has returned. Several changes in one turn queue several rebuilds; each reads the
    // current settings, so the last leaves the page up to date. With the page as the timer's
    // context, none runs after it is gone.
    const auto later = [this] { QTimer::singleShot(0, this, &OpenInSettingsPage::fill); };
    connect(&settings, &AppSettings::markdownOpenerChanged, this, later);
    connect(&settings, &AppSettings::openInTerminalChanged, this, later);
    connect(&settings, &AppSettings::openInEditorChanged, this, later);
    connect(&OpenInCatalogue::Store::shared(), &OpenInCatalogue::Store::changed, this, later);
    // Called directly, so the picker and button accessors already have their widgets when the
    // constructor returns.
    fill();
}

// The page appears with what the store holds now; a later Store::changed brings the rebuild.
void OpenInSettingsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    OpenInCatalogue::Store::shared().lookUpInBackground(); // an app installed meanwhile shows up
}

// Until they are assigned again below, the picker and button members still point to the previous
// build's widgets, so nothing here may use them before that. There is no early return, which would
// leave m_filling set and the pickers deaf.
void OpenInSettingsPage::fill()
{
    // While this is set, the pickers' handlers return at once, so building the page can't write a
    // setting.
    m_filling = true;
    m_form->clearGroups();
    const AppSettings &settings = AppSettings::shared();
    const Opener &opener = Opener::shared();

    // Open files: Markdown.
    auto *files = new SettingsGroup(openInSettingsText("Open files"));
    m_markdown = new QComboBox;
    m_markdown->setAccessibleName(openInSettingsText("Markdown files"));
    m_markdown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const std::optional<DesktopEntry> systemDefault = opener.defaultApplication(kMarkdownType);
    // The data strings are passed to MarkdownOpener::fromStoredValue() on a pick and compared with
    // storedValue() below, so they have to keep the form used in the settings.
    m_markdown->addItem(systemDefault && systemDefault->id != kOwnEntry
                            ? openInSettingsText("The computer’s default (%1)").arg(systemDefault->name)
                            : openInSettingsText("The computer’s default"),
                        QStringLiteral("mac"));
    m_markdown->addItem(QIcon::fromTheme(QStringLiteral("quendo")), QStringLiteral("Quendo"), QStringLiteral("quendo"));
    // Separators take up an index too. With two apps the lines are 0 default, 1 Quendo, 2
    // separator, 3 and 4 the apps, 5 separator, 6 “Other…”, which is why lines are recognised by
    // their data and not by position.
    m_markdown->insertSeparator(m_markdown->count());
    const MarkdownOpener stored = settings.markdownOpener();
    std::optional<DesktopEntry> chosen;
    if (stored.kind() == MarkdownOpener::Kind::app) {
        const QString path = stored.applicationUrl().toLocalFile();
        chosen = DesktopEntry::load(path, QFileInfo(path).fileName());
        if (!chosen) {
            // A chosen app since removed still shows, by its file's name.
            DesktopEntry gone;
            gone.filePath = path;
            // Only the last suffix is cut: “org.example.Notes.desktop” shows as
            // “org.example.Notes”, where baseName() would leave just “org”.
            gone.name = QFileInfo(path).completeBaseName();
            chosen = gone;
        }
    }
    for (const DesktopEntry &app : markdownApps(opener.applications(kMarkdownType), chosen))
        m_markdown->addItem(openInSettingsIcon(app.icon), app.name, QDir::cleanPath(app.filePath));
    m_markdown->insertSeparator(m_markdown->count());
    m_markdown->addItem(openInSettingsText("Other…"), QStringLiteral("other"));
    // An app is looked up by its cleaned path, the same form its line was given above; the other
    // kinds are looked up by their stored value.
    const QString current = stored.kind() == MarkdownOpener::Kind::app ? QDir::cleanPath(stored.applicationUrl().toLocalFile())
                                                                        : stored.storedValue();
    // findData() gives -1 when no line matches, which becomes 0, the computer's default.
    m_markdown->setCurrentIndex(std::max(0, m_markdown->findData(current)));
    // Unlike currentIndexChanged, activated comes only from the user, so the setCurrentIndex()
    // above doesn't write the setting back.
    connect(m_markdown, &QComboBox::activated, this, &OpenInSettingsPage::markdownPicked);
    files->addRow(new SettingsRow(openInSettingsText("Markdown files"), std::nullopt, m_markdown));
    files->setFooter(new SettingsFooter(openInSettingsText(
        "On a double-click or Return. Only Quendo changes: the computer’s default app for Markdown stays as it is. "
        "Right-click › Open With lists every app, and Quendo.")));
    m_form->addGroup(files);

    // Open folders in: the terminal and the code editor.
    auto *folders = new SettingsGroup(openInSettingsText("Open folders in"));
    // Carries the address of the member to fill, so one loop can set both m_terminal and m_editor.
    // The title is only marked for translation here and translated where it is shown.
    struct RoleRow {
        OpenInCatalogue::Role role;
        const char *title;
        QComboBox **picker;
    };
    const RoleRow roles[] = {
        {OpenInCatalogue::Role::terminal, QT_TRANSLATE_NOOP("OpenInSettings", "Terminal"), &m_terminal},
        {OpenInCatalogue::Role::editor, QT_TRANSLATE_NOOP("OpenInSettings", "Code editor"), &m_editor},
    };
    for (const RoleRow &row : roles) {
        const QList<OpenInCatalogue::Installed> apps = OpenInCommands::installed(row.role);
        const std::optional<OpenInCatalogue::Installed> current = OpenInCommands::current(row.role);
        const bool terminal = row.role == OpenInCatalogue::Role::terminal;
        // For an app named Kit with the key Ctrl+K the row reads “File › Open in Kit, Ctrl+K”.
        // Without an app a general name stands in, and without a key the comma goes too.
        QString detail = current ? openInSettingsText("File › Open in %1").arg(current->app.name)
                         : terminal ? openInSettingsText("File › Open in %1").arg(openInSettingsText("Terminal"))
                                    : openInSettingsText("File › Open in your editor");
        // Then the command's key, as the keyboard settings have it now.
        if (const QString keys = ShortcutActions::shortcutText(terminal ? ShortcutAction::openInTerminal : ShortcutAction::openInEditor);
            !keys.isEmpty())
            detail += QStringLiteral(", ") + keys;
        // A role without an app ends with a null picker member, so users of terminalPicker() and
        // editorPicker() have to allow for null.
        QWidget *control = nullptr;
        *row.picker = nullptr;
        if (!current) {
            auto *none = new QLabel(openInSettingsText("None found"));
            none->setEnabled(false);
            control = none;
        } else {
            auto *picker = new QComboBox;
            picker->setAccessibleName(openInSettingsText(row.title));
            picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (const OpenInCatalogue::Installed &app : apps)
                picker->addItem(openInSettingsIcon(app.icon), app.app.name, app.app.id);
            // The data is the catalogue id, the same value the handler below stores as the
            // preference.
            picker->setCurrentIndex(std::max(0, picker->findData(current->app.id)));
            // The role is captured by value because the loop's row is gone by the time the user
            // picks.
            connect(picker, &QComboBox::activated, this, [this, picker, terminal](int index) {
                if (m_filling)
                    return;
                const QString id = picker->itemData(index).toString();
                AppSettings &settings = AppSettings::shared();
                // The setter changes the value in memory, and store() follows only when it returns
                // true. The rebuild comes from the changed signal, not from here.
                if (terminal && settings.setOpenInTerminalInMemory(id))
                    settings.store(AppSettings::Key::openInTerminal);
                if (!terminal && settings.setOpenInEditorInMemory(id))
                    settings.store(AppSettings::Key::openInEditor);
            });
            *row.picker = picker;
            control = picker;
        }
        folders->addRow(new SettingsRow(openInSettingsText(row.title), detail, control));
    }
    folders->setFooter(new SettingsFooter(openInSettingsText(
        "Or right-click a folder › Open In, or use the toolbar’s Open In menu. Quendo only hands the app the folder; it runs no commands.")));
    m_form->addGroup(folders);

    // Found here.
    auto *found = new SettingsGroup(openInSettingsText("Found on this computer"));
    for (const auto &[role, title] : {std::pair{OpenInCatalogue::Role::terminal, QT_TRANSLATE_NOOP("OpenInSettings", "Terminals")},
                                      std::pair{OpenInCatalogue::Role::editor, QT_TRANSLATE_NOOP("OpenInSettings", "Code editors")}}) {
        auto *names = new QLabel(openInAppNames(OpenInCommands::installed(role)));
        names->setEnabled(false);
        names->setWordWrap(true);
        found->addRow(new SettingsRow(openInSettingsText(title), std::nullopt, names));
    }
    // Both lists are filled in by one arg() call, so a “%2” inside an app's name would not be
    // taken for a placeholder.
    found->setFooter(new SettingsFooter(openInSettingsText("Quendo knows %1; %2.")
                                            .arg(openInKnownNames(OpenInCatalogue::Role::terminal).join(QStringLiteral(", ")),
                                                 openInKnownNames(OpenInCatalogue::Role::editor).join(QStringLiteral(", ")))));
    m_form->addGroup(found);

    // Apps the user added.
    auto *mine = new SettingsGroup(openInSettingsText("Apps you added"));
    QList<OpenInCatalogue::Installed> addedApps;
    for (const OpenInCatalogue::Installed &app : OpenInCatalogue::Store::shared().installed())
        if (app.isAdded)
            addedApps << app;
    QPointer<OpenInSettingsPage> self(this);
    // The row builder holds its own copy of the list, so its indexes stay right whenever it is
    // called. The toggle holds a guarded pointer, as it may be called after the page is gone.
    addFoldingRows(
        mine, int(addedApps.size()), m_showsAllAdded,
        [addedApps](int index) -> QWidget * {
            const OpenInCatalogue::Installed &app = addedApps.at(index);
            auto *remove = new QPushButton(openInSettingsText("Remove"));
            remove->setAccessibleName(openInSettingsText("Remove %1").arg(app.app.name));
            // Copies the id, since `app` refers into the builder's list and the button may outlast
            // that. No rebuild is asked for here; it is left to the change signals.
            QObject::connect(remove, &QPushButton::clicked, remove, [id = app.app.id] {
                // A preference naming it stays: the rows fall back to the first app found.
                AppSettings::shared().removeOpenInApp(id);
            });
            return new SettingsRow(app.app.name,
                                   app.app.role == OpenInCatalogue::Role::editor ? openInSettingsText("As a code editor")
                                                                                 : openInSettingsText("As a terminal"),
                                   remove);
        },
        [self] {
            if (!self)
                return;
            // Kept in the page so the choice survives the rebuild, which is queued because the
            // control that was clicked is itself replaced.
            self->m_showsAllAdded = !self->m_showsAllAdded;
            QTimer::singleShot(0, self, &OpenInSettingsPage::fill);
        });
    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    m_addTerminal = new QPushButton(openInSettingsText("Add Terminal…"));
    m_addEditor = new QPushButton(openInSettingsText("Add Editor…"));
    connect(m_addTerminal, &QPushButton::clicked, this, [this] { chooseAppToAdd(OpenInCatalogue::Role::terminal); });
    connect(m_addEditor, &QPushButton::clicked, this, [this] { chooseAppToAdd(OpenInCatalogue::Role::editor); });
    buttonRow->addWidget(m_addTerminal);
    buttonRow->addWidget(m_addEditor);
    mine->addRow(new SettingsRow(openInSettingsText("Add an app"), std::nullopt, buttons));
    // The problem takes the place of the usual hint and stays through rebuilds until another app
    // has been chosen in the chooser.
    mine->setFooter(m_addProblem ? new SettingsFooter(*m_addProblem, SettingsFooter::Tone::error)
                                 : new SettingsFooter(openInSettingsText(
                                       "Any app, such as another terminal. It joins Open In and becomes the one used; "
                                       "Quendo hands it the folder, and the app decides what to open there.")));
    m_form->addGroup(mine);
    m_filling = false;
}

// Touches only the settings, so it needs no page. An entry without an id is refused before
// anything is changed, because both the added list and the preference go by id.
std::optional<QString> OpenInSettingsPage::addApp(const DesktopEntry &app, OpenInCatalogue::Role role)
{
    if (app.id.isEmpty())
        return openInSettingsText("“%1” can't be added: %2 doesn't say which app it is.").arg(app.name, OsRelease::systemName());
    AppSettings &settings = AppSettings::shared();
    // Added before it is preferred, since a preference for an app that isn't found falls back to
    // the first one. The catalogue and the settings have separate Role types, hence the mapping.
    settings.addOpenInApp(app.id, role == OpenInCatalogue::Role::editor ? OpenIn::Role::editor : OpenIn::Role::terminal);
    // It becomes the one used; a known app is used as the catalogue's.
    const std::optional<OpenInCatalogue::App> known = OpenInCatalogue::knownApp(app.id, role);
    // The picker lists apps by catalogue id, so the preference has to use that one: were
    // “kit.desktop” known there as “kit”, “kit” would be stored.
    const QString preferred = known ? known->id : app.id;
    if (role == OpenInCatalogue::Role::terminal && settings.setOpenInTerminalInMemory(preferred))
        settings.store(AppSettings::Key::openInTerminal);
    if (role == OpenInCatalogue::Role::editor && settings.setOpenInEditorInMemory(preferred))
        settings.store(AppSettings::Key::openInEditor);
    return std::nullopt;
}

void OpenInSettingsPage::chooseAppToAdd(OpenInCatalogue::Role role)
{
    // The chooser returns at once and its callback runs later, perhaps after the page has been
    // destroyed.
    QPointer<OpenInSettingsPage> self(this);
    const QString title = role == OpenInCatalogue::Role::editor ? openInSettingsText("Add Editor…") : openInSettingsText("Add Terminal…");
    // A cancelled choice keeps the problem shown.
    AppChooser::ask(window(), title, openInSettingsText("Add to Open In"), Opener::shared().shownApplications(),
                    [self, role](const DesktopEntry &app) {
                        if (!self)
                            return;
                        // A successful add returns nothing, which also clears the problem of an
                        // earlier one.
                        self->m_addProblem = addApp(app, role);
                        // Asked for explicitly because a refused app changes no setting, so no
                        // signal would come to show the problem.
                        QTimer::singleShot(0, self, &OpenInSettingsPage::fill);
                    });
}

// “Other…” is an action and not a value to store, so it is handled first; any other line's data
// goes to the settings as it is.
void OpenInSettingsPage::markdownPicked(int index)
{
    if (m_filling)
        return;
    const QString value = m_markdown->itemData(index).toString();
    if (value == QLatin1String("other")) {
        QPointer<OpenInSettingsPage> self(this);
        AppChooser::ask(window(), openInSettingsText("Markdown files"), openInSettingsText("Choose"), Opener::shared().shownApplications(),
                        [](const DesktopEntry &app) {
                            AppSettings::shared().setMarkdownOpener(MarkdownOpener::app(QUrl::fromLocalFile(app.filePath)));
                        });
        // A cancelled choice leaves the picker on what is stored.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->fill();
        });
        return;
    }
    AppSettings::shared().setMarkdownOpener(MarkdownOpener::fromStoredValue(value));
}
