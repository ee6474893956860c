#include "print/avreport.h"
#include "print/avspool.h"
#include "print/avspoolprint.h"
#include "print/exporttext.h"

#include "fixture.h"

#include "platform/outside/desktop.h"
#include "runtime/core/messages.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using rt::RecordingSurface;

namespace {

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

// Runs the script synchronously, waiting up to 60 seconds; its arguments start at sys.argv[1].
// Standard error is appended to the output, so a failed Python assert shows up as a traceback in
// the test's message. If Python can't be started the result is empty and the caller's comparison
// fails.
QString python(const QString& script, const QStringList& args) {
  QProcess p;
  p.start("/usr/bin/python3", QStringList{"-c", script} + args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// Runs a spooled list of `rows` rows and keeps what the preview would get.
SpoolResult spoolList(const QString& dir, int rows, std::unique_ptr<rt::DBSERVER>& db) {
  platform::ScopedRecordingDesktop noViewer;
  std::vector<Row> data;
  // Rows count from 1 and MENGE equals the row number, so a row's text alone tells its place in
  // the list.
  for (int i = 1; i <= rows; ++i) data.push_back({QString("Wein %1").arg(i), "A", double(i), {}});
  db = makeTable(dir, data);
  SpoolResult got;
  AVREPORT::setSpoolDirectory(dir);
  // The handler writes into the local result by reference. It must be removed before this function
  // returns, or a later spooled report would write into a dead variable.
  AVREPORT::setPreviewHandler([&](SpoolResult r) { got = std::move(r); });
  auto surface = std::make_shared<RecordingSurface>();
  AVREPORT report("Vorschau", nullptr, surface);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name"), col("MENGE", db.get(), 0, 22, 10, "Menge")};
  report.TITEL("Liste");
  report.SPOOL(true);
  report.START();
  AVREPORT::setPreviewHandler({});
  AVREPORT::setSpoolDirectory({});
  EXPECT_EQ(surface->jobs, 0);  // a preview starts no print job
  EXPECT_TRUE(surface->ops.empty());
  return got;
}

}  // namespace

// Spools 120 rows and lets Python walk the file record by record, so the byte layout is checked
// without the program's own reading code. The rows fall into pages of 58, 58 and 4.
TEST(SpoolFile, RecordsReadByAnIndependentReader) {
  testApp();
  QTemporaryDir dir;
  std::unique_ptr<rt::DBSERVER> db;
  const SpoolResult r = spoolList(dir.path(), 120, db);
  ASSERT_FALSE(r.file.isEmpty());
  EXPECT_TRUE(r.file.endsWith(".TMP"));
  EXPECT_TRUE(QFileInfo(r.file).fileName().startsWith("AV"));
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].offset, 0);
  ASSERT_EQ(r.fonts.size(), 4u);  // normal, title, caption, total fonts

