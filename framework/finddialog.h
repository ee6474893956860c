#pragma once
// SUCHEN: the modal find dialog "Datensätze suchen" over the active form's
// table in its current order: the first press seeks the typed beginning of a
// key (soft), each further press steps on while the key still begins with it.
#include "framework/windowbase.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class ZIMODATAWINDOW;

namespace gen {
class SUCHEN : public ZIMODLGWINDOW {
  Q_OBJECT
 public:
  explicit SUCHEN(QWidget* owner);

 protected:
  QLabel* oDCTheFixedText1 = nullptr;  // 100
  QPushButton* oCCPB_Suchen = nullptr;  // 101
  QLineEdit* oDCSuchwert = nullptr;     // 102
  QPushButton* oCCPB_Ende = nullptr;    // 103
};
}  // namespace gen

class SUCHEN : public gen::SUCHEN {
  Q_OBJECT
 public:
  explicit SUCHEN(ZIMODATAWINDOW* window);
  ~SUCHEN() override;

  void PB_SUCHEN();
  void PB_ENDE() { ENDDIALOG(0); }
  void ENDDIALOG(int result = 0) override;
  void EDITCHANGE(QWidget* control) override;

  QString keyType() const { return keyType_; }
  QString labelText() const;
  QString buttonText() const;
  QLineEdit* edit() const { return oDCSuchwert; }

 protected:
  void reject() override { ENDDIALOG(0); }

 private:
  QPointer<ZIMODATAWINDOW> window_;
  QString keyType_;
  QString keyField_;
  bool oldSoftSeek_ = false;
  bool restored_ = false;
};
