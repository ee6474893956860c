// The exchange export through the main window's menu command on a small
// cellar: the archive, the table inside it (read by unzip and python3-dbf),
// every field of a row, the owner identifier and the outcomes.
#include "exchange_fixture.h"

#include "exchange/degutotm.h"
#include "maintenance/zipbinding.h"
#include "options/option.h"
#include "options/registration.h"
#include "runtime/testsupport/tablefaults.h"
#include "shell/services/shellreg.h"

#include <QRegularExpression>
#include <QTimer>

using xt::day;
using xt::V;

namespace {

// --- The plain pieces -------------------------------------------------------------------

TEST(ExchangeRow, GrapesBySharesWithTheRestInTheThird) {
  struct Case {
    std::vector<double> shares;
    std::vector<std::pair<QString, double>> expected;
  };
  const Case cases[] = {
      {{50, 30, 15, 5}, {{"a", 50}, {"b", 30}, {"Restliche", 20}}},
      {{15, 50, 30}, {{"b", 50}, {"c", 30}, {"a", 15}}},
      {{100}, {{"a", 100}}},
      {{}, {}},
      {{70, 50, 10, 5}, {{"a", 70}, {"b", 50}, {"Restliche", 0}}},  // -20 does not fit N 3
      {{20, 60, 20}, {{"b", 60}, {"a", 20}, {"c", 20}}},            // equal shares keep record order
  };
  for (const Case& c : cases) {
    std::vector<GrapeShare> grapes;
    for (size_t i = 0; i < c.shares.size(); ++i) grapes.push_back({QString(QChar(u'a' + int(i))), c.shares[i]});
    std::vector<std::pair<QString, double>> got;
    for (const GrapeShare& g : exchangeGrapes(grapes)) got.push_back({g.name, g.share});
    EXPECT_EQ(got, c.expected) << c.shares.size();
  }
}

TEST(ExchangeRow, PictureTypeFromTheEndingInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/b/w.JPG", "J"}, {"/b/w.jpg", "J"}, {"/b/w.Jpg", "J"}, {"w.bmp", "B"}, {"w.png", "B"},
      {"w.jpeg", "B"},   {"w.pcx", "P"},    {"w.TIF", "T"},    {"w.gif", "G"}, {"w", "B"}};
  for (const auto& [path, letter] : cases) EXPECT_EQ(exchangePictureType(path), letter) << path;
}

TEST(ExchangeRow, OwnerIdsFromTheName) {
  const QRegularExpression form("^[A-Z]{4}[0-9A-Z]{6}$");
  const std::pair<const char*, const char*> cases[] = {
      {"Müller", "MULL"}, {"Öz", "OZXX"}, {"Weiß", "WEIS"}, {"ßa", "SAXX"}, {"", "XXXX"}, {"J.-P. Ébert", "JPBE"}};
  for (const auto& [name, start] : cases) {
    const QString id = makeOwnerId(QString::fromUtf8(name));
    EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(id.startsWith(start)) << id.toStdString();
  }
  EXPECT_NE(makeOwnerId("Müller"), makeOwnerId("Müller"));
}

// --- Through the main window -------------------------------------------------------------

class ExportTest : public ExchangeShell {
 protected:
  void SetUp() override {
    ExchangeShell::SetUp();
    makeCellarTables();
    BESITZERNAME = QString::fromUtf8("Hans Müller, Weinfreund aus dem schönen Zürich");
    shellRegWriteString(REGKEYROOT + "User", "WAEHRUNG", "CHF");
  }

  QString zip() const { return exportDir + "DEGUEXCH.ZIP"; }
  QString exported() const { return exportDir + "DEGUEXCH.DBF"; }
  QString exportedMemo() const { return exportDir + "DEGUEXCH.FPT"; }
  void exportNow() { main->dispatchCommand(16918, "DEGUTOTM"); }

