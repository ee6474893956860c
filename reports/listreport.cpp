#include "reports/listreport.h"

#include "print/avreport.h"
#include "print/dlgprintoption.h"
#include "reports/zedaroduzez.h"
#include "runtime/core/strings.h"
#include "runtime/data/dbserver.h"
#include "runtime/dbf/dbf.h"
#include "runtime/gui/printingdevice.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/tablehelpers.h"

#include <QDir>

namespace {

const TextFilter& noText() {
  static const TextFilter none;
  return none;
}
const RangeFilter& noRange() {
  static const RangeFilter none;
  return none;
}

// A directory setting followed by a file name.
QString inDirectory(const QString& dir, const QString& file) {
  if (dir.isEmpty() || dir.endsWith(u'/') || dir.endsWith(u'\\')) return dir + file;
  return dir + u'/' + file;
}

ReportChoices readChoices(const DLGPRINTOPTION& dlg, const ListReportDef& def) {
  ReportChoices c;
  c.output = dlg.GETPRINT();
  // Without a preview the dialog's second choice is the export.
  if (!def.withPreview && c.output == 2) c.output = 3;
  if (!def.sortChoices.empty()) {
    c.order = dlg.GETORDER();
    c.direction = dlg.GETORDERDIRECTION();
  }
  for (int i = 1; i <= int(def.checkBoxes.size()); ++i) c.boxes.push_back(dlg.GETWEITERE(i));
  for (int i = 1; i <= int(def.filterRows.size()); ++i) {
    if (def.filterRows[size_t(i - 1)].second) {
      const auto [from, to] = dlg.GETWERTEBEREICH(i);
      c.texts.emplace_back();
      c.ranges.emplace_back(from, to);
    } else {
      c.texts.emplace_back(dlg.GETWERTE(i));
      c.ranges.emplace_back();
    }
  }
  return c;
}

// A landscape list turns the shared device and puts its orientation back
// when the run ends, whichever way it ends.
class LandscapeTurn {
 public:
  explicit LandscapeTurn(std::shared_ptr<rt::PRINTINGDEVICE> device) : device_(std::move(device)) {
    if (!device_) return;
    previous_ = device_->ORIENTATION();
    device_->ORIENTATION(rt::DeviceMode::LANDSCAPE);
  }
  ~LandscapeTurn() {
    if (device_) device_->ORIENTATION(previous_);
  }
  LandscapeTurn(const LandscapeTurn&) = delete;
  LandscapeTurn& operator=(const LandscapeTurn&) = delete;

 private:
  std::shared_ptr<rt::PRINTINGDEVICE> device_;
  int previous_ = rt::DeviceMode::PORTRAIT;
};

// The report data table of one run: created in the private temporary
// folder, closed and erased when the run ends.
class ReportDataTable {
 public:
  bool create(const std::vector<ReportField>& fields) {
    file_ = GETTEMPDBF();
    std::vector<rt::dbf::DbfField> structure;
    for (const ReportField& f : fields) {
      rt::dbf::DbfField d;
      d.name = f.name.toUpper();
      d.type = f.type;
      d.length = f.length;
      d.decimals = f.decimals;
      structure.push_back(d);
    }
    if (!CREATETEMPDBF(file_, structure)) return false;
    server_ = std::make_unique<rt::DBSERVER>(file_, rt::Value(false), rt::Value(false), rt::Value("DBFCDX"));
    // (The run's own file, erased after it: its rows go to disk in large pieces.)
    if (server_->USED()) server_->table().setWriteBehind(true);
    return server_->USED();
  }
  ~ReportDataTable() {
    if (server_) server_->CLOSE();
    server_.reset();
    if (!file_.isEmpty()) AV_FERASE(file_);
  }
  rt::DBSERVER& server() { return *server_; }
  const QString& file() const { return file_; }

