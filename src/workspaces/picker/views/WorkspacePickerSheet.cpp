/*
 * Lays the picker over a window's content and takes it away again, following the request held by
 * the window's Panes. Each change of that request leads to update, which builds a new model and
 * view and fades them in, or fades the old ones out when the request is gone. The view's buttons
 * come back here as actions: most copy what they need from the model, clear the request and then
 * go on with a dialog or link bar, while add keeps the sheet up until the model reports.
 * registerWorkspacePicker puts a sheet into the windows' content.
 */
#include "workspaces/picker/views/WorkspacePickerSheet.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneUndo.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/LocationsStore.h"
#include "platform/PathText.h"
#include "settings/MotionStyle.h"
#include "workspaces/WorkspaceActions.h"
#include "workspaces/Workspaces.h"
#include "workspaces/picker/PickerPlaces.h"
#include "workspaces/picker/WorkspacePickerModel.h"
#include "workspaces/picker/views/WorkspacePickerView.h"
#include "workspaces/views/WorkspaceView.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QImageReader>

namespace {

// The file dialog of Browse…: it starts in the home folder and, unless only images are
// asked for, takes folders as well as files in one pick. Add takes what is selected as it
// stands; a double click still opens a folder.
class PickerBrowseDialog : public QFileDialog {
public:
    PickerBrowseDialog(QWidget *parent, const QString &title, bool images) : QFileDialog(parent, title, QDir::homePath()), m_images(images)
    {
        setObjectName(QStringLiteral("pickerBrowseDialog"));
        // Only the program's own dialog can take folders and files together.
        setOption(QFileDialog::DontUseNativeDialog);
        // The order matters: the item views exist for certain only once the program's own dialog
        // is chosen, and setFileMode sets selection modes itself, so the loop below has to come
        // last.
        setFileMode(QFileDialog::ExistingFiles);
        if (!images) {
            for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
    }
    // The line that says where the picks go and that they are not moved, under the list.
    void setMessage(const QString &text)
    {
        // The text goes into a new last row across all columns. If the dialog's layout is not a
        // grid, the message is left out and the dialog works without it.
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (!grid)
            return;
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("pickerBrowseMessage"));
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // What Add hands on: the selected files, and folders too when they may be added.
    QList<QUrl> picked() const
    {
        QList<QUrl> urls;
        for (const QString &path : selectedFiles()) {
            const QFileInfo info(path);
            // Drops typed names that don't exist and links whose target is missing, since
            // QFileInfo follows links. For images a folder is dropped too.
            if (info.exists() && (!m_images || info.isFile()))
                urls.append(PathText::fileUrl(info.absoluteFilePath())); // the name's own bytes
        }
        return urls;
    }

    void accept() override
    {
        if (m_images)
            return QFileDialog::accept();
        // A folder among the picks is added, not entered.
        const QList<QUrl> urls = picked();
        // With nothing usable picked, the base class handles the press in its usual way.
        if (urls.isEmpty())
            return QFileDialog::accept();
        // QFileDialog::accept would enter a lone folder, so it is passed over and QDialog::accept
        // closes the dialog. The signal that the base would have sent must then be sent here, as
        // browse gets its files from it.
        Q_EMIT urlsSelected(urls);
        QDialog::accept();
    }

private:
    bool m_images;
};

}

WorkspacePickerSheet::WorkspacePickerSheet(ContentState &window, QWidget *content)
    : QWidget(content), m_window(window), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("workspacePickerSheet"));
    hide();
    // The sheet is in no layout, so it follows the content's size by watching its resize events.
    content->installEventFilter(this);
    // This is the sheet's own update, which reads the request again, not QWidget's repaint.
    connect(&window.panes(), &Panes::workspacePickerChanged, this, &WorkspacePickerSheet::update);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) {
                if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect()))
                    effect->setOpacity(value.toReal());
            });
    // Comes only when a fade runs to its end, not on stop(), so a fade-out that is cut short by a
    // new request can't drop the new view.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        setGraphicsEffect(nullptr);
        if (!m_fadingIn) {
            dropView();
            hide();
        }
    });
    // A request may already be set before the sheet is made; without one this does nothing.
    update();
}

WorkspacePickerSheet::~WorkspacePickerSheet() = default;

WorkspacePickerView *WorkspacePickerSheet::view() const
{
    return m_view;
}

