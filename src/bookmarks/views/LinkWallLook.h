#pragma once

#include <QString>

struct Bookmark;

// What the link wall's drawing and its reading for screen readers share.
namespace LinkWallLook {

// Sizes of the looks, in points.
inline constexpr double kCardPicture = 148;
inline constexpr double kButton = 24;

QString siteText(const Bookmark &link);
// The site as headlines and list rows show it beside the title: nothing when the title is
// made from the link's own address, which already starts with the host.
QString siteBesideTitle(const Bookmark &link);
QString tryAgainText();

}
