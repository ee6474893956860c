#pragma once
// The predecessor's user settings: copied once into this program's user key,
// and the predecessor's version handed to the take-over.
//
// The predecessor's keys live in the local-machine hive of the settings
// store, which is absent unless the user brings an exported key along. The
// copy happens only when the one-time marker can be written, and takes only
// the values that were read (a missing value leaves this program's own).
#include <QString>

#include <functional>

struct PredecessorState {
  unsigned& alteVersion;                                // ALTEVERSION
  QString& besitzerName;                                // BESITZERNAME
  std::function<void(const QString&)> setCurrency;      // the main window's WAEHRUNG
};

// STARTWINDOW:GETVORGAENGERVERSION. True when the settings were copied.
bool GETVORGAENGERVERSION(const PredecessorState& state);
