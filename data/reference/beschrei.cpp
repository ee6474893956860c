/*
 * Opens the descriptor terms with the layout from BESCHREI_DEF and adds no logic.
 */
#include "data/reference/beschrei.h"

#include "data/reference/layouts.h"

BESCHREI::BESCHREI(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::BESCHREI_DEF(), file, shared, readOnly, driver) {}
