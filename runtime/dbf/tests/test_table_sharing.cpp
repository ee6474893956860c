// Several table objects and several processes on one table: commits that
// write only their own fields, marks of live and dead writers.
#include "runtime/dbf/cdx.h"
#include "runtime/dbf/table.h"
#include "childtable.h"
#include "tablefixture.h"

#include <QFile>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

using namespace rt::dbf;
using testutil::walk;
using testutil::ChildTable;

namespace {

// W_ID N(5), JAHR N(4), PREIS N(8,2), NAME C(20), NOTIZ M; tags W_ID, NAME.
QString makeWineTable(const QTemporaryDir& dir) {
  const QString path = dir.filePath("WEIN.DBF");
  QString error;
  EXPECT_TRUE(Table::create(path,
                            {{"W_ID", 'N', 5, 0}, {"JAHR", 'N', 4, 0}, {"PREIS", 'N', 8, 2}, {"NAME", 'C', 20, 0},
                             {"NOTIZ", 'M', 10, 0}},
                            {{"W_ID", "W_ID", "", false, false}, {"NAME", "UPPER(NAME)", "", false, false}}, &error))
      << error.toStdString();
  return path;
}

void addWine(Table& t, int id, const QString& name, int year = 2000) {
  ASSERT_TRUE(t.append()) << t.status().toStdString();
  ASSERT_TRUE(t.fieldPut(0, rt::Value(id)));
  ASSERT_TRUE(t.fieldPut(1, rt::Value(year)));
  ASSERT_TRUE(t.fieldPut(3, rt::Value(name)));
  ASSERT_TRUE(t.commit()) << t.status().toStdString();
}

// Records 1..count with W_ID = id and NAME "Wein id", written exclusively.
void fillWines(const QString& path, int count) {
  Table t;
  ASSERT_TRUE(t.open(path, false));
  for (int id = 1; id <= count; ++id) {
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(0, rt::Value(id)));
    ASSERT_TRUE(t.fieldPut(1, rt::Value(QStringLiteral("Wein %1").arg(id))));
    ASSERT_TRUE(t.commit());
  }
}

}  // namespace

// The other half of the two-process tests (see childtable.h).
TEST(ChildTable, RunsCommands) {
  if (qgetenv("KELL_CHILD_TABLE") != "1") GTEST_SKIP() << "runs only as a child of the two-process tests";
  Table t;
  std::string line;
  while (std::getline(std::cin, line)) {
    const QString cmd = QString::fromStdString(line);
    const QString verb = cmd.section(' ', 0, 0);
    const QString a = cmd.section(' ', 1, 1), rest = cmd.section(' ', 2);
    bool good = false;
    QString text;
    if (verb == "open") good = t.open(cmd.section(' ', 1));
    else if (verb == "openx") good = t.open(cmd.section(' ', 1), false);
    else if (verb == "root") good = t.setMemoRoot(Memo{MemoType::Text, cmd.section(' ', 1).toLatin1()});
    else if (verb == "append") good = t.append();
    else if (verb == "goto") good = t.goTo(a.toUInt());
    else if (verb == "putn") good = t.fieldPut(a.toInt(), rt::Value(rest.toDouble()));
    else if (verb == "putc" || verb == "putm") good = t.fieldPut(a.toInt(), rt::Value(rest));
    else if (verb == "commit") good = t.commit();
    else if (verb == "delete") good = t.deleteRecord();
    else if (verb == "close") good = t.close();
    else if (verb == "count") good = true, text = QString::number(t.recCount());
    else if (verb == "appendmany") {
      good = true;
      for (int i = 0; good && i < a.toInt(); ++i) {
        good = t.append() && t.fieldPut(0, rt::Value(double(t.recNo()))) && t.fieldPut(1, rt::Value(0)) &&
               t.fieldPut(2, rt::Value(QStringLiteral("W%1/0").arg(t.recNo()))) && t.commit();
      }
    }
    else if (verb == "walk") {
      good = t.setOrder(a);
      for (t.goTop(); good && !t.eof(); t.skip()) text += QString::number(t.recNo()) + ' ';
    } else if (verb == "kill") {
      std::fflush(stdout);
      ::raise(SIGKILL);
    }
    const std::string answer =
        (good ? "ok " + text.trimmed() : "fail " + t.status()).toStdString();
    std::cout << "@@" << answer << std::endl;
  }
}

