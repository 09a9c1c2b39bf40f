/*
 * Turns the font and text-scale settings that GTK and KDE keep in their files into a QFont and a
 * factor. configured() reads the raw texts through DesktopIni, passes a font text to fromPango()
 * or fromQtText() according to the desktop it came from, and puts a scale through sensibleScale().
 * Both font parsers build their result with named(), so a text without a family gives no font at
 * all. extraScale() is a separate step: it takes a desktop scale and what the screen already
 * draws, and works out what is left for the program to add. Nothing is kept between calls except
 * the constant table of style words.
 */
#include "platform/DesktopFont.h"

#include "platform/DesktopIni.h"

#include <QHash>
#include <QStringList>

#include <cmath>

namespace {

// Sizes and scales outside these are a damaged file's, and say nothing.
constexpr double kMinPoints = 4;
constexpr double kMaxPoints = 96;
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 4;

std::optional<double> sensibleScale(double scale)
{
    if (!(scale >= kMinScale && scale <= kMaxScale))
        return std::nullopt;
    return scale;
}

QString unquoted(QString text)
{
    text = text.trimmed();
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

// Pango's style words, lower case: a weight, a slant, or a variant or stretch the program
// does not draw (taken off the family all the same).
struct StyleWord {
    // Empty for slants and for the words that are only taken off the family, so they leave a
    // weight already found alone.
    std::optional<QFont::Weight> weight;
    bool italic = false;
};

const QHash<QString, StyleWord> &styleWords()
{
    // Built once, on the first call; the language makes that initialisation thread-safe, and the
    // table is only read afterwards.
    static const QHash<QString, StyleWord> words = [] {
        QHash<QString, StyleWord> w;
        const std::pair<const char *, QFont::Weight> weights[] = {
            {"thin", QFont::Thin},          {"ultra-light", QFont::ExtraLight}, {"extra-light", QFont::ExtraLight},
            {"light", QFont::Light},        {"semi-light", QFont::Light},       {"demi-light", QFont::Light},
            {"book", QFont::Normal},        {"regular", QFont::Normal},         {"medium", QFont::Medium},
            {"semi-bold", QFont::DemiBold}, {"demi-bold", QFont::DemiBold},     {"bold", QFont::Bold},
            {"ultra-bold", QFont::ExtraBold}, {"extra-bold", QFont::ExtraBold}, {"heavy", QFont::Black},
            {"black", QFont::Black},        {"ultra-heavy", QFont::Black},
        };
        for (const auto &[name, weight] : weights)
            w.insert(QString::fromLatin1(name), StyleWord{weight, false});
        for (const char *slant : {"italic", "oblique"})
            w.insert(QString::fromLatin1(slant), StyleWord{std::nullopt, true});
        for (const char *other : {"normal", "roman", "small-caps", "ultra-condensed", "extra-condensed", "condensed",
                                  "semi-condensed", "semi-expanded", "expanded", "extra-expanded", "ultra-expanded"})
            w.insert(QString::fromLatin1(other), StyleWord{});
        return w;
    }();
    return words;
}

std::optional<QFont> named(const QStringList &families)
{
    QStringList kept;
    for (const QString &family : families)
        if (const QString name = family.trimmed(); !name.isEmpty())
            kept.append(name);
    if (kept.isEmpty())
        return std::nullopt;
    QFont font;
    // Only what the desktop says is set (resolved); the rest comes from the font it applies to.
    font.setFamilies(kept);
    return font;
}

}

namespace DesktopFont {

// Works from the end of the text: first the size, then the style words, and what remains is the
// family list. "Cantarell Semi-Bold Italic 10.5" gives 10.5 points, italic, DemiBold and the
// family "Cantarell".
std::optional<QFont> fromPango(const QString &description)
{
    QStringList words = unquoted(description).split(u' ', Qt::SkipEmptyParts);
    std::optional<double> points;
    std::optional<double> pixels;
    if (!words.isEmpty()) {
        QString last = words.last();
        const bool inPixels = last.endsWith(QLatin1String("px"));
        if (inPixels)
            last.chop(2);
        bool ok = false;
        const double size = last.toDouble(&ok);
        if (ok) {
            // The number goes even when it is out of range, otherwise "Sans 500" would look for a
            // family called "Sans 500".
            words.removeLast();
            // The pixel limit is 96 * 1.4 = 134.4, so "120px" is taken while "120" as points is
            // not.
            if (size >= kMinPoints && size <= kMaxPoints * (inPixels ? 1.4 : 1))
                (inPixels ? pixels : points) = size;
        }
    }
    std::optional<QFont::Weight> weight;
    bool italic = false;
    // Style words follow the family list; a family's own last word that is one ("Sans Bold")
    // is taken as Pango takes it.
    while (words.size() > 1) {
        const auto word = styleWords().constFind(words.last().toLower());
        if (word == styleWords().cend())
            break;
        // The walk runs backwards, so of two weights the one nearest the end holds.
        if (word->weight && !weight)
            weight = word->weight;
        italic |= word->italic;
        words.removeLast();
    }
    // The words are joined again before the split at commas, because a family name may itself
    // contain spaces. An empty piece, as after a trailing comma, is dropped by named().
    std::optional<QFont> font = named(words.join(u' ').split(u','));
    if (!font)
        return std::nullopt;
    if (points)
        font->setPointSizeF(*points);
    else if (pixels)
        font->setPixelSize(int(std::lround(*pixels)));
    if (weight)
        font->setWeight(*weight);
    if (italic)
        font->setItalic(true);
    return font;
}

std::optional<QFont> fromQtText(const QString &text)
{
    QFont parsed;
    if (!parsed.fromString(unquoted(text)) || parsed.family().trimmed().isEmpty())
        return std::nullopt;
    // Starting from a fresh font leaves the other attributes in the text unset. The family was
    // found non-empty above, so this always holds a font.
    std::optional<QFont> font = named({parsed.family()});
    // QFont gives -1 for the unit that was not used, which fails the lower bound, so at most one
    // of the two sizes is set.
    if (parsed.pointSizeF() >= kMinPoints && parsed.pointSizeF() <= kMaxPoints)
        font->setPointSizeF(parsed.pointSizeF());
    else if (parsed.pixelSize() >= kMinPoints && parsed.pixelSize() <= kMaxPoints * 1.4)
        font->setPixelSize(parsed.pixelSize());
    font->setWeight(parsed.weight());
    font->setItalic(parsed.italic());
    return font;
}

Reading configured(const QString &configHome, bool kdeFirst)
{
    const QString kdeglobals = configHome + QStringLiteral("/kdeglobals");
    const QStringList gtkFiles{configHome + QStringLiteral("/gtk-3.0/settings.ini"), configHome + QStringLiteral("/gtk-4.0/settings.ini")};
    // The first file that has the key decides, gtk-3.0 before gtk-4.0, even if its value is then
    // rejected by the parser or the scale check.
    const auto gtkValue = [&](const QString &key) -> std::optional<QString> {
        for (const QString &file : gtkFiles)
            if (auto value = DesktopIni::value(file, QStringLiteral("Settings"), key))
                return value;
        return std::nullopt;
    };

    const auto kdeFont = [&]() -> std::optional<QFont> {
        if (auto text = DesktopIni::value(kdeglobals, QStringLiteral("General"), QStringLiteral("font")))
            return fromQtText(*text);
        return std::nullopt;
    };
    const auto gtkFont = [&]() -> std::optional<QFont> {
        if (auto text = gtkValue(QStringLiteral("gtk-font-name")))
            return fromPango(*text);
        return std::nullopt;
    };
    const auto kdeScale = [&]() -> std::optional<double> {
        // The screen's factor, else the font DPI forced in the font settings.
        if (auto factor = DesktopIni::value(kdeglobals, QStringLiteral("KScreen"), QStringLiteral("ScaleFactor")))
            if (auto scale = sensibleScale(factor->toDouble()))
                return scale;
        // Reached also when ScaleFactor is present but out of range. 96 dots per inch is scale 1,
        // so 120 gives 1.25.
        if (auto dpi = DesktopIni::value(configHome + QStringLiteral("/kcmfonts"), QStringLiteral("General"),
                                         QStringLiteral("forceFontDPI")))
            return sensibleScale(dpi->toDouble() / 96);
        return std::nullopt;
    };
    // A value of 122880 is 120 dots per inch, scale 1.25; -1 comes out negative and is rejected.
    const auto gtkScale = [&]() -> std::optional<double> {
        // 1024ths of a dot per inch; -1 leaves it to the desktop.
        if (auto dpi = gtkValue(QStringLiteral("gtk-xft-dpi")))
            return sensibleScale(dpi->toDouble() / 1024 / 96);
        return std::nullopt;
    };

    Reading reading;
    // Font and scale fall back separately, so the font may come from one desktop's files and the
    // scale from the other's.
    reading.font = kdeFirst ? kdeFont() : gtkFont();
    if (!reading.font)
        reading.font = kdeFirst ? gtkFont() : kdeFont();
    reading.scale = kdeFirst ? kdeScale() : gtkScale();
    if (!reading.scale)
        reading.scale = kdeFirst ? gtkScale() : kdeScale();
    return reading;
}

double extraScale(double desktop, double screen)
{
    if (!(desktop > 0) || std::abs(desktop - 1) < 0.01)
        return 1;
    if (!(screen > 0))
        screen = 1;
    // The screen draws the desktop's scale already, times a whole screen scale.
    const double carried = screen / desktop;
    // Desktop 1.25 on a screen at 2.5 gives 2: the scale is carried, times a whole 2. The lower
    // bound keeps a ratio near 0 from passing as the whole number 0.
    if (carried >= 0.99 && std::abs(carried - std::round(carried)) < 0.02)
        return 1;
    // Desktop 1.5 on a screen at 1.25 gives 1.5 * 1 / 1.25 = 1.2, which brings the text to 1.5 in
    // total. The maximum keeps a screen below 0.5 from rounding to 0 and wiping out the result.
    const double whole = std::max(1.0, std::round(screen));
    return std::clamp(desktop * whole / screen, kMinScale, 3.0);
}

}
