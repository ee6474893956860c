/*
 * Prints reports from small tables onto a recording surface and checks where each text, rule and
 * band lands, on a page of 4800 x 6600 units with y growing upward, a line pitch of 100 and 50
 * units per character. A test fills a table, hands it to the report with columns, grouping,
 * totals, filter or sorting, calls START() once and then reads the surface. Column x and width are
 * given in characters, and the report adds its left margin before scaling them. The remaining
 * tests cover the fitting of numbers, the cancel dialog and the printer base with its page range,
 * copies and fonts.
 */
#include "print/avreport.h"

#include "fixture.h"

#include "runtime/core/date.h"
#include "runtime/core/messages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using rt::RecordingSurface;

namespace {

// x and width count characters, and line counts from 0 within one row of the list. The column
// keeps a bare pointer to the table, which must therefore outlive it.
ReportColumn col(const char* field, rt::DBSERVER* db, int line, int x, int width, const QString& caption) {
  ReportColumn c;
  c.field = rt::Symbol(field);
  c.server = db;
  c.line = line;
  c.x = x;
  c.width = width;
  c.caption = caption;
  return c;
}

// The quantities run from 1 to n, so a total over the rows can be worked out as n * (n + 1) / 2.
std::vector<Row> numberedRows(int n) {
  std::vector<Row> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({QString("Wein %1").arg(i), "A", double(i), {}});
  return rows;
}

std::vector<ReportColumn> plainColumns(rt::DBSERVER* db) {
  return {col("NAME", db, 0, 0, 20, "Name"), col("MENGE", db, 0, 22, 10, "Menge")};
}

// The report is built in the constructor body so that testApp() has run before it. Tests declare
// the table before this object: destruction runs in reverse, and the report goes before the table
// it points to.
struct ReportRun {
  std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>();
  std::unique_ptr<AVREPORT> report;
  ReportRun() {
    testApp();
    report = std::make_unique<AVREPORT>("Liste", nullptr, surface);
  }
};

}  // namespace

