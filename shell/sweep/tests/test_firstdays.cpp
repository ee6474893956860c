// A new user's first days: the program started as the application starts
// it (the real start sequence on fresh user directories and the shipped
// data set), the first start's options window, the program's end with
// edits pending in open windows by every road (a form's menu and the main
// window's, the close box, the desktop's log-out and quit, "Alle Fenster
// schliessen"), the restart that reopens them, and the keyboard in the main
// forms.
#include "sweep_fixture.h"

#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwlager.h"
#include "framework/rowedit.h"
#include "cellarbook/wwein.h"
#include "options/ansicht.h"
#include "options/option.h"
#include "options/user.h"
#include "shell/services/helpers.h"
#include "runtime/gui/menu.h"
#include "tasting/wdegu.h"

#include <QCheckBox>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QSessionManager>

namespace {

using rt::Value;

class FirstDays : public SweepRoad {
 protected:
  // The user's "Kellaris beenden" chosen in the menu on show (the question
  // answered as scripted): the main window closed, its object kept until
  // the next start.
  void endProgram() {
    chooseMenuItem(w.get(), 16924);
    settle();
    ASSERT_FALSE(w->isVisible());
    EXPECT_TRUE(w->GETCHILDWINDOWS().isEmpty());
  }
  QString stored(const QString& key, const char* name) const {
    return shellRegReadString(REGKEYROOT + key, QString::fromLatin1(name));
  }
};

TEST_F(FirstDays, TheFirstStartAsksForTheOwnerAndTheSecondStartsPlainly) {
  startProgram();
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_TRUE(boxes.shown[0].text.startsWith("Willkommen bei Kellaris")) << boxTexts();
  auto* options = window<OPTION>("_OPTION");
  ASSERT_TRUE(options) << openWindows();
  EXPECT_EQ(openWindows(), QStringList{"_OPTION"});
  auto* user = options->findChild<USER*>();
  ASSERT_TRUE(user);
  EXPECT_EQ(options->folderControl()->currentWidget(), user);
  // The toolbar waits for the options window.
  ASSERT_TRUE(w->shellMenu()->toolBar());
  EXPECT_FALSE(w->shellMenu()->toolBar()->isEnabled());
  boxes.clear();

  type(user, "VNAME", "Erika");
  type(user, "NAME", "Muster");
  auto* view = options->findChild<ANSICHT*>();
  ASSERT_TRUE(view);
  view->TIPSAKTIV(true);
  view->LASTOPEN(true);
  options->PB_OK();
  settle();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(stored("User", "NAME"), "Muster");
  EXPECT_EQ(w->windowTitle(), "Kellaris 5.30 von Erika Muster");
  EXPECT_TRUE(w->shellMenu()->toolBar()->isEnabled());
  EXPECT_EQ(shellRegReadDword(REGKEYROOT + PRODUKTNAME, "Version"), quint32(PROGRAMMVERSION));
  endProgram();

  // The second start: no welcome, no options; the tip of the day.
  startProgram();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  EXPECT_EQ(openWindows(), QStringList{"_WTIPS"});
  EXPECT_EQ(w->windowTitle(), "Kellaris 5.30 von Erika Muster");
}

TEST_F(FirstDays, TheProgramEndedWithTheFirstStartsOptionsOpenAsksAgainNextTime) {
  startProgram();
  ASSERT_TRUE(window<OPTION>("_OPTION"));
  boxes.clear();
  boxes.answers.push_back(rt::MsgResult::Yes);
  endProgram();
  EXPECT_EQ(boxTexts(), QStringList{"[Programm beenden] Wollen Sie Kellaris wirklich beenden ?"});
  EXPECT_TRUE(stored("User", "NAME").isEmpty());
  boxes.clear();
  startProgram();
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_TRUE(boxes.shown[0].text.startsWith("Willkommen bei Kellaris")) << boxTexts();
  EXPECT_EQ(openWindows(), QStringList{"_OPTION"});
}

TEST_F(FirstDays, AnOwnerNameOfBlanksIsNoName) {
  shellRegWriteString(REGKEYROOT + "User", "NAME", "   ");
  startProgram();
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_TRUE(boxes.shown[0].text.startsWith("Willkommen bei Kellaris")) << boxTexts();
  auto* options = window<OPTION>("_OPTION");
  ASSERT_TRUE(options) << openWindows();
  EXPECT_EQ(options->folderControl()->currentWidget(), options->findChild<USER*>());
}

// A cellar in use: an owner, the option to reopen the last windows, two
// wines with a vintage each and a tasting.
class CellarInUse : public FirstDays {
 protected:
  void SetUp() override {
    FirstDays::SetUp();
    shellRegWriteString(REGKEYROOT + "User", "NAME", "Muster");
    shellRegWriteString(REGKEYROOT + PRODUKTNAME, "LASTOPENACTIV", "T");
    startProgram();
    addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}},
                         {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}, {"MINMENGE", Value(6)}}});
    addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"LAGERPLATZ", Value("Keller")}},
                         {{"W_ID", Value(2)}, {"JAHR", Value(2003)}}});
    addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"ANLASS", Value("Alt")}}});
    ASSERT_TRUE(boxes.shown.empty()) << boxTexts();
  }
  // The main window active again after a busy window took the activation
  // (the offscreen platform gives none back, a window manager does).
  void reactivate() {
    settle();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), 2000));
    settle();
  }
};

