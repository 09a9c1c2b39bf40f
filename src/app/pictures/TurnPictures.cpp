/*
 * Draws two still pictures of a cluttered folder and hands them out as cached images: a plain
 * window with thirty loose files, and a second window with the same files grouped by kind. Both
 * rest on one static sample list: the first paints its tiles and the second shows counts taken
 * from it, so the two agree. plainWindow and downloadsWindow look in a shared hash and run the
 * matching paint function on a miss. The paint functions work in fixed design coordinates; the
 * caching step scales the painter to the wanted width.
 */
#include "app/pictures/TurnPictures.h"

#include "platform/ByteCountText.h"
#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "settings/FolderStyle.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "app/pictures/QuendoWindowPicture.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The context name is part of the lookup key for translations: with another name the lookup would
// miss and the English source text would show.
QString turnTr(const char *text)
{
    return QCoreApplication::translate("TurnPictures", text);
}

// Rounds to whole pixels, so 8.5 becomes 9 and 11.5 becomes 12. The lower bound of 1 matters
// because Qt refuses a pixel size of zero or less.
QFont turnFont(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    // Sizes are logical pixels.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

// Fakes a blur with three strokes of widths 4.5, 3 and 1.5 on the outline moved 2 down. They
// overlap near the outline, so the shadow is darkest there and fades outwards. Call it before
// filling the shape, since the fill has to cover the strokes' inner half. It leaves its own pen
// and an empty brush on the painter.
void turnShadow(QPainter &painter, const QPainterPath &shape, double opacity)
{
    for (int i = 3; i >= 1; --i) {
        QPainterPath blur = shape.translated(0, 2);
        // A third of the opacity goes to each stroke: 0.25 gives int(21.25), so alpha 21 per
        // stroke.
        painter.setPen(QPen(QColor(0, 0, 0, int(255 * opacity / 3)), i * 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(blur);
    }
}

// A rounded block with its shadow, shaded from the top left corner towards `to`.
void shadedBlock(QPainter &painter, const QRectF &r, qreal radius, double shadow, const QPointF &to, const QColor &from,
                 const QColor &until)
{
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    turnShadow(painter, shape, shadow);
    QLinearGradient gradient(r.topLeft(), to);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, until);
    painter.fillPath(shape, gradient);
}

// Asks for the symbol at the box's height, rounded up, and twice the pixel density, then fits the
// whole pixmap into the box. A 6.5 high box would ask for 7.
void turnSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &tint)
{
    const QPixmap pixmap = Symbols::pixmap(name, int(std::ceil(box.height())), tint, 2.0);
    painter.drawPixmap(box, pixmap, pixmap.rect());
}

// The fold, the zipper and the badge sit at fixed offsets for a page 48 wide and 60 high, so `r`
// must have that size. `colour` is 0xRRGGBB and tints the badge; fromRgb makes it opaque.
void documentPage(QPainter &painter, const QRectF &r, const char *badge, quint32 colour, bool zipper)
{
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    turnShadow(painter, shape, 0.25);
    painter.fillPath(shape, Qt::white);
    QPainterPath fold;
    fold.moveTo(r.x() + 36, r.y());
    fold.lineTo(r.x() + 48, r.y() + 12);
    fold.lineTo(r.x() + 36, r.y() + 12);
    fold.closeSubpath();
    painter.fillPath(fold, QColor(217, 217, 222));
    // Five pairs of 3 high strips run down the upper 30 units. Odd pairs swap their colours, so
    // equal colours meet where two pairs touch: dark covers 0 to 3, light 3 to 9, dark 9 to 15,
    // and so on.
    if (zipper) {
        for (int i = 0; i < 5; ++i) {
            const bool odd = i % 2 == 1;
            painter.fillRect(QRectF(r.x() + 21, r.y() + i * 6, 6, 3), odd ? QColor(0xD1D1D6) : QColor(0x8E8E93));
            painter.fillRect(QRectF(r.x() + 21, r.y() + i * 6 + 3, 6, 3), odd ? QColor(0x8E8E93) : QColor(0xD1D1D6));
        }
    }
    QFont font = turnFont(8.5, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    // The text box ends at 53, which keeps the badge 7 above the foot of the 60 high page.
    painter.drawText(QRectF(r.x(), r.y(), 48, 53), Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(badge));
}

}

// The order of the list carries meaning: a file's index picks its photo gradient or screenshot
// accent in paintTile, and later tiles are painted over earlier ones. x and y are the tile's
// top-left corner in the 1360 × 713 window. Labels hold their line breaks by hand, because
// paintTile draws them without word wrap.
const QList<MessyFile> &MessyFile::samples()
{
    using L = Look;
    static const QList<MessyFile> list{
        {"IMG_4821.HEIC", L::img, 505, 306, "IMG_4821.HEIC"},
        {"Screenshot 2026-11-02 at 10.14.21.png", L::shot, 1202, 70, "Screenshot\n…t 10.14.21.png"},
        {"invoice.pdf", L::pdf, 1193, 292, "invoice.pdf"},
        {"Setup-2.4.AppImage", L::dmg, 298, 331, "Setup-2.4.\nAppImage"},
        {"Untitled.txt", L::txt, 1053, 309, "Untitled.txt"},
        {"budget_v3_new.xlsx", L::xls, 912, 327, "budget_v3_new.xl\nsx"},
        {"Screenshot 2026-11-02 at 10.14.58.png", L::shot, 1029, 68, "Screenshot\n…t 10.14.58.png"},
        {"invoice (1).pdf", L::pdf, 492, 186, "invoice (1).pdf"},
        {"archive.zip", L::zip, 228, 430, "archive.zip"},
        {"photo.jpg", L::img, 473, 416, "photo.jpg"},
        {"Recording 2026-10-28.mov", L::mov, 430, 572, "Recording\n2026-10-28.mov"},
        {"Untitled 2.txt", L::txt, 1187, 178, "Untitled 2.txt"},
        {"WhatsApp Image 2026-10-30 at 21.04.11.jpeg", L::img, 904, 556, "WhatsApp Image\n… 21.04.11.jpeg"},
        {"Screenshot 2026-11-03 at 09.01.07.png", L::shot, 200, 173, "Screenshot\n…t 09.01.07.png"},
        {"Setup-2.4 (1).AppImage", L::dmg, 929, 172, "Setup-2.4\n(1).AppImage"},
        {"invoice (2).pdf", L::pdf, 209, 65, "invoice (2).pdf"},
        {"logo-final-v2.png", L::img, 613, 442, "logo-final-v2.pn\ng"},
        {"budget_v3_new copy.xlsx", L::xls, 832, 591, "budget_v3_new\ncopy.xlsx"},
        {"Screenshot 2026-11-05 at 18.22.40.png", L::shot, 498, 536, "Screenshot\n…t 18.22.40.png"},
        {"Contract_FINAL_final.pdf", L::pdf, 370, 64, "Contract_FINAL_f\ninal.pdf"},
        {"files (3).zip", L::zip, 1211, 429, "files (3).zip"},
        {"notes.md", L::md, 355, 297, "notes.md"},
        {"logo-final-v2 (1).png", L::img, 491, 73, "logo-final-v2\n(1).png"},
        {"installer.deb", L::pkg, 748, 78, "installer.deb"},
        {"Screenshot 2026-11-06 at 12.00.03.png", L::shot, 442, 213, "Screenshot\n…t 12.00.03.png"},
        {"IMG_4822.HEIC", L::img, 1032, 187, "IMG_4822.HEIC"},
        {"Proposal draft.docx", L::doc, 655, 58, "Proposal\ndraft.docx"},
        {"boarding-pass.pdf", L::pdf, 886, 55, "boarding-pass.pd\nf"},
        {"Screen Shot copy.png", L::shot, 363, 443, "Screen Shot\ncopy.png"},
        {"Screenshot 2026-11-07 at 23.41.19.png", L::shot, 621, 327, "Screenshot\n…t 23.41.19.png"},
    };
    return list;
}

// Folds eleven looks into seven categories; downloadsKinds counts by the result. The switch has no
// default, so compilers that check enum switches can point out a new look left unhandled. The last
// return serves values outside the enum.
FileCategory MessyFile::category(Look look)
{
    switch (look) {
    case Look::img: return FileCategory::images;
    case Look::shot: return FileCategory::screenshots;
    case Look::pdf: return FileCategory::pdfs;
    case Look::dmg:
    case Look::pkg: return FileCategory::installers;
    case Look::zip: return FileCategory::archives;
    case Look::mov: return FileCategory::videos;
    case Look::txt:
    case Look::xls:
    case Look::md:
    case Look::doc: return FileCategory::documents;
    }
    return FileCategory::other;
}

// Groups the looks as category does, so a look moved there has to move here too. The names are
// translated on each call and so follow a change of language. A value outside the enum gives an
// empty string.
QString MessyFile::kind(Look look)
{
    switch (look) {
    case Look::img: return turnTr("Images");
    case Look::shot: return turnTr("Screenshots");
    case Look::pdf: return turnTr("PDFs");
    case Look::dmg:
    case Look::pkg: return turnTr("Installers");
    case Look::zip: return turnTr("Archives");
    case Look::mov: return turnTr("Videos");
    case Look::txt:
    case Look::xls:
    case Look::md:
    case Look::doc: return turnTr("Documents");
    }
    return {};
}

// Paints the icon for the file's look, then the label under it, and puts the painter's state back
// at the end. `index` must not be negative, as it selects a gradient by remainder.
void MessyFile::paintTile(QPainter &painter, const MessyFile &file, int index, const QPointF &topLeft, bool dark)
{
    static const QList<QList<QPair<double, QColor>>> photos{
        {{0, QColor(154, 208, 245)}, {0.6, QColor(61, 127, 196)}, {1, QColor(42, 79, 122)}},
        {{0, QColor(255, 179, 138)}, {0.55, QColor(240, 115, 155)}, {1, QColor(91, 70, 208)}},
        {{0, QColor(201, 231, 181)}, {1, QColor(94, 158, 74)}},
        {{0, QColor(255, 243, 224)}, {1, QColor(240, 162, 59)}},
        {{0, QColor(255, 231, 238)}, {1, QColor(228, 110, 149)}},
        {{0, QColor(214, 210, 248)}, {1, QColor(107, 86, 220)}},
    };
    // Icons of different heights stand on one baseline 62 points below the tile's top.
    auto box = [&](double w, double h) { return QRectF(topLeft.x() + (120 - w) / 2, topLeft.y() + 62 - h, w, h); };
    // The branches below change pen, brush, font and clip; this save and the restore at the end
    // keep that from the caller and from the next tile.
    painter.save();
    switch (file.look) {
    case Look::img: {
        const QRectF r = box(64, 48);
        QPainterPath shape;
        shape.addRoundedRect(r, 3, 3);
        turnShadow(painter, shape, 0.28);
        // Six gradients repeat through the list: the file at index 9 gets number 3.
        const auto &stops = photos.at(index % 6);
        const int g = index % 6;
        // Gradient 1 runs straight down and gradient 5 leans from upper right to lower left. The
        // others lean from a third of the width at the top to two thirds at the bottom.
        QLinearGradient gradient(g == 1 ? QPointF(r.center().x(), r.top()) : g == 5 ? QPointF(r.x() + r.width() * 0.67, r.top())
                                                                                    : QPointF(r.x() + r.width() * 0.33, r.top()),
                                 g == 1 ? QPointF(r.center().x(), r.bottom()) : g == 5 ? QPointF(r.x() + r.width() * 0.33, r.bottom())
                                                                                       : QPointF(r.x() + r.width() * 0.67, r.bottom()));
        for (const auto &[at, colour] : stops)
            gradient.setColorAt(at, colour);
        painter.fillPath(shape, gradient);
        // The pen is 3 wide and the outline is inset by 1.5, so the white frame lies wholly inside
        // the picture's edge. The empty brush left by turnShadow matters here: a set brush would
        // paint over the gradient.
        painter.setPen(QPen(Qt::white, 3));
        painter.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        break;
    }
    case Look::shot: {
        const QRectF r = box(66, 42);
        QPainterPath shape;
        shape.addRoundedRect(r, 3, 3);
        turnShadow(painter, shape, 0.28);
        // The fills below have square corners, so the clip is what rounds them. It comes after the
        // shadow, which reaches outside the shape.
        painter.setClipPath(shape);
        painter.fillRect(r, QColor(238, 240, 245));
        painter.fillRect(QRectF(r.x(), r.y(), 66, 7), QColor(213, 216, 224));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(201, 205, 216));
        painter.drawRoundedRect(QRectF(r.x() + 5, r.y() + 12, 16, 25), 2, 2);
        // Neighbouring indexes get different accents: the screenshot at index 1 is blue, the one
        // at index 6 orange.
        painter.setBrush(index % 2 == 1 ? QColor(157, 184, 240) : QColor(240, 180, 157));
        painter.drawRoundedRect(QRectF(r.x() + 25, r.y() + 12, 35, 11), 2, 2);
        painter.setBrush(QColor(201, 205, 216));
        painter.drawRoundedRect(QRectF(r.x() + 25, r.y() + 27, 28, 4), 2, 2);
        painter.setClipping(false);
        break;
    }
    // The six document looks share one page and differ in badge, colour and zipper. A 48 × 60 box
    // starts 36 in from the tile's left and 2 below its top, and it is the size documentPage
    // counts on.
    case Look::pdf: documentPage(painter, box(48, 60), "PDF", 0xD93A3A, false); break;
    case Look::txt: documentPage(painter, box(48, 60), "TXT", 0x8E8E93, false); break;
    case Look::xls: documentPage(painter, box(48, 60), "XLSX", 0x1F8A45, false); break;
    case Look::md: documentPage(painter, box(48, 60), "MD", 0x8E8E93, false); break;
    case Look::doc: documentPage(painter, box(48, 60), "DOCX", 0x2B63D9, false); break;
    case Look::zip: documentPage(painter, box(48, 60), "ZIP", 0x6E6E73, true); break;
    case Look::dmg: {
        const QRectF r = box(54, 54);
        // Ending the gradient at the bottom left corner makes it run straight down, while the
        // video block further on ends at the bottom right and so shades diagonally.
        shadedBlock(painter, r, 12, 0.25, r.bottomLeft(), QColor(242, 242, 245), QColor(199, 199, 207));
        turnSymbol(painter, QStringLiteral("arrow.down.to.line"), QRectF(r.center().x() - 11, r.center().y() - 11, 22, 22),
               QColor(90, 90, 98));
        break;
    }
    case Look::mov: {
        const QRectF r = box(66, 40);
        shadedBlock(painter, r, 3, 0.3, r.bottomRight(), QColor(58, 66, 86), QColor(22, 26, 36));
        turnSymbol(painter, QStringLiteral("play.fill"), QRectF(r.center().x() - 6.5, r.center().y() - 6.5, 13, 13), Qt::white);
        break;
    }
    case Look::pkg: {
        const QRectF r = box(56, 48);
        shadedBlock(painter, r, 4, 0.25, r.bottomLeft(), QColor(217, 168, 103), QColor(176, 124, 63));
        // A white band 8 wide at about 45 per cent opacity (115 of 255) lets the block's shading
        // show through.
        painter.fillRect(QRectF(r.center().x() - 4, r.y(), 8, r.height()), QColor(255, 255, 255, 115));
        break;
    }
    }
    painter.setFont(turnFont(11.5));
    painter.setPen(dark ? QColor(0xE6E6E9) : QColor(0x1D1D1F));
    // The label starts 6 below the icons' baseline and may be 10 wider than the tile on either
    // side, so neighbouring labels can come close to each other.
    painter.drawText(QRectF(topLeft.x() - 10, topLeft.y() + 68, 140, 40), Qt::AlignHCenter | Qt::AlignTop, file.label);
    painter.restore();
}