  void writeCellar() {
    addRows("WEINTYP", {{{"WT_ID", V(1)}, {"BEZEICHNUN", V("Rotwein")}}});
    addRows("LAND", {{{"L_ID", V(1)}, {"BEZEICHNUN", V("Italien")}}, {{"L_ID", V(2)}, {"BEZEICHNUN", V("Schweiz")}}});
    addRows("GEBIET", {{{"G_ID", V(1)}, {"BEZEICHNUN", V("Toskana")}, {"L_ID", V(1)}}});
    addRows("HERSTELL", {{{"H_ID", V(1)}, {"NAME", V("Antinori")}, {"HOMEPAGE", V("www.antinori.it")}}});
    addRows("AUSZEICH", {{{"A_ID", V(1)}, {"BEZEICHNUN", V("Gold")}}});
    addRows("TRAUBEN", {{{"T_ID", V(1)}, {"NAME", V("Sangiovese")}},
                        {{"T_ID", V(2)}, {"NAME", V("Merlot")}},
                        {{"T_ID", V(3)}, {"NAME", V("Cabernet")}},
                        {{"T_ID", V(4)}, {"NAME", V("Syrah")}}});
    addRows("VERKAEUF", {{{"V_ID", V(1)},
                          {"NAME", V("Weinhaus Berg")},
                          {"STRASSE", V("Hauptstrasse 1")},
                          {"PLZ", V("8000")},
                          {"ORT", V(QString::fromUtf8("Zürich"))},
                          {"L_ID", V(2)},
                          {"TEL", V("044 123")},
                          {"FAX", V("044 124")},
                          {"EMAIL", V("info@berg.example")},
                          {"HOMEPAGE", V("www.berg.example")}},
                         {{"V_ID", V(2)}, {"NAME", V("Teuer AG")}, {"PLZ", V("3000")}, {"ORT", V("Bern")}}});
    addRows("FLASCHEN", {{{"FT_ID", V(1)}, {"BEZEICHNUN", V("Bordeaux 0,75")}}});
    addRows("FARBE", {{{"F_ID", V(1)}, {"BEZEICHNUN", V("Rubinrot")}}, {{"F_ID", V(2)}, {"BEZEICHNUN", V("Granat")}}});
    addRows("BESCHREI", {{{"B_ID", V(1)}, {"BEZEICHNUN", V("Kirsche")}},
                         {{"B_ID", V(2)}, {"BEZEICHNUN", V("Vanille")}},
                         {{"B_ID", V(3)}, {"BEZEICHNUN", V("lang")}}});
    addRows("SPEISEN", {{{"S_ID", V(1)}, {"BEZEICHNUN", V("Wild")}}});
    addRows("WEINSTAM", {{{"W_ID", V(10)}, {"NAME", V("Chianti Classico")}, {"L_ID", V(1)}, {"G_ID", V(1)},
                          {"WT_ID", V(1)}, {"H_ID", V(1)}, {"A_ID", V(1)}, {"LAGE", V("Vigna")},
                          {"GRAFIKFILE", V("chianti.jpg")}},
                         {{"W_ID", V(20)}, {"NAME", V("Merlot del Ticino")}, {"L_ID", V(2)},
                          {"GRAFIKFILE", V("FEHLT.BMP")}},
                         {{"W_ID", V(30)}, {"NAME", V("Syrah")}, {"GRAFIKFILE", V("syrah.bmp")}}});
    addRows("TRAUSATZ", {{{"W_ID", V(10)}, {"T_ID", V(4)}, {"ANTEIL", V(5)}},
                         {{"W_ID", V(10)}, {"T_ID", V(1)}, {"ANTEIL", V(50)}},
                         {{"W_ID", V(10)}, {"T_ID", V(3)}, {"ANTEIL", V(15)}},
                         {{"W_ID", V(10)}, {"T_ID", V(2)}, {"ANTEIL", V(30)}},
                         {{"W_ID", V(20)}, {"T_ID", V(4)}, {"ANTEIL", V(20)}},
                         {{"W_ID", V(20)}, {"T_ID", V(2)}, {"ANTEIL", V(60)}},
                         {{"W_ID", V(20)}, {"T_ID", V(3)}, {"ANTEIL", V(20)}},
                         {{"W_ID", V(30)}, {"T_ID", V(4)}, {"ANTEIL", V(70)}},
                         {{"W_ID", V(30)}, {"T_ID", V(2)}, {"ANTEIL", V(50)}},
                         {{"W_ID", V(30)}, {"T_ID", V(1)}, {"ANTEIL", V(10)}},
                         {{"W_ID", V(30)}, {"T_ID", V(3)}, {"ANTEIL", V(5)}}});
    addRows("JAHRGANG", {{{"W_ID", V(10)}, {"JAHR", V(2015)}, {"TREIF_VON", V(2018)}, {"TREIF_BIS", V(2030)}},
                         {{"W_ID", V(20)}, {"JAHR", V(2018)}}});
    addRows("KAUF", {{{"W_ID", V(10)}, {"JAHR", V(2015)}, {"V_ID", V(2)}, {"PREIS", V(40.0)}, {"FT_ID", V(1)}},
                     {{"W_ID", V(10)}, {"JAHR", V(2015)}, {"V_ID", V(1)}, {"PREIS", V(25.5)},
                      {"GEKAUFT", day(2017, 3, 1)}, {"FT_ID", V(1)}},
                     {{"W_ID", V(10)}, {"JAHR", V(2015)}, {"V_ID", V(2)}, {"PREIS", V(25.5)}},
                     {{"W_ID", V(20)}, {"JAHR", V(2018)}, {"V_ID", V(1)}, {"PREIS", V(99999.0)}}});
    // Tastings in another record order than their numbers.
    addRows("DEGU", {{{"D_ID", V(3)}, {"W_ID", V(20)}, {"JAHR", V(2018)}, {"TMEXPORT", V(true)}},
                     {{"D_ID", V(1)}, {"W_ID", V(10)}, {"JAHR", V(2015)}, {"TMEXPORT", V(true)},
                      {"DATUM", day(2021, 5, 2)}, {"GRAD", V(18)}, {"DEKANTIERT", V(true)},
                      {"MODIFIED", day(2021, 6, 1)}, {"BESCHREIBU", V("Dicht.\r\nLanger Abgang.")}},
                     {{"D_ID", V(4)}, {"W_ID", V(30)}, {"JAHR", V(2016)}, {"TMEXPORT", V(true)}},
                     {{"D_ID", V(2)}, {"W_ID", V(10)}, {"JAHR", V(2015)}, {"TMEXPORT", V(false)}}});
    addRows("AUSSEHEN", {{{"D_ID", V(1)}, {"ID", V(1)}}, {{"D_ID", V(1)}, {"ID", V(2)}}});
    addRows("BOUQUET", {{{"D_ID", V(1)}, {"ID", V(1)}}, {{"D_ID", V(1)}, {"ID", V(2)}},
                        {{"D_ID", V(2)}, {"ID", V(3)}}});
    addRows("GESCHMA", {{{"D_ID", V(1)}, {"ID", V(2)}}, {{"D_ID", V(3)}, {"ID", V(99)}},
                        {{"D_ID", V(3)}, {"ID", V(1)}}});
    addRows("ABGANG", {{{"D_ID", V(1)}, {"ID", V(3)}}, {{"D_ID", V(1)}, {"ID", V(99)}}});
    addRows("PASSEND", {{{"D_ID", V(1)}, {"ID", V(1)}}});
    makePicture(pictures + "chianti.jpg", QSize(30, 40));
    makePicture(pictures + "SYRAH.BMP", QSize(12, 8));
  }
};

