// Writes through the table object: shared state, key allocation, refused
// numbers, all-or-nothing commits, pack and zap.
#include "runtime/dbf/cdx.h"
#include "runtime/dbf/table.h"
#include "childtable.h"
#include "tablefixture.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <set>
#include <sys/resource.h>

using namespace rt::dbf;
using testutil::fileBytes;

namespace {

QString makeKeyTable(const QTemporaryDir& dir, const QString& name = "KEYS.DBF", int keyWidth = 5) {
  const QString path = dir.filePath(name);
  QString error;
  EXPECT_TRUE(Table::create(path, {{"S_ID", 'N', keyWidth, 0}, {"NAME", 'C', 20, 0}, {"NOTIZ", 'M', 10, 0}},
                            {{"S_ID", "S_ID", "", false, false}, {"NAME", "UPPER(NAME)", "", false, false}}, &error))
      << error.toStdString();
  return path;
}

void addRow(Table& t, double id, const QString& name) {
  ASSERT_TRUE(t.append()) << t.status().toStdString();
  ASSERT_TRUE(t.fieldPut(0, rt::Value(id)));
  ASSERT_TRUE(t.fieldPut(1, rt::Value(name)));
  ASSERT_TRUE(t.commit()) << t.status().toStdString();
}

TEST(SharedState, ObjectsOnOneFileSeeEachOthersCommits) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table a, b;
  ASSERT_TRUE(a.open(path));
  ASSERT_TRUE(b.open(dir.filePath("keys.dbf")));  // another spelling, the same file state
  addRow(a, 1, "Erster");
  EXPECT_EQ(b.recCount(), 1u);
  b.goTop();
  EXPECT_EQ(b.fieldGet(1).toString().trimmed(), "Erster");
  ASSERT_TRUE(b.setOrder("NAME"));
  addRow(a, 2, "Zweiter");
  EXPECT_TRUE(b.seek(rt::Value("ZWEI"), false));
  EXPECT_EQ(b.recNo(), 2u);
  // A change through one object is seen by the other after refresh.
  ASSERT_TRUE(a.goTo(2));
  ASSERT_TRUE(a.fieldPut(1, rt::Value("Anders")));
  EXPECT_EQ(b.fieldGet(1).toString().trimmed(), "Zweiter");  // not yet committed
  ASSERT_TRUE(a.commit());
  ASSERT_TRUE(b.refresh());
  EXPECT_EQ(b.fieldGet(1).toString().trimmed(), "Anders");
  EXPECT_TRUE(b.seek(rt::Value("ANDERS"), false));
  EXPECT_FALSE(b.seek(rt::Value("ZWEI"), false));
}

TEST(SharedState, ExclusiveOpenFailsWhileAnyoneHoldsTheFile) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table a, b;
    ASSERT_TRUE(a.open(path));
    EXPECT_FALSE(b.open(path, false));
    EXPECT_FALSE(b.status().isEmpty());
  }
  {
    Table a, b;
    ASSERT_TRUE(a.open(path, false));
    EXPECT_FALSE(b.open(path, true));
    a.close();
    EXPECT_TRUE(b.open(path, true));
  }
  // Another process holding a shared open lock keeps us from opening exclusively.
  QProcess holder;
  holder.start("/usr/bin/python3",
               {"-c",
                "import fcntl,sys,time\n"
                "f=open(sys.argv[1],'rb')\n"
                "fcntl.lockf(f, fcntl.LOCK_SH|fcntl.LOCK_NB, 1, 0x7FFFFFF0)\n"
                "print('locked', flush=True)\n"
                "sys.stdin.read()\n",
                path});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  Table c;
  EXPECT_FALSE(c.open(path, false));
  EXPECT_TRUE(c.open(path, true));
  c.close();
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
  EXPECT_TRUE(c.open(path, false)) << c.status().toStdString();
}

TEST(NextKey, FollowsTheTagOverDeletedRecordsAndCountsWidth) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir, "KEYS.DBF", 3);
  Table t;
  ASSERT_TRUE(t.open(path, false));
  quint32 key = 0;
  ASSERT_TRUE(t.appendWithNextKey(0, "S_ID", &key));
  EXPECT_EQ(key, 1u);  // empty table
  EXPECT_EQ(t.fieldGet(0).toNumber(), 1.0);
  ASSERT_TRUE(t.fieldPut(0, rt::Value(41)));
  ASSERT_TRUE(t.commit());
  addRow(t, 7, "Sieben");
  ASSERT_TRUE(t.setOrder("NAME"));
  ASSERT_TRUE(t.appendWithNextKey(0, "s_id", &key));
  EXPECT_EQ(key, 42u);  // whatever the current order
  EXPECT_EQ(t.orderName(), "NAME");
  // The last record deleted: its key is not handed out again before a pack.
  ASSERT_TRUE(t.deleteRecord());
  ASSERT_TRUE(t.appendWithNextKey(0, "S_ID", &key));
  EXPECT_EQ(key, 43u);
  ASSERT_TRUE(t.deleteRecord());
  ASSERT_TRUE(t.pack());
  ASSERT_TRUE(t.appendWithNextKey(0, "S_ID", &key));
  EXPECT_EQ(key, 42u);  // after the pack only the live keys count
  ASSERT_TRUE(t.fieldPut(0, rt::Value(-1)));
  ASSERT_TRUE(t.commit());
  ASSERT_TRUE(t.goTo(1));
  ASSERT_TRUE(t.deleteRecord());
  ASSERT_TRUE(t.goTo(2));
  ASSERT_TRUE(t.deleteRecord());
  ASSERT_TRUE(t.pack());
  ASSERT_EQ(t.recCount(), 1u);
  ASSERT_TRUE(t.appendWithNextKey(0, "S_ID", &key));
  EXPECT_EQ(key, 1u);  // -1 + 1 gives 0, and 0 is never a key
  ASSERT_TRUE(t.fieldPut(0, rt::Value(999)));
  ASSERT_TRUE(t.commit());
  const quint32 before = t.recCount();
  EXPECT_FALSE(t.appendWithNextKey(0, "S_ID", &key));  // 1000 does not fit N(3)
  EXPECT_FALSE(t.status().isEmpty());
  EXPECT_EQ(t.recCount(), before);
  EXPECT_FALSE(t.appendWithNextKey(0, "NOSUCH", &key));
  EXPECT_FALSE(t.appendWithNextKey(1, "S_ID", &key));  // not numeric
  EXPECT_EQ(t.recCount(), before);
}

