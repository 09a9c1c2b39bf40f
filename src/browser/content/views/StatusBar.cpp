/*
 * Draws the bar under a pane by throwing its row away and building it again from the model.
 * Changes in selection, space, items, transfers and theme ask for one queued rebuild(), while a
 * palette change rebuilds at once. rebuild() empties the row with clear(), reads the current
 * values, makes the size control for the view mode and then lays out one of three looks. Removed
 * widgets live on until the event loop deletes them, so clear() marks them and texts() passes over
 * them.
 */
#include "browser/content/views/StatusBar.h"
#include "settings/views/PlainLabels.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneTransfers.h"
#include "browser/fileops/views/TransferBar.h"
#include "browser/views/StatusControls.h"
#include "browser/views/StatusTexts.h"
#include "browser/views/ViewLook.h"
#include "platform/QueuedOnce.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemeTypeface.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

using namespace StatusControls;

StatusBar::StatusBar(DirectoryModel *pane, QWidget *parent, bool inGrid)
    : QWidget(parent)
    , m_pane(pane)
    , m_inGrid(inGrid)
{
    setObjectName(QStringLiteral("statusBar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    // Changes often come in bursts (a rubber band): one rebuild per turn of the event loop.
    const auto later = [this] { QueuedOnce::ask(this, m_rebuildQueued, [this] { rebuild(); }); };
    connect(&pane->selection(), &PaneSelection::changed, this, later);
    for (auto signal : {&PaneStatistics::availableSpaceChanged, &PaneStatistics::isComputingSizesChanged})
        connect(&pane->statistics(), signal, this, later);
    for (auto signal :
         {&DirectoryModel::shownItemsReset, &DirectoryModel::showHiddenChanged, &DirectoryModel::viewModeChanged})
        connect(pane, signal, this, later);
    connect(pane, &DirectoryModel::shownItemsPatched, this, later);
    // The bar is laid out again when a transfer starts or ends or the queue changes; the
    // transfer line updates its own progress.
    connect(PaneTransfers::of(pane), &PaneTransfers::waitingChanged, this, later);
    connect(PaneTransfers::of(pane), &PaneTransfers::shownInStripChanged, this, later);
    connect(PaneTransfers::of(pane), &PaneTransfers::statusChanged, this, [this, later] {
        // Progress reports arrive here too. Only a transfer appearing or disappearing changes the
        // layout, so the present state is compared with the one the last rebuild recorded.
        const bool running = m_pane && shownTransfer().has_value();
        if (running != m_showsTransfer)
            later();
    });
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, later);
    // The first row is built directly, not queued, so the bar has its content and height as soon
    // as it is constructed.
    rebuild();
}

std::optional<TransferStatus> StatusBar::shownTransfer() const
{
    // A window of several panes shows each pane's transfers once, in its strip.
    PaneTransfers *transfers = PaneTransfers::of(m_pane);
    return transfers && !transfers->isShownInStrip() ? transfers->status() : std::nullopt;
}

// Powerline wins when a theme has both traits; a theme with neither gets the modern look.
StatusBar::Look StatusBar::lookFor(bool hasPowerline, bool hasRetroLook)
{
    if (hasPowerline)
        return Look::powerline;
    return hasRetroLook ? Look::retro : Look::modern;
}

// Taking an item out of a layout leaves its widget a visible child of the bar, so each one is
// hidden and deleted separately from its item. Spacings and stretches have no widget, only the
// item.
void StatusBar::clear()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, and until then findChildren() still finds the
            // widget. The mark is how texts() tells old from new.
            widget->setProperty("leaving", true);
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The control sat in the row and is on its way out, so the pointer must not outlast this call;
    // rebuild() sets it again only for view modes that have one.
    m_sizeControl = nullptr;
}

QLabel *StatusBar::label(const QString &text, const QFont &font, const QColor &colour)
{
    return PlainLabels::label(text, font, colour, this);
}

QString StatusBar::countsText() const
{
    if (!m_pane)
        return {};
    return StatusTexts::statusCounts((m_pane->firstRowsWhole() ? m_pane->firstRowsWhole()->items : m_pane->shownItems().size()),
                                     m_pane->selection().size());
}

