/*
 * Supplies the pictures, labels, buttons and panels the agents page is built from, taking fonts
 * and most colours from PackageLook so both pages match. An agent's picture starts in icon(),
 * which asks applicationIcon() for the installed application's icon and falls back to
 * monogramIcon() when that is null. The lookup is kept in one table shared by all callers, while
 * the pixmaps are painted anew on each call. Labels and buttons are handed back as children of the
 * parent passed in.
 */
#include "tools/agents/views/AgentLook.h"
#include "settings/views/PlainLabels.h"
#include "settings/views/ViewColours.h"

#include "platform/BaseDirs.h"
#include "platform/DesktopEntry.h"
#include "platform/SharedInstances.h"
#include "platform/Symbols.h"
#include "tools/packages/views/PackageLook.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QVBoxLayout>
#include <QPainter>
#include <QStandardPaths>
#include <QPainterPath>

namespace AgentLook {

QFont font(double points, QFont::Weight weight) { return PackageLook::font(points, weight); }
QFont mono(double points) { return PackageLook::monospaced(points); }
QColor secondary(const QWidget *widget) { return PackageLook::secondary(widget); }
QColor serverGreen() { return QColor(52, 168, 83); }

QColor readableOn(const QColor &ink, const QColor &background, double needed)
{
    // The program's one rule for a colour that must read on another.
    return ViewColours::readable(ink, background, needed);
}

QColor accent() { return PackageLook::accent(); }
QColor withAlpha(QColor colour, double alpha) { return PackageLook::withAlpha(colour, alpha); }

QColor agentColour(AgentKind agent)
{
    // Indexed by the enum's numeric value, so the order here must follow AgentKind, and a new kind
    // needs an entry here and in monogram(), or the read runs past the end.
    static const quint32 colours[] = {0xD97757, 0x3E9E7E, 0x5A5A64, 0x4F7DF3, 0x8250DF, 0x1E9E8F, 0x8A7A66};
    return PackageLook::rgb(colours[int(agent)]);
}

QString monogram(AgentKind agent)
{
    static const char *letters[] = {"CC", "Cx", "Cu", "Ge", "Co", "Ag", "OC"};
    return QString::fromLatin1(letters[int(agent)]);
}

QStringList desktopIds(AgentKind agent)
{
    switch (agent) {
    case AgentKind::claude: return {QStringLiteral("claude-desktop.desktop"), QStringLiteral("claude.desktop")};
    case AgentKind::codex: return {QStringLiteral("codex.desktop"), QStringLiteral("chatgpt.desktop")};
    case AgentKind::cursor: return {QStringLiteral("cursor.desktop")};
    case AgentKind::gemini: return {};
    case AgentKind::copilot: return {};
    case AgentKind::antigravity: return {QStringLiteral("antigravity.desktop"), QStringLiteral("google-antigravity.desktop")};
    case AgentKind::opencode: return {QStringLiteral("opencode.desktop"), QStringLiteral("opencode-desktop.desktop")};
    }
    // Reached only by a value that none of the cases names.
    return {};
}

QIcon applicationIcon(AgentKind agent)
{
    // Looked up once per agent per run; the home's own entries come first.
    static QHash<AgentKind, QIcon> *found = nullptr;
    // The table is made on first use and again after a reset, which deletes it and nulls the
    // pointer so that no stale icon is served.
    if (!found) {
        found = new QHash<AgentKind, QIcon>;
        SharedInstances::registerReset([] {
            delete found;
            found = nullptr;
        });
    }
    // A null icon is a valid answer here: an agent without an application is remembered too, and
    // the folders aren't searched for it again.
    const auto known = found->constFind(agent);
    if (known != found->constEnd())
        return *known;
    const QStringList folders = QStringList{BaseDirs::dataHome()} + BaseDirs::dataDirs();
    QIcon picture;
    // Ids are the outer loop, so the first id found in any folder beats the second id even in the
    // home's folder.
    for (const QString &id : desktopIds(agent)) {
        for (const QString &folder : std::as_const(folders)) {
            const QString path = folder + QStringLiteral("/applications/") + id;
            if (!QFileInfo::exists(path))
                continue;
            const std::optional<DesktopEntry> entry = DesktopEntry::load(path, id);
            if (!entry || !entry->isLaunchable() || entry->icon.isEmpty())
                continue;
            // An absolute path whose file is gone gives a null icon, so the search goes on to the
            // next folder or id.
            if (QDir::isAbsolutePath(entry->icon))
                picture = QFileInfo::exists(entry->icon) ? QIcon(entry->icon) : QIcon();
            else
                picture = QIcon::fromTheme(entry->icon);
            if (!picture.isNull())
                break;
        }
        // The break above leaves only the folder loop; this one ends the search over ids.
        if (!picture.isNull())
            break;
    }
    found->insert(agent, picture);
    return picture;
}

QPixmap icon(AgentKind agent, int side, qreal dpr)
{
    const QIcon picture = applicationIcon(agent);
    if (picture.isNull())
        return monogramIcon(agent, side, dpr);
    // Sized in device pixels but painted in points: side 32 at a ratio of 2 gives 64 by 64 pixels,
    // still drawn as 0 to 32.
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture that isn't square keeps its proportions inside the square.
    picture.paint(&p, QRect(0, 0, side, side), Qt::AlignCenter);
    return pixmap;
}

QPixmap monogramIcon(AgentKind agent, int side, qreal dpr)
{
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor from = agentColour(agent);
    // 25 % toward black, as the view kit blends.
    const QColor to = QColor::fromRgb(qRound(from.red() * 0.75), qRound(from.green() * 0.75), qRound(from.blue() * 0.75));
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 0.26 * side, 0.26 * side);
    p.fillPath(path, gradient);
    QFont f = font(0.38 * side, QFont::Bold);
    // The pixel size replaces the point size set just above, so the letters scale with the square:
    // side 32 gives 12.16, rounded to 12. The floor of 1 matters for tiny sides, as Qt rejects a
    // pixel size of 0.
    f.setPixelSize(std::max(1, qRound(0.38 * side)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, monogram(agent));
    return pixmap;
}

QLabel *iconLabel(AgentKind agent, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon(agent, side, parent ? parent->devicePixelRatioF() : 2.0));
    label->setFixedSize(side, side);
    // The agent's name always stands beside it.
    label->setAccessibleName(Agents::name(agent));
    return label;
}

