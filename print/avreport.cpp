#include "print/avreport.h"

#include "print/avspool.h"
#include "print/exporttext.h"
#include "print/printabortdialog.h"
#include "runtime/core/textorder.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/data/dbserver.h"
#include "runtime/data/fieldspec.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace {
AVREPORT::PreviewHandler previewHandler;
bool keepSortInMemory = true;

rt::Value::Type valueTypeOf(const QString& letter) {
  if (letter == "N") return rt::Value::Type::Number;
  if (letter == "D") return rt::Value::Type::Date;
  if (letter == "L") return rt::Value::Type::Logic;
  return rt::Value::Type::String;
}

// Erases a table file with its memo and index files beside it.
void eraseTable(const QString& dbf) {
  if (dbf.isEmpty()) return;
  QFile::remove(dbf);
  const QString base = dbf.left(dbf.size() - 4);
  for (const char* ext : {".FPT", ".CDX", ".fpt", ".cdx"}) QFile::remove(base + ext);
}

void letEventsThrough() { QCoreApplication::processEvents(); }

// A value written into a field of a record as the table engine writes it:
// a value the field refuses (a text of characters Windows-1252 lacks, a
// number too wide, another type) leaves the field as it was.
void putValue(QByteArray& record, const rt::dbf::DbfField& f, const rt::Value& v) {
  using namespace rt::dbf;
  if (v.isString() && (f.type == 'C' || f.type == 'M') && !rt::isAnsiEncodable(v.toString())) return;
  switch (f.type) {
    case 'C':
      if (v.isNil()) writeCharField(record, f, QByteArray());
      else if (v.isString()) writeCharField(record, f, rt::toAnsi(v.toString()));
      break;
    case 'N':
    case 'F':
      if (v.isNil()) std::memset(record.data() + f.offset, ' ', size_t(f.length));
      else if (v.isNumber()) writeNumberField(record, f, v.toNumber());
      break;
    case 'D':
      if (v.isNil()) writeDateField(record, f, QDate());
      else if (v.isDate()) writeDateField(record, f, v.toDate().toQDate());
      break;
    case 'L':
      if (v.isNil()) writeLogicalField(record, f, false);
      else if (v.isLogic()) writeLogicalField(record, f, v.toLogic());
      break;
    default: break;
  }
}

// The value a field of a record gives back.
rt::Value fieldOfRecord(const QByteArray& record, const rt::dbf::DbfField& f) {
  using namespace rt::dbf;
  switch (f.type) {
    case 'N':
    case 'F': return rt::Value::number(readNumberField(record, f), f.decimals);
    case 'D': return rt::Value(rt::Date::fromQDate(readDateField(record, f)));
    case 'L': return rt::Value(readLogicalField(record, f));
    default: return rt::Value(readCharField(record, f));
  }
}

// A memo field keeps texts it can hold and bytes; an empty memo reads as an
// empty text, as does anything it refused.
rt::Value memoValue(const rt::Value& v) {
  if (v.isString())
    return rt::Value(rt::isAnsiEncodable(v.toString()) ? rt::fromAnsi(rt::toAnsi(v.toString())) : QString());
  if (v.isBytes() && !v.toBytes().isEmpty()) return v;
  return rt::Value(QString());
}
}  // namespace

void AVREPORT::setPreviewHandler(PreviewHandler handler) { previewHandler = std::move(handler); }
void AVREPORT::setSortInMemory(bool on) { keepSortInMemory = on; }
bool AVREPORT::sortInMemory() { return keepSortInMemory; }

// The rows of a sort in memory: per column the field the sort table would
// have (AV_n), and every value as that field would give it back.
struct AVREPORT::SortedRows {
  std::vector<rt::dbf::DbfField> fields;
  std::vector<QString> types;
  std::vector<std::shared_ptr<rt::FIELDSPEC>> specs;  // as a table over the fields has them
  std::vector<std::vector<rt::Value>> rows;
  std::vector<rt::Value> phantom;  // the values at the end (a blank record's)
  size_t at = 0;
  const std::vector<rt::Value>& row() const { return at < rows.size() ? rows[at] : phantom; }
};