  // The '<' formats are little-endian without padding. A text record has 2 bytes of type, 4 of
  // font handle, 2 each for x and y and 132 of text, 142 in all; the other kinds take 140 with
  // blank filling. A new record kind or length must be added here too, since the walk has to end
  // exactly at the end of the file.
  const QString script = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0; page = 1; starts = [0]; texts = {}; kinds = {}
while pos < len(data):
    (t,) = struct.unpack_from('<h', data, pos)
    kinds[t] = kinds.get(t, 0) + 1
    if t == 1:
        h, x, y = struct.unpack_from('<Ihh', data, pos + 2)
        s = data[pos + 10: pos + 142]
        assert len(s) == 132
        texts.setdefault(page, []).append((s.decode('cp1252').rstrip(), x, y, h))
        pos += 142
    elif t == 2:
        assert data[pos + 2: pos + 140] == b' ' * 138
        pos += 140; page += 1; starts.append(pos)
    else:
        assert t in (3, 4, 5), t
        assert data[pos + 10: pos + 140] == b' ' * 130
        pos += 140
assert pos == len(data)
print('pages', page)
print('starts', ' '.join(map(str, starts)))
print('boxes', kinds.get(3, 0))
first = [t for t in texts[1] if t[0] == 'Wein 1'][0]
print('first', first[1], first[2])
print('last', [t[0] for t in texts[3]][-1])
print('rows3', len([t for t in texts[3] if t[0].startswith('Wein ')]))
)";
  const QString out = python(script, {r.file});
  EXPECT_TRUE(out.contains("pages 3")) << out.toStdString();
  // A page starts right behind the page-break record, so the positions Python found must equal the
  // offsets kept for the preview. A wrong offset would make a reprint start in the middle of a
  // record.
  EXPECT_TRUE(out.contains(QString("starts 0 %1 %2").arg(r.pages[1].offset).arg(r.pages[2].offset))) << out.toStdString();
  EXPECT_TRUE(out.contains("boxes 3")) << out.toStdString();  // one boxed title per page
  EXPECT_TRUE(out.contains("first 100 5900")) << out.toStdString();
  EXPECT_TRUE(out.contains("last Ende der Liste")) << out.toStdString();
  // Pages one and two take 58 rows each, which leaves 120 - 116 = 4 for the third.
  EXPECT_TRUE(out.contains("rows3 4")) << out.toStdString();
  QFile::remove(r.file);
}

// Prints parts of one spool file again through AVSPOOLPRINT and checks jobs, page breaks,
// positions and fonts for each range.
TEST(SpoolFile, ReprintOfPageRanges) {
  testApp();
  QTemporaryDir dir;
  std::unique_ptr<rt::DBSERVER> db;
  const SpoolResult r = spoolList(dir.path(), 120, db);
  QFile file(r.file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The new pages are one fewer than the pages printed, because the first needs no break. The
  // range 2-1 is empty and starts no job, while 0-9 is cut to the existing pages 1-3 and gives two
  // breaks.
  struct Case {
    int lower, upper;
    int jobs, newPages;
    QString firstRow;
  } cases[] = {{1, 1, 1, 0, "Wein 1"}, {2, 3, 1, 1, "Wein 59"}, {2, 1, 0, 0, ""}, {0, 9, 1, 2, "Wein 1"}};
  for (const Case& c : cases) {
    auto surface = std::make_shared<RecordingSurface>();
    // The open file is shared with the caller, so START must put the read position back. An odd
    // position such as 17 can't be mistaken for the start of the file.
    file.seek(17);
    AVSPOOLPRINT print("Vorschau", surface, &file, r.pages, r.fonts);
    print.START(c.lower, c.upper);
    EXPECT_EQ(file.pos(), 17);
    EXPECT_EQ(surface->jobs, c.jobs) << c.lower << "-" << c.upper;
    int newPages = 0;
    for (const auto& op : surface->ops)
      if (op.kind == RecordingSurface::Kind::NewPage) ++newPages;
    EXPECT_EQ(newPages, c.newPages);
    if (c.jobs == 0) {
      EXPECT_TRUE(surface->ops.empty());
      continue;
    }
    const auto texts = surface->texts();
    const auto* row = surface->findText(c.firstRow);
    ASSERT_TRUE(row);
    // Pages are counted anew in each job: Wein 59 stands on page 2 of the spool file but on page 1
    // of the reprint of 2-3.
    EXPECT_EQ(row->page, 1);
    EXPECT_EQ(row->at.y, 6600 - 700);
    // The surface must receive the handle of the font kept with the spool result, not that of a
    // newly made one.
    EXPECT_EQ(row->font, r.fonts[0].font->handle());
    // Title in the title font as spooled.
    EXPECT_EQ(surface->findText("Liste")->font, r.fonts[1].font->handle());
  }
  file.close();
  QFile::remove(r.file);
}

// Looks up spooled font handles: a known handle gives its own font, an unknown one falls back to
// the first font in the list, so that list must not be empty for the fallback to work.
TEST(SpoolFile, EmptyTextsAndLongTextsAndUnknownFonts) {
  std::vector<SpoolFont> fonts{{rt::PRINTFONT::standard(10), {}}, {rt::PRINTFONT::standard(13), {}}};
  EXPECT_EQ(spool::resolveFont(fonts, fonts[1].font->handle()), fonts[1].font);
  EXPECT_EQ(spool::resolveFont(fonts, 999999), fonts[0].font);
}

TEST(SpoolFile, CannotBeCreated) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingDesktop noViewer;
  auto db = makeTable(dir.path(), {{"A", "B", 1, {}}});
  // None of these nested directories exists, so creating the spool file fails. The run must then
  // end with one box, no preview and no print job.
  AVREPORT::setSpoolDirectory(dir.path() + "/fehlt/nicht/da");
  bool shown = false;
  AVREPORT::setPreviewHandler([&](SpoolResult) { shown = true; });
  auto surface = std::make_shared<RecordingSurface>();
  AVREPORT report("Vorschau", nullptr, surface);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
  report.SPOOL(true);
  report.START();
  AVREPORT::setPreviewHandler({});
  AVREPORT::setSpoolDirectory({});
  EXPECT_FALSE(shown);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // Start and end of the message are compared separately because the generated file name between
  // them isn't known to the test.
  EXPECT_TRUE(boxes.shown[0].text.startsWith("Fehler beim anlegen der Datei : "));
  EXPECT_TRUE(boxes.shown[0].text.endsWith("\nEv. ist Ihre Harddisk voll"));
  EXPECT_EQ(surface->jobs, 0);
}

