#pragma once
// What the list report tests share: the application, a main window double
// that is a real shell window (its dispatch reaches the registered lists),
// a builder of fixture cellars on the cellar tables, the scripted options
// dialog and a fixture that runs lists from the menu.
#include "data/cellar/tests/cellarfixture.h"
#include "platform/outside/desktop.h"
#include "print/avreport.h"
#include "print/dlgprintoption.h"
#include "print/pdf/kvpdf.h"
#include "print/printer.h"
#include "reports/registration.h"
#include "runtime/core/date.h"
#include "runtime/core/win1252.h"
#include "runtime/gui/printingdevice.h"
#include "runtime/gui/shellwindow.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/mainwindowdefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <ostream>

// Texts in test messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QApplication* reportsApp() {
  static int argc = 1;
  static char name[] = "reports_tests";
  static char* argv[] = {name, nullptr};
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  return new QApplication(argc, argv);
}

// The main window double: a shell window with the directories and settings
// the lists read.
class ReportShell : public rt::SHELLWINDOW, public MainWindowDefaults {
 public:
  QString exportDir, helpDir, exeDir, currency = QStringLiteral("CHF");
  bool zebra = false;
  std::shared_ptr<rt::PRINTINGDEVICE>& device = device_;

  QWidget* widget() override { return this; }
  QString DBSERVERPFAD() const override { return DATENPFAD; }
  QString DBPFAD() const override { return DATENPFAD; }
  QString EXEPFAD() const override { return exeDir; }
  QString EXPORTPFAD() const override { return exportDir; }
  QString HELPPFAD() const override { return helpDir; }
  QString WAEHRUNG() const override { return currency; }
  bool ZEBRAPRINT() const override { return zebra; }
  QString BARCODESCHRIFT() const override { return QStringLiteral("EAN-13 Half Height"); }
};

// What the scripted options dialog chooses: the output, a sort choice and
// direction, check boxes ("101": 1 and 3 on) and the filter rows (a range
// row as "from-to", "6" for a lone lower bound, "-1998" for a lone upper).
struct DialogScript {
  int output = 3;
  int order = 0;
  bool descending = false;
  QString boxes;
  QStringList filters;
  bool cancel = false;
};

inline void applyScript(DLGPRINTOPTION& dlg, const DialogScript& s) {
  if (s.cancel) {
    dlg.PB_CANCEL();
    return;
  }
  QRadioButton* outputs[] = {dlg.PRINT1, dlg.PRINT2, dlg.PRINT3};
  outputs[s.output - 1]->setChecked(true);
  QRadioButton* orders[] = {dlg.ORDER1, dlg.ORDER2, dlg.ORDER3, dlg.ORDER4, dlg.ORDER5};
  if (s.order > 0) orders[s.order - 1]->setChecked(true);
  (s.descending ? dlg.RB_DES : dlg.RB_ASC)->setChecked(true);
  QCheckBox* boxes[] = {dlg.WEITERE1, dlg.WEITERE2, dlg.WEITERE3};
  for (int i = 0; i < 3; ++i) boxes[i]->setChecked(i < s.boxes.size() && s.boxes[i] == u'1');
  QLineEdit* von[] = {dlg.WERT1VON, dlg.WERT2VON, dlg.WERT3VON, dlg.WERT4VON};
  QLineEdit* bis[] = {dlg.WERT1BIS, dlg.WERT2BIS, dlg.WERT3BIS, dlg.WERT4BIS};
  for (int i = 0; i < s.filters.size() && i < 4; ++i) {
    const QString f = s.filters[i];
    if (bis[i]->isVisibleTo(&dlg) && f.contains(u'-')) {
      von[i]->setText(f.section(u'-', 0, 0));
      bis[i]->setText(f.section(u'-', 1));
    } else {
      von[i]->setText(f);
    }
  }
  dlg.PB_OK();
}

