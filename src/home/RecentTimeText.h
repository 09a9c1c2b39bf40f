#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// When a recent file was last used, as the Home page says it: "Today, 14:05", "Yesterday",
// or the day and the abbreviated month in the locale's order ("Mar 3", "3. März"), never a
// year. Pure; any thread.
namespace RecentTimeText {

QString text(const QDateTime &used, const QDateTime &now, const QLocale &locale = QLocale());

}
