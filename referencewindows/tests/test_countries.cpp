// The countries and regions window: the edit row's states, new and changed
// regions with their keys, parents and pictures, the checks of "OK", the
// parent box, deletes, broadcasts and the preview.
#include "referencewindows/tests/countryfixture.h"

#include "framework/dlgbmp.h"
#include "framework/picturecontrols.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// Visible edit fields and enabled buttons, as one text.
QString stateOf(WLAND* w) {
  QStringList out;
  for (const char* f : {"GEBIETBEZ", "OG_ID", "GRAFIK", "PB_OPENFILE"})
    if (!w->control(QString::fromLatin1(f))->isHidden()) out << f;
  out << "/";
  for (const char* b : {"PB_NEU", "PB_MUT", "PB_DEL", "PB_OK", "PB_CANCEL", "WLAND_GEBIET"})
    if (w->control(QString::fromLatin1(b))->isEnabled()) out << b;
  return out.join(u' ');
}
const QString kBrowsing = "/ PB_NEU PB_MUT PB_DEL WLAND_GEBIET";
const QString kEditing = "GEBIETBEZ OG_ID GRAFIK PB_OPENFILE / PB_OK PB_CANCEL";

TEST_F(Countries, TheEditRowOpensAndClosesWithItsButtonsAndACountryMove) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(rt::RTrim(w->LAND()), "Deutschland");
  EXPECT_EQ(stateOf(w), kBrowsing);
  const std::vector<std::pair<const char*, QString>> steps = {
      {"PB_NEU", kEditing}, {"PB_CANCEL", kBrowsing}, {"PB_MUT", kEditing}, {"PB_OK", kBrowsing},
      {"PB_MUT", kEditing}, {"move", kBrowsing},      {"PB_NEU", kEditing}, {"move", kBrowsing}};
  const QStringList before = regionRows();
  for (const auto& [step, expected] : steps) {
    if (QString::fromLatin1(step) == "move") {
      w->GEBIETBEZ(Value("Verworfen"));
      menu(16932, "SKIPNEXT");
    } else {
      click(w, step);
    }
    EXPECT_EQ(stateOf(w), expected) << step;
    EXPECT_EQ(w->LEDITMODUS(), expected == kEditing) << step;
  }
  // Neither the discarded edits nor the unchanged OK wrote anything new.
  EXPECT_EQ(regionRows(), before);
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('/').toStdString();
}

TEST_F(Countries, ANewRegionTakesTheHighestKeyOfAllCountriesAndNamesMayRepeat) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 2; ++i) {
    click(w, "PB_NEU");
    w->GEBIETBEZ(Value("Mosel"));
    ASSERT_TRUE(w->PB_OK());
  }
  const QStringList rows = regionRows();
  EXPECT_TRUE(rows.contains("22|1|Mosel|0|"));
  EXPECT_TRUE(rows.contains("23|1|Mosel|0|"));
  EXPECT_EQ(painted(w).filter(QRegularExpression("^Mosel\\|")).size(), 3);
}

TEST_F(Countries, ARegionDeletesWithoutAQuestionAndEveryRowShowsItsOwnParent) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(painted(w), QStringList({"Deidesheim|Mittelhaardt|", "Mittelhaardt|Pfalz|", "Mosel||", "Pfalz||PFALZ.JPG",
                                     "Zell|Mosel|", "ahr||", QString::fromUtf8("Ürzig|Mosel|")}));
  goToRegion(w, "Mosel");
  listen();
  click(w, "PB_DEL");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(currentRegion(w), "Pfalz");  // on to the next row
  EXPECT_EQ(painted(w), QStringList({"Deidesheim|Mittelhaardt|", "Mittelhaardt|Pfalz|", "Pfalz||PFALZ.JPG", "Zell||",
                                     "ahr||", QString::fromUtf8("Ürzig||")}));
  EXPECT_EQ(heard, QStringList{"_WREC:GEBIET"});
  EXPECT_TRUE(regionRows().contains(QString::fromUtf8("5|1|Ürzig|2|")));  // its children keep OG_ID
  // "OK" is heard too.
  goToRegion(w, "ahr");
  click(w, "PB_MUT");
  ASSERT_TRUE(w->PB_OK());
  EXPECT_EQ(heard, QStringList({"_WREC:GEBIET", "_WREC:GEBIET"}));
}

