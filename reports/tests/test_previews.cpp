// The lists as PDF previews (opened in the viewer the desktop names), the
// spool preview window without a viewer, and a printout on the virtual PDF
// device, checked with qpdf, pdfinfo and pdftotext.
#include "print/avspool.h"
#include "reports/tests/reportfixture.h"

#include <QRegularExpression>

namespace {

// Knows only the two landscape lists among the inventory lists. REP_VERBRAUCH and REP_VERKAEUFER
// are landscape too, but they carry that in the table of TheOtherListsAsPdf and would get false
// here.
bool isLandscapeList(const QString& symbol) {
  return symbol == u"REP_INVENTARQUER" || symbol == u"REP_INVENTARKOMPAKTQUER";
}

// The inventory lists: one page each on the golden cellar, ending with the
// total of the bottles in stock.
bool isInventoryList(const QString& symbol) {
  // Built on the first call and kept. EveryListAsPdf skips a symbol that is not in this list
  // without failing, so a new inventory list has to be entered here to be tested at all.
  static const QStringList lists{"REP_INVENTARQUER",        "REP_INVENTAR",      "REP_INVENTARORT",
                                 "REP_HERSTELLER",          "REP_INVENTARKOMPAKTQUER", "REP_INVENTARALPHA",
                                 "REP_INVENTARKURZ",        "REP_INVENTARMIKRO"};
  return lists.contains(symbol);
}

// Reads one value out of pdfinfo's "Key:   value" lines. The colon belongs to the match, so
// "Pages" cannot be taken for a longer key; "Pages:     1" is cut after six characters and trimmed
// to "1". A missing key gives a null string, which fails the callers' comparisons.
QString infoValue(const QString& info, const QString& key) {
  for (const QString& line : info.split(u'\n'))
    if (line.startsWith(key + u':')) return line.mid(key.size() + 1).trimmed();
  return {};
}

// Index of the first line at or after `from` that contains every part.
int lineWith(const QStringList& lines, const QStringList& parts, int from = 0) {
  // A start at or past the end never enters the loop and gives -1, so callers may pass the last
  // hit plus one even when that hit was the final line.
  for (int i = from; i < lines.size(); ++i) {
    // The parts are plain, case-sensitive substrings tested independently: neither their order nor
    // their column counts. {"Öko Riesling", "4"} is also met by a line whose only 4 stands in
    // "45.00", so a short number needs distinctive text beside it.
    bool all = true;
    for (const QString& p : parts) all = all && lines[i].contains(p);
    if (all) return i;
  }
  return -1;
}

}  // namespace

// The hook member is constructed with the fixture object, hence before SetUp, and lives until
// after TearDown. Each test gets a fresh fixture, so nothing set on these members carries over to
// the next test.
class Previews : public ReportTest {
 protected:
  // The override replaces the base version, so that one has to be called explicitly. The viewer
  // added afterwards is the /bin/true that the tests find in desktop.calls.
  void SetUp() override {
    ReportTest::SetUp();
    withViewer();
  }
  // The printer's surface follows the device's orientation, as a real
  // printer's does.
  rt::ScopedSurfaceHook hook{[](const rt::PRINTINGDEVICE& d) { return rt::recordingSurfaceFor(d); }};
};

