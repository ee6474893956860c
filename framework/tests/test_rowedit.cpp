// The pieces of the pages that edit grid rows in place: text limits that
// only limit typing, item numbers of the combo box, the editable year box,
// two-line column captions, the grid's delete that moves on, the scroll
// bar's user moves, a virtual page selection and the row-edit switch.
#include "framework/grid.h"
#include "framework/rowedit.h"
#include "framework/smartcontrols.h"
#include "framework/tabwindow.h"

#include "forms_fixture.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTest>

namespace {

class WROWS : public ZIMODATAWINDOW, public ROWEDITPAGE {
 public:
  QString className() const override { return QStringLiteral("WROWS"); }
  explicit WROWS(QWidget* owner) : ZIMODATAWINDOW(owner) {
    setSIZE(rt::DIMENSION{500, 400});
    setCanvasSize(rt::DIMENSION{480, 360});
    place = addControl(new ZIMOSSLE(this, 101), 101, "LAGERPLATZ");
    placeAt(place, {10, 320}, {200, 22});
    count = addControl(new ZIMOSSLE(this, 102), 102, "MENGE");
    placeAt(count, {10, 290}, {80, 22});
    box = addControl(new ZIMOSCOMBOBOX(this, 103), 103, "CB");
    placeAt(box, {10, 260}, {150, 24});
    year = addControl(new ZIMOSYEARCOMBOBOX(this, 104), 104, "JAHR");
    placeAt(year, {10, 230}, {100, 24});
    bar = addControl(new QScrollBar(Qt::Vertical), 105, "SCROLLBARMENGE");
    placeAt(bar, {100, 280}, {16, 40});
    ok = addControl(new QPushButton("OK"), 106, "PB_OK");
    placeAt(ok, {300, 20}, {80, 24});
    neu = addControl(new QPushButton("Neu"), 107, "PB_NEU");
    placeAt(neu, {200, 20}, {80, 24});
    grid = new ZIMOBBROWSER(this, 108);
    grid->setGeometry(10, 120, 300, 150);
    setRowEditLayout({{place, count}, {neu}, {ok}, grid});
    enterRunsOk(*this, [this] { ++oks; });
    escapeRunsCancel(*this, [this] {
      ++cancels;
      setRowEditMode(false);
    });
  }
  void VERTICALSCROLL(QWidget* c, int before, int after) override { moves << QString("%1:%2>%3").arg(c->objectName()).arg(before).arg(after); }
  using ROWEDITPAGE::setRowEditMode;

  ZIMOSSLE* place;
  ZIMOSSLE* count;
  ZIMOSCOMBOBOX* box;
  ZIMOSYEARCOMBOBOX* year;
  QScrollBar* bar;
  QPushButton* ok;
  QPushButton* neu;
  ZIMOBBROWSER* grid;
  QStringList moves;
  int oks = 0;
  int cancels = 0;
};

class RowEdit : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form = new WROWS(&shell);
    form->SHOW();
    QApplication::setActiveWindow(&shell);
  }
  WROWS* form = nullptr;
};

TEST_F(RowEdit, ATextLimitLimitsTypingButKeepsALongerStoredValue) {
  form->setFieldSpec("MENGE", std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol("MENGE")), "N", 4));
  form->count->TEXTLIMIT(6);
  form->setFieldSpec("MENGE", std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol("MENGE")), "N", 4));
  form->count->setText("10004");
  EXPECT_EQ(form->count->text(), "10004");
  form->count->setFocus();
  form->count->end(false);
  QTest::keyClicks(form->count, "789");
  EXPECT_EQ(form->count->text(), "100047");

  const QString stored(45, u'x');
  form->place->TEXTLIMIT(30);
  form->place->setText(stored);
  EXPECT_EQ(form->place->text(), stored);  // shown and kept whole
  form->place->setFocus();
  form->place->end(false);
  QTest::keyClicks(form->place, "ab");
  EXPECT_EQ(form->place->text(), stored);
  form->place->clear();
  QGuiApplication::clipboard()->setText(QString(40, u'y'));
  QTest::keySequence(form->place, QKeySequence::Paste);
  EXPECT_EQ(form->place->text(), QString(30, u'y'));
}

