// The roads of a keyboard user and of a barcode scanner through the real
// program: every key pressed and released on the widget that has the focus,
// every message box the real one, answered by a key. A scan is its digits
// and Enter typed without a pause, as a keyboard-wedge scanner types them.
#include "sweep_fixture.h"

#include "barcodes/wbarcodezentrale.h"
#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwkaeufe.h"
#include "cellarbook/fwtraubensatz.h"
#include "cellarbook/wwein.h"
#include "framework/smartcontrols.h"
#include "operations/wlagaus.h"
#include "print/dlgprintoption.h"
#include "runtime/testsupport/keys.h"
#include "shell/meldungen/boxservice.h"
#include "tasting/wdegu.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

namespace {

using rt::Value;
using namespace rt::testsupport;

class KeyboardRoad : public SweepFixture {
 protected:
  std::unique_ptr<meldungen::ScopedBoxMessages> realBoxes;

  // A box no key answered within seconds is a failure, closed so that the
  // test goes on instead of waiting for a user.
  QTimer rescue;
  QPointer<QMessageBox> waiting;
  int waitedTicks = 0;

  void SetUp() override {
    SweepFixture::SetUp();
    // Real boxes, answered by keys: nothing else closes them behind the test.
    modalWatch.reset();
    realBoxes = std::make_unique<meldungen::ScopedBoxMessages>();
    rescue.setInterval(500);
    QObject::connect(&rescue, &QTimer::timeout, [this] {
      QMessageBox* box = openMessageBox();
      waitedTicks = box && box == waiting ? waitedTicks + 1 : 0;
      waiting = box;
      if (!box || waitedTicks < 6) return;
      ADD_FAILURE() << "no key answered the box: " << box->text().toStdString();
      box->reject();
    });
    rescue.start();
  }
  void TearDown() override {
    EXPECT_EQ(openMessageBox(), nullptr);
    rescue.stop();
    realBoxes.reset();
    SweepFixture::TearDown();
  }

  // The program on a cellar of three wines with a vintage each, stock of
  // every vintage, a barcode for each stock row and one seller.
  void startFilled(bool scanner) {
    shellRegWriteString(REGKEYROOT + PRODUKTNAME, "BARCODESCANNER", scanner ? "T" : "F");
    start();
    addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}},
                         {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}},
                         {{"W_ID", Value(3)}, {"NAME", Value("Dritter")}}});
    addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}},
                         {{"W_ID", Value(2)}, {"JAHR", Value(2002)}},
                         {{"W_ID", Value(3)}, {"JAHR", Value(2003)}}});
    addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(5)}, {"AKTPREIS", Value(9.5)}},
                      {{"W_ID", Value(2)}, {"JAHR", Value(2002)}, {"FL_ID", Value(12)}, {"MENGE", Value(6)}, {"AKTPREIS", Value(9.5)}},
                      {{"W_ID", Value(3)}, {"JAHR", Value(2003)}, {"FL_ID", Value(16)}, {"MENGE", Value(7)}, {"AKTPREIS", Value(9.5)}}});
    addRows("EAN", {{{"BARCODE", Value(kCodes[0])}, {"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(12)}},
                    {{"BARCODE", Value(kCodes[1])}, {"W_ID", Value(2)}, {"JAHR", Value(2002)}, {"FT_ID", Value(12)}},
                    {{"BARCODE", Value(kCodes[2])}, {"W_ID", Value(3)}, {"JAHR", Value(2003)}, {"FT_ID", Value(16)}}});
    addRows("VERKAEUF", {{{"V_ID", Value(1)}, {"NAME", Value("Weinhandlung Sweep")}}});
    reactivate();
  }
  static constexpr const char* kCodes[] = {"7610000000011", "7610000000028", "7610000000035"};
  static constexpr const char* kUnknown = "4000000000006";

  void reactivate() {
    QApplication::setActiveWindow(w.get());
    settle();
  }
  // Events run until no box is up any more (the answers have a little time).
  static void settleBoxes() {
    QElapsedTimer t;
    t.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (t.elapsed() < 150 || (openMessageBox() && t.elapsed() < 5000));
    settle();
  }
  static QString focusName() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString("<none>");
  }
  template <class T>
  T* opened(int item, const char* method, const char* nameSym) {
    w->dispatchCommand(item, method);
    settle();
    reactivate();
    return qobject_cast<T*>(w->IFCHILDWINDOW(nameSym));
  }
  // An item of the main menu chosen by keys: the menu opened, the item
  // made current, Return.
  void chooseInMenu(const QString& menuText, const QString& itemText) {
    QMenuBar* bar = w->menuBar();
    ASSERT_TRUE(bar);
    QAction* menu = nullptr;
    for (QAction* a : bar->actions())
      if (a->text().remove(u'&') == menuText) menu = a;
    ASSERT_TRUE(menu && menu->menu()) << menuText.toStdString();
    QAction* item = nullptr;
    for (QAction* a : menu->menu()->actions())
      if (a->text().remove(u'&').startsWith(itemText)) item = a;
    ASSERT_TRUE(item) << itemText.toStdString();
    bar->setActiveAction(menu);
    settle();
    menu->menu()->setActiveAction(item);
    strokeKey(Qt::Key_Return);
    settle();
    reactivate();
  }
  template <class T = QWidget>
  static T* child(QWidget* form, const char* name) {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  static QString textOf(QWidget* form, const char* name) {
    auto* e = child<QLineEdit>(form, name);
    return e ? e->text() : QString("<kein Feld %1>").arg(name);
  }
  // A mouse click on a control, as the user gives a field the focus.
  static void clickOn(QWidget* form, const char* name) {
    QWidget* c = child(form, name);
    ASSERT_TRUE(c) << name;
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    settle();
  }
  // What the focused field shows, replaced by typing.
  static void typeOver(const QString& text) {
    strokeKey(Qt::Key_A, Qt::ControlModifier);
    typeText(text);
  }
  // A scan: the code's digits and Enter, without a pause.
  static void scan(const QString& code) {
    typeText(code);
    pressKey(Qt::Key_Return);
    releaseKey(Qt::Key_Return);
    settleBoxes();
  }
};

