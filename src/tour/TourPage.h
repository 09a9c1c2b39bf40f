#pragma once

#include <QList>
#include <QString>

#include <optional>

// The feature tour's nine pages, in the order they are shown and the page dots follow.
enum class TourPage { home, downloads, clean, workspaces, bookmarks, developer, shelf, tray, more };

namespace TourPages {

inline constexpr int kCount = 9;

QList<TourPage> all();
std::optional<TourPage> fromRaw(int raw);
inline int raw(TourPage page) { return int(page); }

// The pill's name and symbol, the headline and the line under it.
QString name(TourPage page);
QString symbol(TourPage page);
QString headline(TourPage page);
QString line(TourPage page);

// Pages whose line gives way to their picture's numbered step captions while motion runs.
bool hasStepCaptions(TourPage page);

}
