#include "framework/datawindow.h"
#include "framework/smartcontrols.h"

#include "forms_fixture.h"
#include "runtime/data/fieldspec.h"
#include "runtime/gui/classregistry.h"

#include <QCollator>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include "runtime/gui/toolbar.h"

namespace {

class DataWindowTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    path = makeCountries();
  }
  // A form on its own table object over LAND.DBF, ordered by name.
  WLANDTEST* openForm() {
    auto* w = new WLANDTEST(&shell);
    auto table = std::make_unique<rt::DBSERVER>(path);
    table->SETORDER(QStringLiteral("BEZ"));
    table->GOTOP();
    w->USE(std::move(table));
    w->SHOW();
    return w;
  }
  QString path;
};

TEST_F(DataWindowTest, BoundControlsShowTheRecordAndUnboundOnesKeepTheirs) {
  WLANDTEST* w = openForm();
  EXPECT_EQ(shell.children.size(), 1);
  EXPECT_EQ(w->name->text(), "Deutschland");
  EXPECT_EQ(w->id->text(), "40");
  w->FIELDPUT("NOTIZ", rt::Value("frei"));
  w->SERVER()->SKIP(1);
  EXPECT_EQ(w->name->text(), "Frankreich");
  EXPECT_EQ(w->FIELDGET("NOTIZ").toString(), "frei");
  EXPECT_EQ(w->FIELDGET("L_ID").toNumber(), 20);
}

TEST_F(DataWindowTest, CommitWritesThroughTheSpecAndBroadcasts) {
  WLANDTEST* a = openForm();
  WLANDTEST* b = openForm();
  auto* other = new WLANDTEST(&shell);  // a form on another table
  const QString wein = makeCountries("WEIN.DBF");
  other->USE(std::make_unique<rt::DBSERVER>(wein));

  a->name->setText("Dänemark");
  a->COMMIT();
  EXPECT_EQ(shell.broadcasts, QStringList({"LAND"}));
  EXPECT_EQ(b->received, QStringList({"LAND"}));
  EXPECT_EQ(other->received, QStringList({"LAND"}));
  EXPECT_EQ(b->name->text(), "Dänemark");  // refreshed from the file
  EXPECT_EQ(other->name->text(), "Italien");
  EXPECT_TRUE(a->received.isEmpty());  // never its own broadcast

  // Committing without a change still broadcasts.
  a->COMMIT();
  EXPECT_EQ(shell.broadcasts.size(), 2);

  // A refused value: its message, nothing written.
  auto spec = std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol("L_ID"), "Nr."), "N", 4, 0);
  spec->SETRANGE(rt::Value(1), rt::Value(500), rt::HYPERLABEL(rt::Symbol("R"), "", "Nummer 1 bis 500 !"));
  a->setFieldSpec("L_ID", spec);
  a->id->setText("900");
  a->name->setText("Schweden");
  EXPECT_FALSE(a->writeControls());
  EXPECT_EQ(boxes.texts(), QStringList({"Nummer 1 bis 500 !"}));
  EXPECT_EQ(a->SERVER()->FIELDGET(rt::Symbol("BEZEICHNUN")).toString().trimmed(), "Dänemark");
  EXPECT_FALSE(a->SERVER()->ISDIRTY());
}

TEST_F(DataWindowTest, ABroadcastKeepsWhatTheUserTypedAndShowsTheRest) {
  WLANDTEST* a = openForm();
  WLANDTEST* b = openForm();
  // In b the user types a new name for the record both stand on.
  b->name->setFocus();
  b->name->selectAll();
  QTest::keyClicks(b->name, "Deutschland neu");
  // a changes the number of that record and stores it.
  a->id->setText("41");
  ASSERT_TRUE(a->COMMIT());
  EXPECT_EQ(b->received, QStringList({"LAND"}));
  EXPECT_EQ(b->id->text(), "41");
  EXPECT_EQ(b->name->text(), "Deutschland neu");
  EXPECT_TRUE(b->VALUECHANGED(b->name));
  ASSERT_TRUE(b->COMMIT());
  EXPECT_EQ(a->name->text(), "Deutschland neu");
  EXPECT_EQ(a->id->text(), "41");
  // What b stored is no edit of b's any more: a's next name shows in b.
  a->name->setText("Dänemark");
  ASSERT_TRUE(a->COMMIT());
  EXPECT_EQ(b->name->text(), "Dänemark");
  EXPECT_FALSE(b->VALUECHANGED(b->name));
  rt::DBSERVER check(path);
  check.SETORDER(QStringLiteral("L_ID"));
  ASSERT_TRUE(check.SEEK(rt::Value(41), rt::Value(false)));
  EXPECT_EQ(check.FIELDGET(rt::Symbol("BEZEICHNUN")).toString().trimmed(), "Dänemark");
  check.CLOSE();
}

