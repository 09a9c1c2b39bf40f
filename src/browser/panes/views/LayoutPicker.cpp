/*
 * Draws small pictures of pane arrangements and builds the layout popup, the name dialog and the
 * tool button around them. LayoutPicker::rebuild() is the centre: it drops the rows and makes them
 * anew from `Panes` and `SavedLayouts` when either signals a change, when the save form opens or
 * closes, and when the button shows the popup. Cells act on the panes through callbacks, and the
 * panes' signal leads back to rebuild(), so a cell can be replaced while its own callback runs;
 * widgets are therefore deleted later rather than at once. Applying a saved layout asks the popup
 * to close, choosing an arrangement does not.
 */
#include "browser/panes/views/LayoutPicker.h"
#include "settings/ShortcutAction.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/PaneGeometry.h"
#include "browser/panes/Panes.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/views/PlainLabels.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ArrangementIcon {

namespace {

// Scales the arrangement's frames, given as fractions of the whole, to the picture. At width 52 a
// pane from 0 to 0.5 is drawn from 0 to 24.5 and its neighbour starts at 26: the 1.5 taken off
// each pane makes the gap. A pane never gets smaller than 1 before any inset for the outline.
QPixmap arrangementPicture(PaneArrangement arrangement, int width, int height, const QColor &colour, qreal dpr,
                           bool filled)
{
    QPixmap picture(QSize(width, height) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = 1.2;
    painter.setPen(filled ? QPen(Qt::NoPen) : QPen(colour, line));
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    // The corners grow with the width but not below 1.5: 52 gives about 3.7, while 18 would give
    // 1.3 and is raised to 1.5.
    const double radius = std::max(width / 14.0, 1.5);
    for (const QRectF &unit : PaneGeometry::paneFrames(arrangement)) {
        // Multiplied by logical sizes only; the pixel ratio set on the pixmap takes care of the
        // real pixels.
        QRectF pane(unit.x() * width, unit.y() * height, std::max(unit.width() * width - 1.5, 1.0),
                    std::max(unit.height() * height - 1.5, 1.0));
        if (!filled)
            pane.adjust(line / 2, line / 2, -line / 2, -line / 2);
        // For an outline the pane was first moved in by half the line's width, so the stroke stays
        // within the pane's bounds and isn't cut at the picture's edge.
        painter.drawRoundedRect(pane, radius, radius);
    }
    return picture;
}

}

QPixmap pixmap(PaneArrangement arrangement, int width, int height, const QColor &colour, qreal dpr)
{
    return arrangementPicture(arrangement, width, height, colour, dpr, true);
}

QPixmap outline(PaneArrangement arrangement, int width, int height, const QColor &colour, qreal dpr)
{
    return arrangementPicture(arrangement, width, height, colour, dpr, false);
}

// Builds each icon once per arrangement, size and ink, and keeps it for as long as the program
// runs. The cache has no lock, so call this from the main thread only, where pixmaps belong
// anyway.
QIcon icon(PaneArrangement arrangement, int width, int height)
{
    static QHash<QString, QIcon> cache;
    const QColor ink = ViewLook::current().primary;
    // Keyed by its ink too: the light and the dark look each have their own.
    const QString key = PaneArrangements::rawValue(arrangement) + QLatin1Char('-') + QString::number(width) + QLatin1Char('x')
                      + QString::number(height) + QLatin1Char('-') + ink.name(QColor::HexArgb);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QIcon made;
    // Two pictures, for ratios 1 and 2, let Qt pick the sharper one for the screen at hand.
    for (qreal dpr : {1.0, 2.0})
        made.addPixmap(pixmap(arrangement, width, height, ink, dpr));
    cache.insert(key, made);
    return made;
}

}

namespace {

QColor layoutPickerWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// A clickable rounded cell; its look follows whether it is the current choice.
class Cell : public QWidget {
public:
    // Whether the cell is the current choice is settled here for good; a new choice shows because
    // rebuild() makes new cells.
    Cell(bool current, std::function<void()> action, QWidget *parent)
        : QWidget(parent), m_current(current), m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Left empty for cells without a context menu, which then do nothing on a right click.
    std::function<void(const QPoint &)> menu;

protected:
    // Tiles always have a fill and an edge, both stronger for the current one. Rows are blank
    // until the pointer is over them, which is why entering and leaving ask for a repaint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        if (m_filled) {
            NameText::fillRounded(painter, QRectF(rect()), 9, layoutPickerWithAlpha(m_current ? look.accent : look.primary, m_current ? 0.16 : 0.04));
            NameText::strokeRoundedInside(painter, QRectF(rect()), 9, m_current ? 1.5 : 1,
                                          m_current ? look.accent : layoutPickerWithAlpha(look.primary, 0.1));
        } else if (underMouse()) {
            NameText::fillRounded(painter, QRectF(rect()), 6, layoutPickerWithAlpha(look.primary, 0.06));
        }
    }
    // Acts on the release, and only inside the cell, so a press can be dragged off to cancel. The
    // action may lead to rebuild(), which hides this cell but deletes it later, so the action can
    // finish first.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }
    // Return and Space work like a click, as the cell can take the focus. Other keys go to the
    // base class, which lets the parent see them.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && m_action)
            m_action();
        else
            QWidget::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (menu)
            menu(event->globalPos());
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

