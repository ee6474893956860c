#pragma once
// A label: the name symbol of a table, field, rule or form, its caption,
// its description (status text, tool tip, message text) and its help context
// ("IDH_Laender__9").
#include "runtime/core/symbol.h"

#include <QString>

namespace rt {

class HYPERLABEL {
 public:
  HYPERLABEL() = default;
  explicit HYPERLABEL(Symbol name, QString caption = {}, QString description = {}, QString helpContext = {})
      : name_(name), caption_(std::move(caption)), description_(std::move(description)),
        helpContext_(std::move(helpContext)) {}

  Symbol NAMESYM() const { return name_; }
  // The name as text ("" for a label without name).
  const QString& NAME() const { return name_.name(); }
  const QString& CAPTION() const { return caption_; }
  const QString& DESCRIPTION() const { return description_; }
  const QString& HELPCONTEXT() const { return helpContext_; }

  friend bool operator==(const HYPERLABEL&, const HYPERLABEL&) = default;

 private:
  Symbol name_;
  QString caption_;
  QString description_;
  QString helpContext_;
};

}  // namespace rt
