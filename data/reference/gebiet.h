#pragma once
// The wine regions. The regions of a country form a tree through OG_ID
// (0 = a top region); the walkers go up that tree and end with false at a
// parent that names no region and at a circle of parents.
#include "data/cellar/tableclass.h"

#include <utility>
#include <vector>

class GEBIET : public TableClass {
 public:
  explicit GEBIET(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                  const rt::Value& driver = {});

  KELL_TABLE_FIELD(G_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(L_ID)
  KELL_TABLE_FIELD(OG_ID)
  KELL_TABLE_FIELD(GRAFIK)
  KELL_TABLE_FIELD(SYSTEM)

  // Both walkers seek in the tag G_ID and set the caller's order again
  // before they return; only the record pointer moves.
  //
  // One step up: true when the region exists, has a parent and the parent
  // exists; the record then stands on the parent. False with the record on
  // the region itself for a top region, at end of file for a missing region
  // or a broken link.
  bool SEEKOBERGEBIET(int region);
  // Up to the top: true when the top region above `region` is reached and
  // is another region; the record then stands on it. False with the record
  // on the region for a top region; false at end of file for a missing
  // region, a broken link at any height and a circle of parents.
  bool SEEKOBERSTESGEBIET(int region);

  // The pairs {first field, second field} of the records whose key in the
  // current order equals `key` (the runtime's non-exact equality), in that
  // order. The record is left after the block, or at end of file.
  std::vector<std::pair<rt::Value, rt::Value>> GETLOOKUPTABLEMY(rt::Symbol first, rt::Symbol second,
                                                                const rt::Value& key);

 private:
  bool seekRegion(int region);
  void toEndOfFile();
};
