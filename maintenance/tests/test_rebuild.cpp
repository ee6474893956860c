/*
 * Exercises the index rebuild from single tables up to the dialog and to crashes in the middle of
 * a write. INDEX walks the catalogue, packs each table, builds its tags and reports each step to a
 * view; most tests switch the repair pass off to look at this walk alone. The fixture supplies a
 * temporary data directory, a journal and recorded message boxes. Dialog tests watch events
 * through a filter on the application and use the rebuild hold to act at the end of the run. The
 * last test repeats the build of one table with a fault at each write in turn and then lets the
 * next start mend it.
 */
#include "maintenance/catalogue.h"
#include "maintenance/indexrebuild.h"
#include "maintenance/tests/catalogue_fixture.h"
#include "runtime/core/messages.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mtest;

namespace {

// Keeps each painted step as text and width, so a test can check the first, the last and any step
// in between after the run.
struct RecordingView : RebuildView {
  QStringList percentLines, tableLines;
  std::vector<int> widths;
  void paint(const QString& percentLine, const QString& tableLine, int barWidth) override {
    percentLines << percentLine;
    tableLines << tableLine;
    widths.push_back(barWidth);
  }
};

class RebuildTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString dir;
  rt::ScopedRecordingMessages boxes;
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = tmp.path() + "/";
    qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
    journal::resetForTests();
  }
  // A table that does not open gives the one-element list "<not open>", which also fails a
  // comparison of names, not only one of counts.
  QStringList tagsOf(const QString& table) {
    rt::dbf::Table t;
    if (!t.open(dir + table, true, true)) return {"<not open>"};
    return t.orderNames();
  }
};

TEST_F(RebuildTest, WholeCatalogueWithProgressTexts) {
  makeCatalogueTables(dir);
  // Deleted rows go with the pack; a damaged old index is replaced.
  {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(dir + "LAND", false));
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(t.append());
      t.fieldPut(t.fieldIndex("L_ID"), rt::Value(double(i)));
      t.commit();
    }
    // Row 2 of three is deleted, so the pack must leave 2 records.
    t.goTo(2);
    t.deleteRecord();
  }
  writeFile(dir + "WEINSTAM.CDX", "not an index at all");
  RecordingView view;
  INDEX index(dir, &view);
  index.setRepairPass(false);
  EXPECT_TRUE(index.run());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(view.percentLines.front(), "Indexiert          0 %");
  EXPECT_EQ(view.percentLines.back(), "Indexiert        100 %");
  EXPECT_EQ(view.tableLines.back(), "Datenbank : WEINSTIL  Index :BEZ");
  EXPECT_TRUE(view.tableLines.contains("Datenbank : JAHRBEUR  Index : "));  // before the pack
  EXPECT_TRUE(view.tableLines.contains("Datenbank : JAHRBEUR  Index :GIDWTIDJAHR"));
  // The bar grows by a whole number of pixels per tag: 338 * 0.8 is cut to 270, 270 / 86 gives 3,
  // and 86 steps of 3 end at 258, short of the full 270.
  EXPECT_EQ(view.widths.back(), 86 * (int(338 * 0.8) / 86));
  for (const CatalogueEntry& entry : tableCatalogue())
    EXPECT_EQ(tagsOf(entry.table).size(), qsizetype(entry.tags.size())) << entry.table.toStdString();
  rt::dbf::Table land;
  ASSERT_TRUE(land.open(dir + "LAND"));
  EXPECT_EQ(land.recCount(), 2u);
  // No old index is left beside the new ones.
  EXPECT_EQ(QDir(dir).entryList({"*.alt*"}, QDir::Files), QStringList());
  // The start-up finds nothing to rebuild: every table (packed with its
  // copy or, keeping all its rows, in place) has its index, of its time.
  land.close();
  EXPECT_EQ(tablesWithoutIndex(dir, standardTableFiles()), QStringList());
  // Table and index must carry the same time, since the start-up check above relies on an index
  // being of its table's time.
  for (const CatalogueEntry& entry : tableCatalogue())
    EXPECT_EQ(QFileInfo(dir + entry.table + ".DBF").lastModified(), QFileInfo(dir + entry.table + ".CDX").lastModified())
        << entry.table.toStdString();
}