// --- Commits write only what their object changed ---------------------------------

class TwoObjects : public ::testing::TestWithParam<bool> {};

TEST_P(TwoObjects, ChangingDifferentFieldsKeepBothChanges) {
  const bool aFirst = GetParam();
  QTemporaryDir dir;
  const QString path = makeWineTable(dir);
  Table a, b;
  ASSERT_TRUE(a.open(path));
  addWine(a, 1, "Riesling", 1990);
  ASSERT_TRUE(b.open(path));
  ASSERT_TRUE(a.goTo(1));
  ASSERT_TRUE(b.goTo(1));
  ASSERT_TRUE(a.fieldPut(1, rt::Value(1111)));
  ASSERT_TRUE(a.fieldPut(4, rt::Value("Notiz von A")));
  ASSERT_TRUE(b.fieldPut(2, rt::Value(3)));
  ASSERT_TRUE(b.fieldPut(3, rt::Value("Silvaner")));
  Table& first = aFirst ? a : b;
  Table& second = aFirst ? b : a;
  ASSERT_TRUE(first.commit()) << first.status().toStdString();
  ASSERT_TRUE(second.commit()) << second.status().toStdString();
  for (Table* t : {&a, &b}) {
    EXPECT_EQ(t->fieldGet(1).toNumber(), 1111.0);
    EXPECT_EQ(t->fieldGet(2).toNumber(), 3.0);
    EXPECT_EQ(t->fieldGet(3).toString().trimmed(), "Silvaner");
    EXPECT_EQ(t->fieldGet(4).toString(), "Notiz von A");
  }
  a.close();
  b.close();
  Table c;
  ASSERT_TRUE(c.open(path));
  EXPECT_EQ(c.fieldGet(1).toNumber(), 1111.0);
  EXPECT_EQ(c.fieldGet(2).toNumber(), 3.0);
  EXPECT_EQ(c.fieldGet(4).toString(), "Notiz von A");
  EXPECT_EQ(walk(c, "NAME"), std::vector<quint32>{1});
  ASSERT_TRUE(c.seek(rt::Value("SILVANER"), false));
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, TwoObjects, ::testing::Bool());

TEST(TwoObjectsOnOneRecord, TheSameFieldGoesToTheLaterCommitAndReadersSeeTheStoredValues) {
  QTemporaryDir dir;
  const QString path = makeWineTable(dir);
  Table a, b, reader;
  ASSERT_TRUE(a.open(path));
  addWine(a, 1, "Riesling", 1990);
  ASSERT_TRUE(b.open(path));
  ASSERT_TRUE(reader.open(path));
  EXPECT_EQ(reader.fieldGet(1).toNumber(), 1990.0);
  ASSERT_TRUE(b.fieldPut(1, rt::Value(2002)));
  ASSERT_TRUE(a.fieldPut(1, rt::Value(2001)));
  ASSERT_TRUE(a.fieldPut(2, rt::Value(9.5)));
  ASSERT_TRUE(a.commit());
  // b's own uncommitted change stays on top of what a stored.
  EXPECT_EQ(b.fieldGet(1).toNumber(), 2002.0);
  EXPECT_EQ(b.fieldGet(2).toNumber(), 9.5);
  EXPECT_EQ(reader.fieldGet(1).toNumber(), 2001.0);  // without a move
  ASSERT_TRUE(b.commit());
  EXPECT_EQ(reader.fieldGet(1).toNumber(), 2002.0);
  EXPECT_EQ(a.fieldGet(1).toNumber(), 2002.0);
  // A delete writes only the deleted flag.
  ASSERT_TRUE(a.fieldPut(3, rt::Value("Nicht gespeichert")));
  ASSERT_TRUE(b.deleteRecord());
  EXPECT_TRUE(reader.isDeleted());
  ASSERT_TRUE(a.rollback());
  EXPECT_TRUE(a.isDeleted());
  EXPECT_EQ(a.fieldGet(3).toString().trimmed(), "Riesling");
}

