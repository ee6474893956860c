#pragma once
// The base of every table class: a data server over one DBF table that
// hands out record keys.
#include "runtime/data/dbserver.h"

class ZIMODBSERVER : public rt::DBSERVER {
 public:
  ZIMODBSERVER() = default;
  // Opens at once, with the arguments of the data server.
  explicit ZIMODBSERVER(const QString& file, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                        const rt::Value& driver = {});

  // Passes its arguments unchanged to the data server's INIT.
  bool INIT(const QString& file, const rt::Value& shared = {}, const rt::Value& readOnly = {},
            const rt::Value& driver = {});

  // Appends a record (through the class's own APPEND) whose numeric
  // `keyField` holds the next key of the tag `order`: the highest key in the
  // tag plus one as an unsigned 32-bit number, 1 for an empty table or when
  // that gives 0. Deleted records keep their key until the table is packed
  // and are counted, so a key is never given twice before the pack. The key
  // is taken and written under the file lock (another object or process on
  // the same file never gets the same key). A key that does not fit the
  // field is refused before anything is appended. The current order stays;
  // notifications are suspended while the key is taken, then the clients
  // hear code 3 and the append's own notifications. True when a record was
  // appended; it stands on the new record, which holds the key. False (with
  // STATUS) when pending changes cannot be committed first, when the append
  // is refused, and, with an error box, for a field or tag the table lacks
  // or a key field that is not numeric.
  bool CREATEKEYAPPEND(rt::Symbol keyField, const QString& order);

  // The largest value of the field over all visible records: a whole number
  // (from 0 up) for numeric fields, a text for character fields, a date for
  // date fields, 0 for other types. The record pointer stays where it was.
  rt::Value MAX(rt::Symbol field);
};