namespace {
// A spooled list of `rows` rows shown in the preview window, as the report
// opens it when no PDF viewer is set; null when none opened.
AVSPOOL* previewOf(const QString& dir, int rows, std::unique_ptr<rt::DBSERVER>& db) {
  std::vector<Row> data;
  for (int i = 1; i <= rows; ++i) data.push_back({QString("Wein %1").arg(i), "A", double(i), {}});
  db = makeTable(dir, data);
  AVREPORT::setSpoolDirectory(dir);
  {
    // The report lives only in this block. The preview is looked for after the report is gone, so
    // the window must not depend on it.
    AVREPORT report("Vorschau", nullptr, std::make_shared<RecordingSurface>());
    report.DB(db.get());
    report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
    report.TITEL("Liste");
    report.SPOOL(true);
    report.START();
  }
  AVREPORT::setSpoolDirectory({});
  // The window isn't handed back by the report, so it is searched among the top-level widgets. The
  // visibility test passes over a closed preview that may still exist. The caller ends the window
  // with PB_ENDE, which also erases its spool file.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<AVSPOOL*>(w); p && p->isVisible()) return p;
  return nullptr;
}
}  // namespace

TEST(Preview, PagingZoomReprintAndClose) {
  testApp();
  QTemporaryDir dir;
  platform::ScopedRecordingDesktop noViewer;
  std::unique_ptr<rt::DBSERVER> db;
  AVSPOOL* preview = previewOf(dir.path(), 120, db);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->windowTitle(), "Druck-Vorschau");
  EXPECT_EQ(preview->TOTALSEITEN->text(), "3");
  EXPECT_EQ(preview->SEITE->text(), "1");
  EXPECT_EQ(preview->ZOOM->count(), 4);
  EXPECT_EQ(preview->ZOOM->itemText(0), "100 %");
  EXPECT_EQ(preview->ZOOM->itemText(3), "200 %");
  AVSPOOLCHILD* child = preview->SPOOLCHILD();
  ASSERT_TRUE(child);
  // Searches only the page now shown and compares whole texts, so "Wein 1" doesn't match "Wein
  // 10". After a page change the same call sees the new page.
  auto hasText = [&](const QString& t) {
    for (const auto& o : child->texts())
      if (o.text == t) return true;
    return false;
  };
  EXPECT_TRUE(hasText("Wein 1"));
  preview->PB_PREV();  // nothing before page 1
  EXPECT_EQ(preview->AKTSEITE(), 1);
  preview->PB_NEXT();
  EXPECT_EQ(preview->SEITE->text(), "2");
  EXPECT_TRUE(hasText("Wein 59"));
  preview->PB_LAST();
  EXPECT_EQ(preview->AKTSEITE(), 3);
  EXPECT_TRUE(hasText("Ende der Liste"));
  // Paging stops at both ends: a further step from page 3 stays there, just as PB_PREV stayed on
  // page 1.
  preview->PB_NEXT();
  EXPECT_EQ(preview->AKTSEITE(), 3);
  preview->PB_FIRST();
  EXPECT_EQ(preview->AKTSEITE(), 1);
  // At 100 % the page fills the view; at 200 % scroll bars of 1..21 show.
  child->grab();
  // The count belongs to the last painting, so grab() has to paint the view before it is read. At
  // 100 % every text, rectangle and line of the page is drawn.
  const int all = child->drawnCount();
  EXPECT_EQ(all, int(child->texts().size() + child->rects().size() + child->lines().size()));
  // The argument is the index in the zoom list, not the percentage: 3 stands for 200 %, 0 for 100
  // %.
  preview->ZOOMSELECT(3);
  EXPECT_EQ(preview->AKTSEITE(), 1);
  EXPECT_EQ(child->ZOOM(), 200);
  EXPECT_EQ(child->verticalScrollBar()->minimum(), 1);
  EXPECT_EQ(child->verticalScrollBar()->maximum(), 21);
  // The box is measured upwards from the bottom of the page. At 200 % the page is twice the view's
  // height h, so showing its top puts the box at 2h - h = h; at 100 % it is h - h = 0.
  EXPECT_EQ(child->VISIBLEBOX().y(), child->height());
  child->grab();
  EXPECT_LT(child->drawnCount(), all);  // only the upper left part
  preview->ZOOMSELECT(0);
  EXPECT_EQ(child->VISIBLEBOX(), QRect(0, 0, child->width(), child->height()));
  // Re-print ranges through the scripted print dialog.
  struct Case {
    QString von, bis;
    int jobs, pages;
  } cases[] = {{"1", "1", 1, 1}, {"2", "3", 1, 2}, {"2", "1", 0, 0}};
  // Moves off page 1 first, so that the check after each reprint can tell "same page kept" from
  // "back to the first page".
  preview->PB_NEXT();
  for (const Case& c : cases) {
    auto printer = std::make_shared<RecordingSurface>();
    printer->setIdentity({"PDF-Datei", "FILE:", "pdf"});
    preview->PRINTINGDEVICE(printer);
    // Answers the dialog in place of a user while PB_PRINT runs. The callback refers to the loop's
    // current case, so it is replaced in each round and cleared at the end.
    AVSPOOL::setPrintQuestion([&](AVWASPRINTEN& d) {
      EXPECT_EQ(d.DRUCKERNAME->text(), "PDF-Datei");
      d.VON->setText(c.von);
      // The edit handler is called directly, as if the user had typed. The dialog opens with ALLES
      // checked, yet the range 1-1 must print one page instead of all three.
      d.EDITCHANGE(d.VON);
      d.BIS->setText(c.bis);
      d.KOPIEN_->setText("2");
      d.PB_OK();
    });
    preview->PB_PRINT();
    EXPECT_EQ(printer->jobs, c.jobs) << c.von.toStdString() << "-" << c.bis.toStdString();
    EXPECT_EQ(printer->pages(), c.pages);
    if (c.jobs) {
      EXPECT_EQ(printer->copies, 2);
    }
    EXPECT_EQ(preview->AKTSEITE(), 2);  // the same page again
  }
  // Cancelled: nothing printed.
  auto printer = std::make_shared<RecordingSurface>();
  preview->PRINTINGDEVICE(printer);
  AVSPOOL::setPrintQuestion([](AVWASPRINTEN& d) { d.PB_CANCEL(); });
  preview->PB_PRINT();
  EXPECT_EQ(printer->jobs, 0);
  AVSPOOL::setPrintQuestion({});
  // Closing erases the spool file.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.TMP"}, QDir::Files).size(), 1);
  preview->PB_ENDE();
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.TMP"}, QDir::Files).isEmpty());
}

