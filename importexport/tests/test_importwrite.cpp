// What an import run writes: wines matched by name and type, the checks of
// years and alcohol, vintages and stock rows found or new, purchases, the
// lines refused before writing and the rows read back with python3-dbf.
#include "importfixture.h"

#include "runtime/testsupport/tablefaults.h"

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <sys/resource.h>

namespace {

using V = rt::Value;

// The tests share one pattern: rows are put into the tables, text lines run through the import,
// and then the rows, the questions asked and the summary are compared. An ImportLine() without
// changes describes the wine that addExistingWine() stores, so a single set() decides what
// differs.
class ImportWriteTest : public ImportFixture {
 protected:
  // Wine 1 "Testwein" (Rotwein) with its vintage 2001 and 9998 bottles of 0,75 l.
  void addExistingWine() {
    // The three rows hang together by W_ID 1 and, for the last two, by the year 2001. An unchanged
    // ImportLine() therefore finds wine, vintage and stock row and creates none of them.
    addRows("WEINSTAM", {{{"W_ID", V(1)}, {"NAME", V("Testwein")}, {"WT_ID", V(1)}}});
    addRows("JAHRGANG", {{{"W_ID", V(1)}, {"JAHR", V(2001)}, {"TREIF_VON", V(2005)}, {"TREIF_BIS", V(2012)},
                          {"ALKOHOL", V(13.0)}, {"STERNE", V("*")}, {"LAGERPLATZ", V("Keller")}}});
    // 9998 is one below the largest quantity the run stores: one bottle more gives 9999, anything
    // above that is cut.
    addRows("LAGER", {{{"W_ID", V(1)}, {"JAHR", V(2001)}, {"FL_ID", V(1)}, {"MENGE", V(9998)}, {"AKTPREIS", V(20.0)}}});
  }
};

// The file holds 1850 in every case of the table; only the reply differs. A second bad value is
// not asked again but stored as 0, and confirming the bad value unchanged also gives 0. Empty,
// zero and closed count as no answer and leave 1850.
TEST_F(ImportWriteTest, YearCorrections) {
  struct Case {
    const char* what;
    std::function<void(WHOWTO&)> reply;
    QString year;
  };
  const Case cases[] = {
      {"a year in limits", edit("1985"), "1985"},
      {"again out of limits", edit("3000"), "0"},
      {"the field emptied", edit(""), "1850"},
      {"zero is no answer", edit("0"), "1850"},
      {"the shown value unchanged", weiter(), "0"},
      {"closed", closeDialog(), "1850"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a fresh start the rows and questions of the case before would be counted again, and
    // the checks for exactly one question and one row would fail.
    restart();
    replies = {c.reply};
    runImport(writeImport({ImportLine().set(12, "1850")}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].question, QString::fromUtf8("Betrifft Wein : Testwein\nDas Jahr ist nicht zwischen 1900 und "
                                                   "2100, bitte helfen Sie Kellaris und korrigieren Sie den Wert im "
                                                   "Eingabefeld"));
    EXPECT_EQ(asked[0].label, "Inhalt von Feld : Jahrgang");
    EXPECT_EQ(asked[0].value, "1850");
    EXPECT_TRUE(asked[0].correction);
    EXPECT_TRUE(asked[0].entries.isEmpty());
    EXPECT_EQ(rowTexts("JAHRGANG", {"JAHR"}), QStringList{c.year});
    // The purchase must carry the same year as the vintage, the corrected one included, or it
    // would point to a vintage that does not exist.
    EXPECT_EQ(rowTexts("KAUF", {"JAHR"}), QStringList{c.year});
  }
  // Year 0 is not asked and gives a vintage of year 0; the drinking years
  // are asked with their own labels.
  restart();
  // The replies are used up in the order of the questions: 2006 replaces the 1 of column 13, 2020
  // the 9999 of column 14. A question about year 0 would take the first reply and shift both.
  replies = {edit("2006"), edit("2020")};
  runImport(writeImport({ImportLine().set(12, "0").set(13, "1").set(14, "9999")}));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].label, "Inhalt von Feld : Trinkreif von");
  EXPECT_TRUE(asked[0].question.contains("Das Trinkreif-von Jahr ist nicht zwischen 1900 und 2100"));
  EXPECT_EQ(asked[1].label, "Inhalt von Feld : Trinkreif bis");
  EXPECT_EQ(rowTexts("JAHRGANG", {"JAHR", "TREIF_VON", "TREIF_BIS"}), QStringList{"0|2006|2020"});
}

