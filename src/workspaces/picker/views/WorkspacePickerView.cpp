/*
 * Draws the picker panel over a dimmed backdrop and keeps it in step with the model. Controls
 * change the model or call one of the passed-in actions; the model's signals then lead to
 * schedule(), which folds a burst of them into one redraw(). That redraw reads everything back
 * from the model, so the widgets hold no truth of their own. Side rows, crumbs and picked chips
 * are rebuilt each time, while cards are reused when the list is unchanged or has just grown. Card
 * positions are computed by hand in layoutCards(), which needs the viewport's current width.
 */
#include "workspaces/picker/views/WorkspacePickerView.h"

#include "browser/views/ListRows.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ReaderHidden.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspacePlace.h"
#include "workspaces/picker/WorkspacePickerModel.h"
#include "workspaces/picker/views/PickerCard.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The context string has to stay the same as in pickerText(), or the picker's translations split
// into two groups.
QString viewText(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("WorkspacePickerView", source, comment);
}

// Sizes of the panel and its grid (points).
constexpr int kMargin = 48;
// The panel grows with the window up to this size and keeps clear of the window's edges below it.
constexpr QSize kLargest(1100, 728);
// Wins over the window's size: in a smaller window the panel keeps this size and runs past the
// edges.
constexpr QSize kSmallest(560, 420);
// Decides how many columns fit; the cards then widen to use up the rest of the row.
constexpr int kCardMin = 148;
// Takes effect with a single column. Two columns come in from 308 points of usable width, and with
// two or more the cards stay below this cap anyway.
constexpr int kCardMax = 240;
constexpr int kGap = 12;
constexpr int kGridPadding = 18;

// Takes 0xRRGGBB with no alpha byte: 0x6B56DC becomes red 107, green 86, blue 220, fully opaque.
QColor pickerColour(quint32 rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QWidget *pickerDivider(QWidget *parent, bool vertical)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("pickerDivider"));
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    // A plain QWidget fills itself from its palette's Window colour when this is on; without it
    // the line would be invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ViewColours::withAlpha(ViewColours::primary(parent), 0.1));
    line->setPalette(pal);
    return line;
}

QProgressBar *pickerSpinner(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // Equal minimum and maximum turn a QProgressBar into a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(48, 6);
    bar->setAccessibleName(viewText("Loading", "Add to Workspace picker: the spinner while a place or search loads"));
    return bar;
}

// One row of the side list: icon, title and count, lit while its place is shown.
class PickerSideRow final : public QAbstractButton {
public:
    // A missing count differs from zero: std::nullopt draws no number and leaves it out of the
    // accessible name, while 0 is shown and read out. The row keeps copies of what it draws, since
    // rebuildSideList() builds it from a temporary list.
    PickerSideRow(const PickerPlaceRow &row, std::optional<int> count, bool lit, const QColor &accent, QWidget *parent)
        : QAbstractButton(parent), m_row(row), m_count(count), m_accent(accent)
    {
        setCheckable(true);
        setChecked(lit);
        setFixedHeight(32);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(count ? viewText("%1, %2", "Add to Workspace picker: a place on the left and its count")
                                      .arg(row.title)
                                      .arg(*count)
                                : row.title);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ViewColours::primary(this);
        if (isChecked()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 8, 8);
            p.fillPath(path, ViewColours::withAlpha(primary, 0.09));
        }
        // Centred by hand: in the 32-point row the 18-point box starts 7 points from the top.
        const QRectF iconBox(10, (height() - 18) / 2.0, 18, 18);
        // Recent and Links get fixed symbols whatever the row carries. Other rows use their own
        // symbol, and one without a symbol gets the drawn folder below.
        QString symbol = m_row.symbol;
        if (m_row.place.type == PickerPlace::Type::recent)
            symbol = QStringLiteral("clock");
        else if (m_row.place.type == PickerPlace::Type::links)
            symbol = QStringLiteral("link");
        if (!symbol.isEmpty()) {
            p.drawPixmap(iconBox.topLeft() + QPointF(1, 1), Symbols::pixmap(symbol, 16, m_accent, devicePixelRatioF()));
        } else {
            FolderIcon icon;
            icon.width = 17;
            icon.flat = ThemePalette::current().flatFolders;
            icon.devicePixelRatio = devicePixelRatioF();
            icon.paint(&p, QPointF(iconBox.left(), iconBox.center().y() - icon.height() / 2));
        }
        // The right edge of the free space. The count is drawn first and moves this edge left, so
        // the title gets what remains and a long title never runs under the number.
        double right = width() - 10;
        if (m_count) {
            const QFont font = themedFont(11, QFont::Normal);
            p.setFont(font);
            p.setPen(ViewColours::secondary(this));
            const QString text = QLocale().toString(*m_count);
            const double w = QFontMetricsF(font).horizontalAdvance(text);
            p.drawText(QRectF(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, text);
            right -= w + 4;
        }
        const QFont font = themedFont(13, isChecked() ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(primary);
        // Clamped at zero because a wide count in a narrow row could make the remaining width
        // negative.
        const QRectF title(iconBox.right() + 9, 0, std::max(0.0, right - iconBox.right() - 9), height());
        p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(font).elidedText(m_row.title, Qt::ElideMiddle, title.width()));
    }

private:
    PickerPlaceRow m_row;
    std::optional<int> m_count;
    QColor m_accent;
};