TEST(NextKey, TwoObjectsNeverGetTheSameKey) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table a, b;
  ASSERT_TRUE(a.open(path));
  ASSERT_TRUE(b.open(path));
  quint32 ka = 0, kb = 0;
  ASSERT_TRUE(a.appendWithNextKey(0, "S_ID", &ka));
  ASSERT_TRUE(b.appendWithNextKey(0, "S_ID", &kb));  // before a commits anything else
  EXPECT_EQ(ka, 1u);
  EXPECT_EQ(kb, 2u);
}

// An exclusive table's appended record gets its keys with its commit or
// when the object leaves it: the next key after it still follows it.
TEST(NextKey, AnExclusiveTableHandsOutKeysInTurn) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    for (quint32 want : {1u, 2u, 3u}) {
      quint32 key = 0;
      ASSERT_TRUE(t.appendWithNextKey(0, "S_ID", &key)) << t.status().toStdString();
      EXPECT_EQ(key, want);
    }
    ASSERT_TRUE(t.fieldPut(1, rt::Value("dritter")));
    quint32 key = 0;
    ASSERT_TRUE(t.appendWithNextKey(0, "S_ID", &key));
    EXPECT_EQ(key, 4u);
    ASSERT_TRUE(t.rollback());
  }
  Table t;
  ASSERT_TRUE(t.open(path));
  ASSERT_TRUE(t.setOrder("S_ID"));
  std::vector<double> keys;
  for (t.goTop(); !t.eof(); t.skip()) keys.push_back(t.fieldGet(0).toNumber());
  EXPECT_EQ(keys, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_FALSE(t.needsReindex());
}

// The child half of the next test: appends keys into the table named by the
// environment, and is skipped in an ordinary run.
TEST(NextKey, ChildProcessAppends) {
  const QByteArray path = qgetenv("KELL_DBF_CHILD_TABLE");
  if (path.isEmpty()) GTEST_SKIP() << "runs only as the child of TwoProcessesNeverGetTheSameKey";
  Table t;
  ASSERT_TRUE(t.open(QString::fromLocal8Bit(path))) << t.status().toStdString();
  if (qgetenv("KELL_DBF_CHILD_JOB") == "visibility") {
    // Another program's change: a new record and a changed key.
    addRow(t, 77, "Von draussen");
    ASSERT_TRUE(t.goTo(1));
    ASSERT_TRUE(t.fieldPut(1, rt::Value("Umbenannt")));
    ASSERT_TRUE(t.commit());
    return;
  }
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(t.appendWithNextKey(0, "S_ID")) << t.status().toStdString();
}

TEST(SharedState, AnotherProcessCommitsAreSeenWithTheirKeys) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table t;
  ASSERT_TRUE(t.open(path));
  addRow(t, 1, "Erster");
  ASSERT_TRUE(t.setOrder("NAME"));
  ASSERT_TRUE(t.seek(rt::Value("ERSTER"), false));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KELL_DBF_CHILD_TABLE", path);
  env.insert("KELL_DBF_CHILD_JOB", "visibility");
  child.setProcessEnvironment(env);
  child.start(QFileInfo("/proc/self/exe").canonicalFilePath(), {"--gtest_filter=NextKey.ChildProcessAppends"});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  EXPECT_TRUE(t.seek(rt::Value("VON"), false));
  EXPECT_EQ(t.recNo(), 2u);
  EXPECT_EQ(t.recCount(), 2u);
  EXPECT_FALSE(t.seek(rt::Value("ERSTER"), false));
  EXPECT_TRUE(t.seek(rt::Value("UMBENANNT"), false));
  EXPECT_EQ(t.recNo(), 1u);
  // Our own write on top of theirs keeps the index whole.
  ASSERT_TRUE(t.fieldPut(1, rt::Value("Zuletzt")));
  ASSERT_TRUE(t.commit());
  std::vector<quint32> order;
  for (t.goTop(); !t.eof(); t.skip()) order.push_back(t.recNo());
  EXPECT_EQ(order, (std::vector<quint32>{2, 1}));
  EXPECT_EQ(t.orderKeyCount(), 2);
}

TEST(NextKey, TwoProcessesNeverGetTheSameKey) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KELL_DBF_CHILD_TABLE", path);
  child.setProcessEnvironment(env);
  child.start(QFileInfo("/proc/self/exe").canonicalFilePath(), {"--gtest_filter=NextKey.ChildProcessAppends"});
  ASSERT_TRUE(child.waitForStarted(10000));
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(t.appendWithNextKey(0, "S_ID")) << t.status().toStdString();
  }
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  Table t;
  ASSERT_TRUE(t.open(path));
  ASSERT_EQ(t.recCount(), 300u);
  std::set<double> keys;
  for (t.goTop(); !t.eof(); t.skip()) keys.insert(t.fieldGet(0).toNumber());
  EXPECT_EQ(keys.size(), 300u);
  EXPECT_EQ(*keys.rbegin(), 300.0);
  ASSERT_TRUE(t.setOrder("S_ID"));
  EXPECT_EQ(t.orderKeyCount(), 300);
}

