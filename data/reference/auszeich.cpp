/*
 * Ties the award table to the layout from AUSZEICH_DEF; TableClass does the work.
 */
#include "data/reference/auszeich.h"

#include "data/reference/layouts.h"

AUSZEICH::AUSZEICH(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::AUSZEICH_DEF(), file, shared, readOnly, driver) {}
