/*
 * Asks the user to confirm removing one app and shows what goes to the Trash with it. The
 * constructor builds the fixed header and passes the model's plan to setPlan, which settles the
 * ticks and has rebuild make everything below the header, in one of five looks. The plan, the
 * ticked paths, the last problem and the working flag live in the sheet, not in the widgets, so a
 * rebuild doesn't lose them. In the plan look, moveToTrash gives the model the app and the ticked
 * paths; finishedWith then closes the sheet, or shows the problem and lets the user try again.
 */
#include "tools/apps/views/UninstallSheet.h"

#include "settings/views/ToolbarFocusRing.h"
#include "settings/views/ElidingLabel.h"
#include "settings/views/ReaderHidden.h"
#include "settings/views/ViewColours.h"
#include "browser/openin/OpenInCommands.h"
#include "tools/apps/views/AppIcons.h"
#include "tools/clean/views/CleanLook.h"
#include "tools/packages/views/PackageCommandLine.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Free functions have no tr() of their own, so the translation context is named by hand. The
// helpers and the class's methods all go through here, which keeps the sheet's texts under one
// context.
QString sheetText(const char *text)
{
    return QCoreApplication::translate("UninstallSheet", text);
}

QLabel *sheetNote(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setFont(CleanLook::font(13));
    note->setContentsMargins(12, 12, 12, 12);
    // HexArgb writes the colour as #AARRGGBB. The plain name() leaves the alpha out, and the faint
    // tint would come out as a solid block.
    note->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; }")
                            .arg(ViewColours::withAlpha(ViewColours::primary(parent), 0.05).name(QColor::HexArgb)));
    return note;
}

QString sheetHeading(Leftover::Place place)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // place added later without a heading. A value outside the enum falls through to the empty
    // string below.
    switch (place) {
    // This desktop's folders: ~/.local/share holds an app's data, ~/.var/app a Flatpak's.
    case Leftover::Place::applicationSupport: return sheetText("APP DATA");
    case Leftover::Place::containers: return sheetText("FLATPAK DATA");
    case Leftover::Place::caches: return sheetText("CACHES");
    case Leftover::Place::logs: return sheetText("LOGS");
    case Leftover::Place::webData: return sheetText("WEB DATA");
    case Leftover::Place::settings: return sheetText("SETTINGS");
    case Leftover::Place::startsAtLogin: return sheetText("STARTS AT LOGIN");
    case Leftover::Place::shared: return sheetText("SHARED WITH OTHER APPS");
    case Leftover::Place::helpers: return sheetText("HELPERS");
    }
    return {};
}

// For display only: tooltips, ticks and the paths given to the model keep the full path. The slash
// is part of the test so that a folder which merely starts like home isn't shortened: with home
// /home/me, "/home/me/.cache/x" becomes "~/.cache/x", while "/home/meg/x" stays whole. Home
// itself, without a slash after it, stays whole too.
QString sheetDisplayPath(const QString &path)
{
    const QString home = QDir::homePath();
    return path.startsWith(home + u'/') ? QStringLiteral("~") + path.mid(home.size()) : path;
}

}

