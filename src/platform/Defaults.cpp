#include "platform/Defaults.h"

#include "platform/Clock.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

Q_LOGGING_CATEGORY(lcDefaults, "quendo.defaults")

namespace {

// JSON has one number type, so the kinds it cannot tell apart carry a tag:
// data is {"$data": base64}, a double without a fraction is {"$double": n}.
// Integers are plain numbers; a plain number with a fraction is a double.
const QString kDataTag = QStringLiteral("$data");
const QString kDoubleTag = QStringLiteral("$double");
const QString kIntegerTag = QStringLiteral("$int"); // integers beyond 2^53, as text

constexpr qint64 kExactDoubleLimit = qint64(1) << 53;

QJsonValue encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::floor(number) == number)
            return QJsonObject{{kDoubleTag, number}};
        return number;
    }
    case QMetaType::LongLong: {
        const qint64 number = value.toLongLong();
        if (number > kExactDoubleLimit || number < -kExactDoubleLimit)
            return QJsonObject{{kIntegerTag, QString::number(number)}};
        return double(number);
    }
    case QMetaType::QByteArray:
        return QJsonObject{{kDataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(encode(element));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encode(it.value()));
        return object;
    }
    default:
        return QJsonValue::Null;
    }
}

QVariant decode(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::floor(number) == number && std::fabs(number) <= double(kExactDoubleLimit))
            return qint64(number);
        return number;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &element : value.toArray())
            list.append(decode(element));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.size() == 1) {
            if (object.contains(kDataTag) && object.value(kDataTag).isString())
                return QByteArray::fromBase64(object.value(kDataTag).toString().toLatin1());
            if (object.contains(kDoubleTag) && object.value(kDoubleTag).isDouble())
                return object.value(kDoubleTag).toDouble();
            if (object.contains(kIntegerTag) && object.value(kIntegerTag).isString())
                return object.value(kIntegerTag).toString().toLongLong();
        }
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), decode(it.value()));
        return map;
    }
    default:
        return {};
    }
}

Defaults *g_shared = nullptr;

}

QVariant Defaults::normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Float:
        return double(value.toFloat());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return qint64(value.toULongLong());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(normalised(element));
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), normalised(it.value()));
        return map;
    }
    default:
        return {};
    }
}

QString Defaults::defaultFilePath()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quendo/defaults.json");
}

Defaults &Defaults::shared()
{
    if (!g_shared) {
        g_shared = new Defaults(defaultFilePath());
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, g_shared, [] {
                if (g_shared)
                    g_shared->flush();
            });
        SharedInstances::registerReset([] {
            delete g_shared;
            g_shared = nullptr;
        });
    }
    return *g_shared;
}

Defaults::Defaults(const QString &filePath, QObject *parent) : QObject(parent), m_filePath(filePath)
{
    m_writeTimer = new ClockTimer(this);
    connect(m_writeTimer, &ClockTimer::timeout, this, [this] { flush(); });
    load();
}

Defaults::~Defaults()
{
    flush();
}

void Defaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // We cannot see what is there, so we must not replace it.
        qCWarning(lcDefaults, "cannot read %s: %s; settings will not be saved",
                  qUtf8Printable(m_filePath), qUtf8Printable(file.errorString()));
        m_readOnly = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QVariant value = decode(it.value());
            if (value.isValid())
                m_values.insert(it.key(), value);
        }
        return;
    }
    // Keep the damaged file for the user; start empty.
    const QFileInfo info(m_filePath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".bad-") + stamp
                    + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".bad-") + stamp + u'-'
                + QString::number(n) + QStringLiteral(".json");
    if (QFile::rename(m_filePath, aside)) {
        m_setAsidePath = aside;
        qCWarning(lcDefaults, "%s could not be read (%s); kept aside as %s", qUtf8Printable(m_filePath),
                  qUtf8Printable(error.errorString()), qUtf8Printable(aside));
    } else {
        qCWarning(lcDefaults, "%s could not be read and not be moved aside; settings will not be saved",
                  qUtf8Printable(m_filePath));
        m_readOnly = true;
    }
}

Defaults::Kind Defaults::kind(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return Kind::Absent;
    switch (it->typeId()) {
    case QMetaType::QString: return Kind::Text;
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Double: return Kind::Double;
    case QMetaType::LongLong: return Kind::Integer;
    case QMetaType::QByteArray: return Kind::Data;
    case QMetaType::QVariantList: return Kind::Array;
    case QMetaType::QVariantMap: return Kind::Dictionary;
    default: return Kind::Absent;
    }
}

std::optional<QString> Defaults::text(const QString &key) const
{
    if (kind(key) != Kind::Text)
        return std::nullopt;
    return m_values.value(key).toString();
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    if (kind(key) != Kind::Boolean)
        return std::nullopt;
    return m_values.value(key).toBool();
}

std::optional<double> Defaults::real(const QString &key) const
{
    const Kind k = kind(key);
    if (k != Kind::Double && k != Kind::Integer)
        return std::nullopt;
    return m_values.value(key).toDouble();
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const Kind k = kind(key);
    if (k == Kind::Integer)
        return m_values.value(key).toLongLong();
    if (k == Kind::Double) {
        const double number = m_values.value(key).toDouble();
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.2e18)
            return qint64(number);
    }
    return std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    if (kind(key) != Kind::Data)
        return std::nullopt;
    return m_values.value(key).toByteArray();
}

std::optional<QVariantList> Defaults::array(const QString &key) const
{
    if (kind(key) != Kind::Array)
        return std::nullopt;
    return m_values.value(key).toList();
}

std::optional<QVariantMap> Defaults::dictionary(const QString &key) const
{
    if (kind(key) != Kind::Dictionary)
        return std::nullopt;
    return m_values.value(key).toMap();
}

void Defaults::setValue(const QString &key, const QVariant &value)
{
    const QVariant stored = normalised(value);
    if (!stored.isValid()) {
        remove(key);
        return;
    }
    auto it = m_values.find(key);
    if (it != m_values.end() && it->typeId() == stored.typeId() && *it == stored)
        return;
    m_values.insert(key, stored);
    scheduleWrite();
    Q_EMIT changed(key);
}

void Defaults::remove(const QString &key)
{
    if (m_values.remove(key) == 0)
        return;
    scheduleWrite();
    Q_EMIT changed(key);
}

void Defaults::scheduleWrite()
{
    m_dirty = true;
    // The first change of a burst sets the moment; later ones ride along.
    if (!m_writeTimer->isActive())
        m_writeTimer->start(kWriteDelay);
}

bool Defaults::flush()
{
    m_writeTimer->stop();
    if (!m_dirty)
        return true;
    if (m_readOnly)
        return false;
    QJsonObject object;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        object.insert(it.key(), encode(it.value()));
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcDefaults, "cannot write %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(file.errorString()));
        return false;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qCWarning(lcDefaults, "cannot write %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(file.errorString()));
        return false;
    }
    m_dirty = false;
    return true;
}
