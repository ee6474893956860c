#include "print/dlgprintoption.h"

#include "print/printabortdialog.h"
#include "runtime/core/strings.h"
#include "runtime/gui/drawing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
DLGPRINTOPTION::Runner runner;

template <class W>
W* make(QWidget* parent, const QFont& font, const char* name, int x, int y, int w, int h, W* widget) {
  widget->setParent(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(dialogUnitsToPixels(font, x, y, w, h));
  return widget;
}
}  // namespace

namespace gen {
DLGPRINTOPTION::DLGPRINTOPTION(QWidget* owner) : QDialog(owner) {
  QFont f(rt::mapFontFace(QStringLiteral("MS Shell Dlg")));
  f.setPointSize(8);
  setFont(f);
  setModal(true);
  setWindowTitle(QStringLiteral("Passen Sie ihre Liste an"));
  setFixedSize(dialogUnitsToPixels(f, 0, 0, 237, 278).size());
  RG_WEITERES = make(this, f, "RG_WEITERES", 12, 2, 213, 42, new QGroupBox(QStringLiteral("Diverse Einstellungen")));
  RBG_PRINT = make(this, f, "RBG_PRINT", 12, 47, 213, 45, new QGroupBox(QStringLiteral("gewünschte Ansicht")));
  RBG_ORDER = make(this, f, "RBG_ORDER", 12, 93, 213, 67, new QGroupBox(QStringLiteral("Sortierung nach")));
  RBG_ORDERDIRECTION = make(this, f, "RBG_ORDERDIRECTION", 12, 161, 213, 32, new QGroupBox(QStringLiteral("Sortierrichtung")));
  GB_WERTE = make(this, f, "GB_WERTE", 12, 196, 213, 66, new QGroupBox(QStringLiteral("Einschränkung der angezeigten Datensätze")));
  WEITERE1 = make(this, f, "WEITERE1", 18, 11, 199, 11, new QCheckBox(QStringLiteral("CheckBox1")));
  WEITERE2 = make(this, f, "WEITERE2", 18, 22, 199, 11, new QCheckBox(QStringLiteral("CheckBox2")));
  WEITERE3 = make(this, f, "WEITERE3", 18, 32, 199, 11, new QCheckBox(QStringLiteral("CheckBox3")));
  PRINT1 = make(this, f, "PRINT1", 18, 56, 202, 11, new QRadioButton(QStringLiteral("RadioButton1")));
  PRINT2 = make(this, f, "PRINT2", 18, 67, 198, 11, new QRadioButton(QStringLiteral("RadioButton2")));
  PRINT3 = make(this, f, "PRINT3", 18, 78, 202, 11, new QRadioButton(QStringLiteral("RadioButton3")));
  ORDER1 = make(this, f, "ORDER1", 18, 103, 201, 11, new QRadioButton(QStringLiteral("RadioButton1")));
  ORDER2 = make(this, f, "ORDER2", 18, 114, 198, 11, new QRadioButton(QStringLiteral("RadioButton2")));
  ORDER3 = make(this, f, "ORDER3", 18, 125, 202, 11, new QRadioButton(QStringLiteral("RadioButton3")));
  ORDER4 = make(this, f, "ORDER4", 18, 136, 201, 11, new QRadioButton(QStringLiteral("RadioButton4")));
  ORDER5 = make(this, f, "ORDER5", 18, 147, 201, 11, new QRadioButton(QStringLiteral("RadioButton5")));
  RB_ASC = make(this, f, "RB_ASC", 18, 170, 199, 11, new QRadioButton(QStringLiteral("Aufsteigend")));
  RB_DES = make(this, f, "RB_DES", 18, 180, 198, 12, new QRadioButton(QStringLiteral("Absteigend")));
  WERTE_1 = make(this, f, "WERTE_1", 18, 208, 145, 11, new QLabel(QStringLiteral("Werte_1")));
  WERT1VON = make(this, f, "WERT1VON", 166, 207, 24, 12, new QLineEdit);
  WERTE1_ = make(this, f, "WERTE1_", 191, 209, 7, 11, new QLabel(QStringLiteral("--")));
  WERT1BIS = make(this, f, "WERT1BIS", 196, 207, 24, 12, new QLineEdit);
  WERTE_2 = make(this, f, "WERTE_2", 18, 221, 146, 11, new QLabel(QStringLiteral("Werte_2")));
  WERT2VON = make(this, f, "WERT2VON", 166, 220, 24, 12, new QLineEdit);
  WERTE2_ = make(this, f, "WERTE2_", 191, 221, 7, 12, new QLabel(QStringLiteral("--")));
  WERT2BIS = make(this, f, "WERT2BIS", 196, 220, 24, 12, new QLineEdit);
  WERTE_3 = make(this, f, "WERTE_3", 18, 235, 146, 10, new QLabel(QStringLiteral("Werte_3")));
  WERT3VON = make(this, f, "WERT3VON", 166, 233, 24, 13, new QLineEdit);
  WERTE3_ = make(this, f, "WERTE3_", 190, 235, 6, 11, new QLabel(QStringLiteral("--")));
  WERT3BIS = make(this, f, "WERT3BIS", 196, 233, 24, 13, new QLineEdit);
  WERTE_4 = make(this, f, "WERTE_4", 18, 248, 146, 11, new QLabel(QStringLiteral("Werte_4")));
  WERT4VON = make(this, f, "WERT4VON", 166, 247, 24, 12, new QLineEdit);
  WERTE4_ = make(this, f, "WERTE4_", 190, 248, 7, 12, new QLabel(QStringLiteral("--")));
  WERT4BIS = make(this, f, "WERT4BIS", 196, 247, 24, 12, new QLineEdit);
  PB_OK_ = make(this, f, "PB_OK", 61, 265, 53, 12, new QPushButton(QStringLiteral("OK")));
  PB_CANCEL_ = make(this, f, "PB_CANCEL", 121, 265, 53, 12, new QPushButton(QStringLiteral("Abbrechen")));
  for (QGroupBox* g : {RG_WEITERES, RBG_PRINT, RBG_ORDER, RBG_ORDERDIRECTION, GB_WERTE}) g->lower();
  auto group = [this](std::initializer_list<QRadioButton*> buttons) {
    auto* g = new QButtonGroup(this);
    for (QRadioButton* b : buttons) g->addButton(b);
  };
  group({PRINT1, PRINT2, PRINT3});
  group({ORDER1, ORDER2, ORDER3, ORDER4, ORDER5});
  group({RB_ASC, RB_DES});
}
}  // namespace gen

