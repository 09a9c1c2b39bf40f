/*
 * Draws one application's card and keeps it in step with the entry it is given. The constructor
 * builds the widgets once and ends with refresh(). Later setEntry() stores a changed entry and
 * runs refresh() again, which rewrites texts, visibility, bar shares and colours from m_entry
 * alone. The text methods compute from that same entry, so what they return and what the labels
 * were given come from one source. The bar holds its own start and target shares and eases between
 * them. User actions leave through the two hooks, from the button or the context menu.
 */
#include "tools/apps/views/AppCard.h"

#include "platform/ByteCountText.h"
#include "tools/apps/views/AppIcons.h"
#include "settings/views/Shimmer.h"
#include "settings/views/ViewColours.h"
#include "tools/clean/views/CleanLook.h"
#include "settings/views/ElidingLabel.h"
#include "settings/views/ReaderHidden.h"
#include "settings/EaseWhenMoving.h"
#include "settings/views/EasedChange.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QStyle>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// The two-coloured bar: the app's share in the accent, its documents and data in orange. A
// change of the documents and data moves the parts from where they stood, eased.
class AppSizeBar : public QWidget {
public:
    explicit AppSizeBar(QWidget *parent) : QWidget(parent), m_move(new EaseWhenMoving(0.35, 1, this))
    {
        setFixedHeight(6);
        connect(m_move, &EaseWhenMoving::changed, this, qOverload<>(&QWidget::update));
    }
    // Starts a move only when the documents-and-data bytes differ from the last call's. The first
    // call just sets the shares, and a change in the app's size alone changes the targets without
    // restarting the motion.
    void setShares(double app, double left, std::optional<qint64> leftBytes)
    {
        if (m_known && leftBytes != m_leftBytes) {
            // Both start points must be read before the motion is reset and the targets replaced,
            // since they are worked out from the old ones. A move interrupted halfway from 0.5 to
            // 0.8 therefore goes on from 0.65 instead of leaping.
            m_fromApp = shownApp();
            m_fromLeft = shownLeft();
            m_move->jump(0);
            m_move->setTarget(1);
        }
        m_known = true;
        m_leftBytes = leftBytes;
        m_app = app;
        m_left = left;
        update();
    }
    // The target shares, not the ones drawn at this moment: during a move they already hold the
    // end of it.
    std::pair<double, double> shares() const { return {m_app, m_left}; }
    int moves() const { return m_move->moves(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The radius of 3 is half the fixed height of 6, so the ends are half circles. Clipping to
        // this shape lets the plain rectangles below share the rounded ends.
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 3, 3);
        painter.setClipPath(capsule);
        painter.fillRect(rect(), ViewColours::withAlpha(ViewColours::primary(this), 0.08));
        const double w = width();
        const double app = shownApp(), left = shownLeft();
        // The second part starts where the first ends: at a width of 200 with shares 0.75 and
        // 0.25, the accent covers 0 to 150 and orange 150 to 200. When the shares add up to less
        // than 1, the faint track shows in the rest.
        painter.fillRect(QRectF(0, 0, w * app, height()), ViewColours::accent());
        painter.fillRect(QRectF(w * app, 0, w * left, height()), CleanLook::systemOrange());
    }

private:
    // A blend of start and target: at motion value 0 this is the start, at 1 exactly the target.
    // From 1.0 to 0.75, a value of 0.4 gives 0.9.
    double shownApp() const { return m_fromApp + (m_app - m_fromApp) * m_move->value(); }
    double shownLeft() const { return m_fromLeft + (m_left - m_fromLeft) * m_move->value(); }

    EaseWhenMoving *m_move;
    bool m_known = false;
    // Kept to recognise a change; an unknown size counts as different from a known 0.
    std::optional<qint64> m_leftBytes;
    double m_app = 0, m_left = 0;
    double m_fromApp = 0, m_fromLeft = 0;
};

namespace {

// Gives the free functions and the class one translation context. Placeholders such as %1 are
// filled in by the caller afterwards, so the lookup sees the unfilled text.
QString appCardText(const char *text)
{
    return QCoreApplication::translate("AppCard", text);
}

// A legend line's dot and text.
QWidget *appCardLegend(QLabel *label, const QColor &colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto *dot = new QLabel(row);
    ReaderHidden::mark(dot);
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(3, 3, 6, 6));
    dot->setPixmap(pixmap);
    layout->addWidget(dot);
    label->setParent(row);
    label->setFont(CleanLook::font(11.5));
    layout->addWidget(label, 1);
    return row;
}



}

