#pragma once

#include <QList>
#include <QString>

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
};