TEST(ListReport, PlainListPositionsAndRowsPerPage) {
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  // Two rows more than the first page takes, so the break, the repeated header and the end text on
  // page 2 all come into play.
  auto db = makeTable(dir.path(), numberedRows(60));
  ASSERT_TRUE(db);
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = plainColumns(db.get());
  run.report->TITEL("Weinliste");
  run.report->SOFTWAREVERSION("Kellaris 5.30");
  run.report->EIGENTUEMER("Besitzer");
  run.report->START();
  const RecordingSurface& s = *run.surface;
  EXPECT_EQ(s.jobs, 1);
  EXPECT_EQ(s.jobName, "Liste");
  EXPECT_EQ(s.pages(), 2);
  const int H = 6600, p = 100;
  EXPECT_EQ(s.findText("Kellaris 5.30")->at.y, H - 2 * p);
  EXPECT_EQ(s.findText("Kellaris 5.30")->at.x, 2 * 50);
  EXPECT_EQ(s.findText("Besitzer")->at.y, H - 3 * p);
  // Owner, title and page number share one line, three pitches below the top.
  EXPECT_EQ(s.findText("Weinliste")->at.y, H - 3 * p);
  EXPECT_EQ(s.findText("Seite : 1")->at.y, H - 3 * p);
  EXPECT_EQ(s.findText("Name")->at.y, H - 5 * p);
  EXPECT_EQ(s.findText("Wein 1")->at.y, H - 7 * p);
  EXPECT_EQ(s.findText("Wein 2")->at.y, H - 8 * p);
  // The date on the right, ending 10 units inside the right margin.
  const QString today = rt::DToC(rt::today());
  const auto* date = s.findText(today);
  ASSERT_TRUE(date);
  EXPECT_EQ(date->at.x, 4800 - today.size() * 50 - 100 - 10);
  // 58 rows on page 1, the rest on page 2 with "Ende der Liste" at x 0.
  int onPage1 = 0;
  for (const auto& op : s.texts(1))
    if (op.text.startsWith("Wein ")) ++onPage1;
  // The rows start at y 5900 and go down one pitch each, which puts the 58th at y 200, the lowest
  // a row may stand.
  EXPECT_EQ(onPage1, 58);
  EXPECT_EQ(s.findText("Wein 59")->page, 2);
  EXPECT_EQ(s.findText("Wein 59")->at.y, H - 7 * p);
  EXPECT_TRUE(s.findText("Seite : 2"));
  const auto* end = s.findText("Ende der Liste");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->page, 2);
  EXPECT_EQ(end->at.x, 0);
  // Rows 59 and 60 stand at H - 700 and H - 800; one line stays empty before the end text.
  EXPECT_EQ(end->at.y, H - 10 * p);
  // Numbers end on the column's right edge: (22 + 2 + 10) chars x 50.
  const auto* n = s.findText("    1.00");
  ASSERT_TRUE(n);
  // The number is 8 characters wide and ends at 1700, so it starts at x 1300.
  EXPECT_EQ(n->at.x, 34 * 50 - 8 * 50);
  // The title box around the centred title.
  bool box = false;
  // The brush tells the box from other rectangles: the title box is only outlined, while zebra
  // bands are filled with the light brush.
  for (const auto& op : s.ops)
    if (op.kind == RecordingSurface::Kind::Rect && op.brush.kind() == rt::BRUSHHOLLOW) box = true;
  EXPECT_TRUE(box);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(ListReport, NoDataText) {
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), numberedRows(3));
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = plainColumns(db.get());
  // The table has rows, but the filter lets none through. An empty result must print its own text
  // in place of the rows and leave out the usual end text.
  run.report->WHERE([] { return false; });
  run.report->START();
  const auto* t = run.surface->findText("Keine Daten vorhanden");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->at.x, 0);
  EXPECT_EQ(t->at.y, 6600 - 8 * 100);
  EXPECT_FALSE(run.surface->findText("Ende der Liste"));
  EXPECT_FALSE(run.surface->findText("Wein 1"));
}

TEST(ListReport, GroupSuppressionTotalsAndRule) {
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), {{"Alpha", "ROT", 1.5, {}}, {"Beta", "ROT", 2.25, {}}, {"Gamma", "WEISS", 4, {}}});
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = {col("GRUPPE", db.get(), 0, 0, 6, "Gruppe"),
                         col("NAME", db.get(), 0, 8, 20, "Name"),
                         col("MENGE", db.get(), 0, 30, 10, "Menge")};
  // Columns are numbered from 1 in the order of AFELDER, so this groups by GRUPPE. The rows
  // already arrive in group order; no sort is set.
  run.report->GROUPBY({{1}});
  // A total names its level, the column it adds up, its caption and the caption's x. Level 1
  // prints when the first group changes, and 99 is the grand total at the end of the list. Column
  // 3 is MENGE.
  run.report->KUMMUL({ReportTotal{1, 3, "Summe Gruppe", 8}, ReportTotal{99, 3, "Gesamt", 8}});
  run.report->START();
  const RecordingSurface& s = *run.surface;
  int rot = 0;
  for (const auto& op : s.texts())
    if (op.text == "ROT") ++rot;
  EXPECT_EQ(rot, 1);  // the repeated group value is left out
  // Group total after ROT: 3.75, 14 wide, ending on the column's right edge.
  const QString sum = QString("%1").arg("3.75", 14);
  const auto* t = s.findText(sum);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->at.x, (30 + 2 + 10) * 50 - 14 * 50);
  EXPECT_TRUE(t->bold);
  const int rowY = s.findText("Beta")->at.y;
  EXPECT_EQ(t->at.y, rowY - 100);
  // The caption's x of 8 gets the default margin of 2 like any column, which makes character 10.
  EXPECT_EQ(s.findText("Summe Gruppe")->at.x, 10 * 50);
  // Rule above the total: column width at the top of the total's line, pen 2.
  const RecordingSurface::Op* rule = nullptr;
  // Only the first line drawn is taken: it belongs to the total of ROT, while the later totals
  // come further down the list.
  for (const auto& op : s.ops)
    if (op.kind == RecordingSurface::Kind::Line) {
      rule = &op;
      break;
    }
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->at.y, t->at.y + 100);
  EXPECT_EQ(rule->at.x, 32 * 50);
  // The rule covers just the column of MENGE, 30 + 2 = 32 to 42 characters, and not the wider sum
  // below it.
  EXPECT_EQ(rule->to.x, 42 * 50);
  EXPECT_EQ(rule->pen.width(), 2);
  // An empty line after the group totals, then WEISS.
  EXPECT_EQ(s.findText("Gamma")->at.y, t->at.y - 200);
  // At the end: last group's total, grand total, empty line, end text.
  const auto* last = s.findText(QString("%1").arg("4.00", 14));
  const auto* grand = s.findText(QString("%1").arg("7.75", 14));
  ASSERT_TRUE(last && grand);
  EXPECT_EQ(grand->at.y, last->at.y - 100);
  // Three pitches below the grand total, one more than in a list without totals, where the end
  // text stands two below the last row.
  EXPECT_EQ(s.findText("Ende der Liste")->at.y, grand->at.y - 300);
}