TEST_F(DataWindowTest, ARecordDeletedElsewhereIsLeftForTheNextOneAndNothingTypedIsWritten) {
  WLANDTEST* a = openForm();
  WLANDTEST* b = openForm();
  b->name->setFocus();
  b->name->selectAll();
  QTest::keyClicks(b->name, "Geist");
  ASSERT_TRUE(a->DELETE());  // Deutschland, the first by name
  EXPECT_EQ(b->received, QStringList({"LAND"}));
  EXPECT_EQ(b->name->text(), "Frankreich");
  EXPECT_FALSE(b->SERVER()->DELETED());
  ASSERT_TRUE(b->COMMIT());
  rt::DBSERVER check(path);
  QStringList names;
  for (check.GOTOP(); !check.EoF(); check.SKIP(1)) names << check.FIELDGET(rt::Symbol("BEZEICHNUN")).toString().trimmed();
  check.CLOSE();
  EXPECT_FALSE(names.contains("Geist")) << names.join(",").toStdString();
  EXPECT_FALSE(names.contains("Deutschland"));
  EXPECT_EQ(names.size(), 6);
}

TEST_F(DataWindowTest, AWriteNobodyAnnouncedIsNeitherWrittenOverNorHiddenByTheNextCommit) {
  WLANDTEST* w = openForm();
  ASSERT_EQ(w->name->text(), "Deutschland");
  w->name->setFocus();
  w->name->selectAll();
  QTest::keyClicks(w->name, "Deutschland neu");
  // Another program changes the number of the shown record; no window is told.
  {
    rt::DBSERVER other(path);
    other.SETORDER(QStringLiteral("BEZ"));
    ASSERT_TRUE(other.SEEK(rt::Value("Deutschland"), rt::Value(false)));
    other.FIELDPUT(rt::Symbol("L_ID"), rt::Value(41));
    ASSERT_TRUE(other.COMMIT());
    other.CLOSE();
  }
  EXPECT_EQ(w->id->text(), "40");  // nothing told the form
  ASSERT_TRUE(w->COMMIT());
  EXPECT_EQ(w->id->text(), "41");  // the stored record as it now is
  EXPECT_EQ(w->name->text(), "Deutschland neu");
  // Again, with nothing typed: the shown number is no edit.
  {
    rt::DBSERVER other(path);
    other.SETORDER(QStringLiteral("L_ID"));
    ASSERT_TRUE(other.SEEK(rt::Value(41), rt::Value(false)));
    other.FIELDPUT(rt::Symbol("L_ID"), rt::Value(42));
    ASSERT_TRUE(other.COMMIT());
    other.CLOSE();
  }
  ASSERT_TRUE(w->COMMIT());
  rt::DBSERVER check(path);
  check.SETORDER(QStringLiteral("BEZ"));
  ASSERT_TRUE(check.SEEK(rt::Value("Deutschland neu"), rt::Value(false)));
  EXPECT_EQ(check.FIELDGET(rt::Symbol("L_ID")).toNumber(), 42);
  check.CLOSE();
}

TEST_F(DataWindowTest, ConfirmDeleteAsksAndDeletesOnlyOnYes) {
  WLANDTEST* w = openForm();
  boxes.answers = {rt::MsgResult::No};
  w->CONFIRMDELETE();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "löschen");
  EXPECT_EQ(boxes.shown[0].text, "Wollen Sie diesen Datensatz wirklich löschen ?");
  EXPECT_FALSE(w->SERVER()->DELETED());
  EXPECT_TRUE(shell.broadcasts.isEmpty());

  boxes.answers = {rt::MsgResult::Yes};
  const qint64 deleted = w->SERVER()->RECNO();
  w->CONFIRMDELETE();
  EXPECT_EQ(shell.broadcasts, QStringList({"LAND"}));  // the table reported code 6
  // The form went on to another record; the one it stood on is deleted.
  EXPECT_NE(w->SERVER()->RECNO(), deleted);
  EXPECT_FALSE(w->SERVER()->DELETED());
  ASSERT_TRUE(w->SERVER()->GOTO(deleted));
  EXPECT_TRUE(w->SERVER()->DELETED());
}