 private:
  QString file_;
  std::unique_ptr<rt::DBSERVER> server_;
};

QString stopText(const ListReportDef& def, const QString& why) {
  return QStringLiteral("Die Liste „%1“ kann nicht erstellt werden: %2").arg(def.menuCaption, why);
}

void setUpReport(AVREPORT& report, const ListReportDef& def, const ReportChoices& choices, rt::DBSERVER& db,
                 const ReportScan* direct, MainWindowAccess& main) {
  std::vector<ReportColumnDef> columns = def.columns;
  std::vector<ReportTotalDef> totals = def.totals;
  if (def.tailor) def.tailor(columns, totals, choices);
  ReportSortDef sort = def.fixedSort;
  if (!def.sortChoices.empty()) {
    const int n = choices.order >= 1 && choices.order <= int(def.sortChoices.size()) ? choices.order
                                                                                        : def.preselectedSort;
    sort = def.sortChoices[size_t(n - 1)];
    for (auto& key : sort.keys) key.second = choices.direction;
  }
  report.GROUPBY(sort.groupBy);
  std::vector<ReportTotal> kummul;
  for (const ReportTotalDef& t : totals) {
    ReportTotal total;
    total.level = t.level;
    total.column = t.column;
    total.caption = t.caption;
    total.captionX = t.x;
    kummul.push_back(total);
  }
  report.KUMMUL(std::move(kummul));
  report.SORT(sort.keys);
  if (!sort.pageBreaks.empty()) report.PAGEBREAKS(sort.pageBreaks);
  report.TITEL(reportTitle(def));
  report.SOFTWAREVERSION(QString::fromLatin1(kReportSoftwareVersion));
  report.EIGENTUEMER(BESITZERNAME);
  const rt::FontPtr normal = rt::PRINTFONT::standard(def.normalFont);
  const rt::FontPtr caption = rt::PRINTFONT::standard(def.captionFont, true, true);
  report.NORMALFONT(normal);
  report.UEBERFONT(caption);
  report.TOTALFONT(normal);
  report.ZEBRA(def.zebra && main.ZEBRAPRINT());
  report.MARGIN(1);
  db.GOTOP();
  report.DB(&db);

  report.AFELDER.clear();
  for (size_t i = 0; i < columns.size(); ++i) {
    const ReportColumnDef& d = columns[i];
    ReportColumn c;
    c.server = d.table.isEmpty() ? &db : direct ? direct->table(d.table) : nullptr;
    if (!d.tableField.isEmpty()) {
      c.field = rt::Symbol(d.tableField);
    } else if (d.computed) {
      c.block = [&report, i, fn = d.computed, width = d.width]() -> rt::Value {
        const rt::DBSERVER* row = report.AFELDER[i].server;
        if (!row) return {};
        rt::Value v = fn(*row);
        return v.isString() ? rt::Value(rt::Left(v.toString(), width)) : v;
      };
    } else {
      c.field = db.FIELDSYM(d.field);
    }
    c.line = d.line;
    c.x = d.x;
    c.width = d.width;
    c.caption = d.caption;
    if (d.inCaptionFont) c.font = caption;
    if (d.font) c.font = d.font();
    report.AFELDER.push_back(std::move(c));
  }
  for (const ReportColumn& c : report.AFELDER)
    if (c.font) report.REGISTERFELDFONT(c.font);
  report.FONT(normal);

  std::vector<ReportWhereDef> where;
  for (const ReportWhereDef& w : def.where)
    if (choices.text(w.filterRow).active() || choices.range(w.filterRow).active()) where.push_back(w);
  if (!where.empty() || def.rule) {
    report.WHERE([&report, where, choices, rule = def.rule] {
      for (const ReportWhereDef& w : where) {
        const rt::Value v = report.columnValue(w.column);
        if (!choices.text(w.filterRow).passes(v.isString() ? v.toString() : QString())) return false;
        if (!choices.range(w.filterRow).passes(v.isNumber() ? v.toNumber() : 0.0)) return false;
      }
      return !rule || rule([&report](int column) { return report.columnValue(column); });
    });
  }
}

}  // namespace

namespace {
bool shortcuts = true;
}  // namespace

void setScanShortcuts(bool on) { shortcuts = on; }
bool scanShortcuts() { return shortcuts; }

