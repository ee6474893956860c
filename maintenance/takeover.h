#pragma once
// The take-over of the whole data set of the predecessor product (its
// version 3 with MERTANO.INI in the Windows directory, or version 4 with its
// registry keys in the local-machine hive): reference tables are merged (the
// user's own rows appended with fresh ids, every reference to them
// remapped), cellar and tasting tables replaced, then the indexes rebuilt.
//
// References to the old installation's shipped rows are kept; since the
// shipped rows of this program are not the predecessor's, the old shipped
// rows are copied into the current tables under their ids (in place of
// ours), so every kept reference names what it named before. The barcode
// table is emptied together with the replaced tables. A replace opens the
// old table before the current one is emptied: when that fails the current
// table is kept and the report says so.
#include <QDate>
#include <QString>

#include <functional>

struct TakeOverSetup {
  QString dataDir, pictureDir, labelDir;  // current directories, trailing "/"
  unsigned alteVersion = 0;               // ALTEVERSION
  QDate today;
  std::function<void()> closeAllChildren;
  std::function<void()> rebuildIndexes;
};

// STARTWINDOW:VUPDATE500. True when a take-over ran.
bool VUPDATE500(const TakeOverSetup& setup);

// The take-over from a known old directory (the work after the decision and
// the question); answers the report.
QString takeOverData(int version, const QString& oldData, const QString& oldPictures, const QString& oldLabels,
                     const TakeOverSetup& setup);
