/*
 * Connects the bottle types to their layout from FLASCHEN_DEF; TableClass does the rest.
 */
#include "data/reference/flaschen.h"

#include "data/reference/layouts.h"

FLASCHEN::FLASCHEN(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::FLASCHEN_DEF(), file, shared, readOnly, driver) {}
