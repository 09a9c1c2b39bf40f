#pragma once

#include <QHash>
#include <QString>

class Defaults;

// Which phone items were copied where, per phone, under the defaults key "iPhoneMemory".
// Read afresh on every call; main thread.
class PhoneMemory {
public:
    static constexpr int kLimit = 5000;
    static constexpr char kKey[] = "iPhoneMemory";

    explicit PhoneMemory(Defaults &defaults) : m_defaults(defaults) {}

    // Item id -> path of its copy; empty when none or unreadable.
    QHash<QString, QString> copied(const QString &phone) const;
    // Adds pairs for one phone; beyond the limit the pairs just given stay and the others
    // are kept by their ids, highest first. Another phone's record, even a damaged one,
    // is written back as it was.
    void remember(const QHash<QString, QString> &pairs, const QString &phone);

private:
    Defaults &m_defaults;
};
