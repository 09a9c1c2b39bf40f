#pragma once

#include "about/AboutWindow.h"
#include "settings/GuideKey.h"
#include "settings/ShortcutAction.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class AppSettings;
class Shortcuts;

// The fixed content of the About window: the news items, the guide's topics with their
// steps, and the shortcut groups; the key beside a topic or row, written as the Keyboard
// page writes keys.

struct NewsItem {
    QString title;
    QString line;
    QString symbol;
    quint32 colour = 0;
    friend bool operator==(const NewsItem &, const NewsItem &) = default;
    static QList<NewsItem> all();
};

struct GuideTopic {
    QString id;
    QString title;
    QString line;
    QString symbol;
    quint32 colour = 0;
    std::optional<GuideKey> key;
    QStringList steps;
    std::optional<ShowMe> showMe;
    friend bool operator==(const GuideTopic &, const GuideTopic &) = default;

    static QList<GuideTopic> all();
    QStringList filledSteps(const Shortcuts &shortcuts, const AppSettings &settings) const;
    // Every word of the query, folded for case and accents, in the title, line or steps.
    static QList<GuideTopic> matching(const QList<GuideTopic> &topics, const QString &query);
};

struct ShortcutGroup {
    struct Row {
        QString label;
        GuideKey key;
    };
    QString title;
    QList<Row> rows;
    static QList<ShortcutGroup> all();
};

namespace GuideKeys {
// The key text of a placeholder name: "shelf" or a command's name; none otherwise or
// without a shortcut.
std::optional<QString> placeholderKeyText(const QString &name, const Shortcuts &shortcuts, const AppSettings &settings);
// The step with each {name} replaced by its key, " ({name})" dropped without one, else the
// command's title or the bare name.
QString fillShortcutPlaceholders(const QString &step, const Shortcuts &shortcuts, const AppSettings &settings);
// Case and accents folded, for the guide's search.
QString folded(const QString &text);
}
