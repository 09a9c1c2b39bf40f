/*
 * Computes each moving part of the Home picture from the page clock alone, so any time can be
 * drawn without the ones before it. The search runs until 3.6 s, the widget edit from 4.0 to 5.8
 * s, and the stickers land from 6.9 s. Times such as 0.9, 0.14 and 3.6 recur in several functions
 * and must change together.
 */
#include "tour/HomeTourPicture.h"

#include "tour/TourCurves.h"

#include <QCoreApplication>

#include <cmath>

namespace HomeTourPicture {

QString searchWord()
{
    static const QString word = QCoreApplication::translate(
        "invoice (tour search)", "invoice",
        "Tour, Home: the word typed in Home's search field; the made-up files found hold it (Invoice March.pdf)");
    return word;
}

const QStringList &captions()
{
    static const QStringList list{
        QCoreApplication::translate("Tour", "Find any file, even by the words inside it"),
        QCoreApplication::translate("Tour", "Widgets for your day, picked by you"),
        QCoreApplication::translate("Tour", "Stickers that make it yours"),
    };
    return list;
}

std::optional<StepMark> stepMark(double t)
{
    if (t < 0.4)
        return std::nullopt;
    static constexpr double starts[] = {0, 3.6, 6.6};
    const int index = t >= 6.6 ? 3 : t >= 3.6 ? 2 : 1;
    // Step 1 has its start at 0 but is hidden until 0.4, so 0.4 is the start it reports.
    return StepMark{index, captions().at(index - 1), std::max(0.4, starts[index - 1])};
}

std::optional<int> chipCount(QuickSwitchItem::Chip chip)
{
    using Chip = QuickSwitchItem::Chip;
    // Folders, documents and images add up to the 6 of all.
    static constexpr std::pair<Chip, int> counts[] = {{Chip::all, 6}, {Chip::folders, 2}, {Chip::documents, 3}, {Chip::images, 1}};
    for (const auto &[kind, count] : counts)
        if (kind == chip)
            return count;
    return std::nullopt;
}

double typingEnd()
{
    return searchWord().size() * 0.14 + 0.9;
}

QString typedWord(double t)
{
    if (t < 0.9 || t >= 3.6)
        return {};
    // The first letter shows at 0.9 itself; at 1.2, k is 2 and three letters stand.
    const auto k = static_cast<qsizetype>((t - 0.9) / 0.14);
    return searchWord().left(std::min(k + 1, searchWord().size()));
}

bool fieldFocused(double t)
{
    return 0.9 - 0.3 <= t && t < 3.6;
}

bool caretShown(double t)
{
    return fieldFocused(t) && static_cast<long long>(std::floor(2 * t)) % 2 == 0;
}

double found(double t)
{
    const double end = typingEnd();
    // With a word of seven letters typing ends at 1.88, so the panel opens from 2.03 to 2.38 and
    // closes from 3.6 to 3.9. A longer translated word opens it later.
    const double reveal = t - (end + 0.15) <= 0 ? 0 : std::min(1.0, (t - end - 0.15) / 0.35);
    const double leave = t - 3.6 <= 0 ? 1 : 1 - std::min(1.0, (t - 3.6) / 0.3);
    return reveal * leave;
}

double dimming(double t)
{
    return 1 - 0.65 * found(t);
}

double resultsOffset(double f)
{
    return 78 - 6 * std::pow(1 - f, 3);
}

double resultsOpacity(double f)
{
    return std::clamp(1.5 * f, 0.0, 1.0);
}

double rowProgress(double t, double start)
{
    return TourCurves::halfSecond(t, start);
}

bool editing(double t)
{
    return 4.0 <= t && t < 5.8;
}

double swap(double t)
{
    return TourCurves::clamp01((t - 5.0) / 0.45);
}

double wiggle(int card, double t)
{
    // The card number shifts the phase, so neighbouring cards don't swing in step.
    return editing(t) ? 0.9 * std::sin(card + 18 * t) : 0.0;
}

Sticker sticker(int index, double t)
{
    const double start = 6.9 + 0.3 * index;
    const double p = (t - start) / 0.42;
    if (p <= 0)
        return {};
    // Capped at 1 so a landed sticker rests at scale 1; on the way from 1.6 the overshoot dips to
    // about 0.94.
    const double q = std::min(p, 1.0);
    return {true, 1.6 - 0.6 * TourCurves::easeOutBack(q), std::clamp(2.2 * q, 0.0, 1.0)};
}

}
