/*
 * Builds the retro preview as a scrolling column of titled boxes, once, in the constructor.
 * Without a picked item there is a single box with a line of text; with one, a box of task links
 * stands above a box of details, which is a FolderPreview for a folder and a picture, media bar
 * and rows for a file. The window's Chrome callbacks make the boxes and links, while this class
 * fills them and keeps pointers for its accessors. After construction only the player's changed
 * signal alters what shows, through updateMedia.
 */
#include "browser/preview/views/RetroPreviewBoxes.h"

#include "browser/model/DirectoryModel.h"
#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/preview/views/PreviewPicture.h"
#include "browser/views/ListRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/PathText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The context string here has to stay the same as the one in the row labels' macros and in
// fileDetails, or their translations are looked up in different places.
QString retroText(const char *text, const char *comment = nullptr)
{
    // The other desktop's words ("Quick Look", "Finder") become this one's.
    return QCoreApplication::translate("RetroPreviewBoxes", text, comment);
}

// The four rows of a file's details, in order, with their translator comments.
const struct {
    // The macro only marks the two strings for translation and leaves them as they are;
    // fileDetails translates them when it makes the rows.
    const char *source;
    const char *comment;
} kRetroRowLabels[] = {
    QT_TRANSLATE_NOOP3("RetroPreviewBoxes", "Created", "a file's creation date"),
    QT_TRANSLATE_NOOP3("RetroPreviewBoxes", "Modified", "a file's modification date"),
    QT_TRANSLATE_NOOP3("RetroPreviewBoxes", "Added", "the date a file came into its folder"),
    QT_TRANSLATE_NOOP3("RetroPreviewBoxes", "Where", "the folder a file lives in"),
};

// Plain text matters because file names pass through here: a name such as "<b>a</b>" shows as
// typed instead of turning bold.
QLabel *retroWrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

}

