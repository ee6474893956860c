// The program's end with forms open and edits typed into them, by every
// road a user or the desktop takes: "Kellaris beenden" in a form's menu and
// in the main window's, the main window's close box, the desktop's log-out
// and its request to quit, and "Alle Fenster schliessen" in a form's menu.
// Each runs in the message loop as the program runs it; the program ends
// with status 0 (or runs on) and every typed edit is in the tables.
#include "sweep_fixture.h"

#include "cellarbook/wwein.h"
#include "tasting/wdegu.h"

#include <QSessionManager>

namespace {

using rt::Value;

class Quit : public SweepRoad {
 protected:
  void SetUp() override {
    SweepRoad::SetUp();
    shellRegWriteString(REGKEYROOT + "User", "NAME", "Muster");
    shellRegWriteString(REGKEYROOT + PRODUKTNAME, "LASTOPENACTIV", "T");
    startProgram();
    addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}},
                         {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}, {"MINMENGE", Value(6)}}});
    addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}}});
    addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"ANLASS", Value("Alt")}}});
  }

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

  template <class T>
  T* window(const char* nameSym) const {
    return qobject_cast<T*>(w->IFCHILDWINDOW(QString::fromLatin1(nameSym)));
  }
  void activate(QWidget* form) {
    if (auto* c = qobject_cast<rt::CHILDAPPWINDOW*>(form); c && c->subWindow()) w->mdiArea()->setActiveSubWindow(c->subWindow());
    settle();
  }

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

TEST_F(Quit, EveryRoadToTheEndStoresTheEditsAndEndsWithStatusZero) {
  struct Road {
    const char* name;
    std::function<void(STARTWINDOW&)> end;
    bool asks;  // "Wollen Sie Kellaris wirklich beenden ?"
  };
  const Road roads[] = {
      {"Kellaris beenden im Menü eines Fensters", [](STARTWINDOW& w) { chooseMenuItem(&w, 16924); }, true},
      {"Kellaris beenden im Menü des Hauptfensters",
       [](STARTWINDOW& w) {
         // The main window active, none of its forms.
         w.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 2000));
         w.mdiArea()->setActiveSubWindow(nullptr);
         ASSERT_EQ(w.currentMenu(), w.shellMenu());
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

TEST_F(Quit, AllWindowsClosedFromAFormsMenuStoreTheirEditsAndTheProgramRunsOn) {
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
