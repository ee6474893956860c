// The re-order letter: prices, the wine box, the order lines, the letter's
// blocks of lines, the delivery dialog, and the letter on paper, through the
// main window's menu item.
#include "operations/tests/opsfixture.h"

#include "runtime/testsupport/keys.h"

#include "operations/reorder.h"
#include "operations/wbestellung.h"
#include "print/printer.h"
#include "runtime/gui/listview.h"
#include "shell/services/shellreg.h"

#include <QCheckBox>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

class Reorder : public Operations {
 protected:
  WBESTELLUNG* form = nullptr;
  void SetUp() override {
    Operations::SetUp();
    addNamed("LAND", "L_ID", 1, "Schweiz");
    addNamed("FLASCHEN", "FT_ID", 1, "Flasche 0.75");
    addNamed("FLASCHEN", "FT_ID", 2, "Magnum");
    addNamed("WEINTYP", "WT_ID", 1, "Rotwein");
    addNamed("HERSTELL", "H_ID", 1, "Gut Sonnenberg", {}, "NAME");
    seller(1, "Weinhandel Muster",
           {{"ANSPRECH", Value("Frau Rebe")}, {"STRASSE", Value("Hauptstr. 1")}, {"PLZ", Value("8000")},
            {"ORT", Value(QString::fromUtf8("Zürich"))}, {"L_ID", Value(1)}, {"TEL", Value("044 111")},
            {"EMAIL", Value("info@muster.ch")}, {"KUNDENNR", Value("K-77")}});
    seller(2, QString::fromUtf8("Anderer Händler"), {{"FAX", Value("044 222")}});
    seller(3, "Leer", {});
    addWine(5, "Pinot Noir", {{"WT_ID", Value(1)}, {"H_ID", Value(1)}});
    addWine(6, "Chasselas");
    addWine(7, "Merlot", {{"WT_ID", Value(1)}});
    buy(5, 2003, 1, 1, 12.50);
    buy(5, 2003, 1, 1, 11.90);
    buy(5, 2003, 1, 2, 9.00);
    buy(5, 2004, 1, 1, 13.00);
    buy(6, 2001, 1, 2, 8.00);
    buy(7, 1999, 1, 1, 20.00);
    buy(7, 2000, 2, 1, 40.00);
    owner({{"ANREDE", "Herr"}, {"VNAME", "Hans"}, {"NAME", "Keller"}, {"STRASSE", "Rebweg 2"},
           {"PLZORT", "3000 Bern"}, {"LAND", "Schweiz"}, {"TELEFON", " 031 123 "}, {"EMAIL", "hans@keller.ch"}});
    form = open<WBESTELLUNG>(16938, "WBESTELLUNG", "_WBESTELLUNG");
    ASSERT_NE(form, nullptr);
  }
  void seller(int id, const QString& name, const FieldValues& more) { addNamed("VERKAEUF", "V_ID", id, name, more, "NAME"); }
  void buy(int wine, int year, int type, int from, double price) {
    addRows("KAUF", {{{"W_ID", Value(wine)}, {"JAHR", Value(year)}, {"FT_ID", Value(type)}, {"V_ID", Value(from)},
                      {"PREIS", Value(price)}, {"MENGE", Value(6)}}});
  }
  void owner(const std::vector<std::pair<const char*, const char*>>& values) {
    for (auto [name, value] : values) shellRegWriteString(REGKEYROOT + "User", name, QString::fromUtf8(value));
  }
  ZIMOSCOMBOBOX* box(const char* name) { return child<ZIMOSCOMBOBOX>(form, name); }
  // One order line through the entry fields.
  void copy(int seller, int wine, int type, const QString& year, int quantity, bool price) {
    if (box("VERKAEUFER")->VALUE() != Value(seller)) choose(box("VERKAEUFER"), Value(seller));
    box("WEIN")->VALUE(Value(wine));
    box("FLASCHENTYP")->VALUE(Value(type));
    child<QComboBox>(form, "JAHRGANG")->setEditText(year);
    child<QLineEdit>(form, "MENGE")->setText(QString::number(quantity));
    child<QCheckBox>(form, "PREIS")->setChecked(price);
    click(form, "PB_KOPIEREN");
  }
  QStringList listRow(int row) {
    const auto item = form->orderList()->GETITEM(row + 1);
    if (!item) return {};
    QStringList out;
    for (const char* c : {"WEIN", "JAHR", "FLASCHE", "MENGE", "PREIS"}) out << item->TEXT(c).value_or("(none)");
    return out;
  }
  // The delivery dialog answers: 2 sends, 1 picks up on `day`.
  void deliver(int how, const QDate& day = {}) {
    scripts.script("WLIEFERART", [how, day](ZIMODLGWINDOW& d) {
      if (how == 2) d.findChild<QRadioButton*>("SENDEN")->setChecked(true);
      if (how == 1) {
        d.findChild<QRadioButton*>("ABHOLEN")->setChecked(true);
        d.findChild<ZIMODATETIMEPICKER*>("ABHOLDATUM")->SELECTEDDATE(rt::Date::fromQDate(day));
      }
      d.findChild<QPushButton*>("PB_OK")->click();
    });
  }
};

