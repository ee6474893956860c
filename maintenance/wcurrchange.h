#pragma once
// The currency-change window "Währungsumrechnung": the new currency, the
// factor and the rounding switch; "Umrechnen" converts the prices (see
// currency.h), "Abbrechen" closes, "Hilfe" shows topic 40.
#include "framework/datawindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace gen {
class WCURRCHANGE : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  explicit WCURRCHANGE(QWidget* owner);
  QString className() const override { return QStringLiteral("WCURRCHANGE"); }

  QString NEUEWAEHRUNG() const;
  void NEUEWAEHRUNG(const QString& v);
  QString ALTEWAEHRUNG() const;
  void ALTEWAEHRUNG(const QString& v);
  QString FAKTOR() const;
  void FAKTOR(const QString& v);
  bool RUNDEN5() const;
  void RUNDEN5(bool v);

 protected:
  QPushButton* oCCPB_OK = nullptr;
  QPushButton* oCCPB_CANCEL = nullptr;
  QPushButton* oCCPB_HILFE = nullptr;
  QLineEdit* oDCNEUEWAEHRUNG = nullptr;
  QLineEdit* oDCALTEWAEHRUNG = nullptr;
  QLineEdit* oDCFAKTOR = nullptr;
  QCheckBox* oDCRUNDEN5 = nullptr;
};
}  // namespace gen

class WCURRCHANGE : public gen::WCURRCHANGE {
  Q_OBJECT
 public:
  explicit WCURRCHANGE(QWidget* owner);
  // The prices changed, or -1 when nothing was.
  int PB_OK();
  void PB_CANCEL();
  void PB_HILFE();
};
