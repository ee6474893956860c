/*
 * Runs table lists, free layouts, line arrays, master/detail lists, letters and bare page loops as
 * print jobs, mostly against a recording surface that keeps each drawn item with its page and
 * position. Expected numbers rest on a page 4800 units wide and 6600 high, with y growing upward
 * and 10-point characters 50 wide. Some jobs also run into a PDF-mode QPrinter, whose file is read
 * back as text. Each job is set up first and printed by START(), after which the tests inspect the
 * surface. The default surface factory, the registered class and the busy delay are shared by the
 * process, so tests that change them put them back.
 */
#include "print/dbdrucken.h"

#include "fixture.h"
#include "pdfcheck.h"

#include "framework/busywindow.h"
#include "print/avbrief.h"
#include "runtime/core/messages.h"
#include "runtime/gui/classregistry.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using rt::RecordingSurface;

namespace {
// Directory and printer are static, so every call names the same file and a later call can find
// what an earlier job printed. The surface only borrows the printer, and the next call deletes it:
// finish with one surface before asking for another.
std::shared_ptr<rt::PrintSurface> pdfSurface() {
  static QTemporaryDir dir;
  static QPrinter* printer = nullptr;
  // On the first call the pointer is null, and deleting null does nothing.
  delete printer;
  printer = new QPrinter(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setOutputFileName(dir.filePath("dbdrucken.pdf"));
  return std::make_shared<rt::QPrinterSurface>(printer);
}
}  // namespace

TEST(DbDrucken, LayoutOnTheRecordingDevice) {
  testApp();
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), {{"Alpha", "ROT", 1, "kurz"}, {"Beta", "WEISS", 2, ""}});
  // Starting on record 2 lets the RECNO() check at the end tell a restored position from one
  // merely left at the top or the end of the table.
  db->GOTO(2);
  auto surface = std::make_shared<RecordingSurface>();
  QWidget window;
  DBDRUCKEN p(&window, db.get(), "Drucken aus WEIN", false, surface);
  ASSERT_TRUE(p.STATUSOK);
  p.START();
  // 4800 / 50 = 96 characters per line; columns from 2 (+2 margin when printed).
  ASSERT_EQ(p.fields().size(), 4u);
  EXPECT_EQ(p.fields()[0].column, 2);
  // The second column begins behind the first: start 2, the 20 characters of NAME and a gap of 2
  // make column 24.
  EXPECT_EQ(p.fields()[1].column, 2 + 20 + 2);
  const RecordingSurface& s = *surface;
  EXPECT_EQ(s.jobName, "Drucken aus WEIN");
  EXPECT_EQ(s.findText("WEIN")->at.y, 6600 - 300);  // the table's name as title
  EXPECT_EQ(s.findText("NAME")->at.y, 6600 - 500);
  EXPECT_EQ(s.findText("NAME")->at.x, 4 * 50);
  // The name is searched with its padding, because the list prints a character field at its full
  // width of 20.
  const auto* first = s.findText("Alpha               ");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->at.y, 6600 - 700);
  EXPECT_EQ(s.findText("kurz")->at.y, 6600 - 700);
  // The rows take 700 and 800 below the top; one line stays empty, and the end text follows at
  // 1000.
  EXPECT_EQ(s.findText("Ende der Liste")->at.y, 6600 - 1000);
  EXPECT_EQ(db->RECNO(), 2);  // back where it was
  // The owner window must accept input again once START() has returned.
  EXPECT_TRUE(window.isEnabled());
}