WorkspacePickerModel *WorkspacePickerSheet::model() const
{
    // Null while no view is up, which the actions check first. During a fade-out the view and its
    // model are still there.
    return m_view ? &m_view->model() : nullptr;
}

bool WorkspacePickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WorkspacePickerSheet::update()
{
    const std::optional<WorkspacePickerRequest> request = m_window.panes().workspacePicker();
    // A signal without a real change must not rebuild the view, which would lose what the user has
    // ticked.
    if (request == m_request)
        return;
    m_request = request;
    if (!request) {
        fade(false);
        return;
    }
    dropView();
    Workspaces &store = Workspaces::shared();
    const Workspace *workspace = store.find(request->workspace);
    // A workspace that can't be found still gets a picker, in the fallback colour.
    const quint32 colour = workspace ? workspace->colour : kGoneColour;
    auto *model = new WorkspacePickerModel(request->workspace, request->kind, store, Bookmarks::shared(),
                                           PickerSource::standard(),
                                           PickerPlaces::placeRows(LocationsStore::shared().rows()));
    WorkspacePickerView::Actions actions;
    // Capturing `this` works because the view is a child of the sheet and can't outlive it.
    actions.add = [this] { add(); };
    actions.cancel = [this] { cancel(); };
    actions.browse = [this] { browse(); };
    actions.pasteLink = [this] { pasteLink(); };
    actions.newLink = [this] { newLink(); };
    actions.bookmark = [](const QUuid &id) { return Bookmarks::shared().link(id); };
    m_view = new WorkspacePickerView(*model, colour, std::move(actions), this);
    // The view needs the model at construction, so the model is handed over only afterwards. As a
    // child it is deleted after the view's own destructor has run, so the view's reference holds
    // until then.
    model->setParent(m_view);
    setGeometry(parentWidget()->rect());
    m_view->setGeometry(rect());
    show();
    raise();
    m_view->show();
    fade(true);
}

void WorkspacePickerSheet::dropView()
{
    // The model belongs to the view: a new request starts afresh.
    m_fade->stop();
    if (m_view) {
        // Hidden at once so that it doesn't show beside a new view, but deleted later: the call
        // can come from one of the view's own buttons, as when Cancel is pressed with motion off,
        // and that click is still being handled.
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
}

// The sheet comes and goes with a short ease-out fade; with motion switched off it just
// shows or goes. The opacity effect is there only while it fades: a standing sheet draws
// as it is.
void WorkspacePickerSheet::fade(bool in)
{
    m_fade->stop();
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    // Both ends are reached at once here: any effect left from a fade is removed, and the view
    // goes without waiting for the `finished` handler.
    if (!MotionStyles::effective()) {
        setGraphicsEffect(nullptr);
        if (!in) {
            dropView();
            hide();
        }
        return;
    }
    // A fade that is interrupted goes on from where it stood. If a new request comes while the
    // sheet is fading out at 0.4, it rises from 0.4 to 1 instead of flashing; without an effect it
    // starts at 0 or 1.
    const qreal from = effect ? effect->opacity() : (in ? 0.0 : 1.0);
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(from);
    m_fadingIn = in;
    m_fade->setStartValue(from);
    m_fade->setEndValue(in ? 1.0 : 0.0);
    m_fade->start();
}

void WorkspacePickerSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
}

void WorkspacePickerSheet::close()
{
    // Only the request is cleared; the sheet follows through update. The view and model may be
    // gone when this returns, so callers copy what they need beforehand.
    m_window.panes().setWorkspacePicker(std::nullopt);
}

void WorkspacePickerSheet::cancel()
{
    close();
}

void WorkspacePickerSheet::add()
{
    WorkspacePickerModel *picker = model();
    // A second press while the first add is still running is ignored.
    if (!picker || picker->isAdding())
        return;
    QPointer<WorkspacePickerSheet> self(this);
    // The pane is fixed when Add is pressed, so the undo entry and the toast belong to the same
    // pane even if another becomes active meanwhile. Both pointers are guarded, as the window may
    // close before the outcome comes.
    QPointer<DirectoryModel> pane(m_window.panes().active());
    picker->add(pane ? pane->actions().undoStack() : nullptr, [self, pane](const std::optional<WorkspacePickerModel::Outcome> &outcome) {
        if (outcome && pane) {
            // An undo is offered only when the outcome allows it and also carries an entry to
            // undo.
            const bool undoable = outcome->canUndo && outcome->undoEntry;
            if (outcome->canUndo)
                pane->actions().showToast(PaneToast::make(outcome->message, outcome->detail, undoable), outcome->undoEntry);
            else // nothing came in: said as a refusal
                pane->actions().showToast(PaneToast::failure(outcome->message, outcome->detail));
        }
        // The sheet closes without an outcome too, then with no toast.
        if (self)
            self->close();
    });
}