TEST_F(Previews, EveryListAsPdf) {
  loadGoldenCellar();
  for (const ListReportDef& def : listReportDefinitions()) {
    // The remaining lists differ in sort order, page count and totals and are checked row by row
    // in TheOtherListsAsPdf.
    if (!isInventoryList(def.symbol)) continue;
    // The calls would otherwise add up over the loop, and the check for exactly one viewer start
    // per list would fail from the second list on.
    desktop.calls.clear();
    DialogScript s;
    // Output 2 is the preview, which writes a PDF and hands it to the viewer; DevicePrint uses 1
    // for the printer.
    s.output = 2;
    s.order = 1;
    run(def.symbol, s);
    const QString pdf = pdfPath(def.symbol);
    // A fatal check, since everything below reads this file. It leaves the whole test, so the
    // lists after a failing one are not run.
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // Fatal as well, because the next lines index calls[0].
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].target, "/bin/true");
    EXPECT_EQ(desktop.calls[0].arguments, QStringList{pdf});
    EXPECT_TRUE(qpdfCheck(pdf)) << def.symbol.toStdString();
    const QString info = pdfInfo(pdf);
    EXPECT_EQ(infoValue(info, "Pages"), "1") << def.symbol.toStdString();
    // A4 in points: 210 mm / 25.4 * 72 = 595.3 and 297 mm gives 841.9, swapped for landscape. Only
    // the beginning is compared because pdfinfo adds the unit and the paper name behind the
    // numbers.
    EXPECT_TRUE(infoValue(info, "Page size").startsWith(isLandscapeList(def.symbol) ? "841.9 x 595.3" : "595.3 x 841.9"))
        << def.symbol.toStdString() << " " << infoValue(info, "Page size").toStdString() << info.toStdString();
    EXPECT_EQ(infoValue(info, "Title"), reportTitle(def));
    EXPECT_EQ(infoValue(info, "Author"), "Kellaris 5.30");
    const QString text = pdfText(pdf);
    const QStringList lines = text.split(u'\n');
    EXPECT_GE(lineWith(lines, {"Kellaris 5.30", "15.03.2024"}), 0) << def.symbol.toStdString();
    EXPECT_GE(lineWith(lines, {"Hans Muster"}), 0);
    EXPECT_GE(lineWith(lines, {reportTitle(def)}), 0) << text.toStdString();
    EXPECT_GE(lineWith(lines, {"Seite : 1"}), 0);
    // Only the first eight characters of a trimmed caption are looked for, so "Lagerplatz" is
    // searched as "Lagerpla" and a caption cut off later than that still passes. An empty caption
    // passes in any case.
    for (const ReportColumnDef& c : def.columns)
      EXPECT_TRUE(text.contains(c.caption.trimmed().left(8))) << def.symbol.toStdString() << " " << c.caption.toStdString();
    EXPECT_GE(lineWith(lines, {"Total Flaschen am Lager"}), 0) << def.symbol.toStdString();
    EXPECT_GE(lineWith(lines, {"Ende der Liste"}), 0) << def.symbol.toStdString();
    // The device is shared by all runs of the loop. A landscape list has to put the orientation
    // back, or the next portrait list would start from the wrong one.
    EXPECT_EQ(shell.device->ORIENTATION(), rt::DeviceMode::PORTRAIT);
  }
  // Checked once after the loop, so a message box from any of the runs fails the test.
  EXPECT_TRUE(messages_.shown.empty()) << messages_.texts().join('\n').toStdString();
}