TEST_F(DataWindowTest, ClosingCommitsBroadcastsAndLeavesTheList) {
  WLANDTEST* w = openForm();
  w->SETMODAL(true);
  auto* second = openForm();
  (void)second;
  w->HIGHLIGHTFOCUS(true);
  ASSERT_NE(w->BRUSHHIGHLIGHTFOCUS(), nullptr);
  EXPECT_EQ(w->BRUSHHIGHLIGHTFOCUS()->color(), QColor(255, 255, 0));
  ASSERT_TRUE(w->ENDWINDOW());
  EXPECT_EQ(shell.broadcasts, QStringList({"LAND"}));
  EXPECT_EQ(shell.children.size(), 1);
  for (QMdiSubWindow* s : shell.mdiArea()->subWindowList()) EXPECT_TRUE(s->isEnabled());
}

TEST_F(DataWindowTest, PlainDataWindowIsNotListedAndSendsOrHearsNoBroadcast) {
  auto* plain = new ZIMODATAWINDOW(&shell, ZIMODATAWINDOW::Kind::Plain);
  plain->USE(std::make_unique<rt::DBSERVER>(path));
  auto* form = openForm();
  EXPECT_EQ(shell.children.size(), 1);
  EXPECT_FALSE(shell.children.contains(plain));
  plain->SERVER()->GOTOP();
  plain->SERVER()->FIELDPUT(rt::Symbol("BEZEICHNUN"), rt::Value("Irland"));
  ASSERT_TRUE(plain->COMMIT());
  EXPECT_TRUE(plain->DELETE());
  EXPECT_TRUE(shell.broadcasts.isEmpty());
  ASSERT_TRUE(form->ENDWINDOW());
  ASSERT_TRUE(plain->ENDWINDOW());
  EXPECT_EQ(shell.broadcasts, QStringList({"LAND"}));  // the form's close only
  EXPECT_TRUE(shell.children.isEmpty());
}

TEST_F(DataWindowTest, SetModalDisablesTheOtherForms) {
  WLANDTEST* a = openForm();
  WLANDTEST* b = openForm();
  b->SETMODAL(true);
  EXPECT_FALSE(a->subWindow()->isEnabled());
  EXPECT_TRUE(b->subWindow()->isEnabled());
  b->SETMODAL(false);
  EXPECT_TRUE(a->subWindow()->isEnabled());
}

TEST_F(DataWindowTest, HotKeysFirstBlockWins) {
  WLANDTEST* w = openForm();
  QStringList ran;
  w->SETKEY(13, [&ran](QObject*) { ran << "erster"; });
  w->SETKEY(13, [&ran](QObject*) { ran << "zweiter"; });
  w->SETKEY(113, [&ran](QObject* window) { ran << (dynamic_cast<WLANDTEST*>(window) ? "F2" : "?"); });
  QTest::keyClick(w, Qt::Key_Return);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(ran, QStringList({"erster", "F2"}));
}

TEST_F(DataWindowTest, QuickSearchAndOrderBox) {
  WLANDTEST* w = openForm();
  w->INDEX(true, {{QStringLiteral("Eröffnungsreihenf."), "L_ID", "9"}, {"Land", "BEZ", "X"}});
  w->SUCHE(true);
  w->INDEX(true, {{"Anders", "L_ID", "X"}});  // a second call changes nothing
  QComboBox* box = w->orderBox();
  QLineEdit* search = w->searchField();
  ASSERT_TRUE(box && search);
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentText(), "Land");
  EXPECT_EQ(controlIdOf(box), 202);
  EXPECT_EQ(controlIdOf(search), 201);
  EXPECT_EQ(hyperLabelOf(search).HELPCONTEXT(), "IDH_Suche__999");

  rt::DBSERVER* t = w->SERVER();
  search->setText("Sp");
  EXPECT_EQ(w->name->text(), "Spanien");
  search->setText("Spx");  // no key begins so: end of file, not the next key
  EXPECT_TRUE(t->EoF());
  search->setText("   ");
  EXPECT_EQ(t->FIELDGET(rt::Symbol("BEZEICHNUN")).toString().trimmed(), "Deutschland");
  search->setText("Un");
  EXPECT_EQ(w->name->text(), "Ungarn");

  box->setCurrentIndex(0);  // the user chooses "Eröffnungsreihenf."
  emit box->activated(0);
  EXPECT_EQ(t->ORDERINFO(rt::ORDERINFO_NAME).toString(), "L_ID");
  EXPECT_EQ(search->text(), "");
  EXPECT_EQ(w->name->text(), "Italien");  // the lowest L_ID
  EXPECT_EQ(w->GETTOLLBARSLEFORMATSTRING(), "9");
  QTest::keyClicks(search, "3a0");  // the letter is filtered out
  EXPECT_EQ(search->text(), "30");
  EXPECT_EQ(w->name->text(), "Spanien");

  box->setCurrentIndex(1);
  emit box->activated(1);
  QTest::keyClicks(search, "Ö");
  EXPECT_EQ(w->name->text(), "Österreich");
}

