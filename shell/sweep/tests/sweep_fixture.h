#pragma once
// The real program on a copy of the shipped data set: the main window as the
// application starts it, every subsystem's classes registered, and every
// seam that would show a box, wait in a modal dialog, print, play or start
// something scripted or recorded instead.
#include "cards/cardprinter.h"
#include "explorer/wexplorer.h"
#include "framework/windowbase.h"
#include "maintenance/rebuilddialog.h"
#include "platform/outside/desktop.h"
#include "platform/outside/screenmetrics.h"
#include "platform/outside/sound.h"
#include "platform/settings/registry.h"
#include "print/avspool.h"
#include "print/dlgprintersetup.h"
#include "print/dlgprintoption.h"
#include "print/printer.h"
#include "runtime/core/messages.h"
#include "runtime/data/dbserver.h"
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/explorerwindow.h"
#include "runtime/gui/listview.h"
#include "runtime/gui/filedialogs.h"
#include "runtime/gui/fontdialogs.h"
#include "runtime/gui/printingdevice.h"
#include "shell/main/app.h"
#include "shell/main/startwindow.h"
#include "shell/main/subsystems.h"
#include "shell/services/globals.h"
#include "shell/services/shellreg.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "{\"" << l.join("\", \"").toStdString() << "\"}"; }
inline std::ostream& operator<<(std::ostream& os, const QStringList& l) { return os << l.join("\n").toStdString(); }
QT_END_NAMESPACE

inline QApplication* sweepApp() {
  static int argc = 1;
  static char name[] = "shell_sweep_tests";
  static char* argv[] = {name, nullptr};
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  auto* app = new QApplication(argc, argv);
  QApplication::setApplicationName("Kellaris");
  installGermanTranslations();
  return app;
}

// Closes any modal window that no seam took (a plain QDialog::exec, a
// QMessageBox of Qt's own) and notes its class and title: such a window
// would hang a test and is listed as a fault of the sweep.
class ModalWatch : public QObject {
 public:
  QStringList caught;
  ModalWatch() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      caught << QString("%1 \"%2\"").arg(modal->metaObject()->className(), modal->windowTitle());
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
      else
        modal->close();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

class SweepFixture : public ::testing::Test {
 protected:
  QTemporaryDir store, tree, dataHome;
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingSound sound;
  platform::ScopedRecordingDesktop desktop;
  rt::ScopedScriptedFileDialogs fileDialogs;
  rt::ScopedScriptedFontDialogs fontDialogs;
  ScopedDialogScripts dialogs;
  std::unique_ptr<rt::ScopedSurfaceHook> surfaces;
  std::unique_ptr<rt::ScopedSetupRunner> setups;
  std::unique_ptr<ScopedCardRecorder> cards;
  std::unique_ptr<ModalWatch> modalWatch;
  std::unique_ptr<STARTWINDOW> w;
  QStringList registeredBefore;
  QString W;  // the install tree
  QString U;  // the user's data directory
  int printOptionsShown = 0, printerSetupsShown = 0, spoolPrintsAsked = 0, surfacesMade = 0;

  void SetUp() override {
    sweepApp();
    qputenv("KELL_SETTINGS_DIR", store.path().toUtf8());
    platform::resetRegistryCacheForTests();
    platform::overrideScreenSize(1280, 1024);
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    W = tree.path() + "/";
    U = dataHome.path() + "/Kellaris/";
    HAUPTFENSTERHANDLE = nullptr;
    KLANGEIN = false;
    surfaces = std::make_unique<rt::ScopedSurfaceHook>([this](const rt::PRINTINGDEVICE& device) -> std::shared_ptr<rt::PrintSurface> {
      ++surfacesMade;
      return rt::recordingSurfaceFor(device);
    });
    setups = std::make_unique<rt::ScopedSetupRunner>([](QPrinter&, QWidget*) { return false; });
    cards = std::make_unique<ScopedCardRecorder>();
    DLGPRINTOPTION::setRunner([this](DLGPRINTOPTION& dlg) {
      ++printOptionsShown;
      dlg.PB_CANCEL();
    });
    DLGPRINTERSETUP::setRunner([this](DLGPRINTERSETUP&) { ++printerSetupsShown; });
    AVSPOOL::setPrintQuestion([this](AVWASPRINTEN&) { ++spoolPrintsAsked; });
    setRebuildHold([](RebuildDialog&) {});
    modalWatch = std::make_unique<ModalWatch>();
    installTree();
    // A desktop with a program for every kind of file the program hands on.
    for (const char* kind : {"HTM", "MSG", "XLS", "WRI", "PDF"}) {
      const QString program = W + "programme/" + QString::fromLatin1(kind).toLower();
      touch(program);
      desktop.executables.insert("DUMMY." + QString::fromLatin1(kind), program);
    }
    registeredBefore = rt::ClassRegistry::instance().symbols();
    registerSubsystemClasses();
  }

