// The reference lookups of an import run through the real window and its
// value dialog: names found, remembered, chosen and recorded, the ids new
// rows get, and the value dialog's "weiter" in both modes.
#include "importfixture.h"

#include <QLabel>

namespace {

using V = rt::Value;

class ImportLookupTest : public ImportFixture {
 protected:
  QString wineIds(const char* field) { return rowTexts("WEINSTAM", {field}).join(','); }
};

QString question(const QString& subject, const QString& value, const QString& wine = "Testwein") {
  return "Betrifft Wein : " + wine + "\n" + subject + value +
         QString::fromUtf8(" ist unbekannt, bitte helfen Sie Kellaris was mit dem Wert geschehen soll");
}

TEST_F(ImportLookupTest, KnownNamesAskNothing) {
  runImport(writeImport({ImportLine()}));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(rowTexts("WEINSTAM", {"W_ID", "NAME", "WT_ID", "H_ID", "L_ID", "G_ID", "LAGE", "A_ID"}),
            QStringList{"1|Testwein|1|1|1|1|Hanglage|1"});
  EXPECT_EQ(rowTexts("KAUF", {"V_ID", "FT_ID"}), QStringList{"1|1"});
  EXPECT_EQ(rowTexts("TRAUSATZ", {"W_ID", "T_ID", "ANTEIL"}), QStringList{"1|1|100"});
}

TEST_F(ImportLookupTest, ACaseDifferingNameIsAskedOnceWhenAnEntryIsChosen) {
  replies = {choose("Frankreich")};
  runImport(writeImport({ImportLine().set(4, "frankreich"), ImportLine().set(1, "Zweiter").set(4, "frankreich")}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].question, question("Das Land : ", "frankreich"));
  EXPECT_EQ(asked[0].label, "Inhalt von Feld : Herkunftsland");
  EXPECT_EQ(asked[0].value, "frankreich");
  EXPECT_EQ(asked[0].entries, QStringList({"Frankreich", "Italien"}));
  EXPECT_FALSE(asked[0].correction);
  EXPECT_EQ(wineIds("L_ID"), "1,1");
  EXPECT_EQ(rowTexts("LAND", {"L_ID"}).size(), 2);
}

struct NewEntryCase {
  const char* what;
  std::optional<QString> typed;  // the text the user leaves in the field
  QStringList land;              // LAND afterwards: "id|name"
  QString wineCountries;         // L_ID of the two wines
  int questions;
};

TEST_F(ImportLookupTest, NeuErfassenRecordsTheTextAsLeft) {
  const NewEntryCase cases[] = {
      {"text kept: the second line finds the new row", std::nullopt,
       {"1|Frankreich", "2|Italien", "3|Spanien"}, "3,3", 1},
      {"text changed: the file's text is asked again", QString("Espana"),
       {"1|Frankreich", "2|Italien", "3|Espana"}, "3,0", 2},
      {"text already a name: its row, nothing new", QString("Italien"), {"1|Frankreich", "2|Italien"}, "2,0", 2},
  };
  for (const NewEntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    replies = {recordNew(c.typed)};
    runImport(writeImport({ImportLine().set(4, "Spanien"), ImportLine().set(1, "Zweiter").set(4, "Spanien")}));
    EXPECT_EQ(rowTexts("LAND", {"L_ID", "BEZEICHNUN"}), c.land);
    EXPECT_EQ(wineIds("L_ID"), c.wineCountries);
    EXPECT_EQ(int(asked.size()), c.questions);
  }
}

TEST_F(ImportLookupTest, EmptyValues) {
  // An empty country is asked ("Das Land :  ist unbekannt"), and the chosen
  // entry serves every later empty country.
  replies = {choose("Italien")};
  runImport(writeImport({ImportLine().set(4, ""), ImportLine().set(1, "Zweiter").set(4, "")}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].question, question("Das Land : ", ""));
  EXPECT_TRUE(asked[0].question.contains(":  ist unbekannt"));
  EXPECT_EQ(wineIds("L_ID"), "2,2");

  // Each kind empty in a line of its own: asked with its subject, except an
  // empty grape, which is skipped.
  restart();
  const std::pair<int, const char*> kinds[] = {
      {4, "Das Land : "},     {5, "Das Gebiet : "},      {2, "Der Weintyp : "},   {11, "Die Auszeichnung : "},
      {7, nullptr},           {19, "Der Flaschen-Typ : "}, {3, "Der Hersteller : "}, {18, "Der Verkäufer : "}};
  std::vector<ImportLine> lines;
  QStringList expected;
  for (const auto& [column, subject] : kinds) {
    lines.push_back(ImportLine().set(1, QStringLiteral("Leer %1").arg(column)).set(column, ""));
    if (subject) expected << question(QString::fromUtf8(subject), "", QStringLiteral("Leer %1").arg(column));
  }
  runImport(writeImport(lines));
  QStringList questions;
  for (const Asked& a : asked) questions << a.question;
  EXPECT_EQ(questions, expected);

  // Rows with an empty name: found for a producer, never for a wine type.
  restart();
  addRows("HERSTELL", {{{"H_ID", V(7)}, {"NAME", V("")}}});
  addRows("WEINTYP", {{{"WT_ID", V(8)}, {"BEZEICHNUN", V("")}}});
  runImport(writeImport({ImportLine().set(3, "").set(2, "")}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].question.contains("Der Weintyp :  ist unbekannt"));
  EXPECT_EQ(wineIds("H_ID"), "7");
  EXPECT_EQ(wineIds("WT_ID"), "0");
}

TEST_F(ImportLookupTest, TheTwoGrapes) {
  struct Case {
    const char* what;
    QString first, second;
    std::vector<std::function<void(WHOWTO&)>> replies;
    int questions;
    QStringList grapes;  // TRAUSATZ: T_ID|ANTEIL
  };
  const Case cases[] = {
      {"empty first, known second", "", "Sangiovese", {}, 0, {"2|40"}},
      {"known first, unanswered second", "Merlot", "Syrah", {}, 1, {"1|60"}},
      {"the same missing grape twice, a list choice", "Syrah", "Syrah", {choose("Sangiovese")}, 1, {"2|60", "2|40"}},
      {"the same missing grape twice, recorded", "Syrah", "Syrah", {recordNew()}, 1, {"3|60", "3|40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    replies.assign(c.replies.begin(), c.replies.end());
    runImport(writeImport({ImportLine().set(7, c.first).set(8, "60").set(9, c.second).set(10, "40")}));
    EXPECT_EQ(int(asked.size()), c.questions);
    if (c.questions) {
      EXPECT_EQ(asked[0].label, "Inhalt von Feld : Traubensorte");
    }
    EXPECT_EQ(rowTexts("TRAUSATZ", {"T_ID", "ANTEIL"}), c.grapes);
  }
}

TEST_F(ImportLookupTest, RegionsAcrossCountries) {
  // Found under another country: taken as it is.
  runImport(writeImport({ImportLine().set(4, "Italien").set(5, "Bordeaux")}));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(rowTexts("WEINSTAM", {"L_ID", "G_ID"}), QStringList{"2|1"});

  // Asked: the list holds the line's country's regions only; a region
  // recorded has no country, and the list of a line without country holds it.
  restart();
  replies = {recordNew(), choose("Frankreich")};
  runImport(writeImport({ImportLine().set(5, "Chablis"), ImportLine().set(1, "Zweiter").set(4, "Nirgendwo").set(5, "Jura")}));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].label, "Inhalt von Feld : Herkunftsgebiet");
  EXPECT_EQ(asked[0].entries, QStringList({"Bordeaux", QString::fromUtf8("Médoc")}));
  EXPECT_EQ(asked[2].entries, QStringList({"Bordeaux", QString::fromUtf8("Médoc")}));
  EXPECT_EQ(rowTexts("GEBIET", {"G_ID", "BEZEICHNUN", "L_ID"}).last(), "4|Chablis|0");

  restart();
  replies = {closeDialog(), recordNew()};
  runImport(writeImport({ImportLine().set(4, "Nirgendwo").set(5, "Jura"),
                         ImportLine().set(1, "Zweiter").set(4, "Nirgendwo").set(5, "Alpen")}));
  // Country unanswered (0), Jura recorded without a country, then the
  // second line's question lists it.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[3].entries, QStringList{"Jura"});
}

TEST_F(ImportLookupTest, ATypedNumberIsTakenAsTheId) {
  replies = {edit("2 oder so"), weiter()};
  runImport(writeImport({ImportLine().set(4, "Xland"), ImportLine().set(1, "Zweiter").set(4, "Xland"),
                         ImportLine().set(1, "Dritter").set(4, "Yland")}));
  // "2 oder so" gives 2, remembered; the name "Yland" left as it was gives no answer.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(wineIds("L_ID"), "2,2,0");
}

TEST_F(ImportLookupTest, NewIdsOfReferenceRows) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    QString expected;  // AUSZEICH afterwards
  };
  const Case cases[] = {
      {"empty table: 1",
       [this] {
         rt::DBSERVER a(path("AUSZEICH"), V(false));
         a.ZAP();
       },
       "1|Silber"},
      {"the highest id plus 1",
       [this] { addRows("AUSZEICH", {{{"A_ID", V(5)}, {"BEZEICHNUN", V("Bronze")}}}); },
       "1|Gold,5|Bronze,6|Silber"},
      {"a deleted last row's id is not given again",
       [this] {
         addRows("AUSZEICH", {{{"A_ID", V(5)}, {"BEZEICHNUN", V("Bronze")}}});
         rt::DBSERVER a(path("AUSZEICH"));
         a.GOBOTTOM();
         a.DELETE();
       },
       "1|Gold,6|Silber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    c.prepare();
    replies = {recordNew()};
    runImport(writeImport({ImportLine().set(11, "Silber")}));
    EXPECT_EQ(rowTexts("AUSZEICH", {"A_ID", "BEZEICHNUN"}).join(','), c.expected);
    EXPECT_EQ(wineIds("A_ID"), c.expected.section(',', -1).section('|', 0, 0));
  }
}