TEST_F(Countries, TheChecksOfOkKeepTheEditRow) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  click(w, "PB_NEU");
  w->GEBIETBEZ(Value("   "));
  EXPECT_FALSE(w->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{"Geben Sie zuerst eine Gebietsbezeichnung ein"});
  EXPECT_TRUE(w->LEDITMODUS());
  boxes.clear();
  w->GEBIETBEZ(Value("Rheingau"));
  w->GRAFIK(Value("FEHLT.JPG"));
  EXPECT_FALSE(w->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{"Die Datei: FEHLT.JPG existiert nicht im Pfad:" + graphics});
  EXPECT_TRUE(w->LEDITMODUS());
  EXPECT_EQ(w->GEBIETBEZ().asString(), "Rheingau");
  // The picture found whatever its letter case.
  picture(graphics + "pfalz.jpg");
  boxes.clear();
  w->GRAFIK(Value("PFALZ.JPG"));
  EXPECT_TRUE(w->PB_OK());
  EXPECT_TRUE(regionRows().contains("22|1|Rheingau|0|PFALZ.JPG"));
}

TEST_F(Countries, ATypedPictureNameIsTakenInUpperCase) {
  world();
  picture(graphics + "PFALZ-NORD_2.JPG");
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  click(w, "PB_NEU");
  w->GEBIETBEZ(Value("Pfalz"));
  auto* field = w->findChild<QLineEdit*>("GRAFIK");
  ASSERT_NE(field, nullptr);
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(field, "pfalz-nord_2.jpg");
  EXPECT_EQ(field->text(), "PFALZ-NORD_2.JPG");
  EXPECT_TRUE(w->PB_OK()) << boxes.texts().join("|").toStdString();
  EXPECT_TRUE(regionRows().contains("22|1|Pfalz|0|PFALZ-NORD_2.JPG")) << regionRows().join("\n").toStdString();
}

TEST_F(Countries, TheChooserTakesANameOfThePictureDirectoryInUpperCaseAndNothingElse) {
  world();
  picture(graphics + "pfalz.jpg");
  const QString longName = QString(47, u'X') + ".JPG";  // 51 characters
  picture(graphics + longName);
  QTemporaryDir elsewhere;
  picture(elsewhere.path() + "/pfalz.jpg");
  picture(elsewhere.path() + "/fremd.jpg");
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  click(w, "PB_MUT");
  w->GRAFIK(Value("ALT.JPG"));
  const struct {
    QString chosen;
    QString grafik;
    QString box;
  } cases[] = {
      {elsewhere.path() + "/pfalz.jpg", "PFALZ.JPG", ""},
      {elsewhere.path() + "/fremd.jpg", "PFALZ.JPG", "Bilder müssen im Verzeichnis " + graphics + " liegen !"},
      {graphics + longName, "PFALZ.JPG", "Der Dateiname darf höchstens 50 Zeichen lang sein !"},
      {"", "PFALZ.JPG", ""},
  };
  for (const auto& c : cases) {
    boxes.clear();
    dialogs.answers = {c.chosen};
    click(w, "PB_OPENFILE");
    EXPECT_EQ(w->GRAFIK().asString(), c.grafik) << c.chosen.toStdString();
    EXPECT_EQ(boxes.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box}) << c.chosen.toStdString();
  }
  ASSERT_FALSE(dialogs.asked.empty());
  EXPECT_EQ(dialogs.asked.back().caption, QString::fromUtf8("Bilddatei auswählen"));
  EXPECT_EQ(dialogs.asked.back().directory, graphics);
  EXPECT_TRUE(dialogs.asked.back().filter.contains("*.PCX *.pcx")) << dialogs.asked.back().filter.toStdString();
}

