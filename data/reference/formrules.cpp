#include "data/reference/formrules.h"

namespace gen {

std::vector<RuleDef> REFERENCE_FORM_RULES() {
  return {
      rule("LANDLAND_L_ID", {"L_ID", "L Id", "", "LAND_L_ID"}, 'C', 3).withPicture("!!!").withRequired(),
      // Declared with the required flag set to false: the same as no flag.
      rule("WEINARTWEINTYP_BEZEICHNUN", {"BEZEICHNUN", "Bezeichnun", "", "WEINART_BEZEICHNUN"}, 'C', 20),
  };
}

}  // namespace gen
