// About This Computer names the computer's region in words, never as a bare locale code.
#include "about/ComputerGroups.h"
#include "platform/ComputerDetails.h"

#include <gtest/gtest.h>

namespace {

// Takes the region the way the page would show it: the locale alone goes through
// ComputerGroups::build and oneColumn, and the "Region" row is picked out of the software group by
// its label.
QString regionOf(const QString &locale)
{
    ComputerDetails details;
    details.locale = locale;
    for (const ComputerGroup &group : ComputerGroups::oneColumn(ComputerGroups::build(details, std::nullopt, false)))
        if (group.kind == ComputerGroup::Kind::software)
            for (const ComputerRow &row : group.rows)
                if (row.label == QLatin1String("Region"))
                    return row.value;
    // Differs from every expected text, so a lost row fails with a readable message.
    return QStringLiteral("(no row)");
}

TEST(ComputerRegion, TheCLocaleIsSaidToSetNoRegionAndOthersAreNamed)
{
    const struct {
        const char *locale;
        const char *shown;
    } cases[] = {
        {"C", "Not set (C)"},
        {"C.UTF-8", "Not set (C.UTF-8)"},
        {"POSIX", "Not set (POSIX)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(regionOf(QString::fromLatin1(c.locale)).toStdString(), c.shown) << c.locale;
    // Only the country's name is looked for, so the words around it may change.
    const QString british = regionOf(QStringLiteral("en_GB.UTF-8"));
    EXPECT_TRUE(british.contains(QStringLiteral("United Kingdom"))) << british.toStdString();
}

}
