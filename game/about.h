#pragma once
// The about dialog of the game, with the rules.
#include <QDialog>

class QLabel;

namespace gen {
// The layout of the about dialog; controls are named by their ids.
class ABOUT : public QDialog {
  Q_OBJECT
 public:
  explicit ABOUT(QWidget* owner);
  QLabel* FIRMA = nullptr;  // id 100
};
}  // namespace gen

class ABOUT : public gen::ABOUT {
  Q_OBJECT
 public:
  explicit ABOUT(QWidget* owner);
  void PUSHBUTTON1();
};