// Comma and point are both accepted as decimal sign in an answer. As with the years, an unchanged
// bad value becomes 0, while a closed dialog keeps what the file says. An answer of 0,5 counts as
// 0 and so as no answer, which leaves -2 in the row.
TEST_F(ImportWriteTest, AlcoholCorrections) {
  struct Case {
    const char* what;
    QString alcohol;
    std::vector<std::function<void(WHOWTO&)>> replies;
    int questions;
    double stored;
  };
  const Case cases[] = {
      {"12.5 is not asked", "12.5", {}, 0, 12.5},
      {"85 answered 13,5", "85", {edit("13,5")}, 1, 13.5},
      {"85 answered 13.5", "85", {edit("13.5")}, 1, 13.5},
      {"85 answered 13", "85", {edit("13")}, 1, 13.0},
      {"85 unchanged", "85", {weiter()}, 1, 0.0},
      {"85 closed", "85", {}, 1, 85.0},
      {"-2 answered 0,5: no answer (0)", "-2", {edit("0,5")}, 1, -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    // The case "85 closed" queues no reply and still expects one question; its outcome is that of
    // a dialog closed without an answer.
    replies.assign(c.replies.begin(), c.replies.end());
    runImport(writeImport({ImportLine().set(15, c.alcohol)}));
    EXPECT_EQ(int(asked.size()), c.questions);
    if (c.questions) {
      EXPECT_EQ(asked[0].label, "Inhalt von Feld : Alkoholgehalt");
    }
    const auto stored = rows("JAHRGANG", {"ALKOHOL"});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(stored[0][0].toNumber(), c.stored);
  }
}

TEST_F(ImportWriteTest, AnExistingVintageKeepsItsValuesAndIsStillChecked) {
  addExistingWine();
  // The vintage exists, so the answer 2003 is asked for but stored nowhere: TREIF_VON stays 2005
  // below.
  replies = {edit("2003")};
  runImport(writeImport({ImportLine().set(13, "1850").set(15, "11").set(16, "*****").set(23, "5")}));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(rowTexts("JAHRGANG", {"W_ID", "JAHR", "TREIF_VON", "TREIF_BIS", "ALKOHOL", "STERNE", "LAGERPLATZ"}),
            QStringList{"1|2001|2005|2012|13|*|Keller"});
  // 9998 + 5 stays 9999, and the summary says so; the purchase of 5 is written.
  EXPECT_EQ(rowTexts("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE", "AKTPREIS"}), QStringList{"1|2001|1|9999|20"});
  // Only the stock is cut. The purchase keeps its 5 bottles, so the stock rises by 1 while KAUF
  // records 5.
  EXPECT_EQ(rowTexts("KAUF", {"W_ID", "JAHR", "FT_ID", "MENGE"}), QStringList{"1|2001|1|5"});
  EXPECT_EQ(summary(), summaryOf(0, 0, 0, 1, 0, QString::fromUtf8("Lagermenge auf 9999 gekürzt :         1 (Nr. 2)")));
}

TEST_F(ImportWriteTest, StockRowsNewOrAddedTo) {
  addExistingWine();
  // The Magnum line finds the vintage but no stock row of its bottle size and opens one with 2.
  // The second line brings 9998 to exactly 9999, which is no cut. The third needs a new vintage
  // 2002 and with it a new stock row.
  runImport(writeImport({ImportLine().set(19, "Magnum").set(23, "2"), ImportLine().set(23, "1"),
                         ImportLine().set(12, "2002").set(23, "3")}));
  EXPECT_EQ(rowTexts("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE"}),
            QStringList({"1|2001|1|9999", "1|2001|2|2", "1|2002|1|3"}));
  // One new vintage, three purchases and two new stock rows. No extra line about a cut may follow,
  // since 9999 was reached and not exceeded.
  EXPECT_EQ(summary(), summaryOf(0, 1, 0, 3, 2));
}

TEST_F(ImportWriteTest, APurchaseOfNothingWithoutADateIsWritten) {
  runImport(writeImport({ImportLine().set(20, "").set(23, "0")}));
  // An empty date is stored as eight blanks, the full width of a date field.
  EXPECT_EQ(rowTexts("KAUF", {"MENGE", "GEKAUFT"}), QStringList{"0|        "});
  EXPECT_EQ(rowTexts("LAGER", {"MENGE"}), QStringList{"0"});
}

