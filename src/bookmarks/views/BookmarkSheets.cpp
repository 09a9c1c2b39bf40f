/*
 * Builds the dialogs that edit a link's title, a link's tags, or a collection's name and symbol,
 * and decides when they open. Each sheet works on a copy taken when it is built and changes
 * nothing outside itself until its save() writes to the shared BookmarksUI or its store, so Cancel
 * has nothing to undo. BookmarkSheetHost collects requests from that same BookmarksUI when they
 * change or when focus moves. It passes a request for a new collection to the window's sidebar as
 * a draft and opens the others as sheets over the active window.
 */
#include "bookmarks/views/BookmarkSheets.h"

#include "app/ContentState.h"
#include "app/window/MainWindow.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/views/NewCollectionCard.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/PlainLabels.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace {

// Cancel is wired here, but the confirm button is only handed back through confirmOut, so the
// caller must connect it. The row has no parent until the caller adds it to a layout. A hint, if
// given, goes left of the stretch and the two buttons stay at the right edge.
QHBoxLayout *buttonRow(QDialog *dialog, const QString &confirm, QPushButton **confirmOut, QWidget *hint = nullptr)
{
    auto *row = new QHBoxLayout;
    if (hint)
        row->addWidget(hint);
    row->addStretch();
    auto *cancel = new QPushButton(QObject::tr("Cancel"), dialog);
    auto *ok = new QPushButton(confirm, dialog);
    // Return then presses the confirm button, which is how the title sheet is saved from the
    // keyboard.
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    row->addWidget(ok);
    *confirmOut = ok;
    return row;
}

QLabel *bookmarkSheetsHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(themedFont(15, QFont::Bold));
    return label;
}

}

NameSheet::NameSheet(const Bookmark &link, QWidget *parent) : QDialog(parent), m_link(link)
{
    setWindowTitle(tr("Edit Title"));
    setAccessibleName(tr("Edit Title"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(bookmarkSheetsHeading(tr("Edit Title"), this));
    m_field = new QLineEdit(link.title(), this);
    m_field->setPlaceholderText(tr("Title"));
    m_field->setAccessibleName(tr("Title"));
    m_field->setFixedWidth(320);
    layout->addWidget(m_field);
    QPushButton *ok = nullptr;
    layout->addLayout(buttonRow(this, tr("Save"), &ok));
    connect(ok, &QPushButton::clicked, this, &NameSheet::save);
    PlainLabels::keep(this); // a page's title is shown as typed
    // Selected whole, so typing replaces the old title at once.
    m_field->selectAll();
}

void NameSheet::save()
{
    // Goes through the page state and not straight to the store as the other two sheets do, and
    // takes the whole link as it was when the sheet opened.
    BookmarksUI::shared().renameFromSheet(m_link, m_field->text());
    accept();
}

// One form serves two jobs: with naming.collection set it starts from that collection's name and
// symbol and saves over them, without it the name is empty and the symbol is the default one.
CollectionSheet::CollectionSheet(const CollectionNaming &naming, QWidget *parent)
    : QDialog(parent), m_naming(naming), m_symbol(naming.collection ? naming.collection->shownSymbol() : BookmarkCollection::defaultSymbol())
{
    const QString title = naming.collection ? tr("Name and Icon") : tr("New Collection");
    setWindowTitle(title);
    setAccessibleName(title);
    // Eight cells of 40 make 320, the seven gaps of 8 between them 56 and the two side margins 40,
    // together 416. A change to the cell size, the spacing or the column count must change this
    // too.
    setFixedWidth(416);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    m_preview = new QLabel(this);
    m_preview->setFixedSize(52, 52);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAccessibleName(tr("Symbol"));
    header->addWidget(m_preview);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(bookmarkSheetsHeading(title, this));
    m_field = new QLineEdit(naming.collection ? naming.collection->name : QString(), this);
    m_field->setPlaceholderText(tr("Name"));
    m_field->setAccessibleName(tr("Name"));
    column->addWidget(m_field);
    header->addLayout(column, 1);
    layout->addLayout(header);
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const QStringList &symbols = BookmarkCollection::symbols();
    for (int i = 0; i < symbols.size(); ++i) {
        const QString name = symbols.at(i);
        auto *cell = new QPushButton(this);
        cell->setFixedSize(40, 40);
        cell->setCheckable(true);
        cell->setToolTip(name);
        // The dots become spaces in a copy, so a screen reader reads words; the tooltip and the
        // property keep the exact name.
        cell->setAccessibleName(QString(name).replace(QLatin1Char('.'), QLatin1Char(' ')));
        // refresh() finds out which symbol a cell stands for from this property.
        cell->setProperty("symbol", name);
        connect(cell, &QPushButton::clicked, this, [this, name] { pickSymbol(name); });
        // Rows of eight: the cell with index 10 lands in row 1, column 2.
        grid->addWidget(cell, i / 8, i % 8);
        m_cells.append(cell);
    }
    layout->addLayout(grid);
    layout->addLayout(buttonRow(this, naming.collection ? tr("Save") : tr("Create"), &m_save));
    connect(m_save, &QPushButton::clicked, this, &CollectionSheet::save);
    connect(m_field, &QLineEdit::textChanged, this, &CollectionSheet::refresh);
    connect(m_field, &QLineEdit::returnPressed, this, &CollectionSheet::save);
    PlainLabels::keep(this);
    m_field->setFocus();
    // Run last, because it touches the preview, the cells and the save button, which must all
    // exist by then.
    refresh();
}

void CollectionSheet::pickSymbol(const QString &symbol)
{
    m_symbol = symbol;
    refresh();
}

// Redraws the sheet from m_symbol and the field's text. Both a picked symbol and a typed letter
// end here, so the preview, the cells and the save button cannot drift apart.
void CollectionSheet::refresh()
{
    const ThemePalette palette = ThemePalette::current();
    const QColor accent = ViewColours::accent();
    // The accent at an alpha of 36 out of 255, about 14 percent. Corners scale with the theme: a
    // roundness of 0.5 gives the preview 6px here and the cells 4px below, since int() drops the
    // half of 4.5.
    m_preview->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,36); border-radius: %4px;")
                                 .arg(accent.red()).arg(accent.green()).arg(accent.blue()).arg(int(12 * palette.roundness)));
    m_preview->setPixmap(Symbols::pixmap(m_symbol, 24, palette.sidebarIcon.color(), devicePixelRatioF()));
    for (QPushButton *cell : m_cells) {
        const QString name = cell->property("symbol").toString();
        const bool chosen = name == m_symbol;
        // A click on the cell already chosen switches it off by itself; this switches it back on.
        cell->setChecked(chosen);
        cell->setIcon(Symbols::icon(name, chosen ? palette.onAccent.color() : palette.sidebarIcon.color()));
        cell->setIconSize(QSize(16, 16));
        cell->setStyleSheet(chosen ? QStringLiteral("QPushButton{border:none;border-radius:%1px;background:%2;}").arg(int(9 * palette.roundness)).arg(accent.name())
                                   : QStringLiteral("QPushButton{border:none;border-radius:%1px;background:rgba(128,128,128,20);}").arg(int(9 * palette.roundness)));
    }
    m_save->setEnabled(!m_field->text().trimmed().isEmpty());
}