TEST_F(Previews, CountryListWithGroupLinesAndTotals) {
  // The bottle totals fit together: Germany 4, France 36, Austria 9 and Italy 13 (5 Amarone and 8
  // Chianti Classico Riserva) make the 62 in stock at the end. A change to the golden cellar
  // therefore touches the country total and the list total alike.
  loadGoldenCellar();
  DialogScript s;
  s.output = 2;
  run("REP_INVENTAR", s);
  const QStringList lines = pdfText(pdfPath("REP_INVENTAR")).split(u'\n');
  // Group values where they change, the country's three totals before the
  // next country, the list's totals at the end.
  const QList<QStringList> order{{"Deutschland"},
                                 {"Öko Riesling", "2018", "45.00"},
                                 {"Total Flaschen pro Land", "4"},
                                 {"Total Wert pro Land zu Einkaufspreis", "45.00"},
                                 {"Total Wert pro Land zu aktuellem Marktwert", "74.00"},
                                 {"Frankreich"},
                                 {"Waise"},
                                 {"Waisen Wein"},
                                 {"Bordeaux"},
                                 {"Bordeaux Supérieur"},
                                 {"Médoc Halbe Rappen", "2005", "282.32", "297.00"},
                                 {"Pauillac"},
                                 {"Château Lafite Rothschild", "1995"},
                                 {"Pauillac Halbe Rappen", "2006", "264.20", "270.00"},
                                 {"Total Flaschen pro Land", "36"},
                                 {"Total Wert pro Land zu Einkaufspreis", "1202.52"},
                                 {"Italien"},
                                 {"Toskana"},
                                 {"Amarone della Valpolicella"},
                                 {"Chianti Classico"},
                                 {"Chianti Classico Riserva"},
                                 {"Österreich"},
                                 {"Wachau"},
                                 {"Grüner Veltliner Smaragd", "2019"},
                                 {"Total Flaschen pro Land", "9"},
                                 {"Total Wert pro Land zu aktuellem Marktwert", "168.00"},
                                 {"Total Flaschen am Lager", "62"},
                                 {"Totalwert des Lagers zu Einkaufspreis", "1672.02"},
                                 {"Totalwert des Lagers zu aktuellem Marktwert", "5160.50"},
                                 {"Ende der Liste"}};
  // The search position only moves forward, so the entries must appear in this order and on
  // separate lines; other lines may stand between them. That is how "Total Flaschen pro Land" can
  // be expected three times, with 4, 36 and 9, each after its own country.
  int at = 0;
  for (const QStringList& parts : order) {
    const int found = lineWith(lines, parts, at);
    ASSERT_GE(found, 0) << parts.join(' ').toStdString() << "\n" << lines.join('\n').toStdString();
    // Stepping past the hit keeps one printed line from satisfying two entries.
    at = found + 1;
  }
  // A repeated wine's detail lines follow each other without an empty line.
  const int first = lineWith(lines, {"Château Lafite Rothschild", "1995", "1500.00"});
  // The amount 1500.00 pins down the first detail line of this wine; the two lines after it are
  // then addressed by their distance from it, which an empty line between them would upset.
  ASSERT_GE(first, 0);
  EXPECT_TRUE(lines[first + 1].contains("2001") && lines[first + 1].contains("1200.00")) << lines[first + 1].toStdString();
  // The name is printed only on the wine's first line; the 2001 vintage below it stands without
  // it.
  EXPECT_FALSE(lines[first + 1].contains("Château"));
  EXPECT_TRUE(lines[first + 2].contains("1998") && lines[first + 2].contains("900.00")) << lines[first + 2].toStdString();
}

