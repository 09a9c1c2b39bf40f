/*
 * Paints a small made-up window that shows the current folder look, accent and view mode. Changes
 * to the settings or to the computer's facts only ask for a repaint; paintEvent then draws the
 * shadow, the sidebar and the toolbar afresh and lays the folder area over them from a cached
 * pixmap. That pixmap is rebuilt when its key changes. The widget's width is measured from the
 * same fonts and column widths that the painting uses, so the two must change together. Each text
 * drawn is also noted with its room, for drawnTexts() to report.
 */
#include "welcome/views/MakeYoursPreview.h"

#include "browser/panes/PanesPage.h"
#include "app/pictures/QuendoWindowPicture.h"

#include "browser/sidebar/SidebarComputerFacts.h"
#include "settings/SidebarTool.h"
#include "platform/ByteCountText.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/FolderStyle.h"
#include "settings/ThemePalette.h"
#include "settings/views/MotionDemoWindow.h"
#include "settings/views/ViewColours.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QIcon>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPreviewRadius = 14;
constexpr double kPreviewSidebarWidth = 150;

// The widget's primary text colour thinned to the given alpha, so hairlines and fills suit light
// and dark alike.
QColor previewFaint(const QWidget *widget, double alpha)
{
    return ViewColours::withAlpha(ViewColours::primary(widget), alpha);
}

// The size is rounded to whole pixels, so 12.5 becomes 13 and 9.5 becomes 10. The floor of 1 is
// there because Qt refuses a pixel size of zero or less.
QFont previewSized(const QFont &base, double points, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    // Sizes are logical pixels.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

// Around the drawn window: room for its shadow at the sides and below.
constexpr double kShadowSide = 8, kShadowTop = 4, kShadowBelow = 12;
// The sidebar card and the padding around it.
constexpr double kSidebarRoom = 6 + kPreviewSidebarWidth + 6;
// The toolbar's parts beside its title: padding, arrows, gaps, view buttons, window buttons.
constexpr double kArrowsWidth = 50, kModesWidth = 84, kButtonSide = 8, kButtonGap = 6;
// Three buttons of 8 with two gaps of 6 between them: 36.
constexpr double kButtonsWidth = 3 * kButtonSide + 2 * kButtonGap;
// The list's columns as the picture has them at the least, and the room between them.
constexpr double kDateWidth = 78, kSizeWidth = 46, kKindWidth = 34, kColumnGap = 8;

// The fractional width, so that sums of several texts don't gather rounding errors; callers round
// up at the end.
double advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Draws `text` in `room`, whole when it fits, else cut with an ellipsis; and notes it.
void drawNoted(QPainter &painter, QList<MakeYoursPreview::DrawnText> &noted, const QRectF &room, int flags,
               const QString &text, bool mayElide = false)
{
    // Measured with the painter's font, so the caller sets the font before calling. The 0.01 lets
    // a text through whose room was computed from its own width and came out a hair smaller. The
    // mayElide flag changes nothing in the drawing; it is noted so that a reader of the record can
    // tell an accepted cut from an unwanted one.
    const QFontMetricsF metrics(painter.font());
    const QSizeF needed(metrics.horizontalAdvance(text), metrics.height());
    const QString shown = needed.width() <= room.width() + 0.01 ? text : metrics.elidedText(text, Qt::ElideRight, room.width());
    painter.drawText(room, flags, shown);
    noted.append({text, shown, room, needed, mayElide});
}

}

// One list feeds the three views, the width measurement and the motion demo, so a longer name here
// also widens the preview. The first entry is the one drawn as selected in each view. It is built
// on the first call and lives until the program ends, which lets callers keep references to it.
const QList<MakeYoursPreview::Folder> &MakeYoursPreview::sampleFolders()
{
    static const QList<Folder> list{
        {"Clients", 1200000000, "person.2", 24},
        {"Invoices", 84000000, "doc.text", 12},
        {"Photos", 3400000000, "photo", 86},
        {"Projects", 640000000, "chevron.left.forwardslash.chevron.right", 8},
        {"Receipts", 12000000, "receipt", 41},
        {"Travel", 2100000000, "suitcase", 16},
    };
    return list;
}

