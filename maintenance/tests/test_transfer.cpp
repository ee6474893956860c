#include "maintenance/tests/fixture.h"
#include "maintenance/transfer.h"
#include "runtime/core/messages.h"
#include "runtime/data/dbserver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace mtest;

namespace {

class TransferTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path(const QString& name) const { return tmp.filePath(name); }
  rt::ScopedRecordingMessages boxes;

  // An old table of own and shipped rows, and a current one whose highest id is 40.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    makeTable(path("OLD.DBF"), {N("L_ID", 3), C("BEZEICHNUN", 30), L("SYSTEM")},
              {{7.0, "Eigenland", false}, {2.0, "Frankreich", true}, {9.0, "Zweites", false}});
    makeTable(path("NEW.DBF"), {N("L_ID", 3), C("BEZEICHNUN", 30), L("SYSTEM"), C("EXTRA", 5)},
              {{40.0, "Deutschland", true}, {3.0, "Italien", true}});
  }
  static QStringList column(rt::DBSERVER& t, const char* field) {
    QStringList out;
    for (t.GOTOP(); !t.EoF(); t.SKIP()) out << t.FIELDGET(rt::Symbol(field)).toString().trimmed();
    return out;
  }
  static QList<int> ids(rt::DBSERVER& t, const char* field = "L_ID") {
    QList<int> out;
    for (t.GOTOP(); !t.EoF(); t.SKIP()) out << int(t.FIELDGET(rt::Symbol(field)).toNumber());
    return out;
  }
};

const RowFilter ownRows = [](rt::DBSERVER& t) { return !t.FIELDGET(rt::Symbol("SYSTEM")).toLogic(); };

TEST_F(TransferTest, UmspulGivesFreshIdsAfterTheHighestAndRecordsThePairs) {
  rt::DBSERVER source(path("OLD.DBF")), target(path("NEW.DBF"));
  IdPairs pairs;
  QString error;
  EXPECT_EQ(UMSPULDATA(source, target, ownRows, "L_ID", pairs, "SYSTEM", rt::Value(true), &error), 2);
  EXPECT_TRUE(error.isEmpty());
  target.COMMIT();
  EXPECT_EQ(ids(target), QList<int>({40, 3, 41, 42}));
  EXPECT_EQ(column(target, "BEZEICHNUN"), QStringList({"Deutschland", "Italien", "Eigenland", "Zweites"}));
  // The extra value replaces the copied one.
  target.GOTO(3);
  EXPECT_TRUE(target.FIELDGET(rt::Symbol("SYSTEM")).toLogic());
  EXPECT_EQ(pairs, (IdPairs{{7, 41}, {9, 42}}));
}

TEST_F(TransferTest, UmspulIntoAnEmptyTableStartsAtOneAndAFilterOfNoneCopiesNothing) {
  makeTable(path("EMPTY.DBF"), {N("L_ID", 3), C("BEZEICHNUN", 30), L("SYSTEM")}, {});
  rt::DBSERVER source(path("OLD.DBF")), target(path("EMPTY.DBF"));
  IdPairs pairs;
  EXPECT_EQ(UMSPULDATA(source, target, [](rt::DBSERVER&) { return false; }, "L_ID", pairs), 0);
  EXPECT_TRUE(pairs.empty());
  EXPECT_EQ(UMSPULDATA(source, target, {}, "L_ID", pairs), 3);
  target.COMMIT();
  EXPECT_EQ(ids(target), QList<int>({1, 2, 3}));
}

TEST_F(TransferTest, UpdateRewritesThroughThePairsOnce) {
  makeTable(path("REF.DBF"), {N("L_ID", 3), L("SYSTEM")},
            {{7.0, false}, {0.0, false}, {41.0, false}, {7.0, true}, {5.0, false}});
  rt::DBSERVER t(path("REF.DBF"));
  // 7 → 41 and 41 → 50: a value just rewritten is not looked up again; the
  // first entry of an old id wins.
  const IdPairs pairs{{7, 41}, {41, 50}, {7, 99}};
  EXPECT_EQ(UPDATEDATA(t, "L_ID", {}, false), 0);
  EXPECT_EQ(UPDATEDATA(t, "L_ID", pairs, true), 2);
  t.COMMIT();
  EXPECT_EQ(ids(t), QList<int>({41, 0, 50, 7, 5}));
}

