/*
 * Composes status bar texts from counts, sizes and free space: byte counts go through SizeText,
 * and a whole line is a list of parts put together by joined. It also turns icon sizes into slider
 * positions and back by their place in IconSizes::all, so the order of that list decides what a
 * slider step means.
 */
#include "browser/views/StatusTexts.h"

#include "browser/views/SizeText.h"
#include "platform/Counts.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace StatusTexts {

namespace {
// These functions belong to no QObject, so the translation context is given by hand; catalogues
// must list the texts under it.
QString tr(const char *text)
{
    return QCoreApplication::translate("StatusBar", text);
}
}

QString itemsText(qint64 count)
{
    return Counts::items(count);
}

QString selectedText(qint64 count)
{
    return tr("%1 selected").arg(QLocale().toString(count));
}

QString joined(const QStringList &parts)
{
    return parts.join(QStringLiteral(" · "));
}

QString statusLine(qint64 shownCount, qint64 selectedCount, std::optional<qint64> availableSpace)
{
    QStringList parts{itemsText(shownCount)};
    if (selectedCount > 0)
        parts.append(selectedText(selectedCount));
    if (availableSpace)
        parts.append(availableText(*availableSpace));
    return joined(parts);
}

QString statusCounts(qint64 shownCount, qint64 selectedCount)
{
    return statusLine(shownCount, selectedCount, std::nullopt);
}

QString selectedSizeText(const QList<std::optional<qint64>> &selectedSizes)
{
    // The flag tells a known total of 0 from no known size: one empty file gives a text, while a
    // selection of unknown sizes gives an empty string.
    qint64 total = 0;
    bool any = false;
    for (const auto &size : selectedSizes) {
        if (size) {
            total += *size;
            any = true;
        }
    }
    return any ? SizeText::byteCount(total) : QString();
}

QString availableText(qint64 bytes)
{
    return tr("%1 available").arg(SizeText::byteCount(bytes));
}

QString freeText(qint64 bytes)
{
    return tr("%1 free").arg(SizeText::byteCount(bytes));
}

QString waitingText(qint64 count)
{
    return tr("· %1 waiting").arg(QLocale().toString(count));
}

QString pickerTitle(IconSize size)
{
    switch (size) {
    case IconSize::tiny: return tr("Tiny icons");
    case IconSize::extraSmall: return tr("Extra small icons");
    case IconSize::small: return tr("Small icons");
    case IconSize::medium: return tr("Medium icons");
    case IconSize::large: return tr("Large icons");
    }
    return {};
}

QString listPickerTitle(IconSize size)
{
    switch (IconSizes::atLeastSmall(size)) {
    case IconSize::medium: return tr("Medium list");
    case IconSize::large: return tr("Large list");
    default: return tr("Small list");
    }
}

int sliderIndex(IconSize size)
{
    const auto &all = IconSizes::all();
    for (int i = 0; i < int(all.size()); ++i) {
        if (all[size_t(i)] == size)
            return i;
    }
    return 0;
}

IconSize sizeForSliderValue(double value)
{
    const auto &all = IconSizes::all();
    const long index = std::lround(value); // halves away from zero
    // Values beyond the ends give the nearest size: with five sizes 3.5 rounds to 4, 7 is cut to
    // 4, and -0.5 rounds to -1 and is raised to 0.
    return all[size_t(std::clamp<long>(index, 0, long(all.size()) - 1))];
}

}
