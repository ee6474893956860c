#pragma once
// The maintenance services the shell creates by symbol: "INDEX" (the index
// rebuild with its dialog), "SAVEDBF", "RESTOREDBF", "GETVORGAENGERVERSION"
// and "VERSIONUPDATE" run to their end inside their creation and leave no
// object behind; "WCURRCHANGE" is the currency-change window.
// The program calls this once at start-up.
void registerMaintenanceClasses();
