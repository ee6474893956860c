#include "exchange/deguexch.h"

#include "exchange/layouts.h"

DEGUEXCH::DEGUEXCH(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::DEGUEXCH_DEF(), file, shared, readOnly, driver) {}
