#include "platform/AssignChanged.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace {

class Tracked : public QObject {
    Q_OBJECT
public:
    int number = 0;
    std::optional<QString> note;
    int announced = 0;

Q_SIGNALS:
    void changed();
};

}

// A set stores the value and announces it only when it differs, and says whether it did.
TEST(AssignChanged, StoresAndAnnouncesOnlyAChange)
{
    struct Case {
        int before;
        int value;
        bool changes;
    };
    for (const Case &test : {Case{0, 0, false}, Case{0, 3, true}, Case{3, 3, false}, Case{3, -1, true}}) {
        Tracked tracked;
        tracked.number = test.before;
        QObject::connect(&tracked, &Tracked::changed, &tracked, [&tracked] { ++tracked.announced; });
        EXPECT_EQ(assignChanged(&tracked, tracked.number, test.value, &Tracked::changed), test.changes)
            << test.before << " → " << test.value;
        EXPECT_EQ(tracked.number, test.value);
        EXPECT_EQ(tracked.announced, test.changes ? 1 : 0) << test.before << " → " << test.value;
    }
}

// A value of another type the member compares with and takes (a text into an optional text).
TEST(AssignChanged, TakesAValueOfTheMembersKin)
{
    Tracked tracked;
    QObject::connect(&tracked, &Tracked::changed, &tracked, [&tracked] { ++tracked.announced; });
    EXPECT_TRUE(assignChanged(&tracked, tracked.note, QStringLiteral("a"), &Tracked::changed));
    EXPECT_FALSE(assignChanged(&tracked, tracked.note, QStringLiteral("a"), &Tracked::changed));
    EXPECT_TRUE(assignChanged(&tracked, tracked.note, std::optional<QString>(), &Tracked::changed));
    EXPECT_EQ(tracked.note, std::nullopt);
    EXPECT_EQ(tracked.announced, 2);
}

#include "AssignChangedTest.moc"
