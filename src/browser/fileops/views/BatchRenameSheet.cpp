/*
 * Shows how a batch rename rule would change each name and hands the rows to the pane once the
 * user agrees. Edits change m_rule and call recompute(), which works the rows out at once or, for
 * a long list, on a worker through startPreview(); both ways end in showRows(), which fills the
 * table and the footer. The rule and listing number behind the rows on screen are kept beside the
 * wanted ones, and while they differ Rename stays disabled. The rows are borrowed from m_preview,
 * which must outlive their use.
 */
#include "browser/fileops/views/BatchRenameSheet.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/ViewLook.h"
#include "platform/Arrivals.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"
#include "settings/views/PlainLabels.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// listHeight() counts on this height: ten rows of 29 make exactly the 290 of kMaxListHeight, so a
// full list ends on a whole row.
constexpr int kBatchRenameSheetRowHeight = 29;
constexpr int kMaxListHeight = 290;

// An invalid colour, which is the default, leaves the label's palette as it is.
QLabel *textLabel(const QString &text, QWidget *parent, const QColor &colour = {})
{
    auto *label = new QLabel(text, parent);
    label->setFont(ViewLook::font(13));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

}

// The rows of the sheet: old name, arrow, new name (red with a problem).
class BatchRenameRowsModel : public QAbstractTableModel {
public:
    BatchRenameRowsModel(const ViewLook &look, QObject *parent) : QAbstractTableModel(parent), m_look(look) {}
    // As many rows as before (one an item) only change their texts: the view reads again only
    // the rows it shows, where a reset would have it lay out every row anew.
    void show(const QList<BatchRenameRow> *rows)
    {
        // The pointers are not compared, as the same list may come back with new texts in it. The
        // first call, a null list or another number of rows takes the reset below.
        if (m_rows && rows && m_rows->size() == rows->size()) {
            m_rows = rows;
            // An empty list has no last row to name: index(-1, 2) would not be valid.
            if (!rows->isEmpty())
                Q_EMIT dataChanged(index(0, 0), index(int(rows->size()) - 1, 2));
            return;
        }
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // A table's cells have no children, so a valid parent gets 0 rows, as does a model that was
    // given no list yet.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() || !m_rows ? 0 : int(m_rows->size()); }
    int columnCount(const QModelIndex &) const override { return 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_rows || index.row() >= m_rows->size())
            return {};
        const BatchRenameRow &row = m_rows->at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? PathText::shown(row.oldName)
                : index.column() == 1  ? QStringLiteral("→")
                                       : PathText::shown(row.newName);
        case Qt::ForegroundRole:
            if (index.column() == 0)
                return m_look.secondary;
            if (index.column() == 1) {
                // The arrow is in the accent colour where the name changes and half transparent
                // where it stays the same.
                QColor dim = m_look.secondary;
                dim.setAlphaF(0.5);
                return row.changes() ? m_look.accent : dim;
            }
            return row.problem ? QColor(0xD7, 0x26, 0x1E) : m_look.primary;
        case Qt::FontRole: {
            QFont font = ViewLook::font(12.5, index.column() == 2 ? QFont::DemiBold : QFont::Normal);
            if (index.column() == 1)
                font = ViewLook::font(10, QFont::Bold);
            return font;
        }
        case Qt::ToolTipRole:
            return row.problem ? PlainLabels::tip(*row.problem) : QString();
        case Qt::AccessibleTextRole:
            // Each cell speaks the whole change, since an arrow or one name alone would tell a
            // screen reader's user little.
            return row.problem ? BatchRenameSheet::tr("%1 becomes %2. %3")
                                     .arg(PathText::shown(row.oldName), PathText::shown(row.newName), *row.problem)
                               : BatchRenameSheet::tr("%1 becomes %2").arg(PathText::shown(row.oldName),
                                                                            PathText::shown(row.newName));
        default:
            return {};
        }
    }

private:
    ViewLook m_look;
    // Borrowed, never freed here: whoever calls show() keeps the list alive while the model has
    // it.
    const QList<BatchRenameRow> *m_rows = nullptr;
};

