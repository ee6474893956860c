// The smart edit controls, the year combo box, the base list box and the
// region combo box, driven with QTest key and mouse sequences.
#include "framework/regioncombobox.h"
#include "framework/smartcontrols.h"
#include "framework/tabwindow.h"

#include "forms_fixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QTest>

namespace {

// A form with one of each smart control.
class WSMART : public ZIMODATAWINDOW {
 public:
  QString className() const override { return QStringLiteral("WSMART"); }
  explicit WSMART(QWidget* owner) : ZIMODATAWINDOW(owner) {
    setCAPTION(QStringLiteral("Eingabefelder"));
    setSIZE(rt::DIMENSION{560, 360});
    setCanvasSize(rt::DIMENSION{540, 320});
    auto label = [this](const char* text, int y) {
      auto* l = addControl(new QLabel(QString::fromUtf8(text)), 0, QString());
      placeAt(l, {10, y}, {100, 22});
    };
    label("Name:", 280);
    sle = addControl(new ZIMOSSLE(this, 101), 101, "SLE_NAME");
    placeAt(sle, {110, 280}, {180, 22});
    label("Menge:", 250);
    sle2 = addControl(new ZIMOSSLE(this, 102), 102, "SLE_MENGE");
    placeAt(sle2, {110, 250}, {80, 22});
    label("Farbe:", 220);
    combo = addControl(new ZIMOSCOMBOBOX(this, 103), 103, "CB_FARBE");
    placeAt(combo, {110, 220}, {180, 24});
    label("Jahrgang:", 190);
    year = addControl(new ZIMOSYEARCOMBOBOX(this, 104), 104, "CB_JAHR");
    placeAt(year, {110, 190}, {100, 24});
    label("Datum:", 160);
    date = addControl(new ZIMODATETIMEPICKER(this, 105), 105, "DT_DATUM");
    placeAt(date, {110, 160}, {120, 24});
    check = addControl(new ZIMOSCHECKBOX(this, 106), 106, "CHK_OFFEN");
    check->setText(QStringLiteral("Geöffnet"));
    placeAt(check, {110, 130}, {150, 22});
    label("Notiz:", 100);
    mle = addControl(new ZIMOSMLE(this, 107), 107, "MLE_NOTIZ");
    placeAt(mle, {110, 20}, {180, 100});
    list = addControl(new ZIMOSLISTBOX(this, 108), 108, "LB_JAHRE");
    placeAt(list, {320, 150}, {200, 150});
    group = addControl(new ZIMOSRADIOBUTTONGROUP(this, 109), 109, "RBG_ART");
    group->setTitle(QStringLiteral("Art"));
    placeAt(group, {320, 20}, {200, 110});
    for (int i = 0; i < 3; ++i) {
      auto* b = new QRadioButton(QStringList{"Rot", "Weiß", "Rosé"}[i], group);
      b->setGeometry(10, 20 + 28 * i, 150, 24);
      radios.push_back(b);
    }
    group->FILLUSING({{radios[0], rt::Value("1")}, {radios[1], rt::Value("2")}, {radios[2], rt::Value("3")}});
  }
  ZIMOSSLE* sle;
  ZIMOSSLE* sle2;
  ZIMOSCOMBOBOX* combo;
  ZIMOSYEARCOMBOBOX* year;
  ZIMODATETIMEPICKER* date;
  ZIMOSCHECKBOX* check;
  ZIMOSMLE* mle;
  ZIMOSLISTBOX* list;
  ZIMOSRADIOBUTTONGROUP* group;
  std::vector<QRadioButton*> radios;
};

class SmartTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form = new WSMART(&shell);
    form->SHOW();
    QApplication::setActiveWindow(&shell);
    QTest::qWait(10);
  }

  // Gives the control the keyboard focus as the Tab key would.
  static void focus(QWidget* w) {
    if (w->hasFocus()) w->clearFocus();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!w->hasFocus()) {
      QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
      QCoreApplication::sendEvent(w, &in);
    }
  }
  static void unfocus(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
  }

  WSMART* form = nullptr;
};

// --- Single-line edits -----------------------------------------------------------------

struct FilterCase {
  const char* format;  // nullptr: no format assigned
  const char* typed;
  const char* shown;
};

