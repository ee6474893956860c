#include "cards/tastingsections.h"

#include "cards/cardprinter.h"
#include "data/reference/beschrei.h"
#include "data/reference/farbe.h"
#include "data/reference/speisen.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "tasting/degu.h"
#include "tasting/linktables.h"

using rt::Symbol;
using rt::Value;

namespace {
QString text(const rt::DBSERVER& table, const char* field) { return table.FIELDGET(Symbol(field)).asString(); }
QString points(const rt::DBSERVER& tasting, const char* field) {
  return QStringLiteral("Punkte:") + cardNumber(tasting.FIELDGET(Symbol(field)), 6, 2);
}

// The label column's width: 0.3 of the section.
int labelWidth(const TEILKARTE& section) { return shareOf(section.SIZE().width, 300); }

// The BEZEICHNUN of every term the tasting's link rows name, in stored
// order; links to missing terms are skipped. False when the tasting has no
// link row.
bool linkedTerms(rt::DBSERVER& links, rt::DBSERVER& terms, int tastingId, QStringList& out) {
  if (!seekExact(links, Value(tastingId))) return false;
  while (!links.EoF() && intOf(links.FIELDGET(Symbol("D_ID"))) == tastingId) {
    if (seekExact(terms, links.FIELDGET(Symbol("ID")))) out << text(terms, "BEZEICHNUN");
    if (!links.SKIP(1)) break;
  }
  return true;
}
}  // namespace

QString LTOJN(bool value) { return value ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

TEILKARTE& TK_DEGUDETAIL::CREATEWERTE(int tastingId) {
  auto tasting = openTable<DEGU>("D_ID");
  if (!tasting || !seekExact(*tasting, Value(tastingId))) return *this;
  double total = 0;
  for (const char* field : {"FARB_PUNKT", "BOUQ_PUNKT", "GESC_PUNKT", "ABGA_PUNKT", "ALLG_PUNKT"})
    total += numberOf(tasting->FIELDGET(Symbol(field)));
  const int a = labelWidth(*this);
  addColumn(0, a,
            {QStringLiteral("Jahrgang:"), QStringLiteral("Degustiert:"), QStringLiteral("Trinktemperatur:"),
             QStringLiteral("Dekantiert:"), QStringLiteral("Anlass:"), QStringLiteral("Total Punkte:")});
  addColumn(a, SIZE().width - a,
            {rt::AllTrim(cardNumber(tasting->FIELDGET(Symbol("JAHR")), 4, 0)),
             rt::DToC(tasting->FIELDGET(Symbol("DATUM")).toDate()),
             rt::AllTrim(cardNumber(tasting->FIELDGET(Symbol("GRAD")), 4, 0)) + QStringLiteral("°C"),
             LTOJN(tasting->FIELDGET(Symbol("DEKANTIERT")).toLogic()), text(*tasting, "ANLASS"),
             rt::AllTrim(rt::Str(total, 6, 2))});
  return *this;
}

TEILKARTE& TK_DEGUALLG::CREATEWERTE(int tastingId) {
  auto tasting = openTable<DEGU>("D_ID");
  if (!tasting || !seekExact(*tasting, Value(tastingId))) return *this;
  const int a = labelWidth(*this);
  addColumn(0, a, {QStringLiteral("Beschreibung:"), points(*tasting, "ALLG_PUNKT")}).REPEATLINES(1);
  auto description = newColumn(a, SIZE().width - a);
  const QString notes = rt::RTrim(text(*tasting, "BESCHREIBU"));
  description->AWERTE(notes.isEmpty() ? QStringList() : rt::memoLines(notes, wrapLength(*description), 3, true));
  append(std::move(description));
  return *this;
}

template <class Link, class Term>
TEILKARTE& TastingTermsSection::fill(int tastingId, const char* termOrder) {
  auto tasting = openTable<DEGU>("D_ID");
  auto links = openTable<Link>("D_ID");
  auto terms = openTable<Term>(termOrder);
  if (!tasting || !links || !terms || !seekExact(*tasting, Value(tastingId))) return *this;
  const int a = labelWidth(*this);
  addColumn(0, a, {QString::fromUtf8(kind_.heading), points(*tasting, kind_.pointsField)}).REPEATLINES(1);
  QStringList values;
  if (linkedTerms(*links, *terms, tastingId, values)) addColumn(a, SIZE().width - a, values);
  return *this;
}

TEILKARTE& TK_DEGUAUSSEHEN::CREATEWERTE(int tastingId) { return fill<AUSSEHEN, FARBE>(tastingId, "F_ID"); }
TEILKARTE& TK_DEGUBOUQUET::CREATEWERTE(int tastingId) { return fill<BOUQUET, BESCHREI>(tastingId, "B_ID"); }
TEILKARTE& TK_DEGUGESCHMACK::CREATEWERTE(int tastingId) { return fill<GESCHMA, BESCHREI>(tastingId, "B_ID"); }
TEILKARTE& TK_DEGUABGANG::CREATEWERTE(int tastingId) { return fill<ABGANG, BESCHREI>(tastingId, "B_ID"); }

TEILKARTE& TK_DEGUPASSEND::CREATEWERTE(int tastingId) {
  auto links = openTable<PASSEND>("D_ID");
  auto dishes = openTable<SPEISEN>("S_ID");
  if (!links || !dishes) return *this;
  const int a = labelWidth(*this);
  addColumn(0, a, {QStringLiteral("Passende Speisen:")}).REPEATLINES(1);
  QStringList values;
  if (linkedTerms(*links, *dishes, tastingId, values)) addColumn(a, SIZE().width - a, values);
  return *this;
}