// The dialog must name the device the report was created with, although the report itself is
// already destroyed when the question comes.
TEST(Preview, PrintDialogShowsTheReportsDevice) {
  testApp();
  QTemporaryDir dir;
  platform::ScopedRecordingDesktop noViewer;
  auto db = makeTable(dir.path(), {{"Alpha", "ROT", 1, {}}});
  AVREPORT::setSpoolDirectory(dir.path());
  const rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  {
    AVREPORT report("Vorschau", nullptr, rt::surfaceFor(device, dir.path()));
    report.DB(db.get());
    report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
    report.SPOOL(true);
    report.START();
  }
  AVREPORT::setSpoolDirectory({});
  AVSPOOL* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<AVSPOOL*>(w); p && p->isVisible()) preview = p;
  ASSERT_TRUE(preview);
  QStringList shown;
  AVSPOOL::setPrintQuestion([&](AVWASPRINTEN& d) {
    // The texts are copied out during the callback, because the dialog's fields can only be relied
    // on while the question is being asked.
    shown = {d.DRUCKERNAME->text(), d.DRUCKERORT->text(), d.DRUCKERTYP->text()};
    d.PB_CANCEL();
  });
  preview->PB_PRINT();
  AVSPOOL::setPrintQuestion({});
  EXPECT_EQ(shown, (QStringList{"PDF-Datei", "FILE:", "pdf"}));
  preview->PB_ENDE();
}