TEST(ListReport, ZebraBandsOnOddLines) {
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), numberedRows(4));
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = plainColumns(db.get());
  run.report->ZEBRA(true);
  run.report->START();
  std::vector<int> bands;
  // The light brush picks out the bands; the hollow title box is a rectangle too and must not be
  // counted.
  for (const auto& op : run.surface->ops)
    if (op.kind == RecordingSurface::Kind::Rect && op.brush.kind() == rt::BRUSHLIGHT) {
      bands.push_back(op.at.y);
      // Without a null pen each band would get an outline and the list would look ruled.
      EXPECT_EQ(op.pen.style(), rt::PENNULL);
      EXPECT_EQ(op.size.width, 4800);
      EXPECT_EQ(op.size.height, 100);
    }
  // Rows 2 and 4 (lines 1 and 3 after the header) are shaded.
  ASSERT_EQ(bands.size(), 2u);
  // A band has the same y as its row's text and is one pitch high, so it covers exactly that line
  // over the full page width.
  EXPECT_EQ(bands[0], run.surface->findText("Wein 2")->at.y);
  EXPECT_EQ(bands[1], run.surface->findText("Wein 4")->at.y);
}

TEST(ListReport, TitleFontShrinksToFit) {
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), numberedRows(1));
  // Limit 2880 units: at 5 units per char and point, n chars fit 18 pt when
  // n*90 <= 2880 (32), 14 pt (41), 12 pt (48), 10 pt (57), else 8 pt.
  struct Case {
    // The lengths sit on the limits: 32 characters at 18 points are exactly 2880 and still fit, 33
    // would be 2970 and drop to 14 points. At 200 characters even 8 points are too wide, but the
    // size stops there and the title is printed whole.
    int chars;
    int points;
  } cases[] = {{32, 18}, {33, 14}, {41, 14}, {45, 12}, {50, 10}, {60, 8}, {200, 8}};
  for (const Case& c : cases) {
    // The previous report moved through the table, so every run starts from the first record
    // again.
    db->GOTOP();
    ReportRun run;
    run.report->DB(db.get());
    run.report->AFELDER = plainColumns(db.get());
    const QString title(c.chars, 'T');
    run.report->TITEL(title);
    run.report->START();
    const auto* t = run.surface->findText(title);
    ASSERT_TRUE(t) << c.chars;
    EXPECT_EQ(t->pointSize, c.points) << c.chars;
    EXPECT_TRUE(t->bold);
  }
}

