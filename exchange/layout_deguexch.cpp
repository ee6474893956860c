// Layout of DEGUEXCH.DBF: the tasting notes for exchange.
#include "exchange/layouts.h"

namespace gen {

TableDef DEGUEXCH_DEF() {
  TableDef t;
  t.className = "DEGUEXCH";
  t.fileName = "DEGUEXCH.DBF";
  t.label = {"DEGUEXCH", "Degustationsaustausch", "Degustationsjournale", "DEGUEXCH"};
  t.fields = {
      field("DE_ID", 'N', 6, 0,
            rule("DEGUEXCH_DE_ID", {"DE_ID", "", "", ""}, 'N', 6)),
      field("NAME", 'C', 50, 0,
            rule("WEINSTAM_NAME", {"I_WEIN", "Name", "", "WEINSTAM_NAME"}, 'C', 50)),
      field("GEBIET", 'C', 30, 0,
            rule("GEBIETGEBIET_BEZEICHNUN", {"GEBIET", "Bezeichnun", "", "GEBIET_BEZEICHNUN"}, 'C', 30)),
      field("LAND", 'C', 30, 0,
            rule("LANDLAND_BEZEICHNUN", {"LAND", "Bezeichnun", "", "LAND_BEZEICHNUN"}, 'C', 30)),
      field("LAGE", 'C', 30, 0,
            rule("WEINSTAM_LAGE", {"LAGE", "Lage", "Die Lage an der der Wein erzeugt wurde", "WEINSTAM_LAGE"}, 'C', 30)),
      field("TYP", 'C', 20, 0,
            rule("WEINTYP_BEZEICHNUN", {"TYP", "Bezeichnun", "", "WEINART_BEZEICHNUN"}, 'C', 20)),
      field("JAHR", 'N', 4, 0,
            rule("JAHRBEUR_JAHR", {"JAHR", "Jahr", "", "JAHRBEUR_JAHR"}, 'N', 4)),
      field("TR_1", 'C', 30, 0,
            rule("TRAUBEN_NAME", {"TR_3", "Name", "", "TRAUBEN_NAME"}, 'C', 30)),
      field("TR_1ANT", 'N', 3, 0,
            rule("TRAUSATZ_ANTEIL", {"TR_3ANT", "Anteil", "", "TRAUSATZ_ANTEIL"}, 'N', 3)
                .withPicture("999")
                .withRange(0, 100, {"Anteil muss zwischen 0 und 100 sein !", ""})),
      field("TR_2", 'C', 30, 0,
            rule("TRAUBEN_NAME", {"TR_3", "Name", "", "TRAUBEN_NAME"}, 'C', 30)),
      field("TR_2ANT", 'N', 3, 0,
            rule("TRAUSATZ_ANTEIL", {"TR_3ANT", "Anteil", "", "TRAUSATZ_ANTEIL"}, 'N', 3)
                .withPicture("999")
                .withRange(0, 100, {"Anteil muss zwischen 0 und 100 sein !", ""})),
      field("TR_3", 'C', 30, 0,
            rule("TRAUBEN_NAME", {"TR_3", "Name", "", "TRAUBEN_NAME"}, 'C', 30)),
      field("TR_3ANT", 'N', 3, 0,
            rule("TRAUSATZ_ANTEIL", {"TR_3ANT", "Anteil", "", "TRAUSATZ_ANTEIL"}, 'N', 3)
                .withPicture("999")
                .withRange(0, 100, {"Anteil muss zwischen 0 und 100 sein !", ""})),
      field("TREIF_VON", 'N', 4, 0,
            rule("JAHRGANG_TREIF_VON", {"TREIF_VON", "Trinkreif ab", "Ab welchem Jahr der Wein trinbereit ist !", "JAHRGANG_TREIF_VON"}, 'N', 4)
                .withPicture("9999")),
      field("TREIF_BIS", 'N', 4, 0,
            rule("JAHRBEUR_TREIF_BIS", {"TREIF_BIS", "Treif Bis", "", "JAHRBEUR_TREIF_BIS"}, 'N', 4)),
      field("TEMP", 'N', 2, 0,
            rule("DEGU_GRAD", {"GRAD", "Temperatur", "Trinkteperatur des Weines in Grad Celsius", "DEGU_GRAD"}, 'N', 2)
                .withPicture("99")),
      field("ORIGIN_DID", 'N', 6, 0,
            rule("DEGU_D_ID", {"D_ID", "Degustations-Nr.", "Eindeutige Degustations-Nr.", "DEGU_D_ID"}, 'N', 6)),
      field("DEG_DAT", 'D', 8, 0,
            rule("DEGU_DATUM", {"DATUM", "Datum", "Degustations-Datum", "DEGU_DATUM"}, 'D', 8)),
      field("DEG_TEMP", 'N', 2, 0,
            rule("DEGU_GRAD", {"GRAD", "Temperatur", "Trinkteperatur des Weines in Grad Celsius", "DEGU_GRAD"}, 'N', 2)
                .withPicture("99")),
      field("DEKANT", 'L', 1, 0,
            rule("DEGUEXCH_DEKANT", {"LGRAFIK", "Dekant", "", "DEGUEXCH_DEKANT"}, 'L', 1)),
      field("OWNER_ID", 'C', 10, 0,
            rule("DEGUEXCH_OWNER_ID", {"OWNER_ID", "Owner Id", "", "DEGUEXCH_OWNER_ID"}, 'C', 10)),
      field("OWNER", 'C', 30, 0,
            rule("DEGUEXCH_OWNER", {"OWNER", "Owner", "", "DEGUEXCH_OWNER"}, 'C', 30)),
      field("MODIFIED", 'D', 8, 0,
            rule("DEGUEXCH_MODIFIED", {"IMPORTED", "Modified", "", "DEGUEXCH_MODIFIED"}, 'D', 8)),
      field("IMPORTED", 'D', 8, 0,
            rule("DEGUEXCH_MODIFIED", {"IMPORTED", "Modified", "", "DEGUEXCH_MODIFIED"}, 'D', 8)),
      field("V_NAME", 'C', 30, 0,
            rule("VERKAEUF_NAME", {"V_NAME", "Name", "", "VERKAEUF_NAME"}, 'C', 30)),
      field("V_ADR", 'C', 30, 0,
            rule("VERKAEUF_STRASSE", {"V_ADR", "Strasse", "", "VERKAEUF_STRASSE"}, 'C', 30)),
      field("V_ORT", 'C', 30, 0,
            rule("VERKAEUF_ORT", {"V_ORT", "Ort", "", "VERKAEUF_ORT"}, 'C', 30)),
      field("V_LAND", 'C', 30, 0,
            rule("LAND_BEZEICHNUN", {"V_LAND", "Bezeichnun", "", "LAND_BEZEICHNUN"}, 'C', 30)),
      field("V_TEL", 'C', 20, 0,
            rule("VERKAEUF_TEL", {"V_TEL", "Tel", "", "VERKAEUF_TEL"}, 'C', 20)),
      field("V_FAX", 'C', 20, 0,
            rule("VERKAEUF_FAX", {"V_FAX", "Fax", "", "VERKAEUF_FAX"}, 'C', 20)),
      field("V_EMAIL", 'C', 50, 0,
            rule("VERKAEUF_EMAIL", {"V_EMAIL", "Email", "", "VERKAEUF_EMAIL"}, 'C', 50)),
      field("V_HOME", 'C', 50, 0,
            rule("VERKAEUF_HOMEPAGE", {"V_HOME", "Homepage", "", "VERKAEUF_Homepage"}, 'C', 50)),
      field("PREIS", 'N', 8, 2,
            rule("KAUF_PREIS", {"PREIS", "Preis", "", "KAUF_PREIS"}, 'N', 8, 2)
                .withPicture("99999.99")),
      field("PREIS_DAT", 'D', 8, 0,
            rule("DEGUEXCH_PREIS_DAT", {"PREIS_DAT", "Preis Dat", "", "DEGUEXCH_PREIS_DAT"}, 'D', 8)),
      field("WAEHRUNG", 'C', 3, 0,
            rule("DEGUEXCH_WAEHRUNG", {"WAEHRUNG", "Waehrung", "", "DEGUEXCH_WAEHRUNG"}, 'C', 3)),
      field("HERSTELL", 'C', 30, 0,
            rule("DEGUEXCH_HERSTELL", {"HERSTELL", "Herstell", "", "DEGUEXCH_HERSTELL"}, 'C', 30)),
      field("H_HOME", 'C', 50, 0,
            rule("HERSTELL_HOMEPAGE", {"H_HOME", "Homepage", "", "HERSTELL_Homepage"}, 'C', 50)),
      field("FLASCHE", 'C', 30, 0,
            rule("FLASCHEN_BEZEICHNUN", {"FLASCHE", "Bezeichnun", "", "FLASCHEN_BEZEICHNUN"}, 'C', 30)),
      field("AUSSEHEN", 'M', 10, 0,
            rule("DEGUEXCH_AUSSEHEN", {"PASSEND", "Aussehen", "", "DEGUEXCH_AUSSEHEN"}, 'M', 10)),
      field("BOUQUET", 'M', 10, 0,
            rule("DEGUEXCH_AUSSEHEN", {"PASSEND", "Aussehen", "", "DEGUEXCH_AUSSEHEN"}, 'M', 10)),
      field("GESCHMACK", 'M', 10, 0,
            rule("DEGUEXCH_AUSSEHEN", {"PASSEND", "Aussehen", "", "DEGUEXCH_AUSSEHEN"}, 'M', 10)),
      field("PASSEND", 'M', 10, 0,
            rule("DEGUEXCH_AUSSEHEN", {"PASSEND", "Aussehen", "", "DEGUEXCH_AUSSEHEN"}, 'M', 10)),
      field("EINDRUCK", 'M', 10, 0,
            rule("DEGUEXCH_EINDRUCK", {"EINDRUCK", "Eindruck", "", "DEGUEXCH_EINDRUCK"}, 'M', 10)),
      field("BLOB_MEMO", 'M', 10, 0,
            rule("DEGUEXCH_BLOBMEMO", {"BLOB_MEMO", "", "", ""}, 'M', 10)),
      field("GRAFIK", 'C', 20, 0,
            rule("DEGUEXCH_GRAFIK", {"GRAFIK", "Grafik", "", "DEGUEXCH_GRAFIK"}, 'C', 20)),
      field("LGRAFIK", 'L', 1, 0,
            rule("DEGUEXCH_DEKANT", {"LGRAFIK", "Dekant", "", "DEGUEXCH_DEKANT"}, 'L', 1)),
      field("AUSZEICH", 'C', 30, 0,
            rule("DEGUEXCH_AUSZEICH", {"AUSZEICH", "Auszeich", "", "DEGUEXCH_Auszeich"}, 'C', 30)),
      field("GRAFIKTYP", 'C', 1, 0,
            rule("DEGUEXCH_GRAFIKTYP", {"GRAFIKTYP", "Grafiktyp", "J=JPG, B=BMP, P=PCX, T=TIF, G=GIF", "DEGUEXCH_Grafiktyp"}, 'C', 1)),
  };
  return t;
}

}  // namespace gen