AVREPORT::AVREPORT(const QString& jobName, QObject* owner, std::shared_ptr<rt::PrintSurface> device)
    : PRINTER(jobName, device ? std::move(device) : rt::makeDefaultSurface()), owner_(owner) {
  if (PRINTER::ISVALID()) {
    titelFont_ = rt::PRINTFONT::standard(13, true);
    ueberFont_ = rt::PRINTFONT::standard(10, false, true);
    normalFont_ = rt::PRINTFONT::standard(10);
    totalFont_ = rt::PRINTFONT::standard(10, true);
    FONT(normalFont_);
    basisFont_ = normalFont_;
  } else {
    meldungen::FEHLERWIN(QStringLiteral("Drucker nicht bereit !"));
    status_ = false;
  }
}

AVREPORT::~AVREPORT() { cleanUp(); }

// --- Small services ------------------------------------------------------------

void AVREPORT::REGISTERFELDFONT(const rt::FontPtr& font) {
  if (!font) return;
  FONT(font);
  SIZETEXT(QStringLiteral("h"));
}

bool AVREPORT::WHEREBEDINGUNG() const { return !where_ || where_(); }

bool AVREPORT::atEnd() const {
  if (sorted_) return sorted_->at >= sorted_->rows.size();
  return !db_ || db_->EoF();
}

void AVREPORT::nextRow() {
  if (sorted_) {
    if (sorted_->at < sorted_->rows.size()) ++sorted_->at;
  } else if (db_) {
    db_->SKIP(1);
  }
}

rt::Value AVREPORT::columnValue(int column) const {
  if (column < 1 || column > int(AFELDER.size())) return {};
  return valueOf(column);
}

int AVREPORT::decimalsOf(int i) const {
  if (sorted_) return sorted_->fields[size_t(i - 1)].decimals;
  const ReportColumn& c = col(i);
  if (c.server && !c.field.isNull())
    if (const rt::DATAFIELD* df = c.server->DATAFIELD(c.field); df && df->fieldSpec()) return df->fieldSpec()->DECIMALS();
  return 0;
}

QString AVREPORT::typeOf(int i) const {
  if (sorted_) return sorted_->types[size_t(i - 1)];
  const ReportColumn& c = col(i);
  if (!c.server || c.field.isNull()) return c.block ? c.block().typeLetter() : QStringLiteral("C");
  const rt::DATAFIELD* df = c.server->DATAFIELD(c.field);
  if (df && df->fieldSpec()) return df->fieldSpec()->TYPE();
  return QStringLiteral("C");
}

rt::Value AVREPORT::valueOf(int i) const {
  if (sorted_) return sorted_->row()[size_t(i - 1)];
  const ReportColumn& c = col(i);
  if (c.server && !c.field.isNull()) return c.server->FIELDGET(c.field);
  return c.block ? c.block() : rt::Value();
}

QString AVREPORT::formattedOf(int i) const {
  // An empty date is an empty cell, in the printed list and in its export.
  if (sorted_) {
    const rt::Value v = valueOf(i);
    if (v.isDate() && v.toDate().isEmpty()) return QString();
    return rt::RTrim(sorted_->specs[size_t(i - 1)]->format(v));
  }
  const ReportColumn& c = col(i);
  if (c.server && !c.field.isNull()) {
    const int pos = c.server->FIELDPOS(c.field.name());
    const rt::Value v = c.server->FIELDGET(pos);
    if (v.isDate() && v.toDate().isEmpty()) return QString();
    return rt::RTrim(c.server->FIELDGETFORMATTED(pos));
  }
  if (!c.block) return QString();
  const rt::Value v = c.block();
  if (v.isDate() && v.toDate().isEmpty()) return QString();
  return rt::RTrim(v.asString());
}

void AVREPORT::FELDERTOOLD() {
  for (int i = 1; i <= int(AFELDER.size()); ++i) alteWerte_[size_t(i - 1)] = valueOf(i);
}

// --- Export file ------------------------------------------------------------------

void AVREPORT::EXPORT2EXCEL(const QString& fileName) {
  exportRequested_ = true;
  exportDatei_ = fileName;
  std::unique_ptr<ExportOutput> file = makeExportOutput(fileName);
  if (!file->open()) {
    exportFailed_ = true;
    meldungen::FEHLERWIN(QStringLiteral("Fehler beim anlegen der Datei : ") + fileName + QChar(10) +
                         QStringLiteral("Ev. ist Ihre Harddisk voll"));
    return;
  }
  exportFile_ = std::move(file);
  export_ = true;
}

