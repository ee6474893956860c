#include "shell/services/journal.h"

#include "runtime/core/date.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("KELL_JOURNAL_DIR", (dir.path() + "/cache").toLocal8Bit());
    journal::resetForTests();
  }
  void TearDown() override { journal::resetForTests(); }
  QByteArray contents() const {
    QFile f(journal::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QList<QByteArray> lines() const {
    QList<QByteArray> l = contents().split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  QTemporaryDir dir;
  rt::ScopedTestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 5, 3, 0))};
};

}  // namespace

TEST_F(JournalTest, SwitchedOnRunWritesHeaderAndNumberedLines) {
  AKTIVATEDEBUG("kell53.exe D");
  EXPECT_TRUE(journal::isOn());
  clock.advanceMs(1230);
  WRITEDEBUGLOG(QStringLiteral("STARTWINDOW:INIT() Beginn äöü €"));
  QList<QByteArray> l = lines();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0], "Testlauf 21.12.2026 09:05:03\r");
  EXPECT_TRUE(QRegularExpression("\\A     0:   0\\.00:Journalisierung aktiviert\r\\z").match(QString::fromLatin1(l[1])).hasMatch())
      << l[1].toStdString();
  EXPECT_EQ(l[2], "     1:   1.23:STARTWINDOW:INIT() Beginn \xe4\xf6\xfc \x80\r");  // Windows-1252 bytes
  EXPECT_FALSE(contents().contains("\n\n"));
  EXPECT_EQ(contents().count("\r\n"), 3);
}

TEST_F(JournalTest, CommandLineSwitch) {
  struct {
    const char* line;
    bool on;
  } cases[] = {{"kell53 D", true}, {"kell53 d", false}, {"kell53 D ", false}, {"kell53", false}, {" D", true},
               {"kell53D", false}};
  for (const auto& c : cases) {
    journal::resetForTests();
    QFile::remove(journal::filePath());
    AKTIVATEDEBUG(c.line);
    EXPECT_EQ(journal::isOn(), c.on) << c.line;
    EXPECT_EQ(QFile::exists(journal::filePath()), c.on) << c.line;
  }
}

TEST_F(JournalTest, OffJournalStillWritesDirectLinesAndLinesAreOnDiskAtOnce) {
  AKTIVATEDEBUG("kell53");
  WRITEDEBUGLOG("nicht im Journal");
  EXPECT_FALSE(QFile::exists(journal::filePath()));
  WRITELOG("Reindex");
  QList<QByteArray> l = lines();
  ASSERT_EQ(l.size(), 2);
  EXPECT_TRUE(l[0].startsWith("Testlauf 21.12.2026 "));
  EXPECT_EQ(l[1], "     0:   0.00:Reindex\r");
  clock.advanceMs(2000);
  WRITELOG("zwei\r\nZeilen");
  EXPECT_TRUE(contents().endsWith("     1:   2.00:zwei\r\nZeilen\r\n"));
}

TEST_F(JournalTest, NumbersTooWideWidenTheirFields) {
  WRITELOG("a");
  clock.advanceMs(12345670);  // 12345.67 s later
  WRITELOG("b");
  journal::setLineCounterForTests(1234567);
  WRITELOG("c");
  QList<QByteArray> l = lines();
  ASSERT_EQ(l.size(), 4);
  EXPECT_EQ(l[2], "     1:12345.67:b\r");
  EXPECT_EQ(l[3], "1234567:12345.67:c\r");
}

TEST_F(JournalTest, PastMidnightElapsedSecondsGoNegative) {
  clock.set(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 59, 500)));
  WRITELOG("vor Mitternacht");
  clock.advanceMs(1000);  // 00:00:00.50 of the next day
  WRITELOG("danach");
  QList<QByteArray> l = lines();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[2], "     1:-86399.00:danach\r");
}

TEST_F(JournalTest, NewRunReplacesTheFile) {
  WRITELOG("erster Lauf");
  journal::resetForTests();
  WRITELOG("zweiter Lauf");
  QList<QByteArray> l = lines();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[1], "     0:   0.00:zweiter Lauf\r");
}

TEST_F(JournalTest, NeverFollowsASymlink) {
  QString target = dir.path() + "/anderswo.txt";
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("unberuehrt");
  t.close();
  QDir().mkpath(journal::directory());
  ASSERT_TRUE(QFile::link(target, journal::filePath()));
  WRITELOG("x");
  WRITELOG("y");
  QFile check(target);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), "unberuehrt");

  // A symlinked journal folder is not followed either.
  journal::resetForTests();
  QString realDir = dir.path() + "/real";
  QDir().mkpath(realDir);
  QString linkDir = dir.path() + "/linkdir";
  ASSERT_TRUE(QFile::link(realDir, linkDir));
  qputenv("KELL_JOURNAL_DIR", linkDir.toLocal8Bit());
  WRITELOG("z");
  EXPECT_FALSE(QFile::exists(realDir + "/JOLOG.TXT"));
}

TEST_F(JournalTest, UnwritableFolderLosesLinesSilently) {
  QString file = dir.path() + "/eine_datei";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  qputenv("KELL_JOURNAL_DIR", file.toLocal8Bit());  // a file, not a folder
  WRITELOG("verloren");
  WRITELOG("auch verloren");
  qputenv("KELL_JOURNAL_DIR", (dir.path() + "/cache").toLocal8Bit());
  WRITELOG("dritte");  // the counter went on: no header, number 2
  QList<QByteArray> l = lines();
  ASSERT_EQ(l.size(), 0);  // the file was never started in this run, so nothing is appended
}