AppCard::AppCard(Hooks hooks, QWidget *parent) : QWidget(parent), m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    m_icon = new QLabel(this);
    ReaderHidden::mark(m_icon); // the name beside it says which app
    m_icon->setFixedSize(46, 46);
    header->addWidget(m_icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    // Long names and versions end in "…" (the whole text on hover) instead of a cut letter.
    m_name = new ElidingLabel(this);
    m_name->setFont(CleanLook::font(14, QFont::DemiBold));
    // Ignored makes the layout disregard the text's own width, so a long name can't widen the
    // card; the label takes what the icon and badge leave.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_facts = new ElidingLabel(this);
    m_facts->setFont(CleanLook::font(11.5));
    m_facts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(m_name);
    names->addWidget(m_facts);
    header->addLayout(names, 1);
    m_badge = new QLabel(appCardText("Open"), this);
    m_badge->setFont(CleanLook::font(10.5));
    m_badge->setContentsMargins(6, 2, 6, 2);
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // The placeholders while the app's size is not known.
    m_placeholders = new Shimmer(this);
    m_placeholders->setAccessibleName(appCardText("Adding up its size…"));
    {
        // Uses the margins and spacing of the real sizes below, and a second block as high as the
        // bar, because the two areas take turns in the same place.
        auto *layout = new QVBoxLayout(m_placeholders);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(new SkeletonBlock(96, 22, 6, m_placeholders));
        layout->addWidget(new SkeletonBlock(0, 6, 3, m_placeholders));
        auto *lines = new QVBoxLayout;
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(6);
        for (int width : {84, 118, 104})
            lines->addWidget(new SkeletonBlock(width, 9, 4, m_placeholders));
        layout->addLayout(lines);
    }
    column->addWidget(m_placeholders);

    m_sizes = new QWidget(this);
    m_sizesMotion = new EasedChange(m_sizes, 0.3);
    {
        auto *layout = new QVBoxLayout(m_sizes);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        m_total = new QLabel(m_sizes);
        m_total->setFont(CleanLook::monoDigits(22, QFont::Bold));
        m_totalMotion = new EasedChange(m_total, 0.35);
        layout->addWidget(m_total);
        m_bar = new AppSizeBar(m_sizes);
        layout->addWidget(m_bar);
        auto *legend = new QVBoxLayout;
        legend->setSpacing(2);
        m_appLine = new QLabel;
        legend->addWidget(appCardLegend(m_appLine, ViewColours::accent(), m_sizes));
        // Holds the finished legend row and its shimmer side by side; refresh() shows one of them
        // at a time, so the app's line can stand while this one is still being measured.
        m_leftRow = new QWidget(m_sizes);
        auto *leftLayout = new QHBoxLayout(m_leftRow);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        leftLayout->setSpacing(0);
        m_leftLine = new QLabel;
        leftLayout->addWidget(appCardLegend(m_leftLine, CleanLook::systemOrange(), m_leftRow), 1);
        m_leftPlaceholder = new Shimmer(m_leftRow);
        m_leftPlaceholder->setAccessibleName(appCardText("Adding up its size…"));
        auto *skeleton = new QHBoxLayout(m_leftPlaceholder);
        skeleton->setContentsMargins(11, 0, 0, 0);
        skeleton->addWidget(new SkeletonBlock(96, 9, 4, m_leftPlaceholder));
        skeleton->addStretch(1);
        leftLayout->addWidget(m_leftPlaceholder, 1);
        legend->addWidget(m_leftRow);
        layout->addLayout(legend);
    }
    column->addWidget(m_sizes);
    m_lastOpened = new QLabel(this);
    m_lastOpened->setFont(CleanLook::font(11.5));
    column->addWidget(m_lastOpened);

    m_button = new QPushButton(this);
    // Flat, because the card's paintEvent() draws the outline around it.
    m_button->setFlat(true);
    m_button->setFixedHeight(28);
    m_button->setFont(CleanLook::font(12.5));
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so the hook is tested here as well as in the
        // button's enabled state.
        if (m_hooks.uninstall)
            m_hooks.uninstall();
    });
    column->addWidget(m_button);
    // Needs every widget above to exist. It also makes the bar's first setShares() call, so
    // documents and data that become known later already count as a change and are eased.
    refresh();
}

void AppCard::setEntry(const AppEntry &entry)
{
    // An equal entry costs nothing, unless no name is shown yet: a first entry that equals the
    // default one must still pass through.
    if (entry == m_entry && !m_name->text().isEmpty())
        return;
    // Must be compared before m_entry is overwritten, or the icon would be compared with itself.
    // The empty pixmap test covers the first entry, whose icon may equal the default.
    const bool iconChanged = entry.facts.app.icon != m_entry.facts.app.icon || m_icon->pixmap().isNull();
    m_entry = entry;
    if (iconChanged)
        m_icon->setPixmap(AppIcons::of(entry.facts.app).pixmap(46, 46, QIcon::Normal));
    refresh();
}

QString AppCard::totalText() const
{
    if (m_entry.appBytes)
        return ByteCountText::text(m_entry.totalBytes());
    // Measured, but nothing says how big the app itself is (an entry no package owns).
    return m_entry.leftBytes ? appCardText("Size not known") : QString();
}

QString AppCard::legendText() const
{
    if (!m_entry.leftBytes)
        return {};
    // A measured zero gets a sentence of its own, which keeps it apart from the unknown size
    // above, where the text is empty.
    if (*m_entry.leftBytes < 1)
        return appCardText("No documents or data found");
    return appCardText("Documents & Data %1").arg(ByteCountText::text(*m_entry.leftBytes));
}

