// A table whose last object closed keeps its files for the next open in
// this process, without any lock: other processes take the table meanwhile,
// and the next open sees what they and the folder changed.
#include "runtime/dbf/table.h"
#include "childtable.h"
#include "tablefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace rt::dbf;
using testutil::walk;
using testutil::ChildTable;
using testutil::fileBytes;

namespace {

// W_ID N(5), JAHR N(4), NAME C(20), NOTIZ M; tags `tag` (on W_ID) and NAME.
QString makeTable(const QString& path, const QString& tag = QStringLiteral("W_ID")) {
  QString error;
  EXPECT_TRUE(Table::create(path, {{"W_ID", 'N', 5, 0}, {"JAHR", 'N', 4, 0}, {"NAME", 'C', 20, 0}, {"NOTIZ", 'M', 10, 0}},
                            {{tag, "W_ID", "", false, false}, {"NAME", "UPPER(NAME)", "", false, false}}, &error))
      << error.toStdString();
  return path;
}

void addWines(const QString& path, const QStringList& names) {
  Table t;
  ASSERT_TRUE(t.open(path)) << t.status().toStdString();
  for (const QString& name : names) {
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(0, rt::Value(int(t.recNo()))));
    ASSERT_TRUE(t.fieldPut(2, rt::Value(name)));
    ASSERT_TRUE(t.commit()) << t.status().toStdString();
  }
}

// A kept state is trusted only when the files' change times lie well before
// the moment nobody else could have written them (times move in clock
// ticks): waiting that long makes the next close keep a state the next open
// takes.
void letTimesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

bool openInThisProcess(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (QFile::symLinkTarget(fds.filePath(fd)) == target) return true;
  return false;
}

}  // namespace

TEST(KeptAfterClose, AnotherProcessesWritesAreSeenAtTheNextOpen) {
  for (const bool shared : {true, false}) {
    QTemporaryDir dir;
    const QString path = makeTable(dir.filePath("WEIN.DBF"));
    addWines(path, {"Riesling", "Silvaner"});
    letTimesSettle();
    const QByteArray dbf = fileBytes(path), cdx = fileBytes(dir.filePath("WEIN.CDX")), fpt = fileBytes(dir.filePath("WEIN.FPT"));
    for (int i = 0; i < 2; ++i) {
      Table t;
      ASSERT_TRUE(t.open(path, shared)) << t.status().toStdString();
      EXPECT_EQ(t.recCount(), 2u);
    }
    // Kept, unchanged, and free for others.
    EXPECT_TRUE(openInThisProcess(path));
    EXPECT_EQ(fileBytes(path), dbf);
    EXPECT_EQ(fileBytes(dir.filePath("WEIN.CDX")), cdx);
    EXPECT_EQ(fileBytes(dir.filePath("WEIN.FPT")), fpt);
    EXPECT_FALSE(Table::inUse(path));
    {
      ChildTable child;
      ASSERT_TRUE(child.ok("openx " + path)) << shared;
      for (const char* command : {"goto 1", "putc 2 Kerner", "commit", "append", "putn 0 3", "putc 2 Dornfelder",
                                  "commit", "root Wurzel", "close"})
        ASSERT_TRUE(child.ok(command)) << command;
    }
    letTimesSettle();
    {
      Table t;
      ASSERT_TRUE(t.open(path, shared)) << t.status().toStdString();
      EXPECT_EQ(t.recCount(), 3u);
      EXPECT_EQ(walk(t, "NAME"), (std::vector<quint32>{3, 1, 2}));
      ASSERT_TRUE(t.goTo(1));
      EXPECT_EQ(t.fieldGet(2).toString().trimmed(), "Kerner");
      ASSERT_TRUE(t.memoRoot());
      EXPECT_EQ(t.memoRoot()->data, "Wurzel");
    }
    // Only the memo file changes now (a root too long for the old one's
    // blocks goes to the end): the kept state is taken, reads the new root
    // and writes its memo behind it.
    const QByteArray newRoot = QByteArray("Neue Wurzel ").repeated(10).trimmed();
    {
      ChildTable child;
      ASSERT_TRUE(child.ok("openx " + path));
      ASSERT_TRUE(child.ok("root " + newRoot));
      ASSERT_TRUE(child.ok("close"));
    }
    {
      Table t;
      ASSERT_TRUE(t.open(path, shared)) << t.status().toStdString();
      ASSERT_TRUE(t.memoRoot());
      EXPECT_EQ(t.memoRoot()->data, newRoot);
      ASSERT_TRUE(t.goTo(2));
      ASSERT_TRUE(t.fieldPut(3, rt::Value(QStringLiteral("Trocken"))));
      ASSERT_TRUE(t.commit()) << t.status().toStdString();
    }
    Table t;
    ASSERT_TRUE(t.open(path, shared));
    ASSERT_TRUE(t.memoRoot());
    EXPECT_EQ(t.memoRoot()->data, newRoot);
    ASSERT_TRUE(t.goTo(2));
    EXPECT_EQ(t.fieldGet(3).toString(), "Trocken");
    t.close();
    releaseIdleTables();
    EXPECT_FALSE(openInThisProcess(path));
  }
}

