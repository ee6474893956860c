/*
 * Reads the predecessor's version and user values into memory, sets the one-time marker in the
 * predecessor's key, and only then writes the values under this program's own user key. The
 * currency and the owner's name reach the caller through the state.
 */
#include "maintenance/predecessor.h"

#include "shell/services/globals.h"
#include "shell/services/journal.h"
#include "shell/services/nxreg.h"

namespace {
const char* const kUserValues[] = {"ANREDE", "VNAME", "NAME", "STRASSE", "PLZORT",
                                   "LAND",   "EMAIL", "TELEFON", "FAX", "WAEHRUNG"};
}

bool GETVORGAENGERVERSION(const PredecessorState& state) {
  NXREGKEY key(rt::Value(REGKEYVORGAENGER + "Mertano"));
  NXREGVALUE marker(&key, rt::Value("DATENMIGRATION"));
  marker.READ();
  if (marker.ERRSTAT() == 4) return false;  // never installed
  if (marker.DATA().toString().toUpper() == "T") return false;
  NXREGVALUE version(&key, rt::Value("Version"), rt::Value(0.0), rt::Value(4));
  version.READ();
  // Handed over before the marker is written, so the caller gets the version even when the copy is
  // then refused with false.
  if (version.ERRSTAT() == 0) state.alteVersion = unsigned(version.DATA().toNumber());

  // The values are read first; nothing is copied unless the marker that
  // stops a second copy can be written.
  NXREGKEY theirs(rt::Value(REGKEYVORGAENGER + "User"));
  std::vector<std::pair<QString, QString>> read;
  for (const char* name : kUserValues) {
    NXREGVALUE v(&theirs, rt::Value(name));
    v.READ();
    if (v.ERRSTAT() == 0) read.emplace_back(name, v.DATA().toString());
  }
  theirs.CLOSE();
  NXREGVALUE done(&key, rt::Value("DATENMIGRATION"), rt::Value("T"));
  done.WRITE();
  key.CLOSE();
  if (done.ERRSTAT() != 0) {
    WRITELOG("GetVorgaengerVersion: Markierung nicht schreibbar, Benutzerdaten nicht übernommen");
    return false;
  }
  NXREGKEY ours(rt::Value(REGKEYROOT + "User"));
  for (const auto& [name, value] : read) {
    NXREGVALUE v(&ours, rt::Value(name), rt::Value(value));
    v.WRITE();
    if (name == "WAEHRUNG" && state.setCurrency) state.setCurrency(value);
  }
  // Read back from this program's key, not from the list: a name part the predecessor lacked then
  // comes from the value already stored here.
  NXREGVALUE first(&ours, rt::Value("VNAME")), last(&ours, rt::Value("NAME"));
  first.READ();
  last.READ();
  state.besitzerName = first.DATA().toString() + " " + last.DATA().toString();
  ours.CLOSE();
  return true;
}
