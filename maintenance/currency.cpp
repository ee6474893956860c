#include "maintenance/currency.h"

#include "runtime/core/strings.h"
#include "runtime/dbf/table.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"
#include "shell/services/shellreg.h"

#include <cmath>
#include <vector>

double ROUND_5(double value) { return rt::Round(rt::Round(value * 2, 1) / 2, 2); }

namespace {

struct Change {
  quint32 recno;
  double oldValue;
  double newValue;
};

struct PriceTable {
  const char* table;
  const char* field;
  rt::dbf::Table t;
  int position = -1;
  std::vector<Change> changes;
};

// Whether a number fits a numeric field of that width and decimals as the
// table would store it.
bool fits(double value, const rt::dbf::DbfField& field) {
  if (!std::isfinite(value)) return false;
  return !rt::Str(rt::Round(value, field.decimals), field.length, field.decimals).contains('*');
}

QString money(double v) { return rt::Str(v, -1, 2).trimmed(); }

void defaultStore(const QString& currency) {
  if (MainWindowAccess* w = mainWindow()) shellRegWriteString(w->REGKEY() + "User", "WAEHRUNG", currency);
}

}  // namespace

int CURRENCYCHANGE(const CurrencyChangeRequest& request) {
  // A comma or a point before the decimals, as a German user types them.
  const double factor = rt::ReadTypedNumber(request.factorText).value_or(0.0);
  const QString currency = request.newCurrency.trimmed();
  if (currency.isEmpty() || factor == 0) {
    FEHLERWIN(QString::fromUtf8("Geben Sie zuerst die neue Währung und den Faktor dazu ein !"));
    return -1;
  }
  PriceTable tables[] = {{"LAGER", "AKTPREIS", {}, -1, {}}, {"KAUF", "PREIS", {}, -1, {}}};
  // First every new value, tested against its field; nothing is written yet.
  for (PriceTable& p : tables) {
    if (!p.t.open(request.dataDir + p.table, true, false)) {
      FEHLERWIN(QString::fromUtf8("Die Währung wurde nicht geändert: die Tabelle ") + p.table +
                QString::fromUtf8(" kann nicht geöffnet werden.\n") + p.t.status());
      return -1;
    }
    p.position = p.t.fieldIndex(p.field);
    if (p.position < 0) {
      FEHLERWIN(QString::fromUtf8("Die Währung wurde nicht geändert: der Tabelle ") + p.table +
                QString::fromUtf8(" fehlt das Feld ") + p.field + ".");
      return -1;
    }
    const rt::dbf::DbfField& field = p.t.field(p.position);
    for (p.t.goTop(); !p.t.eof(); p.t.skip()) {
      const double old = p.t.fieldGet(p.position).toNumber();
      if (old == 0) continue;
      double value = old * factor;
      if (request.round5) value = ROUND_5(value);
      if (!fits(value, field)) {
        FEHLERWIN(QString::fromUtf8("Die Währung wurde nicht geändert: der Preis ") + money(old) + " in " + p.table +
                  QString::fromUtf8(" ergäbe ") + money(value) + QString::fromUtf8(", das passt nicht in das Feld ") +
                  p.field + ".");
        return -1;
      }
      p.changes.push_back({p.t.recNo(), old, value});
    }
  }
  // Then the writes; a failed one sets back what was written.
  auto setBack = [&] {
    for (PriceTable& p : tables)
      for (const Change& c : p.changes)
        if (p.t.goTo(c.recno) && p.t.fieldGet(p.position).toNumber() != c.oldValue &&
            p.t.fieldPut(p.position, rt::Value(c.oldValue)))
          p.t.commit();
  };
  int count = 0;
  for (PriceTable& p : tables)
    for (const Change& c : p.changes) {
      if (!p.t.goTo(c.recno) || !p.t.fieldPut(p.position, rt::Value(c.newValue)) || !p.t.commit()) {
        const QString why = p.t.status();
        p.t.rollback();
        setBack();
        FEHLERWIN(QString::fromUtf8("Die Währung wurde nicht geändert: ein Preis in ") + p.table +
                  QString::fromUtf8(" konnte nicht geschrieben werden.\n") + why);
        return -1;
      }
      ++count;
    }
  for (PriceTable& p : tables) p.t.close();
  (request.storeCurrency ? request.storeCurrency : defaultStore)(currency);
  ACHTUNGWIN(rt::Str(count, 10) + QString::fromUtf8(" Lager und Einkaufseinträge wurden geändert !"));
  return count;
}