// The other lists on the golden cellar: pages and orientation, header and
// captions, the lines in order (group lines where they change, each
// directly above its first detail line), totals, the end of the list and
// the footer on every page.
TEST_F(Previews, TheOtherListsAsPdf) {
  loadGoldenCellar();
  // One row per list, and the figures within a row depend on each other. In REP_MINDESTBESTAND the
  // shortfalls -2, -4, -2, -1 and -11 add up to -20; in REP_VERKAEUFER the seller totals 279.00,
  // 213.00, 1118.84 and 283.00 give 1893.84. When the golden cellar changes, adjust the parts and
  // their total together.
  const struct {
    const char* symbol;
    // Passed on as the dialog's sort order. The expected line sequence holds for this value only.
    int order;
    int pages;
    bool landscape;
    // A selection, not the full printout: lines left out here may still appear in the PDF without
    // failing the test.
    QList<QStringList> lines;  // in this order
    // The ordered search tolerates lines in between, so it cannot show that a group line sits
    // directly on its detail line; these pairs do. Rows without such a check leave the member out
    // and get an empty list.
    QList<QStringList> adjacent = {};  // a group line and the detail line directly below it
  } lists[] = {
      {"REP_TRAUBENSATZ", 0, 1, false,
       {{"Traubensorte"}, {"Wein", "Typ", "Land", "Gebiet", "Jahrgang", "Anz.Fl.", "Traubensatz-Anteil"},
        {"Cabernet Sauvignon"}, {"Bordeaux Supérieur", "2015", "12", "50%"},
        {"Château Lafite Rothschild", "1995-2001", "11", "60%"}, {"Cabernet-Merlot"}, {"Waisen Wein", "5%"},
        {"Grüner Veltliner"}, {"Grüner Veltliner Smaragd", "2019", "9", "100%"}, {"Merlot"},
        {"Bordeaux Supérieur", "50%"}, {"Château Lafite Rothschild", "40%"}, {"Sangiovese"},
        {"Amarone della Valpolicella Cla", "20%"}, {"Chianti Classico Riserva", "0%"}, {"Ende der Liste"}},
       {{"Cabernet-Merlot", "Waisen Wein"}, {"Grüner Veltliner", "Grüner Veltliner Smaragd"}}},
      {"REP_MINDESTBESTAND", 5, 1, false,
       {{"Wein", "Auszeichnung", "Am Lager", "min.Menge", "Fehlmenge"}, {"Leerer Keller Sekt", "2018-2019", "0", "2", "-2"},
        {"Zyklus Wein", "-1", "3", "-4"}, {"Öko Riesling", "4", "6", "-2"}, {"Château Lafite Rothschild", "11", "12", "-1"},
        {"Grüner Veltliner Smaragd", "9", "20", "-11"}, {"Total fehlende Flaschen", "-20"}, {"Ende der Liste"}}},
      {"REP_VERBRAUCH", 2, 1, true,
       {{"getrunken", "Name", "Auszeich.", "Eink. Wert", "Akt. Wert", "Bemerkung"}, {"02.02.2020", "Unbekannt"},
        {"05.05.2021", "Waisen Wein"}, {"01.06.2022", "Barolo ohne Bestand", "0.00", "0.00"},
        {"31.12.2023", "Château Lafite Rothschild", "2001", "600.00"},
        {"10.01.2024", "Château Lafite Rothschild", "1995", "24.00", "500.00", "Geburtstag"},
        {"Grüner Veltliner Smaragd", "21.50", "34.00", "geburtstag Anna"}, {"15.03.2024", "Chianti Classico Riserva"},
        {"Total Flaschen getrunken", "11"}, {"Totalwert der getrunkenen Weine zu Einkauspreis", "92.50"},
        {"Totalwert der getrunkenen Weine zu aktuellem Marktwert", "1213.50"}, {"Ende der Liste"}}},
      {"REP_UEBERALTERTE", 4, 1, false,
       {{"Wein", "Flaschen", "T.Reif bis", "Anzahl", "Lagerplatz"}, {"Médoc Halbe Rappen", "2005", "0", "3"},
        {"Pauillac Halbe Rappen", "2006", "0", "3"}, {"Waisen Wein", "2017", "0", "7"},
        {"Château Lafite Rothschild", "1995", "2020", "6", "Keller links"}, {"Bordeaux Supérieur", "2015", "2022", "12"},
        {"Öko Riesling", "2018", "2023", "4"}, {"Total überalterte Flaschen", "35"}, {"Ende der Liste"}}},
      {"REP_ZUJUNGE", 1, 1, false,
       {{"Wein", "T.Reif ab", "Anzahl"}, {"Öko Riesling", "2025", "4"}, {"Chianti Classico Riserva", "2025", "8", "Regal A"},
        {"Château Lafite Rothschild", "Magnum", "2001", "2026", "2", "Weinkeller Ost"},
        {"Total noch nicht trinkreife Flaschen", "14"}, {"Ende der Liste"}}},
      {"REP_TRINKREIFE", 1, 1, false,
       {{"Wein", "T.Reif ab", "T.Reif bis", "Lagerplatz"}, {"Château Lafite Rothschild", "1998", "2005", "2025", "3"},
        {"Grüner Veltliner Smaragd", "Bouteille", "2019", "2024", "2024", "6"},
        {"Grüner Veltliner Smaragd", "Halbe Flasche", "2019", "2024", "2024", "3"},
        {"Amarone della Valpolicella Cla", "2012", "0", "2027", "5"}, {"Total trinkreife Flaschen", "17"},
        {"Ende der Liste"}}},
      {"REP_DEGURANGLISTE", 1, 1, false,
       {{"Wein", "Auszeichnung", "Jahrg.", "Deg.-Datum", "Temp.", "Dekant", "Punkte"},
        {"Amarone della Valpolicella Cla", "Nein", "0.00"}, {"Bordeaux Supérieur", "12 C", "Ja", "50.50"},
        {"Médoc Halbe Rappen", "16 C", "Nein", "70.00"},
        {"Château Lafite Rothschild", "1998", "18 C", "75.00"}, {"Château Lafite Rothschild", "2001", "75.00"},
        {"Grüner Veltliner Smaragd", "82.25"}, {"Château Lafite Rothschild", "1995", "100.00"},
        {"Chianti Classico Riserva", "499.95"}, {"Ende der Liste"}}},
      {"REP_BEURTEILUNG", 0, 6, false,
       {{"Land"}, {"Gebiet"}, {"Jahrgang", "Weintyp", "Bewertung", "Trinkreif ab", "Trinkreif bis"}, {"2017", "1*"},
        {"Niemandsland"}, {"2018", "Weisswein", "2*"}, {"Frankreich"}, {"Bordeaux"}, {"2016", "Rotwein", "4*"},
        {"2015", "Rotwein", "5*", "2020", "2035"}, {"2015", "Weisswein", "3*"}, {"Pauillac"}, {"2015", "5*", "2040"},
        {"Italien"}, {"Toskana"}, {"2010", "4*"}, {"Österreich"}, {"Wachau"}, {"2019", "5*"}, {"Ende der Liste"}},
       {{"Frankreich", "Bordeaux"}, {"Bordeaux", "2016"}, {"Italien", "Toskana"}, {"Toskana", "2010"}}},
      {"REP_VERKAEUFER", 0, 1, true,
       {{"Verkäufer", "Adresse", "PLZ", "Ort"}, {"Wein", "Typ", "Land", "Jahr", "Datum", "Flaschen", "Anz.", "Preis", "Total"},
        {"Amarone della Valpolicell", "6", "30.00", "180.00", "Auktion"}, {"Bordeaux Supérieur", "99.00"},
        {"Total pro Verkäufer", "18"}, {"279.00"}, {"Château-Direktverkauf", "Route des Vins", "33250", "Pauillac"},
        {"Chianti Classico Riserva", "I", "168.00"}, {"Öko Riesling", "D", "45.00"}, {"Total pro Verkäufer", "12"},
        {"213.00"}, {"Vinothek Bacchus", "Marktplatz 3", "1010", "Wien"}, {"Château Lafite Rothschild", "1995", "198.00"},
        {"Château Lafite Rothschild", "1998", "450.00"}, {"Grüner Veltliner Smaragd", "84.00"},
        {"Grüner Veltliner Smaragd", "22.50", "Magnum-Aktion"}, {"Médoc Halbe Rappen", "2005", "94.11", "ohne Datum"},
        {"Médoc Halbe Rappen", "01.03.2023", "94.10"}, {"Pauillac Halbe Rappen", "88.06"},
        {"Pauillac Halbe Rappen", "88.07"}, {"Total pro Verkäufer", "18"}, {"1118.84"},
        {"Weinhandlung Keller", "Hauptstrasse 1", "8000", "Zürich"}, {"Barolo ohne Bestand", "0", "25.00", "0.00"},
        {"Château Lafite Rothschild", "30.06.2019", "156.00"}, {"Château Lafite Rothschild", "15.01.2020", "60.00"},
        {"Total pro Verkäufer", "27"}, {"283.00"}, {"Total aller Einkäufe", "75"}, {"1893.84"}, {"Ende der Liste"}},
       {{"Vinothek Bacchus", "Château Lafite Rothschild"}, {"Weinhandlung Keller", "Barolo ohne Bestand"}}},
  };
  for (const auto& l : lists) {
    desktop.calls.clear();
    // The result is dereferenced at once, so each symbol in the table must have a report
    // definition.
    const ListReportDef& def = *listReportDefinition(l.symbol);
    DialogScript s;
    s.output = 2;
    s.order = l.order;
    run(l.symbol, s);
    const QString pdf = pdfPath(l.symbol);
    ASSERT_TRUE(QFile::exists(pdf)) << l.symbol;
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].arguments, QStringList{pdf});
    EXPECT_TRUE(qpdfCheck(pdf)) << l.symbol;
    const QString info = pdfInfo(pdf);
    EXPECT_EQ(infoValue(info, "Pages"), QString::number(l.pages)) << l.symbol;
    EXPECT_TRUE(infoValue(info, "Page size").startsWith(l.landscape ? "841.9 x 595.3" : "595.3 x 841.9")) << l.symbol;
    EXPECT_EQ(infoValue(info, "Title"), reportTitle(def));
    const QStringList lines = pdfText(pdf).split(u'\n');
    EXPECT_GE(lineWith(lines, {"Kellaris 5.30", "15.03.2024"}), 0) << l.symbol;
    // Name, title and page number have to share one header line here, while EveryListAsPdf looks
    // for each of them separately.
    EXPECT_GE(lineWith(lines, {"Hans Muster", reportTitle(def), "Seite : 1"}), 0) << l.symbol;
    int at = 0;
    for (const QStringList& parts : l.lines) {
      const int found = lineWith(lines, parts, at);
      ASSERT_GE(found, 0) << l.symbol << ": " << parts.join(' ').toStdString() << "\n" << lines.join('\n').toStdString();
      at = found + 1;
    }
    for (const QStringList& pair : l.adjacent) {
      // Searched from the top, not from the last hit, so the first text of a pair must make its
      // first appearance in the group line itself. "Bordeaux" works for REP_BEURTEILUNG because
      // the region line is the first to contain it.
      const int group = lineWith(lines, {pair[0]});
      ASSERT_GE(group, 0) << l.symbol;
      // value() gives an empty string when the group line is the last one, so the check fails
      // instead of reading past the end.
      EXPECT_TRUE(lines.value(group + 1).contains(pair[1])) << l.symbol << ": " << lines.value(group + 1).toStdString();
    }
    // pdfText counts pages from 1 and returns just the page asked for, so a footer missing on one
    // of the six assessment pages is noticed.
    for (int page = 1; page <= l.pages; ++page)
      EXPECT_TRUE(pdfText(pdf, page).contains("erstellt mit")) << l.symbol << " page " << page;
    EXPECT_EQ(shell.device->ORIENTATION(), rt::DeviceMode::PORTRAIT) << l.symbol;
  }
  // Only the assessment list's question was asked.
  EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("Das Drucken kann einige Minuten dauern,\nda sehr viele Daten "
                                                          "vorhanden sind.\nMöchten Sie wirklich drucken?")});
}

