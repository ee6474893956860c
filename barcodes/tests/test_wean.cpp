// The barcode window of a stock position, made by symbol as the wine
// window's stock page makes it, over the fixture cellar.
#include "barcodes/tests/barcodes_fixture.h"
#include "barcodes/wbareti.h"
#include "barcodes/wean.h"
#include "data/cellar/lager.h"
#include "runtime/testsupport/keys.h"
#include "runtime/testsupport/tablefaults.h"
#include "shell/services/nxreg.h"

namespace {

// Every test starts from two stock positions with one code each: wine 1, year 2004, bottle type 3,
// and wine 2, year 2001, bottle type 1. Position 2 is there so that a test can enter a code that
// belongs to someone else.
class Wean : public BarcodeCellar {
 protected:
  // Owned here because the window only gets the raw pointer.
  std::unique_ptr<LAGER> stock;
  TestForm* wine = nullptr;

  void SetUp() override {
    BarcodeCellar::SetUp();
    addWine(1, "Riesling");
    addStock(1, 2004, 3, 6);
    addStock(2, 2001, 1, 2);
    addCode(1, 2004, 3, "4006381333931");
    addCode(2, 2001, 1, "5901234123457");
  }
  // OkChecksAndSaves also calls this by hand between its cases. open() builds the owner form only
  // while wine is null, so the reset gives the next SetUp a form of its own.
  void TearDown() override {
    stock.reset();
    wine = nullptr;
    BarcodeCellar::TearDown();
  }
  // The window of the stock row `recno`, opened as the stock page opens it.
  WEAN* open(qint64 recno = 1) {
    main();
    if (!wine) wine = new TestForm(w.get(), "_WWEIN", nullptr);
    // A second open() frees the LAGER whose address the earlier window was given, so open one
    // window per SetUp.
    stock = std::make_unique<LAGER>(QString(), Value(true), Value(true));
    stock->GOTO(recno);
    // The arguments go by position: three empty ones, the table, the owner form. A QVariant is
    // read back by its stored type, hence the casts to exactly void* and QObject*.
    QObject* made = rt::ClassRegistry::instance().create(
        "WEAN", w.get(),
        {QVariant(), QVariant(), QVariant(), QVariant::fromValue(static_cast<void*>(stock.get())),
         QVariant::fromValue<QObject*>(wine)});
    return qobject_cast<WEAN*>(made);
  }
  static QString shown(WEAN* ean) { return ean->barcodeText()->text(); }
  static QLineEdit* field(WEAN* ean) { return child<QLineEdit>(ean, "BARCODE"); }
  // Returns the stored in-house serial. `present` comes from the status of the read, so a test can
  // tell a counter that was never written from one with a number in it.
  static int inHouseCounter(bool* present = nullptr) {
    NXREGKEY key(REGKEYROOT + "COUNTERS");
    NXREGVALUE v(&key, Value(QStringLiteral("INHOUSEEAN13")), Value(0), Value(4));
    v.READ();
    if (present) *present = v.ERRSTAT() == 0;
    return intOf(v.DATA());
  }
};

TEST_F(Wean, OpensOnThePositionWithItsFirstCode) {
  WEAN* ean = open();
  ASSERT_NE(ean, nullptr);
  EXPECT_EQ(ean->W_ID(), 1);
  EXPECT_EQ(ean->JAHR(), 2004);
  EXPECT_EQ(ean->FT_ID(), 3);
  EXPECT_EQ(ean->NAMESYM(), "_WEAN");
  // The table holds two codes; one row shows that the grid is limited to the opened position.
  EXPECT_EQ(ean->grid()->rowCount(), 1);
  EXPECT_EQ(shown(ean), "4006381333931");
  EXPECT_EQ(ean->barcodeText()->font().family(), rt::kBarcodeFamily);
  EXPECT_FALSE(ean->LEDITMODUS());
  EXPECT_FALSE(field(ean)->isVisibleTo(ean));
  EXPECT_FALSE(child<QPushButton>(ean, "PB_CREATE")->isVisibleTo(ean));
  EXPECT_FALSE(child<QPushButton>(ean, "PB_OK")->isEnabled());
  EXPECT_EQ(w->IFCHILDWINDOW("_WEAN"), ean);
  grabTo(ean, "wean");
  QTest::keyClick(ean->grid(), Qt::Key_F1);
  ASSERT_FALSE(desktop.calls.isEmpty());
  EXPECT_EQ(desktop.calls.last().arguments.value(1), "38");
}

struct OkCase {
  const char* what;
  bool change;        // "Ändern" on the current row, else "Neu"
  const char* typed;  // into the edit field
  // Texts of the message boxes expected, in order; an empty list means that no box may appear.
  QStringList boxes;
  QStringList codes;  // the barcode table afterwards
  bool editing;       // still in edit mode
};

TEST_F(Wean, OkChecksAndSaves) {
  const QString dup = QStringLiteral("Dieser Strichcode ist bereits auf einem anderen Wein vorhanden !");
  const QString type =
      QString::fromUtf8("Dies ist kein von Kellaris unterstützter Barcode-Typ\nErzeugen Sie einen eigenen Code !");
  // Written as wine/year/bottle type:code, in table order; a new code is expected at the end.
  const QStringList before{"1/2004/3:4006381333931", "2/2001/1:5901234123457"};
  // The check digit of 123456789012: 1+3+5+7+9+1 = 26, plus 3 * (2+4+6+8+0+2) = 66, makes 92, and
  // 8 are missing to 100. So twelve digits are completed with 8 and a final 5 is corrected to 8.
  // "fourteen" expects the type box: a field that cut the text to 13 would report a wrong check
  // digit instead. The current row's own code is a duplicate under "Neu" but accepted under
  // "Ändern".
  const OkCase cases[] = {
      {"empty", false, "", {QString::fromUtf8("Erfassen Sie zuerst alle Daten \noder drücken Sie abbrechen")}, before,
       true},
      {"short", false, "12345", {type}, before, true},
      {"letter", false, "12345678901a", {type}, before, true},
      {"fourteen", false, "12345678901234", {type}, before, true},
      {"twelve", false, "123456789012", {}, before + QStringList{"1/2004/3:1234567890128"}, false},
      {"blank first", false, " 123456789012", {}, before + QStringList{"1/2004/3:1234567890128"}, false},
      {"wrong check digit", false, "1234567890125",
       {QString::fromUtf8("Die Prüfziffer ist falsch, sie wurde korrigiert !")},
       before + QStringList{"1/2004/3:1234567890128"}, false},
      {"the current row's code", false, "4006381333931", {dup}, before, true},
      {"another position's code", false, "5901234123457", {dup}, before, true},
      {"own code kept", true, "4006381333931", {}, before, false},
      {"changed", true, "5012345678900", {}, {"1/2004/3:5012345678900", "2/2001/1:5901234123457"}, false},
      {"changed to another's", true, "5901234123457", {dup}, before, true},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs the untouched table, as the ones that save would otherwise leave their code
    // for the next.
    TearDown();
    SetUp();
    boxes.clear();
    WEAN* ean = open();
    ASSERT_NE(ean, nullptr);
    // The clipboard outlives the fixture, and "Neu" reads it.
    QGuiApplication::clipboard()->clear();
    click(ean, c.change ? "PB_MUT" : "PB_NEU");
    EXPECT_EQ(ean->isNewEntry(), !c.change);
    field(ean)->setText(QString::fromUtf8(c.typed));
    // Cleared after edit mode has begun, so that only broadcasts caused by PB_OK are counted.
    heard.clear();
    click(ean, "PB_OK");
    EXPECT_EQ(boxes.texts(), c.boxes);
    EXPECT_EQ(codes(), c.codes);
    EXPECT_EQ(ean->LEDITMODUS(), c.editing);
    // A save is broadcast even when the code stayed the same ("own code kept"); a refusal must
    // stay silent.
    if (!c.editing) {
      EXPECT_EQ(heard, QStringList{"_WREC:EAN"});
      EXPECT_TRUE(field(ean)->text().isEmpty());
      EXPECT_FALSE(ean->isNewEntry());
    } else {
      EXPECT_TRUE(heard.isEmpty());
    }
  }
}

TEST_F(Wean, ReturnInTheCodesFieldIsOk) {
  WEAN* ean = open();
  ASSERT_NE(ean, nullptr);
  // Without an active window there is no focus widget, and the typed keys would have no target.
  QApplication::setActiveWindow(w.get());
  QGuiApplication::clipboard()->clear();
  click(ean, "PB_NEU");
  ASSERT_EQ(QApplication::focusWidget(), field(ean));
  rt::testsupport::typeText(QStringLiteral("5012345678900"));
  rt::testsupport::strokeKey(Qt::Key_Return);
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
  EXPECT_FALSE(ean->LEDITMODUS());
  EXPECT_EQ(codes(), (QStringList{"1/2004/3:4006381333931", "2/2001/1:5901234123457", "1/2004/3:5012345678900"}));
}

TEST_F(Wean, AFailedWriteKeepsTheEntry) {
  WEAN* ean = open();
  click(ean, "PB_NEU");
  click(ean, "PB_CREATE");
  ASSERT_EQ(field(ean)->text(), "2000000000015");
  heard.clear();
  {
    // The fault lasts only for this block; struck() proves that the append really ran into it, not
    // that the window gave up earlier.
    rt::testsupport::ScopedDiskFull full("EAN", rt::dbf::TableOperation::Append);
    click(ean, "PB_OK");
    EXPECT_TRUE(full.struck());
  }
  EXPECT_EQ(boxes.texts(), QStringList{"Der Strichcode konnte nicht gespeichert werden !"});
  EXPECT_TRUE(ean->LEDITMODUS());
  EXPECT_TRUE(ean->isNewEntry());
  EXPECT_EQ(field(ean)->text(), "2000000000015");
  EXPECT_EQ(codes().size(), 2);
  EXPECT_TRUE(heard.isEmpty());
  // Starts as true so that the read has to turn it to false: a serial whose code was not saved
  // must not be counted.
  bool present = true;
  inHouseCounter(&present);
  EXPECT_FALSE(present);

  // A change whose commit fails leaves the row as it was.
  click(ean, "PB_CANCEL");
  click(ean, "PB_MUT");
  field(ean)->setText("5012345678900");
  boxes.clear();
  {
    // A change appends no row, so here the commit has to fail.
    rt::testsupport::ScopedDiskFull full("EAN", rt::dbf::TableOperation::Commit);
    click(ean, "PB_OK");
    EXPECT_TRUE(full.struck());
  }
  EXPECT_EQ(boxes.texts(), QStringList{"Der Strichcode konnte nicht gespeichert werden !"});
  EXPECT_TRUE(ean->LEDITMODUS());
  EXPECT_EQ(codes(), (QStringList{"1/2004/3:4006381333931", "2/2001/1:5901234123457"}));

  // Saved at last, the counter records the in-house serial.
  click(ean, "PB_CANCEL");
  click(ean, "PB_NEU");
  // The serial is still 1, as the failed attempt used none up: 200000000001 gives 2 + 3 * 1 = 5,
  // so the check digit is 5.
  click(ean, "PB_CREATE");
  boxes.clear();
  click(ean, "PB_OK");
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(inHouseCounter(&present), 1);
  EXPECT_TRUE(present);
  EXPECT_EQ(codes().last(), "1/2004/3:2000000000015");
}

TEST_F(Wean, InHouseCodeOnlyOncePerPosition) {
  WEAN* ean = open();
  click(ean, "PB_NEU");
  EXPECT_TRUE(child<QPushButton>(ean, "PB_CREATE")->isVisibleTo(ean));
  click(ean, "PB_CREATE");
  EXPECT_EQ(field(ean)->text(), "2000000000015");
  click(ean, "PB_CANCEL");
  bool present = true;
  inHouseCounter(&present);
  EXPECT_FALSE(present);  // nothing saved, nothing counted
  EXPECT_TRUE(ean->createdInHouseCode().isEmpty());

  // "Ändern" offers no in-house code.
  click(ean, "PB_MUT");
  EXPECT_FALSE(child<QPushButton>(ean, "PB_CREATE")->isVisibleTo(ean));
  click(ean, "PB_CANCEL");

  // Written straight to the table, behind the window's back; the broadcast in the next line makes
  // the window notice it.
  addCode(1, 2004, 3, "2000000000022");
  ean->RECEIVEBROADCASTMESSAGE("EAN");
  click(ean, "PB_NEU");
  click(ean, "PB_CREATE");
  EXPECT_EQ(boxes.texts(),
            QStringList{"Es ist sinnlos mehr als einen eigenen Strichcode\npro Lagerposition zu erzeugen !"});
  EXPECT_TRUE(field(ean)->text().isEmpty());
}

TEST_F(Wean, TheShownCodeFollowsTheGridsRow) {
  addCode(1, 2004, 3, "2000000000015");
  WEAN* ean = open();
  ASSERT_EQ(ean->grid()->rowCount(), 2);
  EXPECT_EQ(shown(ean), "4006381333931");
  ean->grid()->selectRow(1);
  EXPECT_EQ(shown(ean), "2000000000015");
  ean->grid()->selectRow(0);
  EXPECT_EQ(shown(ean), "4006381333931");
  // Deletes the current row, and the next one moves up to be shown. Once this position has no code
  // left, the other position's code must still be there.
  click(ean, "PB_DEL");
  EXPECT_EQ(shown(ean), "2000000000015");
  click(ean, "PB_DEL");
  EXPECT_EQ(shown(ean), "");
  EXPECT_EQ(codes(), QStringList{"2/2001/1:5901234123457"});

  // An empty grid: delete deletes nothing, the broadcast still goes out;
  // change and print only warn.
  heard.clear();
  click(ean, "PB_DEL");
  EXPECT_EQ(heard, QStringList{"_WREC:EAN"});
  click(ean, "PB_MUT");
  click(ean, "PB_PRINT");
  // The boxes were not cleared before, so this also shows that the three deletes opened none.
  EXPECT_EQ(boxes.texts(), (QStringList{QString::fromUtf8("Keine Barcode vorhanden, ändern nicht möglich"),
                                        "Keine Barcode vorhanden, drucken nicht möglich"}));
  EXPECT_FALSE(ean->LEDITMODUS());
}

// Only 13 digits followed directly by BZ are taken, the form in which the hub's PB_NEU leaves a
// code. Another ending, a letter among the digits or a trailing blank leaves the field empty.
TEST_F(Wean, NewTakesTheHubsCodeFromTheClipboard) {
  struct Case {
    const char* clipboard;
    const char* field;
  } cases[] = {{"1234567890128BZ", "1234567890128"},
               {"1234567890128XY", ""},
               {"12345678901x8BZ", ""},
               {"1234567890128BZ ", ""},
               {"", ""}};
  WEAN* ean = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clipboard);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    click(ean, "PB_NEU");
    EXPECT_EQ(field(ean)->text(), QString::fromLatin1(c.field));
    // The code is read, not consumed: the clipboard keeps its text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.clipboard));
    click(ean, "PB_CANCEL");
  }
}

TEST_F(Wean, PrintOpensTheLabelWindowOnThePosition) {
  WEAN* ean = open();
  int asked = 0;
  // Registered before the click, so that the question for the number of labels finds its answer
  // when PB_PRINT opens it.
  scripts.script("WBARETIANZAHL", [&asked](ZIMODLGWINDOW& d) {
    ++asked;
    d.findChild<QLineEdit*>("ANZAHL")->setText("4");
    d.runCommand("PB_OK");
  });
  click(ean, "PB_PRINT");
  auto* labels = qobject_cast<WBARETI*>(w->IFCHILDWINDOW("_WBARETI"));
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(asked, 1);
  // The key joins wine 1 in five digits, the year and bottle type 3 in two digits: 00001, 2004,
  // 03.
  EXPECT_EQ(labels->count("00001200403"), 4);
  EXPECT_EQ(labels->W_ID(), "00001200403");
}

}  // namespace