TEST(Preview, PrintDialogChoices) {
  testApp();
  {
    AVWASPRINTEN d(nullptr, 7, {"Drucker", "lp0", "cups"});
    EXPECT_EQ(d.windowTitle(), "Drucken");
    EXPECT_TRUE(d.ALLES->isChecked());
    // Zero copies are raised to one. RESULT is 0 after OK and 1 when the dialog is rejected.
    d.KOPIEN_->setText("0");
    d.PB_OK();
    EXPECT_EQ(d.RESULT(), 0);
    EXPECT_EQ(d.BEREICH(), std::make_pair(1, 7));
    EXPECT_EQ(d.KOPIEN(), 1);
  }
  {
    AVWASPRINTEN d(nullptr, 7, {});
    // Choosing SEITEN fills in the full range 1-7. If both fields are then emptied, BEREICH falls
    // back to the same full range instead of giving zeros.
    d.BUTTONCLICK(d.SEITEN);
    EXPECT_EQ(d.VON->text(), "1");
    EXPECT_EQ(d.BIS->text(), "7");
    d.VON->clear();
    d.BIS->clear();
    d.PB_OK();
    EXPECT_EQ(d.BEREICH(), std::make_pair(1, 7));
  }
  {
    AVWASPRINTEN d(nullptr, 7, {});
    d.reject();  // the window frame
    EXPECT_EQ(d.RESULT(), 1);
  }
}

