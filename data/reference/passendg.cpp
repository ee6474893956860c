/*
 * Passes the PASSENDG layout and the caller's open options to the base class.
 */
#include "data/reference/passendg.h"

#include "data/reference/layouts.h"

PASSENDG::PASSENDG(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::PASSENDG_DEF(), file, shared, readOnly, driver) {}
