/*
 * Shows an archive as a tree beside a preview of the picked entry. The loader's states, partial or
 * whole, arrive in apply(), which stores them in m_state. From that state, the open folders and
 * the search text, refresh() builds the rows, and showStage() matches the right side to m_picked.
 * Clicks go through pick(), arrow keys through moveKey() or treeKey(), which move the pick with
 * pickRow(). Set m_picked before calling refresh() or showStage(), as both read it.
 */
#include "tools/archive/views/ArchiveBrowser.h"

#include "browser/model/ArchiveActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/PeekKeys.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "tools/archive/ArchiveLoader.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/views/ArchiveFileStage.h"
#include "tools/archive/views/ArchiveList.h"
#include "tools/archive/views/ArchiveViewBits.h"
#include "settings/views/ClearButton.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Names the translation context outright, so the free helpers and lambdas here share one with the
// class.
QString archiveBrowserTr(const char *text)
{
    return QCoreApplication::translate("ArchiveBrowser", text);
}

// A faint rounded panel behind the list and the placeholders.
class ArchiveBrowserWell : public QWidget {
public:
    ArchiveBrowserWell(qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is taken from the look at every paint, so a changed look shows at the next
        // repaint. An alpha of 0.04 is about 10 of 255, a tint rather than a panel colour.
        QColor fill = ViewLook::current(this).primary;
        fill.setAlphaF(0.04);
        NameText::fillRounded(painter, rect(), m_radius, fill);
    }

private:
    qreal m_radius;
};

QLabel *archiveBrowserSecondary(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A palette role rather than a fixed colour lets the text follow palette changes.
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

}