class SmartFilter : public SmartTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SmartFilter, TypedCharactersPassTheFormat) {
  const FilterCase& c = GetParam();
  if (c.format) form->sle->FORMATSTRING(QString::fromLatin1(c.format));
  QTest::keyClicks(form->sle, QString::fromUtf8(c.typed));
  EXPECT_EQ(form->sle->text(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Formats, SmartFilter,
                         ::testing::Values(FilterCase{"9", "a-7x3", "73"}, FilterCase{"!", "a1AbÄ", "AÄ"},
                                           FilterCase{"X", "a-1 B", "a-1 B"}, FilterCase{nullptr, "a-1", "a-1"},
                                           FilterCase{"", "a-1", "a-1"}));

TEST_F(SmartTest, UpperCaseInputTurnsLettersIntoCapitalsAndKeepsTheRest) {
  form->sle->setUpperCaseInput(true);
  QTest::keyClicks(form->sle, QString::fromUtf8("huge_1.jpg a-b"));
  EXPECT_EQ(form->sle->text(), QString::fromUtf8("HUGE_1.JPG A-B"));
  // A name set by the window stays as it is.
  form->sle->setText("klein.bmp");
  EXPECT_EQ(form->sle->text(), "klein.bmp");
}

TEST_F(SmartTest, APriceFieldTakesDigitsAndADecimalSeparator) {
  form->sle->FORMATSTRING(QStringLiteral("9"));
  form->sle->setDecimalSeparatorTyped(true);
  QTest::keyClicks(form->sle, QStringLiteral("1a2,5x.0-"));
  EXPECT_EQ(form->sle->text(), "12,5.0");
}

TEST_F(SmartTest, ATextFieldTakesItsFieldsWidthAndAValueSetByTheWindowWhole) {
  form->sle->setFIELDSPEC(std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol("BEMERKUNG")), "C", 20));
  QTest::keyClicks(form->sle, QStringLiteral("Zum Geburtstag mit Juergen"));
  EXPECT_EQ(form->sle->text(), "Zum Geburtstag mit J");
  form->sle->setText(QString::fromUtf8("Ein Wert, länger als sein Feld"));
  EXPECT_EQ(form->sle->text().size(), 30);
  // A number's field is not cut while it is typed: its check names a
  // number too wide.
  form->sle2->setFIELDSPEC(std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol("MENGE")), "N", 4));
  QTest::keyClicks(form->sle2, QStringLiteral("123456"));
  EXPECT_EQ(form->sle2->text(), "123456");
}

TEST_F(SmartTest, BackspaceAlwaysPassesTheFilter) {
  form->sle->FORMATSTRING(QStringLiteral("9"));
  QTest::keyClicks(form->sle, QStringLiteral("12"));
  QTest::keyClick(form->sle, Qt::Key_Backspace);
  EXPECT_EQ(form->sle->text(), "1");
  EXPECT_TRUE(form->sle->hasFormat());
  form->sle->FORMATSTRING(QStringLiteral("X"));
  QTest::keyClicks(form->sle, QStringLiteral("a"));
  EXPECT_EQ(form->sle->text(), "1a");
}

TEST_F(SmartTest, TabFocusAndDoubleClickSelectTheTextWithoutTrailingBlanks) {
  form->sle->setText(QStringLiteral("Roter Wein   "));
  focus(form->sle);
  EXPECT_EQ(form->sle->selectedText(), "Roter Wein");
  form->sle->deselect();
  const QPoint inFirstWord(8, form->sle->height() / 2);
  QTest::mouseDClick(form->sle, Qt::LeftButton, {}, inFirstWord);
  EXPECT_EQ(form->sle->selectedText(), "Roter Wein");
}

struct ClickCase {
  const char* type;
  const char* text;
  int selectionStart;
  const char* selected;
  int cursor;
};