// A page for every region of the assessment list: the country line in bold
// 10, region and assessment lines in the plain font 10.
TEST_F(Previews, AssessmentsPageByRegionInTheirFonts) {
  loadGoldenCellar();
  DialogScript s;
  s.output = 2;
  // Keeps only France, which has assessments for two regions, Bordeaux and Pauillac; hence two
  // pages instead of the six of the unfiltered list.
  s.filters = {"fr"};
  run("REP_BEURTEILUNG", s);
  const QString pdf = pdfPath("REP_BEURTEILUNG");
  EXPECT_EQ(infoValue(pdfInfo(pdf), "Pages"), "2");
  EXPECT_TRUE(pdfText(pdf, 1).contains("Bordeaux"));
  // Pauillac must be absent from the first page; finding it on the second alone would not prove
  // that the new region began a new page.
  EXPECT_FALSE(pdfText(pdf, 1).contains("Pauillac"));
  EXPECT_TRUE(pdfText(pdf, 2).contains("Pauillac"));
  const auto pages = pdfTextRuns(pdf, exportDir_.path() + "/qdf.pdf");
  // Fatal, because fontOf indexes this container with 0 and 1. These indexes start at zero,
  // whereas the page numbers given to pdfText above start at 1.
  ASSERT_EQ(pages.size(), 2u);
  // Takes the first run whose text equals the given text exactly, unlike the substring search in
  // lineWith, and returns font and size as in "Helvetica-Bold 10". A text that was split into
  // several runs or is absent gives a null string, and the comparison fails.
  auto fontOf = [&](size_t page, const QString& text) {
    for (const PdfTextRun& r : pages[page])
      if (r.text == text) return r.font + u' ' + QString::number(r.size);
    return QString();
  };
  EXPECT_EQ(fontOf(0, "Frankreich"), "Helvetica-Bold 10");
  EXPECT_EQ(fontOf(0, "Bordeaux"), "Helvetica 10");
  EXPECT_EQ(fontOf(0, "2016"), "Helvetica 10");
  EXPECT_EQ(fontOf(0, "Rotwein"), "Helvetica 10");
  EXPECT_EQ(fontOf(1, "Pauillac"), "Helvetica 10");
  EXPECT_EQ(fontOf(1, "5*"), "Helvetica 10");
  EXPECT_EQ(fontOf(0, "Jahrgang"), "Helvetica-Bold 10");  // the captions
}

