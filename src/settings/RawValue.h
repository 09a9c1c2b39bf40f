#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// Enumerations whose values are stored as texts ("sideBySide", "glass") keep one table of
// rows, each with at least `value` and `raw`; these helpers read such a table both ways.
// Raw texts match exactly, case included.
template <typename E>
struct RawText {
    E value;
    const char *raw;
};

// A row with a localised title: `title` and its translator `comment` go through
// QCoreApplication::translate in the given context.
template <typename E>
struct RawTitle {
    E value;
    const char *raw;
    const char *title;
    const char *comment;
};

template <typename Row, std::size_t N>
QString rawFromTable(const std::array<Row, N> &table, decltype(Row::value) value)
{
    for (const Row &row : table) {
        if (row.value == value)
            return QString::fromLatin1(row.raw);
    }
    return {};
}

template <typename Row, std::size_t N>
auto valueFromTable(const std::array<Row, N> &table, const QString &raw) -> std::optional<decltype(Row::value)>
{
    for (const Row &row : table) {
        if (raw == QLatin1String(row.raw))
            return row.value;
    }
    return std::nullopt;
}

template <typename Row, std::size_t N>
auto casesOfTable(const std::array<Row, N> &table) -> QList<decltype(Row::value)>
{
    QList<decltype(Row::value)> cases;
    for (const Row &row : table)
        cases.append(row.value);
    return cases;
}

template <typename Row, std::size_t N>
QString titleFromTable(const char *context, const std::array<Row, N> &table, decltype(Row::value) value)
{
    for (const Row &row : table) {
        if (row.value == value)
            return QCoreApplication::translate(context, row.title, row.comment);
    }
    return {};
}

// Another field of the row for `value`, or `fallback` when the table has none.
template <typename Row, std::size_t N, typename F>
F fieldOfTable(const std::array<Row, N> &table, decltype(Row::value) value, F Row::*field, F fallback)
{
    for (const Row &row : table) {
        if (row.value == value)
            return row.*field;
    }
    return fallback;
}

// The row for `value`; the first row when the table has none.
template <typename Row, std::size_t N>
const Row &rowOfTable(const std::array<Row, N> &table, decltype(Row::value) value)
{
    for (const Row &row : table) {
        if (row.value == value)
            return row;
    }
    return table[0];
}

// The lookups an enumeration stored as text gives, written once inside its namespace:
// rawValue, fromRawValue and all; RAW_TITLE_LOOKUPS adds title, translated in `context`.
#define RAW_VALUE_LOOKUPS(Enum, table)                                                                \
    QString rawValue(Enum value) { return rawFromTable(table, value); }                               \
    std::optional<Enum> fromRawValue(const QString &raw) { return valueFromTable(table, raw); }       \
    QList<Enum> all() { return casesOfTable(table); }
#define RAW_TITLE_LOOKUPS(Enum, table, context)                                                       \
    RAW_VALUE_LOOKUPS(Enum, table)                                                                    \
    QString title(Enum value) { return titleFromTable(context, table, value); }
