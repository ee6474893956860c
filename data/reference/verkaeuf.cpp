#include "data/reference/verkaeuf.h"

#include "data/reference/layouts.h"

VERKAEUF::VERKAEUF(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::VERKAEUF_DEF(), file, shared, readOnly, driver) {}
