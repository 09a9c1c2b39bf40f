/*
 * Reads one settings value as JSON and, when the reading lost something, puts the old value aside
 * before replacing it. read() begins a new count of record ids and returns the document;
 * noteLoss() holds the stored value in m_pending until write() copies it to a key of its own.
 * Members with unfamiliar names travel through UnknownMembers, by keep() on reading and addTo() on
 * saving. The bounded field readers at the end share no state with these.
 */
#include "platform/DefaultsRecords.h"

#include "platform/Defaults.h"
#include "platform/LogText.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QTextBoundaryFinder>

#include <cmath>

Q_LOGGING_CATEGORY(lcRecords, "quendo.defaults")

namespace {

const QDateTime &reference()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Seconds from the reference to the first moment of year 1 and of year 10000.
double secondsTo(int year)
{
    return double(reference().secsTo(QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC)));
}

} // namespace

// ---- UnknownMembers ----

void UnknownMembers::keep(const QUuid &id, const QJsonObject &object, std::initializer_list<const char *> known)
{
    if (m_shared.contains(id))
        return;
    // The first record's members were stored before the second one turned up, so they are dropped
    // here; a third record with the id stops at the check above.
    if (m_seen.contains(id)) {
        m_shared.insert(id);
        m_members.remove(id);
        return;
    }
    m_seen.insert(id);
    QJsonObject rest;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool isKnown = false;
        for (const char *name : known)
            isKnown = isKnown || it.key() == QLatin1String(name);
        if (!isKnown)
            rest.insert(it.key(), it.value());
    }
    // startReading() clears just m_seen, so members from an earlier reading may still be here; a
    // record that has none now must lose its old entry.
    if (rest.isEmpty())
        m_members.remove(id);
    else
        m_members.insert(id, rest);
}

void UnknownMembers::addTo(const QUuid &id, QJsonObject &object) const
{
    if (m_shared.contains(id))
        return;
    const auto found = m_members.constFind(id);
    if (found == m_members.cend())
        return;
    for (auto it = found->begin(); it != found->end(); ++it)
        if (!object.contains(it.key()))
            object.insert(it.key(), it.value());
}

// ---- DefaultsRecords ----

DefaultsRecords::DefaultsRecords(Defaults &defaults, const QString &key) : m_defaults(defaults), m_key(key) {}

std::optional<QJsonDocument> DefaultsRecords::read(Accept accept)
{
    // Without this, a second read would find the first one's ids in m_seen and take its records
    // for duplicates.
    m_unknown.startReading();
    QByteArray raw;
    switch (m_defaults.kind(m_key)) {
    case Defaults::Kind::Data:
        raw = *m_defaults.data(m_key);
        break;
    case Defaults::Kind::Text:
        if (accept == Accept::dataOrText) {
            raw = m_defaults.text(m_key)->toUtf8();
            break;
        }
        [[fallthrough]];
    default:
        // An absent key is simply empty, not a loss; a value of an unaccepted kind is.
        if (!m_defaults.contains(m_key))
            return std::nullopt;
        noteLoss(QStringLiteral("the value is not JSON data"));
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    if (error.error != QJsonParseError::NoError) {
        noteLoss(QStringLiteral("the value is not JSON (%1)").arg(error.errorString()));
        return std::nullopt;
    }
    return document;
}

void DefaultsRecords::noteLoss(const QString &what)
{
    // The first loss fetches the stored value and later ones find it waiting, so one copy covers
    // them all. With nothing stored there is nothing to keep, and nothing is logged.
    if (!m_pending.isValid()) {
        m_pending = m_defaults.value(m_key);
        if (!m_pending.isValid())
            return;
    }
    qCWarning(lcRecords, "%s: %s; the stored value is kept aside before the next save", qUtf8Printable(m_key),
              qUtf8Printable(LogText::cut(what)));
}

QString DefaultsRecords::keepAside(Defaults &defaults, const QString &key, const QVariant &value)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = key + QStringLiteral(".kept-") + stamp;
    // Two copies made in the same millisecond share a stamp: the second key then ends in "-2", a
    // third in "-3".
    for (int n = 2; defaults.contains(aside); ++n)
        aside = key + QStringLiteral(".kept-") + stamp + u'-' + QString::number(n);
    defaults.setValue(aside, value);
    return aside;
}

void DefaultsRecords::write(const QByteArray &json)
{
    // This comes first because noteLoss() fills m_pending for the block below. metSharedIDs()
    // stays true after the save, so the flag keeps later writes from making a copy each time.
    if (m_unknown.metSharedIDs() && !m_sharedIDsKept) {
        m_sharedIDsKept = true;
        noteLoss(QStringLiteral("records share an id, so their newer fields can't be written back"));
    }
    // The copy has to be taken before setData() replaces the original. Clearing m_pending lets the
    // next write go straight through.
    if (m_pending.isValid()) {
        m_keptAsideKey = keepAside(m_defaults, m_key, m_pending);
        m_pending = QVariant();
    }
    m_defaults.setData(m_key, json);
}

QString DefaultsRecords::shortened(const QString &text, bool &cut)
{
    if (text.size() <= kLongestText)
        return text;
    // The flag is raised but never cleared here, so a caller can collect it over several texts.
    cut = true;
    // Only the end is looked at: the boundary finder never walks the whole of a huge text.
    const QString head = text.left(kLongestText + 16);
    // The 16 extra units let the finder see what follows position 1000, which would otherwise be
    // the end of the text and count as a boundary. With a surrogate pair at units 999 and 1000, it
    // steps back and the result has 999 units. A single cluster filling the whole length leaves
    // position 0 or less, and the text is cut at 1000 regardless.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(kLongestText);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return head.left(finder.position() > 0 ? finder.position() : kLongestText);
}

std::optional<QDateTime> DefaultsRecords::referenceDate(const QJsonValue &seconds)
{
    if (!seconds.isDouble())
        return std::nullopt;
    // Years before 2001 give negative seconds. The upper limit is the first moment of year 10000
    // and is itself refused; checking both before the rounding keeps the milliseconds within 64
    // bits.
    static const double earliest = secondsTo(1);
    static const double latest = secondsTo(10000);
    const double value = seconds.toDouble();
    if (!std::isfinite(value) || value < earliest || value >= latest)
        return std::nullopt;
    return reference().addMSecs(qint64(std::llround(value * 1000.0)));
}

// The inverse of referenceDate(), to the millisecond: a moment 1500 ms after the reference gives
// 1.5.
double DefaultsRecords::referenceSeconds(const QDateTime &moment)
{
    return double(reference().msecsTo(moment)) / 1000.0;
}

std::optional<qint64> DefaultsRecords::wholeNumber(const QJsonValue &value, qint64 lowest, qint64 highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 is the first double no 64-bit number holds: anything from there on is refused first.
    constexpr double kBeyond = 9223372036854775808.0;
    // 3.0 passes and 3.5 does not. The range check must come before the casts below, since casting
    // a double outside the 64-bit range is undefined; -2^63 itself fits and is let through.
    if (!std::isfinite(number) || std::floor(number) != number || number >= kBeyond || number < -kBeyond)
        return std::nullopt;
    if (qint64(number) < lowest || qint64(number) > highest)
        return std::nullopt;
    return qint64(number);
}
