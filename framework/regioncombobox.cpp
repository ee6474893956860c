#include "framework/regioncombobox.h"

#include "runtime/core/strings.h"

namespace {
CB_GEBIET::TableFactory& factory() {
  static CB_GEBIET::TableFactory f;
  return f;
}

std::unique_ptr<rt::DBSERVER> openRegions() {
  if (factory()) return factory()();
  return std::make_unique<rt::DBSERVER>(rt::dataDefaults().dataDirectory + QStringLiteral("GEBIET.DBF"),
                                        rt::Value(true), rt::Value(true));
}

int idOf(const rt::Value& v) { return v.isNumber() ? int(v.toNumber()) : 0; }
}  // namespace

void CB_GEBIET::setTableFactory(TableFactory f) { factory() = std::move(f); }

CB_GEBIET::CB_GEBIET(QWidget* owner, int controlId) : ZIMOSCOMBOBOX(owner, controlId) { LOADALLGEBIET(); }

void CB_GEBIET::LOADALLGEBIET() {
  rows_.clear();
  countries_.clear();
  std::unique_ptr<rt::DBSERVER> table = openRegions();
  // A table that does not open gives an empty list; the box reports nothing.
  if (table && table->USED() && table->SETORDER(QStringLiteral("L_IDBEZ"))) {
    const rt::Symbol name("BEZEICHNUN"), id("G_ID"), country("L_ID");
    table->GOTOP();
    while (!table->EoF()) {
      rows_.emplace_back(rt::RTrim(table->FIELDGET(name).toString()), rt::Value(idOf(table->FIELDGET(id))));
      countries_.push_back(idOf(table->FIELDGET(country)));
      table->SKIP();
    }
  }
  if (table) table->CLOSE();
  allShown_ = false;
  SHOWALLGEBIET();
}

void CB_GEBIET::SHOWALLGEBIET() {
  if (allShown_) return;
  const rt::Value chosen = VALUE();
  FILLUSING(rows_);
  allShown_ = true;
  if (!chosen.isEmpty()) VALUE(chosen);
}

void CB_GEBIET::LOADLAND(int countryId) {
  const rt::Value chosen = VALUE();
  size_t first = 0;
  while (first < countries_.size() && countries_[first] != countryId) ++first;
  if (first == countries_.size()) {
    VALUE(rt::Value(0));
    return;
  }
  smart::ItemPairs run;
  for (size_t i = first; i < countries_.size() && countries_[i] == countryId; ++i) run.push_back(rows_[i]);
  FILLUSING(run);
  allShown_ = false;
  if (!chosen.isEmpty()) VALUE(chosen);
}

int CB_GEBIET::AKTUELLESLAND() const {
  const rt::Value chosen = VALUE();
  const int region = chosen.isNumber() ? int(chosen.toNumber()) : 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (idOf(rows_[i].second) == region) return countries_[i];
  return 0;
}
