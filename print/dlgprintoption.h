#pragma once
// The modal dialog "Passen Sie ihre Liste an" every list print shows before
// it builds its report: up to 3 outputs, 5 sort orders with a direction,
// 3 switches and 4 filter rows; what the caller does not fill is hidden.
#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gen {
class DLGPRINTOPTION : public QDialog {
 public:
  explicit DLGPRINTOPTION(QWidget* owner);
  QGroupBox *RG_WEITERES, *RBG_PRINT, *RBG_ORDER, *RBG_ORDERDIRECTION, *GB_WERTE;
  QCheckBox *WEITERE1, *WEITERE2, *WEITERE3;
  QRadioButton *PRINT1, *PRINT2, *PRINT3;
  QRadioButton *ORDER1, *ORDER2, *ORDER3, *ORDER4, *ORDER5;
  QRadioButton *RB_ASC, *RB_DES;
  QLabel *WERTE_1, *WERTE1_, *WERTE_2, *WERTE2_, *WERTE_3, *WERTE3_, *WERTE_4, *WERTE4_;
  QLineEdit *WERT1VON, *WERT1BIS, *WERT2VON, *WERT2BIS, *WERT3VON, *WERT3BIS, *WERT4VON, *WERT4BIS;
  QPushButton *PB_OK_, *PB_CANCEL_;
};
}  // namespace gen

class DLGPRINTOPTION : public gen::DLGPRINTOPTION {
 public:
  explicit DLGPRINTOPTION(QWidget* owner);

  void SETPRINT(int preselected, const QStringList& captions);
  void SETORDER(int preselected, const QStringList& captions);
  void SETWEITERE(const std::vector<std::pair<QString, bool>>& boxes);
  // {caption, range flag}
  void SETWERTE(const std::vector<std::pair<QString, bool>>& rows);
  // Lays the dialog out and shows it modally (through the seam in tests).
  void SHOW();
  void PB_OK();
  void PB_CANCEL();
  // 1 after "OK"; 0 after "Abbrechen" or any other close.
  int RESULT() const { return result_; }

  int GETPRINT() const;
  int GETORDER() const;
  int GETORDERDIRECTION() const;
  bool GETWEITERE(int index) const;
  // A row without range flag: its text.
  QString GETWERTE(int row) const;
  // A range row: {from, to}; an empty field is 0, and a lone lower bound
  // is also the upper one.
  std::pair<double, double> GETWERTEBEREICH(int row) const;

  // How SHOW runs the dialog: exec() by default; tests script it.
  using Runner = std::function<void(DLGPRINTOPTION&)>;
  static void setRunner(Runner runner);

 private:
  struct Row {
    QLineEdit *von, *bis;
    QLabel *caption, *dash;
    bool range = false;
  };
  std::vector<QRadioButton*> prints_, orders_;
  std::vector<QCheckBox*> weitere_;
  std::vector<Row> rows_;
  int printCount_ = 0, orderCount_ = 0, weitereCount_ = 0, rowCount_ = 0;
  int result_ = 0;
};