// The model is held by reference, so it must outlive the sheet. Only the header is made here,
// once; what depends on the plan belongs in rebuild, which runs again with every new plan.
UninstallSheet::UninstallSheet(AppsModel &model, const AppEntry &app, std::function<void(const AppsModel::Done &)> done,
                               std::function<void(const QString &)> reveal, QWidget *parent)
    : QDialog(parent), m_model(model), m_app(app), m_done(std::move(done)), m_reveal(std::move(reveal))
{
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("uninstallSheet"));
    // 640 points wide: long names and paths are cut with "…" (whole on hover), never widen it.
    setFixedWidth(640);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(22, 22, 22, 22);
    m_layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *icon = new QLabel(this);
    ReaderHidden::mark(icon); // the title names the app
    icon->setPixmap(AppIcons::of(app.facts.app).pixmap(52, 52));
    header->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    const QString name = app.displayName();
    auto *title = new ElidingLabel(this);
    // An app that can't be uninstalled gets its bare name, since the sheet then only explains why.
    // The window title below takes the same text.
    title->setText(app.whyNot ? name : sheetText("Uninstall %1").arg(name));
    // Ignored makes the layout disregard the width the text would like, so a long name is cut to
    // fit the fixed width instead of pushing the header wider.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setFont(CleanLook::font(18, QFont::Bold));
    titles->addWidget(title);
    // Version, source and folder are joined with dots, as in "2.1 · Source · ~/apps". A missing
    // version or source is left out altogether, so no stray separator shows; the folder is there
    // in each case.
    QStringList facts;
    if (const QString version = AppEntry::shownVersion(app.facts); !version.isEmpty())
        facts << version;
    if (const std::optional<QString> source = app.sourceName(); source && !source->isEmpty())
        facts << *source;
    facts << sheetDisplayPath(QFileInfo(app.facts.path).absolutePath());
    auto *subtitle = new ElidingLabel(this, Qt::ElideMiddle);
    subtitle->setText(facts.join(QStringLiteral(" · ")));
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitle->setFont(CleanLook::font(12));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    m_layout->addLayout(header);
    setWindowTitle(title->text());
    // This comes after the header is in the layout, because rebuild appends the body to m_layout
    // and would otherwise put it above the title. With no plan yet, the sheet starts in its
    // looking state.
    setPlan(model.plan(app.facts.path));
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

// Takes a new plan while keeping the user's choices. Say the old plan held A (ticked) and B
// (yours), and the user unticked A and ticked B. If the new plan holds A, B and a new C in state
// ticked, then A stays off, B stays on and C starts on. Passing no plan empties the ticks, and the
// next plan then counts as a first one, with default ticks.
void UninstallSheet::setPlan(const std::optional<UninstallPlan> &plan)
{
    const bool first = !m_plan;
    // The old paths are gathered before m_plan is replaced below. They tell an item the user has
    // unticked from one that is new: neither is in m_ticked, but only the first was in the old
    // plan.
    QSet<QString> before;
    if (m_plan)
        for (const Leftover &item : m_plan->items)
            before << item.path;
    QSet<QString> ticked;
    if (plan)
        for (const Leftover &item : plan->items) {
            // Kept and password-protected items never enter the ticked set, so a path that was
            // ticked earlier drops out if its state has changed to one of these.
            const bool movable = item.state == Leftover::State::ticked || item.state == Leftover::State::yours;
            if (!movable)
                continue;
            // The user's ticks stand for what was there before; the rest take their default.
            if (!first && before.contains(item.path) ? m_ticked.contains(item.path) : item.state == Leftover::State::ticked)
                ticked << item.path;
        }
    m_plan = plan;
    m_ticked = ticked;
    rebuild();
}

// Walks the plan rather than the set, so the paths come in the plan's order; a QSet has no
// dependable order. Without a plan the list is empty.
QStringList UninstallSheet::tickedLeftovers() const
{
    QStringList paths;
    if (!m_plan)
        return paths;
    for (const Leftover &item : m_plan->items)
        if ((item.state == Leftover::State::yours || item.state == Leftover::State::ticked) && m_ticked.contains(item.path))
            paths << item.path;
    return paths;
}

QString UninstallSheet::summaryText() const
{
    // Counts the ticked leftovers only, not the app's own files. No ticks give "Move X to the
    // Trash", one gives "Move X and 1 item to the Trash", three give "Move X and 3 items to the
    // Trash".
    const qsizetype n = tickedLeftovers().size();
    const QString name = m_app.displayName();
    if (n == 0)
        return sheetText("Move %1 to the Trash").arg(name);
    // Both values go in through one arg call, which replaces the places in a single pass. With two
    // chained calls, a "%2" inside the app's name would be taken for the place of the count.
    return (n == 1 ? sheetText("Move %1 and %2 item to the Trash") : sheetText("Move %1 and %2 items to the Trash"))
        .arg(name, QLocale().toString(n));
}

