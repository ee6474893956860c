#pragma once
// The maintenance services the shell creates by symbol: "INDEX" (the index
// rebuild with its dialog), "SAVEDBF", "RESTOREDBF", "GETVORGAENGERVERSION"
// and "VERSIONUPDATE". Each runs to its end inside its creation and leaves
// no object behind. The program calls this once at start-up.
void registerMaintenanceClasses();
