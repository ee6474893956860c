// The tasting window through the real main window: opening, orders, the
// points total, the change date, the temperature slider and the date.
#include "tasting/tests/tasting_fixture.h"

#include "framework/smartcontrols.h"
#include "shell/services/shellreg.h"

#include <QComboBox>
#include <QSlider>

namespace {

QString orderKey() { return REGKEYROOT + PRODUKTNAME; }

class TastingWindow : public Tasting {
 protected:
  void SetUp() override {
    Tasting::SetUp();
    addCellar();
  }
};

TEST_F(TastingWindow, OpensInItsOrderWithTheBusyWindowsEightSteps) {
  addTasting(1, 3, 2011);
  addTasting(2, 4, 1998);
  WDEGU* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->ready());
  EXPECT_EQ(busy.texts, QStringList({"Degustationsjournal wird geöffnet !"}));
  EXPECT_EQ(busy.totals, (std::vector<quint32>{8}));
  // The pages count on from the bar's position in whole steps (1 of 8 is
  // 12 %, read back as step 0).
  EXPECT_EQ(busy.steps, (std::vector<quint32>{1, 1, 2, 3, 4, 5, 6, 8}));
  EXPECT_EQ(window->CAPTION(), "Degustationsjournal");
  // Six pages in their order, the notes page selected; "Jahrgang" first.
  QStringList captions;
  for (int i = 0; i < window->FOLDERCONTAINER()->count(); ++i) captions << window->FOLDERCONTAINER()->tabText(i);
  EXPECT_EQ(captions, QStringList({"Aussehen", "Bouquet", "Geschmack", "Abgang", "Notizen", "Passend"}));
  EXPECT_EQ(window->FOLDERCONTAINER()->tabToolTip(5), "Harmonierende Speisen");
  EXPECT_EQ(window->GETSELECTEDINDEX(), 5);
  EXPECT_EQ(window->orderBox()->currentText(), "Jahrgang");
  EXPECT_EQ(intOf(window->SERVER()->FIELDGET(Symbol("D_ID"))), 2);  // 1998 first
  EXPECT_EQ(window->WEINNAME().asString(), "Barolo");
  EXPECT_EQ(window->JAHR().toNumber(), 1998);
  window->SERVER()->SKIP(1);
  EXPECT_EQ(window->WEINNAME().asString(), "Riesling Spätlese");
  EXPECT_EQ(window->WEINTYP().asString(), "Weisswein");
  EXPECT_EQ(window->AUSZEICHNUNG().asString(), "Kabinett");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
  // The descriptor pages got their pictures.
  EXPECT_EQ(window->descriptorPage(2)->grafikFile(), pics + "KLA_AROM.BMP");
  EXPECT_EQ(window->descriptorPage(2)->grafikTitel(),
            "Bouquet Aromenpalette, klicken Sie direkt auf die gewünschten Aromen !");
  EXPECT_EQ(window->descriptorPage(1)->grafikFile(), pics + "KLA_FARB.BMP");
}

TEST_F(TastingWindow, TheOrderChosenIsTheNextOpeningsAndAStrangeOneReadsAsJahrgang) {
  addTasting(1, 4, 2004);
  addTasting(2, 3, 1998);
  WDEGU* window = open();
  QComboBox* orders = window->orderBox();
  orders->setCurrentIndex(2);
  emit orders->activated(2);
  EXPECT_EQ(window->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "I_WEIN");
  closeWindow(window);
  EXPECT_EQ(shellRegReadDword(orderKey(), "DEGUORDER"), 3u);
  window = open();
  EXPECT_EQ(window->orderBox()->currentText(), "Weinname");
  EXPECT_EQ(window->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "I_WEIN");
  EXPECT_EQ(window->WEINNAME().asString(), "Barolo");
  closeWindow(window);
  for (quint32 stored : {0u, 4u}) {
    shellRegWriteDword(orderKey(), "DEGUORDER", stored);
    window = open();
    EXPECT_EQ(window->orderBox()->currentText(), "Jahrgang") << stored;
    EXPECT_EQ(window->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "JAHR");
    closeWindow(window);
  }
}

TEST_F(TastingWindow, AMissingPagePictureWarnsOnceEachAndTheWindowOpens) {
  QFile::remove(pics + "KLA_AROM.BMP");
  QFile::remove(pics + "KLA_FARB.BMP");
  WDEGU* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(boxes.texts(), QStringList({"Das File : " + pics + "KLA_AROM.BMP existiert nicht mehr !",
                                        "Das File : " + pics + "KLA_FARB.BMP existiert nicht mehr !"}));
  EXPECT_TRUE(window->descriptorPage(2)->grafikFile().isEmpty());
  EXPECT_TRUE(window->descriptorPage(1)->grafikFile().isEmpty());
}