TEST_F(ExportTest, TheMarkedTastingsBecomeAnArchiveOfTwoTables) {
  writeCellar();
  touchFile(zip(), "alt");  // the previous archive goes
  exportNow();
  // The missing picture is named; the row goes on without it.
  ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(" | ").toStdString();
  EXPECT_EQ(boxes.texts()[0], "Bilddatei nicht gefunden: " + pictures + "FEHLT.BMP");
  EXPECT_EQ(boxes.texts()[1], QString::fromUtf8("Export erfolgreich beendet !\nDie Datei :") + zip() +
                                  QString::fromUtf8("\nSie können diese Datei nun an andere Kellaris-Benutzer "
                                                    "weitergeben."));
  EXPECT_FALSE(QFile::exists(exported()));
  EXPECT_FALSE(QFile::exists(exportedMemo()));

  // Exactly the two files under their bare names, and a sound archive.
  EXPECT_EQ(run("unzip", {"-Z1", zip()}).split('\n'), QStringList({"DEGUEXCH.DBF", "DEGUEXCH.FPT"}));
  EXPECT_TRUE(run("unzip", {"-t", zip()}).contains("No errors detected"));
  QTemporaryDir out;
  run("unzip", {"-q", "-o", zip(), "-d", out.path()});
  const QString dbf = out.filePath("DEGUEXCH.DBF"), fpt = out.filePath("DEGUEXCH.FPT");
  EXPECT_FALSE(QFile::exists(out.filePath("DEGUEXCH.CDX")));

  // An independent reader: 48 fields, 854 bytes a record, three rows; a
  // FoxPro table with memo file and no structural index.
  EXPECT_EQ(python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)
head = open(sys.argv[1], 'rb').read(32)
print(len(t.field_names), t.record_length, len(t), hex(head[0]), head[28], t[0]['name'].strip(), t[2]['tr_3'].strip())
t.close()
)",
                   {dbf}),
            "48 854 3 0xf5 0 Chianti Classico Restliche");

  // The picture's bytes in BLOB_MEMO as they are in the file, read from
  // the memo blocks directly; no root value.
  EXPECT_EQ(python(R"(
import sys, struct
d = open(sys.argv[1], 'rb').read(); m = open(sys.argv[2], 'rb').read()
hlen, rlen = struct.unpack('<HH', d[8:12])
fields, pos, off = {}, 32, 1
while d[pos] != 0x0D:
    name = d[pos:pos+11].split(b'\0')[0].decode(); fields[name] = (off, d[pos+16]); off += d[pos+16]; pos += 32
o, n = fields['BLOB_MEMO']
block = int(d[hlen + o:hlen + o + n].strip() or b'0')
size = struct.unpack('>H', m[6:8])[0]
kind, length = struct.unpack('>II', m[block*size:block*size+8])
print(kind, m[block*size+8:block*size+8+length] == open(sys.argv[3], 'rb').read())
)",
                   {dbf, fpt, pictures + "chianti.jpg"}),
            "0 True");

  rt::DBSERVER t(dbf, V(true), V(true));
  ASSERT_TRUE(t.USED()) << t.statusText().toStdString();
  EXPECT_TRUE(t.BLOBROOTGET().isNil());
  auto s = [&](const char* f) { return rt::RTrim(t.FIELDGET(rt::Symbol(f)).asString()); };
  auto n = [&](const char* f) { return t.FIELDGET(rt::Symbol(f)).toNumber(); };
  // Tasting 1: every field of the row.
  EXPECT_EQ(n("DE_ID"), 1);
  EXPECT_EQ(s("NAME"), "Chianti Classico");
  EXPECT_EQ(s("GEBIET"), "Toskana");
  EXPECT_EQ(s("LAND"), "Italien");
  EXPECT_EQ(s("AUSZEICH"), "Gold");
  EXPECT_EQ(s("LAGE"), "Vigna");
  EXPECT_EQ(n("JAHR"), 2015);
  EXPECT_EQ(s("TYP"), "Rotwein");
  EXPECT_EQ(n("TREIF_VON"), 2018);
  EXPECT_EQ(n("TREIF_BIS"), 2030);
  EXPECT_EQ(n("ORIGIN_DID"), 1);
  EXPECT_EQ(t.FIELDGET(rt::Symbol("DEG_DAT")).toDate(), rt::Date::fromYmd(2021, 5, 2));
  EXPECT_EQ(n("DEG_TEMP"), 18);
  EXPECT_TRUE(t.FIELDGET(rt::Symbol("DEKANT")).toLogic());
  EXPECT_EQ(t.FIELDGET(rt::Symbol("MODIFIED")).toDate(), rt::Date::fromYmd(2021, 6, 1));
  EXPECT_EQ(s("HERSTELL"), "Antinori");
  EXPECT_EQ(s("H_HOME"), "www.antinori.it");
  EXPECT_EQ(s("OWNER"), QString::fromUtf8("Hans Müller, Weinfreund aus de"));
  EXPECT_TRUE(s("OWNER_ID").startsWith("MULL"));
  EXPECT_EQ(s("WAEHRUNG"), "CHF");
  EXPECT_EQ(s("TR_1") + QString::number(n("TR_1ANT")) + s("TR_2") + QString::number(n("TR_2ANT")) + s("TR_3") + QString::number(n("TR_3ANT")),
            "Sangiovese50Merlot30Restliche20");
  // The cheaper of two equal prices: the purchase of the lower record number.
  EXPECT_EQ(s("V_NAME"), "Weinhaus Berg");
  EXPECT_EQ(s("V_ADR"), "Hauptstrasse 1");
  EXPECT_EQ(s("V_ORT"), QString::fromUtf8("8000  Zürich"));
  EXPECT_EQ(s("V_LAND"), "Schweiz");
  EXPECT_EQ(s("V_TEL") + "|" + s("V_FAX") + "|" + s("V_EMAIL") + "|" + s("V_HOME"),
            "044 123|044 124|info@berg.example|www.berg.example");
  EXPECT_EQ(n("PREIS"), 25.5);
  EXPECT_EQ(t.FIELDGET(rt::Symbol("PREIS_DAT")).toDate(), rt::Date::fromYmd(2017, 3, 1));
  EXPECT_EQ(s("FLASCHE"), "Bordeaux 0,75");
  EXPECT_EQ(s("AUSSEHEN"), "Rubinrot\r\nGranat");
  EXPECT_EQ(s("PASSEND"), "Wild");
  EXPECT_EQ(s("EINDRUCK"), "Dicht.\r\nLanger Abgang.");
  EXPECT_EQ(s("BOUQUET"), "Kirsche\r\nVanille");
  EXPECT_EQ(t.FIELDGET(rt::Symbol("GESCHMACK")).asString(), "Vanille\r\nlang\r\n");  // a lost term: an empty line
  EXPECT_TRUE(t.FIELDGET(rt::Symbol("LGRAFIK")).toLogic());
  EXPECT_EQ(s("GRAFIKTYP"), "J");
  EXPECT_EQ(s("GRAFIK"), "");
  EXPECT_EQ(n("TEMP"), 0);
  EXPECT_TRUE(t.FIELDGET(rt::Symbol("IMPORTED")).toDate().isEmpty());
  // Tasting 3 (2 is not marked and uses no number): no picture, its one
  // purchase at 99999 (a price as good as any), three grapes with equal
  // shares in record order, a lost first term leaves no empty line.
  ASSERT_TRUE(t.SKIP(1));
  EXPECT_EQ(n("DE_ID"), 2);
  EXPECT_EQ(n("ORIGIN_DID"), 3);
  EXPECT_FALSE(t.FIELDGET(rt::Symbol("LGRAFIK")).toLogic());
  EXPECT_EQ(s("GRAFIKTYP") + s("BLOB_MEMO") + s("FLASCHE"), "");
  EXPECT_EQ(s("V_NAME"), "Weinhaus Berg");
  EXPECT_EQ(n("PREIS"), 99999);
  EXPECT_EQ(s("TR_1") + QString::number(n("TR_1ANT")) + s("TR_2") + QString::number(n("TR_2ANT")) + s("TR_3") + QString::number(n("TR_3ANT")),
            "Merlot60Syrah20Cabernet20");
  EXPECT_EQ(s("GESCHMACK"), "Kirsche");
  EXPECT_TRUE(t.FIELDGET(rt::Symbol("DEG_DAT")).toDate().isEmpty());
  // Tasting 4: no vintage row (year 0), four grapes whose two largest pass 100.
  ASSERT_TRUE(t.SKIP(1));
  EXPECT_EQ(n("DE_ID"), 3);
  EXPECT_EQ(n("JAHR") + n("TREIF_VON") + n("TREIF_BIS"), 0);
  EXPECT_EQ(s("TR_3") + QString::number(n("TR_3ANT")), "Restliche0");
  EXPECT_EQ(s("GRAFIKTYP"), "B");
  const auto memo = t.table().memoGet(t.FIELDPOS("BLOB_MEMO") - 1);
  ASSERT_TRUE(memo.has_value());
  EXPECT_EQ(memo->data, bytesOf(pictures + "SYRAH.BMP"));
}

