/*
 * Ties the maintenance jobs to class names in the runtime's registry, so that asking for such a
 * class runs the job. Except for WCURRCHANGE, which hands back a new object, the factories do
 * their work before they return and answer null. Directories and file lists are fetched from the
 * main window when a job is called, not when it is registered. Index menu, restore and version
 * update share one rebuild helper, and the busy window is installed here as the progress display.
 */
#include "maintenance/registration.h"

#include "framework/busywindow.h"
#include "maintenance/backup.h"
#include "maintenance/indexrebuild.h"
#include "maintenance/predecessor.h"
#include "maintenance/progress.h"
#include "maintenance/rebuilddialog.h"
#include "maintenance/recovery.h"
#include "maintenance/takeover.h"
#include "maintenance/update510.h"
#include "maintenance/wcurrchange.h"
#include "runtime/gui/classregistry.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"

#include <QPointer>
#include <QMdiSubWindow>

namespace {

// The progress of backup and restore in the busy window.
class BusyProgress : public MaintenanceProgress {
 public:
  explicit BusyProgress(QWidget* owner) : window_(new BESCHAEFTIGT(owner)) {}
  ~BusyProgress() override { delete window_.data(); }
  void AKTIVATEPROGRESSBAR(int total) override {
    if (window_) window_->AKTIVATEPROGRESSBAR(quint32(total));
  }
  void MOVEPROGRESSBAR(int done) override {
    if (window_) window_->MOVEPROGRESSBAR(quint32(done));
  }
  void ENDDIALOG() override {
    if (window_) window_->ENDDIALOG(0);
  }

 private:
  // Turns null when the window is destroyed from elsewhere; the methods above then do nothing, and
  // the destructor's delete of a null pointer has no effect.
  QPointer<BESCHAEFTIGT> window_;
};

// Still answers null when there is neither an owner nor a main window, so a caller that uses the
// result has to check it, as windowHooks does.
QWidget* ownerOr(QWidget* owner) {
  if (owner) return owner;
  return mainWindow() ? mainWindow()->widget() : nullptr;
}

// Asks no question and closes no window itself; the INDEX factory and the VUPDATE510 callback go
// through askToCloseWindows first.
void runRebuild(QWidget* owner) {
  runRebuildWithDialog(ownerOr(owner), mainWindow() ? mainWindow()->DBSERVERPFAD() : DATENPFAD);
}

// The owner is captured as a plain pointer and must outlive the hooks. A null owner is resolved at
// each call, so the main window of that moment is used. The search covers children at every depth.
IndexMenuHooks windowHooks(QWidget* owner) {
  return {[owner] {
            QWidget* w = ownerOr(owner);
            return w && !w->findChildren<QMdiSubWindow*>().isEmpty();
          },
          [] {
            if (mainWindow()) mainWindow()->callMethod("CLOSEALLCHILDREN");
          }};
}

}  // namespace