// Empties a layout so that it can be filled again, spacers included. takeAt() hands over the item
// but not the widget it holds, so both are released here. The widget goes through deleteLater()
// because it may still be in the middle of delivering its own signal.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

}

// Builds the fixed frame once; the parts that depend on the model are filled by the redraw() at
// the end. The model is held by reference and has to outlive the view.
WorkspacePickerView::WorkspacePickerView(WorkspacePickerModel &model, quint32 colour, Actions actions, QWidget *parent)
    : QWidget(parent), m_model(model), m_colour(pickerColour(colour)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("workspacePicker"));
    // Keeps mouse events that nobody here accepts from travelling on to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pickerPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette panelPalette = m_panel->palette();
    if (const auto background = ThemePalette::current().background)
        panelPalette.setColor(QPalette::Window, background->color());
    m_panel->setPalette(panelPalette);
    // The filter draws the panel's border, since the panel is a plain QWidget without a paint
    // handler of its own.
    m_panel->installEventFilter(this);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(pickerDivider(m_panel, false));
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(makeSideList());
    body->addWidget(pickerDivider(m_panel, true));
    body->addWidget(makeRight(), 1);
    column->addLayout(body, 1);
    column->addWidget(pickerDivider(m_panel, false));
    column->addWidget(makeFooter());

    // These signals share one signature, which lets one loop connect them. Going through
    // schedule() means that opening a place, which may change place, query and list together,
    // costs one redraw.
    for (auto signal : {&WorkspacePickerModel::placeChanged, &WorkspacePickerModel::queryChanged,
                        &WorkspacePickerModel::kindChanged, &WorkspacePickerModel::listedChanged,
                        &WorkspacePickerModel::loadingChanged, &WorkspacePickerModel::pickedChanged,
                        &WorkspacePickerModel::placeCountsChanged, &WorkspacePickerModel::addingChanged})
        connect(&m_model, signal, this, &WorkspacePickerView::schedule);
    // Repaints the matching cards without a rebuild. The loop doesn't stop at the first match, as
    // two cards may show the same path.
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        for (PickerCard *card : std::as_const(m_cards))
            if (PathText::pathOfUrl(card->input().item.url) == path)
                card->update();
    });
    // A window off screen for a while holds no pictures; back on screen the cards ask again.
    WindowShowing::follow(this, [this](bool) {
        keepShownPictures();
        for (PickerCard *card : std::as_const(m_cards))
            card->update();
    });
    // Fills the labels and rows before the first show, so the panel doesn't appear blank; the
    // model itself starts loading in showEvent().
    redraw();
}

// Tells the shared loader which thumbnails this view still needs. Folders and links are left out,
// and a window off screen passes an empty set, which gives up its pictures. It reads m_cardsFor,
// so that list must be current before the call.
void WorkspacePickerView::keepShownPictures()
{
    QSet<QString> paths;
    if (WindowShowing::of(this))
        for (const PickerItem &item : std::as_const(m_cardsFor))
            if (item.kind == PickerItem::Kind::file || item.kind == PickerItem::Kind::image)
                paths.insert(PathText::pathOfUrl(item.url));
    ThumbnailLoader::shared().keepOnly(this, paths);
}

WorkspacePickerView::~WorkspacePickerView()
{
    // The loader is shared and outlives the view, so the claim made under this pointer by
    // keepOnly() has to be withdrawn.
    ThumbnailLoader::shared().release(this);
}