TEST_F(ExportTest, TheOwnerIdIsMadeOnceAndKept) {
  const QString user = REGKEYROOT + "User";
  auto idOfExport = [&] {
    boxes.clear();
    exportNow();
    QTemporaryDir out;
    run("unzip", {"-q", "-o", zip(), "-d", out.path()});
    rt::DBSERVER t(out.filePath("DEGUEXCH.DBF"), V(true), V(true));
    return rt::RTrim(t.FIELDGET(rt::Symbol("OWNER_ID")).asString());
  };
  addRows("DEGU", {{{"D_ID", V(1)}, {"TMEXPORT", V(true)}}});
  EXPECT_TRUE(shellRegReadString(user, "OWNER_ID").isEmpty());
  const QString first = idOfExport();
  EXPECT_TRUE(QRegularExpression("^MULL[0-9A-Z]{6}$").match(first).hasMatch()) << first.toStdString();
  EXPECT_EQ(shellRegReadString(user, "OWNER_ID"), first);
  setOwner("Anders");
  EXPECT_EQ(idOfExport(), first);
  // The options window's OK stores the owner data and leaves the identifier.
  registerOptionsClasses();
  main->dispatchCommand(16964, "OPTION");
  auto* options = dynamic_cast<OPTION*>(main->IFCHILDWINDOW("_OPTION"));
  ASSERT_NE(options, nullptr);
  options->PB_OK();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shellRegReadString(user, "OWNER_ID"), first);
  EXPECT_EQ(idOfExport(), first);
  // A stored value is used as it stands; a blank one is made anew.
  shellRegWriteString(user, "OWNER_ID", "ZZ-1");
  EXPECT_EQ(idOfExport(), "ZZ-1");
  shellRegWriteString(user, "OWNER_ID", "   ");
  EXPECT_TRUE(idOfExport().startsWith("ANDE"));
}

