#pragma once

#include <QVariantMap>

// Two running programs on one settings file (two sessions of one user) each write what they
// changed, never the whole of what they hold over the other's changes. A write merges key
// by key against what the file held when this program last read or wrote it (`base`):
//  - a key this program did not change takes what the file holds now (another program's
//    change, a hand edit, or its removal);
//  - a key only this program changed takes this program's value;
//  - a key both changed: when both values are JSON (the structured stores), they are merged
//    member by member, and lists of records with an "id" record by record, so one program's
//    new bookmark and the other's both stay; anything else takes this program's value.
// Any thread; pure.
namespace DefaultsMerge {

QVariantMap merged(const QVariantMap &base, const QVariantMap &ours, const QVariantMap &theirs);

}