TEST_F(RebuildTest, MissingTableIsReportedAndTheRestRebuilt) {
  makeCatalogueTables(dir);
  // TIPS is entry 16 of 35, so WEINSTIL, the last entry, shows that the walk went on after the
  // failure.
  QFile::remove(dir + "TIPS.DBF");
  RecordingView view;
  INDEX index(dir, &view);
  index.setRepairPass(false);
  EXPECT_FALSE(index.run());
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("TIPS nicht verfügbar !")});
  EXPECT_EQ(tagsOf("WEINSTIL").size(), 2);
  // TIPS is skipped with its one tag, so the run ends without a 100 % line.
  EXPECT_NE(view.percentLines.back(), "Indexiert        100 %");
}

TEST_F(RebuildTest, TableThatCannotBeOpenedKeepsItsIndex) {
  makeCatalogueTables(dir);
  {
    INDEX first(dir);
    first.setRepairPass(false);
    ASSERT_TRUE(first.run());
  }
  // The bytes are taken before the second run, to show afterwards that the index was neither
  // deleted nor rewritten.
  const QByteArray index = readFile(dir + "LAND.CDX");
  rt::dbf::Table holder;  // another object holds the table: no exclusive open
  ASSERT_TRUE(holder.open(dir + "LAND", true, true));
  INDEX again(dir);
  again.setRepairPass(false);
  EXPECT_FALSE(again.run());
  holder.close();
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("LAND nicht verfügbar !")});
  EXPECT_EQ(readFile(dir + "LAND.CDX"), index);
}

TEST_F(RebuildTest, WriteProtectedIndexLeavesTheTableUntouched) {
  makeCatalogueTables(dir);
  {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(dir + "FARBE", false));
    ASSERT_TRUE(t.append());
    t.commit();
    // The deleted row is there for the pack to remove. If the pack ran before the index was found
    // to be locked, the table's bytes would change.
    t.deleteRecord();
  }
  writeFile(dir + "FARBE.CDX", "old index");
  QFile::setPermissions(dir + "FARBE.CDX", QFileDevice::ReadOwner);
  const QByteArray table = readFile(dir + "FARBE.DBF");
  INDEX index(dir);
  index.setRepairPass(false);
  EXPECT_FALSE(index.run());
  // The first box comes from removing the index, the second from giving up on the table; both are
  // errors.
  EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8("Fehler beim löschen der Alten Index-Datei"),
                                        QString::fromUtf8("FARBE nicht verfügbar !")}));
  EXPECT_EQ(readFile(dir + "FARBE.CDX"), QByteArray("old index"));
  EXPECT_EQ(readFile(dir + "FARBE.DBF"), table);
  for (const auto& box : boxes.shown) EXPECT_EQ(box.caption, "Fehler");
}

TEST_F(RebuildTest, TagThatCannotBeMadeIsNamedAndTheOthersAreBuilt) {
  makeTable(dir + "LAND.DBF", {N("L_ID", 3), C("BEZEICHNUN", 30)}, {{1.0, "A"}});
  // Replaces the catalogue by a single LAND entry, following the same numbered protocol: entry 0
  // answers the tag count, entry 1 fills the table and tags, and any other number answers false,
  // which ends the walk.
  struct OneTable : WINDEX {
    QString d;
    QString GETPFAD() const override { return d; }
    rt::Value GETDBUNDINDEX(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) const override {
      tags.clear();
      if (entry == 0) return rt::Value(3.0);
      if (entry != 1) return rt::Value(false);
      table = "LAND";
      // FEHLT+ names an unknown field and lacks its second operand, so this tag cannot be built;
      // it stands in the middle to show that the tag after it is still made.
      tags = {{"L_ID", "L_ID", {}, false, false}, {"KAPUTT", "FEHLT+", {}, false, false},
              {"BEZ", "BEZEICHNUN", {}, false, false}};
      return rt::Value(true);
    }
  } w;
  w.d = dir;
  EXPECT_FALSE(w.run());
  EXPECT_EQ(boxes.texts(), QStringList{"Indextag : KAPUTT konnte nicht erstellt werden"});
  EXPECT_EQ(tagsOf("LAND"), QStringList({"L_ID", "BEZ"}));  // in the order they were made
  // A tag that fails still counts as a step, so the line reaches 100 %, unlike a table that is
  // skipped whole.
  EXPECT_EQ(w.percentLine(), "Indexiert        100 %");
}