TEST_F(DataWindowTest, SeekPerOrderKeepsTheFormsOrder) {
  WLANDTEST* w = openForm();
  w->SEEKPERORDER(rt::Value(50), "L_ID");
  EXPECT_EQ(w->name->text(), "Österreich");
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "BEZ");
  w->SEEKPERORDER(rt::Value(55), "L_ID");
  EXPECT_EQ(w->name->text(), "Italien");  // not found: the first in that order
}

TEST_F(DataWindowTest, UpdateComboBoxKeepsTheSelection) {
  WLANDTEST* w = openForm();
  auto* combo = w->addControl(new QComboBox, 110, "CMBLAND");
  w->UPDATECOMBOBOX(std::make_unique<rt::DBSERVER>(path), "BEZ", combo, rt::Symbol("BEZEICHNUN"),
                    rt::Symbol("L_ID"));
  ASSERT_EQ(combo->count(), 7);
  EXPECT_EQ(combo->itemText(0), "Deutschland");
  combo->setCurrentIndex(combo->findText("Spanien"));
  {
    rt::DBSERVER t(path);
    t.GOTO(1);
    t.DELETE();  // Italien goes
  }
  w->UPDATECOMBOBOX(std::make_unique<rt::DBSERVER>(path), "BEZ", combo, rt::Symbol("BEZEICHNUN"),
                    rt::Symbol("L_ID"));
  EXPECT_EQ(combo->count(), 6);
  EXPECT_EQ(combo->currentText(), "Spanien");

  // A sorted box orders what the table gives, whatever the table's order.
  auto* sorted = w->addControl(new ZIMOSCOMBOBOX(w, 111), 111, "CMBSORTED");
  sorted->setSorted(true);
  w->UPDATECOMBOBOX(std::make_unique<rt::DBSERVER>(path), "L_ID", sorted, rt::Symbol("BEZEICHNUN"),
                    rt::Symbol("L_ID"));
  QStringList expected = sorted->AITEMTEXT();
  QCollator german(QLocale(QLocale::German, QLocale::Germany));
  german.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) { return german.compare(a, b) < 0; });
  EXPECT_EQ(sorted->AITEMTEXT(), expected);
  EXPECT_EQ(sorted->count(), 6);
}

TEST_F(DataWindowTest, ToolTipsFromDescriptionsFollowTheSetting) {
  WLANDTEST* w = openForm();
  w->AKTIVATETOOLTIPS();
  EXPECT_EQ(w->name->toolTip(), "Name des Landes");
  shell.tooltips = false;
  w->AKTIVATETOOLTIPS();
  EXPECT_EQ(w->name->toolTip(), "");
}

}  // namespace

