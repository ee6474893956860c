#include "maintenance/repair.h"

#include "maintenance/indexrebuild.h"
#include "shell/services/journal.h"

void REPAIRPASS(INDEX&) {
  WRITEDEBUGLOG("Index:PostIndex() Beginn");
  WRITEDEBUGLOG("Index:PostIndex() Ende");
}
