/*
 * Checks the wording of counted nouns under a fixed US English locale: 1 takes the singular, while
 * 0, 2, 1234 and -1 take the plural, with thousands grouped as in 1,234. The default locale is
 * process-wide, so the test sets it before the first count and sets the system's at the end.
 */
#include "platform/Counts.h"
#include "support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(Counts, OneTakesTheSingularEveryOtherNumberThePlural)
{
    setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        qint64 count;
        const char *items;
        const char *files;
        const char *folders;
    } cases[] = {
        {0, "0 items", "0 files", "0 folders"},
        {1, "1 item", "1 file", "1 folder"},
        {2, "2 items", "2 files", "2 folders"},
        {1234, "1,234 items", "1,234 files", "1,234 folders"},
        {-1, "-1 items", "-1 files", "-1 folders"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Counts::items(c.count), QString::fromUtf8(c.items));
        EXPECT_EQ(Counts::files(c.count), QString::fromUtf8(c.files));
        EXPECT_EQ(Counts::folders(c.count), QString::fromUtf8(c.folders));
    }
    // The caller hands over both whole sentences; the count picks one and fills in %1.
    EXPECT_EQ(Counts::text(1, QStringLiteral("Moved %1 item to the Trash"), QStringLiteral("Moved %1 items to the Trash")),
              QStringLiteral("Moved 1 item to the Trash"));
    EXPECT_EQ(Counts::text(3, QStringLiteral("Moved %1 item to the Trash"), QStringLiteral("Moved %1 items to the Trash")),
              QStringLiteral("Moved 3 items to the Trash"));
    // Reached even after a failed EXPECT, which does not leave the test.
    setDefaultLocaleWhileIdle(QLocale::system());
}

}
