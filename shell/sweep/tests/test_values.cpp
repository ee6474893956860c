// A collector's awkward values carried through every output where the
// subsystems meet: texts at their field widths with umlauts, ß, €, „quotes“,
// & < > ", leading blanks, memos with a TAB and CR LF, a wine without a
// vintage, a vintage without stock, zero and the widest numbers the fields
// hold, dates at the edges and a region chain four levels deep. Each output
// carries each value whole (or cut as its layout says), in its encoding,
// without an error box and without a byte of the tables changed by showing.
#include "sweep_fixture.h"

#include "cards/cards.h"
#include "charts/wgrafik.h"
#include "data/cellar/weinstam.h"
#include "reports/listreport.h"
#include "reports/registration.h"
#include "runtime/core/date.h"
#include "runtime/core/win1252.h"
#include "runtime/testsupport/barcodefont.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>

namespace {

using rt::Value;

QString u8(const char* s) { return QString::fromUtf8(s); }

// A text of exactly `width` characters: the awkward start, filled up with
// umlauts so that the last character is no blank.
QString fit(const char* start, int width) {
  QString s = u8(start);
  const QString fill = u8("äöüÄÖÜß");
  for (int i = 0; s.size() < width; ++i) s += fill[i % fill.size()];
  return s.left(width);
}

rt::Date ymd(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }

// The values of the cellar, named for the checks.
struct Awkward {
  QString wine = fit("„Château“ (Müller\\) & Söhne <Spät> \"€\" ß", 50);
  QString blankWine = u8(" Leerzeichen vorn");
  QString zeroWine = u8("Nullwein ohne Bestand");
  QString lonelyWine = u8("Ohne Jahrgang €");
  QString lage = fit("Lage „Im Grünen“ & <Höhe>", 30);
  QString country = fit("Österreich-Ungarn & <„Ö“>", 30);
  QString regions[4] = {fit("Großregion „A“ & <B>", 30), fit("Unterregion ä€ \"C\"", 30),
                        fit("Bereich ß & Ü <D>", 30), fit("Einzellage „É“ €", 30)};
  QString producer = fit("Weingut (Groß) \\ & <„H“> \"€\"", 30);
  QString seller = fit("Weinhändler Öß & <„V“> \"€\"", 30);
  QString type = fit("Süßwein & <„T“>", 20);
  QString style = fit("Stil „ä“ & <€>", 25);
  QString bottle = fit("Flasche „1,5 l“ & <Ü>", 30);
  QString award = fit("Preis „Gold“ & <€>", 30);
  QString grape = fit("Grüner Veltliner & <„G“>", 30);
  QString place = fit("Keller „Süd“ & <Regal> \"€\"", 50);
  QString remark = fit("Bemerkung „ä“ & <€>", 30);
  QString cellarMaster = fit("Meister Öß & <„K“>", 20);
  QString purchaseNote = fit("Kauf „ö“ & <€> ß", 20);
  QString consumeNote = fit("Trunk „ü“ & <€> ß", 20);
  QString occasion = fit("Anlass „Fest“ (Ü) \\ & <Ü> \"€\"", 30);
  QString memo = u8("Zeile eins\tmit Tab „ß“ € & < > \"\r\nZeile zwei Äöü\r\n");
  QString owner = u8("Jürgen „Groß“ & <Söhne>");
};

class ValuesSweep : public SweepRoad {
 protected:
  Awkward a;
  QMap<QString, QByteArray> before;  // the data directory once filled
  bool exporting = true;             // what the options dialog chooses

  // The program started with the awkward owner on the filled cellar.
  void startFilled() {
    shellRegWriteString(REGKEYROOT + "User", "NAME", a.owner);
    start(false);
    fill();
    before = dataFiles();
  }
  // The options dialog takes the list export while `exporting`, else the
  // output it preselects (the preview where there is one).
  void acceptPrintOptions() {
    DLGPRINTOPTION::setRunner([this](DLGPRINTOPTION& dlg) {
      ++printOptionsShown;
      for (QRadioButton* b : {dlg.PRINT1, dlg.PRINT2, dlg.PRINT3})
        if (exporting && b->text().contains("Excel")) b->setChecked(true);
      dlg.PB_OK();
    });
  }
  // No box said anything went wrong and not a byte of the tables changed.
  void expectNothingWritten() {
    EXPECT_TRUE(errors().isEmpty()) << errors();
    EXPECT_EQ(changed(before, dataFiles()), QStringList());
  }
  // The text of a PDF that qpdf finds sound.
  static QString pdfText(const QString& pdf, bool layout = true) {
    int rc = 0;
    const QString check = runTool("qpdf", {"--check", pdf}, &rc);
    EXPECT_EQ(rc, 0) << pdf.toStdString() << check.toStdString();
    QStringList args{"-enc", "UTF-8", pdf, "-"};
    if (layout) args.prepend("-layout");
    return runTool("pdftotext", args);
  }