namespace TurnPictures {

// Paints back to front in fixed coordinates: background, side list, files, toolbar, status bar.
// The side list is 200 wide, the toolbar 52 high and the status bar 28 high, which leaves the
// files 1160 × 633 starting at (200, 52). A change to one of these sizes has to be carried through
// the literals below.
void paintPlainWindow(QPainter &painter, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = dark ? QColor(0x1E1E20) : QColor(0xFFFFFF);
    const QColor side = dark ? QColor(0x2C2C2F) : QColor(0xE9E9EC);
    const QColor bar = dark ? QColor(0x2A2A2D) : QColor(0xF5F5F6);
    const QColor line = dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 23);
    const QColor text = dark ? QColor(0xE6E6E9) : QColor(0x1D1D1F);
    const QColor dim = dark ? QColor(0x9A9AA0) : QColor(0x6E6E73);
    const QColor heading = dark ? QColor(0x7C7C82) : QColor(0x8E8E93);
    const QColor folder = dark ? QColor(0x5AA7F2) : QColor(0x5FAFF6);
    const QColor lit = dark ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 20);
    painter.fillRect(QRectF(0, 0, 1360, 713), background);

    // The side list, the whole height: two sections of places, each row with a folder.
    painter.fillRect(QRectF(0, 0, 200, 713), side);
    const QString downloads = turnTr("Downloads");
    // Running top edge of the side list, moved on by section and row, so their calls must come in
    // the order shown. The first title lands at 58, its five rows fill 76 to 206, and the second
    // title lands at 220.
    double y = 44;
    const auto section = [&](const QString &title) {
        y += 14;
        painter.setFont(turnFont(11, QFont::Bold));
        painter.setPen(heading);
        painter.drawText(QRectF(20, y, 170, 14), Qt::AlignLeft | Qt::AlignVCenter, title);
        y += 14 + 4;
    };
    const auto row = [&](const QString &name) {
        const QRectF r(10, y, 180, 26);
        // Both texts come from the same translation lookup, so the row is found and lit in
        // whatever language is in use.
        if (name == downloads) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(lit);
            painter.drawRoundedRect(r, 6, 6);
        }
        turnSymbol(painter, QStringLiteral("folder"), QRectF(r.left() + 10, r.top() + 5, 16, 16), folder);
        painter.setFont(turnFont(13));
        painter.setPen(text);
        painter.drawText(QRectF(r.left() + 34, r.top(), r.width() - 44, 26), Qt::AlignLeft | Qt::AlignVCenter, name);
        y += 26;
    };
    section(turnTr("Places"));
    for (const char *name : {"Recent", "Home", "Desktop", "Documents", "Downloads"})
        row(turnTr(name));
    section(turnTr("Devices"));
    row(turnTr("Computer"));
    row(turnTr("Network"));
    painter.fillRect(QRectF(199, 0, 1, 713), line);

    // The thirty loose files, cut at the content area's edges.
    painter.save();
    // The area ends at 52 + 633 = 685, where the status bar begins. The tile at y 591 needs this:
    // its label box runs down to 699.
    painter.setClipRect(QRectF(200, 52, 1160, 633));
    const QList<MessyFile> &files = MessyFile::samples();
    for (int i = 0; i < files.size(); ++i)
        MessyFile::paintTile(painter, files.at(i), i, QPointF(files.at(i).x, files.at(i).y), dark);
    // Lifts the clip before the bars are drawn; they lie outside the clipped area and would not
    // appear under it.
    painter.restore();

    // The toolbar: back and forward, the folder's name, the view and search buttons, and
    // the window buttons at its right, as this desktop places them.
    painter.fillRect(QRectF(200, 0, 1160, 52), bar);
    painter.fillRect(QRectF(200, 51, 1160, 1), line);
    // The left side is laid out from left to right: the arrows start at 218 and 250, the folder's
    // name at 282.
    double x = 218;
    turnSymbol(painter, QStringLiteral("chevron.left"), QRectF(x, 17, 18, 18), dim);
    x += 18 + 14;
    turnSymbol(painter, QStringLiteral("chevron.right"), QRectF(x, 17, 18, 18), dim);
    x += 18 + 14;
    painter.setFont(turnFont(15, QFont::Bold));
    painter.setPen(text);
    painter.drawText(QRectF(x, 0, 400, 52), Qt::AlignLeft | Qt::AlignVCenter, downloads);
    // The right side is laid out from right to left, with an 18 margin and 52 kept for the window
    // buttons, which puts them at 1290.
    double right = 1360 - 18 - 52;
    QuendoWindowPicture::paintWindowButtons(painter, QPointF(right, 20), dim);
    right -= 22;
    // Listed from the right edge inwards: the search symbol lands at 1250, the list at 1218 and
    // the grid at 1186.
    for (const char *symbol : {"magnifyingglass", "list.bullet", "square.grid.2x2"}) {
        right -= 18;
        turnSymbol(painter, QString::fromLatin1(symbol), QRectF(right, 17, 18, 18), dim);
        right -= 14;
    }

    // The status bar.
    painter.fillRect(QRectF(200, 685, 1160, 28), bar);
    painter.fillRect(QRectF(200, 685, 1160, 1), line);
    painter.setFont(turnFont(11.5));
    painter.setPen(dim);
    // The item count follows the sample list, while the free space is plain text inside the
    // translated string.
    painter.drawText(QRectF(200, 685, 1160, 28), Qt::AlignCenter,
                     turnTr("%1 items, 212 GB available").arg(MessyFile::samples().size()));
    painter.restore();
}