// Limits each side on its own. An area of 1000 by 700 gives 952 by 652, one of 2000 by 1200 stops
// at 1100 by 728, and one of 500 by 400 gives 560 by 420, larger than the area. The lower limit is
// applied last, which is why it wins.
QSize WorkspacePickerView::panelSize(const QSize &area)
{
    const int width = std::max(kSmallest.width(), std::min(kLargest.width(), area.width() - kMargin));
    const int height = std::max(kSmallest.height(), std::min(kLargest.height(), area.height() - kMargin));
    return {width, height};
}

// ---- Building

QWidget *WorkspacePickerView::makeHeader()
{
    auto *header = new QWidget(m_panel);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);

    auto *titleBox = new QWidget(header);
    titleBox->setFixedWidth(190);
    auto *titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    auto *folder = new QLabel(titleBox);
    ReaderHidden::mark(folder);
    FolderIcon icon;
    icon.width = 18;
    // rgb() carries 0xFF in its top byte; the mask leaves the plain 0xRRGGBB value.
    icon.palette = FolderPalette::fromBase(m_colour.rgb() & 0xFFFFFF);
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    folder->setPixmap(icon.pixmap());
    titleRow->addWidget(folder);
    m_title = new QLabel(titleBox);
    m_title->setFont(themedFont(13, QFont::Bold));
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    row->addWidget(titleBox);

    m_searchBox = new QWidget(header);
    m_searchBox->setObjectName(QStringLiteral("pickerSearchBox"));
    m_searchBox->setFixedHeight(36);
    // eventFilter() paints this box's fill and focus ring. The line edit inside is frameless and
    // transparent so that they show through.
    m_searchBox->installEventFilter(this);
    auto *searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->setSpacing(8);
    auto *glass = new QLabel(m_searchBox);
    ReaderHidden::mark(glass);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 14, ViewColours::secondary(this), devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(m_searchBox);
    m_search->setFrame(false);
    m_search->setFont(themedFont(14, QFont::Normal));
    const QString placeholder = viewText("Search your whole computer", "Add to Workspace picker: the search field");
    m_search->setPlaceholderText(placeholder);
    m_search->setAccessibleName(placeholder);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_search->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText(), so writing the model's query
    // back in redraw() can't loop round to setQuery().
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setQuery(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (!m_model.picked().isEmpty() && m_actions.add)
            m_actions.add();
    });
    searchRow->addWidget(m_search, 1);
    m_searchSpinner = pickerSpinner(m_searchBox);
    m_searchSpinner->setFixedWidth(28);
    searchRow->addWidget(m_searchSpinner);
    m_clear = new QToolButton(m_searchBox);
    m_clear->setAutoRaise(true);
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), ViewColours::secondary(this)));
    m_clear->setAccessibleName(viewText("Clear the search", "Add to Workspace picker: the button in the search field"));
    // Clears the model and leaves the field alone; the redraw that follows copies the empty query
    // into it.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_model.setQuery(QString()); });
    searchRow->addWidget(m_clear);
    row->addWidget(m_searchBox, 1);

    m_chipRow = new QHBoxLayout;
    m_chipRow->setSpacing(6);
    // The order has to match PickerItem::kKinds with "All" put in front: rebuildChips() labels
    // chip i from kKinds.at(i - 1), while the click uses the kind captured here. Out of step, a
    // chip would be labelled as one kind and filter by another.
    const QList<std::optional<PickerItem::Kind>> kinds{std::nullopt, PickerItem::Kind::folder, PickerItem::Kind::file,
                                                        PickerItem::Kind::image, PickerItem::Kind::link};
    for (const std::optional<PickerItem::Kind> &kind : kinds) {
        auto *chip = new QPushButton(header);
        chip->setCheckable(true);
        chip->setFlat(true);
        chip->setFixedHeight(28);
        chip->setFont(themedFont(12, QFont::DemiBold));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, kind] {
            m_model.setKind(kind);
            redraw(); // a chip pressed again stays chosen
        });
        m_chips.append(chip);
        m_chipRow->addWidget(chip);
    }
    row->addLayout(m_chipRow);
    return header;
}

// Makes just the empty column; rebuildSideList() adds the rows and the stretch on each redraw.
QWidget *WorkspacePickerView::makeSideList()
{
    auto *side = new QWidget(m_panel);
    side->setFixedWidth(200);
    m_sideColumn = new QVBoxLayout(side);
    m_sideColumn->setContentsMargins(10, 10, 10, 10);
    m_sideColumn->setSpacing(2);
    return side;
}