TEST_F(ImportWriteTest, WinesMatchByNameWithoutCaseAndByType) {
  addRows("WEINSTAM", {{{"W_ID", V(1)}, {"NAME", V("  Testwein")}, {"WT_ID", V(1)}, {"H_ID", V(0)}}});
  // "TESTWEIN" must find the wine that the line before it has just created, so the lookup has to
  // know wines added during the run and not only those present at its start.
  runImport(writeImport({ImportLine(), ImportLine().set(1, "TESTWEIN"), ImportLine().set(2, "Weisswein")}));
  // The stored name with leading blanks never matches; the two lines of one
  // type give one wine, another type another wine.
  EXPECT_EQ(rowTexts("WEINSTAM", {"W_ID", "NAME", "WT_ID", "H_ID"}),
            QStringList({"1|  Testwein|1|0", "2|Testwein|1|1", "3|Testwein|2|1"}));
  // Three purchases but only two stock rows: the first two lines share wine, vintage and bottle
  // size.
  EXPECT_EQ(summary(), summaryOf(2, 2, 2, 3, 2));
  // An existing wine keeps its producer, country and grapes.
  restart();
  addRows("WEINSTAM", {{{"W_ID", V(4)}, {"NAME", V("Testwein")}, {"WT_ID", V(1)}}});
  runImport(writeImport({ImportLine()}));
  // The line names a producer, a country and more, yet the ids stay 0: a wine that is found is not
  // filled up from the file.
  EXPECT_EQ(rowTexts("WEINSTAM", {"W_ID", "H_ID", "L_ID", "G_ID", "A_ID"}), QStringList{"4|0|0|0|0"});
  EXPECT_TRUE(rowTexts("TRAUSATZ", {"W_ID"}).isEmpty());
  EXPECT_EQ(rowTexts("KAUF", {"W_ID"}), QStringList{"4"});
}

TEST_F(ImportWriteTest, RefusedLinesWriteNothingAndAreNamed) {
  // A quantity of 20000 does not fit; "-3" cannot be read and asks nothing
  // (its country is unknown).
  std::vector<ImportLine> lines{ImportLine(), ImportLine().set(1, "Zuviel").set(23, "20000"),
                                ImportLine().set(1, "Negativ").set(4, "Xland").set(23, "-3"),
                                ImportLine().set(1, "Teuer").set(21, "1000000000"),
                                ImportLine().set(1, "Anteil").set(8, "5000"), ImportLine().set(1, "Zweiter")};
  journalOn();
  runImport(writeImport(lines));
  const QString journal = journalText();
  EXPECT_TRUE(journal.contains(QString::fromUtf8(
      "Import: Zeile 3 nicht übernommen: der Wert 20000 passt nicht in das Feld MENGE der Tabelle KAUF")))
      << journal.toStdString();
  EXPECT_TRUE(journal.contains(QString::fromUtf8("Zeile 4 nicht übernommen: Spalte 23 (\"-3\")")));
  EXPECT_TRUE(journal.contains(QString::fromUtf8("Zeile 6 nicht übernommen: der Wert 5000 passt nicht in das Feld ANTEIL")));
  EXPECT_TRUE(asked.empty());
  // The good lines before and after the refused ones are both written: a refusal skips its line
  // and does not end the run, unlike a failed write.
  EXPECT_EQ(rowTexts("WEINSTAM", {"NAME"}), QStringList({"Testwein", "Zweiter"}));
  EXPECT_EQ(summary(), summaryOf(2, 2, 2, 2, 2, QString::fromUtf8("Nicht übernommene Zeilen :         4 (Nr. 3, 4, 5, 6)")));
  // More than ten: the first ten numbers.
  restart();
  std::vector<ImportLine> many(12, ImportLine().set(23, "20000"));
  runImport(writeImport(many));
  EXPECT_EQ(summary(), summaryOf(0, 0, 0, 0, 0,
                                 QString::fromUtf8("Nicht übernommene Zeilen :        12 "
                                                   "(Nr. 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)")));
  // The quantity is refused before the wine is written; otherwise a wine without any purchase
  // would be left behind.
  EXPECT_EQ(count("WEINSTAM"), 0);
}

