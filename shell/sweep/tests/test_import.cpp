// The wine import while the wine window and the explorer show the rows it
// changes: the windows follow, and what the user typed stays and is stored.
#include "sweep_fixture.h"

#include "cellarbook/wwein.h"
#include "importexport/importwhowto.h"
#include "importexport/importwindow.h"
#include "runtime/core/win1252.h"

namespace {

using rt::Value;

class ImportRoad : public SweepRoad {
 protected:
  // An import file of lines "name, year, bottle type, bottles" in the
  // columns the import reads, the others left empty.
  QString importFile(const QList<QStringList>& lines) {
    QByteArray bytes =
        "WEIN-NAME\tTYP\tHERSTELLER\tLAND\tGEBIET\tLAGE\tTRAUBE1\tANTEIL1\tTRAUBE2\tANTEIL2\tAUSZEICHNUNG\tJAHR\t"
        "TRINKREIF VON\tTRINKREIF BIS\tALKOHOL\tBEWERTUNG\tLAGERORT\tVERKAEUFER\tFLASCHE\tKAUFDATUM\tKAUFPREIS\t"
        "AKTUELLER PREIS\tMENGE\r\n";
    for (const QStringList& l : lines) {
      QStringList cols(23);
      cols[0] = l[0];
      cols[11] = l[1];
      cols[18] = l[2];
      cols[20] = "10,00";
      cols[22] = l[3];
      bytes += rt::toAnsi(cols.join('\t')) + "\r\n";
    }
    const QString file = tree.path() + "/import.txt";
    touch(file, bytes);
    return file;
  }
};

TEST_F(ImportRoad, TheWineWindowAndTheExplorerFollowAndATypedNameIsKept) {
  start();
  addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}}});
  addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}}});
  addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(12)}}});
  w->dispatchCommand(16941, "WEXPLORER");
  w->dispatchCommand(16873, "WWEIN");
  settle();
  auto* wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  auto* explorer = qobject_cast<WEXPLORER*>(w->IFCHILDWINDOW("_WEXPLORER"));
  ASSERT_TRUE(wine && explorer) << openWindows();
  ASSERT_TRUE(explorer->TREEVIEW()->SELECTITEM("WEINKELLER"));
  settle();
  ASSERT_EQ(explorerRows(explorer).size(), 1) << explorerRows(explorer);
  // The user is renaming the wine when the import brings six bottles more
  // of it and a new wine.
  type(wine, "NAME", "Erster Umbenannt");
  const QString file = importFile({{"Erster", "2001", "Flasche 0,75 l", "6"}, {"Neuer", "2002", "Flasche 0,75 l", "3"}});
  w->dispatchCommand(16919, "WIMPORT");
  settle();
  auto* import = dynamic_cast<WIMPORT*>(w->IFCHILDWINDOW("_WIMPORT"));
  ASSERT_TRUE(import);
  import->INPUTFILE(file);
  click(import, "PB_START");
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_TRUE(boxes.shown[0].text.contains("Einkäufe :         2")) << boxTexts();
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE"}), QStringList({"1 18", "2 3"}));
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "18");
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Erster Umbenannt");
  const QStringList listed = explorerRows(explorer);
  ASSERT_EQ(listed.size(), 2) << listed;
  EXPECT_TRUE(listed[0].startsWith("Erster |") && listed[0].contains("18")) << listed;
  EXPECT_TRUE(listed[1].startsWith("Neuer |")) << listed;
  // The rename is stored whole beside the imported rows.
  w->mdiArea()->setActiveSubWindow(wine->subWindow());
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster Umbenannt", "2 Neuer"}));
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE"}), QStringList({"1 18", "2 3"}));
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "18");
  EXPECT_EQ(boxes.shown.size(), 1u) << boxTexts();
}

// Import.XLS ships beside the help and comes with a new user's export
// folder; imported as it stands, with its two unknown names recorded new,
// it brings one wine with all its rows.
TEST_F(ImportRoad, TheShippedImportXlsImportedAsItStands) {
  start();
  const QString shipped = QString(KELL_SOURCE_DIR) + "/importexport/assets/Import.XLS";
  const QString own = U + "Export/Import.XLS";
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  ASSERT_FALSE(bytes(shipped).isEmpty());
  EXPECT_EQ(bytes(W + "HILFE/Import.XLS"), bytes(shipped));
  EXPECT_EQ(bytes(own), bytes(shipped));
  const QStringList wines = pythonRows("WEINSTAM", {"W_ID"});
  QStringList asked;
  dialogs.script("WHOWTO", [&](ZIMODLGWINDOW& d) {
    auto& dialog = dynamic_cast<WHOWTO&>(d);
    asked << dialog.EGFELD();
    dialog.NEU(true);
    click(&dialog, "PB_WEITER");
  });
  w->dispatchCommand(16919, "WIMPORT");
  settle();
  auto* import = dynamic_cast<WIMPORT*>(w->IFCHILDWINDOW("_WIMPORT"));
  ASSERT_TRUE(import);
  import->INPUTFILE(own);
  click(import, "PB_START");
  EXPECT_EQ(asked, QStringList({"Inhalt von Feld : Hersteller", "Inhalt von Feld : Verkäufer"}));
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_TRUE(boxes.shown[0].text.contains("erfolgreich") && boxes.shown[0].text.contains("Weine :          1"))
      << boxTexts();
  const QStringList after = pythonRows("WEINSTAM", {"W_ID", "NAME", "WT_ID", "L_ID", "G_ID", "LAGE", "A_ID"});
  ASSERT_EQ(after.size(), wines.size() + 1) << after;
  const QString id = after.back().section(' ', 0, 0);
  EXPECT_EQ(after.back(), id + " Beispielwein Médoc 1 23 711 Les Graves 129");
  EXPECT_EQ(pythonRows("TRAUSATZ", {"W_ID", "T_ID", "ANTEIL"}).filter(QRegularExpression("^" + id + " ")),
            QStringList({id + " 182 60", id + " 183 40"}));
  EXPECT_EQ(pythonRows("JAHRGANG", {"W_ID", "JAHR", "TREIF_VON", "TREIF_BIS", "ALKOHOL", "STERNE"})
                .filter(QRegularExpression("^" + id + " ")),
            QStringList{id + " 2018 2024 2035 13.5 ****"});
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "FL_ID", "MENGE", "AKTPREIS"}).filter(QRegularExpression("^" + id + " ")),
            QStringList{id + " 12 6 22"});
  EXPECT_EQ(pythonRows("KAUF", {"W_ID", "MENGE", "GEKAUFT", "PREIS"}).filter(QRegularExpression("^" + id + " ")),
            QStringList{id + " 6 2021-03-15 18.5"});
  EXPECT_TRUE(pythonRows("HERSTELL", {"NAME"}).contains("Château Muster"));
  EXPECT_TRUE(pythonRows("VERKAEUF", {"NAME"}).contains("Weinhandlung Muster"));
}

}  // namespace
