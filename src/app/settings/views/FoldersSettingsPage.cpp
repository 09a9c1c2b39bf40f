/*
 * Builds the Files and Folders settings page and carries out what its buttons ask. The page is not
 * updated piece by piece: rebuild clears the groups and makes them again from the stored settings,
 * the file manager's state and two members, the running check and the last refusal. Signals from
 * the settings and the file manager lead to a queued rebuild. Button handlers put their work off
 * to the next turn of the event loop, because that work can end in a rebuild that replaces the
 * very button still sending its click.
 */
#include "app/settings/views/FoldersSettingsPage.h"

#include "browser/model/ViewChoices.h"
#include "platform/PathText.h"
#include "platform/QueuedOnce.h"
#include "platform/Symbols.h"
#include "platform/UserDirs.h"
#include "platform/WorkerPools.h"
#include "settings/AccessCheck.h"
#include "settings/AccessSummary.h"
#include "settings/AppSettings.h"
#include "settings/DefaultFileManager.h"
#include "settings/FolderIcon.h"
#include "settings/PathQuoting.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// `comment` is the disambiguation Qt matches along with the text; null means there is none.
QString foldersTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FoldersSettings", text, comment);
}

// Shared by the access card and the folder lines, so that green for open and orange for closed
// mean the same in both.
const QColor kFoldersSettingsPageGreen(0x2E, 0x9E, 0x5B);
const QColor kFoldersSettingsPageOrange(0xE0, 0x7A, 0x10);

// WindowText is the palette role a QLabel draws its text with. The colour is worked out once, for
// this label, and is not refreshed by the label itself.
QLabel *secondary(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ViewColours::secondary(label));
    label->setPalette(colours);
    return label;
}

// The card at the head of the page: a badge, the summary and the check button.
class AccessCard : public QWidget {
public:
    // The texts go straight into labels; the state alone is kept, for painting. `trailing` may be
    // null. When given, the layout makes it a child of the card, which then owns it, so the caller
    // can create it without a parent.
    AccessCard(const AccessSummary &summary, QWidget *trailing, QWidget *parent) : QWidget(parent), m_state(summary.state)
    {
        setObjectName(QStringLiteral("accessCard"));
        setAccessibleName(summary.title);
        setAccessibleDescription(summary.detail);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(14);
        auto *badge = new QLabel(this);
        ReaderHidden::mark(badge); // the line beside it says the state
        badge->setFixedSize(38, 38);
        const char *symbol = m_state == AccessSummary::State::allOpen      ? "checkmark"
                             : m_state == AccessSummary::State::someClosed ? "exclamationmark"
                                                                           : "questionmark";
        // Rendered at the widget's pixel ratio so the symbol stays sharp on a dense screen. The
        // radius of 19 in the style below is half of 38 and makes the badge a circle.
        badge->setPixmap(Symbols::pixmap(QString::fromLatin1(symbol), 17, Qt::white, devicePixelRatioF()));
        badge->setAlignment(Qt::AlignCenter);
        // The white symbol keeps 3:1 on the badge in either look.
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 19px;")
                                 .arg(ViewColours::readable(colour(), Qt::white, 3.0).name()));
        row->addWidget(badge);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *title = new QLabel(summary.title, this);
        title->setObjectName(QStringLiteral("accessTitle"));
        QFont bold = title->font();
        bold.setPointSizeF(15);
        bold.setBold(true);
        title->setFont(bold);
        texts->addWidget(title);
        auto *detail = secondary(summary.detail, this);
        detail->setObjectName(QStringLiteral("accessDetail"));
        texts->addWidget(detail);
        // The stretch gives spare width to the texts, which keeps the button at the right edge at
        // its own size.
        row->addLayout(texts, 1);
        row->addSpacing(8);
        if (trailing)
            row->addWidget(trailing);
    }

protected:
    // The half-pixel inset puts the 1 wide border inside the widget; on the bare edge half of it
    // would be cut off. Fill and border use the state's colour at different strengths.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(ViewColours::withAlpha(colour(), 0.12));
        painter.setPen(QPen(ViewColours::withAlpha(colour(), 0.35), 1));
        painter.drawRoundedRect(box, 12, 12);
    }

