#pragma once
// Field rules of the reference data that no table field uses: they serve
// only form controls (and are kept so that their classes can be built from
// the same descriptions as the table fields' rules).
#include "data/cellar/tabledef.h"

#include <vector>

namespace gen {

// LANDLAND_L_ID (C 3, picture "!!!", required without message) and
// WEINARTWEINTYP_BEZEICHNUN (C 20, the name edit of the wine-type window).
std::vector<RuleDef> REFERENCE_FORM_RULES();

}  // namespace gen
