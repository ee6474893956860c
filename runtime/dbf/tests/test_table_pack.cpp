// Pack with a compacted memo file, and writes that fail as a full disk
// would or end in a crash (the test-support seam).
#include "runtime/dbf/table.h"
#include "runtime/testsupport/tablefaults.h"
#include "tablefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rt::dbf;
using rt::testsupport::ScopedCrash;
using rt::testsupport::ScopedDiskFull;
using testutil::fileBytes;

namespace {

// ID N(5), NAME C(20), NOTIZ M; tags ID and NAME. Five records, each with a
// memo; record 2 deleted; the memo of record 1 rewritten `edits` times.
QString makeMemoTable(const QTemporaryDir& dir, int edits) {
  const QString path = dir.filePath("MEMO.DBF");
  QString error;
  EXPECT_TRUE(Table::create(path, {{"ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}, {"NOTIZ", 'M', 10, 0}},
                            {{"ID", "ID", "", false, false}, {"NAME", "UPPER(NAME)", "", false, false}}, &error))
      << error.toStdString();
  Table t;
  EXPECT_TRUE(t.open(path));
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(t.append());
    t.fieldPut(0, rt::Value(i));
    t.fieldPut(1, rt::Value(QStringLiteral("Wein %1").arg(i)));
    t.fieldPut(2, rt::Value(QStringLiteral("Notiz %1 ").arg(i).repeated(20)));
    EXPECT_TRUE(t.commit()) << t.status().toStdString();
  }
  EXPECT_TRUE(t.goTo(1));
  const QString big = QStringLiteral("Verkostung ").repeated(400);  // about 4 KB
  for (int e = 0; e < edits; ++e) {
    EXPECT_TRUE(t.fieldPut(2, rt::Value(big + QString::number(e))));
    EXPECT_TRUE(t.commit());
  }
  EXPECT_TRUE(t.goTo(2));
  EXPECT_TRUE(t.deleteRecord());
  EXPECT_TRUE(t.setMemoRoot(Memo{MemoType::Text, "Wurzel"}));
  return path;
}

// The table's contents as text: every record with its memo, then the walk
// of the NAME tag; "" when the table does not open.
QString contents(const QString& path) {
  Table t;
  if (!t.open(path)) return {};
  engineSettings().hideDeleted = false;
  QString out;
  for (t.goTop(); !t.eof(); t.skip())
    out += QStringLiteral("%1%2|%3|%4\n")
               .arg(t.isDeleted() ? "*" : "")
               .arg(t.fieldGet(0).toNumber())
               .arg(t.fieldGet(1).toString().trimmed())
               .arg(t.fieldGet(2).toString().right(12));
  engineSettings().hideDeleted = true;
  if (!t.setOrder("NAME")) return out + "no order: " + t.status();
  for (t.goTop(); !t.eof(); t.skip()) out += QString::number(t.recNo()) + ' ';
  if (auto root = t.memoRoot()) out += "root " + QString::fromLatin1(root->data);
  return out;
}

}  // namespace

TEST(PackMemos, TheMemoFileShrinksToWhatTheKeptRecordsUse) {
  QTemporaryDir dir;
  const QString path = makeMemoTable(dir, 200);
  const QString fpt = dir.filePath("MEMO.FPT");
  EXPECT_GT(QFileInfo(fpt).size(), 800 * 1024);
  QString before = contents(path);
  before.remove(QRegularExpression("^\\*2\\|[^\\n]*\\n", QRegularExpression::MultilineOption));
  Table t;
  ASSERT_TRUE(t.open(path, false));
  ASSERT_TRUE(t.pack()) << t.status().toStdString();
  EXPECT_EQ(t.recCount(), 4u);
  t.close();
  EXPECT_LT(QFileInfo(fpt).size(), 8 * 1024);
  EXPECT_FALSE(QFileInfo::exists(path + ".tausch~"));
  EXPECT_FALSE(QFileInfo::exists(path + ".neu~"));
  EXPECT_FALSE(QFileInfo::exists(fpt + ".neu~"));
  // Record numbers moved up; the memos and the root went along.
  EXPECT_EQ(contents(path), before.replace("1 3 4 5 ", "1 2 3 4 "));
  const QString out = testutil::python(
      "import dbf,sys\n"
      "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
      "t.open()\n"
      "print(len(t), [len(r.notiz) for r in t])\n",
      {path});
  EXPECT_EQ(out.trimmed(), "4 [4403, 160, 160, 160]") << out.toStdString();
}

TEST(PackMemos, AFullDiskAnywhereLeavesTheOldPair) {
  QTemporaryDir dir;
  const QString path = makeMemoTable(dir, 3);
  const QByteArray dbf = fileBytes(path), fpt = fileBytes(dir.filePath("MEMO.FPT"));
  const QString before = contents(path);
  for (int after = 0; after < 12; ++after) {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    {
      ScopedDiskFull full("memo", TableOperation::Pack, after);
      EXPECT_FALSE(t.pack()) << after;
      EXPECT_TRUE(full.struck());
    }
    EXPECT_TRUE(t.status().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << t.status().toStdString();
    t.close();
    EXPECT_EQ(fileBytes(path), dbf) << after;
    EXPECT_EQ(fileBytes(dir.filePath("MEMO.FPT")), fpt) << after;
    EXPECT_EQ(contents(path), before) << after;
  }
}

// A crash at any write of the pack (a forked child that ends there) leaves
// the old pair or the new one, never a new table with old memos.
TEST(PackMemos, ACrashAnywhereLeavesTheOldPairOrTheNewOne) {
  QTemporaryDir dir;
  const QString path = makeMemoTable(dir, 3);
  const QString old = contents(path);
  QTemporaryDir packedDir;
  QString packed;
  {
    for (const char* f : {"MEMO.DBF", "MEMO.FPT", "MEMO.CDX"}) ASSERT_TRUE(QFile::copy(dir.filePath(f), packedDir.filePath(f)));
    Table t;
    ASSERT_TRUE(t.open(packedDir.filePath("MEMO.DBF"), false));
    ASSERT_TRUE(t.pack());
    t.close();
    packed = contents(packedDir.filePath("MEMO.DBF"));
  }
  ASSERT_NE(old, packed);
  int crashes = 0;
  for (int after = 0; after < 200; ++after) {
    QTemporaryDir work;
    for (const char* f : {"MEMO.DBF", "MEMO.FPT", "MEMO.CDX"}) ASSERT_TRUE(QFile::copy(dir.filePath(f), work.filePath(f)));
    const QString target = work.filePath("MEMO.DBF");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScopedCrash crash("MEMO", TableOperation::Pack, after);
      Table t;
      ::_exit(t.open(target, false) && t.pack() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const QString now = contents(target);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(now, packed);
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), kCrashExitCode) << after;
    ++crashes;
    EXPECT_TRUE(now == old || now == packed) << "crash at write " << after << ":\n" << now.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + ".tausch~"));
  }
  EXPECT_GT(crashes, 10);
}