QString AppCard::lastOpenedText() const
{
    return AppsList::lastOpenedText(m_entry.lastOpened, QDateTime::currentDateTime());
}

// One known size is enough to end the placeholders. With only the app's size known, the sizes
// appear while the documents-and-data line keeps its own shimmer.
bool AppCard::showsPlaceholders() const
{
    // Until its measuring is back; the leftovers are counted for every app measured.
    return !m_entry.appBytes && !m_entry.leftBytes;
}

bool AppCard::showsBadge() const
{
    return m_entry.isRunning;
}

int AppCard::barMoves() const
{
    return m_bar->moves();
}

std::pair<double, double> AppCard::barShares() const
{
    return m_bar->shares();
}

void AppCard::refresh()
{
    const QString name = m_entry.displayName();
    m_name->setText(name);
    // Joining a list leaves no stray separator when the version or the source is missing; with
    // neither, the line is hidden.
    QStringList facts;
    if (const QString version = AppEntry::shownVersion(m_entry.facts); !version.isEmpty())
        facts << version;
    if (const std::optional<QString> source = m_entry.sourceName(); source && !source->isEmpty())
        facts << *source;
    m_facts->setText(facts.join(QStringLiteral(" · ")));
    m_facts->setVisible(!facts.isEmpty());
    m_badge->setVisible(m_entry.isRunning);

    const bool measured = !showsPlaceholders();
    m_placeholders->setVisible(!measured);
    m_sizes->setVisible(measured);
    // Packs which sizes are known into one number: 0 none, 1 the app's, 2 documents and data, 3
    // both. A size that merely grows leaves it unchanged.
    m_sizesMotion->follow(double(m_entry.appBytes.has_value()) + 2.0 * double(m_entry.leftBytes.has_value()));
    // -1 stands for an unknown total, so that it differs from a real total of 0 bytes.
    m_totalMotion->setText(totalText(), double(m_entry.appBytes ? m_entry.totalBytes() : -1));
    m_appLine->setText(m_entry.appBytes ? appCardText("App %1").arg(ByteCountText::text(*m_entry.appBytes))
                                        : appCardText("App: size not known"));
    const bool leftKnown = m_entry.leftBytes.has_value();
    // The parent is the row made by appCardLegend(), so the dot goes with its text.
    m_leftLine->parentWidget()->setVisible(leftKnown);
    m_leftPlaceholder->setVisible(!leftKnown);
    m_leftLine->setText(legendText());
    const double app = double(m_entry.appBytes.value_or(0));
    const double left = double(m_entry.leftBytes.value_or(0));
    // The floor of 1.0 prevents dividing by zero when nothing is known. 300 bytes of app and 100
    // of data give 0.75, leaving 0.25 for the second part; while the data is unknown that part
    // stays 0.
    const double share = app / std::max(1.0, app + left);
    m_bar->setShares(share, leftKnown ? 1.0 - share : 0.0, m_entry.leftBytes);
    m_lastOpened->setText(lastOpenedText());

    // Only the wording depends on whyNot; both forms run the same uninstall hook.
    m_button->setText(m_entry.whyNot ? appCardText("Why not?") : appCardText("Uninstall…"));
    m_button->setEnabled(bool(m_hooks.uninstall));
    setAccessibleName(name);

    // Starts from the card's palette and changes only the text colour. The name and the total are
    // left out of the loop and keep the stronger colour.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    for (QLabel *label : {m_facts, m_badge, m_appLine, m_leftLine, m_lastOpened})
        label->setPalette(secondary);
    update();
}

void AppCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels and isn't cut at the
    // widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.08), 1));
    painter.setBrush(ViewColours::withAlpha(primary, m_hovering ? 0.06 : 0.035));
    painter.drawRoundedRect(card, 14, 14);
    // The badge and the button are direct children of the card, so their geometry is already in
    // this painter's coordinates. Children paint after their parent, which puts their text on top
    // of these shapes.
    if (m_badge->isVisible()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::withAlpha(primary, 0.07));
        painter.drawRoundedRect(QRectF(m_badge->geometry()), 5, 5);
    }
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.14), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(m_button->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void AppCard::enterEvent(QEnterEvent *event)
{
    // Read by paintEvent(), which raises the fill from 0.035 to 0.06 while the pointer is over the
    // card.
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void AppCard::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void AppCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // Takes the button's current words, so the menu also says "Why not?" when the button does.
    QAction *uninstall = menu.addAction(m_button->text());
    uninstall->setEnabled(bool(m_hooks.uninstall));
    // The hook needs no test here: without one the action is disabled and can't be triggered. The
    // same holds for the second action.
    connect(uninstall, &QAction::triggered, this, [this] { m_hooks.uninstall(); });
    QAction *reveal = menu.addAction(appCardText("Open Item Location"));
    reveal->setEnabled(bool(m_hooks.reveal));
    connect(reveal, &QAction::triggered, this, [this] { m_hooks.reveal(); });
    // Blocks until the menu closes, which keeps the menu on the stack and its actions alive while
    // a choice is handled.
    menu.exec(event->globalPos());
}