private:
    // A state that is not checked, or outside the enum, falls through to the grey. The constructor
    // calls this too, which works because m_state is set before its body runs.
    QColor colour() const
    {
        switch (m_state) {
        case AccessSummary::State::allOpen: return kFoldersSettingsPageGreen;
        case AccessSummary::State::someClosed: return kFoldersSettingsPageOrange;
        case AccessSummary::State::notChecked: break;
        }
        return QColor(0x8E, 0x8E, 0x93); // the grey of a state not known yet
    }
    // Set once in the constructor: a new state comes with a new card, made by rebuild.
    AccessSummary::State m_state;
};

// The program's small folder.
class SmallFolder : public QWidget {
public:
    explicit SmallFolder(QWidget *parent) : QWidget(parent) { setFixedSize(18, 16); }

protected:
    // The icon is set up again for each paint, so it takes the pixel ratio of the screen the
    // widget is on at that moment.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FolderIcon icon;
        icon.width = 18;
        icon.devicePixelRatio = devicePixelRatioF();
        icon.paint(&painter, QPointF(0, 0));
    }
};

// Shortens a path for display. With the home folder /home/u, /home/u/Music becomes ~/Music. The
// slash in the test keeps /home/u2 from being taken for something inside it.
QString abbreviated(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

}

// Public so that others can name the group; rebuild titles the group with it, which keeps both
// texts the same.
QString FoldersSettings::accessHeading()
{
    return foldersTr("Folder access");
}

// Null for `fileManager` means the shared one, and an empty `picker` means Qt's folder dialog. The
// settings and the file manager are used for as long as the page lives and are not owned by it.
FoldersSettings::FoldersSettings(AppSettings &settings, QWidget *parent, FolderPicker picker,
                                 DefaultFileManager *fileManager)
    : SettingsForm(foldersTr("Files and Folders"),
                   foldersTr("Access to your folders, your Downloads and Copy Path."), parent),
      m_settings(settings), m_fileManager(fileManager ? *fileManager : DefaultFileManager::shared()),
      m_picker(std::move(picker))
{
    setObjectName(QStringLiteral("foldersSettings"));
    if (!m_picker)
        m_picker = [](QWidget *parent, const QString &start) {
            return QFileDialog::getExistingDirectory(parent, foldersTr("Choose your Downloads folder"), start);
        };
    // A rebuild that comes first (it clears the flag) leaves the waiting one undone.
    auto redraw = [this] { QueuedOnce::ask(this, m_rebuildQueued, [this] { rebuild(); }); };
    // Each of these values is shown on the page. The handlers carry no value with them, since
    // rebuild reads the current ones itself.
    connect(&settings, &AppSettings::lastAccessCheckChanged, this, redraw);
    connect(&settings, &AppSettings::downloadsFolderChanged, this, redraw);
    connect(&settings, &AppSettings::copyPathQuotingChanged, this, redraw);
    connect(&m_fileManager, &DefaultFileManager::changed, this, redraw);
    // What the desktop says now, each time the page is made.
    m_fileManager.refresh();
    // Called directly, not queued, so the page already has its groups when the constructor
    // returns.
    rebuild();
}

// The desktop's default can change while the page is hidden, so it is asked again on each show.
// News arrives through the changed signal and leads to a redraw.
void FoldersSettings::showEvent(QShowEvent *event)
{
    SettingsForm::showEvent(event);
    m_fileManager.refresh();
}

