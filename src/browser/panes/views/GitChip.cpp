/*
 * Paints a git project's state as a small capsule and opens a popup with the details on a click.
 * `GitStatus` holds the project and the changes; its two signals lead to refresh(), and painting
 * and popup read the status anew each time. The popup is made on the first opening, kept, and
 * refilled by rebuildDetails() on each opening and when the status changes while it is open.
 * sizeHint() and paintEvent() step through the same widths and must be changed together. The event
 * filter and the mouse release share a time stamp, which keeps the click that closes the popup
 * from reopening it.
 */
#include "browser/panes/views/GitChip.h"
#include "settings/views/PlainLabels.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/openin/OpenInCatalogue.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"

#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QScreen>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kOrange(0xF5, 0x9E, 0x0B);
const QColor kGreen(0x2E, 0x9E, 0x5B);

// Takes the colour by value, so the shared constants above keep their full opacity.
QColor gitChipWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// The test to make before reading the numbers: no value is shown as still counting, and a kind
// other than `counted` means there is no result to read.
bool counted(const std::optional<GitInfo::ChangesResult> &changes)
{
    return changes && changes->kind == GitInfo::ChangesResult::Kind::counted;
}

QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    return PlainLabels::label(text, font, colour, parent); // file and branch names are shown as typed
}

// Draws a filled circle at the parent's pixel ratio, so `parent` must not be null. A size of 8 at
// ratio 2 makes a pixmap of 16 by 16 pixels, yet the drawing still runs from 0 to 8 because the
// ratio is set on the pixmap.
QLabel *dot(int size, const QColor &colour, QWidget *parent)
{
    QPixmap picture(QSize(size, size) * parent->devicePixelRatioF());
    picture.setDevicePixelRatio(parent->devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, size, size));
    // Painting ends before the label takes its copy, as a pixmap should not be copied while a
    // painter is active on it.
    painter.end();
    auto *made = new QLabel(parent);
    made->setPixmap(picture);
    return made;
}

}

