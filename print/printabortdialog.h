#pragma once
// The small modeless window shown while a printout runs, with which the user
// cancels it.
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace rt {
class PRINTER;
}

namespace gen {
// The layout "Drucken": text 100 and button 101, in dialog units of the
// 8-point dialog font.
class PRINTABORTDIALOG : public QDialog {
 public:
  explicit PRINTABORTDIALOG(QWidget* owner);
  QLabel* THEFIXEDTEXT1;
  QPushButton* PUSHBUTTON1;
};
}  // namespace gen

class PRINTABORTDIALOG : public gen::PRINTABORTDIALOG {
 public:
  // Shown at once; `text`, when given, is added to the caption.
  PRINTABORTDIALOG(QWidget* owner, rt::PRINTER* printer, const QString& text = {});
  void BUTTONCLICK();
  void ENDDIALOG(int result = 0);

 private:
  rt::PRINTER* printer_;
  bool ended_ = false;
};

// Dialog units of a font as pixels, converted as every form converts them.
QRect dialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);