// Collects the non-empty label texts now in the bar, including those nested inside segments.
QStringList StatusBar::texts() const
{
    QStringList texts;
    for (QLabel *label : findChildren<QLabel *>()) {
        bool leaving = false;
        // The mark sits on the widget that was in the row, which may be an ancestor of the label,
        // as with a segment. The walk therefore goes up to the bar itself.
        for (QObject *up = label; up && up != this; up = up->parent())
            leaving = leaving || up->property("leaving").toBool();
        if (!label->text().isEmpty() && !leaving)
            texts.append(label->text());
    }
    return texts;
}

void StatusBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Its symbols are drawn in the look's colours: a new look builds the row anew.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

// Without a pane the old row stays as it is. Otherwise clear() must come before the size control
// is made, since it resets m_sizeControl.
void StatusBar::rebuild()
{
    if (!m_pane)
        return;
    clear();
    // The palette used throughout is a reference into this object, so it has to live until the row
    // is complete.
    const ViewLook look = ViewLook::current(this);
    const ThemePalette &palette = look.palette;
    m_look = lookFor(palette.powerline.has_value(), palette.retroLook.has_value());
    const QFont caption = ViewLook::captionFont();
    const auto transfer = shownTransfer();
    const int waiting = transfer ? int(PaneTransfers::of(m_pane)->waiting().size()) : 0;
    // Remembered for the statusChanged handler, which asks for a rebuild when this no longer
    // matches.
    m_showsTransfer = transfer.has_value();
    // While a long folder's first screenful alone is in, the count is the whole folder's.
    const qint64 shown = (m_pane->firstRowsWhole() ? m_pane->firstRowsWhole()->items : m_pane->shownItems().size());
    const qint64 selected = m_pane->selection().size();
    const std::optional<qint64> space = m_pane->statistics().availableSpace();
    const bool sizing = m_pane->statistics().isComputingSizes();
    const QString hidden = ShortcutActions::withShortcut(tr("Showing hidden files"), ShortcutAction::hiddenFiles);
    // Made here but not yet in the row, because its place depends on the look. In a grid of panes
    // the icon view goes without its picker while the list keeps its own; columns have none.
    switch (m_pane->viewMode()) {
    case ViewMode::icons:
        if (!m_inGrid)
            m_sizeControl = new IconSizePicker(this);
        break;
    case ViewMode::list: m_sizeControl = new ListSizePicker(this); break;
    case ViewMode::columns: break;
    }

    switch (m_look) {
    case Look::modern: {
        // The layout object is reused between rebuilds, so each look sets its margins, spacing and
        // height in full; a value left out would carry over from the previous look.
        m_row->setContentsMargins(14, 0, 14, 0);
        m_row->setSpacing(8);
        setFixedHeight(24);
        // A transfer takes the place of the counts and the sizes note. The number of waiting
        // transfers follows it only when there are some.
        if (transfer) {
            m_row->addWidget(new TransferBar(m_pane, this));
            if (waiting > 0)
                m_row->addWidget(label(StatusTexts::waitingText(waiting), caption, look.secondary));
        } else {
            m_row->addWidget(label(StatusTexts::statusLine(shown, selected, space), caption, look.secondary));
            if (sizing)
                m_row->addWidget(new CalculatingSizesNote(true, this));
        }
        // The stretch takes the spare width and pushes what is added after it to the right edge.
        m_row->addStretch(1);
        if (m_pane->showHidden())
            m_row->addWidget(label(hidden, caption, look.secondary));
        break;
    }
    case Look::retro: {
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(0);
        setFixedHeight(24);
        // The two arms have different pointer types, so one is cast to QWidget to give the
        // expression a common type.
        QWidget *first = transfer ? static_cast<QWidget *>(new TransferBar(m_pane, this))
                                  : label(StatusTexts::statusCounts(shown, selected), caption);
        first->setContentsMargins(10, 0, 10, 0);
        // With fixed widths here and on the size below, the dividers stay in place as the texts
        // grow and shrink.
        first->setFixedWidth(220);
        m_row->addWidget(first);
        const auto divider = [this] {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        };
        m_row->addWidget(divider());
        QLabel *size = label(StatusTexts::selectedSizeText({m_pane->selectedTotalSize()}), caption);
        size->setContentsMargins(10, 0, 10, 0);
        size->setFixedWidth(120);
        m_row->addWidget(size);
        m_row->addWidget(divider());
        // The free space may not be known; its symbol and text are then left out together.
        if (space) {
            auto *drive = new QLabel(this);
            // The symbol is made for the screen's pixel ratio, so it stays sharp on a scaled
            // display.
            drive->setPixmap(Symbols::pixmap(QStringLiteral("internaldrive"), 12, look.primary, devicePixelRatioF()));
            drive->setContentsMargins(10, 0, 0, 0);
            m_row->addWidget(drive);
            QLabel *free = label(StatusTexts::freeText(*space), caption);
            free->setContentsMargins(4, 0, 10, 0);
            m_row->addWidget(free);
        }
        if (sizing && !transfer) {
            auto *note = new CalculatingSizesNote(false, this);
            note->setContentsMargins(10, 0, 10, 0);
            m_row->addWidget(note);
        }
        m_row->addStretch(1);
        // The stretch can shrink to nothing in a narrow window; this keeps a gap of at least 8
        // before the right-hand part.
        m_row->addSpacing(8);
        if (m_pane->showHidden())
            m_row->addWidget(label(hidden, caption, look.secondary));
        break;
    }
    case Look::powerline: {
        m_row->setContentsMargins(10, 0, 10, 0);
        m_row->setSpacing(0);
        setFixedHeight(30);
        // A theme's typeface scales the base size of 11: a scale of 1.5 gives 16.5. Without one
        // the system font is used at 11.
        const double scale = palette.typeface ? palette.typeface->scale : 1.0;
        const QFont bold = palette.typeface ? palette.typeface->font(11 * scale, QFont::Bold)
                                            : ThemeFonts::systemFont(11, QFont::Bold);
        const QFont regular = palette.typeface ? palette.typeface->font(11 * scale, QFont::Normal)
                                               : ThemeFonts::systemFont(11);
        const QColor text = palette.powerlineText ? palette.powerlineText->color(look.dark) : look.onAccent;
        // Wraps a widget in a coloured tab and uses the accent colour when the theme gives no
        // fill. The content becomes the tab's child, so clear() has only the tab to remove.
        const auto segment = [&](QWidget *content, bool notched, bool pointsLeft, const std::optional<ThemeColour> &fill,
                                 int leading, int trailing) {
            auto *tab = new PowerlineSegment(notched, pointsLeft, this);
            tab->setFill(fill ? fill->color(look.dark) : look.accent);
            auto *inside = new QHBoxLayout(tab);
            inside->setContentsMargins(leading, 0, trailing, 0);
            content->setParent(tab);
            inside->addWidget(content);
            return tab;
        };
        PowerlineSegment *brand = segment(label(QStringLiteral("Quendo"), bold, text), false, false,
                                          palette.powerlineCurrent, 10, 15);
        m_row->addWidget(brand);
        QWidget *status = transfer ? static_cast<QWidget *>(new TransferBar(m_pane, this))
                                   : label(StatusTexts::statusCounts(shown, selected), regular);
        PowerlineSegment *middle = segment(status, true, false, palette.powerlineMiddle, 15, 15);
        // The notch tucks under the brand's point.
        m_row->addSpacing(-7);
        m_row->addWidget(middle);
        // The middle segment was created later and would paint over the brand where the two
        // overlap by 7; raising the brand keeps its point on top.
        brand->raise();
        if (sizing && !transfer) {
            m_row->addSpacing(8);
            m_row->addWidget(new CalculatingSizesNote(false, this));
        }
        m_row->addStretch(1);
        m_row->addSpacing(8);
        if (m_pane->showHidden())
            m_row->addWidget(label(hidden, caption, look.secondary));
        // This look puts the size control before the free space, so the case returns instead of
        // leaving the switch; the code after it would add the control a second time.
        if (m_sizeControl)
            m_row->addWidget(m_sizeControl);
        if (space) {
            m_row->addSpacing(10);
            m_row->addWidget(segment(label(StatusTexts::freeText(*space), bold, text), false, true,
                                     palette.powerlineEnd, 16, 10));
        }
        return;
    }
    }
    if (m_sizeControl) {
        m_row->addWidget(m_sizeControl);
        // The retro row has no outer margins, so the control gets its distance from the right edge
        // here. The modern row already has a margin of 14.
        if (m_look == Look::retro)
            m_row->addSpacing(14);
    }
}