// Passes on copies of the sample folders and a painter for the toolbar. The lambda captures
// nothing and takes the shared settings, so it goes on working when no preview exists.
void MakeYoursPreview::lendToMotionDemo()
{
    MotionDemoWindow::Picture picture;
    for (const Folder &folder : sampleFolders())
        picture.topLevel << MotionDemoWindow::Folder{QString::fromLatin1(folder.name), QString::fromLatin1(folder.symbol),
                                                     folder.size, folder.items};
    picture.paintStrip = [](QPainter &painter, const QRectF &area, const QString &title, const QWidget *on) {
        paintStrip(painter, area, title, AppSettings::shared(), on);
    };
    MotionDemoWindow::setPicture(std::move(picture));
}

MakeYoursPreview::MakeYoursPreview(AppSettings &settings, SidebarComputerFacts &facts, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_facts(facts)
{
    setObjectName(QStringLiteral("makeYoursPreview"));
    // Mouse events pass through to the page beneath, since the drawn buttons and rows are only a
    // picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("A Quendo window, showing what's picked"));
    fitToText();
    // These signals share one signature, which is what lets them stand in a single list. The empty
    // qOverload picks the update() without arguments.
    for (auto signal : {&AppSettings::folderStyleChanged, &AppSettings::folderColourChanged,
                        &AppSettings::accentColourChanged, &AppSettings::viewModeChanged})
        connect(&settings, signal, this, qOverload<>(&QWidget::update));
    connect(&facts, &SidebarComputerFacts::changed, this, qOverload<>(&QWidget::update));
    // Started after the connection above, so a change reported straight away still leads to a
    // repaint.
    facts.startWatching();
}

// The picked folder look as text, used in the key of the cached picture. A colour is written in
// decimal, so 0x0F9D8A ends the text as "-1023370", while no colour ends it as "-none" and can't
// be mistaken for the colour 0.
QString MakeYoursPreview::identity() const
{
    const std::optional<quint32> colour = m_settings.folderColour();
    return FolderStyles::rawValue(m_settings.folderStyle()) + u'-'
        + (colour ? QString::number(*colour) : QStringLiteral("none"));
}

// What the last painting drew, in the widget's coordinates; empty before the first one. The folder
// area's texts are kept relative to their pixmap, so each copy is moved by the area's origin: with
// that at (170, 44), a room at (14, 4) is reported at (184, 48).
QList<MakeYoursPreview::DrawnText> MakeYoursPreview::drawnTexts() const
{
    QList<DrawnText> texts = m_frameTexts;
    for (DrawnText text : m_contentTexts) {
        text.room.translate(m_contentOrigin);
        texts.append(text);
    }
    return texts;
}

// Each width is the largest of a minimum, the translated header and the widest cell, measured in
// the fonts that content() draws with. Rounding up keeps a fraction of a pixel from cutting a
// text: 81.3 becomes 82. Both fitToText() and the list view call this, which keeps the room
// reserved equal to the room used.
MakeYoursPreview::ListColumns MakeYoursPreview::listColumns() const
{
    const QFont header = previewSized(font(), 9.5, QFont::DemiBold);
    const QFont cell = previewSized(font(), 10);
    ListColumns columns;
    columns.date = std::max({kDateWidth, advance(header, tr("Date Modified")), advance(cell, tr("Today, 09:41"))});
    columns.size = std::max(kSizeWidth, advance(header, tr("Size")));
    for (const Folder &folder : sampleFolders())
        columns.size = std::max(columns.size, advance(cell, ByteCountText::text(folder.size)));
    columns.kind = std::max({kKindWidth, advance(header, tr("Kind")), advance(cell, tr("Folder"))});
    columns.date = std::ceil(columns.date);
    columns.size = std::ceil(columns.size);
    columns.kind = std::ceil(columns.kind);
    return columns;
}

void MakeYoursPreview::fitToText()
{
    // The toolbar: its title beside the arrows, the view buttons and the window buttons.
    const double title = advance(previewSized(font(), 12.5, QFont::Bold), defaultTitle());
    // Follows paintStrip() from left to right: margin, arrows, gap, title, gap, view buttons, gap,
    // window buttons, margin. Apart from the title that is 212, so a title 70 wide needs 282. A
    // part moved there has to be moved here too.
    const double toolbar = 8 + kArrowsWidth + 8 + title + 8 + kModesWidth + 8 + kButtonsWidth + 10;
    // The list: the longest name in its cell beside the other three columns.
    double name = 0;
    for (const Folder &folder : sampleFolders())
        name = std::max(name, advance(previewSized(font(), 11), QString::fromLatin1(folder.name)));
    const ListColumns columns = listColumns();
    // The row's margins, the icon's 22 and three gaps come to 66, to which the name and the
    // columns are added. With the columns at their minimums of 78, 46 and 34, a name 50 wide needs
    // 274.
    const double list = 4 + 6 + 22 + name + 3 * kColumnGap + columns.date + columns.size + columns.kind + 6 + 4;
    const double window = std::max(double(kWindowWidth), kSidebarRoom + std::max(toolbar, list));
    // Rounded up so the texts keep their full room, with the shadow's sides added outside the
    // window. The height is fixed, and paintSidebar() drops rows that don't fit in it.
    setFixedSize(int(std::ceil(window + 2 * kShadowSide)), 400);
}

// The size depends on the font, so it is measured again. The repaint is asked for separately,
// because a new font can lead to the same size and a resize would then bring none.
void MakeYoursPreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitToText();
        update();
    }
}