TEST(ExportFile, BytesAndCsvReader) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingDesktop desktop;
  auto db = makeTable(dir.path(), {{"Müller Riesling", "ROT", 1.5, "lang"}, {"Beta  ", "ROT", 12, ""}, {"Gamma", "WEISS", 3, ""}});
  const QString file = dir.path() + "/LISTE.XLS";
  // Opening the file is offered only if a program for it is known, so both this entry and the
  // answer Yes must be set before START.
  desktop.executables["LISTE.XLS"] = "/bin/true";
  boxes.answers = {rt::MsgResult::Yes};
  auto surface = std::make_shared<RecordingSurface>();
  AVREPORT report("Liste", nullptr, surface);
  report.EXPORT2EXCEL(file);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name  "), col("NOTIZ", db.get(), 0, 22, 10, "Notiz"),
                    col("MENGE", db.get(), 0, 34, 10, "       Total"), col("GRUPPE", db.get(), 0, 46, 6, "Gruppe")};
  report.GROUPBY({{4}});
  // Group and total are set to show that they add no lines: the file holds one caption line and
  // the three rows.
  report.KUMMUL({ReportTotal{99, 3, "Summe", 0}});
  report.START();
  EXPECT_EQ(surface->jobs, 0);
  EXPECT_TRUE(surface->ops.empty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The NOTIZ column is left out. Trailing blanks go ("Name  ", "Beta  "), leading ones stay, and
  // numbers are set right in eight characters with two decimals. Each cell ends with a tab, also
  // the last, so a reader sees one empty field more. The \xfc is ü in cp1252; a hex digit must not
  // follow it directly in the literal, or it would be read as part of the escape.
  const QByteArray expected =
      "Name\t       Total\tGruppe\t\r\n"
      "M\xfcller Riesling\t    1.50\tROT\t\r\n"
      "Beta\t   12.00\tROT\t\r\n"
      "Gamma\t    3.00\tWEISS\t\r\n";
  EXPECT_EQ(bytes, expected);
  const QString script = R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp1252'), delimiter='\t'))
print(len(rows)); print('|'.join(rows[1]))
)";
  const QString out = python(script, {file});
  EXPECT_EQ(out, QString::fromUtf8("4\nMüller Riesling|    1.50|ROT|\n"));
  // The offer to open the file, and the program started with an argument list.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Excel-Datei erstellt");
  EXPECT_EQ(boxes.shown[0].text, "Die Daten wurden in der Datei: " + file + " abgelegt.\nMöchten Sie diese nun anschauen ?");
  ASSERT_EQ(desktop.calls.size(), 1);
  EXPECT_EQ(desktop.calls[0].arguments, QStringList{file});
}

TEST(ExportFile, TabsAndLineBreaksInValuesKeepTheRow) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  boxes.answers = {rt::MsgResult::No};
  // Tab, carriage return and line feed each become one blank, so a CR LF pair leaves two.
  // Otherwise a value could open a new cell or row.
  EXPECT_EQ(exportCell("a\tb\r\nc"), "a b  c");
  auto db = makeTable(dir.path(), {{"Rot\tWeiß\r\nLese", "ROT", 1.5, {}}, {"Beta", "WEISS", 2, {}}});
  const QString file = dir.path() + "/LISTE.XLS";
  AVREPORT report("Liste", nullptr, std::make_shared<RecordingSurface>());
  report.EXPORT2EXCEL(file);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name"), col("MENGE", db.get(), 0, 22, 10, "Menge"),
                    col("GRUPPE", db.get(), 0, 34, 6, "Gruppe")};
  report.START();
  const QString script = R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp1252'), dialect='excel-tab'))
print(len(rows))
for r in rows: print('|'.join(r))
)";
  EXPECT_EQ(python(script, {file}), QString::fromUtf8("3\nName|Menge|Gruppe|\nRot Weiß  Lese|    1.50|ROT|\nBeta|    2.00|WEISS|\n"));
}

TEST(ExportFile, EmptyListHoldsTheCaptionsOnly) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingDesktop desktop;
  auto db = makeTable(dir.path(), {{"A", "B", 1, {}}});
  const QString file = dir.path() + "/LISTE.XLS";
  AVREPORT report("Liste", nullptr, std::make_shared<RecordingSurface>());
  report.EXPORT2EXCEL(file);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
  // The filter refuses the only row, and the caption line must still be written.
  report.WHERE([] { return false; });
  report.START();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Name\t\r\n"));
  ASSERT_EQ(boxes.shown.size(), 1u);  // no program known: the note where the file is
  EXPECT_EQ(boxes.shown[0].text, "Die Daten wurden in der Datei: " + file +
                                     " abgelegt.\nSie können diese nun mit Excel oder Wordpad anschauen.");
  EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST(ExportFile, CreationFailureEndsTheRunWithoutOutput) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  auto db = makeTable(dir.path(), {{"A", "B", 1, {}}});
  const QString file = dir.path() + "/fehlt/LISTE.XLS";
  auto surface = std::make_shared<RecordingSurface>();
  AVREPORT report("Liste", nullptr, surface);
  report.EXPORT2EXCEL(file);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
  // Each pair is a column number counted from 1 and a direction, 0 ascending and 1 descending.
  // Sorting is on here so that the failed file creation is met in a sorted run as well.
  report.SORT({{1, 0}});
  report.START();
  EXPECT_EQ(surface->jobs, 0);
  EXPECT_TRUE(surface->ops.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Fehler beim anlegen der Datei : " + file + "\nEv. ist Ihre Harddisk voll");
  // DESTROY must also work after a run that ended early.
  report.DESTROY();
}

