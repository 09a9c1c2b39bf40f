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

#include <QPainter>
#include <QIcon>
#include <QPainterPath>

namespace {

constexpr double kPreviewRadius = 14;
constexpr double kPreviewSidebarWidth = 150;

QColor previewFaint(const QWidget *widget, double alpha)
{
    return ViewColours::withAlpha(ViewColours::primary(widget), alpha);
}

QFont previewSized(const QFont &base, double points, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    // Sizes are logical pixels.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

}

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
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("A Quendo window, showing what's picked"));
    setFixedSize(444, 400);
    for (auto signal : {&AppSettings::folderStyleChanged, &AppSettings::folderColourChanged,
                        &AppSettings::accentColourChanged, &AppSettings::viewModeChanged})
        connect(&settings, signal, this, qOverload<>(&QWidget::update));
    connect(&facts, &SidebarComputerFacts::changed, this, qOverload<>(&QWidget::update));
    facts.startWatching();
}

QString MakeYoursPreview::identity() const
{
    const std::optional<quint32> colour = m_settings.folderColour();
    return FolderStyles::rawValue(m_settings.folderStyle()) + u'-'
        + (colour ? QString::number(*colour) : QStringLiteral("none"));
}

void MakeYoursPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(8, 4, -8, -12);
    QPainterPath shape;
    shape.addRoundedRect(frame, kPreviewRadius, kPreviewRadius);
    // The shadow, then the window.
    for (int i = 6; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(frame.translated(0, 6).adjusted(-i, -i, i, i), kPreviewRadius + i, kPreviewRadius + i);
        painter.fillPath(shadow, QColor(0, 0, 0, int(255 * 0.18 / 8)));
    }
    painter.fillPath(shape, ViewColours::textBackground(this));
    painter.save();
    painter.setClipPath(shape);
    const QRectF card = QRectF(frame.x() + 6, frame.y() + 6, kPreviewSidebarWidth, frame.height() - 12);
    paintSidebar(painter, card);
    const QRectF main(card.right() + 6, frame.y(), frame.right() - card.right() - 6, frame.height());
    paintStrip(painter, main, QString(), m_settings, this);
    const QRectF contentArea(main.x(), main.y() + 40, main.width(), main.height() - 40);
    painter.drawPixmap(contentArea.topLeft(), content(contentArea.size().toSize()));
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
    painter.drawText(QRectF(card.x() + 37, y, card.width() - 40, 20), Qt::AlignVCenter, tr("Quendo"));
    y += 26;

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
        if (y + (row.kind == Row::heading ? 7 + 14 : 22) > foot - 4)
            break;
        if (row.kind == Row::heading) {
            y += 7;
            painter.setPen(ViewColours::secondary(this));
            painter.setFont(previewSized(font(), 9.5, QFont::DemiBold));
            painter.drawText(QRectF(card.x() + 12, y, card.width() - 16, 12), Qt::AlignVCenter, row.text);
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
        painter.drawText(QRectF(iconX + 22, line.y(), line.width() - 40, line.height()), Qt::AlignVCenter, row.text);
        if (row.count > 0) {
            painter.setPen(ViewColours::secondary(this));
            painter.setFont(previewSized(font(), 9.5));
            painter.drawText(line.adjusted(0, 0, -7, 0), Qt::AlignVCenter | Qt::AlignRight, QString::number(row.count));
        }
        y += 22;
    }
    // The computer's line at the foot.
    painter.setPen(QPen(previewFaint(this, 0.1), 1));
    painter.drawLine(QPointF(card.x() + 8, foot), QPointF(card.right() - 8, foot));
    painter.setPen(ViewColours::primary(this));
    painter.setFont(previewSized(font(), 9.5, QFont::DemiBold));
    painter.drawText(QRectF(card.x() + 10, foot + 4, card.width() - 20, 14), Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_facts.modelName(), Qt::ElideRight, int(card.width() - 20)));
    painter.setPen(ViewColours::secondary(this));
    painter.setFont(previewSized(font(), 8.5));
    painter.drawText(QRectF(card.x() + 10, foot + 18, card.width() - 20, 12), Qt::AlignVCenter,
                     SidebarComputerFacts::freeSpaceText(m_facts.disk()));
}