TEST(FieldWrites, NumbersTooWideAreRefusedAndReported) {
  QTemporaryDir dir;
  const QString path = dir.filePath("NUM.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path, {{"N", 'N', 6, 2}, {"C", 'C', 4, 0}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}}, {}, &error));
  Table t;
  ASSERT_TRUE(t.open(path));
  ASSERT_TRUE(t.append());
  ASSERT_TRUE(t.fieldPut(0, rt::Value(123.45)));
  EXPECT_FALSE(t.fieldPut(0, rt::Value(1234.5)));
  EXPECT_NE(t.status().indexOf("passt nicht"), -1) << t.status().toStdString();
  EXPECT_DOUBLE_EQ(t.fieldGet(0).toNumber(), 123.45);  // the buffer kept the old value
  EXPECT_FALSE(t.fieldPut(0, rt::Value("12")));
  EXPECT_FALSE(t.fieldPut(1, rt::Value(12)));
  EXPECT_FALSE(t.fieldPut(2, rt::Value("20240101")));
  EXPECT_FALSE(t.fieldPut(3, rt::Value(1)));
  ASSERT_TRUE(t.fieldPut(1, rt::Value("abcdef")));  // texts are cut to the field
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(t.fieldGet(1).toString(), "abcd");
  const QByteArray bytes = fileBytes(path);
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  EXPECT_EQ(bytes.mid(header, 11), QByteArray(" 123.45abcd"));
}

TEST(FieldWrites, TextsOutsideTheCodePageAreRefusedNamingTheCharacters) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table t;
  ASSERT_TRUE(t.open(path));
  addRow(t, 1, "Kellerei");
  for (const int field : {1, 2}) {
    EXPECT_FALSE(t.fieldPut(field, rt::Value(QString::fromUtf8("中文 ok"))));
    EXPECT_NE(t.status().indexOf(QString::fromUtf8("„中文“")), -1) << t.status().toStdString();
  }
  EXPECT_FALSE(t.fieldPut(1, rt::Value(QString::fromUtf8("Kőbánya ł 🍷"))));
  EXPECT_NE(t.status().indexOf(QString::fromUtf8("„őł🍷“")), -1) << t.status().toStdString();
  EXPECT_FALSE(t.isDirty());
  ASSERT_TRUE(t.fieldPut(1, rt::Value(QString::fromUtf8("Œuvre € „Weiß“"))));  // all in Windows-1252
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(t.fieldGet(1).toString().trimmed(), QString::fromUtf8("Œuvre € „Weiß“"));
}

TEST(FieldWrites, ReadOnlyTablesTakeNoWrites) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    addRow(t, 1, "a");
  }
  const QByteArray before = fileBytes(path);
  Table t;
  ASSERT_TRUE(t.open(path, true, true));
  EXPECT_FALSE(t.fieldPut(1, rt::Value("b")));
  EXPECT_FALSE(t.append());
  EXPECT_FALSE(t.deleteRecord());
  t.close();
  EXPECT_EQ(fileBytes(path), before);
}

// Limits the size of files this process may write, so that growing a file
// fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit l = old_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST(AllOrNothing, AFailedWriteLeavesEveryFileAsItWas) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  const QString fpt = dir.filePath("KEYS.FPT"), cdx = dir.filePath("KEYS.CDX");
  Table t;
  ASSERT_TRUE(t.open(path));
  for (int i = 1; i <= 20; ++i) addRow(t, i, QStringLiteral("Name %1").arg(i));
  ASSERT_TRUE(t.goTo(5));
  const QByteArray dbf0 = fileBytes(path), fpt0 = fileBytes(fpt), cdx0 = fileBytes(cdx);
  const qint64 limit = std::max({dbf0.size(), fpt0.size(), cdx0.size()});
  {
    FileSizeLimit full(rlim_t(limit + 0));
    // A memo that needs new blocks at the end of the memo file.
    ASSERT_TRUE(t.fieldPut(2, rt::Value(QString(5000, u'x'))));
    ASSERT_TRUE(t.fieldPut(1, rt::Value("Geändert")));
    EXPECT_FALSE(t.commit());
    EXPECT_FALSE(t.status().isEmpty());
    EXPECT_TRUE(t.isDirty());
    ASSERT_TRUE(t.rollback());
  }
  {
    // An append that has to grow the table.
    FileSizeLimit full(rlim_t(dbf0.size()));
    EXPECT_FALSE(t.append());
    EXPECT_FALSE(t.status().isEmpty());
  }
  EXPECT_EQ(fileBytes(path), dbf0);
  EXPECT_EQ(fileBytes(fpt), fpt0);
  EXPECT_EQ(fileBytes(cdx), cdx0);
  EXPECT_EQ(t.recCount(), 20u);
  EXPECT_EQ(t.recNo(), 5u);
  EXPECT_EQ(t.fieldGet(1).toString().trimmed(), "Name 5");
  // And afterwards everything works again.
  ASSERT_TRUE(t.fieldPut(2, rt::Value(QString(5000, u'y'))));
  ASSERT_TRUE(t.commit()) << t.status().toStdString();
  addRow(t, 21, "Einundzwanzig");
  CdxFile check;
  t.close();
  ASSERT_TRUE(check.open(cdx, true));
  check.tag("S_ID")->setKeyType('N');
  EXPECT_EQ(check.validate().toStdString(), "");
}