// The status is kept as a plain reference and must outlive the chip. The model is held by a
// guarded pointer instead, and the button handlers test it before use.
GitChip::GitChip(GitStatus &status, DirectoryModel &model, bool compact, QWidget *parent)
    : QWidget(parent), m_status(status), m_model(&model), m_compact(compact)
{
    setObjectName(QStringLiteral("gitChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Fixed both ways, so a layout gives the chip just what sizeHint() asks for.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&status, &GitStatus::projectChanged, this, &GitChip::refresh);
    connect(&status, &GitStatus::changesChanged, this, &GitChip::refresh);
    // The signals tell only of later changes; what the status holds already is picked up here.
    refresh();
}

// A shortened name is exactly as long as the limit: 7 + 1 + 8 = 16 characters in the compact chip,
// 13 + 1 + 14 = 28 otherwise. The compact form of "feature/login-screen", 20 characters, is
// "feature…n-screen". Change a limit and its two parts together.
QString GitChip::shortName(const QString &name, bool compact)
{
    const int limit = compact ? 16 : 28;
    if (name.size() <= limit)
        return name;
    return name.left(compact ? 7 : 13) + QStringLiteral("…") + name.right(compact ? 8 : 14);
}

// An empty result makes sizeHint() and paintEvent() leave the text out. In the compact chip a
// count of 0 does so too, and the dot then stands alone.
QString GitChip::changesText(const std::optional<GitInfo::ChangesResult> &changes, bool compact)
{
    if (!counted(changes))
        return {};
    const int total = changes->changes.total();
    if (total == 0)
        return compact ? QString() : tr("No changes");
    return total == 1 ? tr("1 change") : tr("%1 changes").arg(total);
}

// Has words for every state, unlike changesText(), because the details always show a status line:
// no value yet, a count that gave no result, and then the number itself.
QString GitChip::statusText(const std::optional<GitInfo::ChangesResult> &changes)
{
    if (!changes)
        return tr("Counting changes…");
    if (!counted(changes))
        return tr("Changes not counted");
    const int total = changes->changes.total();
    if (total == 0)
        return tr("No uncommitted changes");
    return total == 1 ? tr("1 uncommitted change") : tr("%1 uncommitted changes").arg(total);
}

// Stays empty while counting and when changes were counted above 0; rebuildDetails() then adds no
// reason line. A count of 0 gets a closing remark rather than a reason.
QString GitChip::reasonText(const std::optional<GitInfo::ChangesResult> &changes)
{
    if (!changes)
        return {};
    using K = GitInfo::ChangesResult::Kind;
    switch (changes->kind) {
    case K::noGit: return tr("Changes show when git is on this computer. Install the git package to see them.");
    case K::unsafe:
        return tr("This project's own git settings would run other programs, so Quendo doesn't count its changes.");
    case K::tooSlow: return tr("Counting took too long in this project.");
    case K::failed: return tr("Git couldn't read this project.");
    case K::counted: return changes->changes.total() == 0 ? tr("Everything is committed.") : QString();
    }
    // Reached only if `kind` holds a value the switch doesn't list.
    return {};
}

// Brings everything that depends on the status up to date: visibility, tool tip, accessible texts,
// size, painting and, if open, the popup. Without a project the chip hides, and the rest is
// skipped because there is no head to name.
void GitChip::refresh()
{
    const auto &project = m_status.project();
    setVisible(project.has_value());
    if (!project) {
        // Does nothing when no popup is open or made yet, so the call also works from the
        // constructor.
        setShowsDetails(false);
        return;
    }
    setToolTip(tr("Git: %1. Click for details.").arg(project->head.name));
    setAccessibleName(tr("Git: %1").arg(project->head.name));
    // Always the long form, so "No changes" can still be read out where the compact chip shows
    // only a green dot.
    setAccessibleDescription(changesText(m_status.changes(), false));
    // The width follows the name and the count, so the layout has to ask sizeHint() again;
    // update() alone would repaint at the old width.
    updateGeometry();
    update();
    // A closed popup can stay out of date, since setShowsDetails() refills it before showing it.
    if (showsDetails())
        rebuildDetails();
}

// Adds up the steps paintEvent() takes. With a name 60 wide and a text 50 wide: 8 + 12 + 6 + 60 +
// 8 = 94 for the symbol and the name, 19 more for the separator and the dot makes 113, and 6 + 50
// for the text makes 169. A step changed in only one of the two methods would cut the text off or
// leave a gap at the end.
QSize GitChip::sizeHint() const
{
    const auto &project = m_status.project();
    if (!project)
        return {0, 22};
    const QFontMetrics metrics(ViewLook::font(11.5, QFont::Medium));
    int width = 8 + 12 + 6 + metrics.horizontalAdvance(shortName(project->head.name, m_compact)) + 8;
    if (counted(m_status.changes())) {
        width += 6 + 1 + 6 + 6;
        const QString text = changesText(m_status.changes(), m_compact);
        if (!text.isEmpty())
            width += 6 + metrics.horizontalAdvance(text);
    }
    return {width, 22};
}

// Moves `x` from left to right past each part: symbol, name, separator, dot, text. All parts are
// placed around the capsule's middle line.
void GitChip::paintEvent(QPaintEvent *)
{
    const auto &project = m_status.project();
    if (!project)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const bool open = showsDetails();
    // The capsule keeps its height of 22 and sits in the middle if the widget is taller.
    const QRectF capsule = QRectF(0, (height() - 22) / 2.0, width(), 22);
    NameText::fillRounded(painter, capsule, 11, gitChipWithAlpha(look.accent, open ? 0.24 : 0.12));
    NameText::strokeRoundedInside(painter, capsule, 11, 1, gitChipWithAlpha(look.accent, open ? 0.55 : 0.28));
    const QFont font = ViewLook::font(11.5, QFont::Medium);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    double x = 8;
    const double mid = capsule.center().y();
    painter.drawPixmap(QPointF(x, mid - 6), Symbols::pixmap(QStringLiteral("arrow.triangle.branch"), 12, look.accent, devicePixelRatioF()));
    x += 12 + 6;
    const QString name = shortName(project->head.name, m_compact);
    painter.setPen(look.primary);
    // drawText() takes the baseline, so the text goes half its ascent below the middle, less 1.
    painter.drawText(QPointF(x, mid + metrics.ascent() / 2.0 - 1), name);
    x += metrics.horizontalAdvance(name) + 6;
    // Without a count the chip ends after the name, as sizeHint() reckons. Below this line the
    // optional is known to hold a value.
    if (!counted(m_status.changes()))
        return;
    painter.fillRect(QRectF(x, mid - 5.5, 1, 11), look.line);
    x += 1 + 6;
    const int total = m_status.changes()->changes.total();
    painter.setPen(Qt::NoPen);
    painter.setBrush(total > 0 ? kOrange : kGreen);
    painter.drawEllipse(QRectF(x, mid - 3, 6, 6));
    x += 6 + 6;
    const QString text = changesText(m_status.changes(), m_compact);
    if (!text.isEmpty()) {
        painter.setPen(look.secondary);
        painter.drawText(QPointF(x, mid + metrics.ascent() / 2.0 - 1), text);
    }
}

void GitChip::mousePressEvent(QMouseEvent *event)
{
    // Kept here: the path bar under the chip starts typing on a press that reaches it.
    event->accept();
}

// Toggles the details when the left button is released inside the chip; dragging off before the
// release does nothing. If the press closed the popup at 1000 ms and the release comes at 1120 ms,
// the difference of 120 is under 400 and the popup stays closed.
void GitChip::mouseReleaseEvent(QMouseEvent *event)
{
    // A second click on the chip closes the details: its press closed them already.
    const bool closedByThisClick = m_closedOverChipAt >= 0 && QDateTime::currentMSecsSinceEpoch() - m_closedOverChipAt < 400;
    // Used up by this release, whichever button it was, so the stamp can't hold back a later
    // click.
    m_closedOverChipAt = -1;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !closedByThisClick)
        setShowsDetails(!showsDetails());
    event->accept();
}

// The popup gets a Hide event whether setShowsDetails() closes it or Qt does on a press outside
// it, so one place sets the stamp for both. With the pointer elsewhere the stamp is cleared to -1,
// and the next click on the chip opens the details as usual. The event itself is passed on.
bool GitChip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_details && event->type() == QEvent::Hide)
        m_closedOverChipAt = rect().contains(mapFromGlobal(QCursor::pos())) ? QDateTime::currentMSecsSinceEpoch() : -1;
    return QWidget::eventFilter(watched, event);
}

