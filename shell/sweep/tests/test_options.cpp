// Options that change how windows already open behave: another data
// directory chosen while the wine window stands on a wine of the old one
// with a typed edit.
#include "sweep_fixture.h"

#include "cellarbook/wwein.h"
#include "options/option.h"
#include "options/pfad.h"

namespace {

using rt::Value;

class OptionsRoad : public SweepRoad {
 protected:
  // The rows of a table of a directory as "W_ID field".
  static QStringList rowsOf(const QString& dir, const QString& table, const char* field) {
    rt::DBSERVER t(dir + table + ".DBF", Value(true), Value(true));
    QStringList out;
    for (t.GOTOP(); !t.EoF(); t.SKIP(1))
      out << t.FIELDGET(rt::Symbol("W_ID")).asString().trimmed() + " " + t.FIELDGET(rt::Symbol(field)).asString().trimmed();
    t.CLOSE();
    return out;
  }
};

TEST_F(OptionsRoad, AnotherDataDirectoryClosesTheWineWindowWithItsEditStoredInTheOldOne) {
  start();
  addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}}});
  addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}}});
  addRows("VERKAEUF", {{{"V_ID", Value(1)}, {"NAME", Value("Weinhandlung Sweep")}}});
  const QString oldDir = w->DBSERVERPFAD();
  // A second cellar: the shipped set without wines.
  QTemporaryDir other;
  const QString newDir = other.path() + "/DBF/";
  ASSERT_TRUE(copyShippedTables(newDir));
  w->dispatchCommand(16873, "WWEIN");
  settle();
  auto* wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  ASSERT_TRUE(wine);
  type(wine, "NAME", "Erster neu");
  w->dispatchCommand(16964, "OPTION");
  settle();
  auto* options = qobject_cast<OPTION*>(w->IFCHILDWINDOW("_OPTION"));
  ASSERT_TRUE(options);
  PFAD* paths = options->findChild<PFAD*>();
  ASSERT_TRUE(paths);
  paths->DBPFAD(newDir);
  options->PB_OK();
  settle();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  EXPECT_EQ(w->DBSERVERPFAD(), newDir);
  // The wine window closed on the old cellar, its edit stored there.
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(rowsOf(oldDir, "WEINSTAM", "NAME"), QStringList{"1 Erster neu"});
  EXPECT_TRUE(rowsOf(newDir, "WEINSTAM", "NAME").isEmpty());
  // Opened again it shows the new cellar.
  w->dispatchCommand(16873, "WWEIN");
  settle();
  wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  ASSERT_TRUE(wine);
  EXPECT_TRUE(wine->NAME().toString().trimmed().isEmpty());
}

// A cellar whose files cannot be written (a copy from a CD, say) may be
// chosen; OK names it in a warning before any edit is refused.
TEST_F(OptionsRoad, ADataDirectoryThatCannotBeWrittenIsNamedAtOk) {
  start();
  QTemporaryDir other;
  const QString newDir = other.path() + "/DBF/";
  ASSERT_TRUE(copyShippedTables(newDir));
  for (const QString& f : QDir(newDir).entryList(QDir::Files))
    ASSERT_TRUE(QFile::setPermissions(newDir + f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  chooseMenuItem(w.get(), 16964);  // Extras, Optionen
  settle();
  auto* options = qobject_cast<OPTION*>(w->IFCHILDWINDOW("_OPTION"));
  ASSERT_TRUE(options);
  PFAD* paths = options->findChild<PFAD*>();
  ASSERT_TRUE(paths);
  type(paths, "DBPFAD", newDir);
  click(options, "PB_OK");
  EXPECT_EQ(boxTexts(), QStringList{"[Achtung] In das Daten-Verzeichnis\n" + newDir + "\nkann Kellaris nicht schreiben: " +
                                    QString::fromUtf8("Änderungen an Ihren Daten können dort nicht gespeichert werden.")});
  EXPECT_EQ(w->DBSERVERPFAD(), newDir);
  EXPECT_EQ(shellRegReadString(REGKEYROOT + "Pfad", "DBSERVERPFAD"), newDir);
  boxes.clear();
  // A cellar that can be written says nothing.
  chooseMenuItem(w.get(), 16964);
  settle();
  options = qobject_cast<OPTION*>(w->IFCHILDWINDOW("_OPTION"));
  ASSERT_TRUE(options);
  paths = options->findChild<PFAD*>();
  for (const QString& f : QDir(newDir).entryList(QDir::Files))
    QFile::setPermissions(newDir + f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  click(options, "PB_OK");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

}  // namespace