  void TearDown() override {
    if (w) w->CLOSEALLCHILDREN();
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clearLeftQuit();
    for (const QString& symbol : rt::ClassRegistry::instance().symbols())
      if (!registeredBefore.contains(symbol)) rt::ClassRegistry::instance().remove(symbol);
    modalWatch.reset();
    DLGPRINTOPTION::setRunner({});
    DLGPRINTERSETUP::setRunner({});
    AVSPOOL::setPrintQuestion({});
    setRebuildHold({});
    cards.reset();
    setups.reset();
    surfaces.reset();
    platform::overrideScreenSize(0, 0);
    qunsetenv("KELL_SETTINGS_DIR");
    qunsetenv("XDG_DATA_HOME");
  }

  static void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }

  // The install tree: the program's own files from the build tree and the
  // shipped data set, as the install writes them.
  void installTree() {
    touch(W + "kell53");
    const QString build = QString(KELL_BINARY_DIR);
    for (const QString& sub : {QString("dataset"), QString("shell/main/assets"), QString("reports/assets")}) {
      QDirIterator it(build + "/" + sub, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(build + "/" + sub).relativeFilePath(file);
        QDir().mkpath(QFileInfo(W + rel).absolutePath());
        QFile::copy(file, W + rel);
        // With its time, as the install writes it: a table and its index
        // copied across a ten-minute mark would look changed at start.
        QFile copied(W + rel);
        if (copied.open(QIODevice::ReadWrite))
          copied.setFileTime(QFileInfo(file).lastModified(), QFileDevice::FileModificationTime);
      }
    }
    for (const char* d : {"Export", "DEGUEX", "DBF", "HILFE", "Labels"}) QDir().mkpath(W + d);
    touch(W + "HILFE/KELLARIS.CHM");
  }

  // The main window as the application starts it, with an owner stored so
  // that the first start does not open the options.
  void start(bool withOwner = true) {
    if (withOwner) shellRegWriteString(REGKEYROOT + "User", "NAME", "Sweep");
    StartEnvironment env;
    env.workingDirectory = W;
    w = std::make_unique<STARTWINDOW>(env);
    w->resize(1200, 900);
    w->SHOW();
    HAUPTFENSTERHANDLE = w.get();
    if (!w->FIRSTTIME()) {
      w->SHOWTIP();
      w->createClass("VERSIONUPDATE");
    }
    w->RESTORELASTOPENWINDOWS();
    settle();
  }

  // The program started on the fixture's install tree as the application
  // starts it (the real start sequence).
  void startProgram() {
    w.reset();
    HAUPTFENSTERHANDLE = nullptr;
    settle();
    StartEnvironment env;
    env.workingDirectory = W;
    w = std::make_unique<STARTWINDOW>(env);
    RUNSTARTSEQUENCE(*w, {});
    settle();
  }
  // An open form by its name symbol.
  template <class T>
  T* window(const char* nameSym) const {
    return qobject_cast<T*>(w->IFCHILDWINDOW(QString::fromLatin1(nameSym)));
  }
  // A form brought to the front as a click on its frame does.
  void activate(QWidget* form) {
    if (auto* c = qobject_cast<rt::CHILDAPPWINDOW*>(form); c && c->subWindow()) w->mdiArea()->setActiveSubWindow(c->subWindow());
    settle();
  }

