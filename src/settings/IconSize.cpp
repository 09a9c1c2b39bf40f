/*
 * Answers for the stored text, title and measures of an icon size from one table with a row per
 * size. row uses the enum value as the index, while fromRawValue searches by text. A new size
 * therefore needs an enum case, a row in the same position and an entry in all().
 */
#include "settings/IconSize.h"

#include <QCoreApplication>

namespace {

struct SizeRow {
    IconSize size;
    const char *raw;
    const char *title;
    int tileWidth;
    int tileHeight;
    int listPoints;
};

constexpr SizeRow kIconSizeRows[] = {
    {IconSize::tiny,       "tiny",       QT_TRANSLATE_NOOP("IconSize", "Tiny"),        84,  98,  13},
    {IconSize::extraSmall, "extraSmall", QT_TRANSLATE_NOOP("IconSize", "Extra Small"), 106, 122, 13},
    {IconSize::small,      "small",      QT_TRANSLATE_NOOP("IconSize", "Small"),       132, 150, 13},
    {IconSize::medium,     "medium",     QT_TRANSLATE_NOOP("IconSize", "Medium"),      174, 195, 14},
    {IconSize::large,      "large",      QT_TRANSLATE_NOOP("IconSize", "Large"),       232, 260, 15},
};

// There is no range check, so size must be a declared case. medium has the value 3 and reads the
// fourth row, 174 × 195.
const SizeRow &row(IconSize size)
{
    return kIconSizeRows[size_t(size)];
}

}

const std::array<IconSize, 5> &IconSizes::all()
{
    static constexpr std::array<IconSize, 5> sizes = {IconSize::tiny, IconSize::extraSmall, IconSize::small,
                                                      IconSize::medium, IconSize::large};
    return sizes;
}

QString IconSizes::rawValue(IconSize size)
{
    return QString::fromLatin1(row(size).raw);
}

std::optional<IconSize> IconSizes::fromRawValue(const QString &raw)
{
    for (const SizeRow &entry : kIconSizeRows) {
        // The comparison is case-sensitive: "extrasmall" finds nothing.
        if (raw == QLatin1String(entry.raw))
            return entry.size;
    }
    return std::nullopt;
}

QString IconSizes::title(IconSize size)
{
    return QCoreApplication::translate("IconSize", row(size).title);
}

QSize IconSizes::tileSize(IconSize size)
{
    return {row(size).tileWidth, row(size).tileHeight};
}

int IconSizes::labelPointSize(IconSize size)
{
    return row(size).listPoints;
}

// small is neither compact nor large, so a size that fails this test need not pass isLarge.
bool IconSizes::isCompact(IconSize size)
{
    return size == IconSize::tiny || size == IconSize::extraSmall;
}

bool IconSizes::isLarge(IconSize size)
{
    return size == IconSize::medium || size == IconSize::large;
}

// Relies on isCompact, so widening that test would also raise more sizes to small.
IconSize IconSizes::atLeastSmall(IconSize size)
{
    return isCompact(size) ? IconSize::small : size;
}
