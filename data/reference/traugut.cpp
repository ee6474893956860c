#include "data/reference/traugut.h"

#include "data/reference/layouts.h"

TRAUGUT::TRAUGUT(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::TRAUGUT_DEF(), file, shared, readOnly, driver) {}
