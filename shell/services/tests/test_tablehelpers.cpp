#include "shell/services/helpers.h"
#include "shell/services/tablehelpers.h"

#include "runtime/data/dbserver.h"
#include "runtime/dbf/table.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
rt::dbf::DbfField field(const char* name, char type, int len, int dec = 0) {
  rt::dbf::DbfField f;
  f.name = name;
  f.type = type;
  f.length = len;
  f.decimals = dec;
  return f;
}
}  // namespace

TEST(RegionTable, AncestorWalkOnAGebietTableWithACycle) {
  QTemporaryDir dir;
  const QString path = dir.filePath("GEBIET.DBF");
  QString error;
  ASSERT_TRUE(rt::dbf::Table::create(path, {field("G_ID", 'N', 5), field("OG_ID", 'N', 5), field("NAME", 'C', 20)},
                                     {{"G_ID", "G_ID", "", false, false}}, &error))
      << error.toStdString();
  {
    rt::DBSERVER gebiet(path);
    ASSERT_TRUE(gebiet.USED());
    // 1 ← 2 ← 3; 5 has a missing parent 99; 7 → 8 → 9 → 7 is a cycle.
    const int rows[][2] = {{1, 0}, {2, 1}, {3, 2}, {5, 99}, {7, 8}, {8, 9}, {9, 7}};
    for (auto [g, og] : rows) {
      ASSERT_TRUE(gebiet.APPEND());
      gebiet.FIELDPUT(rt::Symbol("G_ID"), rt::Value(g));
      gebiet.FIELDPUT(rt::Symbol("OG_ID"), rt::Value(og));
      ASSERT_TRUE(gebiet.COMMIT());
    }
    ASSERT_TRUE(gebiet.SETORDER("G_ID"));
    struct Case { int region, candidate; bool result; } cases[] = {
        {3, 2, true}, {3, 1, true}, {3, 0, true}, {1, 0, true}, {2, 3, false}, {3, 3, false},
        {42, 0, false}, {5, 1, false}, {7, 1, false}, {8, 7, true},
    };
    for (const auto& c : cases)
      EXPECT_EQ(ISOBERGEBIET(gebiet, c.region, c.candidate), c.result) << c.region << "/" << c.candidate;
  }
}

TEST(TempTables, CreatedOnlyInThePrivateFolderAndReadableByAnotherReader) {
  resetTempDbfCounter();
  const QString name = GETTEMPDBF();
  ASSERT_TRUE(name.startsWith(privateTempDir()));
  ASSERT_TRUE(CREATETEMPDBF(name, {field("W_ID", 'N', 5), field("NAME", 'C', 30)}));
  // Another call on the same name replaces the table.
  ASSERT_TRUE(CREATETEMPDBF(name, {field("W_ID", 'N', 5), field("NAME", 'C', 30), field("JAHR", 'N', 4)}));
  QProcess p;
  p.start("/usr/bin/python3", {"-c",
                               "import sys, dbf\n"
                               "t = dbf.Table(sys.argv[1]); t.open()\n"
                               "print(len(t), ','.join(t.field_names))\n",
                               name});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toLower(), "0 w_id,name,jahr")
      << p.readAllStandardError().toStdString();
  // A name outside the private folder is refused and its file left alone.
  QTemporaryDir user;
  const QString foreign = user.filePath("TM1.DBF");
  QFile f(foreign);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("mine");
  f.close();
  EXPECT_FALSE(CREATETEMPDBF(foreign, {field("A", 'C', 1)}));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("mine"));
  EXPECT_FALSE(CREATETEMPDBF("", {field("A", 'C', 1)}));
}