// --- Booking out and the barcode hub -----------------------------------------------------------

TEST_F(KeyboardRoad, AnUnknownCodeInBookingOutIsOneBoxThenAKnownCodeFindsItsVintage) {
  startFilled(true);
  chooseInMenu("Datei", "Lagerausgang");
  auto* out = qobject_cast<WLAGAUS*>(w->IFCHILDWINDOW("_WLAGAUS"));
  ASSERT_TRUE(out) << openWindows();
  // With the scanner option on, the first scan goes into the code's field.
  ASSERT_EQ(focusName(), "BARCODE");
  BoxAnswers answers(Qt::Key_Return);
  scan(kUnknown);
  EXPECT_EQ(answers.texts, QStringList{QString("Dieser Barcode, %1, ist unbekannt !").arg(kUnknown)});
  EXPECT_EQ(textOf(out, "BARCODE"), "");
  EXPECT_EQ(focusName(), "BARCODE");
  EXPECT_EQ(out->positionWine(), 0);

  scan(kCodes[1]);
  EXPECT_EQ(answers.texts.size(), 1);
  EXPECT_EQ(textOf(out, "WEIN"), "Zweiter");
  EXPECT_EQ(textOf(out, "JAHRGANG"), "2002");
  EXPECT_EQ(textOf(out, "ANZAHLGETRUNKEN"), "1");
  EXPECT_EQ(focusName(), "PB_BUCHEN");
}

TEST_F(KeyboardRoad, ThreeBottlesAreBookedByScanEnterEnterAndARemarkIsStoredAsShown) {
  startFilled(true);
  auto* out = opened<WLAGAUS>(16875, "WLAGAUS", "_WLAGAUS");
  ASSERT_TRUE(out);
  ASSERT_EQ(focusName(), "BARCODE");
  BoxAnswers answers(Qt::Key_Return);
  for (const char* code : {kCodes[2], kCodes[0], kCodes[1]}) {
    SCOPED_TRACE(code);
    scan(code);
    strokeKey(Qt::Key_Return);
    settleBoxes();
    EXPECT_EQ(focusName(), "BARCODE");
    auto* field = child<QLineEdit>(out, "BARCODE");
    EXPECT_EQ(field->selectedText(), QString(code));
  }
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("|").toStdString();
  EXPECT_EQ(pythonRows("KONSUMAT", {"W_ID", "JAHR", "FT_ID", "MENGE"}),
            (QStringList{"3 2003 16 1", "1 2001 12 1", "2 2002 12 1"}));
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "JAHR", "MENGE"}), (QStringList{"1 2001 4", "2 2002 5", "3 2003 6"}));

  // A remark longer than its field is not typed past the field's width.
  scan(kCodes[0]);
  clickOn(out, "BEMERKUNG");
  typeText(QString::fromUtf8("Zum Geburtstag mit Jürgen"));
  EXPECT_EQ(textOf(out, "BEMERKUNG"), "Zum Geburtstag mit J");
  clickOn(out, "PB_BUCHEN");
  EXPECT_EQ(pythonRows("KONSUMAT", {"W_ID", "BEMERKUNG"}).last(), "1 Zum Geburtstag mit J");
}