TEST_F(Reorder, OpensWithLastYearAndAnEmptyWineBox) {
  EXPECT_EQ(form->windowTitle(), "Nachbestellung");
  EXPECT_EQ(box("WEIN")->count(), 0);
  EXPECT_EQ(box("VERKAEUFER")->AITEMTEXT(), (QStringList{QString::fromUtf8("Anderer Händler"), "Leer", "Weinhandel Muster"}));
  auto* year = child<ZIMOSYEARCOMBOBOX>(form, "JAHRGANG");
  EXPECT_EQ(year->VALUE(), 2023);
  EXPECT_EQ(year->AITEMTEXT().first(), "1926");
  EXPECT_EQ(year->AITEMTEXT().last(), "2025");
  EXPECT_FALSE(child<QCheckBox>(form, "PREIS")->isChecked());
}

TEST_F(Reorder, TheWineBoxHoldsEachWineBoughtFromTheSellerOnce) {
  choose(box("VERKAEUFER"), Value(1));
  EXPECT_EQ(box("WEIN")->AITEMTEXT(), (QStringList{"Merlot", "Pinot Noir"}));
  choose(box("VERKAEUFER"), Value(3));
  EXPECT_EQ(box("WEIN")->count(), 0);
  EXPECT_TRUE(boxes.texts().isEmpty());  // no lines: no question
}

TEST_F(Reorder, TheLowestPriceFromTheSeller) {
  EXPECT_DOUBLE_EQ(lowestPrice(5, 2003, 1, 1), 11.90);
  EXPECT_DOUBLE_EQ(lowestPrice(5, 2003, 2, 1), 0);
  copy(1, 5, 1, "2003", 12, true);
  copy(1, 5, 2, "2003", 6, true);
  copy(1, 5, 1, "1999", 3, false);
  EXPECT_EQ(listRow(0), (QStringList{"Pinot Noir", "2003", "Flasche 0.75", "   12", "   11.90"}));
  EXPECT_EQ(listRow(1), (QStringList{"Pinot Noir", "2003", "Magnum", "    6", "    0.00"}));
  EXPECT_EQ(listRow(2), (QStringList{"Pinot Noir", "1999", "Flasche 0.75", "    3", "(none)"}));
  ASSERT_EQ(form->orderLines().size(), 3u);
  EXPECT_DOUBLE_EQ(form->orderLines()[0].price, 11.90);
  EXPECT_EQ(form->orderLines()[1].price, 0);
  // The letter's price column: the price, else blank.
  const QStringList text = orderTextLines(2, {}, form->orderLines());
  EXPECT_TRUE(text[4].endsWith("  12     11.90"));
  EXPECT_TRUE(text[6].endsWith("   6   "));
}

TEST_F(Reorder, ATypedYearIsTaken) {
  copy(1, 7, 1, "1987", 2, false);
  EXPECT_EQ(listRow(0).value(1), "1987");
  EXPECT_EQ(form->orderLines()[0].year, 1987);
}

TEST_F(Reorder, TheCopyWarningsComeInTheirOrder) {
  const QString wine = QString::fromUtf8("Bitte wählen Sie zuerst einen Wein aus");
  const QString seller = QString::fromUtf8("Bitte wählen Sie zuerst einen Verkäufer aus");
  const QString bottle = QString::fromUtf8("Bitte wählen Sie zuerst einen Flaschentyp aus");
  const QString quantity = QStringLiteral("Bitte geben Sie zuerst eine Menge ein");
  click(form, "PB_KOPIEREN");
  choose(box("VERKAEUFER"), Value(1));
  box("WEIN")->VALUE(Value(5));
  box("VERKAEUFER")->CLEAR();
  click(form, "PB_KOPIEREN");
  box("VERKAEUFER")->VALUE(Value(1));
  click(form, "PB_KOPIEREN");
  box("FLASCHENTYP")->VALUE(Value(1));
  click(form, "PB_KOPIEREN");
  child<QLineEdit>(form, "MENGE")->setText("0");
  click(form, "PB_KOPIEREN");
  EXPECT_EQ(boxes.texts(), (QStringList{wine, seller, bottle, quantity, quantity}));
  EXPECT_TRUE(form->orderLines().empty());
  // Print without lines.
  boxes.clear();
  EXPECT_FALSE(form->PB_DRUCKEN());
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Sie müssen zuerst Bestellungen auswählen mit >>")});
}