ArchiveBrowser::ArchiveBrowser(DirectoryModel *pane, const FileItem &item, QWidget *parent)
    : ArchiveListedView(pane, item, parent)
{
    setObjectName(QStringLiteral("archiveBrowser"));
    setAccessibleName(archiveBrowserTr("Inside %1").arg(PathText::shown(item.name)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The list column.
    auto *left = new QWidget(this);
    // Inside another browser's stage there is less room: the list shares it with the stage.
    const bool nested = nesting(parent) > 0;
    // The 14 is the column's right margin, so 320 is left for the list. A nested browser may
    // squeeze the column down to 150; an outermost one keeps it at 334 whatever the window's
    // width.
    if (nested) {
        left->setMinimumWidth(150);
        left->setMaximumWidth(320 + 14);
    } else {
        left->setFixedWidth(320 + 14);
    }
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 14, 0);
    column->setSpacing(8);
    m_query = new QLineEdit(left);
    m_query->setPlaceholderText(archiveBrowserTr("Find inside"));
    m_query->setAccessibleName(archiveBrowserTr("Find inside"));
    ClearButton::add(m_query);
    column->addWidget(m_query);
    // Page 0 is the text and page 1 the listing. apply() switches by these numbers, so the order
    // of the two addWidget calls matters.
    m_listStack = new QStackedWidget(left);
    // Reading or failed: one text.
    auto *textPage = new QWidget(m_listStack);
    auto *textColumn = new QVBoxLayout(textPage);
    textColumn->setContentsMargins(0, 0, 0, 0);
    m_stateText = archiveBrowserSecondary(archiveBrowserTr("Looking inside…"), textPage);
    textColumn->addWidget(m_stateText);
    textColumn->addStretch();
    m_listStack->addWidget(textPage);
    // Read: summary, list, lock note, buttons.
    auto *readPage = new QWidget(m_listStack);
    auto *readColumn = new QVBoxLayout(readPage);
    readColumn->setContentsMargins(0, 0, 0, 0);
    readColumn->setSpacing(8);
    m_summary = archiveBrowserSecondary(QString(), readPage);
    m_summary->setFont(ViewLook::font(11.5));
    readColumn->addWidget(m_summary);
    auto *well = new ArchiveBrowserWell(10, readPage);
    auto *wellColumn = new QVBoxLayout(well);
    wellColumn->setContentsMargins(4, 4, 4, 4);
    wellColumn->setSpacing(0);
    m_list = new ArchiveList(m_rows, well);
    m_list->setArchive(item.path());
    m_list->setAccessibleName(archiveBrowserTr("Inside %1").arg(PathText::shown(item.name)));
    wellColumn->addWidget(m_list, 1);
    // Shares the well with the list and stays hidden until refresh() finds a search without
    // matches.
    m_nothing = archiveBrowserSecondary(archiveBrowserTr("Nothing inside by that name."), well);
    m_nothing->setContentsMargins(8, 8, 8, 8);
    m_nothing->hide();
    wellColumn->addWidget(m_nothing);
    readColumn->addWidget(well, 1);
    m_lockRow = makeArchiveLockRow(this, ViewLook::font(11), readPage).row;
    readColumn->addWidget(m_lockRow);
    m_cutNote = archiveBrowserSecondary(QString(), readPage);
    m_cutNote->setObjectName(QStringLiteral("archiveCutNote"));
    m_cutNote->setFont(ViewLook::font(11));
    m_cutNote->hide();
    readColumn->addWidget(m_cutNote);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_openCopy = new QPushButton(archiveBrowserTr("Open a Copy"), readPage);
    m_openCopy->setAccessibleName(archiveBrowserTr("Open a Copy"));
    m_unpack = new QPushButton(archiveBrowserTr("Unpack"), readPage);
    m_unpack->setAccessibleName(archiveBrowserTr("Unpack"));
    m_unpack->setDefault(true);
    // %1 becomes the platform's own way of writing the Undo shortcut, such as Ctrl+Z.
    m_unpack->setToolTip(archiveBrowserTr("Unpack it beside the archive, in one folder (%1 puts that in the Trash)")
                             .arg(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    buttons->addWidget(m_openCopy);
    buttons->addStretch();
    buttons->addWidget(m_unpack);
    readColumn->addLayout(buttons);
    m_listStack->addWidget(readPage);
    column->addWidget(m_listStack, 1);
    // Nested, list and stage both have stretch 1 and share the width, the list up to its maximum.
    // Otherwise the list has stretch 0 and the stage takes all the extra width.
    row->addWidget(left, nested ? 1 : 0);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    row->addWidget(divider);

    // The stage: a placeholder panel, or the picked file.
    auto *stageBox = new QWidget(this);
    auto *stageLayout = new QVBoxLayout(stageBox);
    stageLayout->setContentsMargins(14, 0, 0, 0);
    // Holds the placeholder for good and at most one file stage beside it, which showStage() adds
    // and deletes.
    m_right = new QStackedWidget(stageBox);
    m_placeholder = new ArchiveBrowserWell(12, m_right);
    auto *placeholderColumn = new QVBoxLayout(m_placeholder);
    placeholderColumn->setContentsMargins(24, 24, 24, 24);
    placeholderColumn->setSpacing(12);
    placeholderColumn->addStretch();
    m_placeholderSymbol = new QLabel(m_placeholder);
    m_placeholderSymbol->setAlignment(Qt::AlignCenter);
    m_placeholderText = archiveBrowserSecondary(QString(), m_placeholder);
    m_placeholderText->setAlignment(Qt::AlignCenter);
    placeholderColumn->addWidget(m_placeholderSymbol);
    placeholderColumn->addWidget(m_placeholderText);
    placeholderColumn->addStretch();
    m_right->addWidget(m_placeholder);
    stageLayout->addWidget(m_right);
    row->addWidget(stageBox, 1);

    // Partial and final states take the same path; apply() tells them apart with isRead().
    connect(m_loader, &ArchiveLoader::readSoFar, this, &ArchiveBrowser::apply);
    connect(m_loader, &ArchiveLoader::loaded, this, &ArchiveBrowser::apply);
    connect(m_query, &QLineEdit::textChanged, this, &ArchiveBrowser::refresh);
    connect(m_list, &ArchiveList::toggled, this, &ArchiveBrowser::toggle);
    // The list reports only an id. An id that no longer has a node is ignored.
    connect(m_list, &ArchiveList::picked, this, [this](const QString &id) {
        if (const std::optional<Archive::Node> node = m_rows->nodeOf(id))
            pick(*node);
    });
    // The lambdas read the pane and the path when called, not now, so they see a pane that has
    // gone as null and use the new path after setItem().
    wireArchiveListCopies(m_list, m_rows, [this] { return m_pane.data(); }, [this] { return m_item.path(); });
    // The result says whether the key had a use here. Left and Right come back false when the tree
    // has nothing to do with them.
    m_list->setKeyHandler([this](int key) {
        if (key == Qt::Key_Up)
            return moveKey(-1);
        if (key == Qt::Key_Down)
            return moveKey(1);
        return treeKey(key, true);
    });
    connect(m_openCopy, &QPushButton::clicked, this, &ArchiveBrowser::openPickedCopy);
    connect(m_unpack, &QPushButton::clicked, this, &ArchiveBrowser::unpack);
    // The first page and the placeholder are in place and the signals connected before follow()
    // starts the reading, so no state can arrive unheard.
    m_listStack->setCurrentIndex(0);
    showStage();
    m_loader->follow(item);
}

void ArchiveBrowser::setItem(const FileItem &item)
{
    m_item = item;
    m_loader->follow(item); // the old listing stays on screen meanwhile
}

void ArchiveBrowser::apply(const ArchiveState &state)
{
    // States that shows() turns down leave everything on screen untouched.
    if (!shows(state))
        return;
    openAtFirst(state);
    // Runs only on the step from not read to read, so a further whole listing on top of one leaves
    // the pick alone. Only the outermost browser, where nesting is 1, picks by itself. A user's
    // pick is looked up again by id for fresh values; if the id is gone, the old node is kept.
    if (state.isRead() && !m_state.isRead()) {
        // The first file is picked once the whole listing is there (each pick makes a copy);
        // a pick the user made meanwhile stays, as the whole listing has it.
        if (!m_userPicked && nesting(this) == 1)
            m_picked = ArchiveRows::firstFile(state.listing->nodes);
        else if (m_picked)
            m_picked = ArchiveRows::find(state.listing->nodes, m_picked->id).value_or(*m_picked);
    }
    // Stored before the calls below, since refresh() works from m_state and not from the argument.
    m_state = state;
    if (!state.hasListing()) {
        // Forgetting that the user picked lets the outermost browser choose a first file again
        // once a later reading succeeds. m_picked itself is kept, so its stage stays.
        m_userPicked = false;
        m_stateText->setText(state.failure);
        m_listStack->setCurrentIndex(0);
        showStage();
        return;
    }
    const Archive::Listing &listing = *state.listing;
    m_summary->setText(summaryText());
    m_lockRow->setVisible(listing.hasLocked);
    m_unpack->setEnabled(!listing.hasLocked);
    // Focus moves only when the list page replaces the text page. Partial states can follow one
    // another, and focusing each time would pull the user out of the search field while typing.
    const bool comesOnScreen = m_listStack->currentIndex() != 1;
    m_listStack->setCurrentIndex(1);
    refresh();
    showStage();
    if (comesOnScreen)
        m_list->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the rows and all that depends on them: the mark, the notes, the button and the keys
// offered to Peek. It runs after a new state, a typed character, a toggle or a pick, and does
// nothing before the first listing.
void ArchiveBrowser::refresh()
{
    if (!m_state.hasListing())
        return;
    m_rows->setRows(ArchiveRows::rows(m_state.listing->nodes, m_open, m_query->text(), m_state.index.get()));
    m_rows->setPicked(m_picked ? m_picked->id : QString());
    // An archive with no rows and no search text is just empty, so the note about the name stays
    // hidden then.
    const bool nothing = m_rows->rowCount() == 0 && !m_query->text().isEmpty();
    m_nothing->setVisible(nothing);
    // A cut listing says so, and a search in it says what it cannot see.
    const bool cut = m_state.isRead() && m_state.listing->isCut;
    m_cutNote->setVisible(cut);
    if (cut)
        m_cutNote->setText(m_query->text().isEmpty() ? archiveCutNote(ArchiveState::kViewLimit)
                                                     : archiveCutSearchNote(ArchiveState::kViewLimit));
    m_openCopy->setEnabled(m_picked && !m_picked->isFolder && !m_picked->isLocked);
    offerTreeKeys();
}

void ArchiveBrowser::toggle(const QString &id)
{
    m_userOpened = true;
    // remove() returns true if the id was in the set, so an open folder closes here and a closed
    // one is added.
    if (!m_open.remove(id))
        m_open.insert(id);
    refresh();
}

void ArchiveBrowser::pick(const Archive::Node &node)
{
    // Compared before m_picked is overwritten. Clicking the same entry again then leaves its stage
    // alone, while a folder still opens or closes.
    const bool changed = !m_picked || m_picked->id != node.id;
    m_picked = node;
    m_userPicked = true;
    // Takes the focus to the list so that the arrow keys go on from the clicked row.
    m_list->setFocus(Qt::MouseFocusReason);
    // While searching (any character, spaces too) a folder is only picked.
    if (node.isFolder && m_query->text().isEmpty())
        toggle(node.id);
    else
        refresh();
    if (changed)
        showStage();
}

// Walks up the parents and counts the browsers on the way. Null gives 0, the outermost browser
// gives 1, and a widget in a browser inside that one gives 2.
int ArchiveBrowser::nesting(const QWidget *widget)
{
    int count = 0;
    for (const QWidget *at = widget; at; at = at->parentWidget())
        count += qobject_cast<const ArchiveBrowser *>(at) ? 1 : 0;
    return count;
}

// Moves the pick by `by` rows and stops at the ends. With no rows the key is left unused.
bool ArchiveBrowser::moveKey(int by)
{
    const int count = m_rows->rowCount();
    if (count == 0)
        return false;
    const int at = m_picked ? m_rows->rowOf(m_picked->id) : -1;
    // Without a pick, or with one hidden in a closed folder or by the search, either key starts at
    // row 0. With 5 rows and the last picked, Down gives clamp(5, 0, 4) = 4 and the pick stays.
    pickRow(at < 0 ? 0 : std::clamp(at + by, 0, count - 1));
    return true;
}

// Right opens the picked folder, or steps into it when open; Left closes it, or steps out
// to the folder above. Other rows, and the flat rows of a search, leave the key to Peek.
bool ArchiveBrowser::treeKey(int key, bool act)
{
    // With `act` false nothing below changes any state, which lets offerTreeKeys() ask ahead. Both
    // values of `act` must give the same answer, or the keys offered would differ from the keys
    // used.
    if ((key != Qt::Key_Right && key != Qt::Key_Left) || !m_query->text().isEmpty() || !m_picked)
        return false;
    const int at = m_rows->rowOf(m_picked->id);
    if (at < 0)
        return false;
    const ArchiveRows::Row row = m_rows->rows().at(at);
    if (key == Qt::Key_Right) {
        if (!row.node->isFolder)
            return false;
        // On an open folder the next row is its first child only if it lies deeper. An open folder
        // without children still takes the key and does nothing, so Right does not jump to another
        // item.
        if (act && !row.isOpen)
            toggle(row.node->id);
        else if (act && at + 1 < m_rows->rowCount() && m_rows->rows().at(at + 1).depth > row.depth)
            pickRow(at + 1);
        return true;
    }
    if (row.isOpen) {
        if (act)
            toggle(row.node->id);
        return true;
    }
    // The nearest row above with a smaller depth is the parent. With depths 0, 1, 1 and row 2
    // picked, row 1 is passed over and row 0 is picked. A closed row at depth 0 has no parent, so
    // Left stays with Peek.
    for (int above = at - 1; above >= 0 && row.depth > 0; --above)
        if (m_rows->rows().at(above).depth < row.depth) {
            if (act)
                pickRow(above);
            return true;
        }
    return false;
}

// Peek moves to the next item on Left and Right unless the list has a use for them now.
void ArchiveBrowser::offerTreeKeys()
{
    // The answer depends on the rows, the pick and the search text, so refresh() and pickRow()
    // both call this after changing them. An empty list offers neither key.
    QList<int> keys;
    for (const int key : {int(Qt::Key_Left), int(Qt::Key_Right)})
        if (treeKey(key, false))
            keys.append(key);
    m_list->setProperty(PeekKeys::kTakesKeys, QVariant::fromValue(keys));
}

// The keyboard's lighter counterpart of pick(): the rows stay as they are, so only the mark, the
// button and the offered keys are updated, and a folder is not toggled. `next` must be a valid
// row.
void ArchiveBrowser::pickRow(int next)
{
    const Archive::Node node = *m_rows->rows().at(next).node;
    const bool changed = !m_picked || m_picked->id != node.id;
    m_picked = node;
    m_userPicked = true;
    m_rows->setPicked(node.id);
    m_openCopy->setEnabled(!node.isFolder && !node.isLocked);
    m_list->scrollTo(m_rows->index(next));
    offerTreeKeys();
    if (changed)
        showStage();
}

void ArchiveBrowser::showStage()
{
    // A new pick is a new stage: the old one goes, with its copy.
    if (m_stage && (!m_picked || m_picked->isFolder || m_picked->isLocked || m_stage->node().id != m_picked->id)) {
        m_right->removeWidget(m_stage);
        delete m_stage.data();
    }
    const QColor tertiary = ViewLook::current(this).tertiary;
    const auto placeholder = [&](const QString &symbol, const QString &text) {
        // Drawn at the screen's pixel ratio to stay sharp. The picture gets the text as its
        // accessible name, as it has no words of its own.
        m_placeholderSymbol->setPixmap(Symbols::pixmap(symbol, 44, tertiary, devicePixelRatioF()));
        m_placeholderSymbol->setAccessibleName(text);
        m_placeholderText->setText(text);
        m_right->setCurrentWidget(m_placeholder);
    };
    if (!m_picked) {
        placeholder(QStringLiteral("doc.zipper"), archiveBrowserTr("Pick a file to see it"));
        return;
    }
    if (m_picked->isFolder) {
        const int files = m_picked->fileCount;
        placeholder(QStringLiteral("folder"),
                    Counts::text(files, archiveBrowserTr("1 file"), archiveBrowserTr("%1 files")));
        return;
    }
    if (m_picked->isLocked) {
        placeholder(QStringLiteral("lock"), Archive::Failure::of(Archive::Failure::Kind::locked).description());
        return;
    }
    if (!m_stage) {
        m_stage = new ArchiveFileStage(m_pane, m_item.path(), *m_picked, m_right);
        m_right->addWidget(m_stage);
    }
    m_right->setCurrentWidget(m_stage);
}

void ArchiveBrowser::openPickedCopy()
{
    // Checks again what the button's enabled state covers for folders, since this can also be
    // called directly.
    if (m_pane && m_picked && !m_picked->isFolder)
        ArchiveActions::of(m_pane)->openEntry(m_picked->id, m_picked->name, m_item.path());
}

void ArchiveBrowser::unpack()
{
    if (!m_pane || !m_state.hasListing())
        return;
    // Everything needed is copied into locals first. Closing Peek can take this browser and its
    // members with it, so no member may be touched after closePeek().
    const std::optional<Archive::Listing> listing = unpackListing();
    const QString path = m_item.path();
    const QPointer<DirectoryModel> pane = m_pane;
    pane->opening().closePeek(); // this browser goes with Peek
    ArchiveActions::of(pane)->unpack(path, listing, false);
}