// Rows of a fixture cellar, appended through the engine into the tables of
// a CellarFixture's data directory.
class CellarBuilder {
 public:
  // The data directory (DATENPFAD) of a CellarFixture, which made the tables.
  explicit CellarBuilder(const QString& dataDir = DATENPFAD) : dir_(dataDir) {}
  CellarBuilder& add(const QString& table, const FieldValues& row) {
    rows_[table].push_back(row);
    return *this;
  }
  // Every table of a JSON object {table: [ {field: value, ...}, ... ]}.
  CellarBuilder& load(const QString& jsonFile) {
    QFile f(jsonFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << jsonFile.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = tables.begin(); it != tables.end(); ++it)
      for (const QJsonValue& r : it.value().toArray()) {
        FieldValues row;
        const QJsonObject o = r.toObject();
        for (auto f = o.begin(); f != o.end(); ++f) {
          if (f.value().isString())
            row.emplace_back(f.key(), rt::Value(f.value().toString()));
          else if (f.value().isBool())
            row.emplace_back(f.key(), rt::Value(f.value().toBool()));
          else
            row.emplace_back(f.key(), rt::Value(f.value().toDouble()));
        }
        add(it.key(), row);
      }
    return *this;
  }
  // Writes what was added, table by table, in the order added. A text for
  // a date field is an ISO date ("2024-03-15"; "" the empty date).
  void write() {
    for (const auto& [table, list] : rows_) {
      rt::DBSERVER server(QDir(dir_).filePath(table + QStringLiteral(".DBF")));
      ASSERT_TRUE(server.USED()) << table.toStdString() << ": " << server.statusText().toStdString();
      for (FieldValues row : list) {
        for (auto& [name, value] : row) {
          const int pos = server.FIELDPOS(name);
          if (value.isString() && pos > 0 && server.FIELDINFO(rt::FIELDINFO_TYPE, pos).toString() == u"D")
            value = rt::Value(rt::Date::fromQDate(QDate::fromString(value.toString(), Qt::ISODate)));
        }
        ASSERT_TRUE(appendRecordWith(server, row)) << table.toStdString();
      }
      ASSERT_TRUE(server.CLOSE());
    }
    rows_.clear();
  }

  // Shorthands for the rows the frame tests need.
  CellarBuilder& wine(int id, const QString& name, int country = 0, int region = 0, int type = 0, int producer = 0) {
    return add("WEINSTAM", {{"W_ID", id}, {"NAME", name}, {"L_ID", country}, {"G_ID", region}, {"WT_ID", type},
                            {"H_ID", producer}});
  }
  CellarBuilder& vintage(int wine, int year, const QString& place = {}) {
    return add("JAHRGANG", {{"W_ID", wine}, {"JAHR", year}, {"LAGERPLATZ", place}});
  }
  CellarBuilder& stock(int wine, int year, int bottle, int count, double price = 0) {
    return add("LAGER", {{"W_ID", wine}, {"JAHR", year}, {"FL_ID", bottle}, {"MENGE", count}, {"AKTPREIS", price}});
  }
  CellarBuilder& purchase(int wine, int year, int bottle, int count, double price) {
    return add("KAUF", {{"W_ID", wine}, {"JAHR", year}, {"FT_ID", bottle}, {"MENGE", count}, {"PREIS", price}});
  }

 private:
  QString dir_;
  std::map<QString, std::vector<FieldValues>> rows_;
};

// A cellar fixture with the main window double installed, the lists
// registered and every outside effect caught: boxes, the desktop (no PDF
// viewer unless a test names one), the clock and the spool folder.
class ReportTest : public CellarFixture {
 protected:
  void SetUp() override {
    reportsApp();
    CellarFixture::SetUp();
    ASSERT_TRUE(exportDir_.isValid());
    shell.exportDir = exportDir_.path() + u'/';
    shell.helpDir = exportDir_.path() + QStringLiteral("/HILFE/");
    shell.exeDir = QStringLiteral(KELL_REPORT_PROGRAM_DIR);
    setMainWindow(&shell);
    BESITZERNAME = QStringLiteral("Hans Muster");
    KVPDF::setDefaultFontPath(QStringLiteral(KELL_REPORT_PROGRAM_DIR));
    AVREPORT::setSpoolDirectory(exportDir_.path());
    AVREPORT::setPreviewHandler([this](SpoolResult r) { spooled.push_back(std::move(r)); });
    registerReportClasses();
  }
  void TearDown() override {
    DLGPRINTOPTION::setRunner({});
    AVREPORT::setPreviewHandler({});
    AVREPORT::setSpoolDirectory({});
    KVPDF::setDefaultFontPath({});
    setMainWindow(nullptr);
    CellarFixture::TearDown();
  }

  // The golden fixture cellar.
  void loadGoldenCellar() {
    CellarBuilder().load(QStringLiteral(KELL_SOURCE_DIR "/reports/tests/golden/cellar.json")).write();
  }
  // A PDF viewer for the association lookup (the desktop seam).
  void withViewer() { desktop.executables[QStringLiteral("DUMMY.PDF")] = QStringLiteral("/bin/true"); }