// The seam on the other operations: each fails with the full disk's message
// and leaves every file as it was.
TEST(DiskFullSeam, AppendCommitAndDeleteFailAndLeaveTheFiles) {
  QTemporaryDir dir;
  const QString path = makeMemoTable(dir, 0);
  const QStringList files = {path, dir.filePath("MEMO.FPT"), dir.filePath("MEMO.CDX")};
  auto snapshot = [&] {
    QList<QByteArray> all;
    for (const QString& f : files) all << fileBytes(f);
    return all;
  };
  const auto before = snapshot();
  Table t;
  ASSERT_TRUE(t.open(path));
  struct Case {
    TableOperation operation;
    std::function<bool()> act;
  };
  for (int after : {0, 1}) {
    for (const Case& c : {Case{TableOperation::Append, [&] { return t.append(); }},
                          Case{TableOperation::Commit,
                               [&] {
                                 t.goTo(3);
                                 t.fieldPut(1, rt::Value("Anders"));
                                 t.fieldPut(2, rt::Value("Neues Memo"));
                                 return t.commit();
                               }},
                          Case{TableOperation::Delete, [&] { return t.goTo(4) && t.deleteRecord(); }}}) {
      {
        ScopedDiskFull full("MEMO", c.operation, after);
        EXPECT_FALSE(c.act()) << int(c.operation) << " " << after;
        EXPECT_TRUE(full.struck());
      }
      EXPECT_TRUE(t.status().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
          << int(c.operation) << " " << after << ": " << t.status().toStdString();
      t.rollback();
      EXPECT_EQ(t.recCount(), 5u);
      EXPECT_EQ(snapshot(), before) << int(c.operation) << " " << after;
    }
  }
  // Another table's operations are not touched.
  ScopedDiskFull other("KAUF", TableOperation::Commit);
  ASSERT_TRUE(t.goTo(3));
  ASSERT_TRUE(t.fieldPut(1, rt::Value("Anders")));
  EXPECT_TRUE(t.commit());
  EXPECT_FALSE(other.struck());
}

// --- An index that is missing, damaged or being built ---------------------------

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

char markByte(const QString& path) { return fileBytes(path).at(14); }

const std::vector<TagSpec> kMemoTags = {{"ID", "ID", "", false, false}, {"NAME", "UPPER(NAME)", "", false, false}};

struct RecordedJournal {
  QStringList lines;
  RecordedJournal() {
    engineSettings().journal = [this](const QString& line) { lines << line; };
  }
  ~RecordedJournal() { engineSettings().journal = nullptr; }
};

}  // namespace