TEST(TwoProcesses, ChangingDifferentFieldsOfOneRecordKeepBothChanges) {
  for (const bool childFirst : {true, false}) {
    QTemporaryDir dir;
    const QString path = makeWineTable(dir);
    {
      Table t;
      ASSERT_TRUE(t.open(path));
      addWine(t, 1, "Riesling", 1990);
    }
    ChildTable child;
    ASSERT_TRUE(child.ok("open " + path));
    Table t;
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(child.ok("putn 1 1111"));
    ASSERT_TRUE(t.fieldPut(2, rt::Value(3)));
    ASSERT_TRUE(t.fieldPut(4, rt::Value("Notiz")));
    if (childFirst) {
      ASSERT_TRUE(child.ok("commit"));
    }
    ASSERT_TRUE(t.commit()) << t.status().toStdString();
    if (!childFirst) {
      ASSERT_TRUE(child.ok("commit"));
    }
    ASSERT_TRUE(child.ok("close"));
    ASSERT_TRUE(t.refresh());
    EXPECT_EQ(t.fieldGet(1).toNumber(), 1111.0) << childFirst;
    EXPECT_EQ(t.fieldGet(2).toNumber(), 3.0) << childFirst;
    EXPECT_EQ(t.fieldGet(4).toString(), "Notiz") << childFirst;
  }
}

// --- Walks served from the read-ahead buffer ----------------------------------------

// A walk that has read ahead goes on after another writer (another process,
// or another object of this one) changed a record ahead of it and deleted
// the next: it reads the stored values and hides the deleted record.
TEST(SharedWalk, GoesOnWithWhatAnotherWriterCommittedAhead) {
  struct Case {
    const char* order;
    bool withIndex;
    bool otherProcess;
  };
  for (const Case c : {Case{"", true, true}, Case{"W_ID", true, true}, Case{"", false, true}, Case{"W_ID", true, false}}) {
    SCOPED_TRACE(std::string(c.order) + (c.withIndex ? " index" : " no index") + (c.otherProcess ? " process" : " object"));
    QTemporaryDir dir;
    const QString path = dir.filePath("WEIN.DBF");
    QString error;
    ASSERT_TRUE(Table::create(path, {{"W_ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}},
                              c.withIndex ? std::vector<TagSpec>{{"W_ID", "W_ID", "", false, false}} : std::vector<TagSpec>{},
                              &error));
    const int records = 2000;  // several blocks of the buffer
    ASSERT_NO_FATAL_FAILURE(fillWines(path, records));
    Table t;
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(t.setOrder(QString::fromLatin1(c.order)));
    ASSERT_TRUE(t.goTop());
    ASSERT_TRUE(t.skip(9));
    ASSERT_EQ(t.recNo(), 10u);
    EXPECT_EQ(t.fieldGet(1).toString().trimmed(), "Wein 10");
    if (c.otherProcess) {
      ChildTable child;
      ASSERT_TRUE(child.ok("open " + path));
      ASSERT_TRUE(child.ok("goto 15"));
      ASSERT_TRUE(child.ok("putc 1 Spaetlese"));
      ASSERT_TRUE(child.ok("commit"));
      ASSERT_TRUE(child.ok("goto 16"));
      ASSERT_TRUE(child.ok("delete"));
      ASSERT_TRUE(child.ok("close"));
    } else {
      Table other;
      ASSERT_TRUE(other.open(path));
      ASSERT_TRUE(other.goTo(15));
      ASSERT_TRUE(other.fieldPut(1, rt::Value("Spaetlese")));
      ASSERT_TRUE(other.commit());
      ASSERT_TRUE(other.goTo(16));
      ASSERT_TRUE(other.deleteRecord());
    }
    std::vector<quint32> seen;
    for (; !t.eof(); t.skip()) {
      seen.push_back(t.recNo());
      const QString name = t.fieldGet(1).toString().trimmed();
      EXPECT_EQ(name, t.recNo() == 15 ? QString("Spaetlese") : QStringLiteral("Wein %1").arg(t.recNo()));
    }
    EXPECT_EQ(seen.size(), size_t(records - 9 - 1));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 16u), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 15u), 1);
    EXPECT_EQ(seen.back(), quint32(records));
  }
}

