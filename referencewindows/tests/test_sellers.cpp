// The seller window: the web and mail buttons, the browser's one argument,
// the copy into the producers, the hand-over to the wine window, the
// broadcasts and the list.
#include "referencewindows/tests/addressfixture.h"

#include "runtime/testsupport/tablefaults.h"

#include "data/reference/land.h"

#include <QMdiSubWindow>
#include <QRegularExpression>

namespace {

FieldValues seller(int id, const char* name, const char* town, std::vector<std::pair<QString, Value>> more = {}) {
  FieldValues row{{"V_ID", Value(id)}, {"NAME", Value(QString::fromUtf8(name))}, {"ORT", Value(QString::fromUtf8(town))}};
  for (auto& m : more) row.push_back(std::move(m));
  return row;
}

class Sellers : public Addresses {
 protected:
  void shop() {
    world();
    sellers({seller(1, "Weinhaus Adler", "Bern",
                    {{"STRASSE", Value("Marktgasse 3")}, {"PLZ", Value("3011")}, {"L_ID", Value(1)},
                     {"TEL", Value("031 311 22 33")}, {"FAX", Value("031 311 22 34")}, {"ANSPRECH", Value("Frau Keller")},
                     {"KUNDENNR", Value("K-77")}, {"BEMERKUNG", Value("liefert frei Haus")},
                     {"EMAIL", Value("info@adler.ch")}, {"HOMEPAGE", Value("www.adler.ch")}}),
             seller(2, "Cave Zimmer", "Aarau"), seller(3, "Bodega Sol   ", "Zug", {{"L_ID", Value(3)}})});
  }
};

class SellersWithoutBrowser : public Sellers {
 protected:
  void SetUp() override {
    withBrowser = false;
    Sellers::SetUp();
  }
};

TEST_F(Sellers, TheMailAndWebButtonsFollowTheRecordAndTheTyping) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(current(w), "Bodega Sol");
  QWidget* mail = widget(w, "PB_EMAIL");
  QWidget* web = widget(w, "PB_WWWBROWSER");
  EXPECT_TRUE(mail->isHidden());
  EXPECT_TRUE(web->isHidden());
  QLineEdit* email = lineEdit(w, "EMAIL");
  email->setFocus();
  QTest::keyClick(email, Qt::Key_A);
  EXPECT_FALSE(mail->isHidden());
  QTest::keyClick(email, Qt::Key_Backspace);
  EXPECT_TRUE(mail->isHidden());
  w->SEEKPERORDER(Value(1), "V_ID");
  EXPECT_FALSE(mail->isHidden());
  EXPECT_FALSE(web->isHidden());
  w->SEEKPERORDER(Value(2), "V_ID");
  EXPECT_TRUE(web->isHidden());
  EXPECT_TRUE(mail->isHidden());
}

TEST_F(Sellers, TheAddressEditsTakeThirtyTypedCharactersButKeepALongerStoredValue) {
  shop();
  const QString longAddress = "https://www.ein-sehr-langer-name.example/weine";  // 46 characters
  sellers({seller(4, "Aaa Lang", "Chur", {{"HOMEPAGE", Value(longAddress)}})});
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(current(w), "Aaa Lang");
  QLineEdit* web = lineEdit(w, "HOMEPAGE");
  EXPECT_EQ(web->text(), longAddress);
  lineEdit(w, "ORT")->setText("Davos");
  menu(16932, "SKIPNEXT");
  EXPECT_TRUE(dbfRows("VERKAEUF", {"V_ID", "ORT", "HOMEPAGE"}).contains("4|Davos|" + longAddress));
  QLineEdit* mail = lineEdit(w, "EMAIL");
  mail->setFocus();
  QTest::keyClicks(mail, QString(35, u'm'));
  EXPECT_EQ(mail->text().size(), 30);
}

