/*
 * Checks the one-time take-over of user settings from the registry keys of an earlier program.
 * Each test gets its own user and machine settings directories, fills the machine keys as the
 * earlier program would leave them, and calls GETVORGAENGERVERSION through run(). The
 * DATENMIGRATION value under the earlier program's key marks the copy as done, and it must be
 * writable before anything is copied. The preset version 510 and owner "bisher" show whether a run
 * touched the caller's data.
 */
#include "maintenance/predecessor.h"
#include "maintenance/tests/fixture.h"
#include "platform/settings/registry.h"
#include "runtime/core/messages.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using platform::RegRoot;

namespace {

const QString kTheirs = "SOFTWARE\\Tessmark\\Mertano\\Mertano";
const QString kTheirUser = "SOFTWARE\\Tessmark\\Mertano\\User";
const QString kOurUser = "SOFTWARE\\Kellaris\\53\\User";

class PredecessorTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  rt::ScopedRecordingMessages boxes;
  unsigned version = 510;
  QString owner = "bisher";
  QStringList currencies;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    qputenv("KELL_SETTINGS_DIR", QFile::encodeName(tmp.filePath("user")));
    qputenv("KELL_MACHINE_SETTINGS_DIR", QFile::encodeName(tmp.filePath("machine")));
    qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
    journal::resetForTests();
    // The cache is dropped after the directories are set, so the first access reads from this
    // test's folders and not from values of the test before.
    platform::resetRegistryCacheForTests();
  }
  void TearDown() override {
    qunsetenv("KELL_MACHINE_SETTINGS_DIR");
    platform::resetRegistryCacheForTests();
  }
  // Without the version value the earlier program still counts as installed for the marker test,
  // as its key exists.
  void installPredecessor(bool withVersion = true) {
    ASSERT_EQ(platform::regCreateKey(RegRoot::LocalMachine, kTheirs), platform::kRegOk);
    if (withVersion) platform::regSetValue(RegRoot::LocalMachine, kTheirs, "Version", platform::regDword(403));
    ASSERT_EQ(platform::regCreateKey(RegRoot::LocalMachine, kTheirUser), platform::kRegOk);
    platform::regSetValue(RegRoot::LocalMachine, kTheirUser, "VNAME", platform::regString("Anna"));
    platform::regSetValue(RegRoot::LocalMachine, kTheirUser, "NAME", platform::regString("Muster"));
    platform::regSetValue(RegRoot::LocalMachine, kTheirUser, "WAEHRUNG", platform::regString("DM"));
  }
  // Strings are stored with zero characters, which are removed so that the result compares with
  // plain text. A value that is absent gives "<missing>", distinct from an empty one.
  QString ours(const QString& name) {
    platform::RegData d;
    if (platform::regQueryValue(RegRoot::CurrentUser, kOurUser, name, &d) != platform::kRegOk) return "<missing>";
    return QString::fromLatin1(d.bytes).remove(QChar(0));
  }
  bool run() {
    return GETVORGAENGERVERSION({version, owner, [this](const QString& c) { currencies << c; }});
  }
};

TEST_F(PredecessorTest, NoPredecessorNothingHappens) {
  EXPECT_FALSE(run());
  EXPECT_EQ(version, 510u);
  EXPECT_EQ(owner, "bisher");
  EXPECT_EQ(ours("NAME"), "<missing>");
}

TEST_F(PredecessorTest, CopiesOnceAndKeepsOwnValuesThePredecessorLacks) {
  installPredecessor();
  ASSERT_EQ(platform::regCreateKey(RegRoot::CurrentUser, kOurUser), platform::kRegOk);
  // EMAIL has no counterpart in the earlier program's key, so its survival shows that the copy
  // overwrites single values and does not replace the key.
  platform::regSetValue(RegRoot::CurrentUser, kOurUser, "EMAIL", platform::regString("a@b.example"));
  EXPECT_TRUE(run());
  EXPECT_EQ(version, 403u);
  // The owner is put together from VNAME and NAME with a blank between them.
  EXPECT_EQ(owner, "Anna Muster");
  EXPECT_EQ(currencies, QStringList{"DM"});
  EXPECT_EQ(ours("NAME"), "Muster");
  EXPECT_EQ(ours("EMAIL"), "a@b.example");
  platform::RegData marker;
  ASSERT_EQ(platform::regQueryValue(RegRoot::LocalMachine, kTheirs, "DATENMIGRATION", &marker), platform::kRegOk);
  // A second start copies nothing.
  platform::regSetValue(RegRoot::LocalMachine, kTheirUser, "NAME", platform::regString("Anders"));
  EXPECT_FALSE(run());
  EXPECT_EQ(ours("NAME"), "Muster");
}

TEST_F(PredecessorTest, LowerCaseMarkerCountsAsDone) {
  installPredecessor();
  platform::regSetValue(RegRoot::LocalMachine, kTheirs, "DATENMIGRATION", platform::regString("t"));
  EXPECT_FALSE(run());
  EXPECT_EQ(version, 510u);
  EXPECT_EQ(ours("NAME"), "<missing>");
}

TEST_F(PredecessorTest, UnwritableMarkerCopiesNothing) {
  installPredecessor(false);
  const QString hive = platform::hiveFile(RegRoot::LocalMachine);
  // The marker goes into this file, so making it read-only makes the marker fail. This needs a
  // user bound by file permissions; root could write all the same.
  QFile::setPermissions(hive, QFileDevice::ReadOwner);
  // Dropping the cache makes the next access go back to the file, now with its new permissions.
  platform::resetRegistryCacheForTests();
  EXPECT_FALSE(run());
  // Write permission returns before the expectations, so a failing one cannot leave the file
  // locked.
  QFile::setPermissions(hive, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(ours("NAME"), "<missing>");
  EXPECT_EQ(owner, "bisher");
  EXPECT_TRUE(currencies.isEmpty());
}

}  // namespace