// On a screen of 1920 by 1080 at the origin, a popup of 340 by 300 wanted at (1700, 900) moves
// left to 1920 - 340 = 1580. Its bottom would be at 1200, past 1080, so with the chip's top given
// as 870 it goes up to 570. Without a valid screen the wanted place is returned unchanged.
QPoint GitChip::detailsPlace(QPoint under, QSize size, int chipTop, const QRect &screen)
{
    if (!screen.isValid())
        return under;
    // Kept on the screen: pulled in from the right edge, and above the chip when there is no
    // room below it.
    QPoint place = under;
    // QRect::right() is the last column inside the rectangle, hence the + 1. The outer max() comes
    // last, so the left edge wins if the popup is wider than the screen.
    place.setX(std::max(screen.left(), std::min(place.x(), screen.right() + 1 - size.width())));
    if (place.y() + size.height() > screen.bottom() + 1)
        place.setY(std::max(screen.top(), chipTop - size.height()));
    return place;
}

bool GitChip::showsDetails() const
{
    return m_details && m_details->isVisible();
}

QWidget *GitChip::details() const
{
    return m_details;
}

// Opens or closes the popup; asking for the state it is in already does nothing. That first test
// also protects the hide() below: getting there means showsDetails() was true, so `m_details`
// can't be null.
void GitChip::setShowsDetails(bool shown)
{
    if (shown == showsDetails())
        return;
    if (!shown) {
        m_details->hide();
        update();
        return;
    }
    if (!m_status.project())
        return;
    if (!m_details) {
        // `Qt::Popup` makes it a window of its own that closes on a press outside it, while the
        // chip stays its parent and deletes it.
        m_details = new QFrame(this, Qt::Popup);
        m_details->setObjectName(QStringLiteral("gitDetails"));
        m_details->setFrameShape(QFrame::StyledPanel);
        m_details->setFixedWidth(340);
        m_details->installEventFilter(this);
    }
    // Filled and sized before it is placed, because detailsPlace() needs the final size to tell
    // whether there is room below.
    rebuildDetails();
    m_details->adjustSize();
    // Leaves a gap of 4 on either side: the popup starts 4 under the chip, or ends 4 above it when
    // it has to go there.
    m_details->move(detailsPlace(mapToGlobal(QPoint(0, height() + 4)), m_details->size(), mapToGlobal(QPoint(0, -4)).y(),
                                 screen() ? screen()->availableGeometry() : QRect()));
    m_details->show();
    update();
    // Comes after show(), so that a change signal from this count finds the popup open and
    // refresh() rebuilds it with the new numbers.
    m_status.count(); // opening the details always counts afresh
}