namespace {

TEST_F(DataWindowTest, OrderBoxAndSearchSitOnTheMenusToolbarRightOfItsButtons) {
  WLANDTEST* w = openForm();
  auto* menu = new rt::MENU;
  auto* bar = new rt::TOOLBAR;
  bar->setButtonSize(23, 22);
  for (int i = 0; i < 10; ++i) bar->appendItem(100 + i, i + 1, "CMD", QIcon(), "Knopf");
  menu->setToolBar(bar);
  w->setMenu(menu);
  w->INDEX(true, {{"Land", "BEZ", "X"}});
  const int w1 = QFontMetrics(w->font()).horizontalAdvance("Sort:") - 6;
  EXPECT_EQ(w->toolbarPosition(), 280 + w1 + 100 + 2);
  EXPECT_EQ(w->orderBox()->parentWidget(), bar);
  w->SUCHE(true);
  EXPECT_EQ(w->searchField()->parentWidget(), bar);
  EXPECT_EQ(w->searchField()->size(), QSize(80, 23));
}

TEST_F(DataWindowTest, FocusChangesTabVetoesAndUserChanges) {
  struct Form : WLANDTEST {
    using WLANDTEST::WLANDTEST;
    QStringList focus;
    bool allowLeave = true;
    QList<int> left;
    void EDITFOCUSCHANGE(QWidget* c, bool gained) override { focus << c->objectName() + (gained ? "+" : "-"); }
    bool TABSELECTIONCHANGING(QWidget*, int leaving) override {
      left << leaving;
      return allowLeave;
    }
  };
  auto* w = new Form(&shell);
  w->USE(std::make_unique<rt::DBSERVER>(path));
  auto* tabs = w->addControl(new QTabWidget, 120, "TABS");
  tabs->addTab(new QWidget, "Eins");
  tabs->addTab(new QWidget, "Zwei");
  w->SHOW();
  shell.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shell));
  w->name->setFocus();
  w->id->setFocus();
  EXPECT_EQ(w->focus, QStringList({"BEZEICHNUN+", "BEZEICHNUN-", "L_ID+"}));

  w->allowLeave = false;
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  w->allowLeave = true;
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(w->left, QList<int>({0, 0}));

  EXPECT_FALSE(w->VALUECHANGED(w->name));
  QTest::keyClicks(w->name, "x");
  EXPECT_TRUE(w->VALUECHANGED(w->name));
  w->SERVER()->SKIP(1);
  EXPECT_FALSE(w->VALUECHANGED(w->name));
}

}  // namespace

namespace {

// Stands in for the print engine's generic table printout.
class FakePrintout : public QObject {
  Q_OBJECT
 public:
  static inline QVariantList lastArgs;
  static inline int started = 0;
  static inline bool ready = true;
  explicit FakePrintout(const QVariantList& args) { lastArgs = args; }
  Q_INVOKABLE bool STATUSOK() { return ready; }
  Q_INVOKABLE void START() { ++started; }
};

TEST_F(DataWindowTest, PrintCreatesThePrintoutBySymbol) {
  WLANDTEST* w = openForm();
  rt::ScopedClassRegistration reg("DBDRUCKEN", [](QWidget*, const QVariantList& args) -> QObject* {
    return new FakePrintout(args);
  });
  FakePrintout::started = 0;
  FakePrintout::ready = true;
  w->PRINT();
  ASSERT_EQ(FakePrintout::lastArgs.size(), 4);
  EXPECT_EQ(FakePrintout::lastArgs[0].value<QObject*>(), w);
  EXPECT_EQ(FakePrintout::lastArgs[1].value<void*>(), static_cast<void*>(w->SERVER()));
  EXPECT_EQ(FakePrintout::lastArgs[2].toString(), "Drucken aus  ");
  EXPECT_TRUE(FakePrintout::lastArgs[3].toBool());
  EXPECT_EQ(FakePrintout::started, 1);
  FakePrintout::ready = false;  // the printer is not ready: nothing printed
  w->PRINT();
  EXPECT_EQ(FakePrintout::started, 1);
}

TEST_F(DataWindowTest, KeyAppendWithoutATableAppendsNothing) {
  auto* w = new WLANDTEST(&shell);
  EXPECT_FALSE(w->CREATEKEYAPPEND("L_ID", "L_ID"));
  WLANDTEST* withTable = openForm();
  const qint64 before = withTable->SERVER()->RECCOUNT();
  EXPECT_TRUE(withTable->CREATEKEYAPPEND("L_ID", "L_ID"));  // a plain table appends plainly
  EXPECT_EQ(withTable->SERVER()->RECCOUNT(), before + 1);
}

}  // namespace

#include "test_datawindow.moc"