class SmartClick : public SmartTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(SmartClick, AClickIntoAnEmptyOrZeroFieldPlacesTheCaret) {
  const ClickCase& c = GetParam();
  form->sle2->setFIELDSPEC(std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol("X")), c.type, 10));
  form->sle2->setText(QString::fromLatin1(c.text));
  focus(form->sle2);
  QTest::mouseClick(form->sle2, Qt::LeftButton, {}, QPoint(form->sle2->width() - 6, form->sle2->height() / 2));
  EXPECT_EQ(form->sle2->selectionStart(), c.selectionStart);
  EXPECT_EQ(form->sle2->selectedText(), QString::fromLatin1(c.selected));
  if (c.cursor >= 0) {
    EXPECT_EQ(form->sle2->cursorPosition(), c.cursor);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, SmartClick,
                         ::testing::Values(ClickCase{"C", "      ", -1, "", 0}, ClickCase{"N", "  0 ", 0, "  0 ", -1},
                                           ClickCase{"D", "  .  .    ", -1, "", 0},
                                           // A filled field keeps the caret where it was clicked.
                                           ClickCase{"C", "Rot", -1, "", 3}));

// --- Hot keys ---------------------------------------------------------------------------

TEST_F(SmartTest, OwnTableFirstThenTheWindowsFirstPairOnKeyRelease) {
  QStringList runs;
  form->SETKEY(113, [&](QObject* w) { runs << "Fenster F2 " + w->objectName(); });
  form->SETKEY(114, [&](QObject* w) { runs << QString("Fenster F3 %1").arg(w == form); });
  form->SETKEY(114, [&](QObject*) { runs << "Fenster F3 zweites"; });
  form->sle->SETKEY(113, [&](QObject* c) { runs << "Feld F2 " + c->objectName(); });
  form->sle->SETKEY(113, [&](QObject*) { runs << "Feld F2 zweites"; });

  QTest::keyPress(form->sle, Qt::Key_F2);
  EXPECT_TRUE(runs.isEmpty()) << "nothing runs on the press";
  QTest::keyRelease(form->sle, Qt::Key_F2);
  QTest::keyClick(form->sle, Qt::Key_F3);
  QTest::keyClick(form->sle, Qt::Key_F4);
  EXPECT_EQ(runs, (QStringList{"Feld F2 SLE_NAME", "Fenster F3 1"}));
}

TEST_F(SmartTest, AReleaseRunsAHotKeyOnlyWhereItsKeyWasPressed) {
  QStringList runs;
  form->SETKEY(13, [&](QObject*) { runs << "Enter"; });
  // Released here after a press elsewhere (a box, an open list): nothing.
  focus(form->sle);
  QTest::keyRelease(form->sle, Qt::Key_Return);
  QTest::keyPress(form->sle2, Qt::Key_Return);
  QTest::keyRelease(form->sle, Qt::Key_Return);
  // Pressed here, the focus gone and back before the release: nothing.
  QTest::keyPress(form->sle, Qt::Key_Return);
  unfocus(form->sle);
  focus(form->sle);
  QTest::keyRelease(form->sle, Qt::Key_Return);
  EXPECT_TRUE(runs.isEmpty()) << runs.join(",").toStdString();
  QTest::keyClick(form->sle, Qt::Key_Return);
  EXPECT_EQ(runs, QStringList{"Enter"});
}

TEST_F(SmartTest, AHeldKeyRunsItsBlockOnceOnRelease) {
  int runs = 0;
  form->sle->SETKEY(113, [&](QObject*) { ++runs; });
  QTest::keyPress(form->sle, Qt::Key_F2);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(form->sle, &release);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(form->sle, &press);
  }
  EXPECT_EQ(runs, 0);
  QTest::keyRelease(form->sle, Qt::Key_F2);
  EXPECT_EQ(runs, 1);
}

TEST_F(SmartTest, EveryControlWithHotKeysFallsBackToTheWindow) {
  QList<QObject*> args;
  form->SETKEY(115, [&](QObject* w) { args << w; });
  const QList<QWidget*> controls{form->sle, form->combo, form->year, form->date, form->mle, form->list};
  for (QWidget* c : controls) QTest::keyClick(c, Qt::Key_F4);
  EXPECT_EQ(args, QList<QObject*>(controls.size(), form));
  // A control's own pair wins in each class.
  int own = 0;
  form->combo->SETKEY(115, [&](QObject* c) { own += c == form->combo; });
  form->year->SETKEY(115, [&](QObject* c) { own += c == form->year; });
  form->date->SETKEY(115, [&](QObject* c) { own += c == form->date; });
  form->mle->SETKEY(115, [&](QObject* c) { own += c == form->mle; });
  form->list->SETKEY(115, [&](QObject* c) { own += c == form->list; });
  for (QWidget* c : controls.mid(1)) QTest::keyClick(c, Qt::Key_F4);
  EXPECT_EQ(own, 5);
  EXPECT_EQ(args.size(), controls.size());
}