TEST_F(CellarInUse, TheEndStoresTypedEditsDropsAnOpenRowAndTheRestartReopensTheWindows) {
  w->dispatchCommand(16873, "WWEIN");
  w->dispatchCommand(16874, "WDEGU");
  w->dispatchCommand(16858, "WLAND");
  settle();
  auto* wine = window<WWEIN>("_WWEIN");
  auto* tasting = window<WDEGU>("_WDEGU");
  auto* countries = window<QWidget>("_WLAND");
  ASSERT_TRUE(wine && tasting && countries) << openWindows();
  activate(wine);
  type(wine, "NAME", "Erster neu");
  FWJAHRGANG* vintages = wine->vintagesPage();
  ASSERT_TRUE(vintages);
  click(vintages, "PB_MUT");
  ASSERT_TRUE(vintages->LEDITMODUS());
  type(vintages, "LAGERPLATZ", "Regal 9");
  activate(tasting);
  type(tasting, "ANLASS", "Geburtstag");
  activate(countries);
  const QString country = countries->findChild<QLineEdit*>("BEZEICHNUN")->text();
  type(countries, "KURZZ", "XX");
  // The user put the wine window elsewhere.
  wine->subWindow()->move(40, 30);
  const QStringList before = openWindows();
  EXPECT_EQ(before, QStringList({"_WWEIN", "_WDEGU", "_WLAND"}));

  // "Nein" keeps everything open and unwritten.
  boxes.answers.push_back(rt::MsgResult::No);
  chooseMenuItem(w.get(), 16924);
  settle();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(openWindows(), before);
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster", "2 Zweiter"}));
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_EQ(boxTexts(), QStringList{"[Programm beenden] Wollen Sie Kellaris wirklich beenden ?"});
  boxes.clear();

  boxes.answers.push_back(rt::MsgResult::Yes);
  endProgram();
  EXPECT_EQ(boxTexts(), QStringList{"[Programm beenden] Wollen Sie Kellaris wirklich beenden ?"});
  EXPECT_EQ(stored(PRODUKTNAME, "LASTOPEN"), "_WWEIN;_WDEGU;_WLAND;");
  // The form fields are stored as each window's close stores them; the
  // vintage row that was never confirmed is not.
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster neu", "2 Zweiter"}));
  EXPECT_EQ(pythonRows("JAHRGANG", {"W_ID", "JAHR", "LAGERPLATZ"}), QStringList({"1 2001 Keller", "2 2003 "}));
  EXPECT_EQ(pythonRows("DEGU", {"D_ID", "ANLASS"}), QStringList{"1 Geburtstag"});
  boxes.clear();

  startProgram();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  EXPECT_EQ(openWindows(), before);
  wine = window<WWEIN>("_WWEIN");
  tasting = window<WDEGU>("_WDEGU");
  ASSERT_TRUE(wine && tasting);
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Erster neu");
  EXPECT_EQ(wine->subWindow()->pos(), QPoint(40, 30));
  EXPECT_EQ(tasting->FIELDGET("ANLASS").toString().trimmed(), "Geburtstag");
  EXPECT_EQ(window<QWidget>("_WLAND")->findChild<QLineEdit*>("BEZEICHNUN")->text(), country);
  // The last one opened is in front.
  auto* last = qobject_cast<rt::CHILDAPPWINDOW*>(w->IFCHILDWINDOW("_WLAND"));
  ASSERT_TRUE(last && last->subWindow());
  EXPECT_EQ(w->mdiArea()->activeSubWindow(), last->subWindow());
}