// Only web addresses reach the browser, as one argument: a stored "file:"
// or "javascript:" address opens nothing and is named in a box.
TEST_F(Sellers, TheBrowserGetsAWebAddressAsItsOneArgumentAndNothingElse) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(main->WWWBROWSER(), "/bin/true");
  const struct {
    const char* typed;
    const char* argument;  // "": refused
  } cases[] = {{"www.x.de", "http://www.x.de"},
               {"HTTPS://x.de/a?b=1", "https://x.de/a?b=1"},
               {"www.x.de:8080", "http://www.x.de:8080"},
               {"localhost:8080/karte", "http://localhost:8080/karte"},
               {"  www.x.de  ", "http://www.x.de"},
               {"ftp://x.de", ""},
               {"file:///etc/passwd", ""},
               {"javascript:alert(1)", ""},
               {"mailto:x@y.de", ""},
               {"-foo", ""},
               {"x.de --new-window y", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    desktop.calls.clear();
    boxes.clear();
    lineEdit(w, "HOMEPAGE")->setText(QString::fromLatin1(c.typed));
    ASSERT_FALSE(widget(w, "PB_WWWBROWSER")->isHidden());
    qobject_cast<QPushButton*>(widget(w, "PB_WWWBROWSER"))->click();
    if (*c.argument) {
      EXPECT_EQ(desktopCalls(), QStringList{QString("start /bin/true|") + c.argument});
      EXPECT_TRUE(boxes.shown.empty());
    } else {
      EXPECT_TRUE(desktopCalls().isEmpty()) << desktopCalls().join(" ").toStdString();
      EXPECT_EQ(boxes.texts(), QStringList{"Die Adresse " + QString::fromLatin1(c.typed).trimmed() +
                                           QString::fromUtf8(" ist keine Internet-Adresse (http oder https) und wird "
                                                             "nicht geöffnet !")});
    }
  }
}

TEST_F(SellersWithoutBrowser, NoBrowserStartsNothingAndOpensNoAddress) {
  shop();
  ASSERT_EQ(main->WWWBROWSER(), "");
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  w->SEEKPERORDER(Value(1), "V_ID");
  desktop.calls.clear();
  w->runCommand("PB_WWWBROWSER");
  EXPECT_TRUE(desktopCalls().isEmpty()) << desktopCalls().join('/').toStdString();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Sellers, TheMailGoesToTheRecipientAloneAndARefusalSaysSo) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  lineEdit(w, "EMAIL")->setText("a@x.de?attach=/etc/passwd");
  desktop.calls.clear();
  w->runCommand("PB_EMAIL");
  ASSERT_EQ(desktop.calls.size(), 1);
  const QUrl url(desktop.calls.front().target);
  EXPECT_EQ(url.scheme(), "mailto");
  EXPECT_EQ(url.path(), "a@x.de?attach=/etc/passwd");
  EXPECT_FALSE(url.hasQuery());
  EXPECT_TRUE(boxes.shown.empty());
  desktop.urlResult = false;
  w->runCommand("PB_EMAIL");
  EXPECT_EQ(boxes.texts(), QStringList{"EMail kann nicht gesendet werden !"});
}

TEST_F(Sellers, ACopyBecomesAProducerWithTheNextUnusedKey) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  listen();
  w->SEEKPERORDER(Value(3), "V_ID");
  // An empty table: key 1; the seller without notes gets the bare prefix.
  boxes.answers = {rt::MsgResult::Yes};
  w->runCommand("PB_HERSTELLER");
  EXPECT_EQ(boxes.texts(), QStringList({"Möchten Sie den Verkäufer Bodega Sol auch als Hersteller\n"
                                        "von Weinen registrieren ? (kopieren)",
                                        "Hersteller : Bodega Sol eröffnet!"}));
  EXPECT_EQ(boxes.shown.front().caption, "Verkäufer zu Hersteller kopieren");
  EXPECT_EQ(heard, QStringList({"_WREC:VERKAEUF", "_WREC:HERSTELL"}));
  const QString script = QStringLiteral("import dbf,sys\n"
                                        "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
                                        "t.open()\n"
                                        "for r in t:\n"
                                        "  print(repr(r.zusatz))\n");
  EXPECT_EQ(python(script, {tablePath("HERSTELL")}), "'Direktvertreiber '");
  // Two more presses: consecutive keys, a deleted last key not reused.
  boxes.clear();
  boxes.answers = {rt::MsgResult::Yes, rt::MsgResult::Ok, rt::MsgResult::Yes};
  w->SEEKPERORDER(Value(1), "V_ID");
  w->runCommand("PB_HERSTELLER");
  {
    HERSTELL table;
    table.SETORDER("H_ID");
    table.GOBOTTOM();
    ASSERT_TRUE(table.DELETE());
    table.CLOSE();
  }
  w->runCommand("PB_HERSTELLER");
  EXPECT_EQ(dbfRows("HERSTELL", {"H_ID", "NAME", "HOMEPAGE", "STRASSE", "PLZ", "L_ID", "ORT", "EMAIL", "ZUSATZ", "G_ID"}),
            QStringList({"1|Bodega Sol||||3|Zug||Direktvertreiber|",
                         "3|Weinhaus Adler|www.adler.ch|Marktgasse 3|3011|1|Bern|info@adler.ch|"
                         "Direktvertreiber liefert frei Haus|"}));
  // No: nothing but the commit.
  boxes.clear();
  boxes.answers = {rt::MsgResult::No};
  w->runCommand("PB_HERSTELLER");
  EXPECT_EQ(boxes.texts().size(), 1);
  EXPECT_EQ(dbfRows("HERSTELL", {"H_ID"}), QStringList({"1", "3"}));
}