TEST_F(SmartTest, OnATabPageThePagesTableIsTheOwners) {
  auto* page = new ZIMOTABWINDOW(form);
  auto* field = page->addControl(new ZIMOSSLE(page, 1), 1, "SLE_SEITE");
  QList<QObject*> args;
  page->SETKEY(116, [&](QObject* w) { args << w; });
  form->SETKEY(117, [&](QObject* w) { args << w; });
  QTest::keyClick(field, Qt::Key_F5);
  QTest::keyClick(field, Qt::Key_F6);
  EXPECT_EQ(args, QList<QObject*>{page});
}

TEST_F(SmartTest, OnADialogOnlyTheOwnTableCounts) {
  ZIMODLGWINDOW dialog(&shell, false);
  auto* field = dialog.addControl(new ZIMOSSLE(&dialog, 1), 1, "SLE");
  int runs = 0;
  QTest::keyClick(field, Qt::Key_F2);
  field->SETKEY(113, [&](QObject*) { ++runs; });
  QTest::keyClick(field, Qt::Key_F2);
  EXPECT_EQ(runs, 1);
}

TEST_F(SmartTest, F2InADatePickerPutsTodayInOnRelease) {
  rt::ScopedTestClock clock(QDateTime(QDate(2024, 12, 31), QTime(10, 0)));
  form->date->NORMALDATARANGE();
  form->date->SELECTEDDATE(rt::Date());
  EXPECT_TRUE(form->date->SELECTEDDATE().isEmpty());
  EXPECT_TRUE(form->date->text().trimmed().isEmpty());
  form->date->SETKEY(113, [](QObject* c) { static_cast<ZIMODATETIMEPICKER*>(c)->SELECTEDDATE(rt::today()); });
  QTest::keyPress(form->date, Qt::Key_F2);
  EXPECT_TRUE(form->date->SELECTEDDATE().isEmpty());
  QTest::keyRelease(form->date, Qt::Key_F2);
  EXPECT_EQ(form->date->SELECTEDDATE(), rt::Date::fromYmd(2024, 12, 31));
  EXPECT_EQ(form->date->text(), "31.12.2024");
}

