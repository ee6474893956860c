#pragma once
// An earlier version's installation for the take-over tests: its data
// directory with shipped rows (low ids) and the user's own rows, its
// pictures and labels; and the field layouts these tests use.
#include "maintenance/tests/fixture.h"

#include <QString>

#include <vector>

namespace mtest {

inline rt::Value n(double x) { return rt::Value(x); }
using Fields = std::vector<rt::dbf::DbfField>;

inline const Fields kLand{N("L_ID", 3), C("BEZEICHNUN", 30), L("SYSTEM")};
inline const Fields kGebiet{N("G_ID", 5), N("L_ID", 3), C("BEZEICHNUN", 30), N("OG_ID", 5), L("SYSTEM")};
inline const Fields kFlaschen{N("FT_ID", 2), C("BEZEICHNUN", 30), L("SYSTEM")};
inline const Fields kWeintyp{N("WT_ID", 2), C("BEZEICHNUN", 20), L("SYSTEM")};
inline const Fields kTrauben{N("T_ID", 5), C("NAME", 30), N("FUER_WT_ID", 2), C("GRAFIKFILE", 40), L("SYSTEM")};
inline const Fields kSynonym{N("T_ID", 5), C("SYNONYM", 30), C("BEMERKUNG", 30), N("HAUPTNAME", 1), L("SYSTEM")};
inline const Fields kLabel{N("LA_ID", 5), C("FILE", 30), L("SYSTEM")};
inline const Fields kJahrgang{N("W_ID", 5), N("JAHR", 4), C("STERNE", 5), N("HOLZLAND", 3)};
inline const Fields kVintageRow{N("W_ID", 5), N("JAHR", 4), N("FL_ID", 2)};
inline const Fields kBuy{N("W_ID", 5), N("JAHR", 4), N("FT_ID", 2)};
inline const Fields kVerkaeuf{N("V_ID", 5), C("NAME", 30), N("L_ID", 3)};
inline const Fields kHerstell{N("H_ID", 5), C("NAME", 30), N("L_ID", 3), N("G_ID", 5)};
inline const Fields kLink{N("D_ID", 6), N("ID", 5)};
inline const Fields kDegu{N("D_ID", 6), N("W_ID", 5), N("JAHR", 4), L("DEKANTIERT"), L("TMEXPORT"),
                          {"CREATED", 'D', 8, 0, 0, false}, {"MODIFIED", 'D', 8, 0, 0, false}};
inline const Fields kWein{N("W_ID", 5), C("NAME", 50), N("L_ID", 3), N("G_ID", 5), N("WT_ID", 2), N("WS_ID", 3), N("A_ID", 3),
                          N("H_ID", 5), C("GRAFIKFILE", 40), N("MINMENGE", 3), {"CREATED", 'D', 8, 0, 0, false},
                          {"MODIFIED", 'D', 8, 0, 0, false}};
inline const Fields kTrausatz{N("W_ID", 5), N("T_ID", 5), N("ANTEIL", 3)};
inline const Fields kId5{N("ID_", 5)};

// The predecessor's data set in `old`, its pictures in `oldPics` and its
// labels in `oldLabels` (every directory with a trailing "/").
inline void makeOldInstallation(const QString& old, const QString& oldPics, const QString& oldLabels) {
  makeTable(old + "LAND.DBF", {N("L_ID", 3), C("BEZEICHNUN", 30)},
            {{1.0, "Frankreich alt"}, {2.0, "Italien alt"}, {20.0, "Eigenes A"}, {21.0, "Eigenes B"}});
  makeTable(old + "GEBIET.DBF", {N("G_ID", 5), N("L_ID", 3), C("BEZEICHNUN", 30), N("OG_ID", 5)},
            {{5.0, 1.0, "Bordeaux alt", 0.0}, {600.0, 20.0, "Eigene Region", 5.0}, {601.0, 21.0, "Darunter", 600.0}});
  makeTable(old + "Flaschen.DBF", kFlaschen, {{1.0, "0,75 alt", true}, {12.0, "Eigene Flasche", false}});
  makeTable(old + "Farbe.DBF", {N("F_ID", 5)}, {});
  makeTable(old + "Beschrei.DBF", {N("B_ID", 5)}, {});
  makeTable(old + "Speisen.DBF", {N("S_ID", 5)}, {});
  std::vector<Row> types;
  for (int i = 1; i <= 10; ++i) types.push_back({double(i), QString("Alter Typ %1").arg(i)});
  types.push_back({11.0, "Eigener Typ"});
  makeTable(old + "Weintyp.DBF", {N("WT_ID", 2), C("BEZEICHNUN", 20)}, types);
  makeTable(old + "TRAUBEN.DBF", {N("T_ID", 5), C("NAME", 30), N("FUER_WT_ID", 2), C("GRAFIKFILE", 40)},
            {{1.0, "Alte Rebe", 0.0, ""}, {109.0, "Eigene Rebe", 11.0, "eigen.jpg"}});
  makeTable(old + "TSYNONYM.DBF", {N("T_ID", 5), C("SYNONYM", 30), C("BEMERKUNG", 30), N("HAUPTNAME", 1)},
            {{109.0, "Erstes", "b1", 2.0}, {109.0, "Zweites", "b2", 2.0}, {1.0, "Geliefert", "", 2.0}},
            {{"HAUPTID", "HAUPTNAME*100000+T_ID", {}, false, false}});
  makeTable(old + "LABEL.DBF", kLabel, {{1.0, "system.jpg", true}, {2.0, "etik.jpg", false}});
  // The user's own rating of the first vintage.
  makeTable(old + "JAHRGANG.DBF", kJahrgang, {{1.0, 2000.0, "**", 20.0}, {2.0, 2001.0, "", 1.0}});
  makeTable(old + "Lager.DBF", kVintageRow, {{1.0, 2000.0, 12.0}});
  makeTable(old + "KAUF.DBF", kBuy, {{1.0, 2000.0, 12.0}, {1.0, 2000.0, 1.0}});
  makeTable(old + "VERKAEUF.DBF", kVerkaeuf, {{1.0, "Händler", 21.0}});
  makeTable(old + "HERSTELL.DBF", kHerstell, {{1.0, "Erzeuger", 20.0, 600.0}});
  for (const char* f : {"ABGANG.DBF", "AUSSEHEN.DBF", "BOUQUET.DBF", "GESCHMA.DBF", "Passend.DBF"})
    makeTable(old + f, kLink, {});
  makeTable(old + "DEGU.DBF", {N("D_ID", 6), N("W_ID", 5), N("JAHR", 4)}, {{1.0, 1.0, 2000.0}});
  makeTable(old + "WEINSTAM.DBF", {N("W_ID", 5), C("NAME", 50), N("L_ID", 3), N("G_ID", 5), N("WT_ID", 2), C("GRAFIKFILE", 40)},
            {{1.0, "Alt 1", 20.0, 601.0, 9.0, "w1.jpg"}, {2.0, "Alt 2", 1.0, 5.0, 6.0, ""},
             {3.0, "Alt 3", 0.0, 0.0, 5.0, ""}, {4.0, "Alt 4", 0.0, 0.0, 8.0, ""}, {5.0, "Alt 5", 0.0, 0.0, 11.0, ""}});
  makeTable(old + "TRAUSATZ.DBF", kTrausatz, {{1.0, 109.0, 100.0}, {2.0, 1.0, 100.0}});
  writeFile(oldPics + "eigen.jpg", "grape picture");
  writeFile(oldPics + "w1.jpg", "wine picture");
  writeFile(oldLabels + "etik.jpg", "label picture");
  writeFile(oldLabels + "system.jpg", "shipped label");
}

}  // namespace mtest