TEST_F(ImportWriteTest, AFailedWriteEndsTheRunAndLeavesNothingOfItsLine) {
  using Op = rt::dbf::TableOperation;
  struct Case {
    const char* what;
    const char* table;
    Op operation;
    ImportLine third;  // the line that fails; the default is the second line's wine
  };
  const ImportLine zweiter = ImportLine().set(1, "Zweiter");
  // The cases follow the writes of one line. For "Zweiter" each table gets a new row, so the later
  // the failure, the more rows must be taken back. The lines with 4 bottles find wine, vintage and
  // stock row, so only the stock change and the purchase can fail.
  const Case cases[] = {
      {"the wine", "WEINSTAM", Op::Append, zweiter},
      {"its grape row", "TRAUSATZ", Op::Append, zweiter},
      {"its vintage", "JAHRGANG", Op::Append, zweiter},
      {"its vintage's fields", "JAHRGANG", Op::Commit, zweiter},
      {"its stock row", "LAGER", Op::Append, zweiter},
      {"its purchase", "KAUF", Op::Append, zweiter},
      {"bottles added to a stock row", "LAGER", Op::Commit, ImportLine().set(23, "4")},
      {"the purchase of bottles added to a stock row", "KAUF", Op::Append, ImportLine().set(23, "4")},
      {"a producer recorded new", "HERSTELL", Op::Append, ImportLine(zweiter).set(3, "Neuer Keller")},
  };
  // Every unknown value is recorded new.
  struct NewValues : ImportAsker {
    // The asked value itself comes back as the answer, without a dialog. It is needed for "Neuer
    // Keller", the producer the tables do not know.
    ImportAnswer ask(const ImportQuestion& q) override { return {q.value, 0, q.value}; }
  } asker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    // The run is driven directly and not through the window, because the test has to hook into its
    // progress and supply its own asker.
    ImportRun run(&asker, nullptr);
    // The disk fills up while the third file line is handled.
    std::optional<rt::testsupport::ScopedDiskFull> full;
    run.progressChanged = [&] {
      if (run.lineNumber() == 3 && !full) full.emplace(c.table, c.operation);
    };
    ASSERT_TRUE(run.START(writeImport({ImportLine(), c.third, ImportLine().set(1, "Dritter")}), false));
    // Without this check a case whose fault was never reached would not test the failure at all.
    ASSERT_TRUE(full && full->struck());
    run.CLOSEDB();
    // A box names the line and the engine's message; the summary counts
    // the second line only and names the two it did not take over.
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.texts().join("\n").toStdString();
    const QString box = boxes.shown[0].text;
    EXPECT_TRUE(box.startsWith(QString::fromUtf8("Zeile 3 konnte nicht übernommen werden: ")) &&
                box.contains(QString::fromLocal8Bit(strerror(ENOSPC))))
        << box.toStdString();
    EXPECT_EQ(summary(), summaryOf(1, 1, 1, 1, 1, QString::fromUtf8("Nicht übernommene Zeilen :         2 (Nr. 3, 4)"))
                             .replace(QString::fromUtf8("erfolgreich "), QString()));
    // Of the failing line nothing is left: no row, no bottle added.
    EXPECT_EQ(rowTexts("WEINSTAM", {"W_ID", "NAME"}), QStringList{"1|Testwein"});
    EXPECT_EQ(rowTexts("TRAUSATZ", {"W_ID"}), QStringList{"1"});
    EXPECT_EQ(rowTexts("JAHRGANG", {"W_ID"}), QStringList{"1"});
    // For the cases with 4 bottles the stock must be back at 6, not at 10, even when the stock row
    // was already changed and only the purchase failed.
    EXPECT_EQ(rowTexts("LAGER", {"W_ID", "MENGE"}), QStringList{"1|6"});
    EXPECT_EQ(rowTexts("KAUF", {"W_ID", "MENGE"}), QStringList{"1|6"});
    // The new producer is recorded before the wine, so a failure there must leave only the
    // producer that was present before.
    EXPECT_EQ(rowTexts("HERSTELL", {"NAME"}), QStringList{"Weingut Sonnhalde"});
    EXPECT_EQ(pythonInvariants(QJsonObject{{"stock", QJsonObject()}, {"kauf", 0}}), "OK");
    EXPECT_EQ(allTagFaults(), "");
  }
}

// Files of this process may not grow beyond a size, as on a full disk.
class FileSizeLimit {
 public:
  // By default a write beyond the limit raises SIGXFSZ, which ends the process. With the signal
  // ignored the write fails with an error the run can handle. The initializer runs before the
  // constructor body, so the signal is off before the limit drops.
  explicit FileSizeLimit(rlim_t bytes) : oldSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first and the signal after it; in the other order a write in between
    // could end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  void (*oldSignal_)(int);
};