void AVREPORT::writeExport(const QByteArray& bytes) {
  exportBuffer_ += bytes;
  if (exportBuffer_.size() >= 64 * 1024) flushExport();
}

void AVREPORT::flushExport() {
  if (exportFile_ && !exportWriteFailed_ && !exportFile_->write(exportBuffer_)) exportWriteFailed_ = true;
  exportBuffer_.clear();
}

bool AVREPORT::commitExport() {
  if (!exportFile_) return !exportWriteFailed_;
  flushExport();
  if (exportWriteFailed_)
    exportFile_->cancel();
  else if (!exportFile_->commit())
    exportWriteFailed_ = true;
  exportFile_.reset();
  if (exportWriteFailed_)
    meldungen::FEHLERWIN(QStringLiteral("Fehler beim Schreiben der Datei : ") + exportDatei_ + QChar(10) +
                         QStringLiteral("Ev. ist Ihre Harddisk voll"));
  return !exportWriteFailed_;
}

void AVREPORT::WRITECAPTIONEXPORT2EXCEL(int column) {
  writeExport(rt::toAnsi(exportCell(rt::RTrim(col(column).caption)) + QChar(9)));
}

void AVREPORT::WRITEEXPORT2EXCEL(int column) {
  // (Once per cell of the export: straight into the buffer, as
  // toAnsi(exportCell(text) + tab) would write it.)
  const QString text = formattedOf(column);
  const qsizetype at = exportBuffer_.size();
  exportBuffer_.resize(at + text.size() + 1);
  char* d = exportBuffer_.data() + at;
  for (QChar c : text) {
    const char16_t ch = c.unicode();
    if (ch == u'\t' || ch == u'\r' || ch == u'\n')
      *d++ = ' ';
    else if (ch < 0x80)
      *d++ = char(ch);
    else {
      const int b = rt::unicodeToAnsi(ch);
      *d++ = b < 0 ? '?' : char(b);
    }
  }
  *d = '\t';
  if (exportBuffer_.size() >= 64 * 1024) flushExport();
}

// --- Sort table -----------------------------------------------------------------------

