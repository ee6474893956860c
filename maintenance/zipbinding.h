#pragma once
// The program's two zip calls, over the zip archiver of platform/zip. They
// keep the arguments and results of the old library binding; the library
// directory is accepted and not needed. Neither call shows a message.
#include <QString>
#include <QStringList>

class QObject;

// Writes `archive` from `files` (full paths), each stored under its base
// name. True when every listed file was stored. The archive is replaced only
// then: after a failure an older archive of that name is still there.
// False at once for a missing window, an empty archive name or an empty list.
bool AVZIPCOMPRESS(QObject* window, const QString& archive, const QStringList& files,
                   const QString& libraryDir);

// Unpacks every file of `archive` flat into `targetDir` (empty: the current
// directory, which is never changed) and answers the number of files written;
// 0 for a missing window or archive. Refused entries (folders, links, names
// without a file name) are written to the journal.
int AVZIPEXTRACT(QObject* window, const QString& archive, const QString& targetDir, const QString& libraryDir);