const TextFilter& ReportChoices::text(int row) const {
  return row >= 1 && row <= int(texts.size()) ? texts[size_t(row - 1)] : noText();
}

const RangeFilter& ReportChoices::range(int row) const {
  return row >= 1 && row <= int(ranges.size()) ? ranges[size_t(row - 1)] : noRange();
}

// --- ReportScan ------------------------------------------------------------------

ReportScan::ReportScan(const ListReportDef& def, const ReportChoices& choices, rt::DBSERVER* data)
    : def_(def), choices_(choices), data_(data) {}

ReportScan::~ReportScan() { closeTables(); }

void ReportScan::closeTables() {
  // Children first: a relation's parent clears its scopes on the child.
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) (*it)->CLEARRELATION();
  for (auto& t : tables_) t->CLOSE();
  tables_.clear();
}

bool ReportScan::adopt(std::unique_ptr<TableClass> table, const QString& tag) {
  if (!table->isOpen() || !table->SETORDER(tag)) {
    QString why = QStringLiteral("die Tabelle %1 lässt sich nicht öffnen.").arg(table->CNAME());
    if (!table->statusText().isEmpty()) why += u' ' + table->statusText();
    fail(stopText(def_, why));
    return false;
  }
  // (A scan reads its tables in one run and writes nothing.)
  table->table().setRunWalk(true);
  tables_.push_back(std::move(table));
  return true;
}

bool ReportScan::relate(rt::DBSERVER& parent, rt::DBSERVER& child, const QString& key) {
  const bool isField = parent.FIELDPOS(key) > 0;
  // The scan's own instances only read: a child whose key did not change
  // already stands where the seek would put it.
  child.setStaysOnSameKey(scanShortcuts());
  return parent.SETSELECTIVERELATION(&child, isField ? rt::Value(rt::Symbol(key)) : rt::Value(key));
}

rt::DBSERVER* ReportScan::table(const QString& className) const {
  for (const auto& t : tables_)
    if (t->layout().className.compare(className, Qt::CaseInsensitive) == 0) return t.get();
  return nullptr;
}

ReportScan::DataField ReportScan::dataField(const QString& name) {
  auto it = dataFields_.constFind(name);
  if (it != dataFields_.constEnd()) return *it;
  DataField f;
  f.position = data_->FIELDPOS(name);
  if (f.position > 0) {
    f.numeric = data_->FIELDINFO(rt::FIELDINFO_TYPE, f.position).toString() == u"N";
    f.length = intOf(data_->FIELDINFO(rt::FIELDINFO_LENGTH, f.position));
    f.decimals = intOf(data_->FIELDINFO(rt::FIELDINFO_DECIMALS, f.position));
  }
  dataFields_.insert(name, f);
  return f;
}

bool ReportScan::fits(const DataField& field, const rt::Value& value) const {
  if (field.position == 0) return false;
  if (!value.isNumber() || !field.numeric) return true;
  return rt::dbf::formatNumber(value.toNumber(), field.length, field.decimals).has_value();
}

bool ReportScan::append(const FieldValues& values) {
  if (!data_) return fail(stopText(def_, QStringLiteral("die Liste hat keine Arbeitstabelle.")));
  rt::DBSERVER& data = *data_;
  // The fields are looked up once per scan.
  rowFields_.clear();
  for (const auto& [name, value] : values) {
    const DataField field = dataField(name);
    if (fits(field, value)) {
      rowFields_.push_back(field);
      continue;
    }
    return fail(stopText(def_, QStringLiteral("der Wert %1 passt nicht in das Feld „%2“ (%3 Stellen).")
                                   .arg(rt::AllTrim(rt::Str(value.toNumber())), name)
                                   .arg(field.length)));
  }
  bool written = data.APPEND();
  for (size_t i = 0; written && i < values.size(); ++i) {
    const rt::Value& value = values[i].second;
    written = !(data.FIELDPUT(rowFields_[i].position, value).isNil() && !value.isNil());
  }
  if (!written)
    return fail(stopText(def_, QStringLiteral("die Arbeitstabelle lässt sich nicht schreiben. ") + data.statusText()));
  return true;
}