// Reads the paths back from the boxes' accessible names, so rebuild must keep setting those to the
// full path and not to the shortened one on the label. In looks without these boxes the list is
// empty.
QStringList UninstallSheet::appItemsShown() const
{
    QStringList paths;
    if (m_body)
        for (QCheckBox *box : m_body->findChildren<QCheckBox *>(QStringLiteral("appItemTick")))
            paths << box->accessibleName();
    return paths;
}

QString UninstallSheet::problem() const
{
    return m_problem;
}

QList<QCheckBox *> UninstallSheet::tickBoxes() const
{
    // The object name keeps these apart from the fixed boxes of the app's own files, which are
    // check boxes in the same body under another name.
    return m_body ? m_body->findChildren<QCheckBox *>(QStringLiteral("leftoverTick")) : QList<QCheckBox *>();
}

// Throws the body away and makes a new one from the app, the plan and the kept state. The look is
// chosen in order, first match wins: a reason why not, then no plan yet, then an app that needs a
// password with a package command, then one without, and last the normal plan. A reason why not
// therefore wins even when a plan is there.
void UninstallSheet::rebuild()
{
    if (m_body) {
        // The old body is deleted only when control is back in the event loop, so it is hidden
        // now: a layout gives hidden widgets no room, and the two bodies don't share the sheet
        // meanwhile.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    // These point into the body that is going away. Other methods and the code further down test
    // them for null to learn what the current look has, so each must be cleared before the new
    // widgets are made.
    m_summary = nullptr;
    m_problemLine = nullptr;
    m_move = nullptr;
    m_close = nullptr;
    m_run = nullptr;
    m_workingIndicator = nullptr;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_layout->addWidget(m_body);
    const QString name = m_app.displayName();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);

    const std::optional<QStringList> command = AppsModel::packageCommand(m_app.facts);
    if (m_app.whyNot) {
        m_look = Look::whyNot;
        column->addWidget(sheetNote(*m_app.whyNot, m_body));
    } else if (!m_plan) {
        m_look = Look::looking;
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *spinner = new QProgressBar(m_body);
        // A range of 0 to 0 makes the bar a busy indicator with no percentage. It has no text of
        // its own, so it takes the label beside it as its accessible name.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(48, 6);
        row->addWidget(spinner);
        auto *text = new QLabel(sheetText("Looking for %1’s documents and data…").arg(name), m_body);
        spinner->setAccessibleName(text->text());
        text->setFont(CleanLook::font(13));
        row->addWidget(text);
        row->addStretch(1);
        auto *box = new QWidget(m_body);
        box->setMinimumHeight(120);
        box->setLayout(row);
        column->addWidget(box);
    } else if (m_plan->appNeedsPassword && command) {
        m_look = Look::packaged;
        column->addWidget(sheetNote(sheetText("%1 belongs to its package manager, so Quendo can’t move it. Run this command in a "
                                              "terminal: it lists what goes and asks for your password.")
                                        .arg(name),
                                    m_body));
        // The joined line is for reading and copying. Run in Terminal, further down, passes on the
        // list of arguments itself, not this text.
        const QString line = command->join(u' ');
        column->addWidget(new PackageCommandLine(line, [line] { QApplication::clipboard()->setText(line); }, m_body));
        // Starts empty and hidden, and is filled only if the terminal fails to start.
        m_problemLine = new QLabel(m_body);
        m_problemLine->setFont(CleanLook::font(12));
        m_problemLine->setStyleSheet(QStringLiteral("color: %1;").arg(CleanLook::trashColour().name()));
        m_problemLine->hide();
        column->addWidget(m_problemLine);
    } else if (m_plan->appNeedsPassword) {
        m_look = Look::systemOwned;
        column->addWidget(sheetNote(sheetText("%1 belongs to the system (as apps installed for every user do), so "
                                              "Quendo can’t move it.")
                                        .arg(name),
                                    m_body));
    } else {
        m_look = Look::plan;
        auto *explain = new QLabel(sheetText("Uninstall moves the app and its documents and data (its settings, caches and support "
                                             "files) to the Trash. One Undo puts it all back."),
                                   m_body);
        explain->setWordWrap(true);
        explain->setFont(CleanLook::font(13));
        column->addWidget(explain);
        // What of the app itself goes: always, so shown ticked and fixed.
        auto *appGroup = new QVBoxLayout;
        appGroup->setSpacing(3);
        auto *appHeading = new QLabel(sheetText("THE APP ITSELF"), m_body);
        appHeading->setFont(CleanLook::font(11, QFont::Bold));
        appHeading->setContentsMargins(8, 0, 8, 0);
        appGroup->addWidget(appHeading);
        // The boxes in these rows are disabled and connected to nothing. They never touch m_ticked
        // and don't count in the summary.
        for (const QString &item : AppsModel::appItems(m_app.facts)) {
            auto *row = new QWidget(m_body);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(8, 3, 8, 3);
            rowLayout->setSpacing(10);
            auto *box = new QCheckBox(row);
            box->setObjectName(QStringLiteral("appItemTick"));
            box->setChecked(true);
            box->setEnabled(false);
            box->setAccessibleName(item);
            box->setToolTip(sheetText("The app itself always goes"));
            box->setAccessibleDescription(box->toolTip());
            rowLayout->addWidget(box, 0, Qt::AlignTop);
            auto *path = new ElidingLabel(row, Qt::ElideMiddle);
            path->setText(sheetDisplayPath(item));
            path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            path->setFont(QFont(QStringLiteral("monospace"), 10));
            path->setToolTip(item);
            path->setTextInteractionFlags(Qt::NoTextInteraction);
            rowLayout->addWidget(path, 1);
            appGroup->addWidget(row);
        }
        column->addLayout(appGroup);
        // This case is tested before the empty list, and it builds no leftover rows, so this look
        // has no boxes to tick when another copy exists.
        if (m_plan->anotherCopy) {
            column->addWidget(sheetNote(sheetText("Another copy of %1 is on this computer (%2): its settings and support files are "
                                                  "shared with it, so they stay. Only this copy goes.")
                                            .arg(name, QFileInfo(*m_plan->anotherCopy).absolutePath()),
                                        m_body));
        } else if (m_plan->items.isEmpty()) {
            column->addWidget(sheetNote(sheetText("Quendo found no documents or data of %1’s: only the app goes.").arg(name), m_body));
        } else {
            auto *scroll = new QScrollArea(m_body);
            // Tab goes from control to control inside it, never to the scrolling frame itself.
            scroll->setFocusPolicy(Qt::NoFocus);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setMaximumHeight(400);
            scroll->verticalScrollBar()->setAccessibleName(sheetText("Scroll the list"));
            scroll->horizontalScrollBar()->setAccessibleName(sheetText("Scroll the list sideways"));
            auto *list = new QWidget(scroll);
            auto *groups = new QVBoxLayout(list);
            groups->setContentsMargins(0, 0, 0, 0);
            groups->setSpacing(3);
            std::optional<Leftover::Place> place;
            for (const Leftover &item : m_plan->items) {
                // A heading is added whenever the place differs from that of the row before,
                // starting from none. Items must therefore come grouped by place: caches, caches,
                // logs gives two headings, but caches, logs, caches would give three, with CACHES
                // shown twice.
                if (item.place != place) {
                    place = item.place;
                    auto *heading = new QLabel(sheetHeading(item.place), list);
                    heading->setFont(CleanLook::font(11, QFont::Bold));
                    heading->setContentsMargins(8, place ? 9 : 0, 8, 0);
                    groups->addWidget(heading);
                }
                auto *row = new QWidget(list);
                auto *rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(8, 5, 8, 5);
                rowLayout->setSpacing(10);
                // The dot in ".QWidget" limits the style to plain QWidget objects. Without it the
                // labels and the check box inside the row would each draw the orange background
                // and round corners as well.
                if (item.state == Leftover::State::yours)
                    row->setStyleSheet(QStringLiteral(".QWidget { background: rgba(255,149,0,20); border-radius: 7px; }"));
                if (item.state == Leftover::State::yours || item.state == Leftover::State::ticked) {
                    auto *box = new QCheckBox(row);
                    box->setObjectName(QStringLiteral("leftoverTick"));
                    box->setAccessibleName(item.path);
                    // Set before the signal is connected, so putting back a kept tick doesn't run
                    // the handler.
                    box->setChecked(m_ticked.contains(item.path));
                    // The handler needs its own copy of the path: item refers into m_plan, which
                    // the next setPlan replaces.
                    const QString path = item.path;
                    connect(box, &QCheckBox::toggled, this, [this, path](bool on) {
                        if (on)
                            m_ticked.insert(path);
                        else
                            m_ticked.remove(path);
                        // The summary is created after these rows, so the handler looks it up
                        // through the sheet when a box changes instead of capturing it here.
                        if (m_summary)
                            m_summary->setText(summaryText());
                    });
                    rowLayout->addWidget(box, 0, Qt::AlignTop);
                } else {
                    auto *lock = new QLabel(QStringLiteral("🔒"), row);
                    lock->setFixedWidth(16);
                    lock->setAccessibleName(sheetText("Locked"));
                    rowLayout->addWidget(lock, 0, Qt::AlignTop);
                }
                auto *texts = new QVBoxLayout;
                texts->setSpacing(2);
                auto *path = new ElidingLabel(row, Qt::ElideMiddle);
                path->setText(sheetDisplayPath(item.path));
                path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                path->setFont(QFont(QStringLiteral("monospace"), 10));
                path->setToolTip(item.path);
                texts->addWidget(path);
                // Stays empty for a ticked item, and for a kept one whose note is empty; the row
                // then shows its path alone.
                QString under;
                if (item.state == Leftover::State::yours)
                    under = sheetText("May hold your data: %1. Not ticked.").arg(item.note);
                else if (item.state == Leftover::State::kept)
                    under = item.note;
                else if (item.state == Leftover::State::needsPassword)
                    under = sheetText("Needs the administrator’s password: Quendo leaves it.");
                if (!under.isEmpty()) {
                    auto *note = new QLabel(under, row);
                    note->setFont(CleanLook::font(11.5));
                    note->setWordWrap(true);
                    if (item.state == Leftover::State::yours)
                        note->setStyleSheet(QStringLiteral("color: %1;").arg(CleanLook::systemOrange().name()));
                    // The link is made only when a reveal function was given, since calling an
                    // empty std::function throws. Without one, the note stands alone like the
                    // others.
                    if (item.state == Leftover::State::needsPassword && m_reveal) {
                        // Quendo leaves it; the user may still want to see it. The sheet stays.
                        auto *line = new QHBoxLayout;
                        line->setSpacing(6);
                        line->addWidget(note);
                        auto *show = new QPushButton(sheetText("Open Item Location"), row);
                        show->setFlat(true);
                        show->setCursor(Qt::PointingHandCursor);
                        show->setFont(CleanLook::font(11.5));
                        show->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                                                .arg(ViewColours::accent().name()));
                        show->setAccessibleName(sheetText("Show %1 in file manager").arg(QFileInfo(item.path).fileName()));
                        connect(show, &QPushButton::clicked, this, [this, path = item.path] { m_reveal(path); });
                        line->addWidget(show);
                        line->addStretch(1);
                        texts->addLayout(line);
                    } else {
                        texts->addWidget(note);
                    }
                }
                rowLayout->addLayout(texts, 1);
                groups->addWidget(row);
            }
            groups->addStretch(1);
            // All rows are in by now, so the list's size hint below is complete. A hint of 150
            // gives a minimum height of 152; one of 700 gives 400, which equals the maximum, so
            // the area stays at 400 and scrolls.
            scroll->setWidget(list);
            // As tall as its rows, up to 400 points; then it scrolls.
            scroll->setMinimumHeight(std::min(400, list->sizeHint().height() + 2));
            column->addWidget(scroll);
        }
        // The model tells whether it can ask an app to quit, and the note says accordingly whether
        // the user has to do it first.
        if (m_app.isRunning)
            column->addWidget(sheetNote(m_model.canAskToQuit()
                                            ? sheetText("%1 is open: Quendo quits it first (it may ask to save).").arg(name)
                                            : sheetText("%1 is open: quit it first, then uninstall it.").arg(name),
                                        m_body));
        const bool anyYours = std::any_of(m_plan->items.begin(), m_plan->items.end(),
                                          [](const Leftover &item) { return item.state == Leftover::State::yours; });
        if (anyYours) {
            auto *line = new QLabel(sheetText("What may hold your data isn’t ticked: tick it to remove that too."), m_body);
            line->setFont(CleanLook::font(12));
            line->setStyleSheet(QStringLiteral("color: %1;").arg(CleanLook::systemOrange().name()));
            column->addWidget(line);
        }
        // The text comes from m_problem, so the message of a failed move is still there if a new
        // plan rebuilds the body.
        m_problemLine = new QLabel(m_problem, m_body);
        m_problemLine->setFont(CleanLook::font(12));
        m_problemLine->setStyleSheet(QStringLiteral("color: %1;").arg(CleanLook::trashColour().name()));
        m_problemLine->setVisible(!m_problem.isEmpty());
        column->addWidget(m_problemLine);
        // One line beside the buttons; a name too long for it is cut with "…", whole on hover.
        m_summary = new ElidingLabel(m_body);
        m_summary->setText(summaryText());
        m_summary->setFont(CleanLook::font(13));
        buttons->addWidget(m_summary, 1);
    }
    // Only the plan look has a summary, which stretches and pushes the buttons to the right. The
    // other looks need an empty stretch to do the same.
    if (!m_summary)
        buttons->addStretch(1);
    const bool closes = m_look == Look::whyNot || m_look == Look::packaged || m_look == Look::systemOwned;
    // "Close" is for looks in which the sheet itself has nothing to move; the looking and plan
    // looks say "Cancel".
    m_close = new QPushButton(closes ? sheetText("Close") : sheetText("Cancel"), m_body);
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_model.setAsking(std::nullopt);
        reject();
    });
    buttons->addWidget(m_close);
    // This look is chosen only when a package command exists, which is why command can be
    // dereferenced here without another test.
    if (m_look == Look::packaged) {
        // Only this click starts the command, in the user's terminal, where the package
        // manager lists what goes and asks for the password and a yes itself.
        const std::optional<OpenInCommands::Installed> terminal = OpenInCommands::current(OpenInCommands::Role::terminal);
        const std::optional<OpenInCatalogue::Launch> launch =
            terminal ? OpenInCatalogue::commandInTerminal(*terminal, *command, QDir::homePath()) : std::nullopt;
        // With no terminal, or none that yields a launch, the button is left out; the command can
        // still be copied from its line above.
        if (launch) {
            m_run = new QPushButton(sheetText("Run in Terminal"), m_body);
            // The launch and the terminal's name are copied into the handler, because both locals
            // are gone by the time of the click.
            connect(m_run, &QPushButton::clicked, this, [this, launch = *launch, name = terminal->app.name] {
                QString error;
                if (OpenInCatalogue::start(launch, &error)) {
                    m_model.setAsking(std::nullopt);
                    accept();
                    return;
                }
                // A failed start leaves the sheet open with the reason, so the user can try again
                // or copy the command.
                m_problem = sheetText("Couldn’t open %1: %2").arg(name, error);
                m_problemLine->setText(m_problem);
                m_problemLine->show();
            });
            m_run->setDefault(true);
            buttons->addWidget(m_run);
        }
    } else if (m_look == Look::systemOwned && m_reveal) {
        auto *show = new QPushButton(sheetText("Open Item Location"), m_body);
        // Here the sheet closes before the file is revealed, unlike the link in a leftover's row,
        // which leaves it open.
        connect(show, &QPushButton::clicked, this, [this] {
            const QString path = m_app.facts.path;
            m_model.setAsking(std::nullopt);
            reject();
            m_reveal(path);
        });
        show->setDefault(true);
        buttons->addWidget(show);
    } else if (m_look == Look::plan) {
        auto *indicator = new QProgressBar(m_body);
        indicator->setRange(0, 0);
        indicator->setTextVisible(false);
        indicator->setFixedSize(48, 6);
        indicator->setAccessibleName(sheetText("Moving to the Trash…"));
        // Hidden explicitly when nothing is moving, so that showing the body doesn't bring it up
        // too. A rebuild in the middle of a move shows it again.
        indicator->setVisible(m_working);
        // The row holds the summary and Cancel at this point, so count() - 1 is 1 and the
        // indicator lands between them.
        buttons->insertWidget(buttons->count() - 1, indicator);
        m_workingIndicator = indicator;
        m_move = new QPushButton(sheetText("Move to Trash"), m_body);
        m_move->setDefault(true);
        // Both buttons follow m_working, so a new body made during a move doesn't let the user
        // start a second one or cancel.
        m_move->setEnabled(!m_working);
        m_close->setEnabled(!m_working);
        connect(m_move, &QPushButton::clicked, this, &UninstallSheet::moveToTrash);
        buttons->addWidget(m_move);
    } else {
        // Reached while looking, when there is a reason why not, and for a system app without a
        // reveal function: Enter then closes the sheet.
        m_close->setDefault(true);
    }
    column->addLayout(buttons);
    // A body put in while the sheet shows would appear only a turn later, after the sheet
    // took its size without it, and be squeezed into the old height: it shows now.
    if (isVisible())
        m_body->show();
    // The width is fixed, so this only fits the height to the new body.
    adjustSize();
}

