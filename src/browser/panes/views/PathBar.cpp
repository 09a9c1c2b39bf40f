/*
 * Builds the bar, switches it between crumbs and a typing field, and carries out what was typed.
 * The pane's history holds the editing flag: clicks, the Go button and endTyping only set it, and
 * its change signal brings editingChanged to swap the stack's page. Typed text goes from the line
 * edit to PathField, whose signals bring back completed text, suggestion rows, failures and,
 * through goRequested, an action for act. The model can go away before the bar does, so code that
 * runs later tests m_model before using it.
 */
#include "browser/panes/views/PathBar.h"

#include "platform/PathText.h"

#include "browser/panes/views/PathBarParts.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/panes/views/AddressField.h"
#include "browser/panes/PathField.h"
#include "browser/panes/views/GitChip.h"
#include "browser/search/PaneFind.h"
#include "browser/views/RetroButton.h"
#include "browser/views/StatusControls.h"
#include "browser/views/ViewLook.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include <QApplication>
#include <QResizeEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace PathBarParts;

// The order inside matters: the chip must exist before rebuildCrumbs puts it in the row, and the
// panel before editingChanged hides it.
PathBar::PathBar(DirectoryModel &model, bool compact, QWidget *parent)
    : QWidget(parent), m_model(&model), m_compact(compact), m_field(new PathField(this)),
      m_git(new GitStatus([] { return GitInfo::standardTools(); }, this))
{
    setObjectName(QStringLiteral("pathBar"));
    setAcceptDrops(true);
    setFixedHeight(34);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 0, 10, 0);
    // Made without a parent, since the look decides which layout takes it: the address box's host
    // row or the bar's own row.
    m_stack = new QStackedLayout;
    if (const auto look = ThemePalette::current().retroLook) {
        // The retro look frames the path as its address box and adds a Go button.
        auto *host = new QWidget(this);
        auto *hostRow = new QHBoxLayout(host);
        hostRow->setContentsMargins(0, 0, 0, 0);
        hostRow->addLayout(m_stack);
        auto *address = new AddressField(host, look, [this] {
            if (m_model)
                m_model->history().setEditingPath(true);
        }, this);
        outer->setSpacing(8);
        outer->addWidget(address, 1);
        m_go = new RetroButton(this);
        m_go->setObjectName(QStringLiteral("pathGo"));
        m_go->setLabel(tr("Go"), QStringLiteral("arrow.right.circle.fill"), look->go, 17);
        m_go->setAccessibleName(tr("Go"));
        connect(m_go, &QToolButton::clicked, this, [this] {
            if (!m_model)
                return;
            // One button, two uses: at rest it opens the field, while typing it does what Return
            // does.
            if (m_model->history().isEditingPath())
                go();
            else
                m_model->history().setEditingPath(true);
        });
        outer->addWidget(m_go);
    } else {
        outer->addLayout(m_stack);
    }

    m_crumbs = new QWidget(this);
    m_crumbs->setObjectName(QStringLiteral("crumbs"));
    m_crumbs->setToolTip(tr("Click to type a path"));
    m_crumbRow = new QHBoxLayout(m_crumbs);
    m_crumbRow->setContentsMargins(4, 0, 4, 0);
    m_crumbRow->setSpacing(4);
    m_stack->addWidget(m_crumbs);
    // Made once and kept; rebuildCrumbs takes it out of the row and puts it back, but spares it
    // when it throws the crumbs away.
    m_chip = new GitChip(*m_git, model, compact, m_crumbs);

    m_panel = new Panel(this);
    m_panel->setObjectName(QStringLiteral("pathSuggestions"));
    m_panel->hide();

    // The comparison keeps the cursor in place. A letter typed in the middle of a path comes back
    // here as the same text, and setting it again would throw the cursor to the end.
    connect(m_field, &PathField::textChanged, this, [this] {
        if (m_edit && m_edit->text() != m_field->text())
            m_edit->setText(m_field->text());
    });
    connect(m_field, &PathField::rowsChanged, this, &PathBar::rebuildPanel);
    connect(m_field, &PathField::failureChanged, this, [this] {
        updateFieldLook();
        rebuildPanel();
    });
    connect(m_field, &PathField::goRequested, this, &PathBar::act);
    connect(&model.history(), &PaneHistory::isEditingPathChanged, this, &PathBar::editingChanged);
    // A move to another folder changes both the crumbs and the folder whose git status is watched.
    connect(&model.history(), &PaneHistory::currentFolderChanged, this, [this] {
        rebuildCrumbs();
        if (m_model)
            m_git->show(m_model->currentFolder());
    });
    connect(&model, &DirectoryModel::openedChanged, this, &PathBar::rebuildCrumbs);
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, &PathBar::rebuildCrumbs);
    connect(&model, &DirectoryModel::servicesChanged, this, &PathBar::rebuildCrumbs);
    connect(&model, &DirectoryModel::itemsChanged, m_git, &GitStatus::recountSoon);
    // Another program may have changed the working tree while this one was in the background, so
    // coming to the front asks for a new count.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_git->recountSoon();
    });
    connect(&OpenInCatalogue::Store::shared(), &OpenInCatalogue::Store::changed, this, [this] {
        if (m_model && m_model->history().isEditingPath())
            rebuildPanel();
    });
    // The signals above tell only of later changes, so the first state is drawn by hand. The pane
    // may already be typing when its bar is made, which the last call picks up.
    rebuildCrumbs();
    m_git->show(model.currentFolder());
    editingChanged();
}

