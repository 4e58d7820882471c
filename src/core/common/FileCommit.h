#pragma once

#include <QString>

// Puts a file written under a temporary name in place of its target so that a crash at any
// moment leaves either the earlier file or the whole new one under the target's name, never an
// empty or half-written file: the file's data reach the disk before the rename, and the folder's
// entry after it.
//
//   const QString partial = FileCommit::partialPath(target);  // ".name.part" beside it
//   ... write partial ...
//   if (!FileCommit::moveIntoPlace(partial, target, &why)) ...  // partial removed on failure
namespace FileCommit {

// The temporary name beside the target that writers use: ".<name>.part".
QString partialPath(const QString& target);

// Flushes `partial` to the disk, renames it over `target` and flushes the folder. On failure the
// partial file is removed and an earlier target is left as it was.
bool moveIntoPlace(const QString& partial, const QString& target, QString* error);

} // namespace FileCommit