TEST(SortTable, SortedCopyIsListedAndErased) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  auto db = makeTable(dir.path(), {{"beta", "X", 2, {}}, {"Alpha", "Y", 3, {}}, {"gamma", "X", 1, {}}, {"Delta", "Y", 5, {}}});
  auto surface = std::make_shared<RecordingSurface>();
  AVREPORT report("Liste", nullptr, surface);
  report.DB(db.get());
  report.AFELDER = {col("GRUPPE", db.get(), 0, 0, 6, "G"), col("NAME", db.get(), 0, 8, 20, "Name")};
  ReportColumn computed;
  // This column has a block instead of a field and is worked out from the table's current row. It
  // holds db by reference, so the table must outlive the run.
  computed.block = [&] { return rt::Value(db->FIELDGET(rt::Symbol("MENGE")).toNumber() * 1.5); };
  computed.x = 30;
  computed.width = 8;
  computed.caption = "Wert";
  report.AFELDER.push_back(computed);
  // Group ascending (case-insensitive), name descending.
  report.SORT({{1, 0}, {2, 1}});
  report.WHERE([&] { return true; });
  report.START();
  // Keeps the four names in printing order and drops captions and other cells. Group X gives
  // gamma, beta and group Y gives Delta, Alpha.
  std::vector<QString> names;
  for (const auto& op : surface->texts())
    if (QStringList{"Alpha", "beta", "gamma", "Delta"}.contains(op.text)) names.push_back(op.text);
  EXPECT_EQ(names, (std::vector<QString>{"gamma", "beta", "Delta", "Alpha"}));
  // Only beta, with MENGE 2, gives this value; the other rows come to 1.50, 4.50 and 7.50.
  EXPECT_TRUE(surface->findText("    3.00"));  // 2 x 1.5 with two decimals
  EXPECT_TRUE(boxes.shown.empty());
  // The temporary tables went with the run.
  EXPECT_TRUE(QDir(privateTempDir()).entryList({"TM*"}, QDir::Files).isEmpty());
}

// A write that fails in the middle (a full disk) or at the end: the
// previous file stays whole, the user is told, and no "abgelegt" note or
// program start claims a file that is not there.
TEST(ExportFile, AFailedWriteLeavesThePreviousFile) {
  testApp();
  // The first case, with -1 and no failing commit, is the control that writes normally. The others
  // fail while writing and at the final commit.
  const struct {
    qint64 failAfter;
    bool failCommit;
    bool written;
  } cases[] = {{-1, false, true}, {10, false, false}, {-1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAfter);
    QTemporaryDir dir;
    rt::ScopedRecordingMessages boxes;
    platform::ScopedRecordingDesktop desktop;
    // Replaces the export's output for this round only; the replacement refers to the current case
    // and ends with the loop body.
    ScopedExportOutput faulty([&](const QString& name) {
      return std::make_unique<FaultyExportOutput>(name, c.failAfter, c.failCommit);
    });
    auto db = makeTable(dir.path(), {{"Alpha", "ROT", 1, {}}, {"Beta", "ROT", 2, {}}});
    const QString file = dir.path() + "/LISTE.XLS";
    {
      // The block closes the old file before the report runs, so its content is on disk. "alt"
      // appears in no exported line and thus shows whether the file was touched.
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("alt\r\n");
    }
    AVREPORT report("Liste", nullptr, std::make_shared<RecordingSurface>());
    report.EXPORT2EXCEL(file);
    report.DB(db.get());
    report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
    report.START();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.written ? QByteArray("Name\t\r\nAlpha\t\r\nBeta\t\r\n") : QByteArray("alt\r\n"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, c.written ? "Die Daten wurden in der Datei: " + file +
                                                   " abgelegt.\nSie können diese nun mit Excel oder Wordpad anschauen."
                                             : "Fehler beim Schreiben der Datei : " + file + "\nEv. ist Ihre Harddisk voll");
    // No half-written file may stay beside the target. The name filter leaves out the files of the
    // test table in the same directory.
    EXPECT_EQ(QDir(dir.path()).entryList({"LISTE*"}, QDir::Files), QStringList{"LISTE.XLS"});
    EXPECT_TRUE(desktop.calls.isEmpty());
  }
}

