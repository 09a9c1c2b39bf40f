#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>

// Walks the raw bytes of one log line: members of an object, ends of values, and readers
// for the few values a reader keeps. Nothing is allocated for values that are skipped.
namespace JSONBytes {
struct Range {
    const char *start = nullptr;
    const char *end = nullptr;
    qint64 size() const { return end - start; }
};
enum class Visit { goOn, stop };
using Visitor = std::function<Visit(Range key, Range value)>;

bool members(const char *buf, qint64 length, qint64 start, const Visitor &visitor);
std::optional<qint64> valueEnd(const char *buf, qint64 pos, qint64 end);
std::optional<qint64> stringEnd(const char *buf, qint64 quote, qint64 end);
bool isQuoted(Range value, const char *text);
bool keyIs(Range key, const char *text);
std::optional<QString> string(Range value);
std::optional<bool> boolean(Range value);
qint64 integer(Range value);
std::optional<QJsonValue> decode(Range value);
std::optional<QDateTime> date(Range value);
std::optional<QDateTime> isoDate(const char *bytes, qint64 length);
std::optional<QDateTime> isoDate(const QString &text);
} // namespace JSONBytes

namespace UsageReader {
// The date of a decoded JSON value: seconds, milliseconds above 1e10, or an ISO 8601 text.
std::optional<QDateTime> geminiTime(const QJsonValue &value);
}
