/*
 * Paints the two window pictures of the turn, a plain file window strewn with loose files and the
 * program's window with the same files counted by kind, and keeps the results as images. Both take
 * their content from one sample list, so a change there moves the tiles, the folder counts and the
 * status text together. A request for a picture goes through a shared cache: on a miss the painter
 * is scaled to the asked width, and the painting functions work in the window's own fixed
 * coordinates. Width, ratio, dark mode and locale tell the kept images apart.
 */
#include "welcome/TurnPictures.h"

#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "welcome/QuendoWindowPicture.h"

#include <QCoreApplication>
#include <QHash>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QString turnTr(const char *text)
{
    return QCoreApplication::translate("TurnPictures", text);
}

QFont turnFont(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    // Sizes are logical pixels.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

void turnShadow(QPainter &painter, const QPainterPath &shape, double opacity)
{
    // Three strokes of 4.5, 3 and 1.5 points on the same outline, 2 points lower, add up towards
    // the edge. Half of each stroke falls inside the shape, so callers fill the shape afterwards.
    // The painter is left with a translucent black pen and no brush.
    for (int i = 3; i >= 1; --i) {
        QPainterPath blur = shape.translated(0, 2);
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
    // The end point sets the direction: the block's bottom left corner gives a vertical shade, its
    // bottom right corner a diagonal one.
    QLinearGradient gradient(r.topLeft(), to);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, until);
    painter.fillPath(shape, gradient);
}

void turnSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &tint)
{
    // The symbol's size follows the height of the box, and its ratio is fixed at 2 whatever the
    // picture's own ratio; drawing then scales it into the box.
    const QPixmap pixmap = Symbols::pixmap(name, int(std::ceil(box.height())), tint, 2.0);
    painter.drawPixmap(box, pixmap, pixmap.rect());
}

void documentPage(QPainter &painter, const QRectF &r, const char *badge, quint32 colour, bool zipper)
{
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    turnShadow(painter, shape, 0.25);
    painter.fillPath(shape, Qt::white);
    QPainterPath fold;
    // The fold, the zipper and the badge use fixed offsets that assume a page 48 points wide: the
    // fold takes the last 12 of them.
    fold.moveTo(r.x() + 36, r.y());
    fold.lineTo(r.x() + 48, r.y() + 12);
    fold.lineTo(r.x() + 36, r.y() + 12);
    fold.closeSubpath();
    painter.fillPath(fold, QColor(217, 217, 222));
    if (zipper) {
        for (int i = 0; i < 5; ++i) {
            // Odd steps swap the two greys, so equal halves meet at the step borders. From the top
            // this gives 3 points dark, 6 light, 6 dark, 6 light, 6 dark and 3 light, 30 points in
            // all.
            const bool odd = i % 2 == 1;
            painter.fillRect(QRectF(r.x() + 21, r.y() + i * 6, 6, 3), odd ? QColor(0xD1D1D6) : QColor(0x8E8E93));
            painter.fillRect(QRectF(r.x() + 21, r.y() + i * 6 + 3, 6, 3), odd ? QColor(0x8E8E93) : QColor(0xD1D1D6));
        }
    }
    QFont font = turnFont(8.5, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    painter.setFont(font);
    // fromRgb ignores the alpha byte, so plain six-digit colours such as 0xD93A3A come out opaque.
    painter.setPen(QColor::fromRgb(colour));
    // The box is 53 points high on a page of 60, which puts the badge 7 points above the lower
    // edge.
    painter.drawText(QRectF(r.x(), r.y(), 48, 53), Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(badge));
}

}

