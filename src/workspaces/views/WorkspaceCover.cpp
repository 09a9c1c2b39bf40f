/*
 * Lays out the cover as a band above a name row and a description line, and floats the icon over
 * them outside the layout. set() stores the full texts, decides which parts of the line show, then
 * calls layOutLine() to cut the texts to the width and placeIcon() to draw and place the icon;
 * resizeEvent() runs the last two again. The labels may hold shortened texts, so stats(),
 * descriptionShown() and each new layout start from m_fullStats and m_fullDescription.
 */
#include "workspaces/views/WorkspaceCover.h"

#include "settings/FolderIcon.h"
#include "settings/FolderStyle.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/CoverBand.h"
#include "workspaces/views/WorkspaceLook.h"
#include "settings/views/ReaderHidden.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kCoverSide = 28;
constexpr double kCoverIcon = 64;
constexpr double kCoverIconRise = 34;

// Sets both text roles because labels paint with WindowText and push buttons with ButtonText, and
// the description line mixes the two.
void setSecondary(QWidget *label, const QWidget *reference)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ViewColours::secondary(reference));
    palette.setColor(QPalette::ButtonText, ViewColours::secondary(reference));
    label->setPalette(palette);
}

}

WorkspaceCover::WorkspaceCover(QWidget *parent)
    : QWidget(parent)
    , m_band(new CoverBand(0, this))
    , m_name(new QLabel(this))
    , m_actions(new QHBoxLayout)
    , m_addDescription(new QPushButton(tr("Add a description…", "The link on a workspace's cover that opens its edit sheet"), this))
    , m_description(new QLabel(this))
    , m_separator(new QLabel(QStringLiteral(" · "), this))
    , m_stats(new QLabel(this))
    , m_icon(new QLabel(this))
{
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    ReaderHidden::mark(m_icon);
    setObjectName(QStringLiteral("workspaceCover"));
    m_band->setFixedHeight(kBandHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_band);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kCoverSide, 0, kCoverSide, 0);
    body->setSpacing(0);
    // The icon is painted by the cover itself over the band's edge; this keeps its room.
    body->addSpacing(int(kCoverIcon * 0.88 - kCoverIconRise));
    // With the room above, 64 * 0.88 - 34 = 22 points once truncated, the name row starts 32
    // points below the band.
    body->addSpacing(10);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(16);
    QFont nameFont = WorkspaceLook::font(28, QFont::Black);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_name->setFont(nameFont);
    m_name->setTextFormat(Qt::PlainText);
    // Ignored takes the text out of the width calculation, so a long name can't force the whole
    // page wider.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setAccessibleDescription(tr("Workspace", "Accessibility: the kind of the heading on a workspace's cover"));
    nameRow->addWidget(m_name, 1);
    nameRow->addSpacing(12);
    m_actions->setSpacing(8);
    nameRow->addLayout(m_actions);
    body->addLayout(nameRow);
    body->addSpacing(5);

    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    const QFont lineFont = WorkspaceLook::font(13);
    for (QWidget *w : {static_cast<QWidget *>(m_addDescription), static_cast<QWidget *>(m_description),
                       static_cast<QWidget *>(m_separator), static_cast<QWidget *>(m_stats)}) {
        w->setFont(lineFont);
        setSecondary(w, this);
    }
    m_addDescription->setFlat(true);
    m_addDescription->setCursor(Qt::PointingHandCursor);
    m_addDescription->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-decoration: underline; }"));
    m_description->setTextFormat(Qt::PlainText);
    m_stats->setTextFormat(Qt::PlainText);
    // The widths of these two come from layOutLine(); without Ignored a long text would push the
    // cover's minimum width up before it could be cut.
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_stats->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(m_addDescription);
    line->addWidget(m_description, 1);
    line->addWidget(m_separator);
    line->addWidget(m_stats, 1);
    body->addLayout(line);
    column->addLayout(body);
    // The callback is looked up at click time, so set() can replace or clear it without connecting
    // again.
    connect(m_addDescription, &QPushButton::clicked, this, [this] {
        if (m_onAddDescription)
            m_onAddDescription();
    });
}

void WorkspaceCover::set(const QString &name, quint32 colour, const QString &description, const QString &stats,
                         std::function<void()> addDescription)
{
    m_name->setText(name);
    m_name->setAccessibleName(name);
    m_colour = colour;
    m_band->setColour(colour);
    m_fullDescription = description;
    m_fullStats = stats;
    m_onAddDescription = std::move(addDescription);
    // An empty description with a callback shows the link, an empty one without it leaves the
    // statistics alone on the line, and a written description hides the link even when a callback
    // is given.
    m_addDescription->setVisible(description.isEmpty() && m_onAddDescription);
    m_description->setVisible(!description.isEmpty());
    m_separator->setVisible(!description.isEmpty() || m_onAddDescription);
    m_description->setAccessibleName(description);
    m_stats->setAccessibleName(stats);
    setAccessibleName(name);
    // Has to follow the visibility changes above, since it counts only the parts that are shown.
    layOutLine();
    placeIcon();
}

