// Maintenance while windows are open: the index rebuild and the restore of a
// backup started from the menu while the wine window, the explorer and a
// reference window stand open, one of them with a typed edit; the take-over
// of an earlier version's data started by the options window of a first run.
#include "sweep_fixture.h"

#include "cellarbook/wwein.h"
#include "maintenance/backup.h"
#include "maintenance/catalogue.h"
#include "maintenance/progress.h"
#include "options/option.h"
#include "shell/services/journal.h"

#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using rt::Value;

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Maintenance : public SweepRoad {
 protected:
  WWEIN* wine = nullptr;

  void SetUp() override {
    SweepRoad::SetUp();
    start();
    addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}},
                         {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}, {"MINMENGE", Value(6)}}});
    addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}}});
    addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(12)}}});
    openThree();
  }
  // The explorer, the producers' window and the wine window, the last one
  // active.
  void openThree() {
    w->dispatchCommand(16941, "WEXPLORER");
    w->dispatchCommand(16863, "WHERSTELLER");
    w->dispatchCommand(16873, "WWEIN");
    settle();
    wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
    ASSERT_TRUE(wine && w->IFCHILDWINDOW("_WEXPLORER") && w->IFCHILDWINDOW("_WHERSTELLER")) << openWindows();
  }
  QString wineName() const { return wine ? wine->NAME().toString().trimmed() : QString(); }
};

const QString kCloseQuestion = QString::fromUtf8(
    "[Achtung] Vor dem Indexieren müssen alle Fenster\ngeschlossen werden.\nWollen Sie weiter machen ?");