void MakeYoursPreview::paintStrip(QPainter &painter, const QRectF &area, const QString &title, const AppSettings &settings,
                                  const QWidget *on)
{
    // Pictures sharp at the painter's own scale (the motion demo draws this strip scaled).
    const qreal ratio = on->devicePixelRatioF() * std::max(1.0, painter.transform().m11());
    auto capsule = [&](const QRectF &r) {
        QPainterPath path;
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(path, previewFaint(on, 0.06));
        painter.setPen(QPen(previewFaint(on, 0.1), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    const double top = area.y() + 8;
    const QRectF arrows(area.x() + 8, top, 50, 26);
    capsule(arrows);
    const QColor secondary = ViewColours::secondary(on);
    const QPixmap left = Symbols::pixmap(QStringLiteral("chevron.left"), 11, secondary, ratio);
    const QPixmap right = Symbols::pixmap(QStringLiteral("chevron.right"), 11, secondary, ratio);
    painter.drawPixmap(QRectF(arrows.x() + 9, top + 7.5, 11, 11), left, left.rect());
    painter.drawPixmap(QRectF(arrows.x() + 30, top + 7.5, 11, 11), right, right.rect());
    // This desktop's window buttons at the right of the toolbar, the view modes before them and
    // the folder's title in the room left.
    const double buttonSide = 8, buttonGap = 6;
    const double buttonsWidth = 3 * buttonSide + 2 * buttonGap;
    QuendoWindowPicture::paintWindowButtons(painter, QPointF(area.right() - 10 - buttonsWidth, top + (26 - buttonSide) / 2),
                                            secondary, buttonSide, buttonGap);
    const QRectF modes(area.right() - 10 - buttonsWidth - 8 - 84, top, 84, 26);
    painter.setPen(ViewColours::primary(on));
    painter.setFont(previewSized(on->font(), 12.5, QFont::Bold));
    const QRectF titleBox(arrows.right() + 8, top, std::max(0.0, modes.left() - 6 - arrows.right() - 8), 26);
    const QString shown = title.isEmpty() ? tr("Documents", "The title of the drawn window's made-up folders") : title;
    painter.drawText(titleBox, Qt::AlignVCenter, painter.fontMetrics().elidedText(shown, Qt::ElideRight, int(titleBox.width())));
    capsule(modes);
    const struct {
        const char *symbol;
        ViewMode mode;
    } buttons[] = {{"list.bullet", ViewMode::list}, {"square.grid.2x2", ViewMode::icons},
                   {"rectangle.split.3x1", ViewMode::columns}};
    for (int i = 0; i < 3; ++i) {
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

QPixmap MakeYoursPreview::content(const QSize &size)
{
    const ThemePalette palette = ThemePalette::current();
    const QColor accent = palette.accent.color();
    const QColor onAccent = palette.onAccent.color();
    const QString key = identity() + u'|' + QString::number(int(m_settings.viewMode())) + u'|' + accent.name()
        + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'|'
        + QString::number(devicePixelRatioF()) + u'|' + ViewColours::primary(this).name();
    if (key == m_contentKey && !m_content.isNull())
        return m_content;
    ++m_builds;
    m_contentKey = key;
    const double ratio = devicePixelRatioF();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    const QList<Folder> &list = sampleFolders();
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
            painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(list[i].name));
        }
        break;
    }
    case ViewMode::list: {
        painter.setFont(previewSized(font(), 9.5, QFont::DemiBold));
        painter.setPen(ViewColours::secondary(this));
        const double w = size.width() - 8;
        const double name = w - 20 - 78 - 46 - 34 - 24;
        double x = 14;
        painter.drawText(QRectF(x, 4, name, 14), Qt::AlignVCenter, tr("Name"));
        painter.drawText(QRectF(x + name + 8, 4, 78, 14), Qt::AlignVCenter, tr("Date Modified"));
        painter.drawText(QRectF(x + name + 94, 4, 46, 14), Qt::AlignVCenter | Qt::AlignRight, tr("Size"));
        painter.drawText(QRectF(x + name + 148, 4, 34, 14), Qt::AlignVCenter, tr("Kind"));
        painter.setPen(QPen(ViewColours::withAlpha(primary, 0.1), 1));
        painter.drawLine(QPointF(4, 22), QPointF(size.width() - 4, 22));
        for (int i = 0; i < list.size(); ++i) {
            const QRectF row(4, 24 + i * 24, w, 23);
            QPainterPath path;
            path.addRoundedRect(row, 5, 5);
            if (i == 0)
                painter.fillPath(path, accent);
            else if (i % 2 == 1)
                painter.fillPath(path, ViewColours::withAlpha(primary, 0.03));
            const QColor ink = i == 0 ? onAccent : primary;
            icon(15, {}).paint(&painter, QPointF(row.x() + 6, row.center().y() - 6.5));
            painter.setPen(ink);
            painter.setFont(previewSized(font(), 10));
            painter.drawText(QRectF(row.x() + 28, row.y(), name - 18, row.height()), Qt::AlignVCenter,
                             QString::fromLatin1(list[i].name));
            painter.drawText(QRectF(x + name + 8, row.y(), 78, row.height()), Qt::AlignVCenter, tr("Today, 09:41"));
            painter.drawText(QRectF(x + name + 94, row.y(), 46, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                             ByteCountText::text(list[i].size));
            painter.drawText(QRectF(x + name + 148, row.y(), 34, row.height()), Qt::AlignVCenter, tr("Folder"));
        }
        break;
    }
    case ViewMode::columns: {
        const double column = size.width() / 2.0;
        painter.setPen(QPen(ViewColours::withAlpha(primary, 0.1), 1));
        painter.drawLine(QPointF(column, 4), QPointF(column, size.height()));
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
                painter.drawText(QRectF(row.x() + 28, row.y(), row.width() - 44, row.height()), Qt::AlignVCenter,
                                 names.at(i));
                const QPixmap chevron = Symbols::pixmap(QStringLiteral("chevron.right"), 8,
                                                        ViewColours::withAlpha(ink, 0.6), ratio);
                painter.drawPixmap(QRectF(row.right() - 14, row.center().y() - 4, 8, 8), chevron, chevron.rect());
            }
        };
        QStringList names;
        for (const Folder &folder : list)
            names << QString::fromLatin1(folder.name);
        columnRows(0, names, 0);
        columnRows(column, {QStringLiteral("Acme"), QStringLiteral("Brightside"), QStringLiteral("Northwind")}, -1);
        break;
    }
    }
    painter.end();
    m_content = pixmap;
    return m_content;
}