TEST_F(Reorder, TheSenderLines) {
  const OwnerAddress base{"Herr", "Hans", "Keller", "Rebweg 2", "3000 Bern", "Schweiz", "", "", ""};
  struct Case {
    const char* what;
    QString tel, fax, email, customer;
    QStringList tail;  // places 6 to 8
  };
  const Case cases[] = {
      {"no phone, fax, e-mail", "", "", "", "K-77", {"K-Nr. : K-77", QString(), QString()}},
      {"fax only", "", " 044 9 ", "", "K-77", {"Fax:044 9", "K-Nr. : K-77", QString()}},
      {"phone and fax", " 031 1 ", "031 2", "", "", {"Tel.: 031 1 / Fax:031 2", " ", QString()}},
      {"phone and e-mail", "031 1", "", "a@b.ch", "K1", {"Tel.: 031 1", "a@b.ch", "K-Nr. : K1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnerAddress o = base;
    o.telefon = c.tel, o.fax = c.fax, o.email = c.email;
    const QStringList lines = senderLines(o, c.customer);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"Herr", "Hans Keller", "Rebweg 2", "3000 Bern", "Schweiz"}));
    EXPECT_EQ(lines.mid(5), c.tail);
    EXPECT_EQ(lines.mid(5, 3).value(2).isNull(), c.tail[2].isNull());
  }
  EXPECT_EQ(senderLines({}, "").value(1), " ");
  EXPECT_EQ(greetingLines(base), (QStringList{QString::fromUtf8("Mit freundlichen Grüssen"), " ", " ", " ", " ", "Hans Keller"}));
}

TEST_F(Reorder, TheRecipientLines) {
  EXPECT_EQ(recipientLines(readSellerAddress(1)),
            (QStringList{"Weinhandel Muster", "z.H. Frau Rebe", "Hauptstr. 1", QString::fromUtf8("8000 Zürich"), "Schweiz",
                         "Tel.:044 111", "info@muster.ch"}));
  EXPECT_EQ(recipientLines(readSellerAddress(2)),
            (QStringList{QString::fromUtf8("Anderer Händler"), " ", " ", " ", " ", "Fax: 044 222", " "}));
  EXPECT_EQ(recipientLines(readSellerAddress(3)), (QStringList{"Leer", " ", " ", " ", " ", " ", QString()}));
  SellerAddress both = readSellerAddress(1);
  both.fax = "044 112";
  EXPECT_EQ(recipientLines(both)[5], "Tel.:044 111 / Fax:044 112");
  EXPECT_FALSE(readSellerAddress(99).found);
  EXPECT_EQ(recipientLines(readSellerAddress(99)).value(0), "");
}

TEST_F(Reorder, TheOrderTableByteForByte) {
  EXPECT_EQ(orderHeadLine(), "  Wein / Produzent" + QString(15, ' ') + "Weintyp" + QString(9, ' ') + "Jahr Flaschen" +
                                 QString(8, ' ') + "Menge    Preis");
  EXPECT_EQ(orderRuleLine(), "  " + QString(30, '-') + " " + QString(15, '-') + " ---- " + QString(15, '-') +
                                 " ----- --------");
  const OrderLine line{"Pinot Noir", "Flasche 0.75", 2003, 12, 5, 11.9};
  EXPECT_EQ(orderWineLine(line, "Rotwein" + QString(13, ' ')),
            "- Pinot Noir" + QString(20, ' ') + " Rotwein" + QString(8, ' ') + " 2003 Flasche 0.75   " + "   12     11.90");
  EXPECT_EQ(orderProducerLine("Gut Sonnenberg"), "  Gut Sonnenberg" + QString(16, ' '));
  EXPECT_EQ(orderMissingWineLine({"Weg", "Magnum", 1999, 3, 99, 0}),
            " - Weg" + QString(27, ' ') + " " + QString(15, ' ') + " 1999 Magnum" + QString(9, ' ') + " " + "   3  " + " ");
  EXPECT_EQ(orderHeadLine().size(), orderRuleLine().size());
  EXPECT_EQ(orderWineLine(line, "").size(), orderRuleLine().size());
  // The text: pickup sentence, blank line, table, a missing wine without producer line.
  const QStringList text = orderTextLines(1, "03.06.2024", {line, {"Weg", "Magnum", 1999, 3, 99, 0}});
  EXPECT_EQ(text, (QStringList{"Bitte reservieren Sie mir nachfolgende Weine, ich werde sie am 03.06.2024",
                               "bei Ihnen abholen.", " ", orderHeadLine(), orderRuleLine(),
                               orderWineLine(line, "Rotwein"), orderProducerLine("Gut Sonnenberg"),
                               orderMissingWineLine({"Weg", "Magnum", 1999, 3, 99, 0}), " "}));
  EXPECT_EQ(orderTextLines(2, {}, {}).first(), "Bitte senden Sie mir nachfolgende Weine an meine obige Adresse.");
}

