// The maintenance jobs over the shipped data set of the build tree (made by
// the data set tool; skipped in builds without it).
#include "maintenance/backup.h"
#include "maintenance/indexrebuild.h"
#include "maintenance/tests/fixture.h"
#include "platform/zip/zip.h"
#include "runtime/core/messages.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

namespace {

QString shippedDataSet() { return QStringLiteral(KELL_BINARY_DIR) + "/dataset/DBF/"; }

TEST(ShippedDataSet, RebuildWithRepairPassAndBackupRoundTrip) {
  if (!QFileInfo::exists(shippedDataSet() + "WEINSTAM.DBF")) GTEST_SKIP() << "no data set in this build";
  mtest::app();
  QTemporaryDir tmp;
  qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
  journal::resetForTests();
  const QString data = tmp.filePath("DBF") + "/";
  QDir().mkpath(data);
  for (const QString& f : QDir(shippedDataSet()).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(shippedDataSet() + f, data + f));
  rt::ScopedRecordingMessages boxes;
  {
    INITSYNONYM(data);
    INDEX index(data);
    index.setRepairSettings({false, tmp.path() + "/"});
    EXPECT_TRUE(index.run());
  }
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  QWidget window;
  MaintenanceDirs dirs{data, tmp.path() + "/", tmp.path() + "/", tmp.path() + "/", tmp.path() + "/"};
  EXPECT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount)) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(platform::zipEntryNames(tmp.filePath("KellarisDatenSave.zip")).size(), 42);
}

}  // namespace