TEST_F(Maintenance, TheRebuildStoresATypedEditClosesEveryWindowAndRebuildsEveryTable) {
  type(wine, "NAME", "Erster neu");
  QFile::remove(w->DBSERVERPFAD() + "WEINSTAM.CDX");
  boxes.answers = {rt::MsgResult::Yes};
  w->dispatchCommand(16960, "INDEX");
  settle();
  EXPECT_EQ(boxTexts(), QStringList{kCloseQuestion});
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster neu", "2 Zweiter"}));
  EXPECT_TRUE(QFileInfo::exists(w->DBSERVERPFAD() + "WEINSTAM.CDX"));
  // The windows open again on the rebuilt tables.
  boxes.clear();
  openThree();
  EXPECT_EQ(wineName(), "Erster neu");
  w->dispatchCommand(16932, "SKIPNEXT");
  settle();
  EXPECT_EQ(wineName(), "Zweiter");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

TEST_F(Maintenance, ARestoreClosesTheWindowsAndTheyOpenAgainOnTheRestoredData) {
  w->dispatchCommand(16921, "SAVEDBF");
  settle();
  const QString archive = w->EXPORTPFAD() + "KellarisDatenSave.zip";
  ASSERT_TRUE(QFileInfo::exists(archive)) << boxTexts();
  // After the backup the user renames a wine and opens the restore.
  type(wine, "NAME", "Nach der Sicherung");
  w->dispatchCommand(16877, "SAVE");
  settle();
  ASSERT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Nach der Sicherung", "2 Zweiter"}));
  boxes.clear();
  fileDialogs.answers = {archive};
  boxes.answers = {rt::MsgResult::Yes};
  w->dispatchCommand(16922, "RESTOREDBF");
  settle();
  const QStringList shown = boxTexts();
  ASSERT_EQ(shown.size(), 2) << shown;
  EXPECT_EQ(shown[0], kCloseQuestion);
  EXPECT_TRUE(shown[1].contains(" Dateien erfolgreich zurück geladen aus der Sicherungsdatei !")) << shown;
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster", "2 Zweiter"}));
  boxes.clear();
  openThree();
  EXPECT_EQ(wineName(), "Erster");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

// A restore killed on its way in (a forked child standing for a power cut)
// just when WEINSTAM.DBF had gone in and its memo file was still in the
// hidden staging folder: the next start completes the move-in before it
// opens a table, rebuilds the index of every table that has none, and the
// windows open on the restored data; nothing of the restore is left.
TEST_F(Maintenance, TheStartAfterARestoreKilledOnItsWayInCompletesItAndRebuildsEveryIndex) {
  QTemporaryDir journalDir;
  qputenv("KELL_JOURNAL_DIR", journalDir.path().toUtf8());
  journal::resetForTests();
  w->dispatchCommand(16921, "SAVEDBF");
  settle();
  const QString archive = w->EXPORTPFAD() + "KellarisDatenSave.zip";
  ASSERT_TRUE(QFileInfo::exists(archive)) << boxTexts();
  type(wine, "NAME", "Nach der Sicherung");
  w->dispatchCommand(16877, "SAVE");
  settle();
  const MaintenanceDirs dirs = mainWindowDirs();
  w->CLOSEALLCHILDREN();
  settle();
  w.reset();  // the program ends

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setRestoreStepHook([&](int) {
      // The staging folder's WEINSTAM.DBF gone in, the old FPT aside, the
      // new one not yet in.
      for (const QString& stage : QDir(dirs.data).entryList({".kellrestore*"}, QDir::Dirs | QDir::Hidden))
        if (!QFileInfo::exists(dirs.data + stage + "/neu/WEINSTAM.DBF") &&
            QFileInfo::exists(dirs.data + stage + "/neu/WEINSTAM.FPT") && !QFileInfo::exists(dirs.data + "WEINSTAM.FPT"))
          ::_exit(86);
      return true;
    });
    // (No busy window: a forked child must not paint, the painter's
    // threads did not come along.)
    setProgressFactory({});
    QWidget window;
    restoreArchive(&window, dirs, archive, {{}, {}});
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 86);
  ASSERT_FALSE(QFileInfo::exists(dirs.data + "WEINSTAM.FPT"));  // in the staging folder

  boxes.clear();
  start();
  EXPECT_EQ(boxTexts(), QStringList{"[Achtung] Es fehlen Index-Dateien, Kellaris indexiert jetzt neu !"});
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster", "2 Zweiter"}));
  for (const CatalogueEntry& e : tableCatalogue()) {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(w->DBSERVERPFAD() + e.table, true, true)) << e.table.toStdString() << t.status().toStdString();
    EXPECT_FALSE(t.needsReindex()) << e.table.toStdString();
    EXPECT_EQ(t.orderCount(), int(e.tags.size())) << e.table.toStdString();
  }
  EXPECT_EQ(QDir(w->DBSERVERPFAD()).entryList({".kell*"}, QDir::AllEntries | QDir::Hidden), QStringList());
  const QString journalText = QString::fromLatin1(readAll(journal::filePath()));  // Windows-1252
  EXPECT_TRUE(journalText.contains(QString::fromUtf8("unterbrochene Zurückladen der Daten wurde abgeschlossen")))
      << journalText.toStdString();
  boxes.clear();
  openThree();
  EXPECT_EQ(wineName(), "Erster");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  qunsetenv("KELL_JOURNAL_DIR");
  journal::resetForTests();
}

TEST_F(Maintenance, TheRebuildDialogShowsItsLinesWholeAboveItsButton) {
  // The main window paints again once the rebuild is over, over the menu,
  // the question and the closed windows.
  struct Paints : QObject {
    QWidget* main = nullptr;
    bool over = false;
    int after = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (over && e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == main) ++after;
      return false;
    }
  } paints;
  paints.main = w.get();
  qApp->installEventFilter(&paints);
  QStringList seen;
  setRebuildHold([&seen, &paints](RebuildDialog& d) {
    paints.over = true;
    const QRect inside = d.rect(), ok = d.okButton()->geometry(), percent = d.lineRect(0), table = d.lineRect(1);
    seen << d.percentLine() << d.tableLine();
    EXPECT_TRUE(inside.contains(percent)) << d.percentLine().toStdString();
    EXPECT_TRUE(inside.contains(table)) << d.tableLine().toStdString();
    EXPECT_FALSE(table.intersects(ok));
    EXPECT_FALSE(percent.intersects(ok));
    EXPECT_FALSE(percent.intersects(table));
    EXPECT_FALSE(d.barRect().intersects(percent));
    EXPECT_GT(d.barRect().width(), 0);
  });
  showMainMenu(*w);
  boxes.answers = {rt::MsgResult::Yes};
  chooseMenuItem(w.get(), 16960);  // Extras, Index neu aufbauen
  settle();
  qApp->removeEventFilter(&paints);
  EXPECT_GT(paints.after, 0);
  ASSERT_EQ(seen.size(), 2) << boxTexts();
  EXPECT_TRUE(seen[0].startsWith("Indexiert ") && seen[0].endsWith(" %")) << seen[0].toStdString();
  EXPECT_TRUE(seen[1].startsWith("Datenbank : ") && seen[1].contains("  Index :")) << seen[1].toStdString();
}

