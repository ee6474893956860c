/*
 * Runs the currency change over two small price tables, LAGER and KAUF, and reads the prices back
 * from disk. The fixture rebuilds both tables in a temporary directory for each test, records
 * message boxes and collects the currency handed to the store callback. CURRENCYCHANGE answers the
 * number of changed prices, or -1 when it refuses, and a refusal must leave both tables and the
 * stored currency alone. The last test takes the same path through the window, with the factor
 * typed key by key and the directory taken from the global DATENPFAD.
 */
#include "maintenance/currency.h"
#include "maintenance/tests/catalogue_fixture.h"
#include "runtime/core/messages.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace mtest;

namespace {

// Results are the nearest multiple of 0.05: 7.37 lies 0.02 above 7.35 and 0.03 below 7.40, so it
// goes down. Negative amounts mirror positive ones, so -1.23 gives -1.25.
TEST(Round5, Examples) {
  const std::pair<double, double> cases[] = {{1.23, 1.25}, {1.22, 1.20}, {7.37, 7.35}, {10.00, 10.00},
                                             {15.495, 15.50}, {19.2, 19.20}, {-1.23, -1.25}};
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(ROUND_5(in), out) << in;
}

class CurrencyTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString dir;
  rt::ScopedRecordingMessages boxes;
  QStringList stored;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = tmp.path() + "/";
    // One of the four stock prices and one of the six purchase prices are 0. Zero prices are not
    // counted as changed, which leaves 3 + 5 = 8.
    makeTable(dir + "LAGER.DBF", {N("W_ID", 5), N("JAHR", 4), N("FL_ID", 2), N("AKTPREIS", 8, 2)},
              {{1.0, 2000.0, 1.0, 12.0}, {1.0, 2001.0, 1.0, 10.33}, {2.0, 2000.0, 1.0, 0.0}, {3.0, 1999.0, 1.0, 5.0}});
    makeTable(dir + "KAUF.DBF", {N("W_ID", 5), N("JAHR", 4), N("FT_ID", 2), N("PREIS", 8, 2)},
              {{1.0, 2000.0, 1.0, 1.0}, {1.0, 2000.0, 1.0, 2.0}, {1.0, 2000.0, 1.0, 3.0}, {1.0, 2000.0, 1.0, 4.0},
               {1.0, 2000.0, 1.0, 5.0}, {1.0, 2000.0, 1.0, 0.0}});
  }
  CurrencyChangeRequest request(const QString& currency, const QString& factor, bool round) {
    return {dir, currency, factor, round, [this](const QString& c) { stored << c; }};
  }
  // The four stock prices come first and the six purchase prices after them; the tests that take
  // the front or a slice rely on this order.
  QStringList prices() { return rows(dir, "LAGER", {"AKTPREIS"}) + rows(dir, "KAUF", {"PREIS"}); }
};

TEST_F(CurrencyTest, ConvertsEveryPriceAndStoresTheCurrency) {
  // 10.33 * 1.5 is 15.495, which rounds to 15.50; the blank before the factor does no harm.
  EXPECT_EQ(CURRENCYCHANGE(request("EUR", " 1.500", true)), 8);
  EXPECT_EQ(prices(), QStringList({"18", "15.5", "0", "7.5", "1.5", "3", "4.5", "6", "7.5", "0"}));
  EXPECT_EQ(stored, QStringList{"EUR"});
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("         8 Lager und Einkaufseinträge wurden geändert !")});
  // A second press converts once more; without rounding the field's decimals decide.
  EXPECT_EQ(CURRENCYCHANGE(request("DM", "1.6", false)), 8);
  EXPECT_EQ(prices().mid(0, 2), QStringList({"28.8", "24.8"}));
}

TEST_F(CurrencyTest, AFactorWithADecimalCommaIsTheSameFactor) {
  EXPECT_EQ(CURRENCYCHANGE(request("EUR", "1,5", true)), 8);
  EXPECT_EQ(prices(), QStringList({"18", "15.5", "0", "7.5", "1.5", "3", "4.5", "6", "7.5", "0"}));
}