TEST_F(SmartTest, ADateTypedIntoABlankPickerIsTaken) {
  rt::ScopedTestClock clock(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
  form->date->NORMALDATARANGE();
  for (const char* typed : {"03.01.2027", "3.1.2027", "03012027"}) {
    SCOPED_TRACE(typed);
    form->date->SELECTEDDATE(rt::Date());
    form->resetValueChanged();
    focus(form->date);
    QTest::keyClicks(form->date, QString::fromLatin1(typed));
    focus(form->sle);
    EXPECT_EQ(form->date->SELECTEDDATE(), rt::Date::fromYmd(2027, 1, 3));
    EXPECT_EQ(form->date->text(), "03.01.2027");
    EXPECT_TRUE(form->VALUECHANGED(form->date));
  }
}

TEST_F(SmartTest, TheCalendarOfABlankPickerOpensOnTodayInGerman) {
  rt::ScopedTestClock clock(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
  form->date->SELECTEDDATE(rt::Date());
  focus(form->date);
  QTest::mouseClick(form->date, Qt::LeftButton, Qt::NoModifier, QPoint(form->date->width() - 4, form->date->height() / 2));
  QCalendarWidget* calendar = form->date->calendarWidget();
  ASSERT_TRUE(calendar);
  EXPECT_TRUE(calendar->isVisible());
  EXPECT_EQ(calendar->selectedDate(), QDate(2026, 6, 1));
  EXPECT_EQ(calendar->monthShown(), 6);
  EXPECT_EQ(calendar->locale().monthName(3), QString::fromUtf8("März"));
  calendar->window()->hide();
  EXPECT_TRUE(form->date->SELECTEDDATE().isEmpty());
}

TEST_F(SmartTest, NormalDateRangeReachesAYearAndADayAhead) {
  rt::ScopedTestClock clock(QDateTime(QDate(2024, 12, 31), QTime(10, 0)));
  form->date->NORMALDATARANGE();
  EXPECT_EQ(form->date->minimumDate(), QDate(1900, 1, 1));
  EXPECT_EQ(form->date->maximumDate(), QDate(2026, 1, 1));
  form->date->SELECTEDDATE(rt::Date::fromYmd(2003, 5, 7));
  EXPECT_EQ(form->date->text(), "07.05.2003");
}

// --- Combo boxes --------------------------------------------------------------------------

TEST_F(SmartTest, DeleteEmptiesTheComboBoxes) {
  form->combo->FILLUSING({{"Rot", rt::Value(1)}, {"Weiß", rt::Value(2)}});
  form->combo->VALUE(rt::Value(2));
  EXPECT_EQ(form->combo->VALUE(), rt::Value(2));
  QTest::keyClick(form->combo, Qt::Key_Delete);
  EXPECT_TRUE(form->combo->VALUE().isNil());
  EXPECT_EQ(form->combo->currentIndex(), -1);

  // Also while a text is being edited.
  form->combo->setEditable(true);
  form->combo->VALUE(rt::Value(1));
  QTest::keyClicks(form->combo, QStringLiteral("Ro"));
  QTest::keyClick(form->combo, Qt::Key_Delete);
  EXPECT_TRUE(form->combo->VALUE().isNil());
  EXPECT_TRUE(form->combo->currentText().isEmpty());

  form->year->YEARRANGE({1998, 2004});
  form->year->VALUE(rt::Value(2001));
  EXPECT_EQ(form->year->VALUE(), 2001);
  QTest::keyClick(form->year, Qt::Key_Delete);
  EXPECT_EQ(form->year->VALUE(), 0);
}

TEST_F(SmartTest, ComboItemsAndTheirValues) {
  form->combo->FILLUSING({{"Rot", rt::Value(1)}, {"Weiß", rt::Value("W")}});
  EXPECT_EQ(form->combo->AITEMTEXT(), (QStringList{"Rot", "Weiß"}));
  EXPECT_EQ(form->combo->AITEMVALUES(), (std::vector<rt::Value>{rt::Value(1), rt::Value("W")}));
  form->combo->VALUE(rt::Value("W"));
  EXPECT_EQ(form->combo->currentText(), "Weiß");
  form->combo->VALUE(rt::Value(7));
  EXPECT_TRUE(form->combo->VALUE().isNil());
}

TEST_F(SmartTest, SortedComboKeepsGermanAlphabeticalOrder) {
  form->combo->setSorted(true);
  form->combo->FILLUSING({{"Schweiz", rt::Value(1)},
                          {"Österreich", rt::Value(2)},
                          {"Argentinien", rt::Value(3)},
                          {"Ägypten", rt::Value(4)},
                          {"oman", rt::Value(5)},
                          {"Deutschland", rt::Value(6)}});
  EXPECT_EQ(form->combo->AITEMTEXT(),
            (QStringList{"Ägypten", "Argentinien", "Deutschland", "oman", "Österreich", "Schweiz"}));
  EXPECT_TRUE(form->combo->VALUE().isNil());
  form->combo->VALUE(rt::Value(2));
  form->combo->ADDITEM("Belgien", rt::Value(7));
  EXPECT_EQ(form->combo->itemText(2), "Belgien");
  EXPECT_EQ(form->combo->VALUE(), rt::Value(2));
  EXPECT_EQ(form->combo->currentText(), "Österreich");
}

TEST_F(SmartTest, YearComboOffersTheYearsOfItsRange) {
  AVYEARCOMBOBOX box(form);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.VALUE(), 0);
  box.YEARRANGE({2000, 2000});
  EXPECT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemText(0), "2000");
  box.YEARRANGE({1990, 1995});
  ASSERT_EQ(box.count(), 6);
  EXPECT_EQ(box.itemText(0), "1990");
  EXPECT_EQ(box.itemText(5), "1995");
  box.VALUE(rt::Value(1993));
  EXPECT_EQ(box.VALUE(), 1993);
  // Other bounds drop the items and the choice.
  box.YEARRANGE({1980, 1982});
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.VALUE(), 0);
  // A range turned round is empty.
  box.YEARRANGE({1985, 1984});
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(form->year->AITEMTEXT(), QStringList());
}