void MakeYoursPreview::paintEvent(QPaintEvent *)
{
    // The texts of the sidebar and toolbar are noted again in each painting, so the old ones go
    // first. Those of the folder area stay, since its pixmap may be reused without being drawn.
    m_frameTexts.clear();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBelow);
    QPainterPath shape;
    shape.addRoundedRect(frame, kPreviewRadius, kPreviewRadius);
    // The shadow, then the window.
    for (int i = 6; i >= 1; --i) {
        // Six layers of alpha 5 (255 * 0.18 / 8, cut to a whole number) lie over each other, so
        // the shadow is densest at the window and fades outwards. The largest is moved down 6 and
        // grown by 6, reaching 12 below the frame, exactly the room kept there.
        QPainterPath shadow;
        shadow.addRoundedRect(frame.translated(0, 6).adjusted(-i, -i, i, i), kPreviewRadius + i, kPreviewRadius + i);
        painter.fillPath(shadow, QColor(0, 0, 0, int(255 * 0.18 / 8)));
    }
    painter.fillPath(shape, ViewColours::textBackground(this));
    painter.save();
    // Keeps the toolbar and the folder area inside the window's rounded corners.
    painter.setClipPath(shape);
    const QRectF card = QRectF(frame.x() + 6, frame.y() + 6, kPreviewSidebarWidth, frame.height() - 12);
    paintSidebar(painter, card);
    const QRectF main(card.right() + 6, frame.y(), frame.right() - card.right() - 6, frame.height());
    // The empty title makes the strip fall back to defaultTitle(), the text fitToText() measured.
    paintStrip(painter, main, QString(), m_settings, this, &m_frameTexts);
    const QRectF contentArea(main.x(), main.y() + 40, main.width(), main.height() - 40);
    painter.drawPixmap(contentArea.topLeft(), content(contentArea.size().toSize()));
    m_contentOrigin = contentArea.topLeft();
    // The clip is lifted before the outline is drawn, as the pen is centred on the path and the
    // clip would cut off its outer half.
    painter.restore();
    painter.setPen(QPen(previewFaint(this, 0.12), 1));
    painter.drawPath(shape);
}