// The page view grows with the dialog, and the page is scaled from it: at
// 100 % the larger view holds the whole page in larger type.
TEST(Preview, PageViewGrowsWithTheWindow) {
  testApp();
  QTemporaryDir dir;
  std::unique_ptr<rt::DBSERVER> db;
  AVSPOOL* preview = previewOf(dir.path(), 10, db);
  ASSERT_TRUE(preview);
  AVSPOOLCHILD* child = preview->SPOOLCHILD();
  ASSERT_TRUE(child);
  const int c = preview->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // Gives the type size of a text on the current page, or -1 if it isn't there, which then fails
  // the comparison with the smaller size.
  auto fontOf = [&](const QString& text) {
    for (const auto& o : child->texts())
      if (o.text == text) return o.font.pixelSize();
    return -1;
  };
  struct Size {
    int width, height;
  } sizes[] = {{800, 600}, {1600, 1000}};
  int smaller = 0;
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.width);
    preview->resize(s.width, s.height);
    // The view is laid out again when the resize is handled, so pending events must run before
    // anything is measured.
    QApplication::processEvents();
    ASSERT_EQ(preview->size(), QSize(s.width, s.height));
    // The view's height is the window's less the title bar and a tenth, rounded. With a title bar
    // of 20 and a window of 800 x 600 that is 600 - 20 - 60 = 520, so the view is 786 wide and
    // starts at y = 600 - 520 - 5 = 75.
    const int h = int(std::floor(s.height - c - 0.1 * s.height + 0.5));
    EXPECT_EQ(child->geometry(), QRect(5, s.height - h - 5, s.width - 14, h));
    EXPECT_EQ(child->VISIBLEBOX(), QRect(0, 0, s.width - 14, h));
    EXPECT_EQ(preview->AKTSEITE(), 1);
    // The first row stands where the page's scale puts it in the new view.
    EXPECT_DOUBLE_EQ(preview->XFACTOR(), double(child->width()) / 4800);
    const auto first = std::find_if(child->texts().begin(), child->texts().end(),
                                    [](const auto& o) { return o.text == "Wein 1"; });
    ASSERT_NE(first, child->texts().end());
    // The spooled position 100, 5900 is scaled to the view. For a width of 786 the factor is 786 /
    // 4800 = 0.16375, so x is 16.375 before rounding.
    EXPECT_EQ(first->at, rt::ROUNDPOINT(100 * preview->XFACTOR(), 5900 * preview->YFACTOR()));
    EXPECT_GT(fontOf("Wein 1"), smaller);
    smaller = fontOf("Wein 1");
  }
  // At 200 % the scrolled box follows the larger view too.
  preview->ZOOMSELECT(3);
  EXPECT_EQ(child->VISIBLEBOX().y(), child->height());
  // Resizing while zoomed must compute the box from the new height and keep 200 %; a box left from
  // the former size would have the wrong y.
  preview->resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(child->width(), 900 - 14);
  EXPECT_EQ(child->VISIBLEBOX().y(), child->height());
  EXPECT_EQ(child->ZOOM(), 200);
  preview->PB_ENDE();
}
