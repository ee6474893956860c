#include "barcodes/labeldata.h"

#include "barcodes/ean13.h"
#include "barcodes/lookups.h"
#include "data/cellar/ean.h"
#include "data/cellar/lager.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/flaschen.h"
#include "data/reference/herstell.h"
#include "data/reference/weintyp.h"
#include "runtime/core/strings.h"
#include "runtime/core/textorder.h"

#include <algorithm>
#include <memory>

using rt::Symbol;
using rt::Value;

namespace {

QString textOf(const rt::DBSERVER& table, const char* field) {
  return rt::RTrim(table.FIELDGET(Symbol(QString::fromLatin1(field))).toString());
}

}  // namespace

std::vector<LabelListEntry> labelListEntries() {
  WEINSTAM wines(QString(), Value(true), Value(true));
  wines.SETORDER(QStringLiteral("W_ID"));
  LAGER stock(QString(), Value(true), Value(true));
  stock.SETORDER(QStringLiteral("W_IDJFT"));
  EAN codes(QString(), Value(true), Value(true));
  codes.SETORDER(QStringLiteral("W_IDJFT"));
  TextById types(openReadOnly<WEINTYP>(), "WT_ID", "BEZEICHNUN");
  TextById producers(openReadOnly<HERSTELL>(), "H_ID", "NAME");
  TextById awards(openReadOnly<AUSZEICH>(), "A_ID", "BEZEICHNUN");
  TextById bottles(openReadOnly<FLASCHEN>(), "FT_ID", "BEZEICHNUN");

  std::vector<LabelListEntry> entries;
  int wineId = -1;
  bool wineFound = false;
  QString wineText;  // name - producer - award - type
  for (stock.GOTOP(); !stock.EoF(); stock.SKIP(1)) {
    if (intOf(stock.FIELDGET(Symbol("MENGE"))) <= 0) continue;
    const int w = intOf(stock.FIELDGET(Symbol("W_ID")));
    const int year = intOf(stock.FIELDGET(Symbol("JAHR")));
    const int type = intOf(stock.FIELDGET(Symbol("FL_ID")));
    const QString key = stockKey(w, year, type);
    if (!codes.SEEK(Value(key), Value(false))) continue;
    if (w != wineId) {
      wineId = w;
      wineFound = wines.SEEK(Value(w), Value(false));
      const QString name = wineFound ? textOf(wines, "NAME") : QString();
      wineFound = wineFound && !name.isEmpty();
      if (wineFound)
        wineText = name + " - " + producers(intOf(wines.FIELDGET(Symbol("H_ID")))) + " - " +
                   awards(intOf(wines.FIELDGET(Symbol("A_ID")))) + " - " +
                   types(intOf(wines.FIELDGET(Symbol("WT_ID"))));
    }
    if (!wineFound) continue;
    entries.push_back({wineText + " - " + QString::number(year) + " - " + bottles(type), key});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const LabelListEntry& a, const LabelListEntry& b) {
    return rt::compareTextOrder(a.text, b.text) < 0;
  });
  return entries;
}

std::vector<LabelCopies> labelCopies(const std::vector<std::pair<QString, int>>& keysWithCounts) {
  EAN codes(QString(), Value(true), Value(true));
  codes.SETORDER(QStringLiteral("W_IDJFT"));
  WEINSTAM wines(QString(), Value(true), Value(true));
  wines.SETORDER(QStringLiteral("W_ID"));
  HERSTELL producers(QString(), Value(true), Value(true));
  producers.SETORDER(QStringLiteral("H_ID"));

  std::vector<LabelCopies> labels;
  for (const auto& [key, count] : keysWithCounts) {
    if (count <= 0) continue;
    LabelRow row{key, QStringList{QString(), QString(), QString()}};
    if (codes.SEEK(Value(key), Value(false))) {
      QString code = textOf(codes, "BARCODE");
      int year = intOf(codes.FIELDGET(Symbol("JAHR")));
      int wineId = intOf(codes.FIELDGET(Symbol("W_ID")));
      for (codes.SKIP(1); !codes.EoF() && codes.ORDERKEYVAL().toString() == key; codes.SKIP(1)) {
        const QString next = textOf(codes, "BARCODE");
        if (!next.startsWith(u"20")) continue;
        code = next;
        year = intOf(codes.FIELDGET(Symbol("JAHR")));
        wineId = intOf(codes.FIELDGET(Symbol("W_ID")));
      }
      QString producer;
      if (wines.SEEK(Value(wineId), Value(false))) {
        row.lines[0] = textOf(wines, "NAME");
        if (producers.SEEK(Value(intOf(wines.FIELDGET(Symbol("H_ID")))), Value(false)))
          producer = textOf(producers, "NAME");
      }
      row.lines[1] = rt::Str(year, 4) + " - " + producer;
      EAN13 ean(code);
      ean.CHECKSUM();
      row.lines[2] = ean.GETPRINTCODE();
    }
    labels.push_back({std::move(row), count});
  }
  return labels;
}