TEST_F(Reorder, TheDeliveryDialogsResults) {
  WLIEFERART dialog(form);
  EXPECT_FALSE(child<QRadioButton>(&dialog, "SENDEN")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(&dialog, "ABHOLEN")->isChecked());
  struct Case {
    int how;
    int expected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.how);
    deliver(c.how, QDate(2024, 6, 3));
    WLIEFERART d(form);
    EXPECT_EQ(d.SHOWDIALOG(), c.expected);
  }
  EXPECT_EQ(form->ABHOLDATUM(), "03.06.2024");
  // A pickup without a date keeps the dialog open.
  int result = -1;
  scripts.script("WLIEFERART", [&](ZIMODLGWINDOW& d) {
    d.findChild<QRadioButton*>("ABHOLEN")->setChecked(true);
    d.findChild<QPushButton*>("PB_OK")->click();
    EXPECT_TRUE(d.isVisible());
    d.findChild<QPushButton*>("PB_CANCEL")->click();
  });
  WLIEFERART d(form);
  result = d.SHOWDIALOG();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(boxes.texts(), QStringList{"Bitte geben Sie das Abholdatum an"});
}

class ReorderLetter : public Reorder {
 protected:
  // Prints the letter into a PDF file of its own; its path.
  QString printToPdf(const QString& name, const std::function<bool()>& print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QDir(dataHome.path()).filePath(name);
    printer.setOutputFileName(path);
    margin = printer.pageLayout().paintRectPoints().left();
    rt::ScopedSurfaceHook hook([&printer](const rt::PRINTINGDEVICE&) {
      return std::shared_ptr<rt::PrintSurface>(std::make_shared<rt::QPrinterSurface>(&printer));
    });
    EXPECT_TRUE(print());
    return path;
  }
  // The words of a PDF with their left edge and line (points).
  struct Word {
    QString text;
    double x, y;
  };
  QList<Word> words(const QString& pdf) {
    const QString html = run("/usr/bin/pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression re(R"rx(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)rx");
    QList<Word> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
      const auto m = it.next();
      out << Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return out;
  }
  double margin = 0;
};

TEST_F(ReorderLetter, APickupDateTypedIntoTheEmptyDateFieldIsTheLettersDate) {
  copy(1, 5, 1, "2003", 12, true);
  // The dialog as the user sees it: the pickup chosen, the date typed key by
  // key into its empty field, Tab away and back, Return for "OK".
  bool typedShown = false;
  scripts.script("WLIEFERART", [&typedShown](ZIMODLGWINDOW& d) {
    QApplication::setActiveWindow(&d);
    auto* pickup = d.findChild<QRadioButton*>("ABHOLEN");
    QTest::mouseClick(pickup, Qt::LeftButton, Qt::NoModifier, QPoint(6, pickup->height() / 2));
    auto* date = d.findChild<ZIMODATETIMEPICKER*>("ABHOLDATUM");
    EXPECT_TRUE(date->SELECTEDDATE().isEmpty());
    date->setFocus(Qt::TabFocusReason);
    rt::testsupport::typeText(QStringLiteral("03.01.2027"));
    rt::testsupport::strokeKey(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), date);
    typedShown = date->text() == QLatin1String("03.01.2027");
    date->setFocus(Qt::BacktabFocusReason);
    rt::testsupport::strokeKey(Qt::Key_Return);
  });
  const QString pdf = printToPdf("abholen.pdf", [&] { return form->PB_DRUCKEN(); });
  EXPECT_TRUE(typedShown);
  EXPECT_EQ(form->ABHOLDATUM(), "03.01.2027");
  EXPECT_TRUE(run("/usr/bin/pdftotext", {"-layout", pdf, "-"}).contains("ich werde sie am 03.01.2027"));
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
}

