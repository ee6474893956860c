#pragma once
// Case-insensitive lookups of table files ("WEINSTAM.DBF" finds
// "weinstam.dbf"). A directory is listed once and its names kept while its
// change time (and identity) stays, so that opening a table costs one stat
// of its directory instead of a listing per file. Timestamps are coarse: a
// name created within moments of the listing may not change the time, so a
// name missing from a listing taken shortly after the directory changed is
// looked for in a fresh listing before it is reported missing.
#include <QString>

namespace rt::dbf {

// The file in `path`'s directory whose name equals `path`'s file name,
// the exact name first, else ignoring case; empty when there is none.
// `revalidate` false trusts a listing checked moments ago (the companion
// files of a table looked up right after the table itself).
QString findFileCaseInsensitive(const QString& path, bool revalidate = true);

// Whether a file of exactly this name exists, from the listing of its
// folder when one was taken (and checked) well after the folder last
// changed, from the disk otherwise.
bool fileListed(const QString& path);

// The device and inode of the regular file of exactly this name, from a
// listing of its folder taken well after the folder last changed; false
// when there is none (then stat() the file). Whoever opens the file checks
// the answer against the open file.
bool listedFileId(const QString& path, quint64* dev, quint64* ino);

// The version of the kept listing of `path`'s folder, which a new listing
// of the folder replaces: the same version means the same names with the
// same inodes. 0 when there is none or it cannot vouch for that (it was
// taken too soon after the folder changed). checkedListingVersion() first
// checks the listing against the folder (one stat; listed anew when the
// folder changed).
quint64 listingVersion(const QString& path);
quint64 checkedListingVersion(const QString& path);

// How long after a write a file's change time may still read as before
// (the clock tick of the file system, with room to spare), from the kept
// listing of its folder; -1 when there is none, or when the folder is not
// on a local file system (whose times another computer may set, and whose
// open files may show cached times).
qint64 localChangeTimeGrain(const QString& path);

// Drops the kept listing of the directory of `path` (after a lookup's
// answer turned out to be out of date).
void forgetDirectoryListing(const QString& path);

}  // namespace rt::dbf