TEST_F(CellarInUse, WindowsWhoseTableOrRecordsVanishedMeanwhileDoNotBreakTheStart) {
  // The last run left the wine and tasting windows and an unknown name; the
  // wines and tastings were removed since, the countries table is gone.
  shellRegWriteString(REGKEYROOT + PRODUKTNAME, "LASTOPEN", "_WWEIN;_WUNBEKANNT;_WDEGU;_WLAND;_WTIPS;");
  const QString data = w->DBSERVERPFAD();
  for (const char* table : {"WEINSTAM", "JAHRGANG", "DEGU"}) {
    rt::DBSERVER t(data + table + ".DBF", Value(true), Value(false));
    for (t.GOTOP(); !t.EoF(); t.SKIP(1)) t.DELETE();
    t.COMMIT();
    t.CLOSE();
  }
  for (const char* ext : {"DBF", "CDX", "FPT"}) QFile::remove(resolveCI(data, QString("LAND.") + ext));
  endProgram();
  shellRegWriteString(REGKEYROOT + PRODUKTNAME, "LASTOPEN", "_WWEIN;_WUNBEKANNT;_WDEGU;_WLAND;_WTIPS;");
  startProgram();
  // The missing table is told once; the other windows open on no record.
  EXPECT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_TRUE(boxTexts().join("").contains("LAND")) << boxTexts();
  auto* wine = window<WWEIN>("_WWEIN");
  ASSERT_TRUE(wine) << openWindows();
  EXPECT_TRUE(wine->NAME().toString().trimmed().isEmpty());
  EXPECT_TRUE(window<WDEGU>("_WDEGU")) << openWindows();
  EXPECT_EQ(openWindows(), QStringList({"_WWEIN", "_WDEGU", "_WLAND", "_WTIPS"}));
}

// Keys as a user presses them, to the widget with the focus (the active
// window when no widget has it).
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  ASSERT_TRUE(target);
  QTest::keyClick(target, Qt::Key(key), mods);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
QString focusName() {
  QWidget* f = QApplication::focusWidget();
  return f ? f->objectName() : QString("<none>");
}

TEST_F(CellarInUse, TheTipOfTheDayAndARestoredTipWindowAreOneWindowInFront) {
  shellRegWriteString(REGKEYROOT + PRODUKTNAME, "TIPS", "T");
  endProgram();
  shellRegWriteString(REGKEYROOT + PRODUKTNAME, "LASTOPEN", "_WTIPS;_WWEIN;");
  startProgram();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  EXPECT_EQ(openWindows(), QStringList({"_WTIPS", "_WWEIN"}));
  auto* tip = qobject_cast<rt::CHILDAPPWINDOW*>(w->IFCHILDWINDOW("_WTIPS"));
  ASSERT_TRUE(tip && tip->subWindow()) << openWindows();
  EXPECT_EQ(w->mdiArea()->activeSubWindow(), tip->subWindow());
}