BatchRenameSheet::BatchRenameSheet(DirectoryModel *pane, const BatchRenameRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_pane(pane)
    , m_request(request)
    , m_preview(std::make_shared<BatchRename::Preview>(BatchRename::itemsOf(request.items),
                                                       BatchRename::ListedNames(QSet<QString>())))
{
    setObjectName(QStringLiteral("BatchRenameSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(640);
    const ViewLook look = ViewLook::current(this);
    // The Name field starts with the same text, but is filled before its signal is connected, so
    // the rule must be given it here.
    m_rule.name = request.folderName;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *header = new QVBoxLayout;
    header->setSpacing(3);
    auto *title = new QLabel(tr("Rename %1 Items").arg(QLocale().toString(request.items.size())), this);
    title->setFont(ViewLook::font(17, QFont::Bold));
    header->addWidget(title);
    auto *subtitle = new QLabel(tr("Each keeps its extension. Nothing changes until Rename; Ctrl+Z puts all the names back."), this);
    subtitle->setFont(ViewLook::font(12.5));
    QPalette secondary = subtitle->palette();
    secondary.setColor(QPalette::WindowText, look.secondary);
    subtitle->setPalette(secondary);
    header->addWidget(subtitle);
    column->addLayout(header);

    // The mode picker: one segment per mode.
    auto *modes = new QHBoxLayout;
    modes->setSpacing(0);
    m_modes = new QButtonGroup(this);
    for (BatchRenameMode mode : {BatchRenameMode::replace, BatchRenameMode::add, BatchRenameMode::number}) {
        auto *segment = new QPushButton(batchRenameModeTitle(mode), this);
        segment->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise; with focus, this one
        // would take Enter away from Rename.
        segment->setAutoDefault(false);
        // The mode's number is the segment's id and, in showMode(), also the index of its page in
        // m_fields. The makeRow() calls below must therefore keep to the order of the modes.
        m_modes->addButton(segment, int(mode));
        modes->addWidget(segment);
    }
    modes->addStretch(1);
    column->addLayout(modes);

    m_fields = new QStackedWidget(this);
    auto makeRow = [this](const QList<QWidget *> &widgets) {
        auto *page = new QWidget(m_fields);
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // Adding a widget to the row's layout moves it from the sheet to the page as its parent;
        // focusField() depends on that to find the page's field.
        for (QWidget *widget : widgets)
            row->addWidget(widget);
        row->addStretch(1);
        m_fields->addWidget(page);
        return page;
    };
    m_find = new QLineEdit(this);
    m_find->setPlaceholderText(tr("Text in the names"));
    m_find->setAccessibleName(tr("Find"));
    m_replaceWith = new QLineEdit(this);
    m_replaceWith->setPlaceholderText(tr("Nothing"));
    m_replaceWith->setAccessibleName(tr("Replace with"));
    makeRow({textLabel(tr("Find"), this), m_find, textLabel(tr("Replace with"), this), m_replaceWith});
    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(tr("Text"));
    m_text->setAccessibleName(tr("Add"));
    auto *beforeButton = new QPushButton(tr("before the name"), this);
    auto *afterButton = new QPushButton(tr("after the name"), this);
    m_where = new QButtonGroup(this);
    for (QPushButton *button : {beforeButton, afterButton}) {
        button->setCheckable(true);
        button->setAutoDefault(false);
    }
    // The ids stand for the rule's `before`: 1 is true, 0 is false. The click handler and
    // showMode() both read them that way.
    m_where->addButton(beforeButton, 1);
    m_where->addButton(afterButton, 0);
    makeRow({textLabel(tr("Add"), this), m_text, beforeButton, afterButton});
    m_name = new QLineEdit(request.folderName, this);
    m_name->setPlaceholderText(tr("Name"));
    m_name->setAccessibleName(tr("Name"));
    m_start = new QLineEdit(QStringLiteral("1"), this);
    m_start->setPlaceholderText(QStringLiteral("1"));
    m_start->setFixedWidth(64);
    m_start->setAccessibleName(tr("Numbers from"));
    makeRow({textLabel(tr("Name"), this), m_name, textLabel(tr("numbers from"), this), m_start,
             textLabel(tr("at the end"), this, look.tertiary)});
    column->addWidget(m_fields);

    auto *heading = new QLabel(tr("NOW → AFTER"), this);
    heading->setFont(ViewLook::font(11, QFont::Bold));
    QPalette tertiary = heading->palette();
    tertiary.setColor(QPalette::WindowText, look.tertiary);
    heading->setPalette(tertiary);
    heading->setContentsMargins(0, 4, 0, 0);
    column->addWidget(heading);

    m_list = new QTableView(this);
    m_model = new BatchRenameRowsModel(look, this);
    m_list->setModel(m_model);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(kBatchRenameSheetRowHeight);
    // Rows of one fixed height let listHeight() multiply instead of measuring them.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 222);
    m_list->setColumnWidth(1, 24);
    // Cutting long names in the middle keeps both the beginning and the extension in sight, where
    // most of the changes are.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setShowGrid(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAccessibleName(tr("New names"));
    m_list->setStyleSheet(QStringLiteral("QTableView { border: 1px solid rgba(128,128,128,0.3); border-radius: 10px; }"));
    column->addWidget(m_list);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_footer = new QLabel(this);
    m_footer->setFont(ViewLook::font(12.5));
    m_footer->setWordWrap(true);
    QPalette red = m_footer->palette();
    red.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x1E));
    m_footer->setPalette(red);
    footer->addWidget(m_footer, 1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAutoDefault(false);
    m_rename = new QPushButton(this);
    m_rename->setDefault(true);
    footer->addWidget(cancel);
    footer->addWidget(m_rename);
    column->addLayout(footer);

    connect(cancel, &QPushButton::clicked, this, &BatchRenameSheet::reject);
    connect(m_rename, &QPushButton::clicked, this, &BatchRenameSheet::rename);
    // idClicked comes from clicks and not from setChecked(), so showMode() can check a segment
    // without leading back here.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) {
        m_rule.mode = BatchRenameMode(id);
        recompute();
        focusField();
    });
    connect(m_where, &QButtonGroup::idClicked, this, [this](int id) {
        m_rule.before = id == 1;
        recompute();
    });
    // Ties a field to one text member of the rule. textChanged is also sent for setText(), so
    // filling a field from code runs recompute() too.
    const auto bind = [this](QLineEdit *field, QString BatchRenameRule::*member) {
        connect(field, &QLineEdit::textChanged, this, [this, member](const QString &text) {
            m_rule.*member = text;
            recompute();
        });
    };
    bind(m_find, &BatchRenameRule::find);
    bind(m_replaceWith, &BatchRenameRule::replaceWith);
    bind(m_text, &BatchRenameRule::text);
    bind(m_name, &BatchRenameRule::name);
    connect(m_start, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        // Read by the user's locale. "12" gives 12 and an emptied field goes back to 1, while
        // "12x" leaves both the number and the rows as they were.
        const qint64 value = QLocale().toLongLong(text, &ok);
        // Text that is not a whole number keeps the last number.
        if (ok || text.isEmpty()) {
            m_rule.start = ok ? value : 1;
            recompute();
        }
    });
    if (pane)
        connect(pane, &DirectoryModel::itemsChanged, this, [this] {
            // Only marks the names as out of date; recompute() does the reading.
            m_listedRead = false;
            recompute();
        });
    PlainLabels::keep(this); // the footer names items as typed
    // Must follow the making of all the widgets, since it sets the segments, the page, the table,
    // the footer and the Rename button.
    recompute();
}