// Memo A has 70 lines and runs over the page end, while memo B ends after 3. Each memo needs its
// own reading position: with a shared one, lines of A would be lost at the break or lines of B
// would print again on page 2.
TEST(DbDrucken, TwoMemosKeepTheirOwnLinesOverAPageBreak) {
  testApp();
  QTemporaryDir dir;
  const QString path = dir.path() + "/NOTIZEN.DBF";
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(path, {{"NAME", "C", 10, 0}, {"A", "M", 10, 0}, {"B", "M", 10, 0}}));
  rt::DBSERVER db(path, rt::Value(false), rt::Value(false));
  QStringList a, b;
  for (int i = 1; i <= 70; ++i) a << QString("a%1").arg(i, 2, 10, QChar('0'));
  for (int i = 1; i <= 3; ++i) b << QString("b%1").arg(i);
  db.APPEND();
  db.FIELDPUT(1, rt::Value("Eins"));
  // CR LF is a hard line break, so each list entry becomes exactly one printed line that can be
  // searched for by its text.
  db.FIELDPUT(2, rt::Value(a.join("\r\n")));
  db.FIELDPUT(3, rt::Value(b.join("\r\n")));
  db.COMMIT();
  auto surface = std::make_shared<RecordingSurface>();
  DBDRUCKEN p(nullptr, &db, "Job", false, surface);
  p.START();
  // Exactly one hit per line catches both faults a page break can cause, a line dropped and a line
  // repeated.
  for (const QString& line : a + b) {
    int seen = 0;
    for (const auto& op : surface->texts())
      if (op.text == line) ++seen;
    EXPECT_EQ(seen, 1) << line.toStdString();
  }
  EXPECT_EQ(surface->findText("a70")->page, 2);
  EXPECT_EQ(surface->findText("b3")->page, 1);
  EXPECT_TRUE(surface->findText("Ende der Liste"));
}

// Checks the column layout alone: DBSTRUCTERMITTELN() is called directly and START() is not, so
// nothing has to be printed for fields() to be filled.
TEST(DbDrucken, WideTableWrapsAndCentres) {
  testApp();
  QTemporaryDir dir;
  const QString path = dir.path() + "/BREIT.DBF";
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(path, {{"BEZEICHNUN", "C", 60, 0}, {"ORT", "C", 40, 0}, {"KURZ", "C", 5, 0}}));
  rt::DBSERVER db(path, rt::Value(false), rt::Value(false));
  {
    DBDRUCKEN p(nullptr, &db, "Job", false, std::make_shared<RecordingSurface>());
    p.DBSTRUCTERMITTELN();
    // A DBF field name holds at most ten characters, so the table can only store the cut form; the
    // caption shows the whole word.
    EXPECT_EQ(p.fields()[0].caption, "BEZEICHNUNG");
    EXPECT_EQ(p.fields()[1].line, 1);
    EXPECT_EQ(p.fields()[1].column, 4);
    // KURZ still fits behind ORT: 4 + 40 + 2 = 46, and 5 more characters stay well inside 96.
    EXPECT_EQ(p.fields()[2].line, 1);
  }
  const QString small = dir.path() + "/KLEIN.DBF";
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(small, {{"A", "C", 10, 0}}));
  rt::DBSERVER k(small, rt::Value(false), rt::Value(false));
  DBDRUCKEN p(nullptr, &k, "Job", true, std::make_shared<RecordingSurface>());
  p.DBSTRUCTERMITTELN();
  // With true as the fourth constructor argument the columns are centred: (96 - 12 - 2) / 2 puts
  // the single ten-character field at column 41, not at 2.
  EXPECT_EQ(p.fields()[0].column, (96 - 12 - 2) / 2);
}

TEST(DbDrucken, PrinterNotReady) {
  testApp();
  rt::ScopedRecordingMessages boxes;
  auto surface = std::make_shared<RecordingSurface>();
  // Readiness must be switched off before the job is built, because the constructor is what checks
  // the printer and shows the message.
  surface->ready_ = false;
  // No table is needed, since the job is refused while it is being constructed and START() is
  // never called.
  DBDRUCKEN p(nullptr, nullptr, "Job", false, surface);
  EXPECT_FALSE(p.STATUSOK);
  EXPECT_EQ(boxes.texts(), QStringList{"Drucker nicht bereit !"});
}