TEST_F(TastingWindow, TheTotalOfTheFivePointsIsShownNeverStored) {
  struct Case {
    std::vector<double> points;  // FARB, BOUQ, GESC, ABGA, ALLG
    const char* shown;
    double total;
  } cases[] = {{{12.5, 15, 16.75, 18, 20}, "82.25", 82.25},
               {{99.99, 99.99, 99.99, 99.99, 99.99}, "499.95", 499.95},
               {{}, "0.00", 0}};
  int id = 1;
  for (const Case& c : cases) {
    FieldValues more;
    for (size_t i = 0; i < c.points.size(); ++i) more.push_back({pointFields()[int(i)], Value(c.points[i])});
    addTasting(id, 3, 2000 + id, more);
    ++id;
  }
  WDEGU* window = open();
  window->orderBox()->setCurrentIndex(0);
  emit window->orderBox()->activated(0);
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(window->TOTALPUNKTE().toNumber(), c.total);
    EXPECT_EQ(child<QLineEdit>(window, "TOTALPUNKTE")->text(), c.shown);
    window->SERVER()->SKIP(1);
  }
  // A point changed on a page counts once it is in the record.
  window->SERVER()->GOTOP();
  auto* bouquet = window->descriptorPage(2);
  auto* points = qobject_cast<QLineEdit*>(bouquet->pointControl());
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->objectName(), "BOUQ_PUNKT");
  points->setText("5");
  emit points->textEdited("5");
  EXPECT_TRUE(bouquet->writeControls());
  EXPECT_EQ(child<QLineEdit>(window, "TOTALPUNKTE")->text(), "72.25");
  closeWindow(window);
  EXPECT_EQ(field("DEGU", 1, "BOUQ_PUNKT").toNumber(), 5);
  // The total is no field of the table.
  EXPECT_EQ(rt::DBSERVER(dbf("DEGU")).FIELDPOS("TOTALPUNKTE"), 0);
}

// What "Drucken" or a move after one change does to MODIFIED.
class ChangeDate : public TastingWindow {
 protected:
  WDEGU* window = nullptr;
  void SetUp() override {
    TastingWindow::SetUp();
    addTasting(1, 3, 2004);
    addTasting(2, 3, 2011);
    addRows("BOUQUET", {{{"D_ID", Value(1)}, {"ID", Value(216)}}});
    window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(intOf(window->SERVER()->FIELDGET(Symbol("D_ID"))), 1);
  }
  static void type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }
  Value modifiedOf(int tasting) {
    for (const auto& r : rows("DEGU", {"D_ID", "MODIFIED"}))
      if (intOf(r[0]) == tasting) return r[1];
    return {};
  }
};

