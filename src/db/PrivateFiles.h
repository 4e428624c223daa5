// Files and folders the program makes for itself: the company file, its
// safety copies, the configuration, the log. They hold a firm's accounts, so
// they are created for their owner only (files 0600, folders 0700), and a
// file appears under its final name only once it is whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace savu::PrivateFiles {

// Creates `path` and every missing folder above it, each readable by its
// owner only. Folders that were already there keep their permissions.
// Returns false when a level cannot be created.
bool makeFolder(const QString& path);

// Creates a new empty file for the owner only; false when it exists or
// cannot be created.
bool createEmpty(const QString& path);

// A free name in the folder of `target` for building it: a hidden file
// beside it, so that the final move is a rename within one file system.
QString buildingNameFor(const QString& target);

// A free hidden name beside `target` for a temporary file of the given
// `kind` ("part", "restore"...), carrying this process's id so that
// removeStaleBeside() can tell a file whose maker is gone.
QString besideTemporary(const QString& target, const QString& kind);
// Removes the hidden files of `kind` beside `target` (and their journals)
// whose making process no longer runs: what a killed creator, backup or
// restore left behind. A file of a process still running is left alone.
void removeStaleBeside(const QString& target, const QString& kind);

// Moves `from` to `to` only when `to` does not exist, in one step: two
// programs creating the same file can never replace each other's. Returns
// false with errno's text in `error` (EEXIST when `to` is there).
bool moveIntoPlaceNoReplace(const QString& from, const QString& to, int* errorCode = nullptr);

// Writes the whole of `bytes` to `path` through a temporary file and a
// rename: a full disk or a kill leaves the earlier file, never a part.
// `ownerOnly` makes a new file 0600 (an existing one keeps its mode).
// The folder must exist. Returns the error text, empty on success.
QString writeWhole(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// True when `path` is a database file of the embedded engine (a company, a
// backup, a kept copy), whatever its name: a link to the company file or a
// path through "../" reads the same first bytes.
bool holdsDatabase(const QString& path);
// True when `path` names a file the engine keeps beside a database that is
// there (its journal): overwriting it would cut a save in half.
bool isDatabaseCompanion(const QString& path);
// Refuses (AppError naming the file) an export, report or statement target
// that is a database file or a companion of one: written over, the firm's
// books would be gone and the command would still report success.
void refuseDatabaseTarget(const QString& path);

} // namespace savu::PrivateFiles