QWidget *WorkspacePickerView::makeRight()
{
    auto *right = new QWidget(m_panel);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *crumbBar = new QWidget(right);
    crumbBar->setFixedHeight(44);
    auto *bar = new QHBoxLayout(crumbBar);
    bar->setContentsMargins(18, 0, 18, 0);
    bar->setSpacing(2);
    m_crumbRow = new QHBoxLayout;
    m_crumbRow->setSpacing(2);
    bar->addLayout(m_crumbRow);
    bar->addStretch(1);
    m_linkButtons = new QWidget(crumbBar);
    auto *links = new QHBoxLayout(m_linkButtons);
    links->setContentsMargins(0, 0, 8, 0);
    auto *paste = new QPushButton(viewText("Paste Link", "Add to Workspace picker: button over the saved links"), m_linkButtons);
    connect(paste, &QPushButton::clicked, this, [this] {
        if (m_actions.pasteLink)
            m_actions.pasteLink();
    });
    auto *newLink = new QPushButton(viewText("New Link…", "Add to Workspace picker: button over the saved links"), m_linkButtons);
    connect(newLink, &QPushButton::clicked, this, [this] {
        if (m_actions.newLink)
            m_actions.newLink();
    });
    // A button without an action is greyed out. This is settled once, because the actions are
    // handed over at construction and not replaced.
    paste->setEnabled(bool(m_actions.pasteLink));
    newLink->setEnabled(bool(m_actions.newLink));
    links->addWidget(paste);
    links->addWidget(newLink);
    bar->addWidget(m_linkButtons);
    m_count = new QLabel(crumbBar);
    m_count->setFont(themedFont(12, QFont::Normal));
    QPalette secondary = m_count->palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_count->setPalette(secondary);
    bar->addWidget(m_count);
    column->addWidget(crumbBar);

    m_scroll = new QScrollArea(right);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // layoutCards() sets the grid's size itself. With resizing on, the scroll area would stretch
    // the grid to the viewport and work against that.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("pickerGrid"));
    m_scroll->setWidget(m_grid);
    // The viewport can change width while the view does not, for example when the vertical scroll
    // bar appears, so the view's own resizeEvent() isn't enough to keep the columns right.
    m_scroll->viewport()->installEventFilter(this);
    m_note = new QLabel(m_grid);
    m_note->setFont(themedFont(12, QFont::Normal));
    m_note->setPalette(secondary);
    column->addWidget(m_scroll, 1);

    // A child of the scroll area and not of the grid, so it covers the visible area and doesn't
    // scroll. No layout places it; layoutCards() sets its geometry.
    m_messageBox = new QWidget(m_scroll);
    auto *message = new QVBoxLayout(m_messageBox);
    message->setContentsMargins(24, 24, 24, 24);
    message->setSpacing(6);
    m_spinner = pickerSpinner(m_messageBox);
    message->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_headline = new QLabel(m_messageBox);
    m_headline->setFont(themedFont(15, QFont::DemiBold));
    m_headline->setAlignment(Qt::AlignCenter);
    m_headline->setWordWrap(true);
    message->addWidget(m_headline);
    m_detail = new QLabel(m_messageBox);
    m_detail->setFont(themedFont(13, QFont::Normal));
    m_detail->setPalette(secondary);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    message->addWidget(m_detail);
    return right;
}

QWidget *WorkspacePickerView::makeFooter()
{
    auto *footer = new QWidget(m_panel);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    m_status = new QLabel(footer);
    m_status->setFont(themedFont(12, QFont::Bold));
    QPalette secondary = m_status->palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_status->setPalette(secondary);
    row->addWidget(m_status);

    // Many picked items must not widen the footer and push the buttons out, so the chips sit in a
    // scroll area of fixed height with both bars hidden.
    auto *strip = new QScrollArea(footer);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setFixedHeight(30);
    auto *chips = new QWidget;
    m_pickedRow = new QHBoxLayout(chips);
    m_pickedRow->setContentsMargins(0, 2, 0, 2);
    m_pickedRow->setSpacing(6);
    m_pickedRow->addStretch(1);
    strip->setWidget(chips);
    strip->setAccessibleName(viewText("Picked", "Add to Workspace picker: the strip of ticked items in the footer"));
    row->addWidget(strip, 1);

    auto *browse = new QPushButton(viewText("Browse…", "Add to Workspace picker: the "
                                                                 "button that opens a file dialog"),
                                   footer);
    browse->setEnabled(bool(m_actions.browse));
    connect(browse, &QPushButton::clicked, this, [this] {
        if (m_actions.browse)
            m_actions.browse();
    });
    row->addWidget(browse);
    auto *cancel = new QPushButton(viewText("Cancel"), footer);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_actions.cancel)
            m_actions.cancel();
    });
    row->addWidget(cancel);
    m_add = new QPushButton(footer);
    m_add->setDefault(true);
    // The disabled shade is written with its alpha byte, since name() without HexArgb would drop
    // the 0.4 and make the disabled button look fully coloured.
    m_add->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 6px; padding: 5px 14px; }"
                                        "QPushButton:disabled { background: %2; }")
                             .arg(ViewColours::readable(m_colour, Qt::white).name(), ViewColours::withAlpha(m_colour, 0.4).name(QColor::HexArgb)));
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (!m_model.picked().isEmpty() && m_actions.add)
            m_actions.add();
    });
    row->addWidget(m_add);
    return footer;
}

