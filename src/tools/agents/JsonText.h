#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// A JSON value that keeps each number's own text, so that a rewritten configuration file
// holds its numbers exactly as the user wrote them.
struct JsonText {
    enum class Type : quint8 { null, boolean, number, string, array, object };
    Type type = Type::null;
    bool flag = false;
    QString text; // a string's value or a number's text
    QList<JsonText> items;
    QList<std::pair<QString, JsonText>> members; // a repeated name keeps its last value

    // Where and how the source wrote an object (set by parse only): the offsets of its
    // braces and of the end of its last member, and the spacing its members use.
    struct Layout {
        qsizetype open = -1, close = -1, lastEnd = -1;
        QByteArray lineIndent;   // the indent of the line holding the opening brace
        QByteArray memberIndent; // before each member's name; empty when written on one line
        QByteArray colon = ": ";
        QByteArray comma = ", "; // between members written on one line
    };
    std::shared_ptr<const Layout> layout;

    static JsonText object() { JsonText v; v.type = Type::object; return v; }
    static JsonText string(const QString &s) { JsonText v; v.type = Type::string; v.text = s; return v; }
    static JsonText array(const QList<JsonText> &items) { JsonText v; v.type = Type::array; v.items = items; return v; }

    // Strict JSON (as QJsonDocument accepts it); none otherwise.
    static std::optional<JsonText> parse(const QByteArray &bytes);

    bool isObject() const { return type == Type::object; }
    const JsonText *member(const QString &name) const;
    void set(const QString &name, const JsonText &value);

    // Two spaces per level, " : " between a name and its value, names sorted by code point,
    // slashes as they are.
    QString write() const;

    // `source` with the member `name` added to the object that `path` names from the root
    // (objects on the path that are missing are added with it), written in the spacing the
    // file already uses; every other byte stays as it was. None when `source` is not a
    // JSON object or a member on the path is not an object. `shown`, when given, gets the
    // member as an object of its own in that same spacing, to show what goes in.
    static std::optional<QByteArray> withMember(const QByteArray &source, const QStringList &path, const QString &name,
                                                const JsonText &value, QString *shown = nullptr);
};