TEST_F(RebuildTest, InitSynonymRebuildsTheMainNames) {
  makeTable(dir + "TRAUBEN.DBF", {N("T_ID", 5), C("NAME", 30), L("SYSTEM")},
            {{1.0, "Riesling", true}, {2.0, "Eigene", false}});
  // The mixed-case file name is deliberate input: the table is later opened as TSYNONYM.
  makeTable(dir + "Tsynonym.dbf", {N("T_ID", 5), C("SYNONYM", 30), C("BEMERKUNG", 30), N("HAUPTNAME", 1), L("SYSTEM")},
            {{1.0, "Alt", "", 1.0, true}, {1.0, "Rheinriesling", "x", 2.0, true}});
  // Rows with HAUPTNAME 1 are main names and are made anew from TRAUBEN, one per grape, with the
  // grape's SYSTEM flag. "Alt" goes, the true synonym "Rheinriesling" stays, and Riesling and
  // Eigene are appended.
  INITSYNONYM(dir);
  rt::dbf::Table t;
  ASSERT_TRUE(t.open(dir + "TSYNONYM"));
  QStringList rows;
  for (t.goTop(); !t.eof(); t.skip())
    rows << t.fieldGet(1).toString().trimmed() + "/" + QString::number(t.fieldGet(3).toNumber()) + "/" +
                (t.fieldGet(4).toLogic() ? "S" : "-");
  EXPECT_EQ(rows, QStringList({"Rheinriesling/2/S", "Riesling/1/S", "Eigene/1/-"}));
  // Two old rows plus two appended ones; the walk above skips the deleted one and so lists three.
  EXPECT_EQ(t.recCount(), 4u);  // the old main name stays, deleted, until the pack
}

TEST_F(RebuildTest, MenuQuestionDeclinedDoesNothing) {
  makeCatalogueTables(dir);
  boxes.answers = {rt::MsgResult::No};
  int closed = 0;
  // The second callback stands for closing the windows. After No it must not have run, and no
  // index may exist.
  EXPECT_FALSE(STARTINDEX(nullptr, dir, {[] { return true; }, [&] { ++closed; }}));
  EXPECT_EQ(closed, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("Vor dem Indexieren müssen alle Fenster\ngeschlossen werden.\n"
                                                   "Wollen Sie weiter machen ?"));
  EXPECT_FALSE(QFile::exists(dir + "LAND.CDX"));
  boxes.answers = {rt::MsgResult::Yes};
  EXPECT_TRUE(STARTINDEX(nullptr, dir, {[] { return true; }, [&] { ++closed; }}));
  // The counter runs over both calls, so 1 means that only the accepted one closed the windows.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(QFile::exists(dir + "LAND.CDX"));
  EXPECT_TRUE(readFile(journal::filePath()).contains("Startwindow:Index DBSERVERPFAD :" + dir.toUtf8()));
}

}  // namespace

#include "framework/busywindow.h"
#include "maintenance/progress.h"
#include "maintenance/rebuilddialog.h"
#include "maintenance/registration.h"
#include "runtime/gui/classregistry.h"

namespace {
TEST_F(RebuildTest, RegisteredIndexClassRebuildsTheDataDirectory) {
  mtest::app();
  makeCatalogueTables(dir);
  registerMaintenanceClasses();
  DATENPFAD = dir;
  // An empty hold takes the place of waiting at the finished dialog, so the run returns without a
  // user.
  setRebuildHold([](RebuildDialog&) {});
  // The class does its work while being created and hands back no window, hence the null result
  // even on success.
  EXPECT_EQ(rt::ClassRegistry::instance().create("INDEX", nullptr), nullptr);
  setRebuildHold({});
  DATENPFAD.clear();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(tagsOf("WEINSTAM").size(), 10);
  for (const char* symbol : {"SAVEDBF", "RESTOREDBF", "GETVORGAENGERVERSION", "VERSIONUPDATE"})
    EXPECT_TRUE(rt::ClassRegistry::instance().has(symbol)) << symbol;
  // Backup and restore now show the busy window.
  QWidget owner;
  auto progress = makeProgress(&owner);
  progress->AKTIVATEPROGRESSBAR(8);
  progress->MOVEPROGRESSBAR(4);
  EXPECT_EQ(owner.findChildren<BESCHAEFTIGT*>().size(), 1);
  progress->ENDDIALOG();
  progress.reset();
  // The factory is shared by the whole process, so it is reset for the tests that follow.
  setProgressFactory({});
}
}  // namespace