public:
    // True for the arrangement tiles; layoutRow() turns it off for the rows of saved layouts.
    bool m_filled = true;

private:
    bool m_current;
    std::function<void()> m_action;
};

QLabel *layoutPickerHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text.toUpper(), parent);
    label->setFont(ViewLook::font(10.5, QFont::Bold));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(4, 0, 4, 0);
    // Keeps the text in its own case, while the label shows it in capitals.
    label->setAccessibleName(text);
    return label;
}

QFrame *layoutPickerDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}

// The width is fixed, so adjustSize() in rebuild() changes only the height. Both sources are
// connected before the first build, and each signal leads to a complete rebuild.
LayoutPicker::LayoutPicker(Panes &panes, QWidget *parent) : QFrame(parent), m_panes(panes), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("layoutPicker"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::StyledPanel);
    m_layout->setContentsMargins(14, 14, 14, 14);
    m_layout->setSpacing(8);
    connect(&panes, &Panes::arrangementChanged, this, &LayoutPicker::rebuild);
    connect(&SavedLayouts::shared(), &SavedLayouts::allChanged, this, &LayoutPicker::rebuild);
    rebuild();
}

// `number` counts from 1 and picks the shortcut shown under the title: 3 gives the action two
// after `layoutOne`. The layout shortcuts must therefore follow one another in the same order as
// PaneArrangements::all().
QWidget *LayoutPicker::arrangementCell(PaneArrangement arrangement, int number)
{
    const bool current = m_panes.arrangement() == arrangement;
    QPointer<LayoutPicker> self(this);
    auto *cell = new Cell(current, [self, arrangement] {
        if (self)
            self->m_panes.setArrangement(arrangement); // a refusal is told by the panes
    }, this);
    cell->setObjectName(QStringLiteral("arrangement.") + PaneArrangements::rawValue(arrangement));
    cell->setAccessibleName(PaneArrangements::title(arrangement));
    if (current)
        cell->setAccessibleDescription(tr("selected"));
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(4, 9, 4, 9);
    stack->setSpacing(6);
    const ViewLook look = ViewLook::current(this);
    auto *icon = new QLabel(cell);
    icon->setPixmap(ArrangementIcon::pixmap(arrangement, 52, 34, current ? look.accent : layoutPickerWithAlpha(look.primary, 0.3),
                                            devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    stack->addWidget(icon);
    auto *title = new QLabel(PaneArrangements::title(arrangement), cell);
    title->setFont(ViewLook::font(11.5, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    stack->addWidget(title);
    auto *keys = new QLabel(ShortcutActions::shortcutText(ShortcutAction(int(ShortcutAction::layoutOne) + number - 1)), cell);
    keys->setFont(ViewLook::font(10.5));
    keys->setForegroundRole(QPalette::PlaceholderText);
    keys->setAlignment(Qt::AlignCenter);
    stack->addWidget(keys);
    // The labels fill the cell, so mouse events have to pass through them to reach it.
    for (QLabel *label : {icon, title, keys})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
}

// `index` must be valid for the current list. The layout is copied, so the callbacks keep working
// on this one even if the list changes order or length afterwards.
QWidget *LayoutPicker::layoutRow(int index)
{
    const SavedLayout layout = SavedLayouts::shared().all().at(index);
    QPointer<LayoutPicker> self(this);
    auto *row = new Cell(false, [self, layout] {
        if (!self)
            return;
        // Applied first, then closed. Applying may already rebuild the picker and drop this row,
        // which is why the callback goes through `self` and not through the row.
        self->m_panes.applyLayout(layout);
        Q_EMIT self->closeRequested();
    }, this);
    row->m_filled = false;
    row->setObjectName(QStringLiteral("savedLayout"));
    row->setAccessibleName(layout.name);
    row->menu = [self, layout](const QPoint &at) {
        if (!self)
            return;
        QMenu menu(self);
        // nameBox() gives no value when the box is cancelled, and the layout then keeps its name.
        menu.addAction(tr("Rename…"), self, [self, layout] {
            if (const auto name = nameBox(self, layout.name))
                SavedLayouts::shared().rename(layout.id, *name);
        });
        menu.addAction(tr("Delete Layout"), self, [layout] { SavedLayouts::shared().remove(layout.id); });
        menu.exec(at);
    };
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(6, 5, 6, 5);
    line->setSpacing(10);
    const ViewLook look = ViewLook::current(this);
    auto *icon = new QLabel(row);
    icon->setPixmap(ArrangementIcon::pixmap(layout.arrangement, 30, 20, layoutPickerWithAlpha(look.primary, 0.3), devicePixelRatioF()));
    line->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new QLabel(layout.name, row);
    name->setFont(ViewLook::font(13, QFont::DemiBold));
    name->setWordWrap(true);
    texts->addWidget(name);
    auto *summary = new QLabel(row);
    summary->setFont(ViewLook::font(11.5));
    summary->setForegroundRole(QPalette::PlaceholderText);
    // Margins of 14 and 6 on both sides, the picture of 30 and the spacing of 10 take 80 of the
    // width; taking off 90 leaves 10 to spare. Measured in the label's own font, so that is set
    // first.
    summary->setText(summary->fontMetrics().elidedText(layout.folderSummary(), Qt::ElideMiddle, kWidth - 90));
    texts->addWidget(summary);
    line->addLayout(texts, 1);
    for (QLabel *label : {icon, name, summary})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

// Starts from an empty layout each time. Saved layouts come above the arrangements when there are
// some; otherwise their heading and a note stand below. The last row is the save form or the
// button that opens it, depending on `m_saving`.
void LayoutPicker::rebuild()
{
    // What goes is hidden at once, so it is never mistaken for what comes.
    const auto drop = [](QWidget *widget) {
        // An explicit hide() also sets the attribute that the loop near the end tests. Without it
        // that loop would show the old widgets again, as they stay children until they are
        // deleted.
        widget->hide();
        // Not deleted on the spot: the widget may be the very button or cell whose click led here.
        widget->deleteLater();
    };
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (item->widget())
            drop(item->widget());
        // The grid and the save row are layouts inside the layout, so their widgets are dropped
        // one level down. Anything nested deeper would stay behind.
        if (item->layout()) {
            while (QLayoutItem *inner = item->layout()->takeAt(0)) {
                if (inner->widget())
                    drop(inner->widget());
                delete inner;
            }
        }
        delete item;
    }
    // The old field is on its way out; saveLayout() tests this pointer before reading the name.
    m_name = nullptr;
    const int saved = int(SavedLayouts::shared().all().size());
    // Runs once per rebuild, either before the arrangements or after them.
    auto savedSection = [&] {
        if (saved == 0)
            m_layout->addSpacing(6);
        m_layout->addWidget(layoutPickerHeading(tr("Saved Layouts"), this));
        if (saved == 0) {
            auto *text = new QLabel(tr("Save the panes as they are, with their folders, and open them again with one click."), this);
            text->setObjectName(QStringLiteral("savedLayoutsNote"));
            text->setWordWrap(true);
            text->setFont(ViewLook::font(12));
            text->setForegroundRole(QPalette::PlaceholderText);
            text->setContentsMargins(4, 0, 4, 0);
            m_layout->addWidget(text);
        }
        for (int i = 0; i < saved; ++i)
            m_layout->addWidget(layoutRow(i));
    };
    if (saved > 0) {
        savedSection();
        m_layout->addWidget(layoutPickerDivider(this));
    }
    m_layout->addWidget(layoutPickerHeading(tr("Arrangement"), this));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const QList<PaneArrangement> all = PaneArrangements::all();
    // Three tiles to a row: the fifth, with i = 4, goes to row 1, column 1, counted from 0, and
    // gets number 5.
    for (int i = 0; i < all.size(); ++i)
        grid->addWidget(arrangementCell(all.at(i), i + 1), i / 3, i % 3);
    m_layout->addLayout(grid);
    if (saved == 0)
        savedSection();
    m_layout->addWidget(layoutPickerDivider(this));
    if (m_saving) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        m_name = new QLineEdit(this);
        m_name->setObjectName(QStringLiteral("layoutName"));
        m_name->setPlaceholderText(tr("Name, for example Invoices day"));
        m_name->setAccessibleName(tr("Layout name"));
        connect(m_name, &QLineEdit::returnPressed, this, &LayoutPicker::saveLayout);
        row->addWidget(m_name, 1);
        auto *save = new QPushButton(tr("Save"), this);
        save->setDefault(true);
        connect(save, &QPushButton::clicked, this, &LayoutPicker::saveLayout);
        row->addWidget(save);
        m_layout->addLayout(row);
        QPointer<QLineEdit> field(m_name);
        // Focus is set a turn later, once the field is laid out and shown. The guarded pointer
        // covers a rebuild in between that has dropped the field.
        QMetaObject::invokeMethod(this, [field] {
            if (field)
                field->setFocus();
        }, Qt::QueuedConnection);
    } else {
        auto *start = new QPushButton(Symbols::icon(QStringLiteral("plus"), ViewLook::current(this).accent),
                                      tr("Save Current Layout…"), this);
        start->setObjectName(QStringLiteral("saveCurrentLayout"));
        start->setFlat(true);
        start->setFont(ViewLook::font(13, QFont::DemiBold));
        connect(start, &QPushButton::clicked, this, [this] {
            // Set before rebuild(), which reads it to put the form in this button's place.
            m_saving = true;
            rebuild();
        });
        auto *row = new QHBoxLayout;
        row->addWidget(start);
        row->addStretch(1);
        m_layout->addLayout(row);
    }
    PlainLabels::keep(this); // layout and folder names are shown as typed
    // The new rows show now rather than a turn later: a layout leaves out what is hidden, and
    // measured without them the picker would shrink, squeeze its tiles and jump back.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isHidden() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide) && !child->isWindow())
            child->show();
    // Computes the layout at once, so that adjustSize() measures the new rows and not the old
    // ones.
    m_layout->activate();
    adjustSize();
}

// Takes the name before saving, since a rebuild caused by saveCurrent() would replace the field.
// An empty name is passed on as it is. The closing rebuild() runs after `m_saving` is cleared and
// brings the button back.
void LayoutPicker::saveLayout()
{
    const QString name = m_name ? m_name->text() : QString();
    SavedLayouts::shared().saveCurrent(name, m_panes);
    m_saving = false;
    rebuild();
}

// Asks for a name in a modal box and returns only when it closes. An empty `currentName` gives the
// wording for saving, any other the wording for renaming. No value means cancelled, which differs
// from an empty text that was accepted.
std::optional<QString> LayoutPicker::nameBox(QWidget *parent, const QString &currentName)
{
    QDialog box(parent);
    const bool fresh = currentName.isEmpty();
    box.setWindowTitle(fresh ? tr("Save Current Layout") : tr("Rename Layout"));
    auto *layout = new QVBoxLayout(&box);
    auto *message = new QLabel(fresh ? tr("Save Current Layout") : tr("Rename Layout"), &box);
    message->setFont(ViewLook::font(13, QFont::DemiBold));
    layout->addWidget(message);
    auto *info = new QLabel(tr("The panes as they are now, with their folders, open again with one click from the Dual "
                               "Pane button or View › Layout."),
                            &box);
    info->setWordWrap(true);
    layout->addWidget(info);
    auto *field = new QLineEdit(currentName, &box);
    field->setPlaceholderText(tr("Name, for example Invoices day"));
    field->setFixedSize(260, 24);
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(&box);
    buttons->addButton(fresh ? tr("Save") : tr("Rename"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    field->setFocus();
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

// Shows by its checked state whether there is more than one pane, not whether the picker is open.
LayoutButton::LayoutButton(Panes &panes, QWidget *parent) : QToolButton(parent), m_panes(panes)
{
    setObjectName(QStringLiteral("layoutButton"));
    setCheckable(true);
    setText(tr("Dual Pane"));
    setAccessibleName(tr("Dual Pane"));
    setToolTip(tr("Layouts: one pane, two, three or four, and your saved layouts (Ctrl+D: one pane or the last layout)"));
    setIconSize(QSize(18, 13));
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_picker && m_picker->isVisible())
            m_picker->hide();
        else
            showPicker();
        // Qt has already flipped the checked state with the click, so it is set back to match the
        // panes.
        refresh();
    });
    connect(&panes, &Panes::arrangementChanged, this, &LayoutButton::refresh);
    refresh();
}

// With a single pane the symbol of two panes side by side is shown, as the button offers the dual
// view; otherwise the arrangement in use.
void LayoutButton::refresh()
{
    const bool multi = m_panes.models().size() > 1;
    setIcon(ArrangementIcon::icon(multi ? m_panes.arrangement() : PaneArrangement::sideBySide, 18, 13));
    setChecked(multi);
}

void LayoutButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // The symbol is drawn in the look's ink: a new look draws it anew.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// Makes the picker on first use and keeps it, so closing only hides it.
void LayoutButton::showPicker()
{
    if (!m_picker) {
        m_picker = new LayoutPicker(m_panes, this);
        // Turns the child into a popup window of its own; the button remains its parent and
        // deletes it.
        m_picker->setWindowFlags(Qt::Popup);
        connect(m_picker, &LayoutPicker::closeRequested, m_picker, &QWidget::hide);
    }
    // Built again before each opening, so colours and pictures follow the present look, and the
    // size is right before it is shown.
    m_picker->rebuild();
    m_picker->move(mapToGlobal(QPoint(0, height())));
    m_picker->show();
}
