#include "data/reference/weinstil.h"

#include "data/reference/layouts.h"

WEINSTIL::WEINSTIL(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::WEINSTIL_DEF(), file, shared, readOnly, driver) {}