TEST_F(ReorderLetter, TheBlocksStandAtTheirColumnsAndTheTableLinesUp) {
  copy(1, 5, 1, "2003", 12, true);
  copy(1, 7, 2, "2000", 6, false);
  deliver(1, QDate(2024, 6, 3));
  const QString pdf = printToPdf("brief.pdf", [&] { return form->PB_DRUCKEN(); });
  int code = -1;
  run("/usr/bin/qpdf", {"--check", pdf}, &code);
  EXPECT_EQ(code, 0);
  const QList<Word> all = words(pdf);
  const auto find = [&all](const QString& t) {
    for (const Word& w : all)
      if (w.text == t) return w;
    return Word{{}, -1, -1};
  };
  // Liberation Mono 10 pt: 6 points per character.
  const double cw = 6.0;
  EXPECT_NEAR((find("Herr").x - margin) / cw, 7, 0.2);
  EXPECT_NEAR((find("15.05.2024").x - margin) / cw, 47, 0.2);
  EXPECT_NEAR((find("Weinhandel").x - margin) / cw, 47, 0.2);
  EXPECT_NEAR(find("15.05.2024").y, find("K-Nr.").y, 0.5);
  EXPECT_GT(find("Weinhandel").y, find("K-Nr.").y);
  const QString layout = run("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  QString head, wine;
  for (const QString& l : layout.split('\n')) {
    if (l.contains("Wein / Produzent")) head = l;
    if (l.contains("Pinot Noir") && l.contains("Rotwein")) wine = l;
  }
  ASSERT_FALSE(head.isEmpty());
  ASSERT_FALSE(wine.isEmpty());
  EXPECT_EQ(head.indexOf("Weintyp"), wine.indexOf("Rotwein"));
  EXPECT_EQ(head.indexOf("Jahr"), wine.indexOf("2003"));
  EXPECT_EQ(head.indexOf("Flaschen"), wine.indexOf("Flasche 0.75"));
  EXPECT_EQ(head.indexOf("Preis") + 4, wine.indexOf("11.90") + 4);
  EXPECT_TRUE(layout.contains("ich werde sie am 03.06.2024"));
  // Printing again prints the same lines.
  const QString again = printToPdf("brief2.pdf", [&] { return form->PB_DRUCKEN(); });
  EXPECT_EQ(run("/usr/bin/pdftotext", {"-layout", again, "-"}), layout);
}

TEST_F(ReorderLetter, ThirtyWinesGoOnASecondPage) {
  for (int i = 0; i < 30; ++i) copy(1, 5, 1, QString::number(1970 + i), i + 1, false);
  deliver(2);
  const QString pdf = printToPdf("lang.pdf", [&] { return form->PB_DRUCKEN(); });
  EXPECT_TRUE(run("/usr/bin/pdfinfo", {pdf}).contains(QRegularExpression(R"(Pages:\s+2\b)")));
  const QString text = run("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(text.contains(QString::number(1970 + i))) << 1970 + i;
  EXPECT_TRUE(text.contains("Hans Keller"));
  int code = -1;
  run("/usr/bin/qpdf", {"--check", pdf}, &code);
  EXPECT_EQ(code, 0);
}

TEST_F(ReorderLetter, ASellerChangeAsksAndPrintsToThePreviousSeller) {
  copy(1, 5, 1, "2003", 12, false);
  // No: the lines go.
  boxes.answers = {rt::MsgResult::No};
  choose(box("VERKAEUFER"), Value(2));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("Neuer Verkäufer"));
  EXPECT_TRUE(form->orderLines().empty());
  EXPECT_EQ(form->orderList()->ITEMCOUNT(), 0);
  EXPECT_EQ(box("WEIN")->AITEMTEXT(), (QStringList{"Chasselas", "Pinot Noir"}));
  // Yes: the letter goes to the seller of the lines, then they go.
  choose(box("VERKAEUFER"), Value(1));
  copy(1, 5, 1, "2003", 12, false);
  boxes.answers = {rt::MsgResult::Yes};
  deliver(2);
  QString pdf;
  pdf = printToPdf("wechsel.pdf", [&] {
    choose(box("VERKAEUFER"), Value(2));
    return true;
  });
  const QString text = run("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Weinhandel Muster"));
  EXPECT_FALSE(text.contains(QString::fromUtf8("Anderer Händler")));
  EXPECT_TRUE(text.contains("Pinot Noir"));
  EXPECT_TRUE(form->orderLines().empty());
}

TEST_F(Reorder, Screenshot) {
  copy(1, 5, 1, "2003", 12, true);
  copy(1, 7, 2, "2000", 6, true);
  EXPECT_TRUE(saveScreenshot(form, "nachbestellung.png"));
}

}  // namespace