void DLGPRINTOPTION::setRunner(Runner r) { runner = std::move(r); }

DLGPRINTOPTION::DLGPRINTOPTION(QWidget* owner) : gen::DLGPRINTOPTION(owner) {
  prints_ = {PRINT1, PRINT2, PRINT3};
  orders_ = {ORDER1, ORDER2, ORDER3, ORDER4, ORDER5};
  weitere_ = {WEITERE1, WEITERE2, WEITERE3};
  rows_ = {{WERT1VON, WERT1BIS, WERTE_1, WERTE1_}, {WERT2VON, WERT2BIS, WERTE_2, WERTE2_},
           {WERT3VON, WERT3BIS, WERTE_3, WERTE3_}, {WERT4VON, WERT4BIS, WERTE_4, WERTE4_}};
  connect(PB_OK_, &QPushButton::clicked, this, [this] { PB_OK(); });
  connect(PB_CANCEL_, &QPushButton::clicked, this, [this] { PB_CANCEL(); });
}

void DLGPRINTOPTION::SETPRINT(int preselected, const QStringList& captions) {
  if (captions.isEmpty()) return;
  printCount_ = std::min(3, int(captions.size()));
  for (int i = 0; i < printCount_; ++i) prints_[size_t(i)]->setText(captions[i]);
  if (preselected >= 1 && preselected <= 3) prints_[size_t(preselected - 1)]->setChecked(true);
}