  // The filled cellar: reference rows first (the wine's sort texts are
  // taken from them), the wines through their table class.
  void fill() {
    addRows("LAND", {{{"L_ID", Value(999)}, {"BEZEICHNUN", Value(a.country)}, {"KURZZ", Value(u8("ÄÖÜ"))}}});
    addRows("GEBIET", {{{"G_ID", Value(99991)}, {"BEZEICHNUN", Value(a.regions[0])}, {"L_ID", Value(999)}, {"OG_ID", Value(0)}},
                       {{"G_ID", Value(99992)}, {"BEZEICHNUN", Value(a.regions[1])}, {"L_ID", Value(999)}, {"OG_ID", Value(99991)}},
                       {{"G_ID", Value(99993)}, {"BEZEICHNUN", Value(a.regions[2])}, {"L_ID", Value(999)}, {"OG_ID", Value(99992)}},
                       {{"G_ID", Value(99994)}, {"BEZEICHNUN", Value(a.regions[3])}, {"L_ID", Value(999)}, {"OG_ID", Value(99993)}}});
    addRows("HERSTELL", {{{"H_ID", Value(99999)}, {"NAME", Value(a.producer)}, {"ORT", Value(fit("Örtchen & <„O“>", 30))},
                          {"PLZ", Value(u8("Ä-1 <"))}, {"STRASSE", Value(fit("Straße „S“ & <1>", 30))}, {"L_ID", Value(999)},
                          {"G_ID", Value(99994)}, {"ZUSATZ", Value(a.memo)}}});
    addRows("VERKAEUF", {{{"V_ID", Value(99999)}, {"NAME", Value(a.seller)}, {"ORT", Value(fit("Händlerort & <„O“>", 30))},
                          {"TEL", Value(u8("+49 (0) 1234 <5>"))},
                          // control characters, as another program may store them
                          {"STRASSE", Value(u8("Weg\t1\r\n2 „ß“"))}, {"ANSPRECH", Value(fit("Frau Öß & <„A“>", 30))},
                          {"KUNDENNR", Value(fit("Nr. „7“ & <€>", 20))}, {"L_ID", Value(999)}, {"BEMERKUNG", Value(a.memo)}}});
    addRows("WEINTYP", {{{"WT_ID", Value(99)}, {"BEZEICHNUN", Value(a.type)}}});
    addRows("WEINSTIL", {{{"WS_ID", Value(999)}, {"BEZEICHNUN", Value(a.style)}}});
    addRows("FLASCHEN", {{{"FT_ID", Value(99)}, {"BEZEICHNUN", Value(a.bottle)}, {"VOLUMEN", Value(99.999)}}});
    addRows("AUSZEICH", {{{"A_ID", Value(999)}, {"BEZEICHNUN", Value(a.award)}, {"ERKLAERUNG", Value(a.memo)}}});
    addRows("TRAUBEN", {{{"T_ID", Value(99999)}, {"NAME", Value(a.grape)}, {"BEMERKUNG", Value(a.memo)}}});
    addWine(99999, a.wine, 99994, 999, 99, 99999, 999, 999, 999);
    addWine(1, a.blankWine, 0, 0, 0, 0, 0, 0, 0);
    addWine(2, a.zeroWine, 99991, 999, 99, 0, 0, 0, 0);
    addWine(3, a.lonelyWine, 0, 999, 0, 0, 0, 0, 0);
    addRows("TRAUSATZ", {{{"W_ID", Value(99999)}, {"T_ID", Value(99999)}, {"ANTEIL", Value(100)}}});
    addRows("JAHRGANG", {{{"W_ID", Value(99999)}, {"JAHR", Value(1900)}, {"TREIF_VON", Value(1900)}, {"TREIF_BIS", Value(1900)},
                          {"ALKOHOL", Value(99.9)}, {"LAGERPLATZ", Value(a.place)}, {"BEMERKUNG", Value(a.remark)},
                          {"KELLERMEI", Value(a.cellarMaster)}, {"ERNTE", Value(ymd(1900, 1, 1))}, {"ABFUELLUNG", Value(ymd(2099, 12, 31))}},
                         {{"W_ID", Value(99999)}, {"JAHR", Value(2099)}, {"TREIF_VON", Value(2099)}, {"TREIF_BIS", Value(2099)},
                          {"LAGERPLATZ", Value(a.place)}},
                         {{"W_ID", Value(2)}, {"JAHR", Value(2099)}},
                         {{"W_ID", Value(2)}, {"JAHR", Value(1900)}},
                         {{"W_ID", Value(1)}, {"JAHR", Value(2000)}, {"LAGERPLATZ", Value(u8("  vorn zwei Blanks"))}}});
    addRows("LAGER", {{{"W_ID", Value(99999)}, {"JAHR", Value(1900)}, {"FL_ID", Value(99)}, {"MENGE", Value(9999)},
                       {"AKTPREIS", Value(99999.99)}},
                      {{"W_ID", Value(2)}, {"JAHR", Value(1900)}, {"FL_ID", Value(99)}, {"MENGE", Value(0)}, {"AKTPREIS", Value(0)}},
                      {{"W_ID", Value(1)}, {"JAHR", Value(2000)}, {"FL_ID", Value(99)}, {"MENGE", Value(1)}, {"AKTPREIS", Value(0.01)}}});
    addRows("KAUF", {{{"W_ID", Value(99999)}, {"JAHR", Value(1900)}, {"FT_ID", Value(99)}, {"V_ID", Value(99999)},
                      {"MENGE", Value(9999)}, {"PREIS", Value(99999.99)}, {"GEKAUFT", Value(ymd(1900, 1, 1))},
                      {"BEMERKUNG", Value(a.purchaseNote)}},
                     {{"W_ID", Value(99999)}, {"JAHR", Value(2099)}, {"FT_ID", Value(99)}, {"V_ID", Value(99999)},
                      {"MENGE", Value(1)}, {"PREIS", Value(0)}, {"GEKAUFT", Value(ymd(2099, 12, 31))}},
                     {{"W_ID", Value(2)}, {"JAHR", Value(1900)}, {"FT_ID", Value(99)}, {"MENGE", Value(1)}, {"PREIS", Value(0)}}});
    addRows("KONSUMAT", {{{"W_ID", Value(99999)}, {"JAHR", Value(1900)}, {"FT_ID", Value(99)}, {"MENGE", Value(9999)},
                          {"AUSGANG", Value(ymd(2099, 12, 31))}, {"BEMERKUNG", Value(a.consumeNote)}},
                         {{"W_ID", Value(2)}, {"JAHR", Value(1900)}, {"FT_ID", Value(99)}, {"MENGE", Value(1)},
                          {"AUSGANG", Value(ymd(1900, 1, 1))}},
                         {{"W_ID", Value(1)}, {"JAHR", Value(2000)}, {"FT_ID", Value(99)}, {"MENGE", Value(0)}}});
    addRows("DEGU", {{{"D_ID", Value(999999)}, {"W_ID", Value(99999)}, {"JAHR", Value(1900)}, {"DATUM", Value(ymd(1900, 1, 1))},
                      {"ANLASS", Value(a.occasion)}, {"GRAD", Value(99)}, {"BOUQ_PUNKT", Value(99.99)},
                      {"GESC_PUNKT", Value(99.99)}, {"ABGA_PUNKT", Value(99.99)}, {"FARB_PUNKT", Value(99.99)},
                      {"ALLG_PUNKT", Value(99.99)}, {"BESCHREIBU", Value(a.memo)}, {"DEKANTIERT", Value(true)},
                      {"TMEXPORT", Value(true)},
                      {"I_WEIN", Value(a.wine)}},
                     {{"D_ID", Value(1)}, {"W_ID", Value(2)}, {"JAHR", Value(2099)}, {"DATUM", Value(ymd(2099, 12, 31))},
                      {"TMEXPORT", Value(true)}, {"I_WEIN", Value(a.zeroWine)}},
                     {{"D_ID", Value(2)}, {"W_ID", Value(1)}, {"JAHR", Value(2000)}, {"I_WEIN", Value(a.blankWine)}}});
    addRows("JAHRBEUR", {{{"JAHR", Value(2099)}, {"G_ID", Value(99994)}, {"WT_ID", Value(99)}, {"SKALA", Value(u8("1-5"))},
                          {"TREIF_VON", Value(2099)}, {"TREIF_BIS", Value(2099)}, {"KOMMENTAR", Value(a.memo)}},
                         {{"JAHR", Value(1900)}, {"G_ID", Value(99991)}, {"WT_ID", Value(99)}, {"SKALA", Value(u8("Ä&<\"€"))}}});
    addRows("EAN", {{{"W_ID", Value(99999)}, {"JAHR", Value(1900)}, {"FT_ID", Value(99)}, {"BARCODE", Value(u8("4006381333931"))}}});
  }

