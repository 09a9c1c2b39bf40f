#include "FakePlist.h"

#include <QDateTime>

#include <plist/plist.h>

#include <cstdlib>

namespace {

plist_t nodeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), nodeOf(it.value()));
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, nodeOf(item));
        return array;
    }
    case QMetaType::Bool: return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double: return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    default: return plist_new_string(value.toString().toUtf8().constData());
    }
}

QVariant valueOf(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), valueOf(item));
            std::free(key);
        }
        std::free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list << valueOf(plist_array_get_item(node, i));
        return list;
    }
    case PLIST_BOOLEAN: {
        uint8_t yes = 0;
        plist_get_bool_val(node, &yes);
        return bool(yes);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return qint64(number);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        const QString string = QString::fromUtf8(text);
        std::free(text);
        return string;
    }
    case PLIST_DATA: {
        char *data = nullptr;
        uint64_t size = 0;
        plist_get_data_val(node, &data, &size);
        const QByteArray bytes(data, qsizetype(size));
        std::free(data);
        return bytes;
    }
    default: return {};
    }
}

}

namespace FakePlist {

QByteArray toXml(const QVariant &value)
{
    plist_t node = nodeOf(value);
    char *xml = nullptr;
    uint32_t size = 0;
    plist_to_xml(node, &xml, &size);
    const QByteArray bytes(xml, qsizetype(size));
    std::free(xml);
    plist_free(node);
    return bytes;
}

std::optional<QVariantMap> dictionary(const QByteArray &bytes)
{
    plist_t node = nullptr;
    if (bytes.isEmpty())
        return std::nullopt;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &node);
    if (!node)
        return std::nullopt;
    std::optional<QVariantMap> map;
    if (plist_get_node_type(node) == PLIST_DICT)
        map = valueOf(node).toMap();
    plist_free(node);
    return map;
}

}