// A header that names its index with no index file beside it (a rebuild or a
// restore that did not finish) opens as an index to be rebuilt, told once in
// the journal; the natural order and writes go on, and createIndex() makes
// the index. A table made without an index has nothing to rebuild.
TEST(MissingIndex, AHeaderThatNamesOneOpensAsAnIndexToRebuild) {
  QTemporaryDir dir;
  const QString path = makeMemoTable(dir, 0);
  ASSERT_TRUE(QFile::remove(dir.filePath("MEMO.CDX")));
  RecordedJournal journal;
  {
    Table check;
    ASSERT_TRUE(check.open(path, true, true)) << check.status().toStdString();
    EXPECT_TRUE(check.needsReindex());
    EXPECT_EQ(check.orderCount(), 0);
  }
  EXPECT_TRUE(journal.lines.isEmpty()) << journal.lines.join("\n").toStdString();  // a check that only reads
  for (int round = 0; round < 2; ++round) {
    Table t;
    ASSERT_TRUE(t.open(path));
    EXPECT_TRUE(t.needsReindex());
    ASSERT_TRUE(t.goTo(3));
    ASSERT_TRUE(t.fieldPut(1, rt::Value(QStringLiteral("Neu %1").arg(round))));
    EXPECT_TRUE(t.commit()) << t.status().toStdString();
  }
  ASSERT_EQ(journal.lines.size(), 1);
  EXPECT_TRUE(journal.lines[0].contains("MEMO.CDX fehlt")) << journal.lines[0].toStdString();
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    EXPECT_FALSE(t.reindex());  // no tag definitions to rebuild from
    EXPECT_TRUE(t.status().contains("fehlt")) << t.status().toStdString();
    ASSERT_TRUE(t.createIndex(kMemoTags)) << t.status().toStdString();
    EXPECT_FALSE(t.needsReindex());
  }
  Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_FALSE(t.needsReindex());
  EXPECT_EQ(t.orderNames(), QStringList({"ID", "NAME"}));
  ASSERT_TRUE(t.setOrder("NAME"));
  ASSERT_TRUE(t.seek(rt::Value("NEU 1"), false));
  EXPECT_EQ(t.recNo(), 3u);

  QString error;
  ASSERT_TRUE(Table::create(dir.filePath("PLAIN.DBF"), {{"ID", 'N', 5, 0}}, {}, &error));
  Table plain;
  ASSERT_TRUE(plain.open(dir.filePath("PLAIN.DBF")));
  EXPECT_FALSE(plain.needsReindex());
}