void WorkspacePickerSheet::browse()
{
    WorkspacePickerModel *picker = model();
    if (!picker)
        return;
    // Kind and workspace are copied before close, which can take the model away.
    const bool images = picker->kind() == PickerItem::Kind::image;
    const QUuid workspace = picker->workspaceID();
    close();
    const Workspace *target = Workspaces::shared().find(workspace);
    if (!target)
        return;
    // The dialog belongs to the window, not to the sheet, which is fading out by now. It deletes
    // itself when closed.
    auto *dialog = new PickerBrowseDialog(window(), images ? tr("Add Images") : tr("Add Folders and Files"), images);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMessage(images ? tr("Choose images to add to “%1”. They stay where they are.",
                                   "Open panel's message when adding images to a workspace; the value is the workspace's name")
                                    .arg(target->name)
                              : tr("Choose folders and files to add to “%1”. They stay where they are.",
                                   "Open panel's message when adding folders and files to a workspace; the value is the "
                                   "workspace's name")
                                    .arg(target->name));
    dialog->setLabelText(QFileDialog::Accept, tr("Add", "The button of the file dialog that adds to a workspace"));
    if (images) {
        // Builds the filter from the formats Qt can read here: png and jpeg would give "Images
        // (*.png *.jpeg)".
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
        dialog->setNameFilter(tr("Images (%1)").arg(patterns.join(u' ')));
    }
    QPointer<ContentState> window(&m_window);
    // The handler keeps the workspace's id and a guarded window instead of `target` or the sheet,
    // since the dialog may stay open for long. The pane is the one active when the files are
    // chosen.
    connect(dialog, &QFileDialog::urlsSelected, dialog, [window, workspace](const QList<QUrl> &urls) {
        if (!window || urls.isEmpty())
            return;
        if (DirectoryModel *pane = window->panes().active())
            WorkspaceActions::addItemsLater(urls, workspace, *pane);
    });
    // Returns at once, so the connection has to be made before it.
    dialog->open();
}

void WorkspacePickerSheet::pasteLink()
{
    WorkspacePickerModel *picker = model();
    if (!picker)
        return;
    // Copied first for the same reason as in browse; the link is added only after the request has
    // been cleared.
    const QUuid workspace = picker->workspaceID();
    close();
    WorkspaceActions::addLinkToWorkspace(workspace, m_window);
}

void WorkspacePickerSheet::newLink()
{
    WorkspacePickerModel *picker = model();
    if (!picker)
        return;
    const QUuid workspace = picker->workspaceID();
    close();
    newLinkFor(workspace);
}

// The key window's add-link bar opens over the page, saving into the workspace.
void WorkspacePickerSheet::newLinkFor(const QUuid &workspace)
{
    // Each call makes a new id, so two requests in a row for the same workspace still differ.
    BookmarksUI::shared().setAdding(AddLinkRequest{QUuid::createUuid(), std::nullopt, workspace});
}

// Meant to run once: a second call would find this factory as the previous one and put two sheets
// into each window.
void registerWorkspacePicker()
{
    WorkspaceView::setPickerInstalled(true);
    ContentState::setLinkStart([](ContentState &window, const QUuid &workspace) {
        WorkspaceActions::addLinkToWorkspace(workspace, window);
    });
    // The picker lies over the window's content beside the New Workspace card.
    const WindowParts::WindowFactory previous = WindowParts::windowPart(WindowParts::WindowPart::draftCard);
    WindowParts::registerWindowPart(WindowParts::WindowPart::draftCard,
                                    [previous](ContentState &window, QWidget *parent) -> QWidget * {
                                        // The parent owns the sheet, so the pointer isn't kept.
                                        // What is returned is the earlier factory's widget, or
                                        // null when there was none.
                                        new WorkspacePickerSheet(window, parent);
                                        return previous ? previous(window, parent) : nullptr;
                                    });
}