TEST(ListReport, ColumnsCompletedAndLinesPerRow) {
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), {{"Alpha", "ROT", 1, {}}, {"Beta", "ROT", 2, {}}});
  ReportRun run;
  run.report->DB(db.get());
  run.report->MARGIN(1);
  run.report->AFELDER = {col("GRUPPE", db.get(), 0, 2, 6, "Gruppe"),
                         col("NAME", db.get(), 1, 2, 20, "Name"),
                         col("MENGE", db.get(), 1, 30, 10, "Menge")};
  run.report->GROUPBY({{1}});
  run.report->START();
  const RecordingSurface& s = *run.surface;
  // Device x = (x + MARGIN) x character width.
  EXPECT_EQ(s.findText("Alpha")->at.x, 3 * 50);
  // Row 1 takes two lines; row 2 repeats the group and prints on one line.
  const int yGroup = s.findText("ROT")->at.y;
  EXPECT_EQ(s.findText("Alpha")->at.y, yGroup - 100);
  // Had the empty group line been kept, Beta would stand at yGroup - 300.
  EXPECT_EQ(s.findText("Beta")->at.y, yGroup - 200);
  // Captions on their lines.
  EXPECT_EQ(s.findText("Name")->at.y, s.findText("Gruppe")->at.y - 100);
}

TEST(ListReport, CellTextsAreCutToTheirColumnNumbersNever) {
  QTemporaryDir dir;
  // The values are chosen to overflow: 16 letters for a column of 12, and a number of 8 characters
  // for a column of 5.
  auto db = makeTable(dir.path(), {{"ABCDEFGHIJKLMNOP", "ROT", 12345.67, {}}});
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = {col("NAME", db.get(), 0, 0, 12, "Name"),
                         col("GRUPPE", db.get(), 0, 5, 6, "G"),
                         col("MENGE", db.get(), 0, 20, 5, "M")};
  run.report->START();
  // Cut to 12, then while reaching into the next column at x 5: 5 chars.
  EXPECT_TRUE(run.surface->findText("ABCDE"));
  // A number too wide for its column loses decimals, never digits.
  EXPECT_TRUE(run.surface->findText("12346"));
  // Cutting from the left would leave a number that looks valid but is wrong, which is worse than
  // losing decimals.
  EXPECT_FALSE(run.surface->findText("45.67"));
}

// Leading blanks go first, then decimals one by one with rounding, and the separator goes together
// with the last decimal. If the whole number still does not fit, the column is filled with stars.
TEST(ListReport, NumbersTooWideForTheirColumn) {
  // Rounding can add a digit: 99999.99 becomes 100000, which fits 6 characters but turns into
  // stars in 5, although 99999 alone would fit. The sign counts as a character, so -1234.5 fills 5
  // as -1235. A comma is accepted as decimal separator and kept.
  const struct {
    const char* formatted;
    int width;
    const char* printed;
  } cases[] = {
      {"  12.50", 5, "12.50"},          {"   12.50", 8, "   12.50"},     {"999899900.01", 12, "999899900.01"},
      {"999899900.01", 11, "999899900.0"}, {"999899900.01", 9, "999899900"}, {"999899900.01", 8, "********"},
      {"99999.99", 5, "*****"},         {"99999.99", 6, "100000"},      {"1234,56", 6, "1234,6"},
      {"-1234.5", 5, "-1235"},          {"123456", 4, "****"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitNumberToColumn(c.formatted, c.width), QString(c.printed)) << c.formatted << " in " << c.width;
}

TEST(ListReport, MemoRunsOntoTheNextPageAndCountsOnce) {
  QTemporaryDir dir;
  QStringList words;
  // Each word is 7 characters long, the width of the memo column, so every word wraps onto its own
  // line and can be traced.
  for (int i = 1; i <= 12; ++i) words << QString("Zeile%1").arg(i, 2, 10, QChar('0'));
  std::vector<Row> rows = numberedRows(55);
  rows.push_back({"Lang", "A", 10, words.join(' ')});
  // A row behind the memo shows that the list and its total go on correctly after the continued
  // row.
  rows.push_back({"Danach", "A", 1, {}});
  auto db = makeTable(dir.path(), rows);
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = {col("NAME", db.get(), 0, 0, 10, "Name"),
                         col("MENGE", db.get(), 0, 12, 10, "Menge"),
                         col("NOTIZ", db.get(), 0, 24, 7, "Notiz")};
  run.report->KUMMUL({ReportTotal{99, 2, "Gesamt", 0}});
  run.report->START();
  const RecordingSurface& s = *run.surface;
  // Row 56 starts at H - 7p - 55p = 3800 - ... : memo lines down to 2p + 1.
  const auto* first = s.findText("Zeile01");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->page, 1);
  const auto* cont = s.findText("Zeile12");
  ASSERT_TRUE(cont);
  EXPECT_EQ(cont->page, 2);
  // The row's other columns print again on page 2, the memo goes on there.
  int lang = 0;
  for (const auto& op : s.texts())
    if (op.text == "Lang") ++lang;
  EXPECT_EQ(lang, 2);
  // Total counts the continued row once: 55*56/2 + 10 + 1.
  EXPECT_TRUE(s.findText(QString("%1").arg("1551.00", 14)));
  // Page 2 must take up the memo where page 1 stopped: no word may be missing and none may appear
  // on both pages.
  for (int i = 1; i <= 12; ++i) {
    int seen = 0;
    for (const auto& op : s.texts())
      if (op.text == QString("Zeile%1").arg(i, 2, 10, QChar('0'))) ++seen;
    EXPECT_EQ(seen, 1) << i;
  }
}

