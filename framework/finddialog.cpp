/*
 * Finds records by the key of the table's current order. The search button's caption is the state:
 * "Suchen" seeks the typed value, "Weiter suchen" steps to the next record and checks that its key
 * still begins with it, and editing the text returns to "Suchen". Soft seek is a setting outside
 * the dialog, switched on by the constructor and put back once, by ENDDIALOG or else by the
 * destructor.
 */
#include "framework/finddialog.h"

#include "framework/datawindow.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "shell/meldungen/meldungen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gen {

SUCHEN::SUCHEN(QWidget* owner) : ZIMODLGWINDOW(owner, true) {
  const QFont bold = dialogFont(true);
  setFont(bold);
  resize(dluToPixels(QRect(0, 0, 181, 43), bold).size());
  setWindowTitle(QStringLiteral("Datensätze suchen"));
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_SUCHEN"), QStringLiteral("Datensätze suchen")));
  oDCTheFixedText1 = addControl(new QLabel(QStringLiteral("Suchen nach :"), this), 100, QStringLiteral("THEFIXEDTEXT1"));
  oCCPB_Suchen = addControl(new QPushButton(QStringLiteral("Weiter suchen"), this), 101, QStringLiteral("PB_SUCHEN"));
  oDCSuchwert = addControl(new QLineEdit(this), 102, QStringLiteral("SUCHWERT"));
  oCCPB_Ende = addControl(new QPushButton(QStringLiteral("Abbrechen"), this), 103, QStringLiteral("PB_ENDE"));
  auto place = [&bold](QWidget* w, QRect r) { w->setGeometry(dluToPixels(r, bold)); };
  place(oDCTheFixedText1, QRect(10, 3, 103, 10));
  place(oCCPB_Suchen, QRect(117, 5, 57, 15));
  place(oDCSuchwert, QRect(10, 17, 98, 12));
  place(oCCPB_Ende, QRect(117, 23, 57, 14));
  oCCPB_Suchen->setDefault(true);
}

}  // namespace gen

SUCHEN::SUCHEN(ZIMODATAWINDOW* window) : gen::SUCHEN(window), window_(window) {
  addCommand(QStringLiteral("PB_SUCHEN"), [this] { PB_SUCHEN(); });
  addCommand(QStringLiteral("PB_ENDE"), [this] { PB_ENDE(); });
  rt::DBSERVER* table = window ? window->SERVER() : nullptr;
  QString expression;
  if (table) {
    const int keyLength = int(table->ORDERINFO(rt::ORDERINFO_KEYSIZE).toNumber());
    if (keyLength > 0) oDCSuchwert->setMaxLength(keyLength);
    expression = table->ORDERINFO(rt::ORDERINFO_EXPRESSION).toString().trimmed();
    // Only an expression that is a plain field name has a position; its type then decides how the
    // typed text is converted.
    const int pos = table->FIELDPOS(expression);
    if (pos > 0) {
      keyField_ = expression;
      keyType_ = table->FIELDINFO(rt::FIELDINFO_TYPE, pos).toString();
    }
  }
  // Field names of a dBase table end at ten characters, so the label shows the full word.
  const QString shown = expression.compare(QLatin1String("BEZEICHNUN"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("BEZEICHNUNG")
                            : expression;
  oDCTheFixedText1->setText(QStringLiteral("Suchen nach ") + shown + QStringLiteral(" :"));
  oCCPB_Suchen->setText(QStringLiteral("Suchen"));
  // With soft seek a missing key stops at the next higher one: with the keys Adler and Berg, B
  // finds Berg, and only a value past Berg, such as C, reaches the end of the file.
  oldSoftSeek_ = rt::SETSOFTSEEK(true);
  move(0, 0);
  oDCSuchwert->setFocus();
}

SUCHEN::~SUCHEN() {
  if (!restored_) rt::SETSOFTSEEK(oldSoftSeek_);
}

QString SUCHEN::labelText() const { return oDCTheFixedText1->text(); }
QString SUCHEN::buttonText() const { return oCCPB_Suchen->text(); }

void SUCHEN::EDITCHANGE(QWidget* control) {
  if (control == oDCSuchwert) oCCPB_Suchen->setText(QStringLiteral("Suchen"));
}

void SUCHEN::PB_SUCHEN() {
  rt::DBSERVER* table = window_ ? window_->SERVER() : nullptr;
  if (!table) return;
  const QString text = oDCSuchwert->text();
  if (oCCPB_Suchen->text() == QLatin1String("Suchen")) {
    const qint64 recno = table->RECNO();
    rt::Value value;
    if (keyType_ == QLatin1String("C")) value = rt::Value(text);
    else if (keyType_ == QLatin1String("N")) value = rt::Value(rt::Val(text));
    else if (keyType_ == QLatin1String("D")) value = rt::Value(rt::SToD(text.trimmed()));
    window_->SEEK(value);
    if (table->EoF()) {
      meldungen::ACHTUNGWIN(QStringLiteral("Nicht gefunden !"));
      // The failed seek left the table at its end; this returns to the record it stood on before.
      table->GOTO(recno);
    } else {
      oCCPB_Suchen->setText(QStringLiteral("Weiter suchen"));
    }
    return;
  }
  if (text.isEmpty()) return;
  table->SKIP(1);
  if (table->EoF()) {
    meldungen::ACHTUNGWIN(QStringLiteral("Ende der Datenbank erreicht"));
    return;
  }
  QString key;
  const rt::Value v = keyField_.isEmpty() ? rt::Value() : table->FIELDGET(rt::Symbol(keyField_));
  // The key becomes text in the form it is typed in: a number without padding, a date as year,
  // month and day, such as 20240131.
  if (keyType_ == QLatin1String("C")) key = rt::AllTrim(v.toString());
  else if (keyType_ == QLatin1String("N")) key = rt::AllTrim(rt::Str(v.toNumber()));
  else if (keyType_ == QLatin1String("D")) key = rt::AllTrim(rt::DToS(v.toDate()));
  const QString typed = rt::AllTrim(text);
  // With Ber typed, Berg and Berlin pass; Bonn does not, and the table steps back to the last
  // match. Upper and lower case count as different.
  if (key.left(typed.size()) != typed) {
    table->SKIP(-1);
    meldungen::ACHTUNGWIN(QStringLiteral("Keine weiteren, gleichen Datensätze gefunden"));
  }
}

void SUCHEN::ENDDIALOG(int result) {
  // restored_ keeps the destructor from setting soft seek a second time.
  if (!restored_) {
    rt::SETSOFTSEEK(oldSoftSeek_);
    restored_ = true;
  }
  keyType_.clear();
  ZIMODLGWINDOW::ENDDIALOG(result);
}

void ZIMODATAWINDOW::FIND() {
  SUCHEN dialog(this);
  dialog.SHOWDIALOG();
}