void WorkspaceCover::addAction(QWidget *action)
{
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

QString WorkspaceCover::name() const
{
    return m_name->text();
}

QString WorkspaceCover::stats() const
{
    return m_fullStats;
}

// Gives the whole description even when the label shows it cut. isVisibleTo() asks about the
// label's own state, so the answer is right before the window is on screen too.
QString WorkspaceCover::descriptionShown() const
{
    return m_description->isVisibleTo(this) ? m_fullDescription : QString();
}

void WorkspaceCover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutLine();
    placeIcon();
}

// The statistics keep their whole width as long as they fit; the description takes what
// is left and is cut at its end.
void WorkspaceCover::layOutLine()
{
    // One set of metrics serves the whole line, as the constructor gives its four widgets the same
    // font.
    const QFontMetrics metrics(m_stats->font());
    // At a width of 400 there are 344 points. Statistics 200 wide take 202 and a separator of 10
    // leaves the description 132. A cover narrower than its two margins gives a negative number,
    // which the clamps below turn into 0.
    const int available = width() - 2 * kCoverSide;
    const int statsWidth = std::min(metrics.horizontalAdvance(m_fullStats) + 2, std::max(0, available));
    int used = statsWidth;
    if (m_separator->isVisibleTo(this))
        used += metrics.horizontalAdvance(m_separator->text());
    if (m_addDescription->isVisibleTo(this))
        used += m_addDescription->sizeHint().width();
    const int descriptionRoom = std::max(0, available - used);
    m_description->setText(metrics.elidedText(m_fullDescription, Qt::ElideRight, descriptionRoom));
    // The cap keeps a short description from stretching, so the separator and the statistics
    // follow right after its text.
    m_description->setMaximumWidth(m_fullDescription.isEmpty() ? 0 : std::min(descriptionRoom,
                                                                              metrics.horizontalAdvance(m_fullDescription) + 2));
    m_stats->setText(metrics.elidedText(m_fullStats, Qt::ElideRight, statsWidth));
    // A firm minimum, because the Ignored policy would otherwise let the layout squeeze the
    // statistics below the width just reserved.
    m_stats->setMinimumWidth(statsWidth);
}

// The pixmap is 8 points taller than the icon to hold the shadow, so callers that align by its
// height must allow for that. At a ratio of 2 this adds 16 rows of pixels.
QPixmap WorkspaceCover::iconPixmap(quint32 colour, double width, double dpr)
{
    FolderIcon icon;
    icon.width = width;
    icon.palette = FolderPalette::fromBase(colour);
    icon.symbol = QStringLiteral("square.stack.3d.up.fill");
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = dpr;
    const QImage image = icon.image();
    // A soft shadow under it: black at 20 %, 4 points down.
    const int shadowRoom = 8;
    QImage out(QSize(image.width(), image.height() + int(shadowRoom * dpr)), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    out.fill(Qt::transparent);
    QImage shadow = image;
    {
        // SourceIn keeps the icon's alpha and replaces its colour, which turns the copy into a
        // silhouette; 51 of 255 is the 20 %. The inner scope ends this painter before the image is
        // drawn elsewhere.
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(QPointF(0, 0), QSizeF(shadow.size()) / dpr), QColor(0, 0, 0, 51));
    }
    QPainter painter(&out);
    painter.drawImage(QPointF(0, 4), shadow);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return QPixmap::fromImage(out);
}

void WorkspaceCover::placeIcon()
{
    // New counts and sizes set the cover again and again while a page loads; the icon is
    // the same unless its colour, the screen or the folders' look changed.
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(m_colour)
                            .arg(devicePixelRatioF())
                            .arg(ThemePalette::current().flatFolders)
                            .arg(FolderStyles::rawValue(FolderStyles::current()));
    if (key != m_iconKey) {
        m_iconKey = key;
        m_icon->setPixmap(iconPixmap(m_colour, kCoverIcon, devicePixelRatioF()));
    }
    // The label is in no layout, so it has to be sized and moved by hand. Its top lands at 96 - 34
    // = 62, and raising it keeps it above the band.
    m_icon->adjustSize();
    m_icon->move(kCoverSide, kBandHeight - int(kCoverIconRise));
    m_icon->raise();
}
