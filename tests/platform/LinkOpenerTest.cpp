#include "support/Eventually.h"

#include "platform/LinkOpener.h"

#include <QCoreApplication>
#include <QThread>

// A link the desktop could not open says so on the main thread, and only while the one who
// asked still stands.
TEST(LinkOpener, AFailureIsToldOnTheMainThreadOnlyWhileItsAskerLives)
{
    QThread *told = nullptr;
    LinkOpener::open(QUrl(), nullptr, [&told] { told = QThread::currentThread(); });
    ASSERT_EVENTUALLY(told != nullptr);
    EXPECT_EQ(told, QCoreApplication::instance()->thread());

    bool toldTheGone = false;
    auto *asker = new QObject;
    LinkOpener::open(QUrl(), asker, [&toldTheGone] { toldTheGone = true; });
    delete asker;
    // Links are handed over in order: once a later one has answered, the first one has too.
    bool later = false;
    LinkOpener::open(QUrl(), nullptr, [&later] { later = true; });
    ASSERT_EVENTUALLY(later);
    EXPECT_FALSE(toldTheGone) << "a window that closed was told its link failed";

    bool toldTheLiving = false;
    QObject living;
    LinkOpener::open(QUrl(), &living, [&toldTheLiving] { toldTheLiving = true; });
    ASSERT_EVENTUALLY(toldTheLiving);
}