// ---- Drawing

void WorkspacePickerView::schedule()
{
    // A redraw is already waiting and will read the model's latest state, so further signals need
    // nothing more.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Runs once control is back in the event loop, after the code that changed the model has
    // finished. Having the view as context cancels the call if the view is destroyed first. The
    // flag is tested again because a direct redraw() in between has already done the work.
    QTimer::singleShot(0, this, [this] {
        if (m_scheduled)
            redraw();
    });
}

// For callers that need the widgets up to date at once; a pending timer then finds the flag
// cleared and does nothing.
void WorkspacePickerView::redrawNow()
{
    redraw();
}

// Brings every part in line with the model. The parts can be refreshed at any time and as often as
// needed, since each reads its state anew.
void WorkspacePickerView::redraw()
{
    // Cleared before any work, so a change signalled during this redraw schedules another one.
    m_scheduled = false;
    const QString name = m_model.workspaceName();
    m_title->setText(viewText("Add to %1", "Add to Workspace picker: the title; the value is the workspace's name").arg(name));
    m_panel->setAccessibleName(m_title->text());
    // Written just when it differs: setText() moves the cursor to the end, which would disturb
    // someone typing in the middle of the query.
    if (m_search->text() != m_model.query())
        m_search->setText(m_model.query());
    // Shows a running search beside the field; a place that loads with no cards uses the spinner
    // in the message box instead.
    m_searchSpinner->setVisible(m_model.isSearching() && m_model.isLoading());
    m_clear->setVisible(!m_model.query().isEmpty());
    rebuildChips();
    rebuildSideList();
    rebuildCrumbs();
    m_linkButtons->setVisible(m_model.place().type == PickerPlace::Type::links && !m_model.isSearching());
    m_count->setText(countText());
    rebuildCards();
    rebuildPicked();
    const int picked = int(m_model.picked().size());
    m_status->setText(statusText());
    m_add->setText(picked == 0 ? viewText("Add", "Add to Workspace picker: the Add button while nothing is ticked")
                               : viewText("Add %1 to %2", "Add to Workspace picker: the Add button; the values are how "
                                                          "many are ticked and the workspace's name")
                                     .arg(picked)
                                     .arg(name));
    // Also off while an add is running, so a second click can't start the same add again.
    m_add->setEnabled(picked > 0 && !m_model.isAdding());
    update();
}

// Counts come from listed(), before the kind filter, so choosing Images doesn't turn the other
// chips' numbers to zero.
void WorkspacePickerView::rebuildChips()
{
    const QHash<PickerItem::Kind, int> counts = PickerItem::kindCounts(m_model.listed());
    for (int i = 0; i < m_chips.size(); ++i) {
        QPushButton *chip = m_chips.at(i);
        std::optional<PickerItem::Kind> kind;
        // Chip 0 is "All" and keeps an empty kind; chip 1 takes kKinds.at(0), and so on.
        if (i > 0)
            kind.emplace(PickerItem::kKinds.at(i - 1));
        const QString title = kind ? PickerItem::kindTitle(*kind)
                                   : viewText("All", "Add to Workspace picker: the chip that shows every kind");
        const int count = kind ? counts.value(*kind) : int(m_model.listed().size());
        chip->setText(QStringLiteral("%1  %2").arg(title, QLocale().toString(count)));
        chip->setAccessibleName(viewText("%1, %2", "Add to Workspace picker: a kind chip and its count").arg(title).arg(count));
        const std::optional<PickerItem::Kind> current = m_model.kind();
        // Both empty means "All" is chosen; both set must also hold the same kind. The has_value()
        // test comes first, so current is never read while empty.
        const bool chosen = kind.has_value() == current.has_value() && (!kind || *kind == *current);
        chip->setChecked(chosen);
        const QColor primary = ViewColours::primary(this);
        const QColor window = palette().window().color();
        // The chosen chip swaps the colours: text in the window's colour on a fill in the text
        // colour.
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: 14px; padding: 0 11px; color: %1; background: %2; }")
                .arg(chosen ? window.name() : primary.name(),
                     chosen ? primary.name() : ViewColours::withAlpha(primary, 0.07).name(QColor::HexArgb)));
    }
}

