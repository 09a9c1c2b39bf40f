#pragma once

#include <QDateTime>
#include <QString>

// The line the Home page greets the user with: the hour picks one of four groups (morning
// 5–11, afternoon 12–16, evening 17–21, late night 22–4) and the day's ordinal picks one of
// the group's three lines, so the line changes from one day to the next and repeats every
// three days. Pure; any thread.
namespace HomeGreeting {

QString line(const QDateTime &when);

}
