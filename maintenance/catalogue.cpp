#include "maintenance/catalogue.h"

namespace {

rt::dbf::TagSpec tag(const char* name, const char* key = nullptr) {
  rt::dbf::TagSpec t;
  t.name = QString::fromLatin1(name);
  t.key = QString::fromLatin1(key ? key : name);
  return t;
}

std::vector<CatalogueEntry> build() {
  const char* wineYear = "StrZero(W_ID,5)+StrZero(JAHR,4)";
  return {
      {"LAND", {tag("L_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"GEBIET", {tag("L_ID"), tag("G_ID"), tag("L_IDBEZ", "StrZero(L_ID,3)+BEZEICHNUN"), tag("BEZ", "BEZEICHNUN")}},
      {"SPEISEN", {tag("S_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"FLASCHEN", {tag("FT_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"TRAUBEN", {tag("T_ID"), tag("NAME")}},
      {"WEINTYP", {tag("WT_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"HERSTELL", {tag("H_ID"), tag("NAME")}},
      {"VERKAEUF", {tag("V_ID"), tag("NAME")}},
      {"BESCHREI", {tag("B_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"WEINSTAM",
       {tag("W_ID"), tag("NAME"), tag("L_ID"), tag("G_ID"), tag("WT_ID"), tag("I_TRAUB"), tag("I_LAND"),
        tag("I_HERST"), tag("I_TYP"), tag("I_STIL")}},
      {"JAHRGANG", {tag("W_ID"), tag("W_IDJAHR", wineYear), tag("JAHR")}},
      {"KAUF", {tag("W_IDJAHR", wineYear)}},
      {"KONSUMAT", {tag("W_IDJAHR", wineYear)}},
      {"LAGER",
       {tag("W_IDJAHR", wineYear), tag("W_IDJFT", "StrZero(W_ID,5)+StrZero(JAHR,4)+StrZero(FL_ID,2)"), tag("W_ID")}},
      {"TRAUSATZ", {tag("W_ID"), tag("T_ID")}},
      {"TIPS", {tag("TIP_ID")}},
      {"JAHRBEUR",
       {tag("GIDWTIDJAHR", "StrZero(G_ID,5)+StrZero(WT_ID,2)+StrZero(JAHR,4)"),
        tag("JAHRGWT", "StrZero(JAHR,4)+StrZero(G_ID,5)+StrZero(WT_ID,2)")}},
      {"PASSENDG", {tag("S_ID")}},
      {"FARBE", {tag("F_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"DEGU", {tag("W_IDJAHR", wineYear), tag("D_ID"), tag("JAHR"), tag("W_ID"), tag("I_WEIN")}},
      {"BOUQUET", {tag("D_ID")}},
      {"GESCHMA", {tag("D_ID")}},
      {"ABGANG", {tag("D_ID")}},
      {"AUSSEHEN", {tag("D_ID")}},
      {"PASSEND", {tag("D_ID"), tag("ID")}},
      {"ACTIVBMP", {tag("KEY"), tag("BMPFILE")}},
      {"ACTIVBMD", {tag("KEY"), tag("NOTIZ")}},
      {"DEGUEXCH",
       {tag("NAME"), tag("HERKUNFT", "LAND+GEBIET"), tag("TYP"), tag("JAHR"), tag("OWNER", "OWNER+NAME"), tag("TR_1"),
        tag("V_NAME"), tag("HERSTELL")}},
      {"AUSZEICH", {tag("A_ID"), tag("BEZ", "BEZEICHNUN")}},
      {"TSYNONYM", {tag("HAUPTID", "StrZero(HAUPTNAME,1)+StrZero(T_ID,5)"), tag("SYNONYM")}},
      {"LABEL", {tag("LA_ID"), tag("NAME"), tag("JAHR"), tag("LAND")}},
      {"EAN", {tag("W_IDJFT", "StrZero(W_ID,5)+StrZero(JAHR,4)+StrZero(FT_ID,2)"), tag("BARCODE")}},
      {"TRAUGUT", {tag("TG_ID"), tag("BEZ", "Bezeichnun")}},
      {"EINHEIT", {tag("E_ID"), tag("BEZ", "Bezeichnun"), tag("TYP")}},
      {"WEINSTIL", {tag("WS_ID"), tag("BEZ", "Bezeichnun")}},
  };
}

}  // namespace

const std::vector<CatalogueEntry>& tableCatalogue() {
  static const std::vector<CatalogueEntry> catalogue = build();
  return catalogue;
}

rt::Value catalogueEntry(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) {
  tags.clear();
  if (entry == 0) return rt::Value(kCatalogueTagCount);
  const auto& catalogue = tableCatalogue();
  if (entry < 1 || entry > int(catalogue.size())) return rt::Value(false);
  table = catalogue[size_t(entry - 1)].table;
  tags = catalogue[size_t(entry - 1)].tags;
  return rt::Value(true);
}

const CatalogueEntry* catalogueEntryFor(const QString& table) {
  for (const CatalogueEntry& e : tableCatalogue())
    if (e.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}