  // Runs a list through the menu dispatch with a scripted dialog.
  void run(const QString& symbol, const DialogScript& script) {
    const ListReportDef* def = listReportDefinition(symbol);
    ASSERT_NE(def, nullptr) << symbol.toStdString();
    DLGPRINTOPTION::setRunner([script](DLGPRINTOPTION& dlg) { applyScript(dlg, script); });
    shell.dispatchCommand(def->menuId, symbol);
    DLGPRINTOPTION::setRunner({});
  }
  QString exportPath(const QString& symbol) const {
    return shell.exportDir + listReportDefinition(symbol)->exportFile;
  }
  QString pdfPath(const QString& symbol) const {
    return shell.exportDir + reportTitle(*listReportDefinition(symbol)) + QStringLiteral(".pdf");
  }
  // The PDF files of the export folder: the virtual PDF device writes each
  // print there as a file of its own.
  QStringList pdfsInExportDir() const {
    QStringList files = QDir(shell.exportDir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (QString& f : files) f = shell.exportDir + f;
    return files;
  }
  // Runs a list that prints on the virtual PDF device and gives the file it
  // wrote (empty when it did not write exactly one).
  QString printToPdf(const QString& symbol, const DialogScript& script) {
    const QStringList before = pdfsInExportDir();
    run(symbol, script);
    QStringList after = pdfsInExportDir();
    for (const QString& f : before) after.removeAll(f);
    return after.size() == 1 ? after.front() : QString();
  }
  static QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Files of the private temporary folder (the report data tables).
  static QStringList tempFiles() { return QDir(privateTempDir()).entryList(QDir::Files); }

  // The application comes before the shell window.
  struct AppFirst {
    AppFirst() { reportsApp(); }
  } appFirst_;
  ReportShell shell;
  QTemporaryDir exportDir_;
  platform::ScopedRecordingDesktop desktop;
  rt::ScopedTestClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
  std::vector<SpoolResult> spooled;
};

// The rows of an export file below its caption line, as cells trimmed of
// blanks (the empty cell after the last tab dropped).
inline std::vector<QStringList> exportCells(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = rt::fromAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  std::vector<QStringList> rows;
  for (int i = 1; i < lines.size(); ++i) {
    QStringList cells = lines[i].split(u'\t');
    cells.removeLast();
    for (QString& c : cells) c = c.trimmed();
    rows.push_back(cells);
  }
  return rows;
}

// Outside readers.
inline QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr,
                       const QByteArray& input = {}) {
  QProcess p;
  p.start(program, args);
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}
inline bool qpdfCheck(const QString& file) {
  int rc = -1;
  runTool("qpdf", {"--check", file}, &rc);
  return rc == 0;
}
inline QString pdfText(const QString& file, int page = 0) {
  QStringList args{"-layout"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  return runTool("pdftotext", args << file << "-");
}
inline QString pdfInfo(const QString& file) { return runTool("pdfinfo", {file}); }

// The texts a PDF's pages draw, each with the base font and size it is
// drawn in, from the page contents uncompressed by qpdf --qdf.
struct PdfTextRun {
  QString font;
  double size = 0;
  QString text;
};
inline std::vector<std::vector<PdfTextRun>> pdfTextRuns(const QString& pdf, const QString& qdf) {
  int rc = -1;
  runTool("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf}, &rc);
  EXPECT_EQ(rc, 0);
  QFile f(qdf);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLatin1(f.readAll());
  std::map<QString, QString> baseFonts;  // object number -> base font
  const QRegularExpression object(QStringLiteral("(\\d+) 0 obj\\s*<<[^>]*?/BaseFont /([\\w-]+)"));
  for (auto it = object.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    baseFonts[m.captured(1)] = m.captured(2);
  }
  std::map<QString, QString> resources;  // "F1" -> base font
  const QRegularExpression resource(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
  for (auto it = resource.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    resources[m.captured(1)] = baseFonts[m.captured(2)];
  }
  std::vector<std::vector<PdfTextRun>> pages;
  const QRegularExpression page(QStringLiteral("%% Contents for page \\d+\\n.*?stream\\n(.*?)endstream"),
                                QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression op(QStringLiteral("/(F\\d+) ([\\d.]+) Tf|\\(((?:[^()\\\\]|\\\\.)*)\\) Tj"));
  for (auto it = page.globalMatch(text); it.hasNext();) {
    const QString content = it.next().captured(1);
    std::vector<PdfTextRun> runs;
    PdfTextRun current;
    for (auto o = op.globalMatch(content); o.hasNext();) {
      const auto m = o.next();
      if (!m.captured(1).isEmpty()) {
        current.font = resources[m.captured(1)];
        current.size = m.captured(2).toDouble();
      } else {
        current.text = m.captured(3);
        runs.push_back(current);
      }
    }
    pages.push_back(runs);
  }
  return pages;
}
