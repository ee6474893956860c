#pragma once
// WSEARCHCOMFORT: the child window "Daten suchen " that searches a table
// live: the user picks an order, types the beginning of a key and the list
// (and the caller's form, a client of the same table) jumps to the first
// matching record with every keystroke; "OK" hands the record to the caller.
#include "framework/datawindow.h"
#include "platform/grid/grid.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The result list: a sub-window showing its table in a plain grid.
class WSEARCHBROWSER : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  WSEARCHBROWSER(QWidget* owner, const QRect& area, rt::DBSERVER* table);
  platform::BBROWSER* BROWSER() const override { return browser_; }
  // Links the columns to the table's fields and refreshes.
  void AUTOLAYOUT();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  platform::BBROWSER* browser_ = nullptr;
};

namespace gen {
class WSEARCHCOMFORT : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  explicit WSEARCHCOMFORT(QWidget* owner);

 protected:
  QLabel* oDCTheFixedText2 = nullptr;  // 100
  QLabel* oDCTheFixedText1 = nullptr;  // 101
  QPushButton* oCCPB_OK = nullptr;     // 102
  QComboBox* oDCIndex = nullptr;       // 103
  QLineEdit* oDCSuche = nullptr;       // 104
  QRect resultArea_;                   // 105
};
}  // namespace gen

class WSEARCHCOMFORT : public gen::WSEARCHCOMFORT {
  Q_OBJECT
 public:
  // `table`: shown by the result list; `caller`: the form whose table
  // receives the result (usually a client of the same table).
  WSEARCHCOMFORT(QWidget* owner, rt::DBSERVER* table, ZIMODATAWINDOW* caller);
  ~WSEARCHCOMFORT() override;

  // {caption, tag name} per order, in the box's order.
  void INDIZES(const std::vector<std::pair<QString, QString>>& orders);
  void INDEXFS(std::vector<std::shared_ptr<rt::FIELDSPEC>> specs);
  const std::vector<std::shared_ptr<rt::FIELDSPEC>>& INDEXFS() const { return specs_; }
  platform::BBROWSER* BROWSER() const override { return list_ ? list_->BROWSER() : nullptr; }
  WSEARCHBROWSER* SUBWIN() const { return list_; }
  void SHOW() override;
  void PB_OK();

  void EDITCHANGE(QWidget* control) override;
  void LISTBOXSELECT(QWidget* control) override;
  QLineEdit* searchEdit() const { return oDCSuche; }
  QComboBox* orderBox() const { return oDCIndex; }
  QString statusText() const;

 protected:
  void CLOSE() override;

 private:
  void giveSpec(int position);
  void setStatus(const QString& text);

  rt::DBSERVER* table_ = nullptr;
  QPointer<ZIMODATAWINDOW> caller_;
  QPointer<WSEARCHBROWSER> list_;
  std::vector<std::pair<QString, QString>> orders_;
  std::vector<std::shared_ptr<rt::FIELDSPEC>> specs_;
  bool quiet_ = false;
};