TEST_F(Countries, TheParentBoxLeavesOutTheRegionsOwnBranchSortedAsGermanSorts) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  goToRegion(w, "Pfalz");
  click(w, "PB_NEU");
  // A new region: the region under the cursor and its children are left out.
  EXPECT_EQ(parentTexts(w), QStringList({"ahr", "Deidesheim", "Mosel", QString::fromUtf8("Ürzig"), "Zell"}));
  EXPECT_TRUE(parentBox(w)->VALUE().isNil());
  click(w, "PB_CANCEL");
  goToRegion(w, "Pfalz");
  click(w, "PB_MUT");
  // A change: its whole branch is left out.
  EXPECT_EQ(parentTexts(w), QStringList({"ahr", "Mosel", QString::fromUtf8("Ürzig"), "Zell"}));
  click(w, "PB_CANCEL");
  goToRegion(w, "Mittelhaardt");
  click(w, "PB_MUT");
  EXPECT_EQ(parentBox(w)->VALUE().toNumber(), 1);  // its parent Pfalz is shown
  // A parent cleared with the Delete key makes a top region.
  parentBox(w)->CLEAR();
  ASSERT_TRUE(w->PB_OK());
  EXPECT_TRUE(regionRows().contains("3|1|Mittelhaardt|0|"));
}

TEST_F(Countries, OkRefusesACycleMadeBehindTheWindow) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  goToRegion(w, "Mosel");
  click(w, "PB_MUT");
  parentBox(w)->VALUE(Value(1));  // Pfalz
  ASSERT_EQ(parentBox(w)->VALUE().toNumber(), 1);
  {
    // Meanwhile another window hangs Pfalz below Ürzig, a child of Mosel.
    rt::DBSERVER other(tablePath("GEBIET"));
    other.SETORDER("G_ID");
    ASSERT_TRUE(other.SEEK(Value(1)));
    other.FIELDPUT(Symbol("OG_ID"), Value(5));
    ASSERT_TRUE(other.CLOSE());
  }
  EXPECT_FALSE(w->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{"Ein Gebiet kann nicht einem seiner Untergebiete untergeordnet werden !"});
  EXPECT_TRUE(w->LEDITMODUS());
  EXPECT_TRUE(regionRows().contains("2|1|Mosel|0|"));
}

TEST_F(Countries, ACycleAlreadyInTheDataOpensAndEditsWithoutHanging) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  goToCountry(w, 3);
  EXPECT_EQ(painted(w), QStringList({"Aosta|Barolo|", "Barolo|Aosta|"}));
  click(w, "PB_MUT");
  EXPECT_TRUE(parentTexts(w).isEmpty());  // each lies below the other
  click(w, "PB_CANCEL");
  click(w, "PB_NEU");
  EXPECT_EQ(parentTexts(w), QStringList{});  // Aosta and its child Barolo
  w->GEBIETBEZ(Value("Piemont"));
  ASSERT_TRUE(w->PB_OK());
  goToRegion(w, "Aosta");
  click(w, "PB_MUT");
  EXPECT_EQ(parentTexts(w), QStringList{"Piemont"});
  parentBox(w)->VALUE(Value(22));
  ASSERT_TRUE(w->PB_OK());
  EXPECT_TRUE(regionRows().contains("20|3|Aosta|22|"));
}

TEST_F(Countries, WithoutARegionOrACountryTheButtonsWriteNothing) {
  world();
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  goToCountry(w, 4);
  EXPECT_TRUE(painted(w).isEmpty());
  const QStringList before = regionRows();
  listen();
  click(w, "PB_MUT");
  EXPECT_FALSE(w->LEDITMODUS());
  click(w, "PB_DEL");
  EXPECT_EQ(regionRows(), before);
  EXPECT_TRUE(heard.isEmpty());
  // "Neu" on a country without regions offers no parent and saves a top region.
  click(w, "PB_NEU");
  EXPECT_TRUE(parentTexts(w).isEmpty());
  w->GEBIETBEZ(Value("Rioja"));
  ASSERT_TRUE(w->PB_OK());
  EXPECT_TRUE(regionRows().contains("22|4|Rioja|0|"));
  main->CLOSEALLCHILDREN();
  // A fresh data set: no country, so "Neu" does nothing.
  makeTables({gen::LAND_DEF(), gen::GEBIET_DEF()});
  w = openCountries();
  ASSERT_NE(w, nullptr);
  click(w, "PB_NEU");
  EXPECT_FALSE(w->LEDITMODUS());
  EXPECT_TRUE(regionRows().isEmpty());
}