PathBar::~PathBar()
{
    // The panel hangs in the window rather than in the bar, so it can't be left to go with the
    // bar's children.
    delete m_panel;
}

// The field a path is typed in, made when first asked for: the bar starts as crumbs, and
// the field's fixed-pitch font and style sheet cost the first window's making.
QLineEdit *PathBar::edit()
{
    // Made once; later calls give the same field, so its connection and event filter are never
    // doubled.
    if (m_edit)
        return m_edit;
    m_typing = new TypingBox(this);
    auto *typingRow = new QHBoxLayout(m_typing);
    typingRow->setContentsMargins(8, 0, 8, 0);
    typingRow->setSpacing(6);
    m_fieldSymbol = new QLabel(m_typing);
    typingRow->addWidget(m_fieldSymbol);
    m_edit = new QLineEdit(m_typing);
    m_edit->setObjectName(QStringLiteral("pathField"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(tr("Type a path, like ~/Documents"));
    m_edit->setAccessibleName(tr("Path"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_edit->setFont(mono);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The filter sees keys before the line edit does, which is how Tab, the arrows, Return and Esc
    // get their meaning here.
    m_edit->installEventFilter(this);
    typingRow->addWidget(m_edit, 1);
    m_tabHint = new QLabel(tr("Tab to complete"), m_typing);
    m_tabHint->setFont(ViewLook::captionFont());
    m_tabHint->setForegroundRole(QPalette::PlaceholderText);
    typingRow->addWidget(m_tabHint);
    m_stack->addWidget(m_typing);

    // textEdited comes from the user's own edits and not from setText, so text that PathField puts
    // in the edit isn't sent back to it.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The context goes in before the text, so the new text meets the pane's present folder and
        // hidden-files setting rather than those from when typing began.
        if (m_model)
            m_field->setContext(m_model->currentFolder(), m_model->showHidden());
        m_field->setText(text);
    });
    return m_edit;
}

// Brings the bar in line with the history's editing flag; it changes the page but never the flag
// itself, so it can be run again at any time.
void PathBar::editingChanged()
{
    if (!m_model)
        return;
    if (m_go)
        m_go->setToolTip(m_model->history().isEditingPath() ? tr("Go to this path")
                                                  : ShortcutActions::withShortcut(tr("Type a path"), ShortcutAction::typePath));
    if (m_model->history().isEditingPath()) {
        // Comes first because it makes m_typing, the page shown on the next line.
        edit();
        m_stack->setCurrentWidget(m_typing);
        // Folder and apps are set before the starting text, so that text is read against them.
        m_field->setContext(m_model->currentFolder(), m_model->showHidden());
        const auto terminal = chosen(OpenInCatalogue::Role::terminal);
        m_field->setApps(OpenInCatalogue::Store::shared().installed(), terminal);
        m_field->setText(PathField::startText(m_model->currentFolder(), QDir::homePath()));
        // Copied outright as well, so the edit matches even when the starting text equals
        // PathField's last one and no change is reported.
        m_edit->setText(m_field->text());
        updateFieldLook();
        focusField(true);
    } else {
        // A go still waiting is called off and the old failure dropped, so neither turns up after
        // typing has ended. Both calls also run for a bar whose field was never made.
        m_field->cancelGo();
        m_field->setFailure(std::nullopt);
        m_stack->setCurrentWidget(m_crumbs);
        m_panel->hide();
        if (m_edit && m_edit->hasFocus())
            m_edit->clearFocus();
    }
}

void PathBar::focusField(bool selectAll)
{
    // Asking through edit() makes the field if need be. The guarded pointer is for the wait: the
    // call runs on a later turn, when the field may be gone.
    QPointer<QLineEdit> edit(this->edit());
    QMetaObject::invokeMethod(this, [edit, selectAll] {
        // Only the shown bar takes the keyboard: a hidden one of the same pane would take it
        // from the field being typed in.
        if (!edit || !edit->isVisible())
            return;
        // A line edit focused for a shortcut selects its text, while the other reason leaves
        // cursor and selection alone, as is wanted when a failed path is to be mended.
        edit->setFocus(selectAll ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
        if (selectAll) {
            // The whole path is selected: typing replaces it, an arrow key keeps it.
            edit->end(false);
            edit->selectAll();
        }
    }, Qt::QueuedConnection); // once the layout has shown it
}

void PathBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A bar shown while its pane is typing picks the typing up.
    if (m_model && m_model->history().isEditingPath()) {
        // hideEvent took the panel away, so the suggestions have to be built again along with the
        // focus.
        rebuildPanel();
        focusField(true);
    }
}

void PathBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_panel->hide(); // it hangs in the window, not in the bar
}

void PathBar::updateFieldLook()
{
    // A failure can be cleared before the field was ever made, for instance by the constructor's
    // call of editingChanged.
    if (!m_typing)
        return;
    const bool failed = m_field->failure().has_value();
    // The cast holds because edit() makes m_typing as a TypingBox. The flag is a plain member, so
    // the update() at the end is what gets it painted.
    static_cast<TypingBox *>(m_typing)->failed = failed;
    m_fieldSymbol->setPixmap(Symbols::pixmap(failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("folder"),
                                             14, failed ? QColor(Qt::red) : ViewLook::current(this).secondary,
                                             devicePixelRatioF()));
    m_tabHint->setVisible(!failed && !m_field->rows().isEmpty());
    m_typing->update();
}

void PathBar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The panel isn't laid out with the bar, so it has to be moved along by hand here and in
    // resizeEvent; a hidden one can wait until it is shown.
    if (m_panel->isVisible())
        placePanel();
}

void PathBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_panel->isVisible())
        placePanel();
}

void PathBar::go()
{
    // The result doesn't come back from this call: PathField answers with goRequested, which leads
    // to act.
    if (m_model && m_model->history().isEditingPath())
        m_field->go();
}

void PathBar::actOnRow(int index)
{
    // The rows change as the user types, so an index that no longer fits is passed over. A row
    // that fits does what Return would do on it.
    if (index < 0 || index >= m_field->rows().size())
        return;
    act(m_field->rows().at(index).returnAction());
}

void PathBar::endTyping()
{
    // Only the flag is set; the history's signal then runs editingChanged, which does the visible
    // part.
    if (m_model)
        m_model->history().setEditingPath(false);
}

// Every outcome of Return, the Go button or a suggestion row comes through here. Opening, running,
// searching and closing end the typing; explaining and refusing leave the field open with its
// text.
void PathBar::act(const ReturnAction &action)
{
    if (!m_model)
        return;
    switch (action.kind) {
    case ReturnAction::Kind::open: {
        // The keyboard goes on in the folder, not on its crumb: the view takes it first, so
        // the folder's new view takes it over from there.
        const QString path = action.path;
        m_model->wantKeys();
        m_model->goTo(path);
        // Called in any case, so the crumbs return even when goTo leads to the folder already
        // shown.
        endTyping();
        break;
    }
    case ReturnAction::Kind::run: {
        // An action of this kind must carry a run, as it is read without a test.
        const PathCommand::Run run = *action.run;
        QString error;
        // If the start fails, the reason goes to the pane's alert, and typing ends either way.
        if (!OpenInCatalogue::start(OpenInCatalogue::launchFor(run.app, run.path, run.isFolder), &error))
            m_model->actions().setAlertMessage(tr("Couldn't open “%1” in %2: %3").arg(lastPart(run.path), run.app.app.name, error));
        endTyping();
        break;
    }
    case ReturnAction::Kind::explain:
        // The failure signal redraws the symbol and the panel; the text stays, unselected, so the
        // user can correct it.
        m_field->setFailure(action.failure);
        focusField(false);
        break;
    case ReturnAction::Kind::search: {
        // Ending the typing sends signals to whoever listens, so the model is held by a guarded
        // pointer and tested again before the search.
        QPointer<DirectoryModel> model(m_model);
        endTyping();
        if (model) {
            PaneFind::of(model)->findInContents(action.words, std::nullopt);
            model->wantKeys();
        }
        break;
    }
    case ReturnAction::Kind::refuse:
        QApplication::beep();
        break;
    case ReturnAction::Kind::close:
        endTyping();
        break;
    }
}

