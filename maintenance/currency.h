#pragma once
// The currency change: every current stock price and every purchase price is
// converted by one factor (optionally rounded to 0.05), then the new currency
// becomes the owner's currency. The window WCURRCHANGE reads its fields and
// calls CURRENCYCHANGE.
//
// All or nothing: both tables are opened and every converted value is tested
// against its field before anything is written; a value that does not fit, a
// table that cannot be opened or a write that fails (the rows already
// written are then set back) shows an error naming the cause and leaves the
// prices and the currency as they were.
#include <QString>

#include <functional>

// The value rounded to a multiple of 0.05 (halves away from zero).
double ROUND_5(double value);

struct CurrencyChangeRequest {
  QString dataDir;      // with a trailing "/"
  QString newCurrency;  // the edit's text
  QString factorText;   // the edit's text, a comma or a point before the decimals
  bool round5 = false;
  // Stores the new currency (registry value "WAEHRUNG" and the main window's
  // copy); by default through the main window's registry key.
  std::function<void(const QString&)> storeCurrency;
};

// PB_OK's work with its boxes. Answers the number of prices changed, or -1
// when nothing was changed.
int CURRENCYCHANGE(const CurrencyChangeRequest& request);
