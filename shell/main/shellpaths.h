#pragma once
// Directory and file helpers of the main window. Stored directories may come
// with Windows separators; here a directory always ends with "/". Files and
// folders are found without regard to case, as the tables are.
#include <QCursor>
#include <QString>

// A stored directory as a directory: "\" read as a separator, a closing "/"
// added; "" stays "".
QString asDirectory(const QString& stored);
// The path of `relative` below `dir` with each part matched without regard
// to case where the exact name does not exist; the exact path when nothing
// matches.
QString resolveCI(const QString& dir, const QString& relative);
// Whether `relative` below `dir` names an existing file (case ignored).
bool fileExistsCI(const QString& dir, const QString& relative);
// The directory above a directory's last part ("/a/keller/DBF/" → "/a/keller/").
QString parentDirectory(const QString& dir);
// Whether a new file can be made in `dir` (tried with a unique name that is
// removed again; no existing file is touched).
bool canWriteIn(const QString& dir);
// Whether DBF and CDX differ in date or in the first four characters of
// their change time "hh:mm:ss".
bool tableAndIndexDiffer(const QDateTime& dbf, const QDateTime& cdx);
// The wine-bottle mouse pointer.
QCursor wineBottleCursor();