TEST_F(ImportLookupTest, AnIdThatDoesNotFitGivesAnErrorAndChangesNoRow) {
  addRows("WEINTYP", {{{"WT_ID", V(99)}, {"BEZEICHNUN", V(QString::fromUtf8("Rosé"))}}});
  const QStringList before = rowTexts("WEINTYP", {"WT_ID", "BEZEICHNUN"});
  replies = {recordNew()};
  runImport(writeImport({ImportLine().set(2, "Schaumwein"), ImportLine().set(1, "Zweiter").set(2, "Schaumwein")}));
  EXPECT_EQ(rowTexts("WEINTYP", {"WT_ID", "BEZEICHNUN"}), before);
  rt::DBSERVER raw(path("WEINTYP"));
  EXPECT_EQ(raw.RECCOUNT(), 3);  // no blank row behind
  const auto error = std::find_if(boxes.shown.begin(), boxes.shown.end(),
                                  [](const rt::MessageRequest& r) { return r.caption == "Fehler"; });
  ASSERT_NE(error, boxes.shown.end());
  EXPECT_TRUE(error->text.contains("\"Schaumwein\"")) << error->text.toStdString();
  EXPECT_TRUE(error->text.contains("WEINTYP")) << error->text.toStdString();
  // Nothing remembered: the second line asks again; both wines have no type.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(wineIds("WT_ID"), "0,0");
}

