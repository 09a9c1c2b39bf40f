/*
 * Builds the floating panel and keeps its contents in step with a folder reading that arrives
 * later. fill() turns three pieces of state, the reading, whether it has arrived and the filter
 * text, into either a list of rows or one notice; it runs at construction, when the reading
 * arrives and at each change of the filter. Pointer, focus and Escape events go to the hover
 * object, which the panel asks to dismiss it instead of closing itself. That object is held
 * weakly, so its uses test it first.
 */
#include "browser/preview/views/FolderGlanceView.h"

#include "browser/views/ViewLook.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "settings/views/PlainLabels.h"
#include "settings/views/ClearButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString glanceText(const char *text)
{
    return QCoreApplication::translate("FolderGlance", text);
}

// Width of the panel, height of a file row, and the height at which the list stops growing and
// scrolls instead.
constexpr int kGlanceWidth = 300;
constexpr int kGlanceRowHeight = 26;
constexpr int kGlanceListMost = 340;

QFrame *glanceRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setForegroundRole(QPalette::Mid);
    return rule;
}

} // namespace

FolderGlanceView::FolderGlanceView(const QString &folder, const QString &title, FavoriteGlanceHover &hover,
                                   Hooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_folder(folder), m_title(title), m_hover(&hover),
      m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("folderGlance"));
    // Showing the panel must not take the keyboard from the window the pointer is in; the filter
    // gets it once clicked.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing destroys the panel, so code that runs after a dismissal must not touch its members.
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(glanceText("Files in “%1”").arg(title));
    setFixedWidth(kGlanceWidth);
    setAutoFillBackground(true);
    const ViewLook look = ViewLook::current(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 10);
    header->setSpacing(8);
    auto *icon = new QLabel(this);
    const QColor iconColour = look.palette.sidebarIcon.color();
    icon->setPixmap(Symbols::pixmap(QStringLiteral("folder.fill"), 14, iconColour, devicePixelRatioF()));
    icon->setAccessibleName(glanceText("Folder"));
    header->addWidget(icon);
    auto *name = new QLabel(title, this);
    name->setFont(ViewLook::font(13, QFont::DemiBold));
    header->addWidget(name);
    header->addStretch(1);
    m_counts = new QLabel(this);
    m_counts->setFont(ViewLook::captionFont());
    m_counts->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_counts);
    column->addLayout(header);
    column->addWidget(glanceRule(this));

    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(glanceText("Filter files"));
    m_filter->setAccessibleName(glanceText("Filter files"));
    ClearButton::add(m_filter);
    m_filter->installEventFilter(this);
    auto *filterBox = new QHBoxLayout;
    filterBox->setContentsMargins(10, 8, 10, 8);
    filterBox->addWidget(m_filter);
    column->addLayout(filterBox);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Typing a filter keeps the panel up. Clearing the field rebuilds the list but asks for no
        // new hold.
        if (!text.isEmpty() && m_hover)
            m_hover->hold();
        fill();
    });

    m_notice = new QLabel(this);
    m_notice->setFont(ViewLook::font(12));
    m_notice->setForegroundRole(QPalette::PlaceholderText);
    m_notice->setContentsMargins(12, 10, 12, 10);
    column->addWidget(m_notice);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(5, 0, 5, 4);
    m_rows->setSpacing(0);
    m_scroll->setWidget(list);
    column->addWidget(m_scroll);
    column->addWidget(glanceRule(this));

    m_footer = new QPushButton(glanceText("Open “%1”").arg(title), this);
    m_footer->setFlat(true);
    m_footer->setAccessibleName(m_footer->text());
    m_footer->setFont(ViewLook::font(12, QFont::DemiBold));
    m_footer->setIcon(QIcon(Symbols::pixmap(QStringLiteral("chevron.right"), 9, look.accent, devicePixelRatioF())));
    m_footer->setLayoutDirection(Qt::RightToLeft); // the chevron after the words
    m_footer->setStyleSheet(QStringLiteral("QPushButton { text-align: right; color: %1; border: none; padding: 9px 12px; }")
                                .arg(look.accent.name()));
    m_footer->setCursor(Qt::PointingHandCursor);
    connect(m_footer, &QPushButton::clicked, this, [this] {
        // The hooks are copied before the dismissal because the panel may be destroyed by it, and
        // m_hooks with it.
        const Hooks hooks = m_hooks;
        if (m_hover)
            m_hover->dismiss();
        if (hooks.openFolder)
            hooks.openFolder();
    });
    column->addWidget(m_footer);

    // A press anywhere outside the panel closes it, as a click beside a popover does.
    qApp->installEventFilter(this);

    // Shows the loading notice at once; the reading below fills the panel a second time.
    fill();
    // The reading can outlast the panel, so the callback holds it weakly and does nothing once it
    // is gone.
    QPointer<FolderGlanceView> self(this);
    FolderGlances::shared().glance(folder, this, [self](const std::optional<FolderGlance> &glance) {
        if (!self)
            return;
        // An empty answer is stored too: with m_loaded set, it means that the folder could not be
        // read, not that it is still loading.
        self->m_glance = glance;
        self->m_loaded = true;
        self->fill();
    });
    PlainLabels::keep(this); // names are shown as typed
}

FolderGlanceView::~FolderGlanceView()
{
    qApp->removeEventFilter(this);
}

