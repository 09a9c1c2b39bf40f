/*
 * Asks for a name in a window-modal dialog and settles the pane's request exactly once, through
 * create() or reject(). Each edit runs check(), which writes the problem label and switches
 * Create. create() reads that label back through problem(), so its text is state as well as
 * display. m_done marks the request as settled, and the pane is held weakly because it may go away
 * while the sheet is open.
 */
#include "browser/views/NewFolderSheet.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/ViewLook.h"
#include "settings/FolderIcon.h"
#include "settings/views/PlainLabels.h"
#include "settings/views/ReaderHidden.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewFolderSheet::NewFolderSheet(DirectoryModel *pane, const PaneActions::NewFolderRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_pane(pane)
    , m_request(request)
{
    setObjectName(QStringLiteral("NewFolderSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(380);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    const ViewLook look = ViewLook::current(this);
    FolderIcon folder;
    folder.width = 36;
    folder.flat = look.palette.flatFolders;
    folder.devicePixelRatio = devicePixelRatioF();
    auto *icon = new QLabel(this);
    ReaderHidden::mark(icon);
    icon->setPixmap(folder.pixmap());
    header->addWidget(icon);
    // QFileInfo gives no file name for “/”, so the whole path stands in for it.
    const QString folderName = QFileInfo(request.folder).fileName().isEmpty() ? request.folder
                                                                               : QFileInfo(request.folder).fileName();
    auto *title = new QLabel(tr("New folder in “%1”").arg(folderName), this);
    title->setFont(ViewLook::headlineFont());
    title->setWordWrap(true);
    header->addWidget(title, 1);
    column->addLayout(header);

    m_name = new QLineEdit(request.suggestedName, this);
    m_name->setAccessibleName(tr("Name"));
    m_name->selectAll();
    column->addWidget(m_name);

    m_problem = new QLabel(QStringLiteral(" "), this);
    m_problem->setFont(ViewLook::captionFont());
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x1E));
    m_problem->setPalette(red);
    column->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    m_create = new QPushButton(tr("Create"), this);
    m_create->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &NewFolderSheet::reject);
    connect(m_create, &QPushButton::clicked, this, &NewFolderSheet::create);
    connect(m_name, &QLineEdit::returnPressed, this, &NewFolderSheet::create);
    connect(m_name, &QLineEdit::textChanged, this, &NewFolderSheet::check);
    PlainLabels::keep(this); // names are shown as typed
    // The suggested name was set before textChanged was connected, so it has to be checked once by
    // hand.
    check();
    m_name->setFocus(Qt::OtherFocusReason);
}

QString NewFolderSheet::problem() const
{
    const QString text = m_problem->text();
    // The single space that check() writes to hold the line's height means “no problem” and is
    // turned back into an empty string here.
    return text == QLatin1String(" ") ? QString() : text;
}

void NewFolderSheet::check()
{
    const std::optional<QString> problem =
        m_pane ? PaneActions::of(m_pane)->newFolderNameProblem(m_name->text(), m_request.folder)
               : std::optional<QString>(tr("This folder is no longer shown."));
    // A single space keeps the line's height, so the buttons never move.
    m_problem->setText(problem.value_or(QStringLiteral(" ")));
    m_problem->setAccessibleName(problem.value_or(QString()));
    m_create->setEnabled(!problem);
}

void NewFolderSheet::create()
{
    // The folder may have changed since the last keystroke. Return in the field also calls
    // create() directly, even while the Create button is disabled.
    check();
    if (!problem().isEmpty() || !m_pane || m_done)
        return;
    // Set before the pane is called, because makeNewFolder() takes the request away at once and a
    // listener may close the sheet in answer. It also makes a second call do nothing, as when
    // Return reaches both the field and the default button.
    m_done = true;
    PaneActions::of(m_pane)->makeNewFolder(m_name->text(), m_request.folder);
    accept();
}

void NewFolderSheet::reject()
{
    // After create() the request is already gone, so only the dialog closes. With the pane gone
    // there is no request left to clear.
    if (!m_done && m_pane) {
        m_done = true;
        PaneActions::of(m_pane)->setNewFolderRequest(std::nullopt);
    }
    QDialog::reject();
}