void MakeYoursPreview::paintSidebar(QPainter &painter, const QRectF &card)
{
    const ThemePalette palette = ThemePalette::current();
    QPainterPath shape;
    shape.addRoundedRect(card, 13, 13);
    painter.fillPath(shape, this->palette().color(QPalette::Window));
    painter.setPen(QPen(previewFaint(this, 0.08), 1));
    painter.drawPath(shape);
    double y = card.y() + 11;
    y += 22;
    const QPixmap icon = QIcon(QStringLiteral(":/icons/quendo.svg")).pixmap(QSize(20, 20), devicePixelRatioF());
    painter.drawPixmap(QRectF(card.x() + 10, y, 20, 20), icon, icon.rect());
    painter.setPen(ViewColours::primary(this));
    painter.setFont(previewSized(font(), 13, QFont::Bold));
    drawNoted(painter, m_frameTexts, QRectF(card.x() + 37, y, card.width() - 40, 20), Qt::AlignVCenter, tr("Quendo"));
    y += 26;

    // One type for three kinds of row. The colour is read for folder rows and the symbol for
    // symbol rows; a count of 0 means that no number is drawn, and lit marks the row shown as
    // open.
    struct Row {
        enum Kind { heading, folderRow, symbolRow } kind;
        QString text;
        quint32 colour;
        QString symbol;
        int count;
        bool lit;
    };
    QList<Row> rows{
        {Row::heading, tr("Workspaces"), 0, {}, 0, false},
        {Row::folderRow, QStringLiteral("Japan Trip"), 0x0F9D8A, {}, 0, false},
        {Row::folderRow, QStringLiteral("Taxes 2025"), 0x2E9E5B, {}, 0, false},
        {Row::heading, tr("Bookmarks"), 0, {}, 0, false},
        {Row::symbolRow, BookmarkScope::all().title(), 0, QStringLiteral("bookmark"), 5, false},
        {Row::heading, tr("Favourites"), 0, {}, 0, false},
        {Row::symbolRow, tr("Desktop"), 0, QStringLiteral("menubar.dock.rectangle"), 0, false},
        {Row::symbolRow, tr("Documents"), 0, QStringLiteral("doc"), 0, true},
        {Row::symbolRow, tr("Downloads"), 0, QStringLiteral("arrow.down.circle"), 0, false},
        {Row::heading, tr("Tools"), 0, {}, 0, false},
    };
    for (const SidebarTool tool : {SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents})
        rows.append({Row::symbolRow, SidebarTools::title(tool), 0, SidebarTools::symbol(tool), 0, false});
    const QColor accent = palette.accent.color();
    const QColor sidebarIcon = palette.sidebarIcon.color();
    // Rows that would reach the computer's line at the foot are left out, as a short sidebar
    // scrolls them away.
    const double foot = card.bottom() - 40;
    for (const Row &row : rows) {
        // Checks the whole height a row will take before drawing any of it. In the fixed height of
        // 400 the first row starts at 69 and foot is 342, so rows must end by 338: the second tool
        // ends at 329, the third would end at 351 and is left out.
        if (y + (row.kind == Row::heading ? 7 + 14 : 22) > foot - 4)
            break;
        if (row.kind == Row::heading) {
            y += 7;
            painter.setPen(ViewColours::secondary(this));
            painter.setFont(previewSized(font(), 9.5, QFont::DemiBold));
            // A line's height about the same middle: the glyphs are not cut below.
            drawNoted(painter, m_frameTexts, QRectF(card.x() + 12, y - 1, card.width() - 16, 14), Qt::AlignVCenter, row.text);
            y += 14;
            continue;
        }
        const QRectF line(card.x() + 5, y, card.width() - 10, 21);
        if (row.lit) {
            QPainterPath lit;
            lit.addRoundedRect(line, 6, 6);
            painter.fillPath(lit, ViewColours::withAlpha(accent, 0.28));
        }
        const double iconX = line.x() + 7;
        if (row.kind == Row::folderRow) {
            // The palette comes from the row's own colour, so the workspaces keep theirs when
            // another folder colour is picked.
            FolderIcon folder;
            folder.width = 15;
            folder.palette = FolderPalette::fromBase(row.colour);
            folder.devicePixelRatio = devicePixelRatioF();
            folder.paint(&painter, QPointF(iconX, line.center().y() - 6.5));
        } else {
            const QPixmap symbol = Symbols::pixmap(row.symbol, 12, sidebarIcon, devicePixelRatioF());
            painter.drawPixmap(QRectF(iconX + 1, line.center().y() - 6, 12, 12), symbol, symbol.rect());
        }
        painter.setPen(ViewColours::primary(this));
        painter.setFont(previewSized(font(), 11));
        drawNoted(painter, m_frameTexts, QRectF(iconX + 22, line.y(), line.width() - 40, line.height()), Qt::AlignVCenter,
                  row.text);
        if (row.count > 0) {
            painter.setPen(ViewColours::secondary(this));
            painter.setFont(previewSized(font(), 9.5));
            drawNoted(painter, m_frameTexts, QRectF(line.right() - 7 - 16, line.y(), 16, line.height()),
                      Qt::AlignVCenter | Qt::AlignRight, QString::number(row.count));
        }
        y += 22;
    }
    // The computer's line at the foot.
    painter.setPen(QPen(previewFaint(this, 0.1), 1));
    painter.drawLine(QPointF(card.x() + 8, foot), QPointF(card.right() - 8, foot));
    painter.setPen(ViewColours::primary(this));
    painter.setFont(previewSized(font(), 9.5, QFont::DemiBold));
    // The model's name can be of any length, so this is the one text noted as free to be cut.
    drawNoted(painter, m_frameTexts, QRectF(card.x() + 10, foot + 4, card.width() - 20, 14), Qt::AlignVCenter,
              m_facts.modelName(), true);
    painter.setPen(ViewColours::secondary(this));
    painter.setFont(previewSized(font(), 8.5));
    drawNoted(painter, m_frameTexts, QRectF(card.x() + 10, foot + 18, card.width() - 20, 12), Qt::AlignVCenter,
              SidebarComputerFacts::freeSpaceText(m_facts.disk()));
}