TEST_F(KeyboardRoad, TwoScansInARowInTheHubShowTwoVintages) {
  startFilled(true);
  w->dispatchCommand(16942, "WBARCODEZENTRALE");
  settle();
  WBARCODEZENTRALE* hub = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<WBARCODEZENTRALE*>(t); h && h->isVisible()) hub = h;
  ASSERT_TRUE(hub);
  QApplication::setActiveWindow(hub);
  settle();
  ASSERT_EQ(focusName(), "BARCODE");
  BoxAnswers answers(Qt::Key_Return);
  scan(kCodes[0]);
  EXPECT_EQ(textOf(hub, "WEIN"), "Erster - 2001 - Flasche 0,75 l");
  EXPECT_EQ(child<QLineEdit>(hub, "BARCODE")->selectedText(), QString(kCodes[0]));
  scan(kCodes[2]);
  EXPECT_EQ(textOf(hub, "WEIN"), "Dritter - 2003 - Magnum 1,5 l");
  EXPECT_EQ(hub->NW_ID(), 3u);
  EXPECT_EQ(hub->NJAHR(), 2003u);
  EXPECT_EQ(hub->CBARCODE(), kCodes[2]);
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("|").toStdString();
  // A code with a wrong check digit: one box, and the next scan is taken.
  scan("7610000000012");
  EXPECT_EQ(answers.texts, QStringList{QString::fromUtf8("Der eingegebene Strichcode ist ungültig")});
  EXPECT_EQ(focusName(), "BARCODE");
  scan(kCodes[1]);
  EXPECT_EQ(answers.texts.size(), 1);
  EXPECT_EQ(textOf(hub, "WEIN"), "Zweiter - 2002 - Flasche 0,75 l");
  hub->close();
  settle();
}

TEST_F(KeyboardRoad, ReturnInTheListOptionsPressesOk) {
  startFilled(false);
  DLGPRINTOPTION::setRunner({});  // the dialog's own modal loop
  int result = -1;
  QString title;
  QTimer::singleShot(50, [&] {
    auto* options = dynamic_cast<DLGPRINTOPTION*>(QApplication::activeModalWidget());
    if (!options) return;
    title = options->windowTitle();
    QApplication::setActiveWindow(options);
    options->PRINT3->setFocus(Qt::TabFocusReason);  // "exportieren nach Excel"
    strokeKey(Qt::Key_Return);
    result = options->result();
    if (options->isVisible()) options->reject();
  });
  BoxAnswers answers(Qt::Key_Return);
  w->dispatchCommand(16886, "REP_HERSTELLER");
  settleBoxes();
  EXPECT_EQ(title, "Passen Sie ihre Liste an");
  EXPECT_EQ(result, 1);
}

// --- The row edits of the wine window ----------------------------------------------------------

class WineKeys : public KeyboardRoad {
 protected:
  WWEIN* wine = nullptr;
  FWJAHRGANG* vintages = nullptr;
  void SetUp() override {
    KeyboardRoad::SetUp();
    startFilled(false);
    wine = opened<WWEIN>(16873, "WWEIN", "_WWEIN");
    ASSERT_TRUE(wine);
    vintages = wine->vintagesPage();
    ASSERT_TRUE(vintages);
  }
  // "Neu" of the vintages page with the year typed into its box.
  void newVintage(const QString& year) {
    clickOn(vintages, "PB_NEU");
    ASSERT_EQ(focusName(), "JAHR");
    typeOver(year);
  }
  QStringList storedVintages() { return pythonRows("JAHRGANG", {"W_ID", "JAHR", "ALKOHOL"}); }
};

