#include "tasting/linktables.h"

#include "tasting/layouts.h"

using rt::Value;

BOUQUET::BOUQUET(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::BOUQUET_DEF(), file, shared, readOnly, driver) {}

GESCHMA::GESCHMA(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::GESCHMA_DEF(), file, shared, readOnly, driver) {}

ABGANG::ABGANG(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::ABGANG_DEF(), file, shared, readOnly, driver) {}

AUSSEHEN::AUSSEHEN(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::AUSSEHEN_DEF(), file, shared, readOnly, driver) {}

PASSEND::PASSEND(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::PASSEND_DEF(), file, shared, readOnly, driver) {}