TEST_F(CellarInUse, EscapeInTheOptionsWindowClosesAndStoresNothingAndEnterPressesOk) {
  w->dispatchCommand(16964, "OPTION");
  reactivate();
  auto* options = window<OPTION>("_OPTION");
  ASSERT_TRUE(options);
  options->folderControl()->setCurrentWidget(options->findChild<USER*>());
  settle();
  type(options, "NAME", "Neu");
  ASSERT_EQ(focusName(), "NAME");
  press(Qt::Key_Escape);
  EXPECT_EQ(openWindows(), QStringList{"_OPTION"});
  EXPECT_EQ(stored("User", "NAME"), "Muster");
  // Return in a field is "OK", as in every window with an OK button.
  press(Qt::Key_Return);
  EXPECT_EQ(openWindows(), QStringList());
  EXPECT_EQ(stored("User", "NAME"), "Neu");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

TEST_F(CellarInUse, TheMenuKeysOpenTheFormsAndMoveTheirRecords) {
  reactivate();
  press(Qt::Key_W, Qt::ControlModifier);
  reactivate();
  auto* wine = window<WWEIN>("_WWEIN");
  ASSERT_TRUE(wine) << openWindows();
  EXPECT_EQ(focusName(), "NAME");
  press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Zweiter");
  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Erster");
  // Ctrl+Delete asks; "Nein" deletes nothing.
  boxes.answers.push_back(rt::MsgResult::No);
  press(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("Wein Löschen"));
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster", "2 Zweiter"}));
  boxes.clear();
  // Ctrl+Insert starts a new wine in the name field; moving on stores it.
  press(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_TRUE(wine->NAME().toString().trimmed().isEmpty());
  EXPECT_EQ(focusName(), "NAME");
  QTest::keyClicks(QApplication::focusWidget(), "Dritter");
  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster", "2 Zweiter", "3 Dritter"}));
  // Ctrl+D is the tasting journal's, also over a form that prints.
  press(Qt::Key_D, Qt::ControlModifier);
  reactivate();
  EXPECT_EQ(openWindows(), QStringList({"_WWEIN", "_WDEGU"}));
  EXPECT_EQ(printOptionsShown, 0);
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

TEST_F(CellarInUse, EnterConfirmsAnEditRowEscapeCancelsItAndTheFormFieldsKeepBoth) {
  addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(12)},
                     {"AKTPREIS", Value(9.5)}}});
  w->dispatchCommand(16873, "WWEIN");
  reactivate();
  auto* wine = window<WWEIN>("_WWEIN");
  ASSERT_TRUE(wine) << openWindows();
  activate(wine);
  FWJAHRGANG* vintages = wine->vintagesPage();
  ASSERT_TRUE(vintages);
  vintages->SELECTTAB("FWLAGER");
  settle();
  auto* stock = vintages->findChild<FWLAGER*>();
  ASSERT_TRUE(stock);
  struct Row {
    ZIMODATAWINDOW* page;
    const char* open;
    const char* field;
    const char* typed;
    const char* table;
    QStringList fields;
    QStringList before, afterEnter;
  };
  const Row rows[] = {
      {vintages, "PB_MUT", "LAGERPLATZ", "Regal 9", "JAHRGANG", {"W_ID", "LAGERPLATZ"}, {"1 Keller", "2 "},
       {"1 Regal 9", "2 "}},
      {stock, "PB_MUT", "AKTPREIS", "15.00", "LAGER", {"W_ID", "AKTPREIS"}, {"1 9.5"}, {"1 15"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    auto* edit = dynamic_cast<ROWEDITPAGE*>(r.page);
    ASSERT_TRUE(edit);
    click(r.page, r.open);
    ASSERT_TRUE(edit->LEDITMODUS());
    type(r.page, r.field, r.typed);
    ASSERT_EQ(focusName(), r.field);
    press(Qt::Key_Escape);
    EXPECT_FALSE(edit->LEDITMODUS());
    EXPECT_EQ(pythonRows(r.table, r.fields), r.before);
    click(r.page, r.open);
    type(r.page, r.field, r.typed);
    press(Qt::Key_Return);
    EXPECT_FALSE(edit->LEDITMODUS());
    EXPECT_EQ(pythonRows(r.table, r.fields), r.afterEnter);
  }
  // In a form field Enter and Escape close nothing and store nothing.
  type(wine, "NAME", "Erster neu");
  press(Qt::Key_Return);
  press(Qt::Key_Escape);
  EXPECT_EQ(openWindows(), QStringList{"_WWEIN"});
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Erster neu");
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster", "2 Zweiter"}));
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

// Every control a user can reach with Tab: enabled, shown, taking the focus
// by Tab, inside `form`.
QSet<QWidget*> tabStops(QWidget* form) {
  QSet<QWidget*> out;
  for (QWidget* c : form->findChildren<QWidget*>())
    if (c->isVisibleTo(form) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()) out << c;
  return out;
}
// The names of the stops that Tab, pressed again and again from the focus,
// does not reach.
QStringList notTabbedTo(QWidget* form) {
  QSet<QWidget*> left = tabStops(form);
  for (int i = 0; i < 4 * 200 && !left.isEmpty(); ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f) break;
    left.remove(f);
    QTest::keyClick(f, Qt::Key_Tab);
  }
  QStringList out;
  for (QWidget* c : left) out << QString(c->metaObject()->className()) + ":" + c->objectName();
  out.sort();
  return out;
}

TEST_F(CellarInUse, TabReachesEveryControlOfTheWineWindowAndOfEachOptionsPage) {
  addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(12)}}});
  w->dispatchCommand(16873, "WWEIN");
  reactivate();
  auto* wine = window<WWEIN>("_WWEIN");
  ASSERT_TRUE(wine);
  ASSERT_EQ(focusName(), "NAME");
  EXPECT_EQ(notTabbedTo(wine), QStringList());
  w->dispatchCommand(16964, "OPTION");
  reactivate();
  auto* options = window<OPTION>("_OPTION");
  ASSERT_TRUE(options);
  for (int page = 0; page < options->folderControl()->count(); ++page) {
    SCOPED_TRACE(page);
    options->folderControl()->setCurrentIndex(page);
    settle();
    options->folderControl()->tabBar()->setFocus();
    EXPECT_EQ(notTabbedTo(options), QStringList());
  }
}