// A run's walk keeps its check of the buffer from move to move: a change
// another process commits far ahead is seen when the walk gets there (the
// block there is filled after the commit), every record it reads is whole,
// and a form that moves onto a changed record behind the walk's buffer sees
// the commit at once.
TEST(SharedWalk, ARunsWalkSeesCommitsFromItsNextBlockOnAndAFormAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath("WEIN.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path, {{"W_ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}}, {{"W_ID", "W_ID", "", false, false}},
                            &error));
  const int records = 2000;  // several blocks of the buffer
  ASSERT_NO_FATAL_FAILURE(fillWines(path, records));
  int round = 0;
  for (const char* order : {"", "W_ID"}) {
    SCOPED_TRACE(order);
    ++round;
    Table walk, form;
    ASSERT_TRUE(walk.open(path));
    ASSERT_TRUE(form.open(path));
    walk.setRunWalk(true);
    ASSERT_TRUE(walk.setOrder(QString::fromLatin1(order)));
    ASSERT_TRUE(walk.goTop());
    ASSERT_TRUE(walk.skip(9));
    ASSERT_EQ(walk.recNo(), 10u);
    const QString early = QStringLiteral("Spaet%1").arg(round), late = QStringLiteral("Eiswein%1").arg(round);
    {
      ChildTable child;
      ASSERT_TRUE(child.ok("open " + path));
      ASSERT_TRUE(child.ok("goto 12"));
      ASSERT_TRUE(child.ok("putc 1 " + early));
      ASSERT_TRUE(child.ok("commit"));
      ASSERT_TRUE(child.ok("goto 1900"));
      ASSERT_TRUE(child.ok("putc 1 " + late));
      ASSERT_TRUE(child.ok("commit"));
      ASSERT_TRUE(child.ok("close"));
    }
    ASSERT_TRUE(walk.skip());
    EXPECT_EQ(walk.fieldGet(1).toString().trimmed(), "Wein 11");
    ASSERT_TRUE(form.goTo(12));
    EXPECT_EQ(form.fieldGet(1).toString().trimmed(), early);
    int seen = 1;
    ASSERT_TRUE(walk.skip());
    for (; !walk.eof(); walk.skip()) {
      ++seen;
      const QString name = walk.fieldGet(1).toString().trimmed();
      const quint32 r = walk.recNo();
      if (r == 12) EXPECT_TRUE(name == early || name == "Wein 12") << name.toStdString();
      else EXPECT_EQ(name, r == 1900 ? late : QStringLiteral("Wein %1").arg(r));
    }
    EXPECT_EQ(seen, records - 10);
  }
}