void DLGPRINTOPTION::SETORDER(int preselected, const QStringList& captions) {
  if (captions.isEmpty()) return;
  orderCount_ = std::min(5, int(captions.size()));
  for (int i = 0; i < orderCount_; ++i) orders_[size_t(i)]->setText(captions[i]);
  if (preselected >= 1 && preselected <= 5) orders_[size_t(preselected - 1)]->setChecked(true);
  RB_ASC->setChecked(true);
}

void DLGPRINTOPTION::SETWEITERE(const std::vector<std::pair<QString, bool>>& boxes) {
  if (boxes.empty()) return;
  weitereCount_ = std::min(3, int(boxes.size()));
  for (int i = 0; i < weitereCount_; ++i) {
    weitere_[size_t(i)]->setText(boxes[size_t(i)].first);
    weitere_[size_t(i)]->setChecked(boxes[size_t(i)].second);
  }
}

void DLGPRINTOPTION::SETWERTE(const std::vector<std::pair<QString, bool>>& rows) {
  if (rows.empty()) return;
  rowCount_ = std::min(4, int(rows.size()));
  for (int i = 0; i < rowCount_; ++i) {
    rows_[size_t(i)].caption->setText(rows[size_t(i)].first);
    rows_[size_t(i)].range = rows[size_t(i)].second;
  }
}

void DLGPRINTOPTION::SHOW() {
  for (int i = orderCount_; i < 5; ++i) orders_[size_t(i)]->hide();
  if (orderCount_ == 0)
    for (QWidget* w : {static_cast<QWidget*>(RBG_ORDER), static_cast<QWidget*>(RBG_ORDERDIRECTION),
                       static_cast<QWidget*>(RB_DES), static_cast<QWidget*>(RB_ASC)})
      w->hide();
  for (int i = weitereCount_; i < 3; ++i) weitere_[size_t(i)]->hide();
  if (weitereCount_ == 0) RG_WEITERES->hide();
  for (int i = printCount_; i < 3; ++i) prints_[size_t(i)]->hide();
  if (printCount_ == 0) RBG_PRINT->hide();
  for (int i = 0; i < 4; ++i) {
    Row& r = rows_[size_t(i)];
    if (i >= rowCount_) {
      for (QWidget* w : {static_cast<QWidget*>(r.von), static_cast<QWidget*>(r.bis), static_cast<QWidget*>(r.caption),
                         static_cast<QWidget*>(r.dash)})
        w->hide();
    } else if (!r.range) {
      r.bis->hide();
      r.dash->hide();
      r.von->resize(2 * r.von->width(), r.von->height());
    }
  }
  if (rowCount_ == 0) GB_WERTE->hide();
  result_ = 0;
  if (runner)
    runner(*this);
  else
    exec();
}

void DLGPRINTOPTION::PB_OK() {
  result_ = 1;
  done(1);
}

void DLGPRINTOPTION::PB_CANCEL() {
  result_ = 0;
  done(0);
}

int DLGPRINTOPTION::GETPRINT() const {
  for (int i = 0; i < printCount_; ++i)
    if (prints_[size_t(i)]->isChecked()) return i + 1;
  return 0;
}

int DLGPRINTOPTION::GETORDER() const {
  for (int i = 0; i < orderCount_; ++i)
    if (orders_[size_t(i)]->isChecked()) return i + 1;
  return 0;
}

int DLGPRINTOPTION::GETORDERDIRECTION() const { return RB_ASC->isChecked() ? 0 : 1; }

bool DLGPRINTOPTION::GETWEITERE(int index) const {
  return index >= 1 && index <= 3 && weitere_[size_t(index - 1)]->isChecked();
}

QString DLGPRINTOPTION::GETWERTE(int row) const {
  if (row < 1 || row > 4) return {};
  return rows_[size_t(row - 1)].von->text();
}

std::pair<double, double> DLGPRINTOPTION::GETWERTEBEREICH(int row) const {
  if (row < 1 || row > 4) return {0, 0};
  const Row& r = rows_[size_t(row - 1)];
  double lower = rt::Val(r.von->text()), upper = rt::Val(r.bis->text());
  if (lower != 0 && upper == 0) upper = lower;
  return {lower, upper};
}