void WorkspacePickerView::rebuildSideList()
{
    clearLayout(m_sideColumn);
    const QList<PickerPlaceRow> rows = m_model.sideRows();
    const std::optional<PickerPlace> lit = m_model.highlightedPlace();
    for (int i = 0; i < rows.size(); ++i) {
        const PickerPlaceRow &row = rows.at(i);
        // A divider goes in where isLocation changes between neighbours. Rows marked false, false,
        // true, true get one, before the third; the first row has no neighbour above and gets
        // none.
        if (i > 0 && rows.at(i - 1).isLocation != row.isLocation) {
            auto *holder = new QWidget;
            auto *pad = new QVBoxLayout(holder);
            pad->setContentsMargins(10, 4, 10, 4);
            pad->addWidget(pickerDivider(this, false));
            m_sideColumn->addWidget(holder);
        }
        // A place whose count isn't known yet is absent from the hash, and its row then shows no
        // number instead of a false zero.
        const auto count = m_model.placeCounts().constFind(row.place);
        auto *button = new PickerSideRow(row,
                                         count != m_model.placeCounts().cend() ? std::optional<int>(*count) : std::nullopt,
                                         lit == row.place, m_colour, nullptr);
        // Copied because the row belongs to a local list that is gone by the time of the click.
        const PickerPlace place = row.place;
        connect(button, &QAbstractButton::clicked, this, [this, place] { m_model.open(place); });
        m_sideColumn->addWidget(button);
    }
    m_sideColumn->addStretch(1);
}

void WorkspacePickerView::rebuildCrumbs()
{
    clearLayout(m_crumbRow);
    const QList<PickerCrumb> crumbs = m_model.crumbs();
    for (int i = 0; i < crumbs.size(); ++i) {
        const bool last = i == crumbs.size() - 1;
        if (i > 0) {
            auto *separator = new QLabel(QStringLiteral("\u203A"));
            separator->setFont(themedFont(13, QFont::Normal));
            m_crumbRow->addWidget(separator);
        }
        auto *crumb = new QPushButton(crumbs.at(i).title);
        crumb->setFlat(true);
        crumb->setFont(themedFont(14, last ? QFont::Bold : QFont::Medium));
        crumb->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 4px; color: %1; }")
                                 .arg(last ? ViewColours::primary(this).name() : ViewColours::secondary(this).name()));
        // The last crumb is the place already shown, so it gets neither a click handler nor a hand
        // cursor.
        if (!last) {
            const PickerPlace place = crumbs.at(i).place;
            connect(crumb, &QPushButton::clicked, this, [this, place] { m_model.open(place); });
            crumb->setCursor(Qt::PointingHandCursor);
        }
        m_crumbRow->addWidget(crumb);
    }
}

// Chooses between three ways to update: keep the cards and refresh their states, append cards to a
// list that grew, or throw them away and start again. The first two spare the thumbnails and the
// scroll position.
void WorkspacePickerView::rebuildCards()
{
    const QList<PickerItem> shown = m_model.shown();
    // Place, query and kind together identify a list. Without this test, a new search whose
    // results happen to begin with the old ones would pass for more rows and keep the old scroll
    // position.
    const bool sameList = m_model.place() == m_cardsPlace && m_model.trimmedQuery() == m_cardsQuery
        && m_model.kind() == m_cardsKind;
    // More rows of the same list: the cards shown stay, and so does the scroll.
    const bool more = sameList && !m_cardsFor.isEmpty() && shown.size() > m_cardsFor.size()
        && std::equal(m_cardsFor.cbegin(), m_cardsFor.cend(), shown.cbegin());
    if (more || shown != m_cardsFor) {
        if (more) {
            refreshCardStates();
        } else {
            // Deleted at once, unlike the other rows. Clicks on a card reach this point through
            // schedule(), after the card's own handler has returned.
            qDeleteAll(m_cards);
            m_cards.clear();
        }
        const QString workspaceName = m_model.workspaceName();
        // Starts behind the cards that were kept: growing from 200 to 400 items makes cards 200 to
        // 399, and after a clear it makes them all.
        for (qsizetype i = m_cards.size(); i < shown.size(); ++i)
            m_cards.append(makeCard(shown.at(i), workspaceName));
        // Set before keepShownPictures(), which reads this list to choose the pictures to hold.
        m_cardsFor = shown;
        keepShownPictures();
        if (!more)
            m_scroll->verticalScrollBar()->setValue(0);
    } else {
        refreshCardStates();
    }
    // Remembered even when the cards were kept: two empty folders show equal lists, yet the next
    // comparison must be made against the second one.
    m_cardsPlace = m_model.place();
    m_cardsQuery = m_model.trimmedQuery();
    m_cardsKind = m_model.kind();
    m_note->setText(moreNote());
    m_note->setVisible(!m_note->text().isEmpty());
    const bool empty = shown.isEmpty();
    m_messageBox->setVisible(empty);
    // While loading the spinner stands alone. The text is set but hidden, so nobody reads "This
    // folder is empty" before the folder has been read.
    if (empty) {
        const bool loading = m_model.isLoading();
        m_spinner->setVisible(loading);
        const auto [headline, detail] = message();
        m_headline->setVisible(!loading);
        m_headline->setText(headline);
        m_detail->setVisible(!loading && !detail.isEmpty());
        m_detail->setText(detail);
    }
    // Comes last because it depends on the new cards and on whether the note is visible.
    layoutCards();
}