struct DefaultYearCase {
  unsigned defaultYear;
  int chosenBefore;
  int chosenAfter;
};

class YearDefault : public SmartTest, public ::testing::WithParamInterface<DefaultYearCase> {};

TEST_P(YearDefault, APressOnAnEmptyBoxChoosesTheDefaultYear) {
  const DefaultYearCase& c = GetParam();
  ZIMOSYEARCOMBOBOX* box = form->year;
  box->DEFAULTYEAR(c.defaultYear);
  box->YEARRANGE({1995, 2005});
  box->VALUE(rt::Value(c.chosenBefore));
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2));
  EXPECT_EQ(box->VALUE(), c.chosenAfter);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2));
  box->hidePopup();
  EXPECT_EQ(box->VALUE(), c.chosenAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, YearDefault,
                         ::testing::Values(DefaultYearCase{2003, 0, 2003}, DefaultYearCase{2003, 1998, 1998},
                                           DefaultYearCase{0, 0, 0}));

// --- Focus highlight ----------------------------------------------------------------------

TEST_F(SmartTest, TheFocusedControlWearsTheWindowsHighlightBrush) {
  form->HIGHLIGHTFOCUS(true);
  ASSERT_NE(form->BRUSHHIGHLIGHTFOCUS(), nullptr);
  const QBrush yellow = *form->BRUSHHIGHLIGHTFOCUS();
  focus(form->sle);
  EXPECT_EQ(form->sle->BACKGROUND(), std::optional<QBrush>(yellow));
  EXPECT_EQ(form->sle->palette().brush(QPalette::Base).color(), yellow.color());
  unfocus(form->sle);
  focus(form->sle2);
  EXPECT_FALSE(form->sle->BACKGROUND().has_value());
  EXPECT_NE(form->sle->palette().brush(QPalette::Base).color(), yellow.color());
  EXPECT_EQ(form->sle2->BACKGROUND(), std::optional<QBrush>(yellow));

  const QList<QWidget*> others{form->combo, form->year, form->date, form->check, form->mle, form->list};
  for (QWidget* c : others) {
    focus(c);
    EXPECT_EQ(c->palette().brush(QPalette::Base).color(), yellow.color()) << c->objectName().toStdString();
    unfocus(c);
    EXPECT_NE(c->palette().brush(QPalette::Base).color(), yellow.color()) << c->objectName().toStdString();
  }
}

TEST_F(SmartTest, WithoutTheHighlightFocusMovesChangeNothing) {
  const QColor base = form->sle->palette().brush(QPalette::Base).color();
  focus(form->sle);
  unfocus(form->sle);
  focus(form->sle2);
  EXPECT_FALSE(form->sle->BACKGROUND().has_value());
  EXPECT_FALSE(form->sle2->BACKGROUND().has_value());
  EXPECT_EQ(form->sle2->palette().brush(QPalette::Base).color(), base);
}