const QList<MessyFile> &MessyFile::samples()
{
    using L = Look;
    // Built once and shared by reference. The numbers are each tile's top left corner in the
    // unscaled window picture. The position in the list matters too: paintTile picks colours by
    // index, and later tiles are painted over earlier ones. Line breaks in the labels are set by
    // hand because the label is drawn without word wrap.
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

QString MessyFile::kind(Look look)
{
    // Several looks share one kind: disk images and packages are both installers, and text, table,
    // Markdown and word-processor files are all documents. paintDownloadsPage compares these
    // strings to count, so looks that belong together have to return the same text.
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
    // Reached only by a value that has no case above; a new look without a case would be counted
    // in no folder.
    return {};
}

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
    painter.save();
    switch (file.look) {
    case Look::img: {
        const QRectF r = box(64, 48);
        QPainterPath shape;
        shape.addRoundedRect(r, 3, 3);
        turnShadow(painter, shape, 0.28);
        // Six shades are used in turn by list index: the file at index 9 takes entry 3. A
        // different number of shades means changing both uses of 6.
        const auto &stops = photos.at(index % 6);
        const int g = index % 6;
        // Entry 1 runs straight down, entry 5 leans from the upper right to the lower left, and
        // the others lean from the upper left to the lower right.
        QLinearGradient gradient(g == 1 ? QPointF(r.center().x(), r.top()) : g == 5 ? QPointF(r.x() + r.width() * 0.67, r.top())
                                                                                    : QPointF(r.x() + r.width() * 0.33, r.top()),
                                 g == 1 ? QPointF(r.center().x(), r.bottom()) : g == 5 ? QPointF(r.x() + r.width() * 0.33, r.bottom())
                                                                                       : QPointF(r.x() + r.width() * 0.67, r.bottom()));
        for (const auto &[at, colour] : stops)
            gradient.setColorAt(at, colour);
        painter.fillPath(shape, gradient);
        // The frame is inset by half its 3-point pen, so its outer edge falls on the picture's
        // edge. The inside stays visible because turnShadow has left the painter without a brush.
        painter.setPen(QPen(Qt::white, 3));
        painter.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        break;
    }
    case Look::shot: {
        const QRectF r = box(66, 42);
        QPainterPath shape;
        shape.addRoundedRect(r, 3, 3);
        turnShadow(painter, shape, 0.28);
        // The square-cornered fills that follow would otherwise stick out of the card's rounded
        // corners.
        painter.setClipPath(shape);
        painter.fillRect(r, QColor(238, 240, 245));
        painter.fillRect(QRectF(r.x(), r.y(), 66, 7), QColor(213, 216, 224));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(201, 205, 216));
        painter.drawRoundedRect(QRectF(r.x() + 5, r.y() + 12, 16, 25), 2, 2);
        // Neighbouring indexes get different tints: odd ones blue, even ones orange.
        painter.setBrush(index % 2 == 1 ? QColor(157, 184, 240) : QColor(240, 180, 157));
        painter.drawRoundedRect(QRectF(r.x() + 25, r.y() + 12, 35, 11), 2, 2);
        painter.setBrush(QColor(201, 205, 216));
        painter.drawRoundedRect(QRectF(r.x() + 25, r.y() + 27, 28, 4), 2, 2);
        // Switches the card's clip off so that the label underneath is not cut away; the clip the
        // caller had set returns with restore().
        painter.setClipping(false);
        break;
    }
    case Look::pdf: documentPage(painter, box(48, 60), "PDF", 0xD93A3A, false); break;
    case Look::txt: documentPage(painter, box(48, 60), "TXT", 0x8E8E93, false); break;
    case Look::xls: documentPage(painter, box(48, 60), "XLSX", 0x1F8A45, false); break;
    case Look::md: documentPage(painter, box(48, 60), "MD", 0x8E8E93, false); break;
    case Look::doc: documentPage(painter, box(48, 60), "DOCX", 0x2B63D9, false); break;
    case Look::zip: documentPage(painter, box(48, 60), "ZIP", 0x6E6E73, true); break;
    case Look::dmg: {
        const QRectF r = box(54, 54);
        shadedBlock(painter, r, 12, 0.25, r.bottomLeft(), QColor(242, 242, 245), QColor(199, 199, 207));
        // The 22-point arrow is centred by stepping back half its size from the middle of the
        // block. The play sign below does the same with 6.5 of 13.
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
        painter.fillRect(QRectF(r.center().x() - 4, r.y(), 8, r.height()), QColor(255, 255, 255, 115));
        break;
    }
    }
    painter.setFont(turnFont(11.5));
    painter.setPen(dark ? QColor(0xE6E6E9) : QColor(0x1D1D1F));
    // The text box is 10 points wider than the 120-point tile on both sides and starts 6 points
    // below the baseline the icons stand on.
    painter.drawText(QRectF(topLeft.x() - 10, topLeft.y() + 68, 140, 40), Qt::AlignHCenter | Qt::AlignTop, file.label);
    painter.restore();
}