TEST_F(ImportWriteTest, AnImportIntoANearlyFullDataFolder) {
  std::vector<ImportLine> lines;
  for (int i = 1; i <= 80; ++i) lines.push_back(ImportLine().set(1, QStringLiteral("Wein %1").arg(i)));
  const QString file = writeImport(lines);
  // No file may grow beyond the largest one of the data folder: the wine
  // table fills up after some fifty lines.
  qint64 largest = 0;
  for (const QFileInfo& f : QDir(D).entryInfoList(QDir::Files)) largest = std::max(largest, f.size());
  {
    // The braces end the limit before the checks; processes started later, such as Python, would
    // inherit it.
    const FileSizeLimit full{rlim_t(largest)};
    runImport(file);
  }
  // The box names the line that could not be written ...
  ASSERT_EQ(boxes.shown.size(), 2u) << boxes.texts().join("\n").toStdString();
  const QRegularExpressionMatch failed =
      QRegularExpression(QString::fromUtf8("^Zeile (\\d+) konnte nicht übernommen werden: .+")).match(boxes.shown[0].text);
  ASSERT_TRUE(failed.hasMatch()) << boxes.shown[0].text.toStdString();
  const int line = failed.captured(1).toInt();
  ASSERT_GT(line, 2);
  ASSERT_LE(line, 81);
  // ... every line before it is in whole, and none after it.
  QStringList names, numbers;
  for (int i = 1; i <= line - 2; ++i) names << QStringLiteral("Wein %1").arg(i);
  for (int i = line; i < line + 10 && i <= 81; ++i) numbers << QString::number(i);
  EXPECT_EQ(rowTexts("WEINSTAM", {"NAME"}), names);
  const int taken = line - 2;
  EXPECT_EQ(summary(), summaryOf(taken, taken, taken, taken, taken,
                                 QString::fromUtf8("Nicht übernommene Zeilen :") + QString::number(82 - line).rightJustified(10) +
                                     " (Nr. " + numbers.join(", ") + ")")
                           .replace(QString::fromUtf8("erfolgreich "), QString()));
  EXPECT_EQ(pythonInvariants(QJsonObject{{"stock", QJsonObject()}, {"kauf", 0}}), "OK");
  // Counted apart from the program's own table code. Rows marked as deleted are left out, so a row
  // taken back by marking it does not disturb the count.
  EXPECT_EQ(python(R"PY(
import sys, dbf
d = sys.argv[1]
def count(name):
    t = dbf.Table(d + name + '.DBF'); t.open(dbf.READ_ONLY)
    return sum(1 for r in t if not dbf.is_deleted(r))
print(' '.join(str(count(n)) for n in ('WEINSTAM', 'TRAUSATZ', 'JAHRGANG', 'LAGER', 'KAUF')))
)PY",
                   {D}),
            QString("%1 %1 %1 %1 %1").arg(taken));
  EXPECT_EQ(allTagFaults(), "");
}

TEST_F(ImportWriteTest, RowsReadBackWithPython) {
  // One reply is enough: only "Neuer Keller" is unknown, the grape "Sangiovese" is found.
  replies = {recordNew()};
  runImport(writeImport({ImportLine().set(9, "Sangiovese").set(10, "20").set(6, "Südhang").set(3, "Neuer Keller")}));
  // Deleted rows are not skipped here, so a leftover one would show. Text loses only its trailing
  // blanks, so a wrongly shifted value would show as well.
  const QString out = python(R"PY(
import sys, dbf
d = sys.argv[1]
def dump(name, fields):
    t = dbf.Table(d + name + '.DBF'); t.open(dbf.READ_ONLY)
    for r in t:
        print(name + ':' + '|'.join(str(r[f]).strip() if not isinstance(r[f], str) else r[f].rstrip() for f in fields))
dump('WEINSTAM', ['w_id', 'name', 'wt_id', 'h_id', 'l_id', 'g_id', 'lage', 'a_id', 'created', 'modified', 'i_land'])
dump('TRAUSATZ', ['w_id', 't_id', 'anteil'])
dump('JAHRGANG', ['w_id', 'jahr', 'treif_von', 'treif_bis', 'alkohol', 'sterne', 'lagerplatz'])
dump('LAGER', ['w_id', 'jahr', 'fl_id', 'menge', 'aktpreis'])
dump('KAUF', ['w_id', 'jahr', 'ft_id', 'menge', 'v_id', 'gekauft', 'preis'])
dump('HERSTELL', ['h_id', 'name'])
)PY",
                             {D});
  EXPECT_EQ(out, QString::fromUtf8("WEINSTAM:1|Testwein|1|2|1|1|Südhang|1|2024-05-17|2024-05-17|Frankreich\n"
                                   "TRAUSATZ:1|1|100\n"
                                   "TRAUSATZ:1|2|20\n"
                                   "JAHRGANG:1|2001|2004|2010|12.5|***|Regal 1\n"
                                   "LAGER:1|2001|1|6|15.0\n"
                                   "KAUF:1|2001|1|6|1|2005-03-15|12.5\n"
                                   "HERSTELL:1|Weingut Sonnhalde\n"
                                   "HERSTELL:2|Neuer Keller"));
}