TEST_F(Sellers, AFullKeyRangeRefusesTheCopyAndChangesNoRow) {
  shop();
  producers({{{"H_ID", Value(99999)}, {"NAME", Value("Letzter")}}});
  const QByteArray before = bytesOf(tablePath("HERSTELL"));
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  boxes.answers = {rt::MsgResult::Yes};
  w->runCommand("PB_HERSTELLER");
  EXPECT_EQ(boxes.texts().last(), "Der neue Datensatz konnte nicht angelegt werden !");
  EXPECT_EQ(boxes.texts().size(), 2);  // the question and the error, no success
  EXPECT_EQ(bytesOf(tablePath("HERSTELL")), before);
  // A table that refuses the append: the same.
  boxes.clear();
  makeTables({gen::HERSTELL_DEF()});
  const QByteArray empty = bytesOf(tablePath("HERSTELL"));
  boxes.answers = {rt::MsgResult::Yes};
  {
    rt::testsupport::ScopedDiskFull full("HERSTELL", rt::dbf::TableOperation::Append);
    w->runCommand("PB_HERSTELLER");
  }
  EXPECT_EQ(boxes.texts().last(), "Der neue Datensatz konnte nicht angelegt werden !");
  EXPECT_EQ(bytesOf(tablePath("HERSTELL")), empty);
}

TEST_F(Sellers, TheTakeOverIsThereOnlyWithAWineWindowAtCreation) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(widget(w, "PB_TOKAUF")->isHidden());
  auto* wine = new RecordingWine(main.get());
  w->runCommand("PB_TOKAUF");
  EXPECT_TRUE(wine->calls.isEmpty());
  EXPECT_TRUE(widget(w, "PB_TOKAUF")->isHidden());
  main->CLOSEALLCHILDREN();
  wine = new RecordingWine(main.get());
  w = openSellers();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(widget(w, "PB_TOKAUF")->isHidden());
  w->SEEKPERORDER(Value(2), "V_ID");
  lineEdit(w, "ORT")->setText("Baden");
  qobject_cast<QPushButton*>(widget(w, "PB_TOKAUF"))->click();
  EXPECT_EQ(wine->calls, QStringList{"SETVERKAEUFER 2"});
  EXPECT_TRUE(dbfRows("VERKAEUF", {"V_ID", "ORT"}).contains("2|Baden"));
}

TEST_F(Sellers, AWindowClosedWhileMessagesAreHandledEndsTheTakeOver) {
  shop();
  auto* wine = new RecordingWine(main.get());
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  QPointer<QMdiSubWindow> frame = w->subWindow();
  ASSERT_NE(frame, nullptr);
  QMetaObject::invokeMethod(
      main.get(),
      [frame] {
        if (frame) frame->close();
        delete frame.data();
      },
      Qt::QueuedConnection);
  QPointer<WVERKAEUFER> alive(w);
  w->runCommand("PB_TOKAUF");
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(wine->calls.isEmpty());
}