TEST_F(ExportTest, Outcomes) {
  const QString failed = "Der Export konnte nicht gemacht werden, versuchen Sie es bitte noch einmal";
  // No marked tasting: an empty table is packed.
  addRows("DEGU", {{{"D_ID", V(1)}, {"TMEXPORT", V(false)}}});
  exportNow();
  ASSERT_EQ(boxes.texts().size(), 1);
  EXPECT_TRUE(boxes.texts()[0].startsWith("Export erfolgreich beendet !"));
  EXPECT_EQ(run("unzip", {"-Z1", zip()}).split('\n').size(), 2);

  // Packing fails: the warning, the two files stay for another try.
  {
    ScopedExchangePacker failing([](QObject*, const QString&, const QStringList&, const QString&) { return false; });
    boxes.clear();
    exportNow();
    EXPECT_EQ(boxes.texts(), QStringList{failed});
    EXPECT_TRUE(QFile::exists(exported()) && QFile::exists(exportedMemo()));
    EXPECT_FALSE(QFile::exists(zip()));
  }
  // "Success" without an archive is no success.
  {
    ScopedExchangePacker lying([](QObject*, const QString&, const QStringList&, const QString&) { return true; });
    boxes.clear();
    exportNow();
    EXPECT_EQ(boxes.texts(), QStringList{failed});
    EXPECT_TRUE(QFile::exists(exported()) && QFile::exists(exportedMemo()));
  }
  // A second command during the one pass of pending messages does nothing.
  {
    int packs = 0;
    ScopedExchangePacker counting([&](QObject* w, const QString& a, const QStringList& f, const QString& l) {
      ++packs;
      return AVZIPCOMPRESS(w, a, f, l);
    });
    boxes.clear();
    QTimer::singleShot(0, main.get(), [this] { exportNow(); });
    exportNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(packs, 1);
    EXPECT_EQ(boxes.texts().size(), 1);
  }
  // A failed append: the failure text, no archive, no half-written table.
  {
    rt::testsupport::ScopedDiskFull full(exported(), rt::dbf::TableOperation::Append);
    addRows("DEGU", {{{"D_ID", V(2)}, {"TMEXPORT", V(true)}}});
    boxes.clear();
    exportNow();
    EXPECT_TRUE(full.struck());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(failed + "\n")) << boxes.texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(zip()) || QFile::exists(exported()) || QFile::exists(exportedMemo()));
  }
  // A source table that cannot be opened is named with the reason.
  {
    touchFile(data + "BESCHREI.DBF", "kaputt");
    boxes.clear();
    exportNow();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QString::fromUtf8("Die Tabelle BESCHREI.DBF konnte nicht geöffnet werden:\n")))
        << boxes.texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(zip()) || QFile::exists(exported()) || QFile::exists(exportedMemo()));
  }
}

TEST_F(ExportTest, AnExportDirectoryThatIsTheDataDirectoryIsRefused) {
  makeNotes({{{"DE_ID", V(1)}, {"NAME", V("Empfangen")}}});
  const QByteArray received = bytesOf(data + "DEGUEXCH.DBF");
  shellRegWriteString(REGKEYROOT + "Pfad", "EXPORTPFAD", data);
  startMain();
  ASSERT_EQ(main->EXPORTPFAD(), data);
  boxes.clear();
  exportNow();
  ASSERT_EQ(boxes.texts().size(), 1);
  EXPECT_TRUE(boxes.texts()[0].startsWith("Das Export-Verzeichnis ist zugleich das Datenverzeichnis."));
  EXPECT_EQ(bytesOf(data + "DEGUEXCH.DBF"), received);
  EXPECT_TRUE(QFile::exists(data + "DEGUEXCH.FPT"));
  EXPECT_FALSE(QFile::exists(data + "DEGUEXCH.ZIP"));
}

}  // namespace
