/*
 * Builds a modal form over one workspace and writes it back to the store only on saving. The
 * constructor copies the stored name, description and colour into the widgets and `m_colour`, and
 * edits stay there until `save()`. Text changes run `check()`, which picks the message to show and
 * enables Save through `canSave()`. `save()` asks `canSave()` again, because the Return key
 * reaches it without going through the button. Cancelling leaves the store untouched.
 */
#include "workspaces/views/WorkspaceSheet.h"

#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/SwatchRow.h"
#include "workspaces/views/WorkspaceCover.h"
#include "settings/views/PlainLabels.h"
#include "settings/views/ReaderHidden.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSheetWidth = 400;

}

WorkspaceSheet::WorkspaceSheet(const WorkspaceSheetRequest &request, Workspaces &store, QWidget *parent)
    : QDialog(parent), m_request(request), m_store(store), m_icon(new QLabel(this)), m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_swatches(nullptr), m_problem(new QLabel(this)),
      m_save(new QPushButton(tr("Save", "The Edit Workspace sheet's button"), this))
{
    setObjectName(QStringLiteral("workspaceSheet"));
    setWindowTitle(tr("Edit Workspace", "The title of the sheet that edits a workspace"));
    setModal(true);
    QString name, description;
    // This colour stands only when the request names no workspace or the store does not find it;
    // otherwise the workspace's own colour replaces it below.
    m_colour = store.nextColour();
    if (request.renaming)
        if (const auto w = store.workspace(*request.renaming)) {
            name = w->name;
            description = w->description;
            m_colour = w->colour;
        }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    ReaderHidden::mark(m_icon); // the swatches say its colour
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(windowTitle(), this);
    title->setFont(themedFont(TextStyle::headline));
    titles->addWidget(title);
    auto *subtitle = new QLabel(tr("Its folders and files stay as they are.", "The Edit Workspace sheet's subtitle"), this);
    subtitle->setFont(themedFont(TextStyle::caption));
    subtitle->setWordWrap(true);
    QPalette secondary = subtitle->palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    subtitle->setPalette(secondary);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    m_name->setText(name);
    m_name->setPlaceholderText(tr("Name, like Mobile App or Taxes 2026", "Placeholder of a workspace's name field"));
    m_name->setAccessibleName(tr("Name", "Accessibility: a workspace's name field"));
    column->addWidget(m_name);
    m_description->setPlainText(description);
    m_description->setPlaceholderText(tr("Description (optional), like “The iOS app: code, designs and API docs”",
                                         "Placeholder of a workspace's description field"));
    m_description->setAccessibleName(tr("Description", "Accessibility: a workspace's description field"));
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave this field.
    m_description->setTabChangesFocus(true);
    // From one line up to three, then it scrolls.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() + 14);
    // The text edit would take Return for itself as a new line, so the sheet has to see the key
    // first, in `eventFilter()`.
    m_description->installEventFilter(this);
    // Connected after the first `setPlainText()`, so filling the field does not run this. The
    // `check()` at the end of the constructor and the fit in `showEvent()` cover the opening
    // state.
    connect(m_description->document(), &QTextDocument::contentsChanged, this, [this] {
        fitDescription();
        check();
    });
    column->addWidget(m_description);
    // A pick changes only the sheet's own copy and the icon; the store gets the colour in
    // `save()`.
    m_swatches = new SwatchRow(m_colour, [this](quint32 colour) {
        m_colour = colour;
        updateIcon();
    }, this);
    column->addWidget(m_swatches);
    m_problem->setFont(themedFont(TextStyle::caption));
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, QColor(0xE5, 0x48, 0x4D));
    m_problem->setPalette(red);
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel", "The Edit Workspace sheet's button"), this);
    buttons->addWidget(cancel);
    m_save->setDefault(true);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &WorkspaceSheet::save);
    connect(m_name, &QLineEdit::returnPressed, this, &WorkspaceSheet::save);
    connect(m_name, &QLineEdit::textChanged, this, &WorkspaceSheet::check);
    setFixedWidth(kSheetWidth);
    updateIcon();
    PlainLabels::keep(this); // names are shown as typed
    // The fields were filled before their signals were connected, so Save's first enabled state
    // has to be set here.
    check();
    m_name->setFocus(Qt::OtherFocusReason);
}

// As many lines as the text takes, or the placeholder while it is empty (a wrapped
// placeholder in a one-line field is cut in half), from one up to three.
void WorkspaceSheet::fitDescription()
{
    const int line = m_description->fontMetrics().lineSpacing();
    // The document of a plain text edit reports its height in lines, not pixels, so wrapped lines
    // are already counted here.
    int lines = int(m_description->document()->size().height());
    if (m_description->document()->isEmpty()) {
        // The placeholder wraps inside the viewport less the document margin on both sides. Before
        // layout this width can be zero or less, and then the document's own line count stands.
        const int margin = int(std::ceil(m_description->document()->documentMargin()));
        const int width = m_description->viewport()->width() - 2 * margin;
        if (width > 0)
            lines = m_description->fontMetrics()
                        .boundingRect(QRect(0, 0, width, 100 * line), Qt::TextWordWrap, m_description->placeholderText())
                        .height()
                / line;
    }
    // With a line spacing of 16, one line gives 30 pixels, three give 62, and a text of five lines
    // also gets 62 and scrolls.
    m_description->setFixedHeight(std::clamp(lines, 1, 3) * line + 14);
}

void WorkspaceSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The field's width is known once the sheet is laid out.
    fitDescription();
}

void WorkspaceSheet::updateIcon()
{
    m_icon->setPixmap(WorkspaceCover::iconPixmap(m_colour, 40, devicePixelRatioF()));
}

QString WorkspaceSheet::problem() const
{
    return m_problem->text();
}

// Asks the rules afresh instead of reading the message shown, because `check()` shows no message
// for a blank name.
bool WorkspaceSheet::canSave() const
{
    return !m_store.nameProblem(m_name->text(), m_request.renaming) &&
           !Workspaces::descriptionProblem(m_description->toPlainText());
}

void WorkspaceSheet::check()
{
    std::optional<QString> problem;
    // A blank name shows no message, but it cannot be saved.
    if (!m_name->text().trimmed().isEmpty())
        problem = m_store.nameProblem(m_name->text(), m_request.renaming);
    // One message shows at a time: the description is judged only when the name has nothing to
    // report.
    if (!problem)
        problem = Workspaces::descriptionProblem(m_description->toPlainText());
    // The space keeps the label one line high, so the buttons below stay put when a one-line
    // message comes or goes.
    m_problem->setText(problem.value_or(QStringLiteral(" ")));
    m_problem->setAccessibleName(problem.value_or(QString()));
    m_save->setEnabled(canSave());
}

void WorkspaceSheet::save()
{
    if (!canSave())
        return;
    if (m_request.renaming) {
        m_store.rename(*m_request.renaming, m_name->text());
        m_store.setDescription(*m_request.renaming, m_description->toPlainText());
        m_store.setColour(*m_request.renaming, m_colour);
    }
    accept();
}

void WorkspaceSheet::keyPressEvent(QKeyEvent *event)
{
    // The key is consumed even when the fields do not pass, so it goes no further. Other keys,
    // such as Escape, keep their usual dialog behaviour.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Return in the description saves, as in the name; the text stays one paragraph.
bool WorkspaceSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_description && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Return is left to the text edit. For plain Return, returning true keeps the key
        // from reaching the field, whether or not `save()` closed the sheet.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            save();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