TEST_F(Previews, PricePerBottleHasOnlyTheBottlesTotal) {
  loadGoldenCellar();
  DialogScript s;
  s.output = 2;
  s.order = 1;
  // With this choice of boxes the purchase column shows the price of one bottle, as its caption
  // below confirms.
  s.boxes = "001";
  run("REP_INVENTARQUER", s);
  const QString text = pdfText(pdfPath("REP_INVENTARQUER"));
  EXPECT_TRUE(text.contains("Eink.Preis p.Fl."));
  EXPECT_TRUE(text.contains("Total Flaschen am Lager"));
  // "Totalwert" begins both value totals, at purchase price and at market value, so this one check
  // covers the two; the bottle count above must remain.
  EXPECT_FALSE(text.contains("Totalwert"));
}

// The golden cellar is deliberately not loaded: without wines each list still has to produce a
// PDF, carrying the notice in place of detail lines.
TEST_F(Previews, EmptyCellarHasNoData) {
  for (const ListReportDef& def : listReportDefinitions()) {
    // Selects by the definition's own flag, not by a list of names, so a newly defined report with
    // a preview is covered without a change here.
    if (!def.withPreview) continue;
    DialogScript s;
    s.output = 2;
    s.order = 1;
    run(def.symbol, s);
    ASSERT_TRUE(QFile::exists(pdfPath(def.symbol))) << def.symbol.toStdString();
    EXPECT_TRUE(pdfText(pdfPath(def.symbol)).contains("Keine Daten vorhanden")) << def.symbol.toStdString();
  }
}