TEST(AllOrNothing, AnInterruptedWriteIsRepairedAtTheNextOpenWithNobodyElseOnTheTable) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    for (int i = 1; i <= 5; ++i) addRow(t, i, QStringLiteral("N%1").arg(i));
  }
  QStringList journal;
  engineSettings().journal = [&](const QString& line) { journal << line; };
  testutil::ChildTable holder;  // another program has the table open
  ASSERT_TRUE(holder.ok("open " + path));
  // Simulate a crash between the record write and the index write: the
  // record has a new name and the table carries the unfinished-write mark.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  const int reclen = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
  bytes.replace(header + 2 * reclen + 6, 4, "ZZZZ");
  bytes[14] = 1;
  f.seek(0);
  f.write(bytes);
  f.close();
  {
    Table shared;
    ASSERT_TRUE(shared.open(path));
    EXPECT_TRUE(shared.needsReindex());
    EXPECT_FALSE(shared.setOrder("NAME"));
    EXPECT_EQ(shared.status(), "Der Index der Tabelle muss neu aufgebaut werden.");
    EXPECT_FALSE(shared.append());
    EXPECT_EQ(shared.recCount(), 5u);
  }
  EXPECT_TRUE(journal.isEmpty());
  ASSERT_TRUE(holder.ok("close"));
  {
    Table shared;
    ASSERT_TRUE(shared.open(path));  // alone now: repaired
    EXPECT_FALSE(shared.needsReindex());
    ASSERT_TRUE(shared.setOrder("NAME"));
    EXPECT_TRUE(shared.seek(rt::Value("ZZZZ"), false));
    EXPECT_EQ(shared.recNo(), 3u);
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].contains("Index nach einem abgebrochenen Schreibvorgang neu aufgebaut")) << journal[0].toStdString();
    addRow(shared, 6, "N6");
  }
  engineSettings().journal = nullptr;
  EXPECT_EQ(fileBytes(path)[14], '\0');
  Table t;
  ASSERT_TRUE(t.open(path, false));
  EXPECT_FALSE(t.needsReindex());
  ASSERT_TRUE(t.setOrder("NAME"));
  EXPECT_EQ(t.orderKeyCount(), 6);
}

TEST(PackAndZap, NeedExclusiveAndRebuildTheTags) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    for (int i = 1; i <= 6; ++i) {
      addRow(t, i, QStringLiteral("N%1").arg(i));
      ASSERT_TRUE(t.fieldPut(2, rt::Value(QStringLiteral("Memo %1").arg(i))));
      ASSERT_TRUE(t.commit());
    }
    t.goTo(2);
    t.deleteRecord();
    t.goTo(5);
    t.deleteRecord();
    EXPECT_FALSE(t.pack());
    EXPECT_FALSE(t.zap());
  }
  Table t;
  ASSERT_TRUE(t.open(path, false));
  ASSERT_TRUE(t.pack()) << t.status().toStdString();
  EXPECT_EQ(t.recCount(), 4u);
  std::vector<QString> memos;
  for (t.goTop(); !t.eof(); t.skip()) memos.push_back(t.fieldGet(2).toString());
  EXPECT_EQ(memos, (std::vector<QString>{"Memo 1", "Memo 3", "Memo 4", "Memo 6"}));
  ASSERT_TRUE(t.setOrder("S_ID"));
  EXPECT_TRUE(t.seek(rt::Value(6), false));
  EXPECT_EQ(t.recNo(), 4u);
  EXPECT_EQ(t.orderKeyCount(), 4);
  ASSERT_TRUE(t.zap());
  EXPECT_EQ(t.recCount(), 0u);
  EXPECT_EQ(t.orderKeyCount(), 0);
  t.goTop();
  EXPECT_TRUE(t.eof());
  addRow(t, 1, "wieder");
  t.close();
  const QString out = testutil::python(
      "import dbf,sys\nt=dbf.Table(sys.argv[1],codepage='cp1252')\nt.open()\nprint(len(t), t[0].name.strip())\n", {path});
  EXPECT_EQ(out.trimmed(), "1 wieder");
}

TEST(MemoRoot, StoresAndReadsTheRootValue) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_FALSE(t.memoRoot().has_value());
  ASSERT_TRUE(t.setMemoRoot({MemoType::Text, "2024.1"}));
  auto root = t.memoRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->data, "2024.1");
  EXPECT_EQ(root->type, MemoType::Text);
}

TEST(BinaryMemos, KeepTheirBytesAndType) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table t;
  ASSERT_TRUE(t.open(path));
  addRow(t, 1, "Bild");
  QByteArray image(3000, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  ASSERT_TRUE(t.fieldPut(2, rt::Value(image)));
  ASSERT_TRUE(t.commit());
  t.goTop();
  auto m = t.memoGet(2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, MemoType::Binary);
  EXPECT_EQ(m->data, image);
  EXPECT_TRUE(t.fieldGet(2).isBytes());
}

TEST(TablePaths, AreFoundInAnyLetterCase) {
  QTemporaryDir dir;
  makeKeyTable(dir, "Label.dbf");
  Table t;
  EXPECT_TRUE(t.open(dir.filePath("LABEL.DBF"))) << t.status().toStdString();
  EXPECT_TRUE(QFileInfo(t.path()).fileName() == "Label.dbf");
  t.close();
  EXPECT_TRUE(t.open(dir.filePath("label.dbf ")));
  t.close();
  EXPECT_TRUE(t.open(dir.filePath("Label")));
  EXPECT_EQ(t.orderCount(), 2);  // its CDX was found beside it
  t.close();
  EXPECT_FALSE(t.open(dir.filePath("missing")));
  EXPECT_NE(t.status().indexOf("nicht gefunden"), -1);
  EXPECT_EQ(resolveTablePath(dir.filePath("Einheit")), dir.filePath("Einheit.DBF"));
}

