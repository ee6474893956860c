#pragma once
// The shared field specifications of form controls that are not bound to a
// table field of their own.
#include "runtime/data/fieldspec.h"

// C 30; rejects a name of a file that does not exist (error box).
class EXISTINGFILE : public rt::FIELDSPEC {
 public:
  EXISTINGFILE();

 protected:
  bool VALIDATE(const rt::Value& value) override;
};

// C 30; as EXISTINGFILE.
class EXISTINGPFADFILE : public rt::FIELDSPEC {
 public:
  EXISTINGPFADFILE();

 protected:
  bool VALIDATE(const rt::Value& value) override;
};

// N 6.2, the total points of a tasting.
class DEGU_TOTALPUNKTE : public rt::FIELDSPEC {
 public:
  DEGU_TOTALPUNKTE();
};

// C 30, a file name.
class DATEI : public rt::FIELDSPEC {
 public:
  DATEI();
};

// N 6.
class NUMBER_6 : public rt::FIELDSPEC {
 public:
  NUMBER_6();
};

// C 11, the stock key: wine id in 5 digits, year in 4, bottle type in 2.
class LAGER_KEY : public rt::FIELDSPEC {
 public:
  LAGER_KEY();
};