// The program's end with forms open and edits typed into them, by every
// road a user or the desktop takes, each in the message loop as the program
// runs it.
class Ending : public CellarInUse {
 protected:
  // The wine window, the tasting journal and the countries, opened from
  // the menus, each with an edit typed into a field and not stored yet.
  // Answers the country whose short sign was typed.
  QString openFormsWithEdits(const QString& mark) {
    chooseMenuItem(w.get(), 16873);  // Weinkeller
    settle();
    chooseMenuItem(w.get(), 16874);  // Degustationsjournal
    settle();
    chooseMenuItem(w.get(), 16858);  // Stammdaten, Länder und Gebiete
    settle();
    auto* wine = window<WWEIN>("_WWEIN");
    auto* tasting = window<WDEGU>("_WDEGU");
    auto* countries = window<QWidget>("_WLAND");
    EXPECT_TRUE(wine && tasting && countries) << openWindows();
    if (!wine || !tasting || !countries) return {};
    activate(wine);
    type(wine, "NAME", "Erster " + mark);
    activate(tasting);
    type(tasting, "ANLASS", "Anlass " + mark);
    activate(countries);
    type(countries, "KURZZ", mark);
    return countries->findChild<QLineEdit*>("BEZEICHNUN")->text().trimmed();
  }

  // The message loop as the program runs it, with `road` as its first
  // event; its status when it ends (99 when it did not end in a minute).
  int runLoop(const std::function<void()>& road) {
    QTimer::singleShot(0, w.get(), road);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    return RUNMESSAGELOOP(*w);
  }

