/*
 * Climbs the region tree through OG_ID and collects lookup pairs for a key. Both climbers hold a
 * RegionOrder while they seek by G_ID, so each return path restores the caller's order, and the
 * record position is part of their answer. GETLOOKUPTABLEMY works in the caller's order instead.
 */
#include "data/reference/gebiet.h"

#include "data/reference/layouts.h"

#include <QSet>

using rt::Symbol;
using rt::Value;

namespace {

// Selects G_ID for a walk and sets the caller's order (also an empty one)
// back when the walk is over.
class RegionOrder {
 public:
  explicit RegionOrder(GEBIET& table) : table_(table) {
    previous_ = table_.ORDERINFO(rt::ORDERINFO_NAME).toString();
    switched_ = previous_.compare(u"G_ID", Qt::CaseInsensitive) != 0;
    if (switched_) table_.SETORDER(QStringLiteral("G_ID"));
  }
  ~RegionOrder() {
    if (switched_) table_.SETORDER(previous_);
  }
  // A copy would restore the order a second time, possibly in the middle of another walk.
  RegionOrder(const RegionOrder&) = delete;
  RegionOrder& operator=(const RegionOrder&) = delete;

 private:
  GEBIET& table_;
  QString previous_;
  bool switched_ = false;
};

}  // namespace

GEBIET::GEBIET(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::GEBIET_DEF(), file, shared, readOnly, driver) {}

bool GEBIET::seekRegion(int region) {
  GOTOP();
  return SEEK(Value(region), Value(false));
}

void GEBIET::toEndOfFile() {
  GOBOTTOM();
  // GOBOTTOM stops on the last row, so one more step passes the end; an empty table is already
  // there.
  if (!EoF()) SKIP(1);
}

bool GEBIET::SEEKOBERGEBIET(int region) {
  if (!USED()) return false;
  RegionOrder order(*this);
  if (!seekRegion(region)) return false;
  const int parent = intOf(FIELDGET(Symbol("OG_ID")));
  if (parent == 0) return false;
  return SEEK(Value(parent), Value(false));
}

bool GEBIET::SEEKOBERSTESGEBIET(int region) {
  if (!USED()) return false;
  RegionOrder order(*this);
  int current = region;
  // Holds the regions already visited. If 7 has parent 4 and 4 has parent 7, the walk notes 7 and
  // 4, meets 7 again and stops; without the set it would never end.
  QSet<int> passed;
  for (;;) {
    if (passed.contains(current)) {
      // A circle of parents ends as a broken link does.
      toEndOfFile();
      // Going back to the start id makes the final comparison false, as for a region that is its
      // own top.
      current = region;
      break;
    }
    if (!seekRegion(current)) {
      current = region;
      break;
    }
    passed.insert(current);
    const int parent = intOf(FIELDGET(Symbol("OG_ID")));
    if (parent == 0) break;
    current = parent;
  }
  return current != region;
}

std::vector<std::pair<Value, Value>> GEBIET::GETLOOKUPTABLEMY(Symbol first, Symbol second, const Value& key) {
  std::vector<std::pair<Value, Value>> pairs;
  if (!USED()) return pairs;
  GOTOP();
  SEEK(key, Value(false));
  while (!EoF() && ORDERKEYVAL().equals(key)) {
    pairs.emplace_back(FIELDGET(first), FIELDGET(second));
    if (!SKIP(1)) break;
  }
  return pairs;
}