void registerMaintenanceClasses() {
  setProgressFactory([](QWidget* owner) -> std::unique_ptr<MaintenanceProgress> {
    return std::make_unique<BusyProgress>(ownerOr(owner));
  });
  // The menu's "&Index neu aufbauen" and the start-up check: open windows
  // are closed first (after the question), as the tables open exclusively.
  rt::registerClass("INDEX", rt::OwnerOnlyFactory([](QWidget* owner) -> QObject* {
                      // Declining ends here, before the journal line and the rebuild. The caller
                      // gets null either way and cannot tell the two apart.
                      if (!askToCloseWindows(ownerOr(owner), windowHooks(owner))) return nullptr;
                      WRITELOG("Startwindow:Index DBSERVERPFAD :" +
                               (mainWindow() ? mainWindow()->DBSERVERPFAD() : DATENPFAD));
                      runRebuild(owner);
                      return nullptr;
                    }));
  // The main window, whenever it takes its directories (the start, another
  // data directory from the options): what a crash left there.
  rt::registerClass("RECOVERDATA", rt::OwnerOnlyFactory([](QWidget*) -> QObject* {
                      tidyAfterCrash(mainWindowDirs());
                      return nullptr;
                    }));
  rt::registerClass("WCURRCHANGE", rt::OwnerOnlyFactory([](QWidget* owner) -> QObject* {
                      return new WCURRCHANGE(ownerOr(owner));
                    }));
  rt::registerClass("SAVEDBF", rt::OwnerOnlyFactory([](QWidget* owner) -> QObject* {
                      const MaintenanceDirs dirs = mainWindowDirs();
                      const QStringList files = mainWindow() && !mainWindow()->DATEILISTE().isEmpty()
                                                    ? mainWindow()->DATEILISTE()
                                                    : standardTableFiles();
                      // Repeats the test used for the list, because count and list belong
                      // together: with an empty DATEILISTE the standard files must go with the
                      // standard count, not with the main window's.
                      const int own = mainWindow() && !mainWindow()->DATEILISTE().isEmpty()
                                          ? mainWindow()->ANZAHLDATENDATEIEN()
                                          : kStandardOwnFileCount;
                      SAVEDBF(ownerOr(owner), dirs, files, own);
                      return nullptr;
                    }));
  rt::registerClass("RESTOREDBF", rt::OwnerOnlyFactory([](QWidget* owner) -> QObject* {
                      const IndexMenuHooks hooks = windowHooks(owner);
                      // Question and rebuild are passed as callbacks, so RESTOREDBF decides when
                      // each of them runs.
                      RESTOREDBF(ownerOr(owner), mainWindowDirs(),
                                 {[owner, hooks] { return askToCloseWindows(ownerOr(owner), hooks); },
                                  [owner] { runRebuild(owner); }});
                      return nullptr;
                    }));
  // The main window's INITSYNONYM: the synonym window asks for the main-name
  // keys to be rebuilt without a whole index rebuild.
  rt::registerClass("INITSYNONYM", rt::OwnerOnlyFactory([](QWidget*) -> QObject* {
                      INITSYNONYM(mainWindow() ? mainWindow()->DBSERVERPFAD() : DATENPFAD);
                      return nullptr;
                    }));
  rt::registerClass("GETVORGAENGERVERSION", rt::OwnerOnlyFactory([](QWidget*) -> QObject* {
                      // The first two members are references, so the results land directly in
                      // ALTEVERSION and BESITZERNAME. The empty third one skips the currency
                      // callback; the currency is still written to the user key.
                      GETVORGAENGERVERSION({ALTEVERSION, BESITZERNAME, {}});
                      return nullptr;
                    }));
  rt::registerClass("VERSIONUPDATE", rt::OwnerOnlyFactory([](QWidget* owner) -> QObject* {
                      const MaintenanceDirs dirs = mainWindowDirs();
                      TakeOverSetup setup;
                      setup.dataDir = dirs.data.isEmpty() ? DATENPFAD : dirs.data;
                      setup.pictureDir = dirs.pictures;
                      setup.labelDir = dirs.labels;
                      // This is the variable GETVORGAENGERVERSION fills, so that class has to run
                      // earlier for the predecessor's version to arrive here.
                      setup.alteVersion = ALTEVERSION;
                      setup.today = QDate::currentDate();
                      setup.closeAllChildren = [] {
                        if (mainWindow()) mainWindow()->callMethod("CLOSEALLCHILDREN");
                      };
                      setup.rebuildIndexes = [owner] { runRebuild(owner); };
                      VUPDATE500(setup);
                      // Unlike VUPDATE500, which gets closing and rebuilding as two separate
                      // callbacks, this one asks first and leaves the rebuild out when the user
                      // declines.
                      VUPDATE510(setup.dataDir, [owner] {
                        if (askToCloseWindows(ownerOr(owner), windowHooks(owner))) runRebuild(owner);
                      });
                      return nullptr;
                    }));
}