TEST_F(SmartTest, TheDatePickerPaintsItsBrushUpToTheButton) {
  QImage canvas(120, 24, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  form->date->resize(120, 24);
  {
    QPainter p(&canvas);
    EXPECT_FALSE(form->date->ERASEBKGND(p));
  }
  form->date->BACKGROUND(QBrush(QColor(255, 255, 0)));
  {
    QPainter p(&canvas);
    EXPECT_TRUE(form->date->ERASEBKGND(p));
  }
  EXPECT_EQ(canvas.pixelColor(2, 12), QColor(255, 255, 0));
  EXPECT_EQ(canvas.pixelColor(118, 12), QColor(Qt::white));
}

// --- Radio buttons and list boxes -----------------------------------------------------------

TEST_F(SmartTest, RadioButtonsArePressedByValue) {
  form->group->SETBUTTONS(rt::Value(2));
  EXPECT_FALSE(form->radios[0]->isChecked());
  EXPECT_TRUE(form->radios[1]->isChecked());
  EXPECT_FALSE(form->radios[2]->isChecked());
  EXPECT_EQ(form->group->GETBUTTONS(), rt::Value("2"));
  form->group->SETBUTTONS(rt::Value("3"));
  EXPECT_EQ(form->group->GETBUTTONS(), rt::Value("3"));
  form->group->SETBUTTONS(rt::Value(9));
  for (QRadioButton* b : form->radios) EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(form->group->GETBUTTONS(), rt::Value("0"));
  ZIMOSRADIOBUTTONGROUP empty(form);
  EXPECT_EQ(empty.GETBUTTONS(), rt::Value("0"));
}

TEST_F(SmartTest, ListBoxesHandBackTheirSelection) {
  ZIMOSLISTBOX* list = form->list;
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  for (int i = 1; i <= 6; ++i) list->ADDITEM(QString::number(1990 + i), rt::Value(1990 + i));
  EXPECT_TRUE(list->AGETITEMSVALUE().empty());
  EXPECT_TRUE(list->GETMARKETITEM().isEmpty());
  list->item(4)->setSelected(true);
  list->item(1)->setSelected(true);
  EXPECT_EQ(list->GETMARKETITEM(), (QStringList{"1992", "1995"}));
  EXPECT_EQ(list->AGETITEMSVALUE(), (std::vector<rt::Value>{rt::Value(1992), rt::Value(1995)}));
  list->SELECTALL();
  EXPECT_EQ(list->GETMARKETITEM().size(), 6);
  list->SETTABSTOPS(1, 320);
  EXPECT_GT(list->tabStopPixels(), 0);
}

// --- The region combo box ------------------------------------------------------------------

class RegionTest : public SmartTest {
 protected:
  void SetUp() override {
    SmartTest::SetUp();
    oldDir = rt::dataDefaults().dataDirectory;
    rt::dataDefaults().dataDirectory = dir.path() + "/";
    makeRegions();
  }
  void TearDown() override {
    rt::dataDefaults().dataDirectory = oldDir;
    SmartTest::TearDown();
  }
  // Regions of countries 2, 1 and 7 in mixed order, one of them deleted.
  void makeRegions() {
    const QString path = dir.path() + "/GEBIET.DBF";
    QString error;
    ASSERT_TRUE(rt::DBSERVER::CREATETABLE(
        path, {{"G_ID", "N", 5, 0}, {"BEZEICHNUN", "C", 30, 0}, {"L_ID", "N", 4, 0}, {"OG_ID", "N", 5, 0}},
        {{"L_IDBEZ", "StrZero(L_ID,3)+BEZEICHNUN", "", false, false}, {"G_ID", "G_ID", "", false, false}}, &error))
        << error.toStdString();
    rt::DBSERVER t(path);
    struct Row {
      int id;
      const char* name;
      int country;
    };
    const Row rows[] = {{1, "Toskana", 2}, {2, "Bordeaux", 1}, {3, "Piemont", 2}, {4, "Alsace", 1},
                        {5, "Burgund", 1}, {6, "Veneto", 2},   {7, "Wachau", 7},  {8, "Gelöscht", 1}};
    for (const Row& r : rows) {
      t.APPEND();
      t.FIELDPUT(rt::Symbol("G_ID"), rt::Value(r.id));
      t.FIELDPUT(rt::Symbol("BEZEICHNUN"), rt::Value(QString::fromUtf8(r.name)));
      t.FIELDPUT(rt::Symbol("L_ID"), rt::Value(r.country));
      t.COMMIT();
      if (r.id == 8) t.DELETE();
    }
    t.CLOSE();
  }
  QString oldDir;
};

TEST_F(RegionTest, AllRegionsByCountryThenName) {
  CB_GEBIET box(form, 120);
  EXPECT_EQ(box.AITEMTEXT(), (QStringList{"Alsace", "Bordeaux", "Burgund", "Piemont", "Toskana", "Veneto", "Wachau"}));
  EXPECT_EQ(box.AITEMVALUES().front(), rt::Value(4));
  EXPECT_TRUE(box.allShown());
  EXPECT_TRUE(box.VALUE().isNil());
  EXPECT_EQ(box.AKTUELLESLAND(), 0);
}

TEST_F(RegionTest, OneCountrysRegionsAndBack) {
  CB_GEBIET box(form, 120);
  box.VALUE(rt::Value(3));  // Piemont, country 2
  box.LOADLAND(2);
  EXPECT_EQ(box.AITEMTEXT(), (QStringList{"Piemont", "Toskana", "Veneto"}));
  EXPECT_EQ(box.VALUE(), rt::Value(3));
  EXPECT_EQ(box.AKTUELLESLAND(), 2);
  EXPECT_FALSE(box.allShown());

  // A region of another country is no longer offered.
  box.LOADLAND(1);
  EXPECT_EQ(box.AITEMTEXT(), (QStringList{"Alsace", "Bordeaux", "Burgund"}));
  EXPECT_TRUE(box.VALUE().isNil());

  // A country without regions: no choice, the list as it was.
  box.VALUE(rt::Value(5));
  box.LOADLAND(99);
  EXPECT_TRUE(box.VALUE().isNil());
  EXPECT_EQ(box.AITEMTEXT(), (QStringList{"Alsace", "Bordeaux", "Burgund"}));

  box.VALUE(rt::Value(4));
  box.SHOWALLGEBIET();
  EXPECT_EQ(box.count(), 7);
  EXPECT_EQ(box.VALUE(), rt::Value(4));
  box.SHOWALLGEBIET();
  EXPECT_EQ(box.count(), 7);
}

TEST_F(RegionTest, TheCountryOfTheChosenRegion) {
  CB_GEBIET box(form, 120);
  box.VALUE(rt::Value(7));
  EXPECT_EQ(box.AKTUELLESLAND(), 7);
  box.LOADLAND(7);
  EXPECT_EQ(box.count(), 1);
  EXPECT_EQ(box.AKTUELLESLAND(), 7);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.AKTUELLESLAND(), 0);
}