namespace {

// A form with a date picker bound to a date field.
class WKAUFTEST : public ZIMODATAWINDOW {
 public:
  QString className() const override { return QStringLiteral("WKAUFTEST"); }
  explicit WKAUFTEST(QWidget* owner) : ZIMODATAWINDOW(owner) {
    setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WKAUFTEST"), "Kauf"));
    setCanvasSize(rt::DIMENSION{300, 100});
    picker = addControl(new ZIMODATETIMEPICKER(this, 101), 101, "K_DATUM");
    placeAt(picker, {10, 50}, {120, 22});
  }
  ZIMODATETIMEPICKER* picker = nullptr;
};

}  // namespace

TEST_F(DataWindowTest, DatePickerShowsAndWritesItsDateField) {
  const QString kauf = dir.path() + "/KAUF.DBF";
  QString error;
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(kauf, {{"K_DATUM", "D", 8, 0}}, {}, &error)) << error.toStdString();
  {
    rt::DBSERVER t(kauf);
    t.APPEND();
    t.FIELDPUT(rt::Symbol("K_DATUM"), rt::Value(rt::CToD(u"24.12.2025")));
    t.APPEND();  // a purchase without a date
    t.COMMIT();
    t.CLOSE();
  }
  auto* w = new WKAUFTEST(&shell);
  w->USE(std::make_unique<rt::DBSERVER>(kauf));
  w->SHOW();
  EXPECT_EQ(rt::DToC(w->picker->SELECTEDDATE()), "24.12.2025");
  EXPECT_EQ(rt::DToC(w->FIELDGET("K_DATUM").toDate()), "24.12.2025");

  w->SERVER()->SKIP(1);
  EXPECT_TRUE(w->picker->SELECTEDDATE().isEmpty());
  EXPECT_TRUE(w->FIELDGET("K_DATUM").toDate().isEmpty());

  w->picker->SELECTEDDATE(rt::CToD(u"01.03.2026"));
  EXPECT_TRUE(w->writeControls());
  w->SERVER()->COMMIT();
  w->SERVER()->GOTOP();
  w->SERVER()->SKIP(1);
  EXPECT_EQ(rt::DToC(w->SERVER()->FIELDGET(rt::Symbol("K_DATUM")).toDate()), "01.03.2026");
}

namespace {
// A form with a multi-line edit over a memo field.
class WMEMOTEST : public ZIMODATAWINDOW {
 public:
  QString className() const override { return QStringLiteral("WMEMOTEST"); }
  explicit WMEMOTEST(QWidget* owner) : ZIMODATAWINDOW(owner) {
    setCanvasSize(rt::DIMENSION{400, 220});
    memo = addControl(new ZIMOSMLE(this, 101), 101, "NOTIZEN");
    placeAt(memo, {10, 10}, {300, 150});
  }
  ZIMOSMLE* memo;
};
}  // namespace

// A memo with CR LF line ends, as memo fields hold them, shows in the edit
// and stays unwritten on a move; a line the user adds is stored with CR LF.
TEST_F(DataWindowTest, MemoLineEndsRoundTripWithoutAWrite) {
  const QString memoPath = dir.path() + "/NOTIZ.DBF";
  QString error;
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(memoPath, {{"NR", "N", 4, 0}, {"NOTIZEN", "M", 10, 0}}, {}, &error))
      << error.toStdString();
  {
    rt::DBSERVER t(memoPath);
    for (int i = 1; i <= 2; ++i) {
      t.APPEND();
      t.FIELDPUT(rt::Symbol("NR"), rt::Value(i));
      t.FIELDPUT(rt::Symbol("NOTIZEN"), rt::Value(QString("Zeile 1\r\nZeile 2 von %1").arg(i)));
      t.COMMIT();
    }
  }
  rt::ScopedRecordingMessages boxes;
  auto* w = new WMEMOTEST(&shell);
  auto table = std::make_unique<rt::DBSERVER>(memoPath, rt::Value(true), rt::Value(true));  // read only
  table->GOTOP();
  w->USE(std::move(table));
  w->SHOW();
  EXPECT_EQ(w->memo->toPlainText(), "Zeile 1\nZeile 2 von 1");
  w->SERVER()->SKIP(1);  // nothing changed, so nothing is written into the read-only table
  EXPECT_EQ(w->SERVER()->RECNO(), 2);
  EXPECT_TRUE(boxes.shown.empty());
  ASSERT_TRUE(w->ENDWINDOW());

  auto* e = new WMEMOTEST(&shell);
  e->USE(std::make_unique<rt::DBSERVER>(memoPath));
  e->SERVER()->GOTOP();
  e->SHOW();
  e->memo->appendPlainText("Zeile 3");
  e->SERVER()->SKIP(1);
  ASSERT_TRUE(e->ENDWINDOW());
  rt::DBSERVER check(memoPath);
  check.GOTOP();
  EXPECT_EQ(check.FIELDGET(rt::Symbol("NOTIZEN")).toString(), "Zeile 1\r\nZeile 2 von 1\r\nZeile 3");
  EXPECT_TRUE(boxes.shown.empty());
}