  void addWine(int id, const QString& name, int region, int country, int type, int producer, int style, int award,
               int minimum) {
    WEINSTAM t(w->DBSERVERPFAD() + "WEINSTAM.DBF", Value(true), Value(false));
    ASSERT_TRUE(t.APPEND());
    const std::pair<const char*, Value> fields[] = {
        {"W_ID", Value(id)},      {"G_ID", Value(region)},      {"L_ID", Value(country)}, {"WT_ID", Value(type)},
        {"WS_ID", Value(style)},  {"H_ID", Value(producer)},    {"A_ID", Value(award)},   {"MINMENGE", Value(minimum)},
        {"NAME", Value(name)},    {"LAGE", Value(id == 99999 ? a.lage : QString())},
        {"NOTIZEN", Value(id == 99999 ? a.memo : QString())}};
    for (const auto& [field, value] : fields) ASSERT_FALSE(t.ASSIGN(rt::Symbol(field), value).isNil()) << field;
    ASSERT_TRUE(t.COMMIT());
    t.CLOSE();
  }

  // Every file of the data directory with its checksum.
  QMap<QString, QByteArray> dataFiles() const {
    QMap<QString, QByteArray> out;
    const QDir dir(w->DBSERVERPFAD());
    for (const QString& f : dir.entryList(QDir::Files)) {
      QFile file(dir.filePath(f));
      if (file.open(QIODevice::ReadOnly)) out.insert(f, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    return out;
  }
  static QStringList changed(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
    QStringList out;
    for (auto it = after.begin(); it != after.end(); ++it)
      if (before.value(it.key()) != it.value()) out << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
      if (!after.contains(it.key())) out << it.key() + " (weg)";
    return out;
  }

  static QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
  }

  // The rows of a tab-separated export as Python's csv module reads it in
  // its "excel-tab" dialect from Windows-1252 bytes, one line of cells
  // joined by " | " per row.
  static QStringList tsvRows(const QString& file) {
    int rc = 0;
    const QString out = runTool("/usr/bin/python3", {"-c", R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    for row in csv.reader(f, dialect='excel-tab'):
        print(' | '.join(c.strip() for c in row))
)", file}, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out.split('\n', Qt::SkipEmptyParts);
  }

  // Edits, boxes and memo edits that show only the start of a value of the
  // cellar: their field holds it whole, so the control must too.
  QStringList cutEdits;
  void noteCutEdits(QWidget* window, const QString& where) {
    const QStringList values{a.wine, a.lage, a.country, a.regions[0], a.regions[1], a.regions[2], a.regions[3],
                             a.producer, a.seller, a.type, a.style, a.bottle, a.award, a.grape, a.place, a.remark,
                             a.cellarMaster, a.purchaseNote, a.consumeNote, a.occasion, a.zeroWine, a.lonelyWine};
    auto check = [&](QWidget* control, const QString& shown) {
      const QString t = shown.trimmed();
      if (t.size() < 4) return;
      for (const QString& v : values)
        if (v.startsWith(t) && t.size() < v.size()) {
          const QString note = QString("%1 %2: \"%3\"").arg(where, control->objectName(), t);
          if (!cutEdits.contains(note)) cutEdits << note;
        }
    };
    for (auto* e : window->findChildren<QLineEdit*>())
      if (!qobject_cast<QComboBox*>(e->parentWidget())) check(e, e->text());
    for (auto* b : window->findChildren<QComboBox*>()) check(b, b->currentText());
    for (auto* e : window->findChildren<QPlainTextEdit*>()) check(e, e->toPlainText());
  }

  QStringList errors() const {
    QStringList out;
    for (const auto& b : boxes.shown)
      if (b.icon == rt::MsgIcon::Error || b.icon == rt::MsgIcon::Warning || b.caption == "PDF Error")
        out << b.caption + ": " + b.text;
    return out;
  }
};

// The PDF files handed to the desktop since call number `from`.
QStringList ValuesPdfs(const platform::ScopedRecordingDesktop& desktop, int from) {
  QStringList out;
  for (int i = from; i < desktop.calls.size(); ++i) {
    const auto& call = desktop.calls[i];
    if (call.what == "url" && call.target.startsWith("file:") && call.target.endsWith(".pdf"))
      out << QUrl(call.target).toLocalFile();
  }
  return out;
}

// The HTML pages and the spreadsheet lists of the export menu: every text
// of the tables whole, escaped where HTML needs it, in Windows-1252.
TEST_F(ValuesSweep, HtmlAndSpreadsheetExportsCarryEveryValue) {
  startFilled();
  boxes.fallback = rt::MsgResult::No;
  const QStringList place{a.country, a.regions[3], a.type};
  // The memo in its lines of 60, the TAB expanded to the next stop of 4.
  const QString memoLines = u8("Zeile eins  mit Tab „ß“ € & < > \"|Zeile zwei Äöü");
  const struct {
    const char* symbol;
    const char* file;
    QStringList values;
  } exports[] = {
      {"DEGUTOHTML", "Degu.htm", place + QStringList{a.wine, a.style, a.occasion, a.owner, a.regions[0], a.zeroWine,
                                                      a.blankWine.trimmed(), "01.01.1900", "31.12.2099"} +
                                     memoLines.split('|')},
      {"JAHRBEURTOHTML", "Jahrbeur.htm", {a.country, a.regions[3], a.regions[0], a.type, u8("Ä&<\"€")}},
      {"LAGERKLEINTOHTML", "LagerKlein.htm", place + QStringList{a.wine, a.style, "Lagerliste von  " + a.owner, "999899900.01", "9999"}},
      {"KELLERKLEIN2EXCEL", "EXPORT_KELLERKLEIN.XLS", place + QStringList{a.wine, a.style, "999899900.01", "9999"}},
      {"KELLERGROSS2EXCEL", "EXPORT_KELLERGROSS.XLS",
       place + QStringList{a.wine, a.style, a.regions[0], a.lage, a.producer, a.award, a.place, a.bottle, "99.9",
                           "999899900.01", "9999"}},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.symbol);
    w->dispatchCommand(0, e.symbol);
    settle();
    const QString file = w->EXPORTPFAD() + e.file;
    ASSERT_TRUE(QFileInfo::exists(file));
    QStringList cells;
    int rc = 0;
    if (QString(e.file).endsWith(".XLS")) {
      for (const QString& row : tsvRows(file)) cells << row.split(" | ");
    } else {
      // The text of the page as a browser takes it: entities resolved, every
      // unescaped "<" of a value would have started a tag instead.
      cells = runTool("/usr/bin/python3", {"-c", R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def handle_data(self, d):
        if d.strip(): print(d.strip())
p = P(convert_charrefs=True)
p.feed(open(sys.argv[1], encoding='cp1252').read())
p.close()
)", file}, &rc).split('\n');
      EXPECT_EQ(rc, 0);
      const QString tidy = runTool("tidy", {"-q", "-e", "-win1252", file}, &rc);
      EXPECT_LT(rc, 2) << tidy.toStdString();
    }
    for (const QString& v : e.values) EXPECT_TRUE(cells.contains(v)) << v.toStdString() << "\n" << cells.join('\n').toStdString();
  }
  expectNothingWritten();
}

// Every list of the list menu, exported and previewed: the export file
// holds a line per listed row with the columns of its caption line, leading
// blanks kept, in Windows-1252; the preview is a sound PDF that shows every
// number of the export whole (the widest count and price of the cellar and
// their product included).
TEST_F(ValuesSweep, ListReportsExportAndPreviewEveryValue) {
  shellRegWriteString(REGKEYROOT + "User", "WAEHRUNG", u8("€"));
  startFilled();
  acceptPrintOptions();
  boxes.fallback = rt::MsgResult::Yes;
  const QRegularExpression number("^-?[0-9]+(\\.[0-9]+)?$");
  int numbersChecked = 0;
  for (const ListReportDef& def : listReportDefinitions()) {
    SCOPED_TRACE(def.symbol.toStdString());
    const QString file = w->EXPORTPFAD() + def.exportFile;
    QFile::remove(file);
    exporting = true;
    w->dispatchCommand(def.menuId, def.symbol);
    settle();
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = rt::fromAnsi(f.readAll());
    EXPECT_TRUE(text.endsWith("\t\r\n"));
    const QStringList rows = tsvRows(file);
    ASSERT_FALSE(rows.isEmpty());
    const int columns = int(rows[0].count(" | "));
    QStringList numbers;
    for (const QString& row : rows) {
      EXPECT_EQ(int(row.count(" | ")), columns) << row.toStdString();
      for (const QString& cell : row.split(" | "))
        if (number.match(cell).hasMatch()) numbers << cell;
    }
    // The leading blank of a name stays.
    if (text.contains(a.blankWine.trimmed())) {
      EXPECT_TRUE(text.contains("\t" + a.blankWine) || text.contains("\n" + a.blankWine));
    }
    if (!def.withPreview) continue;
    exporting = false;
    const int from = int(desktop.calls.size());
    w->dispatchCommand(def.menuId, def.symbol);
    settle();
    const QStringList pdfs = ValuesPdfs(desktop, from);
    ASSERT_EQ(pdfs.size(), 1);
    const QStringList shown = pdfText(pdfs[0]).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // A number shows whole, or with fewer decimals where its column is narrower.
    for (const QString& n : numbers) {
      bool found = shown.contains(n);
      for (int d = int(n.section('.', 1).size()) - 1; d >= 0 && !found; --d)
        found = shown.contains(QString::number(n.toDouble(), 'f', d));
      EXPECT_TRUE(found) << n.toStdString() << "\n" << shown.join(' ').toStdString();
      ++numbersChecked;
    }
    EXPECT_TRUE(shown.contains(a.owner.section(' ', 0, 0))) << shown.join(' ').toStdString();
    if (def.titleWithCurrency) {
      EXPECT_TRUE(shown.contains(u8("€"))) << shown.join(' ').toStdString();
    }
    // The PDF's own string syntax ( ) \\ in a value is escaped, not taken for syntax.
    if (text.contains(a.wine.left(12))) {
      EXPECT_TRUE(shown.join(' ').contains(a.wine.left(12))) << shown.join(' ').toStdString();
    }
  }
  EXPECT_GT(numbersChecked, 80);
  expectNothingWritten();
}

// Every text a window shows now: its edits, boxes, labels, memo edits and
// the cells of its grids and trees.
QStringList shownTexts(QWidget* window) {
  QStringList out;
  for (auto* e : window->findChildren<QLineEdit*>()) out << e->text();
  for (auto* e : window->findChildren<QPlainTextEdit*>()) out << e->toPlainText();
  for (auto* b : window->findChildren<QComboBox*>()) out << b->currentText();
  for (auto* l : window->findChildren<QLabel*>()) out << l->text();
  for (auto* v : window->findChildren<QAbstractItemView*>()) {
    QAbstractItemModel* m = v->model();
    if (!m) continue;
    for (int r = 0; r < std::min(m->rowCount(), 200); ++r)
      for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data(Qt::DisplayRole).toString();
  }
  for (auto* t : window->findChildren<QTreeWidget*>())
    for (QTreeWidgetItemIterator it(t); *it; ++it)
      for (int c = 0; c < t->columnCount(); ++c) out << (*it)->text(c);
  return out;
}

// The windows of the menu over the filled cellar, each walked through its
// records and closed: every value shows whole somewhere (trimmed of the
// blanks its field pads it with), no box and not a byte of the tables
// changed.
TEST_F(ValuesSweep, WindowsShowEveryValueWholeAndWriteNothing) {
  startFilled();
  const QStringList windows = {"WLAND",  "WWEINTYP", "WWEINSTIL", "WTRAUBEN", "WFLASCHEN",   "WHERSTELLER",
                               "WVERKAEUFER", "WAUSZEICH", "WWEIN", "WDEGU", "WLAGAUS", "WBARETI",
                               "WBESTELLUNG", "WJAHRBEUR", "WPASSENDESPEISEN", "WLABEL"};
  QSet<QString> shown;
  int extrasShown = 0;
  for (const QString& symbol : windows) {
    SCOPED_TRACE(symbol.toStdString());
    w->dispatchCommand(0, symbol);
    settle();
    rt::CHILDAPPWINDOW* child = w->activeChild();
    ASSERT_TRUE(child) << openWindows();
    QPointer<rt::CHILDAPPWINDOW> guard(child);
    for (const QString& t : shownTexts(child)) shown << t.trimmed();
    w->dispatchCommand(0, "GOTOP");
    settle();
    for (int i = 0; i < 12 && guard; ++i) {
      // Every page of the window's tabs shown in turn.
      for (QTabWidget* tabs : child->findChildren<QTabWidget*>()) {
        const int current = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
          tabs->setCurrentIndex(page);
          settle();
          for (const QString& t : shownTexts(child)) shown << t.trimmed();
          noteCutEdits(child, symbol);
        }
        tabs->setCurrentIndex(current);
        settle();
      }
      for (const QString& t : shownTexts(child)) shown << t.trimmed();
      noteCutEdits(child, symbol);
      // The wine window's extra data of the vintage shown.
      auto* more = child->findChild<QPushButton*>("PB_ZUSATZ");
      if (more && more->isEnabled()) {
        more->click();
        settle();
        rt::CHILDAPPWINDOW* extra = w->activeChild();
        if (extra && extra != child) {  // a wine without vintages has none
          ++extrasShown;
          noteCutEdits(extra, "WJAHRZU");
          for (const QString& t : shownTexts(extra)) shown << t.trimmed();
          w->dispatchCommand(0, "ENDWINDOW");
          settle();
        }
      }
      w->dispatchCommand(0, "SKIPNEXT");
      settle();
    }
    w->dispatchCommand(0, "ENDWINDOW");
    settle();
    EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  }
  const QString memo = QString(a.memo).replace("\r\n", "\n").trimmed();
  for (const QString& v : {a.wine, a.blankWine.trimmed(), a.zeroWine, a.lonelyWine, a.lage, a.country, a.regions[0],
                           a.regions[3], a.producer, a.seller, a.type, a.style, a.bottle, a.award, a.grape, a.place,
                           a.remark, a.cellarMaster, a.purchaseNote, a.consumeNote, a.occasion, memo,
                           QString("99999.99"), QString("9999"), QString("99.9"), QString("99.999"), QString("999"),
                           QString("01.01.1900"), QString("31.12.2099"), QString("99.99")})
    EXPECT_TRUE(shown.contains(v)) << v.toStdString();
  EXPECT_GE(extrasShown, 3);
  EXPECT_TRUE(cutEdits.isEmpty()) << cutEdits;
  expectNothingWritten();
}

// The explorer: every node of its tree opened and chosen; the tree and the
// list show every value whole, the region chain to its fourth level, and
// nothing is written.
TEST_F(ValuesSweep, ExplorerListsEveryValueWhole) {
  startFilled();
  w->dispatchCommand(0, "WEXPLORER");
  settle();
  auto* explorer = qobject_cast<WEXPLORER*>(w->IFCHILDWINDOW("_WEXPLORER"));
  ASSERT_TRUE(explorer);
  QSet<QString> shown;
  QList<QTreeWidgetItem*> queue;
  rt::TREEVIEW* tree = explorer->TREEVIEW();
  for (int i = 0; i < tree->topLevelItemCount(); ++i) queue << tree->topLevelItem(i);
  int visited = 0;
  while (!queue.isEmpty() && visited < 400) {
    QTreeWidgetItem* item = queue.takeFirst();
    ++visited;
    tree->setCurrentItem(item);
    settle();
    item->setExpanded(true);
    settle();
    shown << item->text(0).trimmed();
    for (const QString& row : explorerRows(explorer))
      for (const QString& cell : row.split(" | ")) shown << cell.trimmed();
    for (int i = 0; i < item->childCount(); ++i) queue << item->child(i);
  }
  for (const QString& v : {a.wine, a.blankWine.trimmed(), a.zeroWine, a.lonelyWine, a.country, a.regions[0],
                           a.regions[1], a.regions[2], a.regions[3], a.producer, a.seller, a.type, a.bottle,
                           a.grape, a.place, a.occasion, QString("9999"), QString("99999.99"), QString("999899900.01"),
                           QString("499.95"), QString("99.999"), QString("01.01.1900"), QString("31.12.2099")})
    EXPECT_TRUE(shown.contains(v)) << v.toStdString();
  w->dispatchCommand(0, "ENDWINDOW");
  settle();
  expectNothingWritten();
}

// The exchange export: the archive is sound and its table, read by an
// outside reader, holds every value of the marked tastings whole.
TEST_F(ValuesSweep, ExchangeExportCarriesEveryValue) {
  startFilled();
  boxes.fallback = rt::MsgResult::No;
  w->dispatchCommand(0, "DEGUTOTM");
  settle();
  const QString zip = w->EXPORTPFAD() + "DEGUEXCH.ZIP";
  ASSERT_TRUE(QFileInfo::exists(zip)) << boxTexts();
  int rc = 0;
  const QString test = runTool("unzip", {"-t", zip}, &rc);
  EXPECT_EQ(rc, 0) << test.toStdString();
  QTemporaryDir out;
  runTool("unzip", {"-o", zip, "-d", out.path()}, &rc);
  ASSERT_EQ(rc, 0);
  const QString rows = runTool("/usr/bin/python3", {"-c", R"(
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp1252'); t.open()
for r in t:
    print('ROW')
    for f in t.field_names:
        v = r[f]
        print(f + '=' + (v.rstrip() if isinstance(v, str) else repr(v)).replace('\r', '<CR>').replace('\n', '<LF>').replace('\t', '<TAB>'))
t.close()
)", out.path() + "/DEGUEXCH.DBF"}, &rc);
  ASSERT_EQ(rc, 0) << rows.toStdString();
  // The rows by their tasting number, each as field=value lines.
  QMap<QString, QStringList> byTasting;
  for (const QString& row : rows.split("ROW\n", Qt::SkipEmptyParts)) {
    const QStringList fields = row.split('\n', Qt::SkipEmptyParts);
    for (const QString& f : fields)
      if (f.startsWith("origin_did=")) byTasting.insert(f.mid(11), fields);
  }
  ASSERT_EQ(byTasting.keys(), QStringList({"1", "999999"})) << rows.toStdString();
  auto has = [](const QString& field, const QString& value) { return field + "=" + value; };
  const QString memo = QString(a.memo).trimmed().replace("\r", "<CR>").replace("\n", "<LF>").replace("\t", "<TAB>");
  for (const QString& expected :
       {has("name", a.wine), has("gebiet", a.regions[3]), has("land", a.country), has("lage", a.lage),
        has("typ", a.type), has("jahr", "1900"), has("tr_1", a.grape), has("tr_1ant", "100"),
        has("herstell", a.producer), has("auszeich", a.award), has("eindruck", memo), has("v_name", a.seller),
        has("v_ort", (QString(6, ' ') + u8("Händlerort & <„O“>äöüÄÖÜßäöüÄÖ")).left(30)), has("preis", "99999.99"),
        has("flasche", a.bottle), has("deg_dat", "datetime.date(1900, 1, 1)"), has("preis_dat", "datetime.date(1900, 1, 1)"),
        has("deg_temp", "99"), has("owner", " " + a.owner)})
    EXPECT_TRUE(byTasting["999999"].contains(expected)) << expected.toStdString() << "\n" << rows.toStdString();
  for (const QString& expected : {has("name", a.zeroWine), has("gebiet", a.regions[0]), has("jahr", "2099"),
                                  has("deg_dat", "datetime.date(2099, 12, 31)")})
    EXPECT_TRUE(byTasting["1"].contains(expected)) << expected.toStdString() << "\n" << rows.toStdString();
  expectNothingWritten();
}

// The seven charts: each opens on the cellar's values, draws its labels and
// closes without a box.
TEST_F(ValuesSweep, ChartsShowTheCellarsValues) {
  startFilled();
  // Labels trimmed, then the values that are not 0 in their order.
  const struct {
    const char* symbol;
    QStringList labels;
    std::vector<double> values;
  } charts[] = {
      {"GFLASCHENPROLAND", {"", a.country}, {1, 9999}},
      {"GVOLUMENPROLAND", {"", a.country}, {99.999, 9999 * 99.999}},
      {"GFLASCHENPROTYP", {"", a.type}, {1, 9999}},
      {"GWERTPROLAND", {a.country}, {9999 * 99999.99}},
      {"GAKTWERTPROLAND", {"", a.country}, {0.01, 9999 * 99999.99}},
      // The wine without a type under "diverse", the type 99 on its own.
      {"GALTERSSTRUKTUR", {"diverse", a.type}, {1, 9999}},
      {"GVERBRAUCH", {a.type}, {}},
  };
  for (const auto& c : charts) {
    SCOPED_TRACE(c.symbol);
    w->dispatchCommand(0, c.symbol);
    settle();
    const QList<WGRAFIK*> open = w->findChildren<WGRAFIK*>();
    ASSERT_EQ(open.size(), 1);
    WGRAFIK* chart = open[0];
    chart->resize(900, 700);
    chart->grab();
    QStringList labels;
    for (const QString& l : chart->BEZEICHNUNGEN()) labels << l.trimmed();
    EXPECT_EQ(labels, c.labels);
    std::vector<double> values;
    for (const auto& series : chart->WERTE())
      for (double d : series)
        if (d != 0) values.push_back(d);
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-6);
    chart->close();
    delete chart;
    settle();
  }
  expectNothingWritten();
}

// The wine card and the tasting card of the widest wine, every section
// chosen in their dialogs (opened by the windows' print commands), printed
// on the virtual PDF device: a sound PDF with every value whole.
TEST_F(ValuesSweep, CardsCarryEveryValue) {
  ASSERT_TRUE(rt::testsupport::registerBuildTreeBarcodeFont());
  startFilled();
  for (const char* dialog : {"WEINKARTENDIALOG", "DEGUKARTENDIALOG"})
    dialogs.script(dialog, [](ZIMODLGWINDOW& d) {
      for (QCheckBox* box : d.findChildren<QCheckBox*>()) box->setChecked(true);
      d.findChild<QPushButton*>("PB_PRINT")->click();
    });
  // Each window to the record of the widest wine, then its print command.
  const std::pair<const char*, QString> windows[] = {{"WWEIN", a.wine}, {"WDEGU", a.wine}};
  for (const auto& [symbol, name] : windows) {
    w->dispatchCommand(0, symbol);
    settle();
    rt::CHILDAPPWINDOW* child = w->activeChild();
    ASSERT_TRUE(child) << symbol;
    w->dispatchCommand(0, "GOTOP");
    settle();
    for (int i = 0; i < 10 && !shownTexts(child).contains(name); ++i) {
      w->dispatchCommand(0, "SKIPNEXT");
      settle();
    }
    ASSERT_TRUE(shownTexts(child).contains(name)) << symbol;
    w->dispatchCommand(0, "PRINT");
    settle();
    w->dispatchCommand(0, "ENDWINDOW");
    settle();
  }
  ASSERT_EQ(cards->runs.size(), 2u) << boxTexts();
  EXPECT_EQ(cards->runs[0].wineId, 99999);
  EXPECT_EQ(cards->runs[1].tastingId, 999999);
  // The recorded runs printed for real.
  surfaces.reset();
  const auto device = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName());
  QStringList texts;
  for (const CardRun& run : cards->runs) {
    QTemporaryDir out;
    rt::ScopedSurfaceHook onPdf(rt::surfaceFor(*device, out.path()));
    if (run.tastingId)
      DEGUKARTE(run.jobName, run.owner, device, run.wineId, run.tastingId, run.flags).START();
    else
      WEINKARTE(run.jobName, run.owner, device, run.wineId, run.flags).START();
    const QStringList files = QDir(out.path()).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    const QString pdf = out.filePath(files[0]);
    texts << pdfText(pdf, false);
  }
  ASSERT_EQ(texts.size(), 2);
  const QString memoLine = u8("Zeile eins mit Tab „ß“ € & < > \"");
  const QStringList both{a.wine, a.producer, a.type, a.award, a.style, a.country, a.regions[0], a.regions[3], a.lage,
                         a.grape, memoLine, u8("Zeile zwei Äöü"), "Kellaris 5.30/ " + a.owner, "499.95"};
  const QStringList wineCard{"99999.99", "9999", "99.9", "01.01.1900", "31.12.2099", a.seller, a.purchaseNote,
                             a.occasion, a.place.left(20), u8("%`@63HA|SSSYSq")};
  const QStringList tastingCard{"99°C", a.occasion, "Punkte: 99.99", "01.01.1900"};
  for (const QString& v : both + wineCard) EXPECT_TRUE(texts[0].contains(v)) << v.toStdString() << "\n" << texts[0].toStdString();
  for (const QString& v : both + tastingCard) EXPECT_TRUE(texts[1].contains(v)) << v.toStdString() << "\n" << texts[1].toStdString();
  expectNothingWritten();
}

// A received note of awkward values in the exchange viewer and its
// printout: shown and printed whole, nothing written.
TEST_F(ValuesSweep, ExchangeViewerShowsAndPrintsAReceivedNoteWhole) {
  startFilled();
  const QString memo = QString(a.memo);
  addRows("DEGUEXCH", {{{"DE_ID", Value(999999)}, {"NAME", Value(a.wine)}, {"GEBIET", Value(a.regions[3])},
                        {"LAND", Value(a.country)}, {"LAGE", Value(a.lage)}, {"TYP", Value(a.type)}, {"JAHR", Value(1900)},
                        {"TR_1", Value(a.grape)}, {"TR_1ANT", Value(100)}, {"TREIF_VON", Value(1900)},
                        {"TREIF_BIS", Value(2099)}, {"DEG_DAT", Value(ymd(1900, 1, 1))}, {"DEG_TEMP", Value(99)},
                        {"DEKANT", Value(true)}, {"OWNER", Value(fit("Anna „Ö“ & <B>", 30))},
                        {"V_NAME", Value(a.seller)}, {"V_ORT", Value(fit("1234  Örtchen & <„O“>", 30))},
                        {"V_LAND", Value(a.country)}, {"PREIS", Value(99999.99)}, {"PREIS_DAT", Value(ymd(2099, 12, 31))},
                        {"WAEHRUNG", Value(u8("€&<"))}, {"HERSTELL", Value(a.producer)}, {"FLASCHE", Value(a.bottle)},
                        {"AUSZEICH", Value(a.award)}, {"AUSSEHEN", Value(memo)}, {"BOUQUET", Value(memo)},
                        {"GESCHMACK", Value(memo)}, {"PASSEND", Value(memo)}, {"EINDRUCK", Value(memo)},
                        {"GRAFIKTYP", Value("B")}}});
  before = dataFiles();
  std::shared_ptr<rt::RecordingSurface> printed;
  surfaces.reset();  // the fixture's hook gives way to one that keeps its surface
  surfaces = std::make_unique<rt::ScopedSurfaceHook>([&printed](const rt::PRINTINGDEVICE& device) -> std::shared_ptr<rt::PrintSurface> {
    printed = rt::recordingSurfaceFor(device);
    return printed;
  });
  w->dispatchCommand(0, "WDEGUEX");
  settle();
  rt::CHILDAPPWINDOW* viewer = w->activeChild();
  ASSERT_TRUE(viewer) << openWindows();
  w->dispatchCommand(0, "GOTOP");
  settle();
  QSet<QString> shown;
  for (const QString& t : shownTexts(viewer)) shown << t.trimmed();
  w->dispatchCommand(16880, "PRINT");
  settle();
  w->dispatchCommand(0, "ENDWINDOW");
  settle();
  const QString memoShown = QString(memo).replace("\r\n", "\n").trimmed();
  for (const QString& v : {a.wine, a.regions[3], a.country, a.lage, a.type, a.grape, a.seller, a.producer, a.bottle,
                           a.award, memoShown, QString("99999.99"), QString("01.01.1900"), QString("31.12.2099")})
    EXPECT_TRUE(shown.contains(v) || [&] {
      for (const QString& t : shown)
        if (t.contains(v)) return true;
      return false;
    }()) << v.toStdString();
  ASSERT_TRUE(printed) << boxTexts();
  QString onPaper;
  for (const auto& op : printed->ops)
    if (op.kind == rt::RecordingSurface::Kind::Text) onPaper += op.text + "\n";
  // The printout is the buyer's reminder: the wine, its origin and where to buy it.
  for (const QString& v : {a.wine, a.country, a.regions[3], a.type, a.award, a.grape, a.producer, a.seller, a.bottle,
                           u8("1234  Örtchen & <„O“>äöüÄÖÜßäö"), u8("Preis : 99999.99 €&< per:31.12.2099")})
    EXPECT_TRUE(onPaper.contains(v)) << v.toStdString() << "\n" << onPaper.toStdString();
  expectNothingWritten();
}

// The list print of every reference window, exported and previewed: the
// export holds each value whole, the preview is a sound PDF.
TEST_F(ValuesSweep, ReferenceListsExportAndPreviewEveryValue) {
  startFilled();
  acceptPrintOptions();
  boxes.fallback = rt::MsgResult::No;
  const struct {
    const char* symbol;
    QStringList values;
  } windows[] = {
      {"WLAND", {a.country, a.regions[0], a.regions[1], a.regions[2], a.regions[3]}},
      {"WWEINTYP", {a.type}},
      {"WWEINSTIL", {a.style}},
      {"WTRAUBEN", {a.grape}},
      {"WFLASCHEN", {a.bottle, "99.999"}},
      {"WHERSTELLER", {a.producer}},
      {"WVERKAEUFER", {a.seller, fit("Frau Öß & <„A“>", 30), fit("Nr. „7“ & <€>", 20), a.country, u8("Weg 1  2 „ß“")}},
      {"WAUSZEICH", {a.award}},
      {"WBESCHREIBUNG", {}}, {"WSPEISEN", {}}, {"WFARBE", {}}, {"WEINHEIT", {}}, {"WTRAUGUT", {}},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.symbol);
    w->dispatchCommand(0, window.symbol);
    settle();
    const QDir exportDir(w->EXPORTPFAD());
    for (const QString& f : exportDir.entryList({"*.XLS"}, QDir::Files)) QFile::remove(exportDir.filePath(f));
    exporting = true;
    w->dispatchCommand(16880, "PRINT");
    settle();
    const QStringList files = exportDir.entryList({"*.XLS"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QStringList rows = tsvRows(exportDir.filePath(files[0]));
    ASSERT_FALSE(rows.isEmpty());
    QStringList cells;
    for (const QString& row : rows) {
      EXPECT_EQ(row.count(" | "), rows[0].count(" | ")) << row.toStdString();
      cells << row.split(" | ");
    }
    for (const QString& v : window.values) EXPECT_TRUE(cells.contains(v)) << v.toStdString() << "\n" << rows.join('\n').toStdString();
    exporting = false;
    const int from = int(desktop.calls.size());
    w->dispatchCommand(16880, "PRINT");
    settle();
    const QStringList pdfs = ValuesPdfs(desktop, from);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfText(pdfs[0]).contains(a.owner));
    w->dispatchCommand(0, "ENDWINDOW");
    settle();
  }
  expectNothingWritten();
}

// The label sheet: every coded stock position on a label, the wine's name,
// its year and producer and the barcode's print code whole.
TEST_F(ValuesSweep, LabelSheetPrintsEveryLineWhole) {
  startFilled();
  w->dispatchCommand(0, "WBARETI");
  settle();
  rt::CHILDAPPWINDOW* window = w->activeChild();
  ASSERT_TRUE(window) << openWindows();
  QStringList listed;
  for (auto* l : window->findChildren<QListWidget*>())
    for (int r = 0; r < l->count(); ++r) listed << l->item(r)->text();
  EXPECT_TRUE(listed.join('\n').contains(a.wine)) << listed.join('\n').toStdString();
  // The default printer's surface is a plain function: its sheets are kept here.
  static std::vector<std::shared_ptr<rt::RecordingSurface>> sheets;
  sheets.clear();
  rt::setDefaultSurfaceFactory([]() -> std::shared_ptr<rt::PrintSurface> {
    sheets.push_back(std::make_shared<rt::RecordingSurface>(rt::a4Sheet()));
    return sheets.back();
  });
  click(window, "PB_ALL");
  click(window, "PB_PRINT");
  rt::setDefaultSurfaceFactory(nullptr);
  QStringList printed;
  for (const auto& sheet : sheets)
    for (const auto& op : sheet->ops)
      if (op.kind == rt::RecordingSurface::Kind::Text) printed << op.text;
  for (const QString& v : {a.wine, "1900 - " + a.producer, u8("%`@63HA|SSSYSq")})
    EXPECT_TRUE(printed.contains(v)) << v.toStdString() << "\n" << printed.join('\n').toStdString();
  w->dispatchCommand(0, "ENDWINDOW");
  settle();
  expectNothingWritten();
}

}  // namespace
