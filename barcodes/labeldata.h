#pragma once
// What the label sheet window reads and computes, without a window: the
// entries of its list, the label rows of the chosen positions, and their
// distribution over sheets from the picked first label.
#include "barcodes/labelprint.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// One list entry: its text (without the count) and its stock key.
struct LabelListEntry {
  QString text;
  QString key;
};

// The stock positions that can get labels: a quantity above 0, a code in the
// barcode table and a wine with a name; each entry's text is wine - producer
// - award - wine type - year - bottle type (names and descriptions without
// trailing blanks, a missing one empty). Sorted by text in the table
// engine's order of Windows-1252 bytes (not upper-cased).
std::vector<LabelListEntry> labelListEntries();

// A label: its stock key and three lines (the wine's name; the year in four
// places, " - ", the producer; the print text of the position's code).
struct LabelRow {
  QString key;
  QStringList lines;  // three entries
};

// The most labels one count and one print run may have.
inline constexpr int kMaxLabelsPerRun = 9999;

// A label and how often it is printed.
struct LabelCopies {
  LabelRow row;
  int count = 0;
};

// The label of each key once, with its count (keys counted 0 or less are
// left out): of a position's codes the first in the tag's order, replaced
// by every later one that begins with "20" (the last in-house code wins). A
// key without a code keeps empty lines.
std::vector<LabelCopies> labelCopies(const std::vector<std::pair<QString, int>>& keysWithCounts);
// The same, each key's row as often as its count.
std::vector<LabelRow> labelRows(const std::vector<std::pair<QString, int>>& keysWithCounts);

// The labels spread over sheets of `rows` x `columns` labels, row by row,
// the first sheet beginning at the picked label (`firstRow`, `firstColumn`,
// from 1), every further sheet at its first label; each label of
// `linesPerLabel` lines. A first sheet that receives no label (the pick lies
// outside a sheet made smaller since) is left out. The sheets are made one
// at a time, so a run holds one sheet whatever its count of labels.
class LabelSheets {
 public:
  LabelSheets(std::vector<LabelCopies> labels, unsigned rows, unsigned columns, unsigned firstRow,
              unsigned firstColumn, unsigned linesPerLabel = 3);
  // The next sheet; false when no label is left.
  bool next(LABELPRINT::Sheet& sheet);
  // How many sheets the run has in all.
  int sheetCount() const;

 private:
  std::vector<LabelCopies> labels_;
  unsigned rows_, columns_, firstRow_, firstColumn_, lines_;
  unsigned row_, column_;
  std::size_t label_ = 0;
  int copy_ = 0;
};

// Every sheet at once (LabelSheets one by one).
std::vector<LABELPRINT::Sheet> distributeLabels(const std::vector<LabelRow>& labels, unsigned rows, unsigned columns,
                                                unsigned firstRow, unsigned firstColumn, unsigned linesPerLabel = 3);
