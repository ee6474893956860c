#include "options/tips.h"

#include "options/layouts.h"

TIPS::TIPS(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::TIPS_DEF(), file, shared, readOnly, driver) {}