TEST_F(WineKeys, EnterOnTheVintagesBoxesShowsEachOnceAndLeavesTheRowOpen) {
  newVintage("1995");
  strokeKey(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "TRVON");
  typeOver("1990");
  strokeKey(Qt::Key_Tab);
  typeOver("1980");
  {
    BoxAnswers answers(Qt::Key_Return);
    strokeKey(Qt::Key_Return);
    settleBoxes();
    EXPECT_EQ(answers.texts, (QStringList{QString::fromUtf8("Trinkreif von muss kleiner oder gleich Trinkreif bis sein !"),
                                          QString::fromUtf8("Trinkreif von muss grösser oder gleich dem Jahrgang sein !")}));
  }
  EXPECT_TRUE(vintages->LEDITMODUS());
  EXPECT_EQ(child<QComboBox>(vintages, "JAHR")->currentText(), "1995");
  EXPECT_EQ(child<QComboBox>(vintages, "TRVON")->currentText(), "1990");
  EXPECT_EQ(child<QComboBox>(vintages, "TRBIS")->currentText(), "1980");
  EXPECT_EQ(storedVintages().size(), 3);
  clickOn(vintages, "PB_CANCEL");

  // "Vorschlag" without an assessment: its box closed with Enter stores
  // nothing of the half-typed vintage.
  newVintage("2005");
  {
    BoxAnswers answers(Qt::Key_Return);
    clickOn(vintages, "PB_VORSCHLAG");
    settleBoxes();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].startsWith(QString::fromUtf8("Für das Jahr 2005 sind zum angegebenen"))) << answers.texts[0].toStdString();
  }
  EXPECT_TRUE(vintages->LEDITMODUS());
  EXPECT_EQ(storedVintages().size(), 3);
  clickOn(vintages, "PB_CANCEL");
}

TEST_F(WineKeys, EscapeOnThePurchasesWarningLeavesTheRowOpen) {
  vintages->SELECTTAB("FWKAEUFE");
  settle();
  auto* purchases = qobject_cast<FWKAEUFE*>(vintages->OFWKAEUFE());
  ASSERT_TRUE(purchases);
  clickOn(purchases, "PB_KAUFNEU");
  clickOn(purchases, "KAUFANZAHL");
  typeOver("6");
  {
    BoxAnswers answers(Qt::Key_Escape);
    strokeKey(Qt::Key_Return);
    settleBoxes();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].startsWith("Erfassen Sie zuerst alle Daten")) << answers.texts[0].toStdString();
  }
  EXPECT_TRUE(purchases->LEDITMODUS());
  EXPECT_EQ(textOf(purchases, "KAUFANZAHL"), "6");
  EXPECT_TRUE(pythonRows("KAUF", {"W_ID"}).isEmpty());
  clickOn(purchases, "PB_KAUFCANCEL");
}

TEST_F(WineKeys, ACommaOrAPointSeparatesTheDecimalsAndANonNumberIsRefused) {
  struct Case {
    const char* year;
    const char* typed;
    bool stored;
  };
  for (const Case& c : {Case{"2004", "8,5", true}, Case{"2005", "8.5", true}, Case{"2006", "8,5,1", false},
                        Case{"2007", "8,55", false}, Case{"2008", "acht", false}}) {
    SCOPED_TRACE(c.typed);
    newVintage(c.year);
    strokeKey(Qt::Key_Tab);
    clickOn(vintages, "ALKOHOL");
    typeOver(c.typed);
    BoxAnswers answers(Qt::Key_Return);
    strokeKey(Qt::Key_Return);
    settleBoxes();
    if (c.stored) {
      EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("|").toStdString();
      EXPECT_FALSE(vintages->LEDITMODUS());
      EXPECT_TRUE(storedVintages().contains(QString("1 %1 8.5").arg(c.year))) << storedVintages().join("|").toStdString();
    } else {
      // The field takes four characters, as its layout says.
      const QString shown = QString(c.typed).left(4);
      ASSERT_EQ(answers.texts.size(), 1);
      EXPECT_TRUE(answers.texts[0].contains(QString::fromUtf8("„%1“").arg(shown))) << answers.texts[0].toStdString();
      EXPECT_TRUE(vintages->LEDITMODUS());
      EXPECT_EQ(textOf(vintages, "ALKOHOL"), shown);
      EXPECT_EQ(focusName(), "ALKOHOL");
      clickOn(vintages, "PB_CANCEL");
      for (const QString& row : storedVintages()) EXPECT_FALSE(row.startsWith(QString("1 %1").arg(c.year))) << row.toStdString();
    }
  }

  // A purchase price with a decimal comma.
  vintages->SELECTTAB("FWKAEUFE");
  settle();
  auto* purchases = qobject_cast<FWKAEUFE*>(vintages->OFWKAEUFE());
  ASSERT_TRUE(purchases);
  clickOn(purchases, "PB_KAUFNEU");
  auto* seller = child<QComboBox>(purchases, "KAUFVERKAEUFER");
  auto* bottle = child<QComboBox>(purchases, "KAUFFLASCHE");
  for (QComboBox* box : {seller, bottle}) {
    box->setFocus();
    strokeKey(Qt::Key_Down);
  }
  ASSERT_EQ(seller->currentText(), "Weinhandlung Sweep");
  clickOn(purchases, "KAUFANZAHL");
  typeOver("6");
  clickOn(purchases, "KAUFPREIS");
  typeOver("14,90");
  BoxAnswers answers(Qt::Key_Return);
  strokeKey(Qt::Key_Return);
  settleBoxes();
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("|").toStdString();
  EXPECT_FALSE(purchases->LEDITMODUS());
  const QStringList bought = pythonRows("KAUF", {"JAHR", "MENGE", "PREIS"});
  ASSERT_EQ(bought.size(), 1) << bought.join("|").toStdString();
  EXPECT_EQ(bought[0].section(' ', 1), "6 14.9");
}