  void expectStored(const QString& mark, const QString& country) {
    EXPECT_TRUE(pythonRows("WEINSTAM", {"W_ID", "NAME"}).contains("1 Erster " + mark)) << mark.toStdString();
    EXPECT_EQ(pythonRows("DEGU", {"D_ID", "ANLASS"}), QStringList{"1 Anlass " + mark});
    EXPECT_TRUE(pythonRows("LAND", {"BEZEICHNUN", "KURZZ"}).contains(country + " " + mark)) << country.toStdString();
  }
};

// The session manager of the application, as the desktop reaches it.
QSessionManager* sessionManager() { return qApp->findChild<QSessionManager*>(); }

TEST_F(Ending, EveryRoadToTheEndStoresTheEditsAndEndsWithStatusZero) {
  struct Road {
    const char* name;
    std::function<void(STARTWINDOW&)> end;
    bool asks;  // "Wollen Sie Kellaris wirklich beenden ?"
  };
  const Road roads[] = {
      {"Kellaris beenden im Menü eines Fensters", [](STARTWINDOW& w) { chooseMenuItem(&w, 16924); }, true},
      {"Kellaris beenden im Menü des Hauptfensters",
       [](STARTWINDOW& w) {
         showMainMenu(w);
         chooseMenuItem(&w, 16924);
       },
       true},
      {"Schliessfeld des Hauptfensters", [](STARTWINDOW& w) { w.close(); }, false},
      {"Abmelden am Desktop",
       [](STARTWINDOW&) {
         ASSERT_TRUE(sessionManager());
         emit qApp->commitDataRequest(*sessionManager());
       },
       false},
      {"Beenden durch den Desktop", [](STARTWINDOW&) { QCoreApplication::quit(); }, false},
  };
  int n = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    if (n > 0) startProgram();
    const QString mark = QString("Q%1").arg(++n);
    const QString country = openFormsWithEdits(mark);
    boxes.clear();
    boxes.answers.push_back(rt::MsgResult::Yes);
    const int status = runLoop([this, &road] { road.end(*w); });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->GETCHILDWINDOWS().isEmpty()) << openWindows();
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    const QStringList asked = road.asks ? QStringList{"[Programm beenden] Wollen Sie Kellaris wirklich beenden ?"}
                                        : QStringList{};
    EXPECT_EQ(boxTexts(), asked);
    expectStored(mark, country);
    EXPECT_EQ(shellRegReadString(REGKEYROOT + PRODUKTNAME, "LASTOPEN"), "_WWEIN;_WDEGU;_WLAND;");
  }
}

TEST_F(Ending, AllWindowsClosedFromAFormsMenuStoreTheirEditsAndTheProgramRunsOn) {
  const QString country = openFormsWithEdits("Z1");
  boxes.clear();
  const int status = runLoop([this] {
    chooseMenuItem(w.get(), 16969);  // Fenster, Alle Fenster schliessen
    settle();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->GETCHILDWINDOWS().isEmpty()) << openWindows();
    EXPECT_EQ(w->currentMenu(), w->shellMenu());
    // The program goes on: a form opens again, then the program ends.
    chooseMenuItem(w.get(), 16873);
    settle();
    EXPECT_EQ(openWindows(), QStringList{"_WWEIN"});
    boxes.answers.push_back(rt::MsgResult::Yes);
    chooseMenuItem(w.get(), 16924);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(boxTexts(), QStringList{"[Programm beenden] Wollen Sie Kellaris wirklich beenden ?"});
  expectStored("Z1", country);
}


}  // namespace