  // A quit asked for once the application loop was over (the main window
  // closed after the program's end) ends every later event loop of the
  // process at once, a box's too: one turn of the application loop takes it.
  static void clearLeftQuit() {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    if (probe.exec() != -1) return;
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The open child windows (registered or in the MDI area).
  QStringList openWindows() const {
    QStringList out;
    for (const auto& c : w->GETCHILDWINDOWS())
      if (c) out << STANDARDSHELLWINDOW::nameSymOf(c);
    for (auto* c : w->childAppWindows())
      if (!c->isClosed() && !out.contains(STANDARDSHELLWINDOW::nameSymOf(c))) out << STANDARDSHELLWINDOW::nameSymOf(c) + "(MDI)";
    return out;
  }

  // The shipped set's tables copied into `dir` (made when missing): a
  // second cellar, or an earlier version's.
  static bool copyShippedTables(const QString& dir) {
    QDir().mkpath(dir);
    bool ok = true;
    for (QDirIterator it(QString(KELL_BINARY_DIR) + "/dataset/DBF", QDir::Files); it.hasNext();) {
      const QString f = it.next();
      ok = QFile::copy(f, dir + QFileInfo(f).fileName()) && ok;
    }
    return ok;
  }

  // Rows appended to a table of the data directory through the engine, as
  // the windows that own the table would store them.
  using Row = std::vector<std::pair<const char*, rt::Value>>;
  void addRows(const QString& table, const std::vector<Row>& rows) {
    rt::DBSERVER t(w->DBSERVERPFAD() + table + ".DBF", rt::Value(true), rt::Value(false));
    for (const Row& row : rows) {
      ASSERT_TRUE(t.APPEND()) << table.toStdString();
      for (const auto& [field, value] : row) t.FIELDPUT(rt::Symbol(field), value);
      ASSERT_TRUE(t.COMMIT()) << table.toStdString();
    }
    t.CLOSE();
  }

  // The rows of a table as python3-dbf reads them ("f1 f2 ..." per live row).
  QStringList pythonRows(const QString& table, const QStringList& fields) {
    QProcess py;
    QStringList args{"-c", R"(
import dbf, sys
t = dbf.Table(sys.argv[1]); t.open()
for r in t:
    if dbf.is_deleted(r): continue
    out = []
    for f in sys.argv[2:]:
        v = r[f]
        out.append(v.strip() if isinstance(v, str) else ('%g' % v if isinstance(v, (int, float)) else str(v)))
    print(' '.join(out))
t.close()
)", w->DBSERVERPFAD() + table + ".DBF"};
    for (const QString& f : fields) args << f.toLower();
    py.start("/usr/bin/python3", args);
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }

  // A menu item chosen as a user chooses it: its popup opened by a click on
  // the main window's menu bar (and on each submenu on the way), then a
  // click on the item itself, in the menu the main window shows now.
  static void chooseMenuItem(rt::SHELLWINDOW* frame, int itemId) {
    rt::MENU* menu = frame->currentMenu();
    ASSERT_TRUE(menu);
    QAction* item = menu->itemAction(itemId);
    ASSERT_TRUE(item) << itemId;
    ASSERT_TRUE(item->isEnabled()) << itemId;
    QList<QMenu*> chain;
    std::function<bool(QMenu*)> holds = [&](QMenu* popup) {
      chain << popup;
      for (QAction* a : popup->actions())
        if (a == item || (a->menu() && holds(a->menu()))) return true;
      chain.removeLast();
      return false;
    };
    for (QMenu* popup : menu->popups())
      if (holds(popup)) break;
    ASSERT_FALSE(chain.isEmpty()) << itemId;
    QMenuBar* bar = frame->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(chain.first()->menuAction()).center());
    for (int i = 1; i < chain.size(); ++i) {
      ASSERT_TRUE(chain[i - 1]->isVisible()) << itemId;
      QTest::mouseClick(chain[i - 1], Qt::LeftButton, {}, chain[i - 1]->actionGeometry(chain[i]->menuAction()).center());
      // A submenu opens after a short delay, as on the desktop.
      for (int waited = 0; waited < 100 && !chain[i]->isVisible(); ++waited) QTest::qWait(10);
    }
    ASSERT_TRUE(chain.last()->isVisible()) << itemId;
    QTest::mouseClick(chain.last(), Qt::LeftButton, {}, chain.last()->actionGeometry(item).center());
  }

  // The main window active and none of its forms, so that its own menu is
  // on show (the items the forms' menus do not offer).
  static void showMainMenu(STARTWINDOW& frame) {
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, 5000));
    // The area gives the activation back to its last form when the main
    // window's own activation comes late: asked again until it holds.
    for (int waited = 0; waited < 500 && frame.currentMenu() != frame.shellMenu(); ++waited) {
      frame.mdiArea()->setActiveSubWindow(nullptr);
      QTest::qWait(10);
    }
    ASSERT_EQ(frame.currentMenu(), frame.shellMenu());
  }

  static void click(QWidget* form, const char* name) {
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
    settle();
  }
  // A user's choice in a drop-down list: the item whose text starts so.
  static void choose(QWidget* form, const char* name, const QString& text) {
    auto* box = form->findChild<QComboBox*>(QString::fromLatin1(name));
    ASSERT_TRUE(box) << name;
    const int i = box->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << name << " " << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
    settle();
  }
  static void type(QWidget* form, const char* name, const QString& text) {
    auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_TRUE(edit) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    settle();
  }

  // The explorer's list pane, one line per row with the cells joined by " | ".
  static QStringList explorerRows(WEXPLORER* x) {
    QStringList out;
    rt::LISTVIEW* list = x->LISTVIEW();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(r)->text(c);
      out << cells.join(" | ");
    }
    return out;
  }

  QStringList boxTexts() const {
    QStringList out;
    for (const auto& r : boxes.shown) out << QString("[%1] %2").arg(r.caption, r.text);
    return out;
  }
};

// A road through the program: at its end every window is closed and no
// modal window was left for the watch to close.
class SweepRoad : public SweepFixture {
 protected:
  void TearDown() override {
    if (w) {
      w->CLOSEALLCHILDREN();
      settle();
    }
    EXPECT_TRUE(modalWatch->caught.isEmpty()) << modalWatch->caught;
    SweepFixture::TearDown();
  }
};
