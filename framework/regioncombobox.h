#pragma once
// CB_GEBIET: the combo box of a wine's or producer's region. It reads the
// whole region table once into memory (by country, within a country by
// name) and then shows all regions or only those of one country without
// touching the table again. Item text: the region's name; value: its id.
#include "framework/smartcontrols.h"
#include "runtime/data/dbserver.h"

#include <functional>
#include <memory>
#include <vector>

class CB_GEBIET : public ZIMOSCOMBOBOX {
  Q_OBJECT
 public:
  // Opens the region table shared and read-only. By default GEBIET.DBF of
  // the data directory; the application may hand in its table class.
  using TableFactory = std::function<std::unique_ptr<rt::DBSERVER>()>;
  static void setTableFactory(TableFactory factory);

  // Loads all regions at once.
  explicit CB_GEBIET(QWidget* owner, int controlId = 0);

  // Rereads all regions and shows them all.
  void LOADALLGEBIET();
  // Shows only the regions of the country; a country without regions sets
  // the value to 0 and leaves the list as it was.
  void LOADLAND(int countryId);
  // Shows all regions; nothing happens when they are shown already.
  void SHOWALLGEBIET();
  // The country of the chosen region; 0 without a choice or for an id
  // that is not among the regions read.
  int AKTUELLESLAND() const;

  int regionCount() const { return int(rows_.size()); }
  bool allShown() const { return allShown_; }

 private:
  smart::ItemPairs rows_;
  std::vector<int> countries_;
  bool allShown_ = false;
};