TEST(ListReport, PrinterNotReady) {
  testApp();
  rt::ScopedRecordingMessages boxes;
  // ReportRun is not used here because it builds its report at once, while this surface has to be
  // marked not ready before the constructor sees it.
  auto surface = std::make_shared<RecordingSurface>();
  surface->ready_ = false;
  AVREPORT report("Liste", nullptr, surface);
  EXPECT_FALSE(report.STATUS());
  EXPECT_FALSE(report.ISVALID());
  ASSERT_EQ(boxes.texts(), QStringList{"Drucker nicht bereit !"});
  // A report without a usable printer has no font to hand out and returns null, so callers must
  // check before using it.
  EXPECT_FALSE(report.NORMALFONT());
  // Ending such a report has to be harmless, and so does ending it a second time.
  report.DESTROY();
  report.DESTROY();
}

TEST(ListReport, CancelStopsThePrinterOutput) {
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), numberedRows(120));
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = plainColumns(db.get());
  // The filter serves as a hook into the running job: it is asked before a row is printed, so the
  // cancel takes effect between rows 9 and 10. It returns true even then, so row 10 is missing
  // because of the cancel and not because it was filtered out.
  run.report->WHERE([&] {
    if (db->FIELDGET(rt::Symbol("MENGE")).toNumber() == 10) run.report->ABORT();
    return true;
  });
  run.report->START();
  const RecordingSurface& s = *run.surface;
  EXPECT_TRUE(s.findText("Wein 9"));
  EXPECT_FALSE(s.findText("Wein 10"));
  EXPECT_FALSE(s.findText("Ende der Liste"));
  // Abort has to be the last operation: once the job is given up, neither rows nor end text may be
  // sent to the device.
  EXPECT_EQ(s.ops.back().kind, RecordingSurface::Kind::Abort);
}

#include "print/printabortdialog.h"

#include <QLabel>
#include <QPushButton>

