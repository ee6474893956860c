/*
 * Supplies TableClass with the producer layout from HERSTELL_DEF and adds no logic.
 */
#include "data/reference/herstell.h"

#include "data/reference/layouts.h"

HERSTELL::HERSTELL(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::HERSTELL_DEF(), file, shared, readOnly, driver) {}