// Another process commits (appends) while this one walks in both orders and
// edits: every record a move reads is one that a commit wrote whole (its
// name matches its id and generation), never bytes of a read-ahead block
// that the check against the other process's commit dropped.
TEST(SharedWalk, ReadsOnlyWholeRecordsWhileAnotherProcessCommits) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QTemporaryDir dir;
    const QString path = dir.filePath("WEIN.DBF");
    QString error;
    ASSERT_TRUE(Table::create(path, {{"W_ID", 'N', 6, 0}, {"GEN", 'N', 6, 0}, {"NAME", 'C', 24, 0}},
                              {{"W_ID", "W_ID", "", false, false}}, &error));
    Table t;
    ASSERT_TRUE(t.open(path));
    for (int id = 1; id <= 600; ++id) {  // a few blocks of the buffer before the other starts
      ASSERT_TRUE(t.append());
      ASSERT_TRUE(t.fieldPut(0, rt::Value(id)));
      ASSERT_TRUE(t.fieldPut(1, rt::Value(0)));
      ASSERT_TRUE(t.fieldPut(2, rt::Value(QStringLiteral("W%1/0").arg(id))));
      ASSERT_TRUE(t.commit());
    }
    ChildTable child;
    ASSERT_TRUE(child.ok("open " + path));
    child.send("appendmany 2500");
    int generation = 0, reads = 0, bad = 0;
    std::optional<QString> answer;
    for (int walk = 0; !(answer = child.answered()); ++walk) {
      ASSERT_TRUE(t.setOrder(walk % 2 ? "W_ID" : ""));
      for (t.goTop(); !t.eof(); t.skip()) {
        ++reads;
        const int id = int(t.fieldGet(0).toNumber());
        const QString name = t.fieldGet(2).toString().trimmed();
        const bool appendedOnly = id == 0 && name.isEmpty();  // appended, its commit still to come
        const QString whole = QStringLiteral("W%1/%2").arg(id).arg(int(t.fieldGet(1).toNumber()));
        if (!appendedOnly && (id != int(t.recNo()) || name != whole)) {
          ADD_FAILURE() << "record " << t.recNo() << " read as " << id << " " << name.toStdString();
          if (++bad > 5) return;
        }
        if (!appendedOnly && t.recNo() % 97 == 0) {
          ++generation;
          ASSERT_TRUE(t.fieldPut(1, rt::Value(generation)));
          ASSERT_TRUE(t.fieldPut(2, rt::Value(QStringLiteral("W%1/%2").arg(id).arg(generation))));
          ASSERT_TRUE(t.commit()) << t.status().toStdString();
        }
      }
    }
    EXPECT_EQ(*answer, "ok");
    EXPECT_GT(reads, 0);
    ASSERT_TRUE(child.ok("close"));
    t.close();
    const QString out = testutil::python(
        "import dbf,sys\n"
        "t=dbf.Table(sys.argv[1])\n"
        "t.open()\n"
        "bad=[r.w_id for r in t if r.name.strip()!='W%d/%d'%(r.w_id,r.gen)]\n"
        "print(len(t), bad)\n",
        {path});
    EXPECT_EQ(out.trimmed(), "3100 []") << out.toStdString();
  }
}

// A run's seeks and its moves to the top and bottom of an order look in the
// index without the read lock while nobody writes. Another process appends
// and commits meanwhile (its keys split the index's pages): every seek
// finds each record committed before the other process began, every record
// found is whole and under its own key, the bottom never goes back, and
// once the other process is done a seek finds its last record.
TEST(SharedWalk, SeeksOfARunSeeEveryCommitWholeWhileAnotherProcessCommits) {
  QTemporaryDir dir;
  const QString path = dir.filePath("WEIN.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path, {{"W_ID", 'N', 6, 0}, {"GEN", 'N', 6, 0}, {"NAME", 'C', 24, 0}},
                            {{"W_ID", "W_ID", "", false, false}}, &error));
  {
    Table t;
    ASSERT_TRUE(t.open(path, false));
    for (int id = 1; id <= 600; ++id) {
      ASSERT_TRUE(t.append());
      ASSERT_TRUE(t.fieldPut(0, rt::Value(id)));
      ASSERT_TRUE(t.fieldPut(1, rt::Value(0)));
      ASSERT_TRUE(t.fieldPut(2, rt::Value(QStringLiteral("W%1/0").arg(id))));
      ASSERT_TRUE(t.commit());
    }
  }
  Table run;
  ASSERT_TRUE(run.open(path));
  run.setRunWalk(true);
  ASSERT_TRUE(run.setOrder("W_ID"));
  auto whole = [&run] {
    const int id = int(run.fieldGet(0).toNumber());
    return id == int(run.recNo()) && run.fieldGet(2).toString().trimmed() == QStringLiteral("W%1/0").arg(id);
  };
  ChildTable child;
  ASSERT_TRUE(child.ok("open " + path));
  child.send("appendmany 2500");
  int seeks = 0, bad = 0, bottom = 0;
  std::optional<QString> answer;
  for (int round = 0; !(answer = child.answered()); ++round) {
    for (int id = 1 + round % 7; id <= 3100; id += 7) {
      ++seeks;
      const bool found = run.seek(rt::Value(id), false);
      if ((id <= 600 && !found) || (found && !whole())) {
        ADD_FAILURE() << "seek " << id << (found ? " read record " : " found nothing, at ") << run.recNo();
        if (++bad > 5) return;
      }
    }
    ASSERT_TRUE(run.goBottom());
    const int last = int(run.fieldGet(0).toNumber());
    EXPECT_TRUE(whole()) << run.recNo();
    EXPECT_GE(last, bottom);
    bottom = last;
    ASSERT_TRUE(run.goTop());
    EXPECT_EQ(run.recNo(), 1u);
  }
  EXPECT_EQ(*answer, "ok");
  EXPECT_GT(seeks, 0);
  EXPECT_TRUE(run.seek(rt::Value(3100), false));
  EXPECT_TRUE(whole());
  ASSERT_TRUE(run.goBottom());
  EXPECT_EQ(run.recNo(), 3100u);
  ASSERT_TRUE(child.ok("close"));
}