namespace TurnPictures {

// Everything here is placed in a space of 1360 × 713 units, whatever size the picture ends up
// with; cachedPicture sets the scale beforehand.
void paintPlainWindow(QPainter &painter, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = dark ? QColor(0x1E1E1E) : QColor(0xFFFFFF);
    const QColor side = dark ? QColor(0x2A2A2C) : QColor(0xF2F2F4);
    const QColor line = dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 23);
    const QColor text = dark ? QColor(0xE6E6E9) : QColor(0x1D1D1F);
    const QColor dim = dark ? QColor(0x9A9AA0) : QColor(0x6E6E73);
    painter.fillRect(QRectF(0, 0, 1360, 713), background);
    // A title bar across the top, its buttons at the right.
    painter.fillRect(QRectF(0, 0, 1360, 52), side);
    painter.setPen(QPen(line, 1));
    painter.drawLine(QPointF(0, 52), QPointF(1360, 52));
    painter.setFont(turnFont(13, QFont::DemiBold));
    painter.setPen(text);
    painter.drawText(QRectF(0, 0, 1360, 52), Qt::AlignCenter, turnTr("Downloads"));
    // Counted from the right edge: a margin of 18 and a width of 52 put the group's left edge at
    // 1290.
    QuendoWindowPicture::paintWindowButtons(painter, QPointF(1360 - 18 - 52, 20));
    turnSymbol(painter, QStringLiteral("chevron.left"), QRectF(214, 19, 12, 14), dim);
    turnSymbol(painter, QStringLiteral("chevron.right"), QRectF(238, 19, 12, 14), dim);
    // The side list of places.
    painter.fillRect(QRectF(0, 53, 200, 660), side);
    painter.drawLine(QPointF(200, 53), QPointF(200, 713));
    painter.setFont(turnFont(11, QFont::DemiBold));
    painter.setPen(dim);
    painter.drawText(QRectF(18, 66, 170, 18), Qt::AlignVCenter, turnTr("Places"));
    const struct {
        const char *symbol;
        const char *name;
    } places[] = {{"house", "Home"}, {"menubar.dock.rectangle", "Desktop"}, {"doc", "Documents"},
                  {"arrow.down.circle", "Downloads"}, {"photo", "Pictures"}, {"trash", "Trash"}};
    double y = 90;
    for (const auto &place : places) {
        // Compares the untranslated name, so the highlight stays on the same row whatever the
        // language.
        const bool lit = qstrcmp(place.name, "Downloads") == 0;
        if (lit) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 20));
            painter.drawRoundedRect(QRectF(10, y, 180, 26), 6, 6);
        }
        turnSymbol(painter, QString::fromLatin1(place.symbol), QRectF(20, y + 6, 15, 14), dim);
        painter.setFont(turnFont(12.5));
        // Has to be set again on each round, because the highlight turns the pen off.
        painter.setPen(text);
        painter.drawText(QRectF(44, y, 140, 26), Qt::AlignVCenter, turnTr(place.name));
        y += 28;
    }
    // The thirty loose files.
    painter.setClipRect(QRectF(200, 53, 1160, 660));
    const QList<MessyFile> &files = MessyFile::samples();
    for (int i = 0; i < files.size(); ++i)
        MessyFile::paintTile(painter, files.at(i), i, QPointF(files.at(i).x, files.at(i).y), dark);
    painter.restore();
}

void paintDownloadsPage(QPainter &p, const QRectF &area, const WindowPictureColours &c)
{
    struct Kind {
        QString name;
        int count = 0;
        quint32 colour;
        const char *symbol;
    };
    // One look stands for its whole kind: the text look names the documents and the disk image
    // look the installers. The order here is the order of the folders and of the rows in the side
    // panel.
    QList<Kind> kinds{{MessyFile::kind(MessyFile::Look::shot), 0, 0x15803D, "camera.viewfinder"},
                      {MessyFile::kind(MessyFile::Look::img), 0, 0xD97706, "photo"},
                      {MessyFile::kind(MessyFile::Look::pdf), 0, 0xC53030, "doc.richtext"},
                      {MessyFile::kind(MessyFile::Look::txt), 0, 0x1E6FD9, "doc.text"},
                      {MessyFile::kind(MessyFile::Look::dmg), 0, 0x4B5563, "shippingbox"},
                      {MessyFile::kind(MessyFile::Look::zip), 0, 0x78716C, "archivebox"},
                      {MessyFile::kind(MessyFile::Look::mov), 0, 0x0E7490, "film"}};
    for (const MessyFile &file : MessyFile::samples()) {
        for (Kind &kind : kinds) {
            // Matching is by translated name, so no two kinds may share a translation or a file
            // would count twice. The thirty samples give 7 screenshots, 6 images, 5 PDFs, 6
            // documents, 3 installers, 2 archives and 1 video.
            if (kind.name == MessyFile::kind(file.look))
                ++kind.count;
        }
    }
    // A folder per kind, then the side panel with what takes the space.
    const double panel = 300;
    const double gridWidth = area.width() - panel;
    const double cell = 180;
    // The area has to be at least 300 + 180 = 480 points wide: below that perRow is 0, and the
    // loop divides by it. A width of 1160 would leave 860 for the grid, so 4 folders per row and
    // the remaining 3 in the second.
    const int perRow = int(gridWidth / cell);
    for (int i = 0; i < kinds.size(); ++i) {
        const double x = area.x() + 30 + (i % perRow) * cell;
        const double y = area.y() + 30 + (i / perRow) * 170;
        FolderIcon icon;
        icon.width = 110;
        icon.palette = FolderPalette::fromBase(kinds[i].colour);
        icon.symbol = QString::fromLatin1(kinds[i].symbol);
        icon.paint(&p, QPointF(x + (cell - 110) / 2 - 10, y));
        p.setFont(turnFont(13, QFont::DemiBold));
        p.setPen(c.text);
        p.drawText(QRectF(x - 10, y + 104, cell - 20, 20), Qt::AlignHCenter | Qt::AlignVCenter, kinds[i].name);
        p.setFont(turnFont(11));
        p.setPen(c.secondaryText);
        // The singular is a text of its own; in the samples the single video uses it.
        p.drawText(QRectF(x - 10, y + 124, cell - 20, 16), Qt::AlignHCenter | Qt::AlignVCenter,
                   kinds[i].count == 1 ? turnTr("1 item") : turnTr("%1 items").arg(kinds[i].count));
    }
    const QRectF side(area.right() - panel, area.y(), panel, area.height());
    p.setPen(QPen(c.separator, 1));
    p.drawLine(side.topLeft(), side.bottomLeft());
    p.setFont(turnFont(15, QFont::Bold));
    p.setPen(c.text);
    p.drawText(QRectF(side.x() + 24, side.y() + 24, panel - 48, 24), Qt::AlignVCenter, turnTr("Tidied by kind"));
    double y = side.y() + 64;
    for (const Kind &kind : kinds) {
        p.setFont(turnFont(12));
        p.setPen(c.text);
        p.drawText(QRectF(side.x() + 24, y, 160, 18), Qt::AlignVCenter, kind.name);
        p.setPen(c.secondaryText);
        p.drawText(QRectF(side.right() - 80, y, 56, 18), Qt::AlignVCenter | Qt::AlignRight, QString::number(kind.count));
        y += 22;
        // The 7 is the largest count, that of the screenshots, whose bar fills the full 300 − 48 =
        // 252 points; the one video gets 36. If the samples change so that a kind exceeds 7, this
        // number has to follow, or the bar runs past its column.
        p.fillRect(QRectF(side.x() + 24, y, (panel - 48) * kind.count / 7.0, 5), QColor::fromRgb(kind.colour));
        y += 18;
    }
}