namespace {
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent) : QLabel(text, parent), m_mode(mode)
    {
        // Ignored makes the layout disregard the text's width, so a long value can't push the row
        // wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
    }
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(u'…') * 3, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The cut is worked out at each paint from the current width, so a resize needs no extra
        // step and text() stays whole.
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), int(alignment()), fontMetrics().elidedText(text(), m_mode, contentsRect().width()));
    }

private:
    Qt::TextElideMode m_mode;
};
}

QLabel *elidedText(const QString &value, const QFont &f, QWidget *parent, const QColor &colour, Qt::TextElideMode mode)
{
    auto *label = new ElidedLabel(value, mode, parent);
    label->setFont(f);
    // An invalid colour, the default, leaves the label on its inherited palette.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

QLabel *text(const QString &value, const QFont &f, QWidget *parent, const QColor &colour)
{
    return PlainLabels::label(value, f, colour, parent);
}

QPushButton *button(const QString &title, const QString &symbol, const QString &help, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    if (!symbol.isEmpty())
        b->setIcon(Symbols::icon(symbol));
    b->setToolTip(help);
    // A button with only a symbol has no title to be read out, so its help text serves as its
    // name.
    b->setAccessibleName(title.isEmpty() ? help : title);
    return b;
}

}

QVBoxLayout *AgentPanel::fill(QWidget *card, int spacing)
{
    // The card must not have a layout yet, since Qt won't replace one. The returned column belongs
    // to the panel, not to the card.
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new AgentPanel(card);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(spacing);
    return column;
}

AgentPanel::AgentPanel(QWidget *parent, double radius, QColor tint) : QFrame(parent), m_radius(radius), m_tint(tint) {}

void AgentPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    // A pen one wide straddles its path, so half a unit is taken off each side: a width of 100
    // runs from 0.5 to 99.5 and the edge isn't clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AgentLook::withAlpha(primary, 0.09), 1));
    p.setBrush(m_tint.isValid() ? m_tint : AgentLook::withAlpha(primary, 0.035));
    p.drawRoundedRect(r, m_radius, m_radius);
}