QString countText(const DownloadsKind &kind)
{
    return Counts::files(kind.count);
}

// Built once, on the first call, and shared by reference afterwards. The byte sizes are fixed
// figures, but the counts come from running the samples through MessyFile::category: 5, 6, 7, 3,
// 2, 1 and 6, thirty together. A kind without files would stay in the list with count 0.
const QList<DownloadsKind> &downloadsKinds()
{
    static const QList<DownloadsKind> kinds = [] {
        // The order of this table is the order of the folders on the page, and it settles ties in
        // largestKinds.
        const struct {
            FileCategory kind;
            qint64 bytes;
        } table[] = {{FileCategory::pdfs, 12'400'000},         {FileCategory::images, 96'200'000},
                     {FileCategory::screenshots, 38'500'000},  {FileCategory::installers, 2'610'000'000},
                     {FileCategory::archives, 410'300'000},    {FileCategory::videos, 812'600'000},
                     {FileCategory::documents, 2'900'000}};
        QList<DownloadsKind> list;
        for (const auto &row : table) {
            int count = 0;
            for (const MessyFile &file : MessyFile::samples())
                count += MessyFile::category(file.look) == row.kind ? 1 : 0;
            list << DownloadsKind{row.kind, count, row.bytes};
        }
        return list;
    }();
    return kinds;
}

// Sorts a copy, since the shared list must keep its fixed order for the folder grid. A `most`
// beyond the size returns the whole list; with 5, PDFs and documents drop out.
QList<DownloadsKind> largestKinds(int most)
{
    QList<DownloadsKind> rows = downloadsKinds();
    std::stable_sort(rows.begin(), rows.end(), [](const DownloadsKind &a, const DownloadsKind &b) { return a.bytes > b.bytes; });
    // A negative length would make mid return everything, so it is raised to 0 and gives an empty
    // list.
    return rows.mid(0, std::max(0, most));
}

// The floor keeps a sliver of bar visible for small kinds: screenshots are 38.5 of 3982.9 million
// bytes, about 0.0097, and are lifted to 0.012. A total of zero or less returns the floor instead
// of dividing. There is no upper limit, so `bytes` should not exceed `total`.
double barShare(qint64 bytes, qint64 total)
{
    return total > 0 ? std::max(double(bytes) / double(total), 0.012) : 0.012;
}

// Values are 0xRRGGBB. The cases for folders and audio go beyond the kinds in downloadsKinds, and
// a category without a case gets the grey.
quint32 kindFolderColour(FileCategory kind)
{
    switch (kind) {
    case FileCategory::folders: return 0x6B56DC;
    case FileCategory::pdfs: return 0xC53030;
    case FileCategory::images: return 0xD97706;
    case FileCategory::screenshots: return 0x15803D;
    case FileCategory::installers: return 0x4B5563;
    case FileCategory::archives: return 0x78716C;
    case FileCategory::videos: return 0x0E7490;
    case FileCategory::audio: return 0xBE185D;
    case FileCategory::documents: return 0x1E6FD9;
    default: return 0x8E8E93;
    }
}

namespace {

// The program's own window is set in the theme's typeface.
QFont pointFont(double points, QFont::Weight weight = QFont::Normal)
{
    return themedFont(points, weight);
}

// One kind's folder, 177 wide: the folder with the count at the top of its face and the
// size at its foot, and the kind's name under it.
void paintKindFolderCard(QPainter &p, const QPointF &topLeft, const DownloadsKind &kind, const WindowPictureColours &c)
{
    const double width = 165;
    const QPointF icon(topLeft.x() + 6, topLeft.y() + 6);
    FolderIcon folder;
    folder.width = width;
    folder.palette = FolderPalette::fromBase(kindFolderColour(kind.kind));
    folder.symbol = FileCategories::symbol(kind.kind);
    // The folder is rendered for the pixels it really covers: the device's ratio times the
    // painter's horizontal scale. Ratio 2 at scale 0.75 gives 1.5; ratio 2 at scale 0.25 would
    // give 0.5 and is raised to 1.
    folder.devicePixelRatio = std::max<qreal>(1, (p.device() ? p.device()->devicePixelRatioF() : 1) * p.worldTransform().m11());
    folder.paint(&p, icon);
    const bool systemLook = FolderStyles::current() == FolderStyle::fileManager && !ThemePalette::current().flatFolders;
    // The writable face depends on the look, so the rectangle is asked for with the same width the
    // folder was painted at, then moved to the folder's place.
    const QRectF face = FolderIcon::faceRect(systemLook, width).translated(icon);
    const QRectF texts = face.adjusted(10.4, 8.8, -8.8, -8);
    // Draws the text twice, first in translucent black one unit lower and then in white, so it
    // stays legible on light folder colours. Count and size share one rectangle and are kept apart
    // by their alignment.
    const auto shadowed = [&](const QRectF &r, int align, const QString &text, const QFont &font) {
        p.setFont(font);
        p.setPen(QColor(0, 0, 0, 89));
        p.drawText(r.translated(0, 1), align, text);
        p.setPen(Qt::white);
        p.drawText(r, align, text);
    };
    shadowed(texts, Qt::AlignLeft | Qt::AlignTop, countText(kind), pointFont(10.4, QFont::DemiBold));
    shadowed(texts, Qt::AlignLeft | Qt::AlignBottom, ByteCountText::text(kind.bytes), pointFont(8.4));
    p.setFont(pointFont(12));
    p.setPen(c.text);
    p.drawText(QRectF(topLeft.x(), icon.y() + folder.height() + 6, 177, 16), Qt::AlignHCenter | Qt::AlignVCenter,
               FileCategories::title(kind.kind));
}

}

// Lays out a page 1132 wide; of `area` just the top-left corner is used, so a different size does
// not rearrange anything. The folder grid is on the left, and the panel starts at 872. The painter
// is restored at the end.
void paintDownloadsPage(QPainter &p, const QRectF &area, const WindowPictureColours &c)
{
    // The look is told by the object's address, not its colours: `c` has to be the very object
    // WindowPictureColours::of returns. A copy of the dark colours would count as light.
    const bool dark = &c == &WindowPictureColours::of(true);
    p.save();
    p.translate(area.topLeft());
    // The heading and one folder per kind, four to a row, in the kinds' fixed order.
    const QList<DownloadsKind> &kinds = downloadsKinds();
    p.setPen(c.secondaryText);
    const QFont headingFont = pointFont(11, QFont::DemiBold);
    const QString byKind = turnTr("By kind");
    p.setFont(headingFont);
    p.drawText(QRectF(24, 24, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, byKind);
    p.setFont(pointFont(11));
    // The number follows the heading at a gap of 6. The heading is measured because its width
    // changes with the language and the typeface.
    p.drawText(QRectF(24 + QFontMetricsF(headingFont).horizontalAdvance(byKind) + 6, 24, 60, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(kinds.size()));
    // Columns are 211 apart and rows 198, and a 177 wide card sits 7 into its 191 wide slot. Card
    // 5 is in column 1 of row 1, at x 24 + 211 + 7 = 242 and y 54 + 198 = 252.
    for (int i = 0; i < kinds.size(); ++i)
        paintKindFolderCard(p, QPointF(24 + (191 + 20) * (i % 4) + (191 - 177) / 2.0, 54 + 198 * (i / 4)), kinds.at(i), c);

    // The side panel along the page's right edge: the total, what takes the space, Tidy.
    const QRectF panel(1132 - 260, 1, 260, 601);
    p.fillRect(panel, dark ? QColor(255, 255, 255, 6) : QColor(0, 0, 0, 6));
    p.fillRect(QRectF(panel.left(), panel.top(), 1, panel.height()), c.separator);
    // Summed over the whole list, not the five rows shown, so the bars are shares of everything:
    // 3,982,900,000 bytes.
    qint64 total = 0;
    for (const DownloadsKind &kind : kinds)
        total += kind.bytes;
    const double left = panel.left() + 18, width = panel.width() - 36;
    double y = panel.top() + 18;
    // Writes one line and moves `y` below it by the font's own height, so the panel grows with the
    // typeface. Calls have to follow the order on screen.
    const auto lineOf = [&](const QString &text, const QFont &font, const QColor &colour, double padTop) {
        y += padTop;
        const double h = QFontMetricsF(font).height();
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(left, y, width, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += h;
    };
    lineOf(turnTr("Downloads"), pointFont(15, QFont::DemiBold), c.text, 0);
    {
        y += 3;
        const QFont big = pointFont(22, QFont::DemiBold), small = pointFont(13);
        const QFontMetricsF bigMetrics(big), smallMetrics(small);
        const QString totalText = ByteCountText::text(total);
        // The two sizes of text are placed by a common baseline; centring them in boxes of their
        // own would leave the small words floating higher than the foot of the figure.
        const double baseline = y + bigMetrics.ascent();
        p.setFont(big);
        p.setPen(c.text);
        p.drawText(QPointF(left, baseline), totalText);
        p.setFont(small);
        p.setPen(c.secondaryText);
        p.drawText(QPointF(left + bigMetrics.horizontalAdvance(totalText) + 6, baseline), turnTr("in all"));
        y += bigMetrics.height();
    }
    lineOf(turnTr("%1 loose files").arg(MessyFile::samples().size()), pointFont(12.5), c.secondaryText, 3);
    lineOf(turnTr("WHAT TAKES THE SPACE"), pointFont(11, QFont::DemiBold), c.secondaryText, 22);
    y += 10;
    const QList<DownloadsKind> rows = largestKinds(5);
    const QFont nameFont = pointFont(12.5, QFont::Medium), sizeFont = pointFont(12.5);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            y += 10;
        const DownloadsKind &kind = rows.at(i);
        const QColor tint = FileCategories::tint(kind.kind).resolved(dark);
        const double h = QFontMetricsF(nameFont).height();
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(QRectF(left + 3, y + h / 2 - 4, 8, 8));
        const QString size = ByteCountText::text(kind.bytes);
        // The size is measured first because it is shown in full; the name gets what remains of
        // the 224 wide line and is elided when that is too short.
        const double sizeWidth = QFontMetricsF(sizeFont).horizontalAdvance(size);
        p.setFont(sizeFont);
        p.setPen(c.secondaryText);
        p.drawText(QRectF(left + width - sizeWidth - 1, y, sizeWidth + 1, h), Qt::AlignRight | Qt::AlignVCenter, size);
        p.setFont(nameFont);
        p.setPen(c.text);
        const double nameRoom = width - 22 - sizeWidth - 8;
        p.drawText(QRectF(left + 22, y, nameRoom, h), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(FileCategories::title(kind.kind), Qt::ElideRight, nameRoom));
        y += h + 5;
        p.setPen(Qt::NoPen);
        p.setBrush(c.field);
        p.drawRoundedRect(QRectF(left, y, width, 5), 2.5, 2.5);
        p.setBrush(tint);
        // Laid over the full-width track just drawn. Installers fill about 0.655 of 224, or 147;
        // screenshots get the least share, about 2.7.
        p.drawRoundedRect(QRectF(left, y, width * barShare(kind.bytes, total), 5), 2.5, 2.5);
        y += 5;
    }
    if (kinds.size() > rows.size())
        lineOf(turnTr("and %1 more").arg(kinds.size() - rows.size()), pointFont(11), c.secondaryText, 8);
    // Hangs from the panel's foot, at 552 to 584, wherever the list above it ended.
    const QRectF button(left, panel.bottom() - 18 - 32, width, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawRoundedRect(button, 16, 16);
    p.setFont(pointFont(13, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(button, Qt::AlignCenter, turnTr("Tidy Downloads…"));
    p.restore();
}

// Put together afresh on each call, so the texts are in the current language. The page is handed
// over as a function pointer; nothing is drawn here.
QuendoWindowPicture downloadsWindowPicture()
{
    QuendoWindowPicture picture;
    picture.lit = QuendoWindowPicture::Lit::downloads;
    picture.title = turnTr("Downloads");
    picture.crumbs = QuendoWindowPicture::downloadsCrumbs();
    picture.status = turnTr("%1 items · 212 GB available").arg(MessyFile::samples().size());
    picture.workspaces = QuendoWindowPicture::sampleWorkspaces();
    picture.page = &paintDownloadsPage;
    return picture;
}

// Has the same signature as paintPlainWindow, which lets cachedPicture take either one as its
// painter.
void paintDownloadsWindow(QPainter &painter, bool dark)
{
    downloadsWindowPicture().paint(painter, dark);
}

namespace {

// One store for both pictures, made on first use. The hash has no lock, so the functions that
// reach it belong on one thread.
QHash<QString, QImage> &pictureCache()
{
    static QHash<QString, QImage> images;
    return images;
}

// Returns the stored picture for this key or draws, stores and returns a new one. `paint` draws in
// design coordinates and does not need to know the size asked for.
QImage cachedPicture(const char *which, int width, double ratio, bool dark, void (*paint)(QPainter &, bool))
{
    // The key names what the drawing depends on: picture, size, ratio, look, language, folder
    // style, flat folders and accent. Another setting that changes the drawing has to be added
    // here, or an outdated picture would be returned.
    const QString key = QString::fromLatin1(which) + u'|' + QString::number(width) + u'|' + QString::number(ratio)
        + u'|' + QString::number(dark) + u'|' + QLocale().name() + u'|' + FolderStyles::rawValue(FolderStyles::current()) + u'|'
        + QString::number(ThemePalette::current().flatFolders) + u'|' + QString::number(ThemePalette::current().accent.color().rgba());
    auto found = pictureCache().constFind(key);
    if (found != pictureCache().constEnd())
        return *found;
    const double scale = width / QuendoWindowPicture::kWidth;
    // Rounded up so that a fraction of a pixel row is not lost: 680 wide at ratio 1 needs 356.5
    // rows and gets 357.
    const QSize size(int(std::ceil(width * ratio)),
                     int(std::ceil(QuendoWindowPicture::kHeight * scale * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that the painter works in points and the scale below
    // deals with the width alone.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paint(painter, dark);
    // The turn shows the pictures in a rounded area: the corners are cut here, once, so
    // that no frame needs a path clip.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, width, QuendoWindowPicture::kHeight * scale), 12, 12);
    painter.fillPath(corners, Qt::black);
    // The painter has to let go of the image first; copying a QImage that is still being painted
    // on makes a full copy instead of sharing its pixels.
    painter.end();
    // Tested before the insert, so the store can reach 17 pictures; the next new one empties it
    // and starts again with itself.
    if (pictureCache().size() > 16)
        pictureCache().clear();
    pictureCache().insert(key, image);
    return image;
}

}

QImage plainWindow(int width, double devicePixelRatio, bool dark)
{
    return cachedPicture("plain", width, devicePixelRatio, dark, &paintPlainWindow);
}

QImage downloadsWindow(int width, double devicePixelRatio, bool dark)
{
    return cachedPicture("quendo", width, devicePixelRatio, dark, &paintDownloadsWindow);
}

// Pictures already handed out stay valid, because a QImage shares its pixels by reference count.
// The next request draws anew.
void clearCache()
{
    pictureCache().clear();
}

}