bool AVREPORT::SORTIEREN() {
  const int n = int(AFELDER.size());
  std::vector<rt::DbStructEntry> structure;
  for (int i = 1; i <= n; ++i) {
    const ReportColumn& c = col(i);
    rt::DbStructEntry e;
    e.name = QStringLiteral("AV_%1").arg(i);
    if (c.server && !c.field.isNull()) {
      const int pos = c.server->FIELDPOS(c.field.name());
      for (const rt::DbStructEntry& s : c.server->DBSTRUCT())
        if (s.name.compare(c.server->FIELDNAME(pos), Qt::CaseInsensitive) == 0) {
          e.type = s.type;
          e.length = s.length;
          e.decimals = s.decimals;
        }
    } else {
      const rt::Value v = c.block ? c.block() : rt::Value();
      e.length = std::max(1, c.width);
      if (v.isNumber()) {
        e.type = "N";
        e.decimals = v.decimals() == 0 ? 0 : 2;  // integers 0, other numbers 2
      } else if (v.isDate()) {
        e.type = "D";
        e.length = 8;
      } else if (v.isLogic()) {
        e.type = "L";
        e.length = 1;
      } else {
        e.type = "C";
      }
    }
    if (e.type.isEmpty()) e.type = "C";
    structure.push_back(e);
  }
  // The rows that pass the filter, read once.
  std::vector<std::vector<rt::Value>> rows;
  while (db_ && !db_->EoF()) {
    if (WHEREBEDINGUNG()) {
      std::vector<rt::Value> row;
      row.reserve(size_t(n));
      for (int i = 1; i <= n; ++i) row.push_back(valueOf(i));
      rows.push_back(std::move(row));
    }
    db_->SKIP(1);
  }
  sortRows(rows);
  if (!keepSortInMemory) return writeSortTable(structure, rows);
  // The fields the sort table would get (as the engine makes them), and the
  // values as they would come back from it.
  std::vector<rt::dbf::DbfField> wanted;
  for (const rt::DbStructEntry& e : structure) {
    rt::dbf::DbfField f;
    f.name = rt::Upper(rt::AllTrim(e.name));
    const QString t = rt::Upper(rt::AllTrim(e.type));
    f.type = t.isEmpty() ? '?' : char(t.at(0).toLatin1());
    f.length = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : e.length;
    f.decimals = f.type == 'N' || f.type == 'F' ? e.decimals : 0;
    wanted.push_back(f);
  }
  QString error;
  const std::optional<rt::dbf::DbfHeader> header = rt::dbf::makeDbfHeader(wanted, false, &error);
  if (!header) {
    meldungen::FEHLERWIN(QStringLiteral("Fehler beim Sortieren"));
    return false;
  }
  auto sorted = std::make_unique<SortedRows>();
  sorted->fields = header->fields;
  for (const rt::dbf::DbfField& f : sorted->fields) {
    sorted->types.push_back(QString(QChar(f.type)));
    sorted->specs.push_back(std::make_shared<rt::FIELDSPEC>(rt::HYPERLABEL(rt::Symbol(f.name), f.name),
                                                            QString(QChar(f.type)), f.length, f.decimals));
  }
  const QByteArray blank = rt::dbf::blankRecord(*header);
  auto decode = [&](const QByteArray& record, std::vector<rt::Value>& out) {
    for (size_t i = 0; i < sorted->fields.size(); ++i)
      if (sorted->fields[i].type != 'M') out[i] = fieldOfRecord(record, sorted->fields[i]);
  };
  sorted->phantom.assign(sorted->fields.size(), rt::Value(QString()));
  decode(blank, sorted->phantom);
  QByteArray record;
  std::vector<bool> throughRecord(sorted->fields.size());
  for (std::vector<rt::Value>& row : rows) {
    record = blank;
    for (size_t i = 0; i < sorted->fields.size(); ++i) {
      const rt::dbf::DbfField& f = sorted->fields[i];
      throughRecord[i] = false;
      if (f.type == 'M') {
        row[i] = memoValue(row[i]);
      } else if (f.type == 'C' && row[i].isString() && rt::isAnsiEncodable(row[i].toString())) {
        // A text the code page holds comes back cut or filled with blanks
        // to the field's width (most already have it).
        const QString& text = row[i].toString();
        if (text.size() != f.length) row[i] = rt::Value(rt::PadR(QStringView(text).left(f.length), f.length));
      } else {
        putValue(record, f, row[i]);
        throughRecord[i] = true;
      }
    }
    for (size_t i = 0; i < sorted->fields.size(); ++i)
      if (throughRecord[i]) row[i] = fieldOfRecord(record, sorted->fields[i]);
  }
  sorted->rows = std::move(rows);
  for (int i = 1; i <= n; ++i) {
    ReportColumn& c = AFELDER[size_t(i - 1)];
    c.field = rt::Symbol(QStringLiteral("AV_%1").arg(i));
    c.block = nullptr;
    c.server = nullptr;
  }
  sorted_ = std::move(sorted);
  db_ = nullptr;
  return true;
}

void AVREPORT::sortRows(std::vector<std::vector<rt::Value>>& rows) const {
  // Each row's sort values are made once, side by side in one table: texts
  // as their order keys (the text order without regard to case), numbers as
  // they compare; the rest compares as values. A comparison then reads no
  // value twice and calls nothing for texts and numbers.
  struct Cell {
    rt::Value::Type type;
    double number = 0;
    const rt::Value* value = nullptr;
  };
  const size_t width = sort_.size();
  std::vector<Cell> cells(rows.size() * width);
  std::vector<QByteArray> texts(rows.size() * width);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < width; ++k) {
      const rt::Value& v = rows[r][size_t(sort_[k].first - 1)];
      Cell& c = cells[r * width + k];
      c.type = v.type();
      c.value = &v;
      if (v.isString()) texts[r * width + k] = rt::textOrderKey(v.toString(), true);
      else if (v.isNumber()) c.number = v.toNumber();
    }
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Cell* x = &cells[a * width];
    const Cell* y = &cells[b * width];
    for (size_t k = 0; k < width; ++k) {
      int r;
      if (x[k].type != y[k].type)
        r = x[k].type < y[k].type ? -1 : 1;
      else if (x[k].type == rt::Value::Type::String)
        r = texts[a * width + k].compare(texts[b * width + k]);
      else if (x[k].type == rt::Value::Type::Number)
        r = x[k].number < y[k].number ? -1 : (x[k].number > y[k].number ? 1 : 0);
      else
        r = x[k].value->compare(*y[k].value, true);
      if (r != 0) return sort_[k].second == 0 ? r < 0 : r > 0;
    }
    return false;
  });
  std::vector<std::vector<rt::Value>> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