TEST_F(RegionTest, ChangesReachTheBoxOnlyWhenItLoadsAgain) {
  CB_GEBIET box(form, 120);
  {
    rt::DBSERVER t(dir.path() + "/GEBIET.DBF");
    t.SETORDER(QStringLiteral("G_ID"));
    ASSERT_TRUE(t.SEEK(rt::Value(1)));
    t.DELETE();
    t.COMMIT();
  }
  EXPECT_EQ(box.count(), 7);
  box.LOADALLGEBIET();
  EXPECT_EQ(box.count(), 6);
  EXPECT_FALSE(box.AITEMTEXT().contains("Toskana"));
}

TEST_F(RegionTest, AMissingTableGivesAnEmptyBox) {
  QFile::remove(dir.path() + "/GEBIET.DBF");
  CB_GEBIET box(form, 120);
  EXPECT_EQ(box.count(), 0);
  box.LOADLAND(1);
  EXPECT_TRUE(box.VALUE().isNil());
  EXPECT_EQ(box.AKTUELLESLAND(), 0);
}

// --- The demonstration form ------------------------------------------------------------------

TEST_F(SmartTest, DemonstrationFormIsGrabbedToAPicture) {
  rt::ScopedTestClock clock(QDateTime(QDate(2024, 12, 31), QTime(10, 0)));
  form->HIGHLIGHTFOCUS(true);
  form->sle->setText(QStringLiteral("Château Beispiel"));
  form->sle2->setText(QStringLiteral("12"));
  form->combo->FILLUSING({{"Rot", rt::Value(1)}, {"Weiß", rt::Value(2)}, {"Rosé", rt::Value(3)}});
  form->combo->VALUE(rt::Value(1));
  form->year->YEARRANGE({1925, 2024});
  form->year->VALUE(rt::Value(2019));
  form->date->NORMALDATARANGE();
  form->date->SELECTEDDATE(rt::Date::fromYmd(2024, 12, 24));
  form->check->setChecked(true);
  form->mle->setPlainText(QStringLiteral("Kräftig, dunkle Beeren.\nNoch 5 Jahre lagern."));
  for (int i = 0; i < 8; ++i) form->list->ADDITEM(QString("%1\tJahrgang").arg(2016 + i), rt::Value(2016 + i));
  form->list->SETTABSTOPS(1, 40);
  form->group->SETBUTTONS(rt::Value(1));
  form->subWindow()->move(10, 10);
  focus(form->sle);
  QTest::qWait(20);

  const QString out = QStringLiteral(KELL_BINARY_DIR) + "/framework/demo_smartcontrols.png";
  QDir().mkpath(QFileInfo(out).path());
  ASSERT_TRUE(shell.grab().save(out, "PNG"));
  QProcess reader;
  reader.start("/usr/bin/python3",
               {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); print(im.format, im.size[0] > 500)",
                out});
  ASSERT_TRUE(reader.waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), "PNG True");
}

}  // namespace