// --- The value dialog's "weiter" ----------------------------------------------------------

class ValueDialogTest : public ImportFixture {
 protected:
  WIMPORT* win = nullptr;
  void SetUp() override {
    ImportFixture::SetUp();
    win = openImport();
  }
  // A fresh dialog as the lookups make it, the script acting on it.
  void answer(bool correction, const std::function<void(WHOWTO&)>& act) {
    auto* d = new WHOWTO(win);
    d->FELD("Betrifft Wein : W\nDas Land : Xland ist unbekannt", "Herkunftsland", "Xland");
    if (correction) d->HIDEAUSWAHL();
    else d->AUSWAHLCOMBOX()->addItem("Italien", itemDataOf(V(2)));
    d->AUSWAHLCOMBOX()->setCurrentIndex(-1);
    replies = {act};
    d->SHOW();
    delete d;
  }
};

TEST_F(ValueDialogTest, WeiterInBothModes) {
  struct Case {
    const char* what;
    bool correction;
    std::function<void(WHOWTO&)> act;
    QString text;
    quint32 number;
  };
  const Case cases[] = {
      {"Neu erfassen wins over a chosen entry", false,
       [](WHOWTO& d) {
         d.AUSWAHLCOMBOX()->setCurrentIndex(0);
         d.NEU(true);
         d.VALUE("Xland neu");
         press(d);
       },
       "Xland neu", 0},
      {"Neu erfassen with an empty field", false, recordNew(""), "", 0},
      {"an entry chosen", false, choose("Italien"), "", 2},
      {"the name left as it was", false, weiter(), "", 0},
      {"a text that starts with digits", false, edit("12abc"), "", 12},
      {"typed into the list's edit part, no entry of that text", false,
       [](WHOWTO& d) {
         d.AUSWAHLCOMBOX()->setEditText("Ital");
         press(d);
       },
       "", 0},
      {"typed, the exact text of an entry", false,
       [](WHOWTO& d) {
         d.AUSWAHLCOMBOX()->setEditText("Italien");
         press(d);
       },
       "", 2},
      {"closed", false, closeDialog(), "", 0},
      {"correction: a corrected number", true, edit("1985"), "", 1985},
      {"correction: the field emptied", true, edit(""), "", 0},
      {"correction: closed", true, closeDialog(), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win->RESULTTXT("alt");
    win->RESULTNUM(77);
    answer(c.correction, c.act);
    EXPECT_EQ(win->RESULTTXT(), c.text);
    EXPECT_EQ(win->RESULTNUM(), c.number);
  }
}

TEST_F(ValueDialogTest, ACorrectedNumberTakesACommaOrAPointAndANonNumberIsRefused) {
  for (const char* typed : {"12,5", "12.5"}) {
    answer(true, edit(QString::fromLatin1(typed)));
    EXPECT_EQ(win->RESULTNUM(), 12u) << typed;
  }
  EXPECT_TRUE(boxes.shown.empty());
  bool stayed = false;
  answer(true, [&stayed](WHOWTO& d) {
    d.VALUE("12,5,1");
    press(d);
    stayed = d.isVisible();
    d.ENDDIALOG(0);
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(win->RESULTNUM(), 0u);
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("„12,5,1“ ist keine Zahl (Dezimalzeichen: Komma oder Punkt).")});
}

TEST_F(ValueDialogTest, CorrectionModeHidesTheListAndShowsTextsPlainly) {
  auto* d = new WHOWTO(win);
  EXPECT_EQ(d->windowTitle(), "DataDialog Caption");
  d->FELD("<b>Betrifft</b> Wein : A&B\nzweite Zeile", "Jahrgang", "1850");
  d->HIDEAUSWAHL();
  d->show();
  for (const char* hidden : {"AUSWAHL", "NEU", "GROUPBOX2", "FIXEDTEXT3", "FIXEDTEXT4", "FIXEDTEXT5"})
    EXPECT_FALSE(d->control(hidden)->isVisible()) << hidden;
  for (const char* shown : {"TITEL", "GROUPBOX1", "EGFELD", "VALUE", "PB_WEITER"})
    EXPECT_TRUE(d->control(shown)->isVisible()) << shown;
  auto* titel = qobject_cast<QLabel*>(d->control("TITEL"));
  EXPECT_EQ(titel->textFormat(), Qt::PlainText);
  EXPECT_EQ(titel->text(), "<b>Betrifft</b> Wein : A&B\nzweite Zeile");
  EXPECT_EQ(d->EGFELD(), "Inhalt von Feld : Jahrgang");
  EXPECT_EQ(qobject_cast<QLabel*>(d->control("EGFELD"))->textFormat(), Qt::PlainText);
  EXPECT_EQ(titel->palette().color(QPalette::WindowText), rt::COLOR(1).qcolor());
  delete d;
}

}  // namespace