// A session that wrote keeps its state too; the next open trusts it only
// as far as the files show (another process's change right after the
// close is seen).
TEST(KeptAfterClose, AWrittenTableIsKeptAndAnotherProcessesChangeRightAfterIsSeen) {
  QTemporaryDir dir;
  const QString path = makeTable(dir.filePath("WEIN.DBF"));
  addWines(path, {"Riesling", "Silvaner"});
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    ASSERT_TRUE(t.goTo(1));
    ASSERT_TRUE(t.fieldPut(1, rt::Value(1999)));
    ASSERT_TRUE(t.goTo(2));  // (commits)
    EXPECT_EQ(t.fieldGet(1).toNumber(), 0.0);
  }
  EXPECT_TRUE(openInThisProcess(path));
  {
    ChildTable child;
    ASSERT_TRUE(child.ok("openx " + path));
    for (const char* command : {"goto 2", "putn 1 2005", "commit", "close"}) ASSERT_TRUE(child.ok(command)) << command;
  }
  for (const bool shared : {false, true}) {
    Table t;
    ASSERT_TRUE(t.open(path, shared)) << t.status().toStdString();
    ASSERT_TRUE(t.goTo(1));
    EXPECT_EQ(t.fieldGet(1).toNumber(), 1999.0);
    ASSERT_TRUE(t.goTo(2));
    EXPECT_EQ(t.fieldGet(1).toNumber(), 2005.0);
    EXPECT_EQ(walk(t, "NAME"), (std::vector<quint32>{1, 2}));
  }
}

TEST(KeptAfterClose, FilesRemovedOrReplacedInTheFolderAreSeenAtTheNextOpen) {
  enum class Change { IndexRemoved, MemosRemoved, IndexReplaced, TableReplaced };
  for (const Change change : {Change::IndexRemoved, Change::MemosRemoved, Change::IndexReplaced, Change::TableReplaced}) {
    QTemporaryDir dir;
    const QString path = makeTable(dir.filePath("WEIN.DBF"));
    addWines(path, {"Riesling", "Silvaner"});
    QDir(dir.path()).mkdir("other");
    const QString other = makeTable(dir.filePath("other/WEIN.DBF"), QStringLiteral("NUMMER"));
    addWines(other, {"Kerner", "Bacchus", "Elbling"});
    letTimesSettle();
    {
      Table t;
      ASSERT_TRUE(t.open(path, false));
    }
    const auto replace = [&](const char* file) {
      ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath(QStringLiteral("other/") + file)).constData(),
                            QFile::encodeName(dir.filePath(file)).constData()),
                0);
    };
    switch (change) {
      case Change::IndexRemoved: ASSERT_TRUE(QFile::remove(dir.filePath("WEIN.CDX"))); break;
      case Change::MemosRemoved: ASSERT_TRUE(QFile::remove(dir.filePath("WEIN.FPT"))); break;
      case Change::IndexReplaced: replace("WEIN.CDX"); break;
      case Change::TableReplaced:
        replace("WEIN.DBF");
        replace("WEIN.FPT");
        replace("WEIN.CDX");
        break;
    }
    Table t;
    const bool opened = t.open(path, false);
    switch (change) {
      case Change::IndexRemoved:
        ASSERT_TRUE(opened) << t.status().toStdString();
        EXPECT_EQ(t.orderCount(), 0);
        break;
      case Change::MemosRemoved:
        EXPECT_FALSE(opened);
        EXPECT_TRUE(t.status().contains("Memodatei")) << t.status().toStdString();
        break;
      case Change::IndexReplaced:
        ASSERT_TRUE(opened) << t.status().toStdString();
        EXPECT_EQ(t.orderNames(), (QStringList{"NUMMER", "NAME"}));
        break;
      case Change::TableReplaced:
        ASSERT_TRUE(opened) << t.status().toStdString();
        EXPECT_EQ(t.recCount(), 3u);
        EXPECT_EQ(walk(t, "NAME"), (std::vector<quint32>{2, 3, 1}));
        break;
    }
  }
}
