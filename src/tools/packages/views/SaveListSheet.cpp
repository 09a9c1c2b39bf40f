/*
 * Lets the user choose which tools' packages go in a list, previews that list, and copies it or
 * saves it to a file. The constructor builds the rows once from the sheet's own copy of the
 * report; after that each tick goes through setPicked, which updates m_picked and has refresh
 * compose the preview again. Copy and Save compose the text afresh from the same picks. Saving
 * does not block: saveList opens a dialog and returns, and writeList runs once a file is chosen.
 * Outcomes reach the page through the hooks, which are tested before each call because any of them
 * may be empty.
 */
#include "tools/packages/views/SaveListSheet.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "tools/packages/PackageFiles.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

SaveListSheet::SaveListSheet(const PackageReport &report, Hooks hooks, QWidget *parent)
    : QDialog(parent), m_report(report), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("saveListSheet"));
    setWindowTitle(PackageTexts::text("Save the list for a new computer", nullptr));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(540);
    // A tool with nothing to list gets no tick. The order of m_tools matters later: tick() finds a
    // box by the tool's position here.
    for (const PackageTool tool : PackageTools::listOrder())
        if (!m_report.listable(tool).isEmpty())
            m_tools << tool;
    // The first picks must be settled before the rows are built, since each box takes its starting
    // state from m_picked.
    for (const PackageTool tool : std::as_const(m_tools))
        if (!PackageTools::untickedAtFirst().contains(tool))
            m_picked.insert(tool);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    auto *title = new QLabel(windowTitle(), this);
    title->setFont(PackageLook::font(16, QFont::Bold));
    column->addWidget(title);
    auto *explanation = new QLabel(PackageTexts::text("What you installed yourself, so a new computer can get the same with one "
                                                      "command per tool. Quendo writes a text file; it installs nothing.",
                                                      nullptr),
                                   this);
    explanation->setWordWrap(true);
    QPalette soft = explanation->palette();
    soft.setColor(QPalette::WindowText, PackageLook::secondary(this));
    explanation->setPalette(soft);
    column->addWidget(explanation);

    auto *ticks = new QVBoxLayout();
    ticks->setSpacing(6);
    // Each pass appends one box to m_ticks, so m_ticks and m_tools stay the same length and in the
    // same order.
    for (const PackageTool tool : std::as_const(m_tools)) {
        auto *row = new QHBoxLayout();
        row->setSpacing(6);
        auto *tick = new QCheckBox(PackageTexts::text("%1 · %2", nullptr).arg(PackageTools::title(tool), countText(tool)), this);
        tick->setObjectName(QStringLiteral("tick.") + PackageTools::rawValue(tool));
        // Set before toggled is connected: otherwise a box that starts ticked would call
        // setPicked, and through it refresh, while the preview and the buttons don't exist yet.
        tick->setChecked(m_picked.contains(tool));
        connect(tick, &QCheckBox::toggled, this, [this, tool](bool on) { setPicked(tool, on); });
        row->addWidget(tick);
        if (tool == PackageTool::pip) {
            auto *note = new QLabel(PackageTexts::text("pip’s list depends on which Python; new computers refuse pip installs "
                                                       "into Homebrew’s Python",
                                                       nullptr),
                                    this);
            note->setWordWrap(true);
            QPalette faint = note->palette();
            faint.setColor(QPalette::WindowText, PackageLook::tertiary(this));
            note->setPalette(faint);
            // The stretch of 1 gives the note the rest of the row's width to wrap in; the other
            // rows fill that space with an empty stretch.
            row->addWidget(note, 1);
        } else {
            row->addStretch();
        }
        ticks->addLayout(row);
        m_ticks << tick;
    }
    column->addLayout(ticks);

    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setReadOnly(true);
    // Lines as they stand in the file: a wrapped comment would read as a Brewfile line.
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setFont(PackageLook::monospaced(11.5));
    m_preview->setFixedHeight(200);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setAccessibleName(PackageTexts::text("The list", nullptr));
    m_preview->verticalScrollBar()->setAccessibleName(PackageTexts::text("Scroll the list", nullptr));
    m_preview->horizontalScrollBar()->setAccessibleName(PackageTexts::text("Scroll the list sideways", nullptr));
    m_preview->document()->setDocumentMargin(11);
    column->addWidget(m_preview);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *cancel = new QPushButton(PackageTexts::text("Cancel", nullptr), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and would take over Return when
    // focused. Turning it off here and on Copy keeps Save as the default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &SaveListSheet::reject);
    buttons->addWidget(cancel);
    m_copyButton = new QPushButton(Symbols::icon(QStringLiteral("doc.on.doc")), PackageTexts::text("Copy", nullptr), this);
    m_copyButton->setObjectName(QStringLiteral("copy"));
    m_copyButton->setAutoDefault(false);
    connect(m_copyButton, &QPushButton::clicked, this, &SaveListSheet::copyList);
    buttons->addWidget(m_copyButton);
    m_saveButton = new QPushButton(PackageTexts::text("Save…", nullptr), this);
    m_saveButton->setObjectName(QStringLiteral("save"));
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &SaveListSheet::saveList);
    buttons->addWidget(m_saveButton);
    column->addLayout(buttons);
    // Comes last because it writes to the preview and to both buttons; it fills in the first text
    // and sets whether Copy and Save can be clicked.
    refresh();
}