TEST_F(Previews, WithoutViewerTheSpoolPreviewOpens) {
  loadGoldenCellar();
  // Takes back the viewer that SetUp provided. Together with the empty preview handler this leaves
  // the spool window as the way to show the list.
  desktop.executables.clear();
  AVREPORT::setPreviewHandler({});
  DialogScript s;
  s.output = 2;
  s.order = 1;
  run("REP_INVENTARKURZ", s);
  // No PDF may be left behind on this path, as the list is shown from the spool.
  EXPECT_FALSE(QFile::exists(pdfPath("REP_INVENTARKURZ")));
  // The window is not handed to the test, so it is searched among all widgets of the application;
  // with several of them the last one found would be used.
  AVSPOOL* preview = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* p = dynamic_cast<AVSPOOL*>(w)) preview = p;
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  // Lets the pending show and layout events run before the window is grabbed for the picture.
  QCoreApplication::processEvents();
  const QString dir = QStringLiteral(KELL_BINARY_DIR "/reports/screenshots/");
  // Saving an image does not create missing directories, so the path in the build tree has to
  // exist first.
  QDir().mkpath(dir);
  EXPECT_TRUE(preview->grab().save(dir + "spool_preview_REP_INVENTARKURZ.png"));
  // Closed here so that the window does not stay open for the tests that follow in the same
  // process.
  preview->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(desktop.calls.isEmpty());
}

// A fixture of its own, without the recording surface and the viewer of Previews, because the list
// is to reach the PDF through the print device.
class DevicePrint : public ReportTest {};

TEST_F(DevicePrint, LandscapeListOnTheVirtualPdfDevice) {
  loadGoldenCellar();
  // The device has to be replaced before the run, since the report prints on the one the shell
  // holds at that time.
  shell.device = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName());
  ASSERT_TRUE(shell.device->isVirtualPdf());
  DialogScript s;
  // Output 1 prints straight to the device; no preview is involved.
  s.output = 1;
  s.order = 1;
  const QString pdf = printToPdf("REP_INVENTARQUER", s);
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(qpdfCheck(pdf));
  const QString info = pdfInfo(pdf);
  // This device reports the page in whole points, 842 x 595, where the preview PDFs have 841.9 x
  // 595.3, so the two expectations cannot be shared.
  EXPECT_TRUE(infoValue(info, "Page size").startsWith("842 x 595")) << info.toStdString();
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Château Lafite Rothschild"));
  EXPECT_TRUE(text.contains("Grüner Veltliner Smaragd"));
  EXPECT_TRUE(text.contains("Ende der Liste"));
  // The orientation must be back to portrait after a real print run too, not just after a preview.
  EXPECT_EQ(shell.device->ORIENTATION(), rt::DeviceMode::PORTRAIT);
}