// Takes the route of a caller that knows the class only by name: the registry builds the job from
// a list of variants, and its methods are invoked through the meta-object. No surface is passed,
// so the job has to fetch one from the default factory, which must therefore be set before
// create().
TEST(DbDrucken, ThroughTheRegistryIntoAPdfModePrinter) {
  testApp();
  QTemporaryDir dir;
  std::vector<Row> rows;
  // Ninety rows are more than a page holds, and only row 3 has a memo text.
  for (int i = 1; i <= 90; ++i) rows.push_back({QString("Wein %1").arg(i), "ROT", double(i), i == 3 ? "Ein längerer Text" : ""});
  auto db = makeTable(dir.path(), rows);
  rt::setDefaultSurfaceFactory(&pdfSurface);
  registerPrintClasses();
  QWidget window;
  // The table travels as an untyped pointer, so no check is possible on the way: the receiver must
  // cast it back to exactly the type it had here.
  QObject* job = rt::ClassRegistry::instance().create(
      "DBDRUCKEN", &window, {QVariant::fromValue<QObject*>(&window), QVariant::fromValue(static_cast<void*>(db.get())),
                             QString("Drucken aus  "), true});
  ASSERT_TRUE(job);
  bool ok = false;
  // ok stays false if no invokable method of that name is found, so the check below covers a
  // missing method as well as a printer that is not ready.
  QMetaObject::invokeMethod(job, "STATUSOK", Q_RETURN_ARG(bool, ok));
  EXPECT_TRUE(ok);
  QMetaObject::invokeMethod(job, "START");
  // The job must go before pdfSurface() is called again, since that call deletes the printer the
  // job was drawing on.
  delete job;
  rt::setDefaultSurfaceFactory(nullptr);
  rt::ClassRegistry::instance().remove("DBDRUCKEN");
  // The device wrote into the factory's temporary folder.
  auto probe = pdfSurface();
  // The new printer only supplies the path. QPrinter does not open its output file until painting
  // begins, so the finished PDF is still intact.
  const QString pdf = static_cast<rt::QPrinterSurface*>(probe.get())->printer()->outputFileName();
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(qpdfCheck(pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("WEIN"));
  EXPECT_TRUE(text.contains("GRUPPE"));
  EXPECT_TRUE(text.contains("Wein 90"));
  EXPECT_TRUE(text.contains("Ein längerer Text"));
  EXPECT_TRUE(text.contains("Ende der Liste"));
  EXPECT_GE(pdfPages(pdf), 2);
}

#include "print/avprinter.h"

#include <QDateTime>
#include <QImage>

namespace {
// The whole job runs inside one expose call: three PAGEBREAK() calls give three pages, and
// returning false keeps the page loop from calling again.
class CardPrint : public AVPRINTER {
 public:
  using AVPRINTER::AVPRINTER;
  bool PRINTEREXPOSE(int) override {
    PAGEBREAK(false);
    AVTEXTPRINTCENTER(YPOS - ZEILENHOEHE, "Mitte");
    PAGEBREAK(true);
    PAGEBREAK();
    return false;
  }
};
}  // namespace

TEST(FreeLayout, HeaderLinePerPage) {
  testApp();
  // The header prints the current date, so the clock is fixed to keep the expected text the same
  // on any day.
  rt::ScopedTestClock clock(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
  auto surface = std::make_shared<RecordingSurface>();
  CardPrint card("Weinkarte", nullptr, surface);
  card.MARGIN(2);
  card.VERSION("Kellaris 5.30");
  card.BENUTZER("Besitzer");
  card.START();
  // "E" of 10 points: 50 wide, 91 high; pitch 95; header 2 pitches below the top.
  const auto* left = surface->findText("Kellaris 5.30/Besitzer");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->at.x, 100);
  EXPECT_EQ(left->at.y, 6600 - 190);
  const QString right = "20.12.2026 / Seite: 1";
  // The right part ends at the paper's edge: 21 characters of 50 units are 1050, so it starts at x
  // 3750.
  EXPECT_EQ(surface->findText(right)->at.x, 4800 - right.size() * 50);
  // Centring happens between the left margin and the right edge. "Mitte" is 250 wide, which leaves
  // (4800 - 100 - 250) / 2 = 2225 on each side and puts the text at x 2325.
  EXPECT_EQ(surface->findText("Mitte")->at.x, 100 + (4800 - 100 - 250) / 2);
  EXPECT_TRUE(surface->findText("20.12.2026 / Seite: 3"));
  EXPECT_EQ(surface->pages(), 3);  // page 1 without an empty page before it
}

TEST(LineArray, PicturesScaledAndMissingOnesTakeNoSpace) {
  testApp();
  QTemporaryDir dir;
  QImage picture(1000, 750, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString good = dir.filePath("etikett.png");
  ASSERT_TRUE(picture.save(good));
  const QString broken = dir.filePath("kaputt.png");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and has a picture's extension but holds plain text, so it fails on decoding
    // and not on opening as the missing one does.
    f.write("kein Bild");
  }
  auto surface = std::make_shared<RecordingSurface>();
  ARRAYDRUCKEN p("Etikette", surface);
  p.CAPTION("Kellaris 5.30 / Besitzer");
  p.MARGIN(2);
  // A picture entry is a path between "@@@" marks followed by two percentages that limit its box.
  // The first two entries cannot be loaded, and the lines behind them must move up as if they were
  // not there.
  p.WERTE({"@@@" + dir.filePath("fehlt.png") + "@@@040@@@040", "@@@" + broken + "@@@040@@@040", "Wein : Riesling",
           "@@@" + good + "@@@040@@@040", "Jahrgang : 2020"});
  p.START();
  const int pitch = 91 + 4;
  const int y0 = 6600 - 2 * pitch;
  EXPECT_EQ(surface->findText("Kellaris 5.30 / Besitzer")->at.y, y0);
  // Two pitches below the caption, at 6410 - 190 = 6220. Had either unusable picture reserved any
  // room, the line would stand lower.
  EXPECT_EQ(surface->findText("Wein : Riesling")->at.y, y0 - 2 * pitch);
  const RecordingSurface::Op* image = nullptr;
  for (const auto& op : surface->ops)
    if (op.kind == RecordingSurface::Kind::Image) image = &op;
  ASSERT_TRUE(image);
  // The height a percentage refers to is what is left on the page below the text line: 6410 - 285
  // = 6125.
  const int free = y0 - 3 * pitch;
  // The box is 1920 wide and 2450 high. At full height the picture would be 3267 wide, so the
  // width decides: it prints 1920 x 1440, starts at x 1440, and the next text follows at 6125 -
  // 1440 - 95 = 4590.
  const int boxW = 4800 * 40 / 100, boxH = free * 40 / 100;
  // 1000 x 750 into the box, proportions kept.
  EXPECT_EQ(image->size.width, std::min(boxW, int(std::lround(boxH * 1000.0 / 750))));
  EXPECT_EQ(image->at.x, (4800 - image->size.width) / 2);
  EXPECT_EQ(surface->findText("Jahrgang : 2020")->at.y, free - image->size.height - pitch);
}

#include "print/avbrief.h"
#include "print/dbdrucken_masterdetail.h"

// Covers the three shapes a master record can have, with details that run over a page end, with
// none, and with a single one, first on the recording surface and then again from the same tables
// into a PDF.
TEST(MasterDetail, DetailRecordsBelowEachMasterRecordIntoAPdf) {
  testApp();
  QTemporaryDir dir;
  const QString master = dir.path() + "/WEINE.DBF", detail = dir.path() + "/LAGER.DBF";
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(master, {{"W_ID", "N", 5, 0}, {"NAME", "C", 20, 0}}, {{"W_ID", "W_ID", {}}}));
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(detail, {{"W_ID", "N", 5, 0}, {"ORT", "C", 12, 0}, {"MENGE", "N", 5, 0}},
                                        {{"W_ID", "W_ID", {}}}));
  rt::DBSERVER m(master, rt::Value(false), rt::Value(false));
  rt::DBSERVER d(detail, rt::Value(false), rt::Value(false));
  for (int i = 1; i <= 3; ++i) {
    m.APPEND();
    m.FIELDPUT(1, rt::Value(i));
    m.FIELDPUT(2, rt::Value(QString("Wein %1").arg(i)));
  }
  m.COMMIT();
  // Wine 1: 80 stock records (over a page), wine 2: none, wine 3: one.
  auto stock = [&](int w, const QString& ort, int n) {
    d.APPEND();
    d.FIELDPUT(1, rt::Value(w));
    d.FIELDPUT(2, rt::Value(ort));
    d.FIELDPUT(3, rt::Value(n));
  };
  for (int i = 1; i <= 80; ++i) stock(1, QString("Keller %1").arg(i), i);
  stock(3, "Dachboden", 7);
  d.COMMIT();
  // Both tables are put in W_ID order before the relation on that key joins them.
  m.SETORDER("W_ID");
  d.SETORDER("W_ID");
  ASSERT_TRUE(m.SETSELECTIVERELATION(&d, rt::Value(rt::Symbol("W_ID"))));
  m.GOTO(3);
  // Read only after the master was moved, because with the relation in place a move of the master
  // can move the detail table too.
  const qint64 detailBefore = d.RECNO();
  auto surface = std::make_shared<RecordingSurface>();
  DBDRUCKEN_MASTERDETAIL p(nullptr, &m, &d, "Job", false, false, surface);
  p.START();
  const RecordingSurface& s = *surface;
  EXPECT_TRUE(s.findText("WEINE  und LAGER"));
  // Captions: master, then the detail's directly below.
  EXPECT_EQ(s.findText("ORT")->at.y, s.findText("NAME")->at.y - 100);
  // Wine 1 repeats at the top of page 2 before its remaining stock.
  int wein1 = 0;
  for (const auto& op : s.texts())
    if (op.text.startsWith("Wein 1 ")) ++wein1;
  EXPECT_EQ(wein1, 2);
  // ORT is 12 characters wide and prints padded, hence the blanks in the searched text.
  EXPECT_EQ(s.findText("Keller 80   ")->page, 2);
  const auto* w2 = s.findText("Wein 2              ");
  const auto* w3 = s.findText("Wein 3              ");
  ASSERT_TRUE(w2 && w3);
  EXPECT_EQ(w3->at.y, w2->at.y - 100);  // no detail records: directly the next master
  EXPECT_EQ(s.findText("Dachboden   ")->at.y, w3->at.y - 100);
  EXPECT_TRUE(s.findText("Ende der Liste"));
  // Printing walks through both tables, so both positions have to be put back for the caller; the
  // second run below starts from them again.
  EXPECT_EQ(m.RECNO(), 3);
  EXPECT_EQ(d.RECNO(), detailBefore);

  // The same into a PDF-mode printer, read back by pdftotext.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("md.pdf"));
  DBDRUCKEN_MASTERDETAIL pdf(nullptr, &m, &d, "Job", false, false, std::make_shared<rt::QPrinterSurface>(&printer));
  pdf.START();
  const QString text = pdfText(dir.filePath("md.pdf"));
  EXPECT_TRUE(text.contains("Dachboden"));
  EXPECT_TRUE(text.contains("Keller 80"));
  // pdftotext may merge the two blanks of the title into one, so both spellings are accepted.
  EXPECT_TRUE(text.contains("WEINE und LAGER") || text.contains("WEINE  und LAGER"));
}