TEST_F(Sellers, OnlyACountryBroadcastIsAnsweredAndTheChoiceStays) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  // Opening and closing rewrite nothing.
  const QByteArray stored = bytesOf(tablePath("VERKAEUF"));
  main->CLOSEALLCHILDREN();
  EXPECT_EQ(bytesOf(tablePath("VERKAEUF")), stored);
  w = openSellers();
  w->SEEKPERORDER(Value(1), "V_ID");
  auto* country = qobject_cast<QComboBox*>(widget(w, "L_ID"));
  EXPECT_EQ(country->currentText(), "Deutschland");
  lineEdit(w, "TEL")->setText("099");
  addNamed("LAND", "L_ID", {{4, "Chile"}});
  main->BROADCASTMESSAGE(nullptr, "VERKAEUF");
  EXPECT_EQ(lineEdit(w, "TEL")->text(), "099");
  EXPECT_EQ(items(country).size(), 3);
  main->BROADCASTMESSAGE(nullptr, "LAND");
  EXPECT_EQ(items(country), QStringList({"Chile", "Deutschland", "Frankreich", "Spanien"}));
  EXPECT_EQ(country->currentText(), "Deutschland");
  EXPECT_EQ(lineEdit(w, "TEL")->text(), "099");
}

TEST_F(Sellers, TheListSortsByNameOrTownAndPrintsSixLinesPerSeller) {
  shop();
  WVERKAEUFER* w = openSellers();
  ASSERT_NE(w, nullptr);
  print({3, "", 2, true});  // "Ort", descending
  QStringList rows = exportRows("STAMM_V.XLS");
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0], "Name|Kontaktperson|Kunden-Nr.|Strasse|Plz|Ortschaft|Land|Telefon-Nr.|Fax-Nr.|Homepage|EMail");
  EXPECT_TRUE(rows[1].startsWith("Bodega Sol|||||Zug|Spanien")) << rows[1].toStdString();
  EXPECT_TRUE(rows[2].startsWith("Weinhaus Adler|Frau Keller|K-77|Marktgasse 3|3011|Bern|Deutschland|031 311 22 33|"
                                 "031 311 22 34|www.adler.ch|info@adler.ch"))
      << rows[2].toStdString();
  EXPECT_TRUE(rows[3].startsWith("Cave Zimmer|")) << rows[3].toStdString();
  print({3, "", 1, false});  // "Verkäufer-Name", ascending
  rows = exportRows("STAMM_V.XLS");
  QStringList names;
  for (const QString& r : rows.mid(1)) names << r.section(u'|', 0, 0);
  EXPECT_EQ(names, QStringList({"Bodega Sol", "Cave Zimmer", "Weinhaus Adler"}));
  print({3, "wein", 1, false});
  EXPECT_EQ(exportRows("STAMM_V.XLS").size(), 2);
  withViewer();
  print({2, "wein"});
  const QStringList pdfs = QDir(exports).entryList({"*.pdf"});
  ASSERT_EQ(pdfs.size(), 1) << QDir(exports).entryList().join(',').toStdString();
  const QString text = tool("pdftotext", {"-layout", exports + pdfs.front(), "-"});
  // The block's six lines under each other, the notes beside the street.
  const QStringList lines = text.split(u'\n');
  const auto lineOf = [&lines](const QString& what) {
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains(what)) return i;
    return -1;
  };
  const int first = lineOf("Weinhaus Adler");
  ASSERT_GE(first, 0) << text.toStdString();
  EXPECT_TRUE(lines[first].contains("Frau Keller"));
  EXPECT_TRUE(lines[first].contains("K-77"));
  EXPECT_EQ(lineOf("Marktgasse 3"), first + 1);
  EXPECT_TRUE(lines[first + 1].contains("liefert frei Haus"));
  EXPECT_EQ(lineOf("3011"), first + 2);
  EXPECT_TRUE(lines[first + 2].contains("Bern"));
  EXPECT_EQ(lineOf("Deutschland"), first + 3);
  EXPECT_EQ(lineOf("031 311 22 33"), first + 4);
  EXPECT_EQ(lineOf("info@adler.ch"), first + 5);
  EXPECT_TRUE(lines[first + 5].contains("www.adler.ch"));
  EXPECT_TRUE(text.contains("Verkäufer / Lieferanten"));
}

}  // namespace