// The folder's names are kept between opens: files renamed, removed or
// replaced since are found as they are now, at once.
TEST(TablePaths, KeptFolderNamesFollowTheFolder) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir, "Label.dbf");
  const QString cdx = dir.filePath("Label.cdx");
  ASSERT_TRUE(QFile::exists(cdx));
  Table t;
  ASSERT_TRUE(t.open(dir.filePath("LABEL.DBF")));
  EXPECT_EQ(t.orderCount(), 2);
  t.close();
  // Another letter case for the index.
  ASSERT_TRUE(QFile::rename(cdx, dir.filePath("LABEL.CDX")));
  ASSERT_TRUE(t.open(dir.filePath("label.dbf")));
  EXPECT_EQ(t.orderCount(), 2);
  t.close();
  // No index any more (the header still names one: to be rebuilt).
  const QByteArray index = testutil::fileBytes(dir.filePath("LABEL.CDX"));
  ASSERT_TRUE(QFile::remove(dir.filePath("LABEL.CDX")));
  ASSERT_TRUE(t.open(path));
  EXPECT_EQ(t.orderCount(), 0);
  EXPECT_TRUE(t.needsReindex());
  t.close();
  // The index back, and the table replaced by a copy (another file).
  {
    QFile f(dir.filePath("label.CDX"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(index);
  }
  ASSERT_TRUE(QFile::copy(path, path + ".kopie"));
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(path + ".kopie", path));
  ASSERT_TRUE(t.open(dir.filePath("LABEL")));
  EXPECT_EQ(t.orderCount(), 2);
  Table second;
  EXPECT_FALSE(second.open(path, false));  // the same file: already open here
}

// A listing the folder's time cannot show to be behind (a file replaced and
// the folder's time set back) still opens the file that is there.
TEST(TablePaths, ABehindListingIsCaughtAtTheOpen) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir, "ALT.DBF");
  const QByteArray folder = QFile::encodeName(dir.path());
  const timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), old, 0), 0);
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(1, rt::Value("alt")));
  }
  // Another file under the same name, the folder's time as it was.
  const QByteArray before = testutil::fileBytes(path);
  ASSERT_TRUE(QFile::rename(path, path + ".weg"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray changed = before;
    changed.replace(changed.indexOf("alt"), 3, "neu");
    f.write(changed);
  }
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), old, 0), 0);
  Table t;
  ASSERT_TRUE(t.open(path, false)) << t.status().toStdString();
  EXPECT_EQ(t.fieldGet(1).toString().trimmed(), "neu");
  EXPECT_TRUE(Table::inUse(path));  // known by the file's own identity
  Table second;
  EXPECT_FALSE(second.open(path));  // one state for the file
}

}  // namespace

namespace {

TEST(TagNames, ALongerNameIsFoundByItsFirstTen) {
  QTemporaryDir dir;
  const QString path = dir.filePath("LAGER.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path, {{"G_ID", 'N', 5, 0}, {"W_ID", 'N', 5, 0}, {"JAHR", 'N', 4, 0}},
                            {{"GIDWTIDJAHR", "STR(G_ID,5)+STR(W_ID,5)+STR(JAHR,4)", "", false, false}}, &error))
      << error.toStdString();
  Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_EQ(t.orderNames(), QStringList{"GIDWTIDJAH"});
  EXPECT_TRUE(t.setOrder("GIDWTIDJAHR"));
  EXPECT_EQ(t.orderName(), "GIDWTIDJAH");
  EXPECT_TRUE(t.setOrder("gidwtidjah"));
  EXPECT_EQ(t.orderInfo(1)->keyLength, 14);
}

TEST(CreateTable, RefusesBadStructuresAndKeysAndKeepsTheOldTable) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    addRow(t, 1, "bleibt");
  }
  const QByteArray before = fileBytes(path);
  QString error;
  EXPECT_FALSE(Table::create(path, {{"A", 'Q', 5, 0}}, {}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(fileBytes(path), before);
  Table open;
  ASSERT_TRUE(open.open(path));
  EXPECT_FALSE(Table::create(path, {{"A", 'C', 5, 0}}, {}, &error));  // open in this process
  open.close();
  EXPECT_EQ(fileBytes(path), before);
  // A key expression that does not compile: the table is made, the index is refused.
  EXPECT_FALSE(Table::create(dir.filePath("BAD.DBF"), {{"A", 'C', 5, 0}}, {{"X", "GETENV('HOME')", "", false, false}}, &error));
  EXPECT_NE(error.indexOf("GETENV"), -1) << error.toStdString();
}

}  // namespace

