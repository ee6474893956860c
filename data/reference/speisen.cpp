/*
 * Passes the SPEISEN layout and the caller's open options to the base class.
 */
#include "data/reference/speisen.h"

#include "data/reference/layouts.h"

SPEISEN::SPEISEN(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::SPEISEN_DEF(), file, shared, readOnly, driver) {}