QString MakeYoursPreview::defaultTitle()
{
    return tr("Documents", "The title of the drawn window's made-up folders");
}

// Static, so the motion demo can use it without a preview: colours, font and pixel ratio come from
// the widget passed in. The list for noting texts may be null.
void MakeYoursPreview::paintStrip(QPainter &painter, const QRectF &area, const QString &title, const AppSettings &settings,
                                  const QWidget *on, QList<DrawnText> *noted)
{
    // Pictures sharp at the painter's own scale (the motion demo draws this strip scaled).
    const qreal ratio = on->devicePixelRatioF() * std::max(1.0, painter.transform().m11());
    // Half the height as radius gives fully round ends. It changes the painter's pen and brush, so
    // the title's pen is set after the first call and the title is drawn before the second.
    auto capsule = [&](const QRectF &r) {
        QPainterPath path;
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(path, previewFaint(on, 0.06));
        painter.setPen(QPen(previewFaint(on, 0.1), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    const double top = area.y() + 8;
    const QRectF arrows(area.x() + 8, top, kArrowsWidth, 26);
    capsule(arrows);
    const QColor secondary = ViewColours::secondary(on);
    const QPixmap left = Symbols::pixmap(QStringLiteral("chevron.left"), 11, secondary, ratio);
    const QPixmap right = Symbols::pixmap(QStringLiteral("chevron.right"), 11, secondary, ratio);
    painter.drawPixmap(QRectF(arrows.x() + 9, top + 7.5, 11, 11), left, left.rect());
    painter.drawPixmap(QRectF(arrows.x() + 30, top + 7.5, 11, 11), right, right.rect());
    // This desktop's window buttons at the right of the toolbar, the view modes before them and
    // the folder's title in the room left.
    QuendoWindowPicture::paintWindowButtons(painter, QPointF(area.right() - 10 - kButtonsWidth, top + (26 - kButtonSide) / 2),
                                            secondary, kButtonSide, kButtonGap);
    const QRectF modes(area.right() - 10 - kButtonsWidth - 8 - kModesWidth, top, kModesWidth, 26);
    painter.setPen(ViewColours::primary(on));
    painter.setFont(previewSized(on->font(), 12.5, QFont::Bold));
    // What is left between the arrows and the view buttons, held at zero when the area is too
    // narrow for both.
    const QRectF titleBox(arrows.right() + 8, top, std::max(0.0, modes.left() - 8 - arrows.right() - 8), 26);
    // Takes the note when the caller wants none, so drawNoted() needs no null check.
    QList<DrawnText> unnoted;
    drawNoted(painter, noted ? *noted : unnoted, titleBox, Qt::AlignVCenter, title.isEmpty() ? defaultTitle() : title);
    capsule(modes);
    // The toolbar's own order, list first, which differs from the page's segments. The mode is
    // stored beside its symbol, so nothing depends on the position.
    const struct {
        const char *symbol;
        ViewMode mode;
    } buttons[] = {{"list.bullet", ViewMode::list}, {"square.grid.2x2", ViewMode::icons},
                   {"rectangle.split.3x1", ViewMode::columns}};
    for (int i = 0; i < 3; ++i) {
        // Buttons 26 wide at steps of 27 leave 1 between them; the third ends at 82 of 84,
        // matching the margin of 2 at the left.
        const QRectF button(modes.x() + 2 + i * 27, top + 2, 26, 22);
        const bool lit = settings.viewMode() == buttons[i].mode;
        if (lit) {
            QPainterPath path;
            path.addRoundedRect(button, 11, 11);
            painter.fillPath(path, previewFaint(on, 0.14));
        }
        const QPixmap symbol = Symbols::pixmap(QString::fromLatin1(buttons[i].symbol), 12,
                                               lit ? ViewColours::primary(on) : secondary, ratio);
        painter.drawPixmap(QRectF(button.center().x() - 6, button.center().y() - 6, 12, 12), symbol, symbol.rect());
    }
}

// Returns the folder area as a pixmap, drawn again only when something in the key has changed.
// Repaints for other reasons, such as new free space in the sidebar, reuse it along with the texts
// noted when it was made.
QPixmap MakeYoursPreview::content(const QSize &size)
{
    const ThemePalette palette = ThemePalette::current();
    const QColor accent = palette.accent.color();
    const QColor onAccent = palette.onAccent.color();
    // Anything that alters the picture has to be part of this key, or an old picture stays on
    // screen. The primary colour stands for the change between light and dark.
    const QString key = identity() + u'|' + QString::number(int(m_settings.viewMode())) + u'|' + accent.name()
        + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'|'
        + QString::number(devicePixelRatioF()) + u'|' + ViewColours::primary(this).name();
    if (key == m_contentKey && !m_content.isNull())
        return m_content;
    // Counts the real drawings, as opposed to the calls answered from the cache.
    ++m_builds;
    m_contentKey = key;
    m_contentTexts.clear();
    // Noted in the widget's own place: the folder view lies under the toolbar.
    QList<DrawnText> noted;
    const double ratio = devicePixelRatioF();
    // Made in device pixels and then told its ratio, so the drawing below can use logical
    // coordinates. An area of 400 by 344 at ratio 2 becomes 800 by 688 pixels.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    const QList<Folder> &list = sampleFolders();
    // Shared by the three views, so they agree on flatness and sharpness. The small icons of the
    // list and columns pass an empty symbol.
    auto icon = [&](double width, const QString &symbol) {
        FolderIcon folder;
        folder.width = width;
        folder.symbol = symbol;
        folder.flat = palette.flatFolders;
        folder.devicePixelRatio = ratio;
        return folder;
    };
    switch (m_settings.viewMode()) {
    case ViewMode::icons: {
        for (int i = 0; i < list.size(); ++i) {
            // Two tiles of 124 with 4 between them take 252, and the pair is centred. In an area
            // 400 wide the tiles start at 74 and 202, and the second ends at 326, leaving 74 at
            // the right as well.
            const double x = 6 + (i % 2) * 128 + (size.width() - 12 - 252) / 2.0;
            const double y = 4 + (i / 2) * 106;
            const QRectF tile(x, y, 124, 100);
            if (i == 0) {
                QPainterPath path;
                path.addRoundedRect(tile.adjusted(8, 0, -8, 0), 10, 10);
                painter.fillPath(path, ViewColours::withAlpha(accent, 0.18));
            }
            icon(64, QString::fromLatin1(list[i].symbol)).paint(&painter, QPointF(tile.center().x() - 32, y + 8));
            QRectF label(tile.x() + 4, y + 70, tile.width() - 8, 18);
            painter.setFont(previewSized(font(), 11, i == 0 ? QFont::DemiBold : QFont::Normal));
            painter.setPen(primary);
            drawNoted(painter, noted, label, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(list[i].name));
        }
        break;
    }
    case ViewMode::list: {
        // Columns placed from the rows' trailing edge, so the header's stand over them.
        const ListColumns columns = listColumns();
        // The rows run from 4 to 4 short of the edge, and the columns are then placed backwards
        // from there. The name gets what remains, which is at least the room fitToText() counted
        // for it.
        const double w = size.width() - 8;
        const double kindX = 4 + w - 6 - columns.kind;
        const double sizeX = kindX - kColumnGap - columns.size;
        const double dateX = sizeX - kColumnGap - columns.date;
        painter.setFont(previewSized(font(), 9.5, QFont::DemiBold));
        painter.setPen(ViewColours::secondary(this));
        drawNoted(painter, noted, QRectF(14, 4, dateX - kColumnGap - 14, 14), Qt::AlignVCenter, tr("Name"));
        drawNoted(painter, noted, QRectF(dateX, 4, columns.date, 14), Qt::AlignVCenter, tr("Date Modified"));
        drawNoted(painter, noted, QRectF(sizeX, 4, columns.size, 14), Qt::AlignVCenter | Qt::AlignRight, tr("Size"));
        drawNoted(painter, noted, QRectF(kindX, 4, columns.kind, 14), Qt::AlignVCenter, tr("Kind"));
        painter.setPen(QPen(ViewColours::withAlpha(primary, 0.1), 1));
        painter.drawLine(QPointF(4, 22), QPointF(size.width() - 4, 22));
        for (int i = 0; i < list.size(); ++i) {
            // Rows are 23 high at steps of 24, starting just under the header's line at 22, so a
            // gap of 1 separates their fills.
            const QRectF row(4, 24 + i * 24, w, 23);
            QPainterPath path;
            path.addRoundedRect(row, 5, 5);
            if (i == 0)
                painter.fillPath(path, accent);
            else if (i % 2 == 1)
                painter.fillPath(path, ViewColours::withAlpha(primary, 0.03));
            // The first row is filled with the accent, so its texts take the colour meant to be
            // read on it.
            const QColor ink = i == 0 ? onAccent : primary;
            icon(15, {}).paint(&painter, QPointF(row.x() + 6, row.center().y() - 6.5));
            painter.setPen(ink);
            painter.setFont(previewSized(font(), 11));
            const double nameX = row.x() + 6 + 22;
            drawNoted(painter, noted, QRectF(nameX, row.y(), dateX - kColumnGap - nameX, row.height()), Qt::AlignVCenter,
                      QString::fromLatin1(list[i].name));
            painter.setFont(previewSized(font(), 10));
            drawNoted(painter, noted, QRectF(dateX, row.y(), columns.date, row.height()), Qt::AlignVCenter, tr("Today, 09:41"));
            drawNoted(painter, noted, QRectF(sizeX, row.y(), columns.size, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                      ByteCountText::text(list[i].size));
            drawNoted(painter, noted, QRectF(kindX, row.y(), columns.kind, row.height()), Qt::AlignVCenter, tr("Folder"));
        }
        break;
    }
    case ViewMode::columns: {
        const double column = size.width() / 2.0;
        painter.setPen(QPen(ViewColours::withAlpha(primary, 0.1), 1));
        painter.drawLine(QPointF(column, 4), QPointF(column, size.height()));
        // Draws one column from x0. A selected index of -1 matches no row and leaves the column
        // without a highlight.
        auto columnRows = [&](double x0, const QStringList &names, int selected) {
            for (int i = 0; i < names.size(); ++i) {
                const QRectF row(x0 + 4, 4 + i * 24, column - 8, 23);
                if (i == selected) {
                    QPainterPath path;
                    path.addRoundedRect(row, 5, 5);
                    painter.fillPath(path, accent);
                }
                const QColor ink = i == selected ? onAccent : primary;
                icon(14, {}).paint(&painter, QPointF(row.x() + 7, row.center().y() - 6));
                painter.setPen(ink);
                painter.setFont(previewSized(font(), 11));
                // The name's room ends 16 before the row's edge and the chevron starts 14 before
                // it, so the two can't touch.
                drawNoted(painter, noted, QRectF(row.x() + 28, row.y(), row.width() - 44, row.height()), Qt::AlignVCenter,
                          names.at(i));
                const QPixmap chevron = Symbols::pixmap(QStringLiteral("chevron.right"), 8,
                                                        ViewColours::withAlpha(ink, 0.6), ratio);
                painter.drawPixmap(QRectF(row.right() - 14, row.center().y() - 4, 8, 8), chevron, chevron.rect());
            }
        };
        QStringList names;
        for (const Folder &folder : list)
            names << QString::fromLatin1(folder.name);
        // The first folder is selected here, and the column beside it shows what that folder would
        // hold.
        columnRows(0, names, 0);
        columnRows(column, {QStringLiteral("Acme"), QStringLiteral("Brightside"), QStringLiteral("Northwind")}, -1);
        break;
    }
    }
    // The painter is finished before the pixmap is copied to the member, so the cache isn't
    // sharing a picture still being painted. The texts are stored with it, which keeps
    // drawnTexts() in step with the pixmap.
    painter.end();
    m_content = pixmap;
    m_contentTexts = noted;
    return m_content;
}