TEST(PrintAbortDialog, CaptionAndCancel) {
  testApp();
  auto surface = std::make_shared<RecordingSurface>();
  // No job is started; the dialog only needs a printer whose abort flag it can set.
  rt::PRINTER printer("Job", surface);
  {
    PRINTABORTDIALOG dialog(nullptr, &printer);
    EXPECT_EQ(dialog.windowTitle(), "Drucken");
    EXPECT_EQ(dialog.THEFIXEDTEXT1->text(), "Drucken unterbrechen");
    EXPECT_EQ(dialog.PUSHBUTTON1->text(), "Abbrechen");
    // The constructor already shows the dialog, and it is not modal because the caller has to go
    // on printing while it is open.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    // One click must do three things: mark the printer as aborted, close the dialog and leave 1 as
    // its result.
    dialog.PUSHBUTTON1->click();
    EXPECT_TRUE(printer.aborted());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    dialog.ENDDIALOG();  // the printer's own end does no harm
  }
  PRINTABORTDIALOG named(nullptr, &printer, "Weinliste");
  // A caption passed in is added behind the fixed word with a blank between them.
  EXPECT_EQ(named.windowTitle(), "Drucken Weinliste");
  PRINTABORTDIALOG empty(nullptr, &printer, "");
  EXPECT_EQ(empty.windowTitle(), "Drucken");
}

TEST(ListReport, MemoWithNoRoomLeftContinuesOnTheNextPage) {
  QTemporaryDir dir;
  // 57 rows fill page 1 down to y 300; row 58 starts at y 200, two pitches
  // above the foot, where no memo line fits.
  std::vector<Row> rows = numberedRows(57);
  // The memo column is 6 wide, so no two of the words fit on one line and the text needs three
  // lines.
  rows.push_back({"Memo", "A", 100, "erste zweite dritte"});
  auto db = makeTable(dir.path(), rows);
  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = {col("NAME", db.get(), 0, 0, 10, "Name"), col("MENGE", db.get(), 0, 12, 10, "Menge"),
                         col("NOTIZ", db.get(), 0, 24, 6, "Notiz")};
  run.report->KUMMUL({ReportTotal{99, 2, "Gesamt", 0}});
  run.report->START();
  const RecordingSurface& s = *run.surface;
  EXPECT_EQ(s.findText("Wein 57")->at.y, 300);
  // With no room for even one line on page 1, the memo must neither lose its beginning nor be
  // drawn below the foot; all three lines belong on page 2.
  for (const char* word : {"erste", "zweite", "dritte"}) {
    const auto* t = s.findText(word);
    ASSERT_TRUE(t) << word;
    EXPECT_EQ(t->page, 2) << word;
  }
  // The continued memo starts at y 5900, where the first row of any page of this list stands.
  EXPECT_EQ(s.findText("erste")->at.y, 6600 - 700);
  // Counted once: 57*58/2 + 100.
  EXPECT_TRUE(s.findText(QString("%1").arg("1753.00", 14)));
}

TEST(Printer, CoordinatesSaturateAndRoundPoints) {
  // Coordinates are clamped to the signed 16-bit range. Plain truncation would wrap 40000 to
  // -25536 and put the output on the opposite side.
  EXPECT_EQ(rt::saturate16(40000), 32767);
  EXPECT_EQ(rt::saturate16(-40000), -32768);
  EXPECT_EQ(rt::saturate16(1234), 1234);
  // Fractions go to the nearest whole unit, as 10.5 becoming 11 and -0.4 becoming 0 show below.
  EXPECT_EQ(rt::ROUNDPOINT(1.4, 2.6), (rt::POINT{1, 3}));
  EXPECT_EQ(rt::ROUNDDIMENSION(10.5, -0.4), (rt::DIMENSION{11, 0}));
  // One font object is one handle, two objects two.
  const rt::FontPtr a = rt::PRINTFONT::standard(10), b = rt::PRINTFONT::standard(10);
  EXPECT_NE(a->handle(), b->handle());
  EXPECT_EQ(a->pointSize(), 10);
  EXPECT_EQ(rt::PRINTFONT::standard(13, true)->pointSize(), 18);
  EXPECT_EQ(rt::PRINTFONT::standard(2)->face(), "Liberation Mono");
  EXPECT_EQ(rt::PRINTFONT::standard(5)->face(), "Liberation Serif");
}