// Empties the popup and builds its content again from the current status. The frame itself stays,
// and with it its place on the screen and the event filter.
void GitChip::rebuildDetails()
{
    if (!m_details || !m_status.project())
        return;
    // The old layout has to go first, since a widget can't be given a second one. Deleting it
    // leaves the widgets alone; they go in the next step, direct children only, as each takes its
    // own children along.
    delete m_details->layout();
    qDeleteAll(m_details->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    const GitInfo::Project project = *m_status.project();
    const auto changes = m_status.changes();
    const ViewLook look = ViewLook::current(this);
    const QFont caption = ViewLook::captionFont();
    auto *column = new QVBoxLayout(m_details);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    QFont header = caption;
    header.setWeight(QFont::DemiBold);
    column->addWidget(label(tr("GIT PROJECT · %1").arg(QFileInfo(project.root).fileName().toUpper()), header, look.secondary, m_details));

    auto *headRow = new QHBoxLayout;
    headRow->setSpacing(10);
    auto *branch = new QLabel(m_details);
    branch->setFixedSize(30, 30);
    branch->setAlignment(Qt::AlignCenter);
    branch->setPixmap(Symbols::pixmap(QStringLiteral("arrow.triangle.branch"), 20, look.accent, devicePixelRatioF()));
    headRow->addWidget(branch);
    auto *headTexts = new QVBoxLayout;
    headTexts->setSpacing(2);
    auto *name = label(project.head.name, ViewLook::headlineFont(), look.primary, m_details);
    // The label is made first because the text is measured in the label's own font. Only the shown
    // name is cut to 260; the copy button uses the full one.
    name->setText(name->fontMetrics().elidedText(project.head.name, Qt::ElideMiddle, 260));
    headTexts->addWidget(name);
    QString kindText;
    switch (project.head.kind) {
    case GitInfo::Head::Kind::branch: kindText = tr("Current branch"); break;
    case GitInfo::Head::Kind::tag: kindText = tr("No branch: the tag %1 is checked out").arg(project.head.name); break;
    case GitInfo::Head::Kind::commit: kindText = tr("No branch: the commit %1 is checked out").arg(project.head.name); break;
    }
    headTexts->addWidget(label(kindText, caption, look.secondary, m_details));
    headRow->addLayout(headTexts, 1);
    column->addLayout(headRow);

    // The changes box.
    auto *box = new QFrame(m_details);
    box->setObjectName(QStringLiteral("gitChanges"));
    // The selector names this one frame, so the background doesn't spread to the labels inside it.
    box->setStyleSheet(QStringLiteral("QFrame#gitChanges { background: %1; border-radius: 9px; }")
                           .arg(gitChipWithAlpha(look.primary, 0.06).name(QColor::HexArgb)));
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(10, 10, 10, 10);
    inside->setSpacing(6);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(7);
    const bool isCounted = counted(changes);
    // The numbers are read only after a finished count. Otherwise the total is 0, but the dot is
    // then grey rather than green, so it can't be taken for a project without changes.
    const int total = isCounted ? changes->changes.total() : 0;
    statusRow->addWidget(dot(8, !isCounted ? look.secondary : total > 0 ? kOrange : kGreen, box));
    QFont semibold = ViewLook::font(13, QFont::DemiBold);
    auto *status = label(statusText(changes), semibold, look.primary, box);
    status->setObjectName(QStringLiteral("gitStatusText"));
    statusRow->addWidget(status);
    statusRow->addStretch(1);
    inside->addLayout(statusRow);
    if (isCounted && total > 0) {
        auto *counts = new QHBoxLayout;
        counts->setSpacing(14);
        const GitInfo::Changes &c = changes->changes;
        const struct {
            int n;
            QString text;
            QColor colour;
        } parts[] = {{c.changed, tr("%1 changed"), kOrange}, {c.added, tr("%1 new"), kGreen}, {c.deleted, tr("%1 deleted"), look.secondary}};
        for (const auto &part : parts) {
            // All three counts are shown, also at 0. Only the number is wrapped in markup: 3 in
            // "%1 changed" becomes a bold, coloured 3 before the plain word. Rich text is fine
            // here as no file or branch name goes in.
            auto *count = new QLabel(box);
            count->setTextFormat(Qt::RichText);
            count->setText(part.text.arg(QStringLiteral("<b style=\"color:%1\">%2</b>").arg(part.colour.name()).arg(part.n)));
            counts->addWidget(count);
        }
        counts->addStretch(1);
        inside->addLayout(counts);
        auto *rule = new QFrame(box);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        rule->setForegroundRole(QPalette::Mid);
        inside->addSpacing(4);
        inside->addWidget(rule);
        // At most eight files get a row; the rest are summed up under the list.
        const int shown = std::min<int>(8, int(c.files.size()));
        for (int i = 0; i < shown; ++i) {
            const GitInfo::ChangedFile file = c.files.at(i);
            QString path = file.path;
            // A path ending in a slash stands for a folder. "src/new/" loses its slash, splits
            // into the name "new" and the folder "src", and is shown as "new/" with "src" at the
            // right. A path without any other slash shows the project's own folder name there.
            const bool isFolder = path.endsWith(QLatin1Char('/'));
            if (isFolder)
                path.chop(1);
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            const QString fileName = slash < 0 ? path : path.mid(slash + 1);
            const QString folder = slash < 0 ? QFileInfo(project.root).fileName() : path.left(slash);
            auto *row = new QToolButton(box);
            row->setObjectName(QStringLiteral("gitFile"));
            row->setAutoRaise(true);
            row->setMinimumHeight(22);
            row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            const bool deleted = file.kind == GitInfo::ChangeKind::deleted;
            const QString letter = file.kind == GitInfo::ChangeKind::changed ? QStringLiteral("M")
                                 : file.kind == GitInfo::ChangeKind::added   ? QStringLiteral("A")
                                                                             : QStringLiteral("D");
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            const QColor badgeColour = file.kind == GitInfo::ChangeKind::changed ? kOrange
                                     : file.kind == GitInfo::ChangeKind::added   ? kGreen
                                                                                 : look.secondary;
            auto *badge = label(letter, ViewLook::font(10, QFont::Bold), badgeColour, row);
            badge->setFixedSize(16, 16);
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(gitChipWithAlpha(badgeColour, 0.16).name(QColor::HexArgb)));
            line->addWidget(badge);
            QFont nameFont = ViewLook::font(12);
            nameFont.setStrikeOut(deleted);
            auto *nameLabel = label(fileName + (isFolder ? QStringLiteral("/") : QString()), nameFont,
                                    deleted ? look.secondary : look.primary, row);
            line->addWidget(nameLabel);
            line->addStretch(1);
            line->addSpacing(8);
            auto *where = label(folder, caption, look.secondary, row);
            where->setText(where->fontMetrics().elidedText(folder, Qt::ElideLeft, 120));
            line->addWidget(where);
            // The labels cover the button, so mouse events are let through to it.
            for (QLabel *l : {badge, nameLabel, where})
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Holds the full path, as the visible folder may be cut at its start.
            row->setAccessibleName(letter + QLatin1Char(' ') + file.path);
            if (deleted) {
                row->setEnabled(false);
                row->setToolTip(tr("Deleted, so it can't be shown"));
            } else {
                row->setToolTip(tr("Show it in its folder"));
                // Built from the path without the folder's closing slash, and captured by value
                // because the click comes long after this method has returned.
                const QString target = project.root + QLatin1Char('/') + path;
                connect(row, &QToolButton::clicked, this, [this, target] {
                    if (m_model)
                        m_model->goTo(target);
                    setShowsDetails(false);
                });
            }
            inside->addWidget(row);
        }
        // With 12 changes and 8 rows this reads "+ 4 more".
        if (total >= 9) {
            auto *more = label(tr("+ %1 more").arg(total - shown), caption, look.secondary, box);
            more->setContentsMargins(24, 0, 0, 2);
            inside->addWidget(more);
        }
    }
    const QString reason = reasonText(changes);
    if (!reason.isEmpty()) {
        auto *why = label(reason, caption, look.secondary, box);
        why->setObjectName(QStringLiteral("gitReason"));
        why->setWordWrap(true);
        inside->addWidget(why);
    }
    column->addWidget(box);

    auto *note = label(tr("Read from the project on this computer. Quendo never fetches, pulls or changes anything."),
                       caption, look.secondary, m_details);
    note->setWordWrap(true);
    column->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Picks from the installed apps by the terminal setting. If nothing is found the button is
    // left out and only the copy button remains.
    const auto terminal = OpenInCatalogue::choose(OpenInCatalogue::Role::terminal, OpenInCatalogue::Store::shared().installed(),
                                                  AppSettings::shared().openInTerminal());
    if (terminal) {
        auto *open = new QPushButton(tr("Open in %1").arg(terminal->app.name), m_details);
        open->setDefault(true);
        const OpenInCatalogue::Installed app = *terminal;
        const QString root = project.root;
        connect(open, &QPushButton::clicked, this, [this, app, root] {
            // A failed start is reported through the model, if it still exists; the details close
            // either way. The three texts go in with one arg() call, so a "%1" in a folder name
            // isn't filled in by mistake.
            QString error;
            if (!OpenInCatalogue::start(OpenInCatalogue::launchFor(app, root, true), &error) && m_model)
                m_model->actions().setAlertMessage(tr("Couldn't open “%1” in %2: %3").arg(QFileInfo(root).fileName(), app.app.name, error));
            setShowsDetails(false);
        });
        buttons->addWidget(open);
    }
    QString copyTitle;
    switch (project.head.kind) {
    case GitInfo::Head::Kind::branch: copyTitle = tr("Copy Branch Name"); break;
    case GitInfo::Head::Kind::tag: copyTitle = tr("Copy Tag"); break;
    case GitInfo::Head::Kind::commit: copyTitle = tr("Copy Commit"); break;
    }
    auto *copy = new QPushButton(copyTitle, m_details);
    const QString headName = project.head.name;
    connect(copy, &QPushButton::clicked, this, [this, headName] {
        // Copies the name captured when the button was built, in full length.
        QGuiApplication::clipboard()->setText(headName);
        if (m_model) {
            PaneToast toast;
            toast.id = QUuid::createUuid();
            toast.message = tr("Copied “%1”").arg(headName);
            m_model->actions().showToast(toast);
        }
        setShowsDetails(false);
    });
    buttons->addWidget(copy);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Fits the height to the new rows, also when an open popup is rebuilt; the width stays at its
    // fixed 340.
    m_details->adjustSize();
}