// Both functions in `chrome` are called without a test, so the caller must pass one that converts
// to true. `model` and `player` may be null; a palette without a retro look falls back to a
// default RetroLook.
RetroPreviewBoxes::RetroPreviewBoxes(DirectoryModel *model, const PreviewPaneContent &content, PreviewPlayer *player,
                                     const ThemePalette &palette, const Chrome &chrome,
                                     const FolderPreview::Hooks &reveal, QWidget *parent)
    : QWidget(parent), m_model(model), m_content(content), m_player(player), m_palette(palette),
      m_look(palette.retroLook.value_or(RetroLook{})), m_chrome(chrome), m_reveal(reveal)
{
    setObjectName(QStringLiteral("retroPreviewBoxes"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->verticalScrollBar()->setAccessibleName(retroText("Scroll the preview"));
    // Behind the boxes, the look's pane gradient from top to bottom.
    QLinearGradient fill(0, 0, 0, 1);
    // In object mode the coordinates run from 0 to 1 over the painted area, so the gradient spans
    // the viewport at whatever height it has.
    fill.setCoordinateMode(QGradient::ObjectMode);
    fill.setColorAt(0, m_look.paneTop.color());
    fill.setColorAt(1, m_look.paneBottom.color());
    QPalette colours = scroll->viewport()->palette();
    colours.setBrush(QPalette::Window, QBrush(fill));
    scroll->viewport()->setPalette(colours);
    scroll->viewport()->setAutoFillBackground(true);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    // The page stays unfilled so the viewport's gradient shows between the boxes and stands still
    // while they scroll.
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    if (!content.item) {
        const int count = content.selectedCount;
        QString text;
        // A count of 1 can come without an item, as the selection also counts URLs that are not
        // listed; it reads like an empty selection. From 2 on the count is shown, with the total
        // size when there is one.
        if (count < 2)
            text = retroText("Select a file to see its details. Press Space for Peek.");
        else if (const QString total = model ? PreviewPaneContent::totalSizeText(model->selectedTotalSize()) : QString(); !total.isEmpty())
            text = retroText("%1 items selected, %2", "the count of selected items and their size together").arg(QLocale().toString(count), total);
        else
            text = retroText("%1 items selected", "the count of selected items").arg(QLocale().toString(count));
        m_details = retroWrapped(text, page);
        addBox(column, retroText("Details", "the title of the box of details"), m_details);
    } else {
        const FileItem &item = *content.item;
        addBox(column, item.isFolder ? retroText("Folder Tasks") : retroText("File Tasks"), taskBox(item));
        QWidget *details = nullptr;
        if (item.isFolder) {
            // The task box above already offers the folder's tasks, so a copy of the hooks turns
            // the preview's own actions off and leaves `reveal` as it was.
            FolderPreview::Hooks hooks = reveal;
            hooks.showsActions = false;
            m_folder = new FolderPreview(model, item, hooks, page);
            details = m_folder;
        } else {
            details = fileDetails(item);
        }
        addBox(column, retroText("Details", "the title of the box of details"), details);
    }
    // Takes the spare height, so short content stays at the top instead of spreading out.
    column->addStretch();
    // Comes after the page has its layout, as QScrollArea requires for the page to show; the
    // scroll area owns the page from here on.
    scroll->setWidget(page);
    if (m_player)
        connect(m_player, &PreviewPlayer::changed, this, &RetroPreviewBoxes::updateMedia);
    // The player may already hold this file when the boxes are made, so the first state is set
    // here without waiting for a signal.
    updateMedia();
}

// `body` may come without a parent, as those from taskBox and fileDetails do; the chrome's
// taskPane receives it together with the page as parent. Titles are recorded in the order the
// boxes stand.
void RetroPreviewBoxes::addBox(QVBoxLayout *column, const QString &title, QWidget *body)
{
    QWidget *box = m_chrome.taskPane(title, m_look, body, column->parentWidget());
    box->setAccessibleName(title);
    m_titles << title;
    column->addWidget(box);
}

QWidget *RetroPreviewBoxes::taskBox(const FileItem &item)
{
    auto *body = new QWidget;
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    struct Task {
        QString title;
        const char *symbol;
        bool forFolders;
        std::function<void()> action;
        bool enabled = true;
    };
    const QString path = item.path();
    // The actions capture copies and a guarded pointer, not `this` or the `item` reference, so
    // they depend on neither staying alive; once the model is gone, a click does nothing.
    const QPointer<DirectoryModel> model = m_model;
    const FileItem picked = item;
    // The order here is the order on screen. A file gets all four links, a folder only the two
    // marked true. Whether the location can be shown is asked once, now; a missing canReveal
    // counts as yes, a missing reveal as no.
    const Task tasks[] = {
        {item.isFolder ? retroText("Open this folder") : retroText("Open this file"), "arrow.right", true,
         [model, picked] { if (model) model->opening().open(picked); }},
        {retroText("Open Item Location"), "folder", true,
         [reveal = m_reveal.reveal, path] { if (reveal) reveal({path}); },
         m_reveal.reveal && (!m_reveal.canReveal || m_reveal.canReveal())},
        // The rename field opens in the folder view: this look has none of its own.
        {retroText("Rename this file"), "pencil", false, [model, path] { if (model) model->actions().startRename(path, false); }},
        {retroText("Copy its name"), "doc.on.doc", false, [model, path] { if (model) model->actions().copyName(path); }},
    };
    for (const Task &task : tasks) {
        if (item.isFolder && !task.forFolders)
            continue;
        QAbstractButton *link = m_chrome.taskLink(task.title, QString::fromLatin1(task.symbol), m_look, body);
        link->setAccessibleName(task.title);
        // Only a missing file manager disables a task: a control that cannot act is never enabled.
        link->setEnabled(task.enabled);
        // The connection keeps its own copy of the action, which therefore outlives the local
        // array.
        connect(link, &QAbstractButton::clicked, this, task.action);
        lines->addWidget(link, 0, Qt::AlignLeading);
        m_tasks << link;
    }
    return body;
}

// Sets m_picture and m_mediaBar together, which updateMedia relies on when it tests only the bar,
// and fills m_rows for rowValue.
QWidget *RetroPreviewBoxes::fileDetails(const FileItem &item)
{
    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_picture = new PreviewPicture(body, PreviewPicture::Frame::retro);
    m_picture->setItem(item);
    stack->addWidget(m_picture);
    m_mediaBar = new PreviewMediaBar(m_player, body);
    stack->addWidget(m_mediaBar);

    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    auto *name = retroWrapped(PathText::shown(item.name), body);
    name->setFont(ViewLook::headlineFont());
    name->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    names->addWidget(name);
    names->addWidget(retroWrapped(item.kind + QStringLiteral(" · ") + SizeText::itemSize(item.size, item.isDirectoryOnDisk), body));
    stack->addLayout(names);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    const QFont callout = ViewLook::font(12);
    // Must match kRetroRowLabels in order and number: the loop below pairs them by index and runs
    // to the number of labels, so a label without a value here would read past the end.
    const QString values[] = {
        ListRows::listDateText(item.created()),
        ListRows::listDateText(item.modified),
        ListRows::listDateText(item.added()),
        PreviewPaneContent::placeText(item.path(), QDir::homePath()),
    };
    for (int i = 0; i < int(std::size(kRetroRowLabels)); ++i) {
        auto *label = new QLabel(QCoreApplication::translate("RetroPreviewBoxes", kRetroRowLabels[i].source, kRetroRowLabels[i].comment), body);
        label->setFont(callout);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        auto *value = retroWrapped(values[i], body);
        value->setFont(callout);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Gives the value its row's name, so a screen reader can tell, for instance, the created
        // date from the modified one.
        value->setAccessibleName(label->text());
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_rows.append(qMakePair(label, value));
    }
    // Extra width goes to the values, where long folder paths wrap; the labels keep to their own
    // width.
    grid->setColumnStretch(1, 1);
    stack->addLayout(grid);
    return body;
}

// Runs at construction and on each change of the player. Returns early for a folder or an empty
// selection, which have no media bar, and when there is no player.
void RetroPreviewBoxes::updateMedia()
{
    if (!m_mediaBar || !m_content.item || !m_player)
        return;
    // The test for empty keeps a player that holds nothing from matching an item whose path is
    // empty.
    const bool held = !m_player->url().isEmpty() && m_player->url() == m_content.item->path();
    m_mediaBar->setVisible(held);
    // A held sound file shows the bar but keeps its picture; only a held video with an engine puts
    // the surface in its place. Once the player moves to another file, the bar hides and the
    // picture returns.
    m_picture->showVideo(m_player, held && m_content.item->category == FileCategory::videos && m_player->engine());
}

QString RetroPreviewBoxes::detailsText() const { return m_details ? m_details->text() : QString(); }

// Compares with the label as shown, so callers pass the translated text. An unknown label gives an
// empty string, as does a row whose value is empty.
QString RetroPreviewBoxes::rowValue(const QString &label) const
{
    for (const auto &[name, value] : m_rows)
        if (name->text() == label)
            return value->text();
    return {};
}