namespace {

TEST_F(DataWindowTest, TheEndOfFileFormTakesNoTypingUntilARecordIsShown) {
  WLANDTEST* w = openForm();
  QApplication::setActiveWindow(&shell);
  w->id->setReadOnly(true);  // the form's own choice, kept
  w->INDEX(true, {{"Land", "BEZ", "X"}});
  w->SUCHE(true);
  w->searchField()->setText("Spx");
  ASSERT_TRUE(w->SERVER()->EoF());
  for (QLineEdit* e : {w->name, w->id}) {
    const QString shown = e->text();
    e->setFocus();
    QTest::keyClicks(e, "Neu");
    EXPECT_EQ(e->text(), shown) << e->objectName().toStdString();
  }
  QTest::keyClicks(w->note, "frei");  // not bound: stays the form's
  EXPECT_EQ(w->note->text(), "frei");
  w->GOTOP();
  EXPECT_EQ(w->name->text(), "Deutschland");
  EXPECT_FALSE(w->name->isReadOnly());
  EXPECT_TRUE(w->id->isReadOnly());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
  rt::DBSERVER check(path);
  check.SETORDER(QStringLiteral("BEZ"));
  check.GOTOP();
  EXPECT_EQ(check.FIELDGET(rt::Symbol("BEZEICHNUN")).toString().trimmed(), "Deutschland");
  EXPECT_EQ(check.RECCOUNT(), 7);
}

TEST_F(DataWindowTest, ABoundTextFieldTakesItsFieldsWidthAndANumberIsReadWithACommaOrAPoint) {
  WLANDTEST* w = openForm();
  QApplication::setActiveWindow(&shell);
  w->name->setFocus();
  w->name->selectAll();
  QTest::keyClicks(w->name, QStringLiteral("Vereinigtes Koenigreich von Grossbritannien"));
  EXPECT_EQ(w->name->text(), QStringLiteral("Vereinigtes Koenigreich von Gr"));
  struct Case {
    const char* typed;
    bool stored;
  };
  for (const Case& c : {Case{"45", true}, Case{"4,5", false}, Case{"46.", true}, Case{"4 7", false}}) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    w->id->setText(c.typed);
    EXPECT_EQ(w->COMMIT(), c.stored);
    if (c.stored) {
      EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
    } else {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8("„%1“").arg(c.typed))) << boxes.texts()[0].toStdString();
      EXPECT_EQ(w->id->text(), c.typed);
    }
  }
  rt::DBSERVER check(path);
  check.SETORDER(QStringLiteral("L_ID"));
  ASSERT_TRUE(check.SEEK(rt::Value(46), rt::Value(false)));
  EXPECT_EQ(check.FIELDGET(rt::Symbol("BEZEICHNUN")).toString().trimmed(), "Vereinigtes Koenigreich von Gr");
}

TEST_F(DataWindowTest, ReturnPressesTheFocusedButtonElseOk) {
  WLANDTEST* w = openForm();
  QApplication::setActiveWindow(&shell);
  w->name->setFocus();
  QTest::keyClick(w->name, Qt::Key_Return);
  EXPECT_EQ(w->okPressed, 1);
  w->other->setFocus();
  QTest::keyClick(w->other, Qt::Key_Return);
  EXPECT_EQ(w->clicked, QStringList{"PB_MEHR"});
  EXPECT_EQ(w->okPressed, 1);
  // A disabled OK is not pressed; a window whose Enter is a key of its own
  // (a row edit) keeps it.
  w->ok->setEnabled(false);
  w->name->setFocus();
  QTest::keyClick(w->name, Qt::Key_Return);
  w->ok->setEnabled(true);
  int enter = 0;
  w->SETKEY(13, [&](QObject*) { ++enter; });
  QTest::keyClick(w->name, Qt::Key_Return);
  EXPECT_EQ(w->okPressed, 1);
}

}  // namespace