TEST(Letter, BlocksAtTheirColumnsIntoAPdf) {
  testApp();
  rt::ScopedTestClock clock(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
  auto surface = std::make_shared<RecordingSurface>();
  AVBRIEF letter("Bestellung", nullptr, surface);
  ASSERT_TRUE(letter.STATUS());
  letter.NORMALFONT(rt::PRINTFONT::standard(1));
  for (int i = 1; i <= 8; ++i) letter.AABSENDER << QString("Absender %1").arg(i);
  // The empty middle entry keeps its line: the name stands 10 pitches below the top line and the
  // street 12, not 11.
  letter.AEMPFAENGER = {"Weinhandel Muster", QString(), "Hauptstraße 1"};
  letter.UEBERSCHRIFT = "Bestellung";
  letter.ATEXT = {"Bitte liefern Sie:", "12 Flaschen Riesling"};
  letter.AGRUESSE = {"Mit freundlichen Grüßen"};
  letter.START();
  letter.DESTROY();  // a second call does nothing
  const RecordingSurface& s = *surface;
  const int p = 100;  // 10-point "E": 91 high, pitch 100; 50 wide
  const int top = 6600 - 3 * p;
  EXPECT_EQ(s.findText("Absender 1")->at.y, top);
  EXPECT_EQ(s.findText("Absender 1")->at.x, 7 * 50);
  EXPECT_EQ(s.findText("20.12.2026")->at.y, top - 7 * p);
  EXPECT_EQ(s.findText("20.12.2026")->at.x, 47 * 50);
  EXPECT_EQ(s.findText("Weinhandel Muster")->at.y, top - 10 * p);
  EXPECT_EQ(s.findText("Hauptstraße 1")->at.y, top - 12 * p);
  const auto* heading = s.findText("Bestellung");
  EXPECT_EQ(heading->at.y, top - 17 * p);
  EXPECT_EQ(heading->pointSize, 12);
  // Columns are counted in the characters of the font in use. At 12 points a character is 60 wide,
  // so column 7 lies at 420 here and at 350 in the 10-point text.
  EXPECT_EQ(heading->at.x, 7 * 60);
  EXPECT_EQ(s.findText("Bitte liefern Sie:")->at.y, top - 20 * p);
  // The two text lines take pitches 20 and 21, and two empty lines separate them from the
  // greeting.
  EXPECT_EQ(s.findText("Mit freundlichen Grüßen")->at.y, top - 24 * p);
  EXPECT_EQ(s.pages(), 1);

  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("brief.pdf"));
  AVBRIEF pdf("Bestellung", nullptr, std::make_shared<rt::QPrinterSurface>(&printer));
  pdf.AABSENDER = {"Besitzer"};
  pdf.AEMPFAENGER = {"Weinhandel Muster"};
  pdf.UEBERSCHRIFT = "Bestellung";
  pdf.ATEXT = {"12 Flaschen Riesling"};
  pdf.START();
  const QString text = pdfText(dir.filePath("brief.pdf"));
  EXPECT_TRUE(text.contains("Weinhandel Muster"));
  EXPECT_TRUE(text.contains("12 Flaschen Riesling"));
  EXPECT_LT(text.indexOf("Besitzer"), text.indexOf("Bestellung"));
}