namespace {

std::vector<quint32> walkOrder(Table& t, const QString& order) {
  std::vector<quint32> out;
  EXPECT_TRUE(t.setOrder(order));
  for (t.goTop(); !t.eof(); t.skip()) out.push_back(t.recNo());
  return out;
}

TEST(AppendKeys, GoIntoTheTagsWhenTheRecordIsLeftOrCommitted) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  Table a, b;
  ASSERT_TRUE(a.open(path));
  ASSERT_TRUE(b.open(path));
  addRow(a, 5, "fünf");
  ASSERT_TRUE(a.append());                 // left unchanged: empty keys
  ASSERT_TRUE(a.goTop());
  EXPECT_EQ(walkOrder(b, "S_ID"), (std::vector<quint32>{2, 1}));
  ASSERT_TRUE(a.append());                 // changed through another object first
  ASSERT_TRUE(b.goTo(3));
  ASSERT_TRUE(b.fieldPut(0, rt::Value(9)));
  ASSERT_TRUE(b.commit());
  ASSERT_TRUE(a.fieldPut(1, rt::Value("neun")));
  ASSERT_TRUE(a.commit());  // a wrote only NAME: b's S_ID stays
  EXPECT_EQ(a.fieldGet(0).toNumber(), 9.0);
  EXPECT_EQ(walkOrder(b, "S_ID"), (std::vector<quint32>{2, 1, 3}));
  EXPECT_EQ(walkOrder(b, "NAME"), (std::vector<quint32>{2, 1, 3}));
  ASSERT_TRUE(a.append());                 // the object closes on it
  a.close();
  EXPECT_EQ(walkOrder(b, "S_ID"), (std::vector<quint32>{2, 4, 1, 3}));
  b.close();
  CdxFile cdx;
  ASSERT_TRUE(cdx.open(dir.filePath("KEYS.CDX"), true));
  cdx.tag("S_ID")->setKeyType('N');
  EXPECT_EQ(cdx.tag("S_ID")->keyCount(), 4);
  EXPECT_EQ(cdx.tag("NAME")->keyCount(), 4);
  EXPECT_EQ(cdx.validate().toStdString(), "");
  EXPECT_EQ(fileBytes(path)[14], '\0');
}

}  // namespace

namespace {

TEST(IndexLag, RecordsAddedByAnotherProgramWithoutTheIndexAreNoticed) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    addRow(t, 1, "Eins");
  }
  const QString out = testutil::python(
      "import dbf,sys\n"
      "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append((2,'Zwei','Memo'))\n"
      "t.close()\n",
      {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  {
    Table shared;
    ASSERT_TRUE(shared.open(path));
    EXPECT_EQ(shared.recCount(), 2u);
    EXPECT_FALSE(shared.needsReindex());  // caught and rebuilt: nobody else has the table open
    ASSERT_TRUE(shared.setOrder("NAME"));
    EXPECT_TRUE(shared.seek(rt::Value("ZWEI"), false));
  }
  Table t;
  ASSERT_TRUE(t.open(path, false));
  EXPECT_FALSE(t.needsReindex());
  ASSERT_TRUE(t.setOrder("NAME"));
  EXPECT_TRUE(t.seek(rt::Value("ZWEI"), false));
  EXPECT_EQ(t.recNo(), 2u);
}

}  // namespace

// An exclusive table writes its index pages at the close; a crash before
// that (here: the files copied while the table is open) leaves every
// committed record readable and the index found lagging.
TEST(ExclusiveWrites, ACrashBeforeTheCloseLeavesRecordsReadableAndTheIndexRebuilt) {
  QTemporaryDir dir, crashed;
  const QString path = makeKeyTable(dir);
  Table t;
  ASSERT_TRUE(t.open(path, false));
  for (int i = 1; i <= 200; ++i) addRow(t, i, QStringLiteral("Name %1").arg(i));
  for (const char* name : {"KEYS.DBF", "KEYS.FPT", "KEYS.CDX"})
    ASSERT_TRUE(QFile::copy(dir.filePath(name), crashed.filePath(name)));
  {
    Table copy;
    ASSERT_TRUE(copy.open(crashed.filePath("KEYS.DBF")));
    EXPECT_FALSE(copy.needsReindex());  // found lagging and rebuilt at the first open
    ASSERT_EQ(copy.recCount(), 200u);
    ASSERT_TRUE(copy.goTo(200));
    EXPECT_EQ(copy.fieldGet(1).toString().trimmed(), "Name 200");
  }
  {
    Table copy;
    ASSERT_TRUE(copy.open(crashed.filePath("KEYS.DBF"), false));  // rebuilt at an exclusive open
    EXPECT_FALSE(copy.needsReindex());
    ASSERT_TRUE(copy.setOrder("NAME"));
    EXPECT_TRUE(copy.seek(rt::Value("NAME 200"), false));
    EXPECT_EQ(copy.recNo(), 200u);
    EXPECT_EQ(copy.orderKeyCount(), 200);
  }
  // Our own object sees everything meanwhile, and the close writes it all.
  ASSERT_TRUE(t.setOrder("S_ID"));
  ASSERT_TRUE(t.goBottom());
  EXPECT_EQ(t.recNo(), 200u);
  ASSERT_TRUE(t.close());
  const QByteArray dbf = fileBytes(path);
  EXPECT_EQ(dbf[14], '\0');  // the table's mark is gone
  Table again;
  ASSERT_TRUE(again.open(path));
  EXPECT_FALSE(again.needsReindex());
  ASSERT_TRUE(again.setOrder("NAME"));
  EXPECT_EQ(again.orderKeyCount(), 200);
  EXPECT_TRUE(again.seek(rt::Value("NAME 17"), false));
  EXPECT_EQ(again.recNo(), 17u);
}

namespace {
quint32 countOnDisk(const QByteArray& dbf) {
  return quint32(quint8(dbf[4])) | (quint32(quint8(dbf[5])) << 8) | (quint32(quint8(dbf[6])) << 16) |
         (quint32(quint8(dbf[7])) << 24);
}
}  // namespace

