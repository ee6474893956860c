#include "data/cellar/kauf.h"

#include "data/cellar/layouts.h"

KAUF::KAUF(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::KAUF_DEF(), file, shared, readOnly, driver) {}