// A letter whose lines just fill its pages ends with its last line: a page
// begins only when a line is due on it.
TEST(Letter, NoEmptyPageAfterTheLastLine) {
  testApp();
  // A page of 6600 units has room for at most 66 lines of pitch 100, so 111 consecutive lengths
  // bring the end of the letter onto every line of a page, the exact fill included.
  for (int lines = 30; lines <= 140; ++lines) {
    SCOPED_TRACE(lines);
    auto surface = std::make_shared<RecordingSurface>();
    AVBRIEF letter("Bestellung", nullptr, surface);
    letter.NORMALFONT(rt::PRINTFONT::standard(1));
    letter.AABSENDER = {"Besitzer", "Weg 1"};
    letter.AEMPFAENGER = {"Weinhandel Muster"};
    letter.UEBERSCHRIFT = "Bestellung";
    for (int i = 1; i <= lines; ++i) letter.ATEXT << QString("Zeile %1").arg(i);
    letter.AGRUESSE = {"Mit freundlichen Grüßen", "Besitzer"};
    letter.START();
    ASSERT_NE(surface->findText(QString("Zeile %1").arg(lines)), nullptr);
    // The name is also the first sender line, so the last text drawn is checked instead of
    // searching for it.
    EXPECT_EQ(surface->texts().back().text, "Besitzer");
    EXPECT_EQ(surface->texts().back().page, surface->pages());
    for (int p = 1; p <= surface->pages(); ++p) EXPECT_FALSE(surface->texts(p).empty()) << "page " << p;
    // y counts from the bottom edge, so a negative value would be a line printed off the page.
    for (const auto& t : surface->texts()) EXPECT_GE(t.at.y, 0) << t.text.toStdString();
  }
}