#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <map>

namespace {

// Counts the paints of the rebuild dialog (with the line it showed) and
// every event that another window receives while the dialog is up, but for
// the notes Qt sends at once when the dialog (its child object) is made and
// takes the activation: those are no messages the window handles.
struct EventCounter : QObject {
  QWidget* other = nullptr;
  // Up begins with the first event the dialog receives; After is set by the test's hold. Events of
  // the other window are collected only in Up, and its paints are counted only in After.
  enum { Before, Up, After } state = Before;
  QStringList dialogPaints;
  std::map<int, int> otherEvents;
  int otherPaintsAfter = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* d = dynamic_cast<RebuildDialog*>(watched)) {
      if (state == Before) state = Up;
      if (event->type() == QEvent::Paint) dialogPaints << d->tableLine();
    } else if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == other) {
      if (state == After && event->type() == QEvent::Paint) ++otherPaintsAfter;
      if (state != Up) return false;
      switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
          break;
        default:
          ++otherEvents[event->type()];
      }
    }
    // The filter only counts; returning true would swallow the event and change what is being
    // measured.
    return false;
  }
};

TEST_F(RebuildTest, TheDialogIsExposedBeforeTheWorkAndAlonePaintsAtEachStep) {
  mtest::app();
  makeCatalogueTables(dir);
  QWidget other;
  other.resize(300, 200);
  other.show();
  // Exposure arrives through the event loop, so up to 100 rounds are allowed for it. The extra
  // round after the loop clears what is still pending, so that later events belong to the rebuild.
  for (int i = 0; i < 100 && !(other.windowHandle() && other.windowHandle()->isExposed()); ++i)
    QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EventCounter counter;
  counter.other = &other;
  qApp->installEventFilter(&counter);
  bool okAtHold = false, visibleAtHold = false;
  // The hold runs when the work is done and the dialog still stands, the one moment to see that OK
  // is enabled and the window exposed.
  setRebuildHold([&](RebuildDialog& d) {
    okAtHold = d.okButton()->isEnabled();
    visibleAtHold = d.isVisible() && d.windowHandle()->isExposed();
    counter.state = EventCounter::After;
  });
  // A repaint and a timer of the other window are due when the rebuild starts.
  other.update();
  bool timerRan = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
  // A timer of 0 ms fires at the first ordinary round of the event loop, so it would run at once
  // if the rebuild processed events for everybody.
  timer.start(0);
  runRebuildWithDialog(&other, dir);
  setRebuildHold({});
  EXPECT_FALSE(timerRan);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  EXPECT_TRUE(okAtHold);
  EXPECT_TRUE(visibleAtHold);
  // Painted before the first table, and at each table and tag.
  ASSERT_FALSE(counter.dialogPaints.isEmpty());
  EXPECT_EQ(counter.dialogPaints.front(), "");
  // The expected steps are one line with an empty tag for each table and one for each tag, 35 + 86
  // = 121 in all.
  QStringList steps;
  for (const CatalogueEntry& entry : tableCatalogue()) {
    steps << "Datenbank : " + entry.table + "  Index : ";
    for (const auto& tag : entry.tags) steps << "Datenbank : " + entry.table + "  Index :" + tag.name;
  }
  // The paints are matched as an ordered subsequence: extra paints of a line are allowed, but a
  // step that is missing or out of order stops the count there and is named in the message.
  int at = 0;
  for (const QString& line : counter.dialogPaints)
    if (at < steps.size() && line == steps[at]) ++at;
  EXPECT_EQ(at, steps.size()) << "first step not painted: " << (at < steps.size() ? steps[at].toStdString() : "");
  std::string seen;
  for (const auto& [type, n] : counter.otherEvents) seen += std::to_string(type) + "×" + std::to_string(n) + " ";
  EXPECT_TRUE(counter.otherEvents.empty()) << seen;
  // Afterwards the other window catches up, and paints again when asked.
  EXPECT_EQ(counter.otherPaintsAfter, 1);
  // Installing the same filter again does not make it count twice; Qt only moves it to the front.
  qApp->installEventFilter(&counter);
  other.update();
  for (int i = 0; i < 20 && counter.otherPaintsAfter < 2; ++i) QCoreApplication::processEvents();
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(counter.otherPaintsAfter, 2);
  EXPECT_TRUE(timerRan);
}

