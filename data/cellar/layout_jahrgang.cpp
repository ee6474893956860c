// Layout of JAHRGANG.DBF: the vintages.
#include "data/cellar/layouts.h"

namespace gen {

TableDef JAHRGANG_DEF() {
  TableDef t;
  t.className = "JAHRGANG";
  t.fileName = "JAHRGANG.DBF";
  t.label = {"JAHRGANG", "Jahrgänge", "Weinjahrgänge", "JAHRGANG"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("WEINSTAM_W_ID", {"W_ID", "W Id", "", "WEINSTAM_W_ID"}, 'N', 5)),
      field("JAHR", 'N', 4, 0,
            rule("JAHRGANG_JAHR", {"JAHR", "Jahr", "", "JAHRGANG_JAHR"}, 'N', 4)
                .withPicture("9999")),
      field("TREIF_VON", 'N', 4, 0,
            rule("JAHRGANG_TREIF_VON", {"TREIF_VON", "Trinkreif ab", "Ab welchem Jahr der Wein trinbereit ist !", "JAHRGANG_TREIF_VON"}, 'N', 4)
                .withPicture("9999")),
      field("TREIF_BIS", 'N', 4, 0,
            rule("JAHRGANG_TREIF_BIS", {"TREIF_BIS", "Trinkreif bis", "Das Jahr bis zu welchem der Wein trinkreif bleibt", "JAHRGANG_TREIF_BIS"}, 'N', 4)
                .withPicture("9999")),
      field("ALKOHOL", 'N', 4, 1,
            rule("JAHRGANG_ALKOHOL", {"ALKOHOL", "Alkohol in %", "Der Alkoholgehalt in Vol. %", "JAHRGANG_ALKOHOL"}, 'N', 4, 1)
                .withPicture("99.9")),
      field("LAGERPLATZ", 'C', 50, 0,
            rule("JAHRGANG_LAGERPLATZ", {"LAGERPLATZ", "Lagerplatz", "Der Ort an dem Sie den Jahrgang eingelagert haben", "JAHRGANG_LAGERPLATZ"}, 'C', 50)),
      field("STERNE", 'C', 5, 0,
            rule("JAHRGANG_STERNE", {"STERNE", "Bewertung dieses Jahrganges", "Jahrgangsbewertung von * - *****", "JAHRGANG_STERNE"}, 'C', 5)),
      field("BEMERKUNG", 'C', 30, 0,
            rule("JAHRGANG_BEMERKUNG", {"BEMERKUNG", "Bemerkung", "Allgemeine Kommentare zum Jahrgang", "JAHRGANG_Bemerkung"}, 'C', 30)),
      field("REIFEDAUER", 'N', 3, 0,
            rule("JAHRGANG_REIFEDAUER", {"REIFEDAUER", "Reifedauer", "Dauer der Reifeperiode in Tagen", "JAHRGANG_Reifedauer"}, 'N', 3)),
      field("ERNTE", 'D', 8, 0,
            rule("JAHRGANG_ERNTE", {"ERNTE", "Ernte", "Datum der Ernte", "JAHRGANG_Ernte"}, 'D', 8)),
      field("TRAUBENGUT", 'N', 2, 0,
            rule("TRAUGUT_TG_ID", {"TRAUBENGUT", "Tg Id", "", "Traugut_TG_ID"}, 'N', 2)),
      field("REIFEGRAD", 'N', 4, 0,
            rule("JAHRGANG_REIFEGRAD", {"REIFEGRAD", "Reifegrad", "Reifegrad des Traubengutes", "JAHRGANG_Reifegrad"}, 'N', 4)),
      field("EINH_REIFE", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("KELLERMEI", 'C', 20, 0,
            rule("JAHRGANG_KELLERMEI", {"KELLERMEI", "Kellermei", "Kellermeister / Winemaker", "JAHRGANG_Kellermei"}, 'C', 20)),
      field("GAEHRUNG", 'N', 1, 0,
            rule("JAHRGANG_GAEHRUNG", {"GAEHRUNG", "Gaehrung", "Art der Gährung (0=unbek. 1=Maischegär., 2=Erwärmung, 3= kurzzeithocherhitzung =Flaschen 5=getrennt von Häuten  6=andere)", "JAHRGANG_Gaehrung"}, 'N', 1)),
      field("GAEHTEMP", 'N', 4, 1,
            rule("JAHRGANG_GAEHTEMP", {"GAEHTEMP", "Gaehtemp", "Temperatur der Gärung", "JAHRGANG_GaehTemp"}, 'N', 4, 1)
                .withPicture("99.9")),
      field("HEFESTAMM", 'C', 20, 0,
            rule("JAHRGANG_HEFESTAMM", {"HEFESTAMM", "Hefestamm", "Hefestamm welcher die Gährung durchführt", "JAHRGANG_Hefestamm"}, 'C', 20)),
      field("FILTERUNG", 'L', 1, 0,
            rule("JAHRGANG_FILTERUNG", {"FILTERUNG", "Filterung", "Ob der Wein gefilter oder ungefilter ist", "JAHRGANG_Filterung"}, 'L', 1)),
      field("BIOSAEURE", 'N', 1, 0,
            rule("JAHRGANG_BIOSAEURE", {"BIOSAEURE", "Biosaeure", "Biologischer Säureabbau (0= keiner, 1= teilweise, 2=vollständig)", "JAHRGANG_BioSaeure"}, 'N', 1)),
      field("AUSBAU", 'N', 1, 0,
            rule("JAHRGANG_AUSBAU", {"AUSBAU", "Ausbau", "Ausbau des Weines (0=unbekannt 1=Stalltank, 2=Barrique 3=Grossfass 4=andere)", "JAHRGANG_Ausbau"}, 'N', 1)),
      field("TANKGROESS", 'N', 6, 0,
            rule("JAHRGANG_TANKGROESS", {"TANKGROESS", "Tankgroesse", "Fassungsvermögen des Lagergebindes", "JAHRGANG_Tankgroess"}, 'N', 6)),
      field("EINH_TANK", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("BARRIQUE", 'N', 1, 0,
            rule("JAHRGANG_BARRIQUE", {"BARRIQUE", "Barrique", "Zustand der Barrique (0=unbekannt  / 1= Neu / 2= einmal gebraucht / 3= mehrmals gebraucht / 4=neue und gebrauchte)", "JAHRGANG_Barrique"}, 'N', 1)),
      field("HOLZLAND", 'N', 3, 0,
            rule("LAND_L_ID", {"HOLZLAND", "L Id", "Aus welchem Land kommt das Holz für die Fässer", "LAND_L_ID"}, 'N', 3)),
      field("TOASTUNG", 'N', 1, 0,
            rule("JAHRGANG_TOASTUNG", {"TOASTUNG", "Toastung", "Wie start das Fass getoastet wurde (0=unbekannt / 1=schwach, 2=mittel, 3=stark)", "JAHRGANG_Toastung"}, 'N', 1)),
      field("SCHWEFEL", 'N', 4, 1,
            rule("JAHRGANG_SCHWEFEL", {"SCHWEFEL", "Schwefel", "wieviel Schwefel wurde zugesetzt", "JAHRGANG_Schwefel"}, 'N', 4, 1)),
      field("EINH_SCHW", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("FORM_SCHW", 'C', 20, 0,
            rule("JAHRGANG_FORM_SCHW", {"FORM_SCHW", "Form Schw", "in welcher Form wurde der Schwefel zugesetzt", "JAHRGANG_FORM_SCHW"}, 'C', 20)),
      field("LAGERDAUER", 'N', 3, 0,
            rule("JAHRGANG_LAGERDAUER", {"LAGERDAUER", "Lagerdauer", "wie viele lange wurde der Wein im Grossgebinde gelagert", "JAHRGANG_Lagerdauer"}, 'N', 3)),
      field("EINH_LAGER", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("ABFUELLUNG", 'D', 8, 0,
            rule("JAHRGANG_ABFUELLUNG", {"ABFUELLUNG", "Abfuellung", "Wann wurde der Wein in Flaschen abgefüllt", "JAHRGANG_Abfuellung"}, 'D', 8)),
      field("RESTZUCKER", 'N', 5, 1,
            rule("JAHRGANG_RESTZUCKER", {"RESTZUCKER", "Restzucker", "Restgehalt an Zucker im Wein", "JAHRGANG_Restzucker"}, 'N', 5, 1)),
      field("EINH_REZU", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("PH", 'N', 4, 1,
            rule("JAHRGANG_PH", {"PH", "Ph", "PH Gehalt", "JAHRGANG_PH"}, 'N', 4, 1)
                .withPicture("99.9")),
      field("GSAEURE", 'N', 5, 1,
            rule("JAHRGANG_GSAEURE", {"NFSAEURE", "Saeure", "Gehalt an Säure", "JAHRGANG_NFSaeure"}, 'N', 5, 1)),
      field("FSAEURE", 'N', 5, 1,
            rule("JAHRGANG_GSAEURE", {"NFSAEURE", "Saeure", "Gehalt an Säure", "JAHRGANG_NFSaeure"}, 'N', 5, 1)),
      field("NFSAEURE", 'N', 5, 1,
            rule("JAHRGANG_GSAEURE", {"NFSAEURE", "Saeure", "Gehalt an Säure", "JAHRGANG_NFSaeure"}, 'N', 5, 1)),
      field("EINH_SAUR", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("EXTRAKT", 'N', 5, 1,
            rule("JAHRGANG_EXTRAKT", {"EXTRAKT", "Extrakt", "Gesamtextrakt", "JAHRGANG_Extrakt"}, 'N', 5, 1)),
      field("EINH_EXTRA", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
      field("EINH_REIDA", 'N', 2, 0,
            rule("JAHRGANG_EINH_REIFE", {"EINH_REIDA", "Einheit", "Einheit", "JAHRGANG_Einh_Reife"}, 'N', 2)),
  };
  return t;
}

}  // namespace gen