// An exclusive session writes the record count now and then and at the
// close; a crash in between leaves a lagging count, and the next open (of
// any kind) counts every whole record the file holds. So also for a table
// without an index (a list's report data table).
TEST(ExclusiveWrites, ALaggingRecordCountIsRecoveredAfterACrash) {
  for (const bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "with index" : "without index");
    QTemporaryDir dir, crashed;
    QString path = dir.filePath("KEYS.DBF");
    if (indexed) {
      makeKeyTable(dir);
    } else {
      QString error;
      ASSERT_TRUE(Table::create(path, {{"S_ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}}, {}, &error)) << error.toStdString();
    }
    Table t;
    ASSERT_TRUE(t.open(path, false));
    for (int i = 1; i <= 300; ++i) addRow(t, i, QStringLiteral("Name %1").arg(i));
    for (const char* name : {"KEYS.DBF", "KEYS.FPT", "KEYS.CDX"})
      if (QFile::exists(dir.filePath(name))) {
        ASSERT_TRUE(QFile::copy(dir.filePath(name), crashed.filePath(name)));
      }
    const QByteArray before = fileBytes(crashed.filePath("KEYS.DBF"));
    ASSERT_LT(countOnDisk(before), 300u);  // the situation this test is about
    EXPECT_NE(before[14], '\0');
    for (bool shared : {true, false}) {
      Table copy;
      ASSERT_TRUE(copy.open(crashed.filePath("KEYS.DBF"), shared));
      ASSERT_EQ(copy.recCount(), 300u) << shared;
      for (quint32 r : {1u, 150u, 300u}) {
        ASSERT_TRUE(copy.goTo(r));
        EXPECT_EQ(copy.fieldGet(0).toNumber(), double(r));
        EXPECT_EQ(copy.fieldGet(1).toString().trimmed(), QStringLiteral("Name %1").arg(r));
      }
      EXPECT_EQ(countOnDisk(fileBytes(crashed.filePath("KEYS.DBF"))), 300u);  // written back at once
    }
    // The table's own object and the close keep the count right.
    EXPECT_EQ(t.recCount(), 300u);
    ASSERT_TRUE(t.refresh());
    EXPECT_EQ(t.recCount(), 300u);
    ASSERT_TRUE(t.close());
    const QByteArray after = fileBytes(path);
    EXPECT_EQ(countOnDisk(after), 300u);
    EXPECT_EQ(after[14], '\0');
  }
}

// A run's own table with write-behind gathers its rows in memory: its own
// object reads every row meanwhile (the gathered ones go to disk first), and
// the close leaves the whole file, as without it.
TEST(ExclusiveWrites, WriteBehindGathersTheRowsAndTheCloseWritesThemAll) {
  QTemporaryDir dir;
  const QString gathered = dir.filePath("GATHER.DBF"), plain = dir.filePath("PLAIN.DBF");
  QString error;
  for (const QString& path : {gathered, plain})
    ASSERT_TRUE(Table::create(path, {{"S_ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}}, {}, &error)) << error.toStdString();
  {
    Table t, u;
    ASSERT_TRUE(t.open(gathered, false));
    ASSERT_TRUE(u.open(plain, false));
    t.setWriteBehind(true);
    for (int i = 1; i <= 300; ++i) {
      addRow(t, i, QStringLiteral("Name %1").arg(i));
      addRow(u, i, QStringLiteral("Name %1").arg(i));
    }
    EXPECT_LT(fileBytes(gathered).size(), fileBytes(plain).size());  // the rows wait in memory
    ASSERT_TRUE(t.goTo(150));
    EXPECT_EQ(t.fieldGet(1).toString().trimmed(), "Name 150");
    addRow(t, 301, "Name 301");
    addRow(u, 301, "Name 301");
    ASSERT_TRUE(t.goTop());
    int rows = 0;
    for (; !t.eof(); t.skip()) EXPECT_EQ(int(t.fieldGet(0).toNumber()), ++rows);
    EXPECT_EQ(rows, 301);
    ASSERT_TRUE(t.close());
    ASSERT_TRUE(u.close());
  }
  QByteArray a = fileBytes(gathered), b = fileBytes(plain);
  ASSERT_GT(a.size(), 32);
  // (Equal but for the date of the last write.)
  a.replace(1, 3, b.mid(1, 3));
  EXPECT_EQ(a, b);
  EXPECT_EQ(countOnDisk(a), 301u);
  EXPECT_EQ(a[14], '\0');
}

// An exclusive table keeps a just-appended record in memory until its
// commit (which would write it again at once): a crash in between loses
// only that uncommitted record, and any other write or the close puts it
// on disk first.
TEST(ExclusiveWrites, AnAppendedRecordReachesTheDiskWithItsCommit) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  auto crashCopy = [&](const QString& sub) {
    QDir().mkpath(dir.filePath(sub));
    for (const char* name : {"KEYS.DBF", "KEYS.FPT", "KEYS.CDX"})
      EXPECT_TRUE(QFile::copy(dir.filePath(name), dir.filePath(sub + "/" + name)));
    return dir.filePath(sub + "/KEYS.DBF");
  };
  auto lastName = [](const QString& file, quint32 expectCount) {
    Table copy;
    EXPECT_TRUE(copy.open(file));
    EXPECT_EQ(copy.recCount(), expectCount);
    EXPECT_TRUE(copy.goTo(copy.recCount()));
    return copy.fieldGet(1).toString().trimmed();
  };
  Table t;
  ASSERT_TRUE(t.open(path, false));
  for (int i = 1; i <= 5; ++i) addRow(t, i, QStringLiteral("Name %1").arg(i));
  ASSERT_TRUE(t.append());
  EXPECT_EQ(t.recCount(), 6u);
  EXPECT_EQ(t.recNo(), 6u);
  EXPECT_TRUE(t.fieldGet(1).toString().trimmed().isEmpty());
  EXPECT_EQ(lastName(crashCopy("a"), 5), "Name 5");  // the uncommitted one is not there

  ASSERT_TRUE(t.fieldPut(1, rt::Value(QStringLiteral("Name 6"))));
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(lastName(crashCopy("b"), 6), "Name 6");

  // Another write puts a held record on disk first.
  ASSERT_TRUE(t.append());
  ASSERT_TRUE(t.goTo(2));
  ASSERT_TRUE(t.fieldPut(1, rt::Value(QStringLiteral("Zwei"))));
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(lastName(crashCopy("c"), 7), "");

  // The close writes a record left uncommitted, with the count.
  ASSERT_TRUE(t.append());
  ASSERT_TRUE(t.close());
  const QByteArray bytes = fileBytes(path);
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  const int reclen = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
  EXPECT_EQ(countOnDisk(bytes), 8u);
  EXPECT_EQ(bytes.size(), header + 8 * reclen + 1);
  EXPECT_EQ(bytes.back(), char(0x1A));
  EXPECT_EQ(bytes[14], '\0');
  Table again;
  ASSERT_TRUE(again.open(path));
  EXPECT_FALSE(again.needsReindex());
  ASSERT_TRUE(again.setOrder("S_ID"));
  EXPECT_EQ(again.orderKeyCount(), 8);
  ASSERT_TRUE(again.goTo(2));
  EXPECT_EQ(again.fieldGet(1).toString().trimmed(), "Zwei");
}

// A shared writer's mark says nothing about the bytes past the count (an
// append that did not finish): they stay outside the table.
TEST(SharedWrites, BytesPastTheCountAreNotTakenInAfterACrash) {
  QTemporaryDir dir;
  const QString path = makeKeyTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    for (int i = 1; i <= 3; ++i) addRow(t, i, QStringLiteral("N%1").arg(i));
  }
  QByteArray bytes = fileBytes(path);
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  const int reclen = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
  QByteArray extra = bytes.mid(header + 2 * reclen, reclen);
  bytes.chop(1);  // the end mark
  bytes += extra;
  bytes += char(0x1A);
  bytes[14] = 1;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_EQ(t.recCount(), 3u);
}

// UPPER(field) and STRZERO(field,n)+STRZERO(field,m) keys are built from the
// record bytes directly; they must be the very keys the evaluator builds
// (here: the same expressions in a shape only the evaluator takes), also
// for the values the direct way leaves to the evaluator.
TEST(KeyBuilding, CommonKeyShapesGiveTheEvaluatorsKeys) {
  QTemporaryDir dir;
  const QString path = dir.filePath("SHAPES.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path, {{"NAME", 'C', 12, 0}, {"A", 'N', 5, 0}, {"B", 'N', 4, 0}, {"C", 'N', 6, 2}},
                            {{"U", "UPPER(NAME)", "", false, false},
                             {"U2", "UPPER(NAME)+''", "", false, false},
                             {"Z", "STRZERO(A,3)+STRZERO(B,2)", "", false, false},
                             {"Z2", "STRZERO(A,3)+STRZERO(B,2)+''", "", false, false},
                             {"Y", "strz( c ,4)", "", false, false},
                             {"Y2", "STRZERO(C,4)+''", "", false, false}},
                            &error))
      << error.toStdString();
  struct Row {
    const char* name;
    double a, b, c;
    bool blank;
  };
  const Row rows[] = {{"müller", 12, 7, 1.5, false},  {"Straße", 0, 99, -2, false},   {"éclair ÿ", 999, 100, 12.25, false},
                      {"abc", 1000, -1, 0, false},     {"", -5, 0, 99.99, false},      {"Œuvre € x", 3, 5, 7, false},
                      {"zz", 0, 0, 0, true},           {"Ärger", 123, 45, 234.5, false}, {"baa", 8, 1, 1, false},
                      {"abz", 9, 2, 2, false}};
  Table t;
  ASSERT_TRUE(t.open(path, false));
  for (const Row& r : rows) {
    ASSERT_TRUE(t.append());
    if (r.blank) continue;  // a record whose fields stay blank
    ASSERT_TRUE(t.fieldPut(0, rt::Value(QString::fromUtf8(r.name))));
    ASSERT_TRUE(t.fieldPut(1, rt::Value(r.a)));
    ASSERT_TRUE(t.fieldPut(2, rt::Value(r.b)));
    ASSERT_TRUE(t.fieldPut(3, rt::Value(r.c)));
    ASSERT_TRUE(t.commit()) << t.status().toStdString();
  }
  ASSERT_TRUE(t.commit());
  auto walk = [&](const char* order) {
    std::vector<std::pair<QString, quint32>> seen;
    EXPECT_TRUE(t.setOrder(QString::fromLatin1(order)));
    for (t.goTop(); !t.eof(); t.skip(1)) seen.push_back({t.orderKeyValue().toString(), t.recNo()});
    return seen;
  };
  for (auto [fast, slow] : {std::pair{"U", "U2"}, std::pair{"Z", "Z2"}, std::pair{"Y", "Y2"}}) {
    const auto a = walk(fast), b = walk(slow);
    EXPECT_EQ(a.size(), std::size(rows)) << fast;
    EXPECT_EQ(a, b) << fast;
  }
  // And after a rebuild.
  ASSERT_TRUE(t.reindex());
  EXPECT_EQ(walk("Z"), walk("Z2"));
  EXPECT_EQ(walk("U"), walk("U2"));
}