// Marks the check as running, then hands it to AccessCheck together with a callback that ends the
// busy state and draws the result.
void FoldersSettings::checkAgain()
{
    // One check at a time: a second request while one is running is dropped, not queued.
    if (m_checking)
        return;
    m_checking = true;
    // Only the button changes while the folders are opened: the page is drawn once, with the report.
    if (auto *check = findChild<QPushButton *>(QStringLiteral("checkAgain"))) {
        // Looked up by name because rebuild makes a new button each time, so a kept pointer would
        // go stale. A rebuild during the check gives its new button the same text and disabled
        // state from m_checking.
        check->setText(foldersTr("Checking…"));
        check->setEnabled(false);
    }
    // Turns null when the page is destroyed, which the callback tests before it touches a member.
    // The callback leaves its argument unused, as rebuild reads the stored report from the
    // settings.
    QPointer<FoldersSettings> self(this);
    AccessCheck::runAndStore(m_settings, ViewChoices::downloadsToCheck(), this, [self](const AccessCheck::Run &) {
        // The report is kept even when the page went meanwhile.
        if (!self)
            return;
        // Cleared before the rebuild, or the new button would come up disabled and still say that
        // it is checking. The signal goes out last, so listeners find the finished page.
        self->m_checking = false;
        self->rebuild();
        Q_EMIT self->checkFinished();
    });
}

// Asks for a folder and either stores it or keeps a refusal text for rebuild to show. The dialog
// opens at the chosen folder, or at the system's Downloads when none is chosen.
void FoldersSettings::pickDownloadsFolder()
{
    const QString start = m_settings.downloadsFolder().value_or(ViewChoices::systemDownloadsPath());
    const QString picked = m_picker(window(), start);
    // An empty answer means the dialog was cancelled. Nothing changes then, and a refusal already
    // on the page stays.
    if (picked.isEmpty())
        return;
    const std::optional<QString> accepted = ViewChoices::acceptedDownloadsFolder(picked);
    if (!accepted) {
        // The message names the folder behind a link: a link to /usr is reported as /usr, which
        // makes the reason understandable. The canonical path is empty for something that does not
        // exist, and then the picked path is shown.
        const QString resolved = QFileInfo(picked).canonicalFilePath();
        m_refusal = foldersTr("%1 can’t be your Downloads folder: it is a system folder, a drive, your home or one "
                              "of its own folders.")
                        .arg(abbreviated(resolved.isEmpty() ? picked : resolved));
        // No setting has changed here, so no signal would redraw the page.
        rebuild();
        return;
    }
    // Emptied before the setting changes, so that no redraw can show the old refusal beside the
    // new folder. The accepted path is stored, not the picked one.
    m_refusal.clear();
    m_settings.setDownloadsFolder(QUrl::fromLocalFile(*accepted));
    // Drawn directly, so that an old refusal disappears even when the accepted folder is the one
    // already set.
    rebuild();
}