void PathBar::mousePressEvent(QMouseEvent *event)
{
    // A click on the crumb row beside the crumbs starts typing.
    if (m_model && !m_model->history().isEditingPath() && event->button() == Qt::LeftButton)
        m_model->history().setEditingPath(true);
    QWidget::mousePressEvent(event);
}

void PathBar::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken on the presence of URLs alone; dropEvent looks at what they are.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PathBar::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts: of three dropped files the first is gone to and the others are
    // passed over. A first URL that isn't a local file refuses the whole drop.
    if (urls.isEmpty() || !urls.first().isLocalFile() || !m_model) {
        event->ignore();
        return;
    }
    // Cleaning folds the path, so /home/a/../b/ becomes /home/b.
    m_model->goTo(QDir::cleanPath(PathText::pathOfUrl(urls.first())));
    event->acceptProposedAction();
}

// Serves two kinds of watched widget: the crumbs, for arrows and the Tab stop, and the line edit,
// for its special keys and the end of typing.
bool PathBar::eventFilter(QObject *watched, QEvent *event)
{
    // A crumb from before a rebuild is no longer in the list, so its last events pass by without
    // touching the new row.
    if (auto *crumb = qobject_cast<QAbstractButton *>(watched); crumb && watched != m_edit
        && m_crumbButtons.contains(crumb)) {
        if (event->type() == QEvent::KeyPress && crumbKey(crumb, static_cast<QKeyEvent *>(event)))
            return true;
        // Leaving the crumbs: the next Tab into them lands on the current folder again.
        // (The focus has already moved on when the old crumb hears of it.)
        if (event->type() == QEvent::FocusOut && m_currentCrumb) {
            const QWidget *focus = QApplication::focusWidget();
            const bool stillHere = std::any_of(m_crumbButtons.cbegin(), m_crumbButtons.cend(),
                                               [focus](const QPointer<QAbstractButton> &each) { return each && each == focus; });
            if (!stillHere)
                makeCrumbStop(m_currentCrumb);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
            // Swallowed even when there is nothing to complete, so Tab never moves the keyboard
            // out of the field; Shift-Tab is swallowed below for the same effect.
            m_field->completeHighlighted();
            return true;
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Down:
            m_field->moveHighlight(1);
            return true;
        case Qt::Key_Up:
            m_field->moveHighlight(-1);
            return true;
        case Qt::Key_Escape:
            endTyping();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            go();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Typing ends when the focus stays away for a moment (a click on a row keeps it).
        QPointer<PathBar> self(this);
        // Everything is tested again when the time is up. A click on a suggestion takes the focus,
        // but with the mouse still over the visible panel 0.25 s later typing goes on; if the
        // focus has come back to the field, nothing happens either.
        Clock::shared().after(kFocusGrace, this, [self] {
            // A hidden bar's field losing the keyboard says nothing of the user's typing.
            if (self && self->m_model && self->isVisible() && !self->m_edit->hasFocus()
                && self->m_model->history().isEditingPath()
                && !(self->m_panel->isVisible() && self->m_panel->underMouse()))
                self->endTyping();
        });
    }
    // The loss of focus and ordinary keys still reach the line edit, which needs them for its
    // cursor and text.
    return QWidget::eventFilter(watched, event);
}