SaveListSheet::~SaveListSheet()
{
    // The file dialog has no parent, so nothing else deletes it if the sheet goes first. Once it
    // has closed and deleted itself the QPointer is null, and deleting null does nothing.
    delete m_dialog.data();
}

// Gives null for a tool that has no row, so callers have to check the result.
QCheckBox *SaveListSheet::tick(PackageTool tool) const
{
    const qsizetype at = m_tools.indexOf(tool);
    return at < 0 ? nullptr : m_ticks.value(at);
}

void SaveListSheet::setPicked(PackageTool tool, bool on)
{
    if (on)
        m_picked.insert(tool);
    else
        m_picked.remove(tool);
    // Keeps the box in step when the pick comes from code and not from a click. setChecked emits
    // toggled, which calls this method again; that inner call finds the box already matching, so
    // it goes no deeper.
    if (QCheckBox *box = tick(tool); box && box->isChecked() != on)
        box->setChecked(on);
    refresh();
}

// Counts apps apart from other packages and leaves out a part that is zero: three packages and one
// app give "3 packages, 1 app", one app alone gives "1 app", and nothing to list gives an empty
// text.
QString SaveListSheet::countText(PackageTool tool) const
{
    int apps = 0, others = 0;
    for (const Package &package : m_report.listable(tool))
        ++(package.isApp ? apps : others);
    QStringList parts;
    if (others > 0)
        parts << (others == 1 ? PackageTexts::text("1 package", nullptr)
                              : PackageTexts::text("%1 packages", "Installed, Save the list for a new computer: how many "
                                                                  "packages of a tool go in the list, beside its tick")
                                    .arg(others));
    if (apps > 0)
        parts << (apps == 1 ? PackageTexts::text("1 app", nullptr)
                            : PackageTexts::text("%1 apps", "Installed, Save the list for a new computer: how many apps "
                                                            "(Homebrew casks) go in the list, beside Homebrew's tick")
                                  .arg(apps));
    return parts.join(QStringLiteral(", "));
}

QString SaveListSheet::listText() const
{
    // Composed anew at each call with today's local date from the shared clock, so nothing is
    // cached that a changed pick could leave stale.
    return PackageReport::newComputerList(m_report, m_picked, Clock::shared().now().toLocalTime().date());
}