TEST_F(RowEdit, TheComboBoxChoosesByItemNumberAndEmptiesItsChoice) {
  form->box->FILLUSING({{"Rot", rt::Value(1)}, {"Weiss", rt::Value(2)}, {"Rose", rt::Value(3)}});
  EXPECT_EQ(form->box->CURRENTITEMNO(), 0);
  form->box->CURRENTITEMNO(2);
  EXPECT_EQ(form->box->VALUE().toNumber(), 2);
  EXPECT_EQ(form->box->CURRENTITEMNO(), 2);
  form->box->CURRENTITEMNO(4);
  EXPECT_EQ(form->box->CURRENTITEMNO(), 0);
  form->box->CURRENTITEMNO(3);
  form->box->CLEAR();
  EXPECT_TRUE(form->box->VALUE().isNil());
  EXPECT_EQ(form->box->count(), 3);
}

TEST_F(RowEdit, TheYearBoxTakesTypedYearsOutsideItsList) {
  form->year->YEARRANGE({2000, 2010});
  EXPECT_EQ(form->year->VALUE(), 0);
  EXPECT_EQ(form->year->TEXTVALUE(), "");
  form->year->VALUE(rt::Value(2004));
  EXPECT_EQ(form->year->VALUE(), 2004);
  form->year->VALUE(rt::Value(1987));
  EXPECT_EQ(form->year->VALUE(), 1987);
  EXPECT_EQ(form->year->TEXTVALUE(), "1987");
  form->year->VALUE(rt::Value(0));
  EXPECT_EQ(form->year->TEXTVALUE(), "");
  form->year->setFocus();
  QTest::keyClicks(form->year, "18491");  // four digits at most
  EXPECT_EQ(form->year->TEXTVALUE(), "1849");
  EXPECT_EQ(form->year->VALUE(), 1849);
  // A click into the empty edit part takes the default year.
  form->year->VALUE(rt::Value(0));
  form->year->DEFAULTYEAR(2009);
  QTest::mouseClick(form->year->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(form->year->VALUE(), 2009);
}

TEST_F(RowEdit, TheScrollBarReportsTheUsersMovesOnlyAndADragAsOne) {
  form->bar->setRange(0, 9999);
  form->bar->setValue(5);  // by code: no move
  form->bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  form->bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  form->bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  form->bar->setValue(0);
  form->bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // at the top: no move
  form->bar->setSliderDown(true);
  for (int p = 1; p <= 40; ++p) form->bar->setSliderPosition(p * 10);
  form->bar->setSliderDown(false);
  EXPECT_EQ(form->moves, QStringList({"SCROLLBARMENGE:5>6", "SCROLLBARMENGE:6>5",
                                      QString("SCROLLBARMENGE:5>%1").arg(5 + form->bar->pageStep()),
                                      "SCROLLBARMENGE:0>400"}));
}

TEST_F(RowEdit, TheRowEditSwitchesFieldsButtonsAndGridAndEnterRunsOk) {
  form->setRowEditMode(false);
  EXPECT_FALSE(form->LEDITMODUS());
  EXPECT_TRUE(form->place->isHidden());
  EXPECT_FALSE(form->ok->isEnabled());
  EXPECT_TRUE(form->neu->isEnabled());
  EXPECT_TRUE(form->grid->isEnabled());
  form->setRowEditMode(true, form->count);
  EXPECT_TRUE(form->LEDITMODUS());
  EXPECT_FALSE(form->place->isHidden());
  EXPECT_TRUE(form->ok->isEnabled());
  EXPECT_FALSE(form->neu->isEnabled());
  EXPECT_FALSE(form->grid->isEnabled());
  EXPECT_TRUE(form->count->hasFocus());
  QTest::keyClick(form->count, Qt::Key_Return);
  EXPECT_EQ(form->oks, 1);
}

TEST_F(RowEdit, EscapeCancelsTheOpenRowOnlyAndWritesNothing) {
  form->setRowEditMode(true, form->place);
  QTest::keyClicks(form->place, "Regal 9");
  QTest::keyClick(form->place, Qt::Key_Escape);
  EXPECT_EQ(form->cancels, 1);
  EXPECT_EQ(form->oks, 0);
  EXPECT_FALSE(form->LEDITMODUS());
  // While browsing Escape cancels nothing.
  form->year->setFocus();
  QTest::keyClick(form->year, Qt::Key_Escape);
  EXPECT_EQ(form->cancels, 1);
}

// A grid over a small table: its delete goes through the table's own DELETE.
class CountingTable : public rt::DBSERVER {
 public:
  using rt::DBSERVER::DBSERVER;
  bool DELETE() override {
    ++deletes;
    return refuse ? (rt::DBSERVER::fail(QStringLiteral("Gesperrt.")), false) : rt::DBSERVER::DELETE();
  }
  int deletes = 0;
  bool refuse = false;
};

TEST_F(RowEdit, TheGridsDeleteMovesOnAndNeverWritesTheDeletedRow) {
  const QString path = makeCountries();
  auto* table = new CountingTable(path);
  table->SETORDER("L_ID");
  form->grid->USE(table, true);
  ZIMOBBROWSER::Column column;
  column.length = 12;
  column.caption = QStringList{"Aktueller", "Marktpreis"};
  column.field = rt::Symbol("BEZEICHNUN");
  form->grid->ZIMOADDCOLUMNS(column);
  EXPECT_EQ(form->grid->GETCOLUMN(1)->CAPTION(), "Aktueller\nMarktpreis");
  // In the middle: on to the next row.
  table->GOTO(3);
  EXPECT_TRUE(form->grid->DELETE());
  EXPECT_EQ(table->deletes, 1);
  EXPECT_EQ(table->RECNO(), 4);
  // At the end: back to the previous row.
  table->GOBOTTOM();
  EXPECT_TRUE(form->grid->DELETE());
  EXPECT_EQ(table->RECNO(), 6);
  // Refused: a box with the table's text, the row stays.
  table->refuse = true;
  EXPECT_FALSE(form->grid->DELETE());
  EXPECT_EQ(boxes.texts().last(), "Gesperrt.");
  EXPECT_EQ(table->RECNO(), 6);
  table->refuse = false;
  for (int left = 5; left > 0; --left) EXPECT_TRUE(form->grid->DELETE());
  EXPECT_TRUE(table->EoF());
  EXPECT_FALSE(form->grid->DELETE());
}

// A caller holding the window as its base reaches the form's own selection.
class WNESTED : public ZIMODATATABWINDOW {
 public:
  using ZIMODATATABWINDOW::ZIMODATATABWINDOW;
  void SELECTTAB(const QString& page) override { asked << page; }
  QStringList asked;
};

TEST_F(RowEdit, SelectTabReachesTheFormsOwnSelection) {
  WNESTED nested(&shell);
  static_cast<ZIMODATATABWINDOW&>(nested).SELECTTAB("FWLAGER");
  EXPECT_EQ(nested.asked, QStringList{"FWLAGER"});
}

TEST(AppendThroughSecondObject, GivesTheNewRowsNumberOrTheTablesText) {
  formsApp();
  QTemporaryDir dir;
  const QString path = dir.path() + "/T.DBF";
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(path, {{"N", "N", 2, 0}}));
  rt::DBSERVER first(path);
  QString error;
  {
    rt::DBSERVER second(path);
    EXPECT_EQ(appendThroughSecondObject(second, [](rt::DBSERVER& t) { return t.APPEND() && !t.FIELDPUT(rt::Symbol("N"), rt::Value(7)).isNil(); }, &error), 1);
  }
  {
    rt::DBSERVER second(path);
    EXPECT_EQ(appendThroughSecondObject(second, [](rt::DBSERVER& t) { return !t.FIELDPUT(rt::Symbol("N"), rt::Value(700)).isNil(); }, &error), 0);
    EXPECT_FALSE(error.isEmpty());
  }
  first.REFRESH();
  first.GOTOP();
  EXPECT_EQ(first.FIELDGET(rt::Symbol("N")).toNumber(), 7);
}

}  // namespace