namespace {
// `pages` pages of one line each; `expected` pages announced (0: unknown).
class Pages : public rt::PRINTER {
 public:
  Pages(std::shared_ptr<rt::PrintSurface> surface, int pages, int expected)
      : PRINTER("Inventarliste", std::move(surface)), pages_(pages), expected_(expected) {}
  int expectedPages() const override { return expected_; }
  // True asks for another page. With four pages, calls 1 to 3 return true and call 4 ends the job.
  bool PRINTEREXPOSE(int page) override {
    TEXTPRINT(QString("Seite %1").arg(page), rt::POINT{100, 1000});
    return page < pages_;
  }

 private:
  int pages_, expected_;
};
}  // namespace

// A job that runs longer than the delay shows the busy window with the
// pages done; one that ends sooner shows nothing.
TEST(PrintBusy, PagesDoneInTheBusyWindow) {
  testApp();
  // A delay of 0 shows the window at once. Without an expected count the text names only the page
  // and no total or steps are reported; with 4 expected, the total is set once and the steps
  // follow. Page 4 is not announced, as the job ends with it. The delay of 600000 is not reached,
  // so nothing is recorded.
  struct Case {
    int delay, expected;
    QStringList texts;
    std::vector<quint32> totals, steps;
  } cases[] = {
      {0, 0,
       {"„Inventarliste“ wird gedruckt …", "„Inventarliste“ wird gedruckt …\nSeite 1 fertig",
        "„Inventarliste“ wird gedruckt …\nSeite 2 fertig", "„Inventarliste“ wird gedruckt …\nSeite 3 fertig"},
       {},
       {}},
      {0, 4,
       {"„Inventarliste“ wird gedruckt …", "„Inventarliste“ wird gedruckt …\nSeite 1 von 4 fertig",
        "„Inventarliste“ wird gedruckt …\nSeite 2 von 4 fertig", "„Inventarliste“ wird gedruckt …\nSeite 3 von 4 fertig"},
       {4},
       {1, 2, 3}},
      {600000, 4, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // The setter returns the previous delay, which is put back as soon as the job has run so that
    // later tests are not affected.
    const int before = rt::setPrintBusyDelay(c.delay);
    ScopedBusyRecorder busy;
    auto surface = std::make_shared<RecordingSurface>();
    // The job is a temporary and is destroyed within this statement, so the checks below see the
    // state after its end.
    ASSERT_TRUE(Pages(surface, 4, c.expected).START());
    rt::setPrintBusyDelay(before);
    EXPECT_EQ(busy.texts, c.texts);
    EXPECT_EQ(busy.totals, c.totals);
    EXPECT_EQ(busy.steps, c.steps);
    EXPECT_EQ(surface->pages(), 4);
    // The window is gone with the job.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<BESCHAEFTIGT*>(w), nullptr);
  }
}