BatchRenameSheet::~BatchRenameSheet() = default;

void BatchRenameSheet::setRule(const BatchRenameRule &rule)
{
    m_find->setText(rule.find);
    m_replaceWith->setText(rule.replaceWith);
    m_text->setText(rule.text);
    m_name->setText(rule.name);
    m_start->setText(QString::number(rule.start));
    // The setText() calls above change m_rule piece by piece through their handlers, and only
    // where a text differs. Setting the whole rule last brings in the mode and `before`, which
    // have no text field, and the start number as given.
    m_rule = rule;
    recompute();
}

void BatchRenameSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    focusField();
}

void BatchRenameSheet::focusField()
{
    QWidget *page = m_fields->currentWidget();
    if (!page)
        return;
    // The first field on the page: Find and not Replace with, because makeRow() adds it earlier.
    if (auto *field = page->findChild<QLineEdit *>()) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

void BatchRenameSheet::showMode()
{
    if (QAbstractButton *segment = m_modes->button(int(m_rule.mode)))
        segment->setChecked(true);
    if (QAbstractButton *where = m_where->button(m_rule.before ? 1 : 0))
        where->setChecked(true);
    m_fields->setCurrentIndex(int(m_rule.mode));
}

void BatchRenameSheet::recompute()
{
    showMode();
    // The folder's names are read once, and again only after its listing changed.
    if (!m_listedRead) {
        m_listedToSend = m_pane ? PaneItemActions::of(m_pane)->listedNames() : QSet<QString>();
        m_listedRead = true;
        // The new number makes previewPending() true even when the rule is unchanged, so rows
        // checked against the old names are made again.
        ++m_listing;
    }
    // The first rows are made as the sheet opens; a keystroke's on a worker.
    if (m_shown && m_request.items.size() >= kPreviewOnWorker) {
        startPreview();
        // Disables Rename at once, while the rows of the earlier rule stay on screen until the new
        // ones arrive.
        showSummary();
        return;
    }
    // exchange() empties m_listedToSend, so a listing is handed over once and the next keystrokes
    // do not pass the names again.
    if (m_listedToSend)
        m_preview->setListedNames(BatchRename::ListedNames(*std::exchange(m_listedToSend, std::nullopt)));
    // summary() is given no rule of its own, so it has to be asked after rows().
    const QList<BatchRenameRow> &rows = m_preview->rows(m_rule);
    showRows(&rows, m_preview->summary(), m_rule, m_listing);
}

void BatchRenameSheet::startPreview()
{
    // One run at a time. While "a" is being worked out, typing "ab" and then "abc" starts nothing;
    // when the rows of "a" arrive, showRows() calls here again and only "abc" is worked out. Names
    // read meanwhile wait in m_listedToSend for that next run.
    if (m_making || !previewPending())
        return;
    m_making = true;
    // The sheet may be closed during the run. The worker's own share of the preview keeps that
    // alive while it computes, and the guard keeps the posted part from touching a sheet that is
    // gone. The bare `rows` pointer is used only while the sheet, and with it m_preview, still
    // exists.
    QPointer<BatchRenameSheet> guard(this);
    WorkerPools::start(WorkerPools::Pool::PaneArranging,
                       [guard, preview = m_preview, rule = m_rule, listing = m_listing,
                        listed = std::exchange(m_listedToSend, std::nullopt)] {
                           if (listed)
                               preview->setListedNames(BatchRename::ListedNames(*listed));
                           const QList<BatchRenameRow> *rows = &preview->rows(rule);
                           // The rule and listing number travel with the rows, because m_rule and
                           // m_listing may have moved on by the time they arrive.
                           Arrivals::post([guard, rows, summary = preview->summary(), rule, listing] {
                               if (guard)
                                   guard->showRows(rows, summary, rule, listing);
                           });
                       });
}

void BatchRenameSheet::showRows(const QList<BatchRenameRow> *rows, const BatchRename::Preview::Summary &summary,
                                const BatchRenameRule &rule, quint64 listing)
{
    // Cleared before startPreview() below, which would otherwise return at once and leave a newer
    // rule without its rows.
    m_making = false;
    m_shown = rows;
    m_summary = summary;
    m_shownRule = rule;
    m_shownListing = listing;
    m_model->show(rows);
    // listHeight() reads m_shown, so it can be asked only after the new rows are set above.
    m_list->setFixedHeight(listHeight());
    // A rule typed meanwhile: its rows next, these shown meanwhile.
    startPreview();
    showSummary();
}

bool BatchRenameSheet::previewPending() const
{
    // m_making counts on its own: with "a" on screen and "ab" being worked out, typing back to "a"
    // makes the rules equal again, yet a run is still on and its rows will replace those shown.
    return m_making || m_shownRule != m_rule || m_shownListing != m_listing;
}

void BatchRenameSheet::showSummary()
{
    const int changing = m_summary.changing;
    const int duplicates = m_summary.sharing;
    const std::optional<QString> &firstProblem = m_summary.firstProblem;
    // The count of clashing names takes the place of the first problem's text; whether the footer
    // is seen at all still hangs on firstProblem.
    if (duplicates > 0)
        m_footer->setText(tr("%1 would get the same name: change it first").arg(duplicates));
    else
        m_footer->setText(firstProblem.value_or(QString()));
    m_footer->setVisible(firstProblem.has_value());
    m_rename->setText(changing == 1 ? tr("Rename 1 Item") : tr("Rename %1 Items").arg(QLocale().toString(changing)));
    // The names of the rule on screen are not all known yet: nothing to rename by.
    const bool pending = previewPending();
    // Rename needs rows that match the typed rule, no problem among them and at least one name
    // that changes.
    m_rename->setEnabled(!pending && !firstProblem && changing > 0);
    m_rename->setToolTip(pending ? tr("Working out the new names…") : QString());
}

int BatchRenameSheet::listHeight() const
{
    // Three rows give 3 × 29 + 2 = 89; twelve are held to 290 + 2 = 292 and scroll. The 2 makes
    // room for the 1px border above and below. m_shown must not be null here.
    return std::min(kMaxListHeight, int(m_shown->size()) * kBatchRenameSheetRowHeight) + 2;
}

QString BatchRenameSheet::footerText() const
{
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the sheet is not on screen yet.
    return m_footer->isHidden() ? QString() : m_footer->text();
}

void BatchRenameSheet::rename()
{
    // Only the rows of the rule on screen are renamed by.
    if (!m_rename->isEnabled() || m_done || previewPending())
        return;
    // Set before the pane is called, so that a second rename() returns above and the names are not
    // applied twice.
    m_done = true;
    // The pane gets the very rows on screen, so the items receive the names the user saw.
    if (m_pane)
        PaneItemActions::of(m_pane)->applyBatchRename(*m_shown);
    QDialog::accept();
}

void BatchRenameSheet::reject()
{
    // Cancel leads here, and so does Escape, through QDialog. With m_done set, a rename() that
    // comes later does nothing.
    m_done = true;
    QDialog::reject();
    if (m_pane)
        PaneItemActions::of(m_pane)->setBatchRename(std::nullopt);
}