QString SaveListSheet::suggestedName() const
{
    // Homebrew decides the name even when other tools are picked along with it; the .txt name is
    // for lists without Homebrew.
    if (m_picked.contains(PackageTool::homebrew))
        return QStringLiteral("Brewfile");
    return PackageTexts::text("Quendo packages", "Installed, Save the list for a new computer: the file's name the Save panel "
                                                 "suggests, before .txt")
        + QStringLiteral(".txt");
}

void SaveListSheet::refresh()
{
    m_preview->setPlainText(listText());
    // With no tool picked there is nothing to copy or save, so both buttons go grey until a tick
    // comes back.
    m_copyButton->setEnabled(!m_picked.isEmpty());
    m_saveButton->setEnabled(!m_picked.isEmpty());
}

// Cancel is connected here, and QDialog also sends Escape and the window's close button this way,
// so the close hook hears of each of these before the dialog hides.
void SaveListSheet::reject()
{
    if (m_hooks.close)
        m_hooks.close();
    QDialog::reject();
}

void SaveListSheet::copyList()
{
    // The method is public and can be called without the button, so it checks for an empty pick
    // itself.
    if (m_picked.isEmpty())
        return;
    const QString text = listText();
    if (m_hooks.copy)
        m_hooks.copy(text);
    if (m_hooks.close)
        m_hooks.close();
    if (m_hooks.show)
        m_hooks.show(PackageTexts::text("Copied the list.", "Installed, Save the list for a new computer: the note after Copy"), false);
}

void SaveListSheet::saveList()
{
    if (m_picked.isEmpty())
        return;
    // The file holds the text as it stands at the click.
    const QString text = listText();
    // One file dialog at a time: another click brings the open one forward, and that one keeps the
    // text and the suggested name of the click that opened it.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // A window of its own, not attached to the sheet, which stays open meanwhile.
    auto *dialog = new QFileDialog(nullptr, PackageTexts::text("Where to keep the list for a new computer",
                                                               "Installed: the Save panel's line when saving the list for "
                                                               "a new computer"));
    dialog->setObjectName(QStringLiteral("saveListDialog"));
    // Deleting the dialog on close also clears m_dialog, which is what lets the next click on Save
    // open a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(suggestedName());
    // The text is captured by value, so ticks changed while the dialog is open don't alter what is
    // written. Naming the sheet as the receiver drops the connection if the sheet is destroyed
    // first.
    connect(dialog, &QFileDialog::fileSelected, this, [this, text](const QString &path) {
        if (!path.isEmpty())
            writeList(path, text);
    });
    m_dialog = dialog;
    // Returns at once. Cancelling the dialog selects no file, so nothing is written and the sheet
    // stays as it was.
    dialog->open();
}

void SaveListSheet::writeList(const QString &path, const QString &text)
{
    // Written aside and renamed into place: a failure leaves a file that was there as it was.
    const AtomicFile::Result written = AtomicFile::write(path, text.toUtf8());
    const QString problem = written.reason();
    // On failure the close hook isn't called: the sheet keeps its picks, and the user can try
    // another place.
    if (!written.ok()) {
        if (m_hooks.show)
            m_hooks.show(PackageTexts::text("Couldn’t save the list: %1", "Installed: the note when the list for a new computer "
                                                                          "can't be saved; the value is the system's reason")
                             .arg(problem),
                         true);
        return;
    }
    if (m_hooks.close)
        m_hooks.close();
    // Only the last two names of the path are shown: /tmp/lists/Brewfile is told as “Brewfile” in
    // lists.
    if (m_hooks.show)
        m_hooks.show(PackageTexts::text("Saved “%1” in %2.", "Installed: the note after the list for a new computer is saved; "
                                                             "the values are the file's name and its folder's name")
                         .arg(PackageFiles::lastComponent(path), PackageFiles::lastComponent(PackageFiles::parentFolder(path))),
                     false);
}

QFileDialog *SaveListSheet::saveDialog() const
{
    // Null before the first save and again once the dialog has closed.
    return m_dialog.data();
}