// The first index of a table (or one in place of a file too damaged to
// open) reaches its name whole: a crash (a forked child that ends there) or
// a full disk at any write or rename of the build leaves what the table had,
// still to be rebuilt, never an empty or half-made index.
TEST(IndexBuild, ACrashOrAFullDiskAnywhereLeavesWhatTheTableHad) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged index" : "no index");
    QTemporaryDir dir;
    const QString path = makeMemoTable(dir, 0);
    const QString cdx = dir.filePath("MEMO.CDX");
    if (damaged) {
      writeBytes(cdx, "kein Index");
    } else {
      ASSERT_TRUE(QFile::remove(cdx));
    }
    const QByteArray before = fileBytes(cdx);
    auto build = [&] {
      Table t;
      return t.open(path, false) && t.createIndex(kMemoTags);
    };
    auto asBefore = [&](int after) {
      EXPECT_EQ(QFileInfo::exists(cdx), damaged) << after;
      EXPECT_EQ(fileBytes(cdx), before) << after;
      Table t;
      ASSERT_TRUE(t.open(path)) << after;
      EXPECT_TRUE(t.needsReindex()) << after;
    };
    int crashes = 0;
    bool built = false;
    for (int after = 0; after < 100 && !built; ++after) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ScopedCrash crash("MEMO", TableOperation::Index, after);
        ::_exit(build() ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      built = WEXITSTATUS(status) == 0;
      if (built) break;
      ASSERT_EQ(WEXITSTATUS(status), kCrashExitCode) << after;
      ++crashes;
      asBefore(after);
      {
        ScopedDiskFull full("MEMO", TableOperation::Index, after);
        EXPECT_FALSE(build()) << after;
        EXPECT_TRUE(full.struck()) << after;
      }
      asBefore(after);
    }
    EXPECT_TRUE(built);
    EXPECT_GT(crashes, 3);
    Table t;
    ASSERT_TRUE(t.open(path));
    EXPECT_FALSE(t.needsReindex());
    EXPECT_EQ(t.orderNames(), QStringList({"ID", "NAME"}));
  }
}

// A pack keeps the table's mark until the index is rebuilt: a full disk at
// the index's rebuild after the swap leaves the packed table marked, and the
// next open rebuilds the index (as after a pack told to leave the index to
// its caller). An index that was damaged before the pack does not fail it;
// it stays to be rebuilt, and createIndex() makes it.
TEST(PackMemos, AnIndexNotRebuiltAfterThePackKeepsTheTableMarked) {
  QTemporaryDir dir;
  makeMemoTable(dir, 3);
  auto copy = [&](const QTemporaryDir& to) {
    for (const char* f : {"MEMO.DBF", "MEMO.FPT", "MEMO.CDX"}) QFile::copy(dir.filePath(f), to.filePath(f));
    return to.filePath("MEMO.DBF");
  };
  QString packed;
  {
    QTemporaryDir work;
    const QString path = copy(work);
    Table t;
    ASSERT_TRUE(t.open(path, false));
    ASSERT_TRUE(t.pack());
    t.close();
    packed = contents(path);
  }
  bool reached = false;
  for (int after = 0; after < 60 && !reached; ++after) {
    QTemporaryDir work;
    const QString path = copy(work);
    {
      Table t;
      ASSERT_TRUE(t.open(path, false));
      ScopedDiskFull full("MEMO", TableOperation::Pack, after);
      const bool done = t.pack();
      ASSERT_TRUE(full.struck()) << "the pack ended before its index was rebuilt";
      ASSERT_FALSE(done) << after;
    }
    if (fileBytes(path).at(4) != 4) continue;  // still the old pair (see above)
    reached = true;
    EXPECT_EQ(markByte(path), 2) << after;
    RecordedJournal journal;
    EXPECT_EQ(contents(path), packed) << after;
    EXPECT_EQ(journal.lines.size(), 1) << journal.lines.join("\n").toStdString();
    EXPECT_EQ(markByte(path), 0);
  }
  EXPECT_TRUE(reached);

  // A pack that leaves the index to the caller's createIndex(), which does
  // not come (a crash): the next open repairs it.
  {
    QTemporaryDir work;
    const QString path = copy(work);
    {
      Table t;
      ASSERT_TRUE(t.open(path, false));
      ASSERT_TRUE(t.pack(false));
      EXPECT_TRUE(t.needsReindex());
      EXPECT_FALSE(t.setOrder("NAME"));
    }
    EXPECT_EQ(markByte(path), 2);
    EXPECT_EQ(contents(path), packed);
  }

  // Tags that cannot be used.
  QTemporaryDir work;
  const QString path = copy(work);
  QByteArray cdx = fileBytes(work.filePath("MEMO.CDX"));
  const qsizetype at = cdx.indexOf("UPPER(NAME)");
  ASSERT_GE(at, 0);
  cdx.replace(at, 11, "FOPEN(NAME)");
  writeBytes(work.filePath("MEMO.CDX"), cdx);
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    EXPECT_TRUE(t.needsReindex());
    EXPECT_TRUE(t.pack()) << t.status().toStdString();
    EXPECT_EQ(t.recCount(), 4u);
    EXPECT_TRUE(t.needsReindex());
  }
  EXPECT_EQ(markByte(path), 2);
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    ASSERT_TRUE(t.createIndex(kMemoTags)) << t.status().toStdString();
  }
  EXPECT_EQ(markByte(path), 0);
  EXPECT_EQ(contents(path), packed);
  const QString out = testutil::python(
      "import dbf,sys\n"
      "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
      "t.open()\n"
      "print(len(t), [r.name.strip() for r in t])\n",
      {path});
  EXPECT_EQ(out.trimmed(), "4 ['Wein 1', 'Wein 3', 'Wein 4', 'Wein 5']") << out.toStdString();
}