// Makes the whole page from current state and may be called at any time on the page's thread.
// Widgets found earlier belong to the groups cleared here, so callers must not hold on to them.
void FoldersSettings::rebuild()
{
    // Cleared first: this run already shows what a waiting rebuild would have shown.
    m_rebuildQueued = false;
    clearGroups();
    const std::optional<AccessCheck::Report> report = m_settings.lastAccessCheck();
    const AccessSummary summary = AccessSummary::make(report, QDateTime::currentDateTime());

    auto *check = new QPushButton(m_checking ? foldersTr("Checking…") : foldersTr("Check Again"));
    check->setObjectName(QStringLiteral("checkAgain"));
    check->setEnabled(!m_checking);
    // The zero timer lets the click finish before checkAgain runs. The page is the timer's
    // context, so the call is dropped if the page is destroyed first.
    connect(check, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &FoldersSettings::checkAgain); });
    auto *card = new AccessCard(summary, check, nullptr);
    // The card is the heading the search leads to.
    auto *access = new SettingsGroup(accessHeading());
    access->addRow(card);
    access->setFooter(new SettingsFooter(
        foldersTr("Quendo opens what your user may open: each folder's permissions decide, as in any file manager.")));
    addGroup(access);

    // A missing report and a report without folders both leave this group out; the card above
    // covers those cases.
    if (report && !report->folders.isEmpty()) {
        auto *last = new SettingsGroup(foldersTr("At the last check"));
        for (const AccessCheck::Folder &folder : report->folders) {
            auto *line = new QWidget;
            line->setObjectName(QStringLiteral("folderLine"));
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            row->addWidget(new SmallFolder(line));
            row->addWidget(new QLabel(folder.name, line), 1);
            const QColor colour = folder.isOpen ? kFoldersSettingsPageGreen : kFoldersSettingsPageOrange;
            auto *dot = new QLabel(line);
            dot->setFixedSize(7, 7);
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name()));
            row->addWidget(dot);
            auto *state = new QLabel(folder.isOpen ? foldersTr("Opens") : foldersTr("Not allowed"), line);
            state->setObjectName(QStringLiteral("folderState"));
            QFont semibold = state->font();
            semibold.setWeight(QFont::DemiBold);
            state->setFont(semibold);
            QPalette colours = state->palette();
            colours.setColor(QPalette::WindowText, colour);
            state->setPalette(colours);
            if (!folder.isOpen)
                state->setToolTip(foldersTr("Its permissions don't let your user open it."));
            row->addWidget(state);
            // The dot's meaning is colour alone, so the line is read out as name and state
            // together, for example “Music, Opens”.
            line->setAccessibleName(folder.name + QStringLiteral(", ") + state->text());
            last->addRow(settingsRowFrame(line));
        }
        // The time text is worked out now and stays as it is until the next rebuild.
        last->setFooter(new SettingsFooter(
            foldersTr("Checked %1. Checking opens these folders without reading what is in them.")
                .arg(AccessSummary::whenText(report->checkedAt, QDateTime::currentDateTime()))));
        addGroup(last);
    }

    // Downloads.
    auto *downloads = new SettingsGroup(foldersTr("Your downloads"));
    const std::optional<QString> chosen = m_settings.downloadsFolder();
    auto *controls = new QWidget;
    auto *buttons = new QHBoxLayout(controls);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // The way back to the system folder is offered just when another one has been chosen; without
    // a choice the row shows the system's path.
    if (chosen) {
        auto *standard = new QPushButton(foldersTr("Use the computer's Downloads"), controls);
        standard->setObjectName(QStringLiteral("standardDownloads"));
        connect(standard, &QPushButton::clicked, this, [this] {
            QTimer::singleShot(0, this, [this] {
                // The refusal goes first, since the change of setting is what redraws the page and
                // there is no rebuild call here.
                m_refusal.clear();
                m_settings.setDownloadsFolder(std::nullopt);
            });
        });
        buttons->addWidget(standard);
    }
    auto *change = new QPushButton(foldersTr("Change…"), controls);
    change->setObjectName(QStringLiteral("changeDownloads"));
    connect(change, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &FoldersSettings::pickDownloadsFolder); });
    buttons->addWidget(change);
    auto *row = new SettingsRow(foldersTr("Downloads folder"),
                                abbreviated(chosen.value_or(ViewChoices::systemDownloadsPath())), controls);
    row->setObjectName(QStringLiteral("downloadsRow"));
    downloads->addRow(row);
    // A refusal takes the place of the usual footer. It survives rebuilds for other reasons, until
    // a folder is accepted or the computer's own is chosen again.
    if (!m_refusal.isEmpty()) {
        auto *refusal = new SettingsFooter(m_refusal, SettingsFooter::Tone::error);
        refusal->setObjectName(QStringLiteral("downloadsRefusal"));
        downloads->setFooter(refusal);
    } else {
        downloads->setFooter(new SettingsFooter(
            foldersTr("If your downloads go somewhere other than the computer's Downloads folder, choose that folder: "
 "Downloads in the sidebar, Smart Downloads and Free Up Space use it.")));
    }
    addGroup(downloads);

    // Copy Path.
    auto *copyPath = new SettingsGroup(foldersTr("Copy Path"));
    auto *quotes = new QComboBox;
    quotes->setObjectName(QStringLiteral("quotes"));
    quotes->setAccessibleName(foldersTr("Quotes"));
    // The combo box's indexes are positions in this list, so the items, the current index and the
    // handler must use the same list. The handler captures a copy because this one ends with the
    // function.
    const QList<PathQuoting> all = PathQuotings::all();
    for (PathQuoting quoting : all)
        quotes->addItem(PathQuotings::title(quoting));
    quotes->setCurrentIndex(int(all.indexOf(m_settings.copyPathQuoting())));
    // `activated` is sent for a choice by the user and not for setCurrentIndex, so filling the box
    // does not write the setting back.
    connect(quotes, &QComboBox::activated, this, [this, all](int index) {
        QTimer::singleShot(0, this, [this, all, index] { m_settings.setCopyPathQuoting(all.value(index)); });
    });
    // The file name contains a space, the case quoting is for, and the example is quoted with the
    // current setting. Another choice redraws it through copyPathQuotingChanged.
    const QString example = QDir::homePath() + QStringLiteral("/My File.mp3");
    copyPath->addRow(new SettingsRow(
        foldersTr("Quotes"), foldersTr("Copy Path gives: %1").arg(PathQuotings::quoted(example, m_settings.copyPathQuoting())),
        quotes));
    copyPath->setFooter(new SettingsFooter(
        foldersTr("Quotes keep a path with spaces in one piece when you paste it into a terminal or an AI chat. "
                  "Several items: one path per line.")));
    addGroup(copyPath);

    // The desktop's file manager.
    auto *manager = new SettingsGroup(foldersTr("File manager"));
    const bool ours = m_fileManager.opensFolders();
    const QString folderApp = m_fileManager.folderApp();
    auto *makeDefault = new QPushButton(m_fileManager.isWriting() ? foldersTr("Making Quendo the Default…")
                                                                   : foldersTr("Make Quendo the Default"));
    makeDefault->setObjectName(QStringLiteral("makeDefaultFileManager"));
    // Pressing makes sense when another program opens folders, this one is installed and no change
    // is being written. The tooltips explain the first two obstacles; the third is told by the
    // button's own text.
    makeDefault->setEnabled(!ours && m_fileManager.isInstalled() && !m_fileManager.isWriting());
    if (ours)
        makeDefault->setToolTip(foldersTr("Quendo already opens your folders."));
    else if (!m_fileManager.isInstalled())
        makeDefault->setToolTip(foldersTr("Quendo isn't installed for the desktop (it has no quendo.desktop), so the "
                                          "desktop can't start it for folders."));
    // There is no rebuild here; the page follows the file manager's changed signal.
    connect(makeDefault, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { m_fileManager.makeDefault(); }); });
    //: Files and Folders settings: the app that opens folders now, or none
    const QString opener = ours ? QStringLiteral("Quendo")
        : folderApp.isEmpty()   ? foldersTr("No application is set to open folders.")
                                : folderApp;
    // Shows this program by name, else the application set for folders, else a sentence saying
    // that none is set.
    auto *opensRow = new SettingsRow(foldersTr("Folders open in"), opener, makeDefault);
    opensRow->setObjectName(QStringLiteral("folderAppRow"));
    manager->addRow(opensRow);
    // Asked apart from opensFolders: opening folders and answering “Show in folder” are two roles,
    // and different programs may hold them.
    const QString answers = m_fileManager.revealsHere()
        ? foldersTr("Quendo answers them while it runs.")
        : foldersTr("Another file manager answers them now.");
    auto *revealRow = new SettingsRow(foldersTr("“Show in folder” from other programs"), answers, nullptr);
    revealRow->setObjectName(QStringLiteral("revealRow"));
    manager->addRow(revealRow);
    // A note from the file manager is shown as an error in place of the explanation, so the group
    // has one footer in either case.
    if (const std::optional<QString> note = m_fileManager.note()) {
        auto *problem = new SettingsFooter(*note, SettingsFooter::Tone::error);
        problem->setObjectName(QStringLiteral("fileManagerNote"));
        manager->setFooter(problem);
    } else {
        manager->setFooter(new SettingsFooter(
            foldersTr("A folder opened from another program, a browser's “Show in folder” and xdg-open go to the "
                      "file manager the desktop names here.")));
    }
    addGroup(manager);
}