TEST_F(Countries, ARefusedNewRegionKeepsTheTypedValuesAndEveryRow) {
  world();
  regions({{99999, 2, "Letztes", 0, ""}});
  const QByteArray before = bytesOf(tablePath("GEBIET"));
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  click(w, "PB_NEU");
  w->GEBIETBEZ(Value("Rheinhessen"));
  EXPECT_FALSE(w->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{"Der neue Datensatz konnte nicht angelegt werden !"});
  EXPECT_TRUE(w->LEDITMODUS());
  EXPECT_EQ(w->GEBIETBEZ().asString(), "Rheinhessen");
  main->CLOSEALLCHILDREN();
  EXPECT_EQ(bytesOf(tablePath("GEBIET")), before);
}

TEST_F(Countries, ACountryDeleteTakesItsRegionsAndWinesKeepTheirIds) {
  world();
  addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Riesling")}, {"L_ID", Value(1)}, {"G_ID", Value(4)}}});
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  boxes.answers = {rt::MsgResult::No};
  menu(16936, "DELETE");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("Land Löschen"));
  EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("Wollen Sie das Land,\n inkl. aller Gebiete wirklich löschen ?"));
  EXPECT_EQ(dbfRows("LAND", {"L_ID"}).size(), 4);
  boxes.clear();
  boxes.answers = {rt::MsgResult::Yes};
  menu(16936, "DELETE");
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(rt::RTrim(w->LAND()), "Frankreich");
  EXPECT_EQ(painted(w), QStringList({"Bordeaux||", QString::fromUtf8("Médoc|Bordeaux|")}));
  main->CLOSEALLCHILDREN();
  EXPECT_EQ(dbfRows("LAND", {"L_ID"}), QStringList({"2", "3", "4"}));
  EXPECT_EQ(dbfRows("GEBIET", {"G_ID"}), QStringList({"10", "11", "20", "21"}));
  EXPECT_EQ(dbfRows("WEINSTAM", {"W_ID", "L_ID", "G_ID"}), QStringList{"1|1|4"});
}

TEST_F(Countries, ThePreviewFollowsTheRegionAndStaysHiddenWhenSwitchedOff) {
  world();
  picture(graphics + "PFALZ.JPG", QSize(300, 200));
  const auto box = [](WLAND* w) { return qobject_cast<ZIMODIBFABCTRL*>(w->control("GEBIETVORSCHAU")); };
  main->setGRAFIKVORSCHAU(true);
  WLAND* w = openCountries();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(box(w)->isHidden());  // Deidesheim has no picture
  goToRegion(w, "Pfalz");
  EXPECT_FALSE(box(w)->isHidden());
  goToCountry(w, 2);
  EXPECT_TRUE(box(w)->isHidden());
  main->CLOSEALLCHILDREN();
  main->setGRAFIKVORSCHAU(false);
  w = openCountries();
  ASSERT_NE(w, nullptr);
  goToRegion(w, "Pfalz");
  EXPECT_TRUE(box(w)->isHidden());
  // The viewer still works; a region without picture gets the warning.
  click(w, "PB_SHOWBMP");
  auto* viewer = w->findChild<DLGBMP*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->loaded());
  EXPECT_EQ(viewer->windowTitle(), "Bild von : Pfalz");
  goToRegion(w, "Mosel");
  click(w, "PB_SHOWBMP");
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Für dieses Gebiet existiert keine Grafik !")});
}

TEST_F(Countries, OtherWindowsOpenItByItsOpenerAndPositionOrAppendThroughIt) {
  world();
  // The wine window's road: the opener, the window by its label's name, then
  // APPEND as a command or SEEKPERORDER; the explorer's: GOTO.
  ASSERT_TRUE(main->callMethod("WLAND"));
  auto* w = dynamic_cast<WLAND*>(main->IFCHILDWINDOW("_WLAND"));
  ASSERT_NE(w, nullptr);
  w->SEEKPERORDER(Value(3), "L_ID");
  EXPECT_EQ(rt::RTrim(w->LAND()), "Italien");
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "BEZ");
  EXPECT_EQ(painted(w), QStringList({"Aosta|Barolo|", "Barolo|Aosta|"}));
  ASSERT_TRUE(w->GOTO(2));
  EXPECT_EQ(rt::RTrim(w->LAND()), "Frankreich");
  ASSERT_TRUE(w->runCommand("APPEND"));
  EXPECT_EQ(w->SERVER()->FIELDGET(Symbol("L_ID")).toNumber(), 5);
  EXPECT_TRUE(painted(w).isEmpty());
}

}  // namespace
