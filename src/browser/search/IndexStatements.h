#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

// What the search index's readers share: statements with bound values, never spliced text.
namespace IndexStatements {

// Above every character in byte order, so [word, word + this) holds exactly the names that begin with word.
inline const QString kPastEveryCharacter = QString::fromUcs4(U"\U0010FFFF", 1);

inline QByteArray blobOf(sqlite3_stmt *statement, int column)
{
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

// A statement with its parameters, bound in order, never spliced into the text.
struct Bound {
    QByteArray sql;
    QList<QVariant> values;

    QByteArray next(const QVariant &value)
    {
        values.append(value);
        return "?" + QByteArray::number(values.size());
    }
};

inline void bindAll(sqlite3_stmt *statement, const QList<QVariant> &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

}