// --- The run called directly ----------------------------------------------------------------

TEST_F(ImportWriteTest, TheWineIndexAnswersAsTheWalk) {
  // Wines 1 and 2 differ only in case and have the same type, so index and walk must agree on
  // which one wins. Id 9 stands before id 7, so the highest id is not in the last row.
  addRows("WEINSTAM", {{{"W_ID", V(1)}, {"NAME", V("Barolo")}, {"WT_ID", V(1)}},
                       {{"W_ID", V(2)}, {"NAME", V("barolo")}, {"WT_ID", V(1)}},
                       {{"W_ID", V(3)}, {"NAME", V("BAROLO")}, {"WT_ID", V(2)}},
                       {{"W_ID", V(4)}, {"NAME", V(" Barolo")}, {"WT_ID", V(1)}},
                       {{"W_ID", V(5)}, {"NAME", V(QString::fromUtf8("Grüner"))}, {"WT_ID", V(2)}},
                       {{"W_ID", V(9)}, {"NAME", V("Gelöscht")}, {"WT_ID", V(1)}},
                       {{"W_ID", V(7)}, {"NAME", V("")}, {"WT_ID", V(0)}}});
  {
    // Record 6 is the wine with id 9. The block closes the table before the run opens it.
    rt::DBSERVER wein(path("WEINSTAM"));
    wein.GOTO(6);
    wein.DELETE();
  }
  SilentAsker silent;
  ImportRun run(&silent, nullptr);
  ASSERT_TRUE(run.OPENDB(true));
  run.prepareLines();
  for (const auto& [name, type] : std::vector<std::pair<QString, quint32>>{
           {"Barolo", 1}, {"BAROLO", 1}, {"barolo", 2}, {"Barolo", 3}, {" Barolo", 1}, {QString::fromUtf8("GRÜNER"), 2},
           {"Gelöscht", 1}, {"", 0}, {"Nebbiolo", 1}}) {
    // GETWEIN() reads name and type from the record and leaves the id and the flag for a new wine
    // there.
    run.RECORD().NAME = name;
    run.RECORD().WT_ID = type;
    run.GETWEIN();
    // The plain walk is the yardstick and gives 0 when no wine fits. The loop writes no wine, so
    // each miss gets the same next id, 9 + 1 = 10.
    const quint32 walked = run.findWineByWalk(name, type);
    EXPECT_EQ(run.RECORD().LWEINNEU, walked == 0) << name.toStdString();
    // A new wine's id is above every id, the deleted wine's too.
    EXPECT_EQ(run.RECORD().W_ID, walked ? walked : 10u) << name.toStdString();
  }
}

TEST_F(ImportWriteTest, TheProgressFollowsTheLines) {
  const QByteArray bytes = QByteArray(kImportHeader) + "\r\n" + "abc\tdef\r\n" + "gh\n" + "ijklm";
  SilentAsker silent;
  ImportRun run(&silent, nullptr);
  ASSERT_TRUE(run.OPENINPUTFILE(writeBytes(bytes)));
  // Only the header's text is taken off, not its line end: 2 + 7 + 2 + 2 + 1 + 5 = 19 bytes remain
  // as the end value.
  EXPECT_EQ(run.progressEnd(), bytes.size() - qint64(strlen(kImportHeader)));
  EXPECT_EQ(run.readCount(), 0);
  std::vector<qint64> positions;
  while (!run.GETNEXTINPUTRECORD()) positions.push_back(run.readCount());
  // The position grows by the text of each line without its line end: 7, then 7 + 2 = 9, then 9 +
  // 5 = 14. The last line counts although no line end follows it.
  EXPECT_EQ(positions, (std::vector<qint64>{7, 9, 14}));
  // It stops short of its end by the line ends.
  EXPECT_EQ(run.progressEnd() - run.readCount(), 2 + 2 + 1);
}

}  // namespace