// --- Marks of live and dead writers ------------------------------------------------

namespace {

char markByte(const QString& path) { return testutil::fileBytes(path).at(14); }

// Every record of the table in every tag, and the tags hold nothing else.
void expectEveryRecordInEveryTag(const QString& cdxPath, quint32 records) {
  CdxFile cdx;
  ASSERT_TRUE(cdx.open(cdxPath, true));
  EXPECT_FALSE(cdx.needsRebuild());
  for (int i = 0; i < cdx.tagCount(); ++i) {
    if (cdx.tag(i)->name() == "W_ID") cdx.tag(i)->setKeyType('N');
    std::set<quint32> seen;
    for (const CdxEntry& e : cdx.tag(i)->entries()) seen.insert(e.recno);
    EXPECT_EQ(seen.size(), size_t(records)) << cdx.tag(i)->name().toStdString();
    EXPECT_EQ(seen.empty() ? 0u : *seen.rbegin(), records);
  }
}

QStringList& journalLines() {
  static QStringList lines;
  return lines;
}

struct RecordingJournal {
  RecordingJournal() {
    journalLines().clear();
    engineSettings().journal = [](const QString& line) { journalLines() << line; };
  }
  ~RecordingJournal() { engineSettings().journal = nullptr; }
};

}  // namespace