TEST_F(Maintenance, ACancelledRestoreEndsWithoutABoxAndLeavesTheWindowsOpen) {
  type(wine, "NAME", "Erster neu");
  showMainMenu(*w);  // "Daten zurück laden" is an item of the main window's own menu
  chooseMenuItem(w.get(), 16922);  // the file dialog answers "Abbrechen"
  settle();
  EXPECT_EQ(fileDialogs.asked.size(), 1u);
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  EXPECT_EQ(openWindows(), QStringList({"_WEXPLORER", "_WHERSTELLER", "_WWEIN"}));
  EXPECT_EQ(wineName(), "Erster neu");
}

// A first run beside an earlier version's installation: the options window
// that the start opens hands over to the take-over when it closes.
class FirstRunTakeOver : public SweepRoad {
 protected:
  QTemporaryDir windowsDir, old;
  void SetUp() override {
    SweepRoad::SetUp();
    // The predecessor's data: the shipped tables and one wine of the user's.
    const QString data = old.path() + "/DBF/";
    ASSERT_TRUE(copyShippedTables(data));
    QDir().mkpath(old.path() + "/BILDER");
    rt::DBSERVER wines(data + "WEINSTAM.DBF", Value(true), Value(false));
    ASSERT_TRUE(wines.APPEND());
    wines.FIELDPUT(rt::Symbol("W_ID"), Value(1));
    wines.FIELDPUT(rt::Symbol("NAME"), Value("Alter Wein"));
    ASSERT_TRUE(wines.COMMIT());
    wines.CLOSE();
    qputenv("KELL_WINDOWS_DIR", windowsDir.path().toUtf8());
    touch(windowsDir.path() + "/MERTANO.INI", ("[MERTANO]\r\nRELEASE=303\r\n[PFAD]\r\nDBSERVERPFAD=" + data +
                                               "\r\nBMPPFAD=" + old.path() + "/BILDER/\r\n")
                                                  .toUtf8());
  }
  void TearDown() override {
    qunsetenv("KELL_WINDOWS_DIR");
    SweepRoad::TearDown();
  }
};

TEST_F(FirstRunTakeOver, TheOptionsWindowsOkTakesTheDataOverAndLeavesNoWindowBehind) {
  boxes.fallback = rt::MsgResult::Yes;
  start(false);
  auto* options = qobject_cast<OPTION*>(w->IFCHILDWINDOW("_OPTION"));
  ASSERT_TRUE(options) << openWindows();
  options->PB_OK();
  settle();
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList{"1 Alter Wein"});
  const QStringList shown = boxTexts();
  EXPECT_TRUE(shown.join("\n").contains("Wollen Sie die Datenübernahme durchführen ?")) << shown;
  EXPECT_TRUE(shown.last().contains("wurde nach Mertano.sav umbenannt")) << shown;
  EXPECT_TRUE(QFileInfo::exists(windowsDir.path() + "/Mertano.sav"));
  // The program goes on: the wine window opens on the taken-over wine.
  w->dispatchCommand(16873, "WWEIN");
  settle();
  auto* wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  ASSERT_TRUE(wine);
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Alter Wein");
}

}  // namespace
