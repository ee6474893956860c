#include "pictures/label.h"

#include "pictures/layouts.h"

LABEL::LABEL(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::LABEL_DEF(), file, shared, readOnly, driver) {}