TEST_F(TransferTest, TransferKeepsIdsAndStopsBeforeAValueThatWouldBeCut) {
  makeTable(path("SHORT.DBF"), {N("L_ID", 3), C("BEZEICHNUN", 8)}, {});
  rt::DBSERVER source(path("OLD.DBF")), target(path("SHORT.DBF"));
  QString error;
  EXPECT_EQ(TRANSFERDATA(source, target, {}, &error), 0);  // "Eigenland" has 9 characters
  EXPECT_TRUE(error.contains("BEZEICHNUN")) << error.toStdString();
  target.COMMIT();
  EXPECT_TRUE(ids(target).isEmpty());
  rt::DBSERVER wide(path("NEW.DBF"));
  EXPECT_EQ(TRANSFERDATA(source, wide, {}, &error), 3);
  wide.COMMIT();
  EXPECT_EQ(ids(wide), QList<int>({40, 3, 7, 2, 9}));
}

TEST_F(TransferTest, FileCopyWritesCompleteCopiesOnly) {
  const QList<int> sizes{0, 1, 511, 512, 1024, 5000};
  for (int size : sizes) {
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 7);
    writeFile(path("in.bin"), bytes);
    writeFile(path("out.bin"), "older target, longer than some of the copies ......");
    EXPECT_TRUE(FILECOPY(path("in.bin"), path("out.bin"))) << size;
    EXPECT_EQ(readFile(path("out.bin")), bytes) << size;
  }
  EXPECT_EQ(QDir(tmp.path()).entryList({"out.bin*"}, QDir::Files), QStringList{"out.bin"});
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TransferTest, FileCopyFailuresShowTheirTextsAndKeepTheTarget) {
  EXPECT_FALSE(FILECOPY(path("none.bin"), path("out.bin")));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Inputfile: " + path("none.bin") + "  verursachte Error");
  EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  writeFile(path("in.bin"), "data");
  EXPECT_FALSE(FILECOPY(path("in.bin"), path("nodir/out.bin")));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "Outputfile: " + path("nodir/out.bin") + "  konnte nicht angelegt werden");
}

TEST_F(TransferTest, PrivateProfileValues) {
  QDir(tmp.path()).mkdir("win");
  qputenv("KELL_WINDOWS_DIR", QFile::encodeName(path("win")));
  writeFile(path("win/mertano.ini"),
            "[Pfade]\r\nDaten=C:\\MERTANO\\DBF\\\r\nLeer=\r\nLang=" + QByteArray(100, 'a') + "\r\nVersion=303\r\n");
  EXPECT_EQ(LIESPRIVATPROFILEINT("MERTANO.INI", "Pfade", "Version"), 303);
  EXPECT_EQ(LIESPRIVATPROFILEINT("MERTANO.INI", "Pfade", "Fehlt"), 0);
  EXPECT_EQ(LIESPRIVATPROFILESTRING("MERTANO.INI", "pfade", "DATEN"), "C:\\MERTANO\\DBF\\");
  EXPECT_EQ(LIESPRIVATPROFILESTRING("MERTANO.INI", "Pfade", "Leer"), "");
  EXPECT_EQ(LIESPRIVATPROFILESTRING("MERTANO.INI", "Pfade", "Lang"), QString(79, 'a'));
  EXPECT_EQ(LIESPRIVATPROFILESTRING("ANDERE.INI", "Pfade", "Daten"), "");
  qunsetenv("KELL_WINDOWS_DIR");
  EXPECT_EQ(LIESPRIVATPROFILEINT("MERTANO.INI", "Pfade", "Version"), 0);
}

}  // namespace