// A window shown just before the rebuild (the main window at the first
// start) hears of its exposure only after it, and paints then.
TEST_F(RebuildTest, AWindowShownJustBeforeTheRebuildPaintsAfterIt) {
  mtest::app();
  makeCatalogueTables(dir);
  QWidget late;
  late.resize(300, 200);
  // No events are processed after show(), so the exposure is still outstanding when the rebuild
  // begins.
  late.show();
  EventCounter counter;
  counter.other = &late;
  qApp->installEventFilter(&counter);
  setRebuildHold([&](RebuildDialog&) { counter.state = EventCounter::After; });
  runRebuildWithDialog(&late, dir);
  setRebuildHold({});
  qApp->removeEventFilter(&counter);
  // Qt sets this attribute when the window is mapped, so it shows that the delayed exposure did
  // arrive.
  EXPECT_TRUE(late.testAttribute(Qt::WA_Mapped));
  EXPECT_GE(counter.otherPaintsAfter, 1);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
}

}  // namespace

#include "runtime/testsupport/tablefaults.h"

#include <QProcess>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The rebuild killed (a forked child that ends there) at any write or
// rename of a table's pack and index build: afterwards every table opens
// with its old or its new index or is flagged for its rebuild, the table
// keeps its memo file and its rows, and the next start rebuilds what needs
// it and leaves no leftover. A full disk at each of these writes, likewise.
TEST_F(RebuildTest, ACrashOrAFullDiskAtAnyFileStepLeavesAnIndexOrAFlagAndTheNextStartMends) {
  const QString tpl = dir + "vorlage/";
  QDir().mkpath(tpl);
  std::map<QString, std::vector<rt::dbf::DbfField>> structures;
  // The keys alone give no memo field, so NOTIZ is added to bring the memo file into the pack.
  auto fields = fieldsFromKeys(*catalogueEntryFor("WEINSTAM"));
  fields.push_back(M("NOTIZ"));
  structures["WEINSTAM"] = fields;
  makeCatalogueTables(tpl, structures);
  for (int i = 1; i <= 6; ++i)
    addRow(tpl, "WEINSTAM", {{"W_ID", rt::Value(QString::number(i))}, {"NAME", rt::Value(QStringLiteral("Wein %1").arg(i))},
                             {"NOTIZ", rt::Value(QStringLiteral("Notiz %1 ").arg(i).repeated(30))}});
  {
    INDEX first(tpl);
    first.setRepairPass(false);
    ASSERT_TRUE(first.run());
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(tpl + "WEINSTAM"));
    // The row is deleted after the index is built, so the template has a valid index and each run
    // still has a row to pack away.
    ASSERT_TRUE(t.goTo(2));
    ASSERT_TRUE(t.deleteRecord());
  }
  const QStringList wines = rows(tpl, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"});
  ASSERT_EQ(wines.size(), 5);
  const CatalogueEntry& entry = *catalogueEntryFor("WEINSTAM");
  using Op = rt::dbf::TableOperation;
  using Kind = rt::dbf::InjectedFault::Kind;
  // (A crash at write n of the operation; the writes until the operation
  // ends unhurt give the full disk's points.)
  for (const Op op : {Op::Pack, Op::Index}) {
    // Holds the number of writes found by the crash runs; -1 means that no run got through unhurt.
    int points = -1;
    for (const Kind kind : {Kind::Crash, Kind::DiskFull}) {
      // The crash runs go first and look for the end, up to 200 writes. If writes 0 to 11 crash
      // and 12 does not, points is 12, and the full disk is then tried at 0 to 11.
      const int last = kind == Kind::Crash ? 200 : points;
      for (int after = 0; after < last; ++after) {
        SCOPED_TRACE(std::to_string(int(op)) + (kind == Kind::Crash ? " crash " : " full ") + std::to_string(after));
        const QString work = dir + "w" + QString::number(int(op)) + QString::number(int(kind)) + "_" +
                             QString::number(after) + "/";
        QDir().mkpath(work);
        // Each fault starts from a fresh copy of the template, so no run inherits the damage of
        // another.
        copyFolder(tpl, work);
        INDEX index(work);
        index.setRepairPass(false);
        bool unhurt = false;
        if (kind == Kind::Crash) {
          const pid_t child = ::fork();
          ASSERT_GE(child, 0);
          // The fault lives only in the child, so the parent survives to inspect the files. _exit
          // skips the exit handlers and buffered output that the child shares with the parent's
          // copy.
          if (child == 0) {
            rt::testsupport::ScopedCrash crash("WEINSTAM", op, after);
            ::_exit(index.INDEXNEU(entry.table, entry.tags) ? 1 : 0);
          }
          int status = 0;
          ASSERT_EQ(::waitpid(child, &status, 0), child);
          ASSERT_TRUE(WIFEXITED(status));
          // Exit code 0 means that INDEXNEU ran to its end without reporting a failure, so the
          // fault lay beyond the last write. Any code but the crash's own fails the test.
          unhurt = WEXITSTATUS(status) == 0;
          if (!unhurt) {
            ASSERT_EQ(WEXITSTATUS(status), rt::dbf::kCrashExitCode);
          }
        } else {
          // The fault ends with this block, so the checks and the next start can write again.
          rt::testsupport::ScopedDiskFull full("WEINSTAM", op, after);
          index.INDEXNEU(entry.table, entry.tags);  // may report the tags or the pack
        }
        // Right after it: the old index or the new one (whose header may
        // still be marked for the open's repair).
        EXPECT_TRUE(QFileInfo::exists(work + "WEINSTAM.FPT"));
        EXPECT_TRUE(QFileInfo::exists(work + "WEINSTAM.CDX"));
        {
          rt::dbf::Table t;
          ASSERT_TRUE(t.open(work + "WEINSTAM")) << t.status().toStdString();
          // Either state will do here: an index that matches the catalogue, or a flag that makes
          // the next start rebuild it.
          EXPECT_TRUE(t.needsReindex() || indexAsCatalogued(work, entry).isEmpty())
              << indexAsCatalogued(work, entry).toStdString();
        }
        // The deleted row is not read in either case, so the same five wines are expected whether
        // or not the pack got through.
        EXPECT_EQ(rows(work, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"}), wines);
        // Boxes from the faulty run are dropped, as the next start has to mend the tables without
        // showing any.
        boxes.clear();
        nextStart({work, {}, {}, {}, {}});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
        for (const CatalogueEntry& e : tableCatalogue()) EXPECT_EQ(indexAsCatalogued(work, e), QString());
        EXPECT_EQ(strayFiles(work), QStringList());
        EXPECT_EQ(rows(work, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"}), wines);
        // An independent reader opens the table at every eighth point and at the unhurt one; it
        // needs Python 3 with the dbf package.
        if (after % 8 == 0 || unhurt) {
          QProcess p;
          p.start("/usr/bin/python3", {"-c",
                                       "import dbf,sys\n"
                                       "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
                                       "t.open()\n"
                                       "print([r.name.strip() for r in t if not dbf.is_deleted(r)], len(t[0].notiz.strip()))\n",
                                       work + "WEINSTAM.DBF"});
          ASSERT_TRUE(p.waitForFinished(60000));
          // The number is the first wine's note: "Notiz 1 " has 8 characters, 30 of them make 240,
          // and trimming the last blank leaves 239.
          EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                    "['Wein 1', 'Wein 3', 'Wein 4', 'Wein 5', 'Wein 6'] 239")
              << p.readAllStandardError().toStdString();
        }
        QDir(work).removeRecursively();
        if (unhurt) {
          points = after;
          break;
        }
      }
      if (kind == Kind::Crash) {
        EXPECT_GT(points, 3);
        // Without a known number of writes there are no points for a full disk to hit, so the test
        // stops here, already failed by the line above.
        if (points < 0) return;
      }
    }
  }
}

}  // namespace
