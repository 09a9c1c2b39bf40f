/*
 * Tests whether a record of an operation's effects has no entries, and adds another record's lists
 * behind its own, order kept.
 */
#include "browser/fileops/FileOperationRecord.h"

bool FileOperationRecord::isEmpty() const
{
    return moves.isEmpty() && trashed.isEmpty() && createdFolders.isEmpty() && copies.isEmpty() && relock.isEmpty();
}

void FileOperationRecord::append(const FileOperationRecord &other)
{
    moves += other.moves;
    trashed += other.trashed;
    createdFolders += other.createdFolders;
    copies += other.copies;
    relock += other.relock;
}