// Put together anew for each painting, so the title and status are translated at that time. The
// item count comes from the sample list, which keeps it in step with the folders.
QuendoWindowPicture downloadsWindowPicture()
{
    QuendoWindowPicture picture;
    picture.lit = QuendoWindowPicture::Lit::downloads;
    picture.title = turnTr("Downloads");
    picture.crumbs = QuendoWindowPicture::downloadsCrumbs();
    picture.status = turnTr("%1 items · 212 GB available").arg(MessyFile::samples().size());
    picture.workspaces = QuendoWindowPicture::sampleWorkspaces();
    // The window picture gets the page as a function pointer, so paintDownloadsPage must keep its
    // signature and can use nothing but its arguments and the shared samples.
    picture.page = &paintDownloadsPage;
    return picture;
}

void paintDownloadsWindow(QPainter &painter, bool dark)
{
    downloadsWindowPicture().paint(painter, dark);
}

namespace {

QHash<QString, QImage> &pictureCache()
{
    // A function-level static, created on first use, so that cachedPicture and clearCache work on
    // the same hash.
    static QHash<QString, QImage> images;
    return images;
}

QImage cachedPicture(const char *which, int width, double ratio, bool dark, void (*paint)(QPainter &, bool))
{
    // The locale is part of the key because the pictures contain translated text; a key looks like
    // plain|840|2|0|en_GB. The paint function is not part of it, so each one needs its own
    // `which`. Anything else that changes the look calls for clearCache.
    const QString key = QString::fromLatin1(which) + u'|' + QString::number(width) + u'|' + QString::number(ratio)
        + u'|' + QString::number(dark) + u'|' + QLocale().name();
    auto found = pictureCache().constFind(key);
    if (found != pictureCache().constEnd())
        return *found;
    const double scale = width / QuendoWindowPicture::kWidth;
    // Rounded up, so a fractional size still gets a pixel for its last part.
    const QSize size(int(std::ceil(width * ratio)),
                     int(std::ceil(QuendoWindowPicture::kHeight * scale * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set on top of the image's device-pixel ratio, which QPainter applies by itself, so the scale
    // must not include the ratio.
    painter.scale(scale, scale);
    paint(painter, dark);
    // The turn shows the pictures in a rounded area: the corners are cut here, once, so
    // that no frame needs a path clip.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, width, QuendoWindowPicture::kHeight * scale), 12, 12);
    painter.fillPath(corners, Qt::black);
    painter.end();
    // The whole cache goes once it holds more than 16 pictures, before the new one is stored, so
    // the picture just made is kept for the next frame.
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

void clearCache()
{
    // Images handed out earlier stay usable: QImage shares its pixels by reference count, so a
    // copy still held keeps them alive.
    pictureCache().clear();
}

}
