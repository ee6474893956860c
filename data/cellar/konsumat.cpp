#include "data/cellar/konsumat.h"

#include "data/cellar/layouts.h"

KONSUMAT::KONSUMAT(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::KONSUMAT_DEF(), file, shared, readOnly, driver) {}