TEST_F(WineKeys, ReturnOnAGrapeInTheOpenListLeavesTheRowOpenAtTheShare) {
  wine->SELECTTAB("FWTRAUBENSATZ");
  settle();
  auto* grapes = qobject_cast<FWTRAUBENSATZ*>(wine->OFWTRAUBENSATZ());
  ASSERT_TRUE(grapes);
  clickOn(grapes, "PB_NEU");
  auto* grape = child<ZIMOSCOMBOBOX>(grapes, "TRAUBENSORTE");
  ASSERT_EQ(QApplication::focusWidget(), grape);
  strokeKey(Qt::Key_F4);  // opens the list
  ASSERT_TRUE(grape->view()->isVisible());
  strokeKey(Qt::Key_Down);
  strokeKey(Qt::Key_Down);
  strokeKey(Qt::Key_Return);
  EXPECT_FALSE(grape->view()->isVisible());
  EXPECT_TRUE(grapes->LEDITMODUS());
  EXPECT_FALSE(grape->VALUE().isNil());
  EXPECT_EQ(focusName(), "ANTEIL");
  EXPECT_TRUE(pythonRows("TRAUSATZ", {"W_ID"}).isEmpty());
  typeOver("60");
  strokeKey(Qt::Key_Return);
  EXPECT_FALSE(grapes->LEDITMODUS());
  EXPECT_EQ(pythonRows("TRAUSATZ", {"W_ID", "ANTEIL"}), QStringList{"1 60"});
}

// --- The wine window's keys and its quick search -----------------------------------------------

TEST_F(WineKeys, CtrlDInTheNameFieldOpensTheTastingJournal) {
  clickOn(wine, "NAME");
  ASSERT_EQ(focusName(), "NAME");
  strokeKey(Qt::Key_D, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(qobject_cast<WDEGU*>(w->IFCHILDWINDOW("_WDEGU"))) << openWindows();
}

TEST_F(WineKeys, TheQuickSearchIsReachedByKeysAndTheEmptyFormAfterAFailedSearchTakesNoTyping) {
  const QString first = textOf(wine, "NAME");
  clickOn(wine, "NAME");
  QLineEdit* search = wine->searchField();
  ASSERT_TRUE(search);
  // Shift+Tab from the first control and Ctrl+F both reach it; Tab goes
  // back into the form.
  strokeKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), search);
  strokeKey(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "NAME");
  strokeKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), search);

  // A number no wine has (the window stands in the order of the numbers):
  // the form shows no record.
  typeText("99");
  EXPECT_TRUE(wine->SERVER()->EoF());
  strokeKey(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "NAME");
  typeText("Neuer Wein");
  EXPECT_EQ(textOf(wine, "NAME"), "");
  strokeKey(Qt::Key_Home, Qt::ControlModifier);  // to the first record
  settle();
  EXPECT_EQ(textOf(wine, "NAME"), first);
  EXPECT_FALSE(child<QLineEdit>(wine, "NAME")->isReadOnly());
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), (QStringList{"1 Erster", "2 Zweiter", "3 Dritter"}));

  // A new record from the empty form takes the typing.
  strokeKey(Qt::Key_F, Qt::ControlModifier);
  typeText("99");
  ASSERT_TRUE(wine->SERVER()->EoF());
  w->dispatchCommand(16935, "APPEND");
  settle();
  EXPECT_EQ(focusName(), "NAME");
  typeText("Neuer Wein");
  EXPECT_EQ(textOf(wine, "NAME"), "Neuer Wein");
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}).last(), "4 Neuer Wein");
}

}  // namespace