void FolderGlanceView::showBeside(QWidget *row)
{
    const QPoint at = row->mapToGlobal(QPoint(row->width() + 6, 0));
    // The height must be settled before the move, since the clamp below works with it.
    adjustSize();
    QPoint place = at;
    if (const QScreen *screen = row->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the bottom edge on the screen: with room from 0 to 999 and a panel 300 high, a row
        // at 900 puts it at 699. The inner max covers a panel taller than the screen, where the
        // upper bound would fall below the lower one, which std::clamp does not allow; the panel
        // then starts at the top.
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(place);
    show();
}

QString FolderGlanceView::countText() const
{
    return m_counts->text();
}

QString FolderGlanceView::notice() const
{
    // Asks whether the label would show inside this panel, so the answer is right even before the
    // panel itself is on screen.
    return m_notice->isVisibleTo(this) ? m_notice->text() : QString();
}

QStringList FolderGlanceView::listedNames() const
{
    QStringList names;
    for (const FolderGlance::File &file : m_listed)
        names.append(file.name);
    return names;
}

void FolderGlanceView::openRow(int index)
{
    // An index from before a rebuild may no longer exist; it is ignored.
    if (index < 0 || index >= m_listed.size())
        return;
    // Path and hooks are copied first, as m_listed and m_hooks may go with the panel when it is
    // dismissed.
    const QString path = m_listed.at(index).path;
    const Hooks hooks = m_hooks;
    // The panel closes before the file opens.
    if (m_hover)
        m_hover->dismiss();
    if (hooks.openFile)
        hooks.openFile(path);
}

void FolderGlanceView::fill()
{
    // Rows are rebuilt from nothing each time. Their click handlers hold an index into m_listed,
    // so buttons and list must be replaced together.
    qDeleteAll(m_rowButtons);
    m_rowButtons.clear();
    m_listed.clear();
    // The counts describe the whole folder and do not follow the filter.
    if (m_glance)
        m_counts->setText(Counts::files(m_glance->files.size()) + QStringLiteral(" · ") + Counts::folders(m_glance->folderCount));
    else
        m_counts->clear();

    // The first case that holds wins. Only the last test assigns m_listed, so in the other cases
    // the list stays empty and no rows are made below.
    QString notice;
    if (!m_loaded)
        notice = glanceText("Loading…");
    else if (!m_glance)
        notice = glanceText("Quendo can’t read this folder");
    else if (m_glance->files.isEmpty())
        notice = glanceText("No files here, only folders");
    else if ((m_listed = m_glance->matching(m_filter->text())).isEmpty())
        notice = glanceText("Nothing matches");
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    m_scroll->setVisible(notice.isEmpty());

    const QFont font = ViewLook::font(12);
    const ViewLook look = ViewLook::current(this);
    QColor hoverColour = look.accent;
    hoverColour.setAlphaF(0.14);
    for (int i = 0; i < m_listed.size(); ++i) {
        const FolderGlance::File &file = m_listed.at(i);
        auto *row = new QPushButton(m_scroll->widget());
        row->setFlat(true);
        row->setFixedHeight(kGlanceRowHeight);
        row->setFont(font);
        row->setIcon(SystemFolderIcon::fileIconForName(file.name));
        row->setIconSize(QSize(16, 16));
        const QString shown = PathText::shown(file.name);
        // Of the 300 points, margins take 10, padding 14 and the icon 16; taking off 60 leaves 20
        // to spare. Eliding in the middle keeps the extension in sight, and the tooltip has the
        // full name.
        row->setText(QFontMetrics(font).elidedText(shown, Qt::ElideMiddle, kGlanceWidth - 60));
        row->setToolTip(PlainLabels::tip(shown));
        row->setAccessibleName(shown);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; border-radius: 6px; padding: 0 7px; }"
                                          "QPushButton:hover { background: %1; }")
                               .arg(hoverColour.name(QColor::HexArgb)));
        connect(row, &QPushButton::clicked, this, [this, i] { openRow(i); });
        m_rows->addWidget(row);
        m_rowButtons.append(row);
    }
    // Three files give 3 * 26 + 4 = 82, the 4 being the bottom margin of the rows. Thirteen would
    // need 342, so from there on the list stays at 340 and scrolls.
    m_scroll->setFixedHeight(std::min(kGlanceListMost, int(m_listed.size()) * kGlanceRowHeight + 4));
    adjustSize();
}

void FolderGlanceView::enterEvent(QEnterEvent *event)
{
    // Tells the hover object that the pointer has reached the panel; leaveEvent takes it back.
    if (m_hover)
        m_hover->setOverPanel(true);
    QWidget::enterEvent(event);
}

void FolderGlanceView::leaveEvent(QEvent *event)
{
    if (m_hover)
        m_hover->setOverPanel(false);
    QWidget::leaveEvent(event);
}

void FolderGlanceView::keyPressEvent(QKeyEvent *event)
{
    // Reached when the focus is on the panel or on a child that leaves the key alone; Escape in
    // the filter field is taken earlier, in eventFilter.
    if (event->key() == Qt::Key_Escape) {
        if (m_hover)
            m_hover->dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FolderGlanceView::eventFilter(QObject *watched, QEvent *event)
{
    // Taking the focus is enough to hold the panel, before a letter is typed.
    if (watched == m_filter && event->type() == QEvent::FocusIn && m_hover)
        m_hover->hold();
    if (watched == m_filter && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_hover) {
        m_hover->dismiss();
        // Consumed, so the field does not handle the same Escape as well.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && widget != this && !isAncestorOf(widget) && m_hover)
            m_hover->dismiss();
    }
    return QWidget::eventFilter(watched, event);
}

void FolderGlanceView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A floating panel without a frame of its own: a hairline sets it off the window.
    QPainter painter(this);
    QColor edge = ViewLook::current(this).primary;
    edge.setAlphaF(0.18);
    painter.setPen(edge);
    // A one-pixel outline of a rectangle reaches one pixel past its width and height, so it is
    // drawn one smaller to keep the right and bottom edges inside the panel.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