std::vector<LabelRow> labelRows(const std::vector<std::pair<QString, int>>& keysWithCounts) {
  std::vector<LabelRow> rows;
  for (const LabelCopies& label : labelCopies(keysWithCounts)) rows.insert(rows.end(), size_t(label.count), label.row);
  return rows;
}

LabelSheets::LabelSheets(std::vector<LabelCopies> labels, unsigned rows, unsigned columns, unsigned firstRow,
                         unsigned firstColumn, unsigned linesPerLabel)
    : rows_(rows),
      columns_(columns),
      firstRow_(std::max(1u, firstRow)),
      firstColumn_(std::max(1u, firstColumn)),
      lines_(linesPerLabel),
      row_(firstRow_),
      column_(firstColumn_) {
  for (LabelCopies& label : labels)
    if (label.count > 0) labels_.push_back(std::move(label));
}

bool LabelSheets::next(LABELPRINT::Sheet& sheet) {
  if (rows_ == 0 || columns_ == 0 || label_ >= labels_.size()) return false;
  sheet.assign(rows_, std::vector<QStringList>(columns_, QStringList(qsizetype(lines_), QString())));
  bool placed = false;
  while (label_ < labels_.size()) {
    if (column_ > columns_) {
      ++row_;
      column_ = 1;
    }
    if (row_ > rows_) {
      row_ = 1;
      column_ = 1;
      // This label begins the next sheet. Only the first sheet can be left
      // without any (a pick outside a sheet made smaller since): it is
      // skipped, not printed blank.
      if (placed) return true;
    }
    QStringList lines = labels_[label_].row.lines;
    while (lines.size() < qsizetype(lines_)) lines << QString();
    sheet[row_ - 1][column_ - 1] = lines.mid(0, qsizetype(lines_));
    placed = true;
    ++column_;
    if (++copy_ >= labels_[label_].count) {
      ++label_;
      copy_ = 0;
    }
  }
  return placed;
}

int LabelSheets::sheetCount() const {
  if (rows_ == 0 || columns_ == 0) return 0;
  qint64 total = 0;
  for (const LabelCopies& label : labels_) total += label.count;
  if (total == 0) return 0;
  // The places from the pick to the end of the first sheet.
  const qint64 perSheet = qint64(rows_) * columns_;
  qint64 first = 0;
  if (firstRow_ <= rows_)
    first = qint64(rows_ - firstRow_) * columns_ + (firstColumn_ <= columns_ ? columns_ - firstColumn_ + 1 : 0);
  const qint64 onFirst = std::min(total, first);
  const qint64 rest = total - onFirst;
  return int((onFirst > 0 ? 1 : 0) + (rest + perSheet - 1) / perSheet);
}

std::vector<LABELPRINT::Sheet> distributeLabels(const std::vector<LabelRow>& labels, unsigned rows, unsigned columns,
                                                unsigned firstRow, unsigned firstColumn, unsigned linesPerLabel) {
  std::vector<LabelCopies> copies;
  copies.reserve(labels.size());
  for (const LabelRow& label : labels) copies.push_back({label, 1});
  LabelSheets source(std::move(copies), rows, columns, firstRow, firstColumn, linesPerLabel);
  std::vector<LABELPRINT::Sheet> sheets;
  LABELPRINT::Sheet sheet;
  while (source.next(sheet)) sheets.push_back(sheet);
  return sheets;
}