bool AVREPORT::writeSortTable(const std::vector<rt::DbStructEntry>& structure,
                              const std::vector<std::vector<rt::Value>>& rows) {
  const int n = int(AFELDER.size());
  sortFile_ = GETTEMPDBF();
  QString error;
  if (!rt::DBSERVER::CREATETABLE(sortFile_, structure, {}, &error)) {
    meldungen::FEHLERWIN(QStringLiteral("Fehler beim Sortieren"));
    sortFile_.clear();
    return false;
  }
  sortDb_ = std::make_unique<rt::DBSERVER>(sortFile_, rt::Value(false), rt::Value(false));
  bool ok = sortDb_->USED();
  for (const auto& row : rows) {
    if (!ok) break;
    ok = sortDb_->APPEND();
    for (int i = 1; ok && i <= n; ++i) sortDb_->FIELDPUT(i, row[size_t(i - 1)]);
  }
  if (ok) ok = sortDb_->COMMIT();
  if (!ok) meldungen::FEHLERWIN(QStringLiteral("Fehler beim Sortieren"));
  for (int i = 1; i <= n; ++i) {
    ReportColumn& c = AFELDER[size_t(i - 1)];
    c.field = rt::Symbol(QStringLiteral("AV_%1").arg(i));
    c.block = nullptr;
    c.server = sortDb_.get();
  }
  db_ = sortDb_.get();
  if (db_->USED()) db_->GOTOP();
  return ok;
}

// --- The run ---------------------------------------------------------------------------

void AVREPORT::START(int fromPage, int toPage) {
  if (destroyed_ || !status_) return;
  IDLE();
  FONT(normalFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  SETTITELFONT();
  anzGruppenSummen_ = 0;
  for (const ReportTotal& t : kummul_)
    if (t.level != 99) ++anzGruppenSummen_;
  zeilenProSatz_ = AFELDER.empty() ? 1 : AFELDER.back().line + 1;
  alteWerte_.clear();
  memoSpalten_.clear();
  for (int i = 1; i <= int(AFELDER.size()); ++i) {
    ReportColumn& c = AFELDER[size_t(i - 1)];
    const QString type = typeOf(i);
    alteWerte_.push_back(rt::Value::emptyOf(c.block && c.field.isNull() ? c.block().type() : valueTypeOf(type)));
    memoSpalten_.push_back(type == "M" ? 1 : 0);
    c.deviceX = (c.x + margin_) * zeichenBreite_;
  }
  summen_.assign(kummul_.size(), 0.0);
  for (ReportTotal& t : kummul_) t.deviceX = (t.captionX + margin_) * zeichenBreite_;

  std::unique_ptr<PRINTABORTDIALOG> abortDialog;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    abortDialog = std::make_unique<PRINTABORTDIALOG>(qobject_cast<QWidget*>(owner_.data()), this);
  // An export that could not be created ends the run without any output.
  const bool failed = exportRequested_ && !export_;
  if (!failed) {
    if (!sort_.empty()) SORTIEREN();
    bool spoolFailed = false;
    if (spool_ && !export_) spoolFailed = SPOOLON();
    if (!spoolFailed) {
      if (spool_ || export_)
        PRINTEREXPOSE(0);
      else
        PRINTER::START(fromPage, toPage);
    }
    if (abortDialog) abortDialog->ENDDIALOG();
    FONT(basisFont_);
    if (export_ && commitExport()) {
      const QFileInfo info(exportDatei_);
      const QString program = AVFINDEXECUTABLE(info.fileName(), info.absolutePath());
      const QString where = QStringLiteral("Die Daten wurden in der Datei: ") + exportDatei_ + QStringLiteral(" abgelegt.") + QChar(10);
      if (program.isEmpty())
        meldungen::ACHTUNGWIN(where + QStringLiteral("Sie können diese nun mit Excel oder Wordpad anschauen."));
      else if (FRAGEJNBOX(nullptr, QStringLiteral("Excel-Datei erstellt"), where + QStringLiteral("Möchten Sie diese nun anschauen ?")))
        STARTPROGRAMM(program, exportDatei_);
    }
    if (spoolFile_) spoolFile_->close();
    if (spool_ && !export_ && !spoolFailed) {
      SPOOLSHOW();
      letEventsThrough();
    }
  }
  if (abortDialog) abortDialog->ENDDIALOG();
  abortDialog.reset();
  if (spool_ || export_ || failed) ABORT();
  letEventsThrough();
  DESTROY();
}

QString pdfFileTitle(const QString& title) {
  QString name = title;
  for (QChar& c : name)
    if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) c = '_';
  return name;
}