// Gathers a card's content and its state at this moment; later changes of state arrive through
// refreshCardStates(). The callbacks hold the item by value, since the list it came from is
// temporary.
PickerCard *WorkspacePickerView::makeCard(const PickerItem &item, const QString &workspaceName)
{
    PickerCard::Input input;
    input.item = item;
    input.state = m_model.state(item);
    input.picked = m_model.isPicked(item);
    input.accent = m_colour;
    input.workspaceName = workspaceName;
    input.subtitle = cardSubtitle(item);
    if (item.link && m_actions.bookmark)
        input.link = m_actions.bookmark(*item.link);
    input.toggle = [this, item] { m_model.toggle(item); };
    // Other kinds leave open unset, as there is nothing inside them for the picker to go into.
    if (item.kind == PickerItem::Kind::folder)
        input.open = [this, item] { m_model.open(PickerPlace::folderAt(item.url.toLocalFile())); };
    auto *card = new PickerCard(std::move(input), m_grid);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    card->show();
    return card;
}

// Ticking an item changes no list, so this is the usual path after a click: the cards stay and
// just take their new state.
void WorkspacePickerView::refreshCardStates()
{
    for (PickerCard *card : std::as_const(m_cards))
        card->setState(m_model.state(card->input().item), m_model.isPicked(card->input().item));
}

void WorkspacePickerView::rebuildPicked()
{
    clearLayout(m_pickedRow);
    // A chip stands for a ticked item, so toggling it from here unticks it, and the next redraw
    // removes the chip.
    for (const PickerItem &item : m_model.picked())
        m_pickedRow->addWidget(new PickedChip(item, m_colour, [this, item] { m_model.toggle(item); }));
    // clearLayout() took the old stretch away too; without a new one the chips would spread over
    // the whole strip.
    m_pickedRow->addStretch(1);
}

// Places the cards in a grid by arithmetic. A viewport 870 wide leaves 834 usable: (834 + 12) /
// 160 gives 5 columns, (834 - 48) / 5 gives cards 157 wide, the row takes 833, and the left edge
// is 18. At 320 wide there is one column, capped at 240 and centred with 40 on the left.
void WorkspacePickerView::layoutCards()
{
    const int width = m_scroll->viewport()->width();
    const int usable = std::max(kCardMin, width - 2 * kGridPadding);
    // One gap is added to the width because n columns have n - 1 gaps between them: two cards need
    // 148 + 12 + 148 = 308, and 320 / 160 is exactly 2.
    const int columns = std::max(1, (usable + kGap) / (kCardMin + kGap));
    const int cardWidth = std::min(kCardMax, (usable - (columns - 1) * kGap) / columns);
    const int rowWidth = columns * cardWidth + (columns - 1) * kGap;
    const int left = std::max(kGridPadding, (width - rowWidth) / 2);
    int y = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int column = i % columns;
        if (i > 0 && column == 0)
            y += PickerCard::kHeight + kGap;
        m_cards.at(i)->setGeometry(left + column * (cardWidth + kGap), y, cardWidth, PickerCard::kHeight);
    }
    // The lower edge of the last row plus padding, or 0 without cards. The note goes here when it
    // is visible and pushes the edge further down.
    int bottom = m_cards.isEmpty() ? 0 : y + PickerCard::kHeight + kGridPadding;
    if (m_note->isVisible()) {
        m_note->setGeometry(kGridPadding, bottom, width - 2 * kGridPadding, m_note->sizeHint().height());
        bottom += m_note->sizeHint().height() + kGridPadding;
    }
    // At least as tall as the viewport, so a short list still fills it and a long one makes it
    // scroll.
    m_grid->resize(width, std::max(bottom, m_scroll->viewport()->height()));
    m_messageBox->setGeometry(m_scroll->rect());
}