// Runs from the button in the plan look, so m_move and m_close are set here. The flag turns a
// second call away until finishedWith clears it.
void UninstallSheet::moveToTrash()
{
    if (m_working)
        return;
    m_working = true;
    m_problem.clear();
    if (m_problemLine)
        m_problemLine->hide();
    m_move->setEnabled(false);
    m_close->setEnabled(false);
    if (m_workingIndicator)
        m_workingIndicator->show();
    // The outcome may arrive after the sheet has been destroyed. The QPointer is null by then and
    // the callback does nothing. The call to the model comes last, so an outcome delivered at once
    // isn't overwritten by the working state.
    QPointer<UninstallSheet> self(this);
    m_model.uninstall(m_app, tickedLeftovers(), [self](const AppsModel::Outcome &outcome) {
        if (self)
            self->finishedWith(outcome);
    });
}

// On success the done callback runs before the dialog closes. On failure the sheet stays open with
// its ticks as they were, and the buttons work again. The widgets are tested for null because a
// rebuild during the move may have changed to a look that lacks them.
void UninstallSheet::finishedWith(const AppsModel::Outcome &outcome)
{
    m_working = false;
    if (m_workingIndicator)
        m_workingIndicator->hide();
    if (outcome.done) {
        if (m_done)
            m_done(*outcome.done);
        accept();
        return;
    }
    const QString name = m_app.displayName();
    // Only stillOpen has its own wording, which depends on whether the app was asked to quit;
    // other failures share the general message.
    m_problem = outcome.error == AppsModel::UninstallError::stillOpen
        ? (outcome.askedToQuit ? sheetText("%1 didn’t quit, so nothing was moved. Quit it, then try again.").arg(name)
                               : sheetText("%1 is open, so nothing was moved. Quit it, then try again.").arg(name))
        : sheetText("%1 couldn’t be moved to the Trash, so nothing was moved.").arg(name);
    if (m_problemLine) {
        m_problemLine->setText(m_problem);
        m_problemLine->show();
    }
    if (m_move)
        m_move->setEnabled(true);
    if (m_close)
        m_close->setEnabled(true);
}
