#pragma once
// Backup of the whole data set into one zip archive and its restore.
//
// The backup archive KellarisDatenSave.zip (export directory) holds the
// user's data files and, when there are any, the inner archives Bilder.zip
// (the user's own pictures) and Label.zip (the user's label pictures). A
// table's DBF and FPT always travel together. The archive replaces an older
// backup only when it is complete (its temporary file, which a crash leaves
// in the export directory, goes at the next start: removeCrashedBackupFiles).
//
// The restore is all or nothing. It takes only the files of a backup from
// the archive (an archive without any restores nothing), and stops before
// anything is changed while a table to be replaced is open here or in
// another program. Everything is unpacked into staging folders inside the
// data, picture and label directories and checked (complete entries, every
// DBF opens with its FPT); then the files go in by rename, the replaced ones
// (and the index of every restored table) kept aside until the whole set is
// in. A marker in the data directory names every rename before the first
// one, so that the next start completes a move-in that a crash cut short
// (takeUpInterruptedRestore). Any failure puts the old files back and is
// reported; on success the staging folders go (they would take the room the
// rebuild needs) and the indexes are rebuilt: a restored table whose index
// cannot be built stays without one, flagged for the next start's check. A
// table file whose partner (DBF or FPT) is installed but missing from the
// archive is not restored, so an installed pair is never split.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct MaintenanceDirs {
  QString data;      // every directory with a trailing "/"
  QString pictures;
  QString labels;
  QString exports;
  QString program;
};

// The directories of the main window (empty when there is none).
MaintenanceDirs mainWindowDirs();

// The data files of a backup: the first `ownCount` entries of the table-file
// list, plus the partner (DBF or FPT) of each that the list holds further on.
QStringList backupFileNames(const QStringList& tableFiles, int ownCount);

// The list the main window's start-up check uses, and its count of own files.
QStringList standardTableFiles();
inline constexpr int kStandardOwnFileCount = 40;

// The picture files a backup saves: the user's region and grape pictures,
// every wine and producer picture (each file once).
QStringList backupPictureFiles(const MaintenanceDirs& dirs);
QStringList backupLabelFiles(const MaintenanceDirs& dirs);

// STARTWINDOW:SAVEDBF. Writes the archive, shows the result; true on success.
bool SAVEDBF(QWidget* window, const MaintenanceDirs& dirs, const QStringList& tableFiles, int ownCount);
// Removes the temporary archives a backup cut short left in the export
// directory, with a line in the journal.
void removeCrashedBackupFiles(const MaintenanceDirs& dirs);

struct RestoreHooks {
  // Asks to close the open windows and closes them; false: stop.
  std::function<bool()> closeWindows;
  // Rebuilds every index (no further question).
  std::function<void()> rebuildIndexes;
};

// STARTWINDOW:RESTOREDBF. Asks for the archive, then restores it. Answers the
// number of files restored (tables, pictures and labels; 0 when nothing was
// or the user stopped).
int RESTOREDBF(QWidget* window, const MaintenanceDirs& dirs, const RestoreHooks& hooks);
// The restore of a chosen archive (without the file dialog).
int restoreArchive(QWidget* window, const MaintenanceDirs& dirs, const QString& archive, const RestoreHooks& hooks);

// What a restore cut short by a crash left: a move-in under way (its marker
// in the data directory names every file) is completed, or undone when a
// file cannot go in; then the staging folders of the data, picture and
// label directories are removed. Each step writes a line to the journal.
// A move-in that can neither be completed nor undone keeps its marker and
// staging folders for the next try.
void takeUpInterruptedRestore(const MaintenanceDirs& dirs);

// Tests: called before each rename of a restore's move-in (and of its way
// back) and before the marker of a finished move-in goes, numbered from 1;
// false makes that rename fail. A test may end a child process there to
// stand for a crash.
using RestoreStepHook = std::function<bool(int step)>;
void setRestoreStepHook(RestoreStepHook hook);