TEST_F(ChangeDate, OnlyTheUsersChangesOfTheTastingStampIt) {
  const Value untouched(rt::Date::fromYmd(2020, 1, 2)), stamped(today);
  struct Case {
    const char* what;
    std::function<void(WDEGU*)> change;
    bool print;  // else a move to the next tasting
    Value expected;
  } cases[] = {
      {"occasion, then Drucken", [](WDEGU* w) { type(child<QLineEdit>(w, "ANLASS"), "Geburtstag"); }, true, stamped},
      {"occasion, then a move", [](WDEGU* w) { type(child<QLineEdit>(w, "ANLASS"), "Fest"); }, false, stamped},
      {"decanted", [](WDEGU* w) { child<QCheckBox>(w, "DEKANTIERT")->click(); }, true, stamped},
      {"notes", [](WDEGU* w) {
         auto* memo = child<QPlainTextEdit>(w->notesPage(), "BESCHREIBU");
         memo->document()->setModified(true);
         memo->setPlainText("fein");
         memo->document()->setModified(true);
         emit memo->textChanged();
       }, true, stamped},
      {"general points", [](WDEGU* w) { type(child<QLineEdit>(w->notesPage(), "ALLG_PUNKT"), "12"); }, true, stamped},
      {"a page's points", [](WDEGU* w) { type(qobject_cast<QLineEdit*>(w->descriptorPage(2)->pointControl()), "7"); },
       true, untouched},
      {"a new link", [](WDEGU* w) {
         auto* p = w->descriptorPage(2);
         p->PB_NEU();
         p->BEZ(Value(217));
         p->PB_OK();
       }, true, untouched},
      {"a deleted link", [](WDEGU* w) { w->descriptorPage(2)->PB_DEL(); }, true, untouched},
      {"a changed link", [](WDEGU* w) {
         auto* p = w->descriptorPage(2);
         p->PB_MUT();
         p->BEZ(Value(218));
         p->PB_OK();
       }, true, stamped},
      {"nothing", [](WDEGU*) {}, false, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from tasting 1 as stored, with one bouquet link.
    window->SERVER()->GOTO(1);
    window->SERVER()->ASSIGN(Symbol("MODIFIED"), untouched);
    window->SERVER()->COMMIT();
    rt::DBSERVER bouquet(dbf("BOUQUET"));
    if (bouquet.RECCOUNT() == 0 || links("BOUQUET").empty()) {
      bouquet.CLOSE();
      addRows("BOUQUET", {{{"D_ID", Value(1)}, {"ID", Value(216)}}});
    } else {
      bouquet.CLOSE();
    }
    window->RECEIVEBROADCASTMESSAGE("BOUQUET");
    window->SERVER()->SKIP(0);
    c.change(window);
    if (c.print) window->PRINT();
    else window->SERVER()->SKIP(1);
    window->SERVER()->COMMIT();
    EXPECT_EQ(modifiedOf(1).asString(), c.expected.asString());
    EXPECT_EQ(modifiedOf(2).asString(), untouched.asString());
  }
  // "Drucken" without a card dialog wrote its journal line only.
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
}

TEST_F(ChangeDate, ShownAgainTheWindowKeepsWhatTheUserTyped) {
  type(child<QLineEdit>(window, "ANLASS"), "Fest");
  window->SHOW();  // another window bringing it to the front
  EXPECT_EQ(child<QLineEdit>(window, "ANLASS")->text(), "Fest");
  window->SERVER()->SKIP(1);  // leaving the tasting writes it
  window->SERVER()->COMMIT();
  for (const auto& r : rows("DEGU", {"D_ID", "ANLASS"}))
    if (intOf(r[0]) == 1) EXPECT_EQ(r[1].asString().trimmed(), "Fest");
  EXPECT_EQ(modifiedOf(1).asString(), Value(today).asString());
}

TEST_F(TastingWindow, TheSliderFollowsTheTemperatureAndTheTemperatureTheSlider) {
  addTasting(1, 3, 2004, {{"GRAD", Value(12)}});
  WDEGU* window = open();
  QSlider* slider = window->slider();
  auto* grad = child<QLineEdit>(window, "GRAD");
  EXPECT_EQ(slider->value(), 12);
  // A drag to 18.
  slider->setSliderDown(true);
  slider->setSliderPosition(18);
  slider->setSliderDown(false);
  EXPECT_EQ(grad->text(), "18");
  EXPECT_EQ(window->SERVER()->FIELDGET(Symbol("GRAD")).toNumber(), 18);
  EXPECT_TRUE(window->VALUECHANGED(grad));
  // Typed temperatures.
  grad->selectAll();
  QTest::keyClicks(grad, "22");
  EXPECT_EQ(slider->value(), 22);
  grad->selectAll();
  QTest::keyClicks(grad, "45");
  EXPECT_EQ(grad->text(), "45");
  EXPECT_EQ(slider->value(), 30);
  window->SERVER()->SKIP(0);
  EXPECT_EQ(window->SERVER()->FIELDGET(Symbol("GRAD")).toNumber(), 45);
  EXPECT_EQ(slider->value(), 30);
  // A position set by code moves no temperature.
  slider->setValue(5);
  EXPECT_EQ(grad->text(), "45");
}

TEST_F(TastingWindow, F2InTheDatePutsToday) {
  addTasting(1, 3, 2004, {{"DATUM", Value(rt::Date::fromYmd(2001, 2, 3))}});
  WDEGU* window = open();
  ZIMODATETIMEPICKER* date = window->dateControl();
  EXPECT_EQ(date->SELECTEDDATE(), rt::Date::fromYmd(2001, 2, 3));
  date->setFocus();
  QTest::keyPress(date, Qt::Key_F2);
  QTest::keyRelease(date, Qt::Key_F2);
  EXPECT_EQ(date->SELECTEDDATE(), today);
  EXPECT_TRUE(window->VALUECHANGED(date));
  window->SERVER()->SKIP(0);
  EXPECT_EQ(window->SERVER()->FIELDGET(Symbol("DATUM")).toDate(), today);
}

TEST(TastingRules, PointsTotalInHundredths) {
  const Value a[5] = {Value(12.5), Value(15), Value(16.75), Value(18), Value(20)};
  EXPECT_DOUBLE_EQ(pointsTotal(a), 82.25);
  const Value b[5] = {Value(99.99), Value(99.99), Value(99.99), Value(99.99), Value(99.99)};
  EXPECT_DOUBLE_EQ(pointsTotal(b), 499.95);
  const Value c[5] = {};
  EXPECT_DOUBLE_EQ(pointsTotal(c), 0.0);
}

}  // namespace
