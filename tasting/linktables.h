#pragma once
// The five link tables of the tasting journal: one row per (tasting, term)
// pair, D_ID naming the tasting (DEGU.D_ID) and ID the term. ABGANG and
// AUSSEHEN name their files without extension and open ABGANG.DBF and
// AUSSEHEN.DBF.
#include "data/cellar/tableclass.h"

// ID: the bouquet descriptors (BESCHREI.B_ID).
class BOUQUET : public TableClass {
 public:
  explicit BOUQUET(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(D_ID)
  KELL_TABLE_FIELD(ID)
};

// ID: the taste descriptors (BESCHREI.B_ID).
class GESCHMA : public TableClass {
 public:
  explicit GESCHMA(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(D_ID)
  KELL_TABLE_FIELD(ID)
};

// ID: the finish descriptors (BESCHREI.B_ID).
class ABGANG : public TableClass {
 public:
  explicit ABGANG(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                  const rt::Value& driver = {});

  KELL_TABLE_FIELD(D_ID)
  KELL_TABLE_FIELD(ID)
};

// ID: the colour and appearance terms (FARBE.F_ID).
class AUSSEHEN : public TableClass {
 public:
  explicit AUSSEHEN(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(D_ID)
  KELL_TABLE_FIELD(ID)
};

// ID: the matching dishes (SPEISEN.S_ID).
class PASSEND : public TableClass {
 public:
  explicit PASSEND(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(D_ID)
  KELL_TABLE_FIELD(ID)
};