bool ReportScan::fail(const QString& message) {
  if (error_.isEmpty()) error_ = message;
  return false;
}

// --- The frame -------------------------------------------------------------------------

QString reportTitle(const ListReportDef& def) {
  if (!def.titleWithCurrency) return def.title;
  MainWindowAccess* main = mainWindow();
  return def.title + (main ? main->WAEHRUNG() : QString());
}

QStringList reportOutputCaptions(bool withPreview) {
  if (!withPreview) return {QStringLiteral("Sofort Drucken"), QStringLiteral("exportieren nach Excel")};
  return {QStringLiteral("Sofort Drucken"), QStringLiteral("zuerst am Bildschirm anzeigen, später Drucken möglich"),
          QStringLiteral("exportieren nach Excel")};
}

void runListReport(const ListReportDef& def) {
  MainWindowAccess* main = mainWindow();
  if (!main) return;
  QWidget* owner = main->widget();

  // 1-3: the options dialog and the choices.
  ReportChoices choices;
  {
    DLGPRINTOPTION dlg(owner);
    dlg.SETPRINT(def.withPreview ? 2 : 1, reportOutputCaptions(def.withPreview));
    if (!def.checkBoxes.empty()) dlg.SETWEITERE(def.checkBoxes);
    if (!def.sortChoices.empty()) {
      QStringList captions;
      for (const ReportSortDef& s : def.sortChoices) captions << s.caption;
      dlg.SETORDER(def.preselectedSort, captions);
    }
    if (!def.filterRows.empty()) dlg.SETWERTE(def.filterRows);
    dlg.SHOW();
    if (dlg.RESULT() != 1) return;
    choices = readChoices(dlg, def);
  }
  if (def.question && !def.question()) return;

  // 4-5: the device (turned for a landscape list) and the report on it.
  const std::shared_ptr<rt::PRINTINGDEVICE> device = main->PRINTINGDEVICE();
  LandscapeTurn turn(def.landscape ? device : nullptr);
  auto report = std::make_unique<AVREPORT>(def.jobName, owner, rt::surfaceFor(*device));
  if (!report->ISVALID()) return;

  // 8-10: the report data table, filled by the scan, whose tables are
  // closed when it ends; a direct list's tables instead stay open for the
  // run and its listed table is the report's DB.
  ReportDataTable data;
  std::unique_ptr<ReportScan> direct;
  rt::DBSERVER* db = nullptr;
  QString error;
  if (def.listed) {
    direct = std::make_unique<ReportScan>(def, choices, nullptr);
    db = def.listed(*direct);
    if (!db) error = direct->error().isEmpty() ? stopText(def, QString()) : direct->error();
  } else {
    if (!data.create(def.fields)) {
      meldungen::FEHLERWIN(
          stopText(def, QStringLiteral("die Arbeitstabelle %1 lässt sich nicht anlegen.").arg(data.file())));
      return;
    }
    {
      ReportScan scan(def, choices, &data.server());
      if (!def.scan || !def.scan(scan)) error = scan.error().isEmpty() ? stopText(def, QString()) : scan.error();
    }
    if (error.isEmpty() && !data.server().COMMIT())
      error = stopText(def, QStringLiteral("die Arbeitstabelle lässt sich nicht schreiben. ") + data.server().statusText());
    db = &data.server();
  }
  if (!error.isEmpty()) {
    meldungen::FEHLERWIN(error);
    return;
  }

  // 6: the output, set only now that there is something to put out, so a
  // stopped run leaves an earlier export file alone.
  if (choices.output == 1) {
    report->SPOOL(false);
  } else if (choices.output == 2) {
    report->SPOOL(true);
    report->SETPDFCLASS(zedaroduzezFactory());
  } else if (choices.output == 3) {
    report->EXPORT2EXCEL(inDirectory(main->EXPORTPFAD(), def.exportFile));
  }

  // 11-12: the settings and the run; START destroys the report's state.
  setUpReport(*report, def, choices, *db, direct.get(), *main);
  report->START();
  report.reset();
}