// A table that keeps every record (no memos) is packed without its copy:
// the files end as the copy's would, byte for byte, the table stays marked
// until its index is built, and the index gets the table's time at the
// close, as the start-up's check wants it. A crash before the index is
// built leaves the mark for the next open's repair.
TEST(PackInPlace, ATableKeepingEveryRecordEndsAsItsCopyWould) {
  const std::vector<DbfField> fields = {{"ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}};
  // `extra` records more, deleted: their pack copies the table.
  auto make = [&](const QTemporaryDir& dir, int extra) {
    const QString path = dir.filePath("KEEP.DBF");
    QString error;
    EXPECT_TRUE(Table::create(path, fields, kMemoTags, &error)) << error.toStdString();
    Table t;
    EXPECT_TRUE(t.open(path, false));
    for (int i = 1; i <= 5 + extra; ++i) {
      EXPECT_TRUE(t.append());
      t.fieldPut(0, rt::Value(6 - i));
      t.fieldPut(1, rt::Value(QStringLiteral("Wein %1").arg(i)));
      EXPECT_TRUE(t.commit());
      if (i > 5) {
        EXPECT_TRUE(t.deleteRecord());
      }
    }
    return path;
  };
  auto packAndBuild = [](const QString& path, bool build) {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    ASSERT_TRUE(t.pack(false)) << t.status().toStdString();
    EXPECT_TRUE(t.needsReindex());
    EXPECT_EQ(markByte(path), 2);
    if (build) {
      ASSERT_TRUE(t.createIndex(kMemoTags)) << t.status().toStdString();
    }
  };
  auto inode = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  QTemporaryDir kept, copied, crashed;
  const QString inPlace = make(kept, 0), copy = make(copied, 2), left = make(crashed, 0);
  const ino_t before = inode(inPlace);
  packAndBuild(inPlace, true);
  EXPECT_EQ(inode(inPlace), before);  // no copy renamed over it
  packAndBuild(copy, true);
  for (const char* ext : {".DBF", ".CDX"})
    EXPECT_EQ(fileBytes(kept.filePath(QStringLiteral("KEEP") + ext)), fileBytes(copied.filePath(QStringLiteral("KEEP") + ext)))
        << ext;
  EXPECT_EQ(markByte(inPlace), 0);
  EXPECT_EQ(QFileInfo(inPlace).lastModified(), QFileInfo(kept.filePath("KEEP.CDX")).lastModified());
  EXPECT_EQ(QDir(kept.path()).entryList(QDir::Files), QStringList({"KEEP.CDX", "KEEP.DBF"}));

  packAndBuild(left, false);
  EXPECT_EQ(markByte(left), 2);
  RecordedJournal journal;
  Table t;
  ASSERT_TRUE(t.open(left));
  EXPECT_FALSE(t.needsReindex());
  EXPECT_EQ(journal.lines.size(), 1) << journal.lines.join("\n").toStdString();
  EXPECT_EQ(testutil::walk(t, "NAME"), std::vector<quint32>({1, 2, 3, 4, 5}));
  EXPECT_EQ(testutil::walk(t, "ID"), std::vector<quint32>({5, 4, 3, 2, 1}));
}

// Many deletes at once write what one deleteRecord() after another would,
// byte for byte, held exclusively (the flags in one write; with a tag
// whose FOR looks at the flag, one by one) or shared; the record pointer
// stays. A crash at any of their writes leaves a table that opens with
// its index sound, before or after the deletes.
TEST(DeleteRecords, ManyAtOnceWriteWhatOneByOneWould) {
  struct Case {
    const char* what;
    bool shared;
    std::vector<TagSpec> tags;
  };
  const std::vector<Case> cases = {
      {"exclusive", false, kMemoTags},
      {"a FOR on the flag", false, {{"ID", "ID", "", false, false}, {"LIVE", "UPPER(NAME)", "!DELETED()", false, false}}},
      {"shared", true, kMemoTags},
  };
  auto make = [](const QTemporaryDir& dir, const std::vector<TagSpec>& tags) {
    const QString path = dir.filePath("MANY.DBF");
    QString error;
    EXPECT_TRUE(Table::create(path, {{"ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}}, tags, &error)) << error.toStdString();
    Table t;
    EXPECT_TRUE(t.open(path, false));
    for (int i = 1; i <= 10; ++i) {
      EXPECT_TRUE(t.append());
      t.fieldPut(0, rt::Value(i));
      t.fieldPut(1, rt::Value(QStringLiteral("Wein %1").arg(11 - i, 2, 10, QChar('0'))));
      EXPECT_TRUE(t.commit());
    }
    EXPECT_TRUE(t.goTo(3) && t.deleteRecord());
    return path;
  };
  const std::vector<quint32> named = {9, 2, 7, 2, 0, 99, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir many, one;
    const QString atOnce = make(many, c.tags), oneByOne = make(one, c.tags);
    {
      Table t;
      ASSERT_TRUE(t.open(atOnce, c.shared));
      ASSERT_TRUE(t.goTo(4));
      ASSERT_TRUE(t.deleteRecords(named)) << t.status().toStdString();
      EXPECT_EQ(t.recNo(), 4u);
      EXPECT_FALSE(t.isDeleted());
      EXPECT_EQ(testutil::walk(t, c.tags[1].name), std::vector<quint32>({10, 8, 6, 5, 4, 1}));
    }
    {
      Table t;
      ASSERT_TRUE(t.open(oneByOne, c.shared));
      for (quint32 r : {2, 7, 9}) ASSERT_TRUE(t.goTo(r) && t.deleteRecord());
    }
    for (const char* ext : {".DBF", ".CDX"})
      EXPECT_EQ(fileBytes(many.filePath(QStringLiteral("MANY") + ext)), fileBytes(one.filePath(QStringLiteral("MANY") + ext)))
          << ext;
  }

  QTemporaryDir dir;
  const QString path = make(dir, kMemoTags);
  int crashes = 0;
  for (int after = 0; after < 20; ++after) {
    QTemporaryDir work;
    for (const char* f : {"MANY.DBF", "MANY.CDX"}) ASSERT_TRUE(QFile::copy(dir.filePath(f), work.filePath(f)));
    const QString target = work.filePath("MANY.DBF");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScopedCrash crash("MANY", TableOperation::Delete, after);
      Table t;
      ::_exit(t.open(target, false) && t.deleteRecords(named) && t.close() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    Table t;
    ASSERT_TRUE(t.open(target, false)) << t.status().toStdString();
    EXPECT_FALSE(t.needsReindex()) << after;
    const std::vector<quint32> visible = testutil::walk(t, "ID");
    EXPECT_EQ(testutil::walk(t, "NAME"), std::vector<quint32>(visible.rbegin(), visible.rend())) << after;
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(visible, std::vector<quint32>({1, 4, 5, 6, 8, 10}));
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), kCrashExitCode) << after;
    ++crashes;
    EXPECT_TRUE(visible == std::vector<quint32>({1, 2, 4, 5, 6, 7, 8, 9, 10}) ||
                visible == std::vector<quint32>({1, 4, 5, 6, 8, 10}))
        << after;
  }
  EXPECT_GT(crashes, 1);
}