TEST(CrashMark, ACopiedTableWithItsMarkSetIsRepairedAtTheFirstOpen) {
  QTemporaryDir dir;
  const QString path = makeWineTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    for (int i = 1; i <= 4; ++i) addWine(t, i, QStringLiteral("Wein %1").arg(i));
  }
  // A crash during a commit: the mark set, one name changed without its key.
  QByteArray bytes = testutil::fileBytes(path);
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  const int reclen = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
  bytes.replace(header + reclen + 1 + 5 + 4 + 8, 6, "Zander");
  bytes[14] = 1;
  QTemporaryDir copy;
  for (const char* name : {"WEIN.DBF", "WEIN.FPT", "WEIN.CDX"}) ASSERT_TRUE(QFile::copy(dir.filePath(name), copy.filePath(name)));
  {
    QFile f(copy.filePath("WEIN.DBF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  RecordingJournal journal;
  Table t;
  ASSERT_TRUE(t.open(copy.filePath("WEIN.DBF"))) << t.status().toStdString();
  EXPECT_FALSE(t.needsReindex());
  ASSERT_EQ(journalLines().size(), 1);
  EXPECT_TRUE(journalLines()[0].contains("WEIN.DBF")) << journalLines()[0].toStdString();
  ASSERT_TRUE(t.setOrder("NAME")) << t.status().toStdString();
  ASSERT_TRUE(t.seek(rt::Value("ZANDER"), false));
  EXPECT_EQ(t.recNo(), 2u);
  addWine(t, 5, "Neu");
  EXPECT_EQ(walk(t, "NAME"), (std::vector<quint32>{5, 1, 3, 4, 2}));
  t.close();
  EXPECT_EQ(markByte(copy.filePath("WEIN.DBF")), '\0');
  expectEveryRecordInEveryTag(copy.filePath("WEIN.CDX"), 5);
}

TEST(LiveWriter, AnAppendWaitingForItsCommitIsNoCrash) {
  QTemporaryDir dir;
  const QString path = makeWineTable(dir);
  {
    Table t;
    ASSERT_TRUE(t.open(path));
    addWine(t, 1, "Erster");
  }
  ChildTable a;
  ASSERT_TRUE(a.ok("open " + path));
  ASSERT_TRUE(a.ok("append"));  // waits for its user
  EXPECT_EQ(markByte(path), 3);
  RecordingJournal journal;
  Table b;
  ASSERT_TRUE(b.open(path));
  EXPECT_FALSE(b.needsReindex());
  EXPECT_EQ(walk(b, "NAME"), std::vector<quint32>{1});  // a's record has no keys yet
  addWine(b, 3, "Dritter");
  EXPECT_EQ(markByte(path), 3);  // a still waits
  ASSERT_TRUE(a.ok("putn 0 2"));
  ASSERT_TRUE(a.ok("putc 3 Zweiter"));
  ASSERT_TRUE(a.ok("commit"));
  EXPECT_EQ(markByte(path), '\0');
  EXPECT_EQ(walk(b, "NAME"), (std::vector<quint32>{3, 1, 2}));
  EXPECT_EQ(walk(b, "W_ID"), (std::vector<quint32>{1, 2, 3}));
  EXPECT_FALSE(b.needsReindex());
  EXPECT_EQ(a.run("walk NAME"), "ok 3 1 2");
  ASSERT_TRUE(a.ok("close"));
  b.close();
  EXPECT_TRUE(journalLines().isEmpty());
  expectEveryRecordInEveryTag(dir.filePath("WEIN.CDX"), 3);
}

TEST(DeadWriter, AppendedRecordsOfAKilledWriterGetTheirKeys) {
  for (const bool openedBefore : {true, false}) {
    QTemporaryDir dir;
    const QString path = makeWineTable(dir);
    {
      Table t;
      ASSERT_TRUE(t.open(path));
      addWine(t, 1, "Erster");
    }
    RecordingJournal journal;
    Table b;
    if (openedBefore) {
      ASSERT_TRUE(b.open(path));
    }
    {
      ChildTable a;
      ASSERT_TRUE(a.ok("open " + path));
      ASSERT_TRUE(a.ok("append"));
      ASSERT_TRUE(a.ok("append"));  // the first one is committed by leaving it
      a.run("kill");
    }
    EXPECT_EQ(markByte(path), 3);
    if (openedBefore) {
      // The next commit finds the dead writer's record without keys.
      ASSERT_TRUE(b.goTo(1));
      ASSERT_TRUE(b.fieldPut(4, rt::Value("nur ein Memo")));
      ASSERT_TRUE(b.commit()) << b.status().toStdString();
    } else {
      ASSERT_TRUE(b.open(path));  // the open finds it
    }
    EXPECT_FALSE(b.needsReindex());
    EXPECT_EQ(markByte(path), '\0') << openedBefore;
    ASSERT_EQ(journalLines().size(), 1) << openedBefore;
    EXPECT_TRUE(journalLines()[0].contains("1 Sätzen")) << journalLines()[0].toStdString();
    EXPECT_EQ(walk(b, "W_ID"), (std::vector<quint32>{2, 3, 1}));
    b.close();
    expectEveryRecordInEveryTag(dir.filePath("WEIN.CDX"), 3);
    // The rebuild agrees, and an independent reader reads every record.
    Table x;
    ASSERT_TRUE(x.open(path, false));
    ASSERT_TRUE(x.reindex());
    x.close();
    expectEveryRecordInEveryTag(dir.filePath("WEIN.CDX"), 3);
    const QString out = testutil::python(
        "import dbf,sys\n"
        "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
        "t.open()\n"
        "print(len(t), [r.name.strip() for r in t])\n",
        {path});
    EXPECT_EQ(out.trimmed(), "3 ['Erster', '', '']") << out.toStdString();
  }
}

TEST(ReadOnlyFiles, AnAppendIsRefusedBeforeAnythingIsWritten) {
  for (const char* which : {"WEIN.CDX", "WEIN.FPT"}) {
    QTemporaryDir dir;
    const QString path = makeWineTable(dir);
    {
      Table t;
      ASSERT_TRUE(t.open(path));
      addWine(t, 1, "Erster");
    }
    const QByteArray before = testutil::fileBytes(path);
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(which), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Table t;
    ASSERT_TRUE(t.open(path));
    EXPECT_FALSE(t.append());
    EXPECT_TRUE(t.status().contains(dir.filePath(which))) << t.status().toStdString();
    EXPECT_TRUE(t.status().contains("schreibgeschützt")) << t.status().toStdString();
    EXPECT_EQ(t.recCount(), 1u);
    ASSERT_TRUE(t.fieldPut(4, rt::Value("Memo")));
    EXPECT_FALSE(t.commit());
    t.close();
    EXPECT_EQ(testutil::fileBytes(path), before) << which;  // no record, no mark
  }
}

TEST(IndexTime, EveryWriteGivesTheIndexTheTablesChangeTime) {
  QTemporaryDir dir;
  const QString path = makeWineTable(dir);
  const QString cdxPath = dir.filePath("WEIN.CDX");
  auto mtime = [](const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return std::pair<qint64, qint64>(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  };
  auto age = [&](const QString& file) {
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), old, 0);
  };
  for (const bool shared : {true, false}) {
    {
      Table t;
      ASSERT_TRUE(t.open(path));
      if (t.recCount() == 0) addWine(t, 1, "Erster");
    }
    age(path);
    age(cdxPath);
    Table t;
    ASSERT_TRUE(t.open(path, shared));
    ASSERT_TRUE(t.fieldPut(4, rt::Value(QStringLiteral("Memo %1").arg(shared))));  // no key changes
    ASSERT_TRUE(t.commit());
    if (shared) {
      EXPECT_EQ(mtime(cdxPath), mtime(path));
    }
    ASSERT_TRUE(t.close());
    EXPECT_NE(mtime(path).first, 1000000000) << shared;
    EXPECT_EQ(mtime(cdxPath), mtime(path)) << shared;
  }
}

// --- Writes under one hold of the write lock --------------------------------------

// Commits between beginWrites() and endWrites() write what the same
// commits one by one write (the commit counter aside); meanwhile another
// process's read waits, and afterwards it sees every commit of the hold.
TEST(HeldWrites, CommitsOfAHoldWriteWhatTheyWriteAloneAndAreSeenTogether) {
  auto withoutCounters = [](QByteArray bytes, bool dbf) {
    if (dbf) bytes.replace(1, 3, QByteArray(3, '\0')).replace(20, 4, QByteArray(4, '\0'));
    else bytes.replace(8, 4, QByteArray(4, '\0'));
    return bytes;
  };
  std::vector<std::pair<QByteArray, QByteArray>> files;
  for (const bool held : {false, true}) {
    QTemporaryDir dir;
    const QString path = makeWineTable(dir);
    {
      Table t;
      ASSERT_TRUE(t.open(path));
      addWine(t, 1, "Riesling");
    }
    ChildTable child;
    ASSERT_TRUE(child.ok("open " + path));
    Table t;
    ASSERT_TRUE(t.open(path));
    if (held) {
      ASSERT_TRUE(t.beginWrites());
    }
    addWine(t, 2, "Silvaner");
    ASSERT_TRUE(t.goTo(1));
    ASSERT_TRUE(t.fieldPut(3, rt::Value("Kerner")));
    ASSERT_TRUE(t.commit());
    if (held) {
      // (No look at the file here: closing a descriptor on it would give
      // up this process's locks.)
      child.send("walk NAME");
      QThread::msleep(300);
      const auto early = child.answered();
      EXPECT_FALSE(early) << "a read while the lock is held: " << early.value_or("").toStdString();
      t.endWrites();
    } else {
      child.send("walk NAME");
    }
    std::optional<QString> answer;
    for (int i = 0; i < 1000 && !(answer = child.answered()); ++i) QThread::msleep(10);
    EXPECT_EQ(answer.value_or("none"), "ok 1 2") << held;
    ASSERT_TRUE(child.ok("close"));
    ASSERT_TRUE(t.close());
    EXPECT_EQ(testutil::fileBytes(path).at(14), 0) << held;
    files.emplace_back(withoutCounters(testutil::fileBytes(path), true),
                       withoutCounters(testutil::fileBytes(dir.filePath("WEIN.CDX")), false));
  }
  EXPECT_EQ(files[0].first, files[1].first);
  EXPECT_EQ(files[0].second, files[1].second);
}