void AVREPORT::SPOOL(bool on) {
  if (on) {
    if (acrobatReader_.isEmpty()) acrobatReader_ = AVFINDEXECUTABLE(QStringLiteral("DUMMY.PDF"), QCoreApplication::applicationDirPath());
    pdfAusgabe_ = !acrobatReader_.isEmpty();
  } else {
    pdfAusgabe_ = false;
  }
  spool_ = on;
}

void AVREPORT::SPOOLSHOW() {
  if (pdfAusgabe_) {
    if (!pdfDokument_) return;
    // The title names the file: no separators or control characters in it.
    const QString title = pdfFileTitle(titel_);
    QString name;
    if (MainWindowAccess* main = mainWindow())
      name = QDir(main->EXPORTPFAD()).filePath(title + QStringLiteral(".pdf"));
    else
      name = (spoolFile_ ? spoolFile_->fileName() : QDir::temp().filePath(QStringLiteral("AVLISTE"))) + QStringLiteral(".pdf");
    QFile::remove(name);
    pdfFile_ = pdfDokument_->OUTPUT(name);
    pdfDokument_.reset();
    if (!pdfFile_.isEmpty() && !acrobatReader_.isEmpty()) STARTPROGRAMM(acrobatReader_, pdfFile_);
    return;
  }
  SpoolResult result{spoolDatei_, seitenIndex_, {}, jobName()};
  std::vector<rt::FontPtr> list{normalFont_, titelFont_, ueberFont_, totalFont_};
  for (const ReportColumn& c : AFELDER)
    if (c.font && std::none_of(list.begin(), list.begin() + 4, [&](const rt::FontPtr& f) { return f->handle() == c.font->handle(); }))
      list.push_back(c.font);
  for (const rt::FontPtr& f : list) {
    FONT(f);
    result.fonts.push_back(SpoolFont{f, SIZETEXT(QStringLiteral("h"))});
  }
  FONT(basisFont_);
  spoolHandedOver_ = true;  // the viewer owns the file now
  if (previewHandler)
    previewHandler(std::move(result));
  else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    AVSPOOL::showSpoolResult(qobject_cast<QWidget*>(owner_.data()), std::move(result),
                             rt::DIMENSION{seitenBreite_, seitenHoehe_}, surfaceShared());
  else
    spoolHandedOver_ = false;
}

void AVREPORT::cleanUp() {
  if (sortDb_) {
    sortDb_->CLOSE();
    sortDb_.reset();
  }
  eraseTable(sortFile_);
  sortFile_.clear();
  sorted_.reset();
  if (spoolFile_) {
    spoolFile_->close();
    // A spool file nobody took over goes with the run.
    if (!spoolHandedOver_) QFile::remove(spoolFile_->fileName());
    spoolFile_.reset();
  }
  // An export that did not reach its end leaves the previous file.
  if (exportFile_) exportFile_->cancel();
  exportFile_.reset();
  exportBuffer_.clear();
}

void AVREPORT::DESTROY() {
  if (destroyed_) return;
  destroyed_ = true;
  cleanUp();
  titelFont_.reset();
  ueberFont_.reset();
  normalFont_.reset();
  totalFont_.reset();
  basisFont_.reset();
  where_ = nullptr;
  db_ = nullptr;
  PRINTER::DESTROY();
}