void WorkspacePickerView::placePanel()
{
    // Here this-> is needed: the local variable of the same name already hides QWidget::size().
    const QSize size = panelSize(this->size());
    m_panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    QPainterPath path;
    path.addRoundedRect(QRectF(m_panel->rect()), 18, 18);
    // The panel and its children fill square corners, so the mask cuts them to the rounded shape.
    // It is made from the panel's size and must be set again whenever that changes.
    m_panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void WorkspacePickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 56));
    // The panel's shadow: black fading out over 30 points, 16 points down.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(m_panel->geometry()).translated(0, 16);
    constexpr int kShadowSteps = 15;
    // Each step paints the full rounded shape, so the layers add up and the shadow is darkest near
    // the panel. Step 15 reaches 30 points out with an alpha of 0 after rounding down; step 1
    // reaches 2 points with an alpha of 3.
    for (int i = kShadowSteps; i >= 1; --i) {
        const double spread = 2.0 * i;
        QPainterPath path;
        path.addRoundedRect(panel.adjusted(-spread, -spread, spread, spread), 18 + spread, 18 + spread);
        p.fillPath(path, QColor(0, 0, 0, int(90.0 / (kShadowSteps * 1.6) * (1.0 - double(i) / (kShadowSteps + 1)))));
    }
}

void WorkspacePickerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel goes first, because the width left for the cards follows from its size.
    placePanel();
    layoutCards();
}

void WorkspacePickerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placePanel();
    // The model starts with the first show and not again if the view is hidden and shown later;
    // the focus, in contrast, returns to the search field each time.
    if (!m_started) {
        m_started = true;
        m_model.start();
    }
    m_search->setFocus();
}

// Gets the keys that the focused child didn't take. Both branches return even when there is
// nothing to do, so Escape or Return doesn't go on to the window beneath. On macOS, Qt reports the
// Command key as ControlModifier, which makes the second shortcut Command-period there.
void WorkspacePickerView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Period && event->modifiers() & Qt::ControlModifier)) {
        if (m_actions.cancel)
            m_actions.cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!m_model.picked().isEmpty() && m_actions.add)
            m_actions.add();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkspacePickerView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the backdrop keeps clicks from the window beneath
}

// Draws for two plain widgets and watches two others. Filters are installed while the constructor
// is still building, hence the null tests. Apart from Escape in the search field, events go on to
// their widget after being looked at.
bool WorkspacePickerView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    if (watched == m_panel && event->type() == QEvent::Paint) {
        // The 1-point border inside the panel's rounded edge.
        QPainter p(m_panel);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath edge;
        // Moved in by half a point so that the 1-point line, which is centred on its path, lies
        // wholly inside the panel.
        edge.addRoundedRect(QRectF(m_panel->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        p.strokePath(edge, QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    }
    if (m_search && watched == m_searchBox && event->type() == QEvent::Paint) {
        QPainter p(m_searchBox);
        p.setRenderHint(QPainter::Antialiasing);
        const bool focused = m_search->hasFocus();
        // The stroke grows with focus, and the inset is half of it, 0.75 or 0.5, so the ring isn't
        // cut off at the box's edge.
        const double stroke = focused ? 1.5 : 1;
        QPainterPath path;
        path.addRoundedRect(QRectF(m_searchBox->rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), 10, 10);
        const QColor primary = ViewColours::primary(this);
        p.fillPath(path, ViewColours::withAlpha(primary, 0.05));
        p.strokePath(path, QPen(focused ? ViewColours::withAlpha(m_colour, 0.8) : ViewColours::withAlpha(primary, 0.1), stroke));
    }
    // Focus goes to the line edit, but the ring is painted on the box around it, which wouldn't
    // repaint by itself.
    if (m_search && watched == m_search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_searchBox->update();
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            if (m_actions.cancel)
                m_actions.cancel();
            // Ends the event here. Passed on, an Escape that the line edit ignores would reach
            // keyPressEvent() and cancel a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