TEST(Printer, PageRangeOfTheRuntimeLoopAndCopies) {
  struct ThreePages : rt::PRINTER {
    using PRINTER::PRINTER;
    // Page 3 returns false and ends an open run. When the range ends earlier, as with 2 to 2, the
    // loop has to stop although this still returns true.
    bool PRINTEREXPOSE(int page) override {
      TEXTPRINT(QString("Seite %1").arg(page), rt::POINT{0, 0});
      return page < 3;
    }
  };
  testApp();
  struct Case {
    // From and to of 0 mean the whole document. A start behind the end, 3 to 2, must not open a
    // job at all, so both counts are 0.
    int from, to, jobs, pages;
  } cases[] = {{0, 0, 1, 3}, {2, 3, 1, 2}, {2, 2, 1, 1}, {3, 2, 0, 0}};
  for (const Case& c : cases) {
    auto surface = std::make_shared<RecordingSurface>();
    ThreePages p("Job", surface);
    p.COPIES(0);
    p.START(c.from, c.to);
    EXPECT_EQ(surface->jobs, c.jobs);
    EXPECT_EQ(surface->pages(), c.pages);
    // One text per page shows that pages outside the range are not drawn onto the ones that are
    // printed.
    EXPECT_EQ(int(surface->texts().size()), c.pages);
    // Without a job there is no copy count to check.
    if (c.jobs) {
      EXPECT_EQ(surface->copies, 1);  // 0 copies print one
    }
  }
}

// The report's sort orders texts as an UPPER() tag over them does (the
// Windows-1252 bytes, upper-cased), not by UTF-16: "€" and "Œ" sort
// behind the letters there, and the ignored case keeps "apfel" with "APFEL".
TEST(ListReport, SortOrdersTextsAsAnUpperTagDoes) {
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  // In Windows-1252 "€" is 0x80, "Œ" 0x8C and "Ä" 0xC4, so the expected order is apfel, Zander,
  // €uro, Œuvre, Äpfel. By UTF-16 the last three would come out the other way round.
  const QStringList names{"Zander", "Äpfel", "€uro", "Œuvre", "apfel"};
  std::vector<Row> rows;
  for (const QString& n : names) rows.push_back({n, "A", 1.0, {}});
  auto db = makeTable(dir.path(), rows);
  ASSERT_TRUE(db);

  // The order of the table engine's own UPPER(NAME) tag over the same values.
  rt::OrderSpec tag;
  tag.name = "UNAME";
  tag.key = "UPPER(NAME)";
  ASSERT_TRUE(db->CREATEINDEX({tag}));
  ASSERT_TRUE(db->SETORDER("UNAME"));
  QStringList indexOrder;
  // Field values are padded to the field's width, so they are trimmed to compare with the printed
  // names.
  for (db->GOTOP(); !db->EoF(); db->SKIP(1)) indexOrder << db->FIELDGET(rt::Symbol("NAME")).toString().trimmed();
  // The tag is switched off and the table rewound; otherwise the rows would already arrive sorted
  // and the report's own sort would not be tested.
  db->SETORDER(0);
  db->GOTOP();

  ReportRun run;
  run.report->DB(db.get());
  run.report->AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
  run.report->SORT({{1, 0}});
  run.report->START();
  // Print order is recovered from the positions: y grows upward, so its negative sorts from top to
  // bottom. Five rows stay on one page, so the page number can be left out.
  std::vector<std::pair<int, QString>> printed;
  for (const auto& op : run.surface->texts())
    if (names.contains(op.text.trimmed())) printed.push_back({-op.at.y, op.text.trimmed()});
  std::sort(printed.begin(), printed.end());
  QStringList reportOrder;
  for (const auto& p : printed) reportOrder << p.second;
  EXPECT_EQ(reportOrder, indexOrder);
  EXPECT_LT(reportOrder.indexOf("Zander"), reportOrder.indexOf("€uro"));
  EXPECT_TRUE(boxes.shown.empty());
}