TEST_F(CurrencyTest, RoundingExampleAndNegativeFactor) {
  EXPECT_EQ(CURRENCYCHANGE(request("CHF", "1.6", true)), 8);
  EXPECT_EQ(prices().front(), "19.2");
  // A negative factor is accepted and only turns the sign, so 19.2 becomes -19.2; of the factors,
  // zero is what the refusal cases cover.
  EXPECT_EQ(CURRENCYCHANGE(request("CHF", "-1", false)), 8);
  EXPECT_EQ(prices().front(), "-19.2");
}

TEST_F(CurrencyTest, RefusalsChangeNothing) {
  const QStringList before = prices();
  struct Case {
    const char* what;
    QString currency, factor;
    QString message;
  };
  const Case cases[] = {
      {"empty currency", "   ", "2", QString::fromUtf8("Geben Sie zuerst die neue Währung und den Faktor dazu ein !")},
      {"factor 0", "EUR", "0.000", QString::fromUtf8("Geben Sie zuerst die neue Währung und den Faktor dazu ein !")},
      {"too wide", "EUR", "99999", QString::fromUtf8("ergäbe")},
  };
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_EQ(CURRENCYCHANGE(request(c.currency, c.factor, false)), -1) << c.what;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown[0].caption, "Fehler");
    EXPECT_TRUE(boxes.shown[0].text.contains(c.message)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(prices(), before) << c.what;
  }
  // A missing purchase table: the stock prices stay too.
  QFile::remove(dir + "KAUF.DBF");
  boxes.clear();
  EXPECT_EQ(CURRENCYCHANGE(request("EUR", "2", false)), -1);
  EXPECT_TRUE(boxes.shown.at(0).text.contains("KAUF"));
  // The first four entries of the earlier list are the stock prices; KAUF can no longer be read
  // for comparison.
  EXPECT_EQ(rows(dir, "LAGER", {"AKTPREIS"}), before.mid(0, 4));
  EXPECT_TRUE(stored.isEmpty());
}

}  // namespace

#include "maintenance/wcurrchange.h"
#include "runtime/gui/shellwindow.h"
#include "shell/services/globals.h"

#include <QPushButton>

namespace {

TEST_F(CurrencyTest, WindowConvertsWithItsFields) {
  mtest::app();
  rt::SHELLWINDOW shell;
  auto* w = new WCURRCHANGE(&shell);
  EXPECT_EQ(w->CAPTION(), QString::fromUtf8("Währungsumrechnung"));
  DATENPFAD = dir;
  w->NEUEWAEHRUNG("EUR");
  // Typed as a German user types it; the field takes the comma.
  auto* factor = qobject_cast<QLineEdit*>(w->control("FAKTOR"));
  for (const QChar c : QStringLiteral("1,5")) {
    // For digits the Qt key code equals the character code, so the cast yields the right key.
    QKeyEvent press(QEvent::KeyPress, c == u',' ? Qt::Key_Comma : Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(factor, &press);
  }
  EXPECT_EQ(w->FAKTOR(), "1,5");
  w->RUNDEN5(true);
  qobject_cast<QPushButton*>(w->control("PB_OK"))->click();
  // The path is a global that outlives the test, so it is cleared as soon as the click has done
  // its work; prices() reads through dir instead.
  DATENPFAD.clear();
  EXPECT_EQ(prices().mid(0, 2), QStringList({"18", "15.5"}));
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("         8 Lager und Einkaufseinträge wurden geändert !")});
  // Without a factor: the error box.
  boxes.clear();
  w->FAKTOR("");
  EXPECT_EQ(w->PB_OK(), -1);
  EXPECT_EQ(boxes.shown.at(0).caption, "Fehler");
  w->PB_CANCEL();
}

}  // namespace
