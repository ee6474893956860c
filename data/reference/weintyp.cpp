#include "data/reference/weintyp.h"

#include "data/reference/layouts.h"

WEINTYP::WEINTYP(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::WEINTYP_DEF(), file, shared, readOnly, driver) {}