void CollectionSheet::save()
{
    // Return in the field calls save() without going through the disabled button, so a blank name
    // has to be stopped here as well. Trimming is for the test alone: the store gets the text as
    // typed.
    if (m_field->text().trimmed().isEmpty())
        return;
    Bookmarks &store = BookmarksUI::shared().store();
    // Just the id of the copied collection is used, so the store's own entry is changed and not
    // the copy.
    if (m_naming.collection) {
        store.renameCollection(m_naming.collection->id, m_field->text());
        store.setCollectionSymbol(m_naming.collection->id, m_symbol);
    } else {
        // The collection has to be added first, since its new id is what the link is then filed
        // under.
        const QUuid id = store.addCollection(m_field->text(), m_symbol);
        if (m_naming.link)
            store.setCollection(*m_naming.link, id, true);
    }
    accept();
}

TagsSheet::TagsSheet(const Bookmark &link, QWidget *parent) : QDialog(parent), m_link(link)
{
    setWindowTitle(tr("Tags"));
    setAccessibleName(tr("Tags"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto *head = new QVBoxLayout;
    head->setSpacing(3);
    head->addWidget(bookmarkSheetsHeading(tr("Tags"), this));
    auto *subtitle = new QLabel(link.title(), this);
    subtitle->setFont(themedFont(12));
    QPalette secondary = subtitle->palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    subtitle->setPalette(secondary);
    head->addWidget(subtitle);
    layout->addLayout(head);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("design, swift"));
    m_field->setAccessibleName(tr("Tags"));
    m_field->setFixedWidth(360);
    // The store's copy, if the link is still saved.
    const auto current = BookmarksUI::shared().store().link(link.id);
    // Filled before textChanged is connected further down: refresh() needs the caption and the
    // grid, which are not built yet.
    m_field->setText((current ? current->tags : link.tags).join(QStringLiteral(", ")));
    layout->addWidget(m_field);
    m_caption = new QLabel(tr("Your tags"), this);
    m_caption->setFont(themedFont(11, QFont::DemiBold));
    m_caption->setPalette(secondary);
    layout->addWidget(m_caption);
    m_grid = new QWidget(this);
    m_grid->setFixedWidth(360);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(6);
    layout->addWidget(m_grid);
    auto *hint = new QLabel(tr("Commas or # between tags"), this);
    hint->setFont(themedFont(11));
    hint->setPalette(secondary);
    QPushButton *ok = nullptr;
    layout->addLayout(buttonRow(this, tr("Save"), &ok, hint));
    connect(ok, &QPushButton::clicked, this, &TagsSheet::save);
    connect(m_field, &QLineEdit::returnPressed, this, &TagsSheet::save);
    connect(m_field, &QLineEdit::textChanged, this, &TagsSheet::refresh);
    PlainLabels::keep(this); // a page's title is shown as typed
    m_field->setFocus();
    refresh();
}

// Tags in the order the store lists them, without those already in the field. The field is parsed
// anew at each call, so a tag deleted from it can be suggested again.
QStringList TagsSheet::suggestions() const
{
    const QStringList typed = Bookmarks::tags(m_field->text());
    QStringList out;
    for (const auto &[tag, count] : BookmarksUI::shared().store().allTags()) {
        Q_UNUSED(count);
        if (!typed.contains(tag))
            out << tag;
        if (out.size() == kSuggestions)
            break;
    }
    return out;
}

// Rebuilds the field from its parsed tags, so separators typed as # come out as commas. Setting
// the text fires textChanged, and that renews the suggestions.
void TagsSheet::addSuggestion(const QString &tag)
{
    QStringList tags = Bookmarks::tags(m_field->text());
    tags.append(tag);
    m_field->setText(tags.join(QStringLiteral(", ")));
}

void TagsSheet::refresh()
{
    // Taking an item out of the layout passes its ownership here, and deleting the item does not
    // delete the button it holds, so both are deleted.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList shown = suggestions();
    m_caption->setVisible(!shown.isEmpty());
    m_grid->setVisible(!shown.isEmpty());
    // Adaptive columns of at least 84 points in 360.
    const int columns = std::max(1, (360 + 6) / (84 + 6));
    // The width gives 366 / 90 = 4 columns, so the sixth tag (i = 5) goes to row 1, column 1, and
    // 24 suggestions fill six rows.
    for (int i = 0; i < shown.size(); ++i) {
        const QString tag = shown.at(i);
        auto *button = new QPushButton(QLatin1Char('#') + tag, m_grid);
        button->setAccessibleName(QLatin1Char('#') + tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { addSuggestion(tag); });
        m_gridLayout->addWidget(button, i / columns, i % columns);
    }
    // The number of rows may have changed, so the dialog is fitted to its content again.
    adjustSize();
}

void TagsSheet::save()
{
    BookmarksUI::shared().store().setTags(m_link.id, Bookmarks::tags(m_field->text()));
    accept();
}

// Both connections are queued, so take() runs from the event loop and is not entered again from
// inside itself when it changes the requests. The focus signal gives waiting requests another
// chance once a window becomes active.
BookmarkSheetHost::BookmarkSheetHost(QObject *parent) : QObject(parent)
{
    connect(&BookmarksUI::shared(), &BookmarksUI::requestsChanged, this, &BookmarkSheetHost::take, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &BookmarkSheetHost::take, Qt::QueuedConnection);
}

void BookmarkSheetHost::take()
{
    QWidget *window = QApplication::activeWindow();
    // Only a browser window shows the sheets; a dialog already up keeps them waiting.
    const bool key = window && window->inherits("QMainWindow") && !QApplication::activeModalWidget();
    BookmarksUI &ui = BookmarksUI::shared();
    // open() returns at once, so nothing here waits for the answer. The sheet deletes itself when
    // it closes, and being window modal it blocks its own window but leaves the others usable.
    auto open = [](QDialog *sheet) {
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
    };
    // A new collection is made in the key window's own card.
    if (auto *main = qobject_cast<MainWindow *>(window); main && key && ui.creatingCollection()) {
        // Copied out before the request is cleared, and cleared before the draft is set, so a
        // later take() does not start the same collection twice.
        const CollectionNaming naming = *ui.creatingCollection();
        ui.setCreatingCollection(std::nullopt);
        std::optional<QUrl> link;
        // The request names the link by id while the draft wants its address. If the link has been
        // deleted meanwhile, the draft simply starts without one.
        if (naming.link)
            if (const std::optional<Bookmark> saved = ui.store().link(*naming.link))
                link = saved->url;
        NewCollectionCardHost::ensure(main, main->state());
        main->state().panes().setSidebarDraft(SidebarDrafts::newCollection(link));
    }
    const auto sheets = ui.takeSheets(key);
    if (!sheets)
        return;
    // The three tests are independent, so one call can open more than one sheet.
    if (sheets->renaming)
        open(new NameSheet(*sheets->renaming, window));
    if (sheets->naming)
        open(new CollectionSheet(*sheets->naming, window));
    if (sheets->tagging)
        open(new TagsSheet(*sheets->tagging, window));
}
