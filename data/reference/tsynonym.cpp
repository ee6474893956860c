#include "data/reference/tsynonym.h"

#include "data/reference/layouts.h"
#include "runtime/core/strings.h"

TSYNONYM::TSYNONYM(const QString& file, const rt::Value& shared, const rt::Value& readOnly, const rt::Value& driver)
    : TableClass(gen::TSYNONYM_DEF(), file, shared, readOnly, driver) {}

QString synonymKey(int kind, int grapeId) { return rt::StrZero(kind, 1) + rt::StrZero(grapeId, 5); }
