/*
 * Hands the layout from FARBE_DEF to TableClass and adds no logic.
 */
#include "data/reference/farbe.h"

#include "data/reference/layouts.h"

FARBE::FARBE(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::FARBE_DEF(), file, shared, readOnly, driver) {}
