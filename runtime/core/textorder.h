#pragma once
// The one order of texts for every sort in memory (report sorts, list view
// columns, the largest key, the explorer, ...): the order of the table
// engine's tags, which compare the Windows-1252 bytes of their keys. So a
// list sorted here shows its rows as an index over the same values does
// (€, Š, Œ, Ž, š, œ, ž, Ÿ and the typographic quotation marks included,
// which a UTF-16 comparison puts elsewhere). With `ignoreCase` both texts
// are upper-cased first by rt::Upper, as an UPPER() tag's keys are.
// Characters Windows-1252 cannot hold sort after all others, by code unit.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace rt {

// -1, 0 or 1; a text that is the beginning of the other sorts first.
int compareTextOrder(QStringView a, QStringView b, bool ignoreCase = false);
// A key whose byte order is that order (for sorting many values once):
// three bytes per character, big-endian weights.
QByteArray textOrderKey(QStringView text, bool ignoreCase = false);
// For std::sort and friends.
struct TextOrderLess {
  bool ignoreCase = false;
  bool operator()(QStringView a, QStringView b) const { return compareTextOrder(a, b, ignoreCase) < 0; }
};

}  // namespace rt
