/*
 * Asks the user about one value of the import file: pick an existing entry, record the value as
 * new, or correct a number. The class in gen builds the controls and gives access to their
 * contents; the class derived from it fills in the question and turns the user's input into an
 * answer. FELD, and HIDEAUSWAHL for a correction, belong before SHOW. The answer is not returned
 * but left in the owner's RESULTTXT or RESULTNUM, which the constructor clears and PB_WEITER sets
 * before it ends the dialog.
 */
#include "importexport/importwhowto.h"

#include "framework/resources.h"
#include "framework/smartcontrols.h"
#include "framework/yearcombobox.h"
#include "importexport/importwindow.h"
#include "runtime/core/strings.h"
#include "runtime/gui/drawing.h"
#include "shell/services/shellboxes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gen {

namespace {
// Texts from the file and the run are shown as they are, never as markup.
QLabel* plainLabel(const QString& text) {
  auto* label = new QLabel(text);
  // QLabel guesses the format by default, so a value such as "<b>x</b>" would lose its tags and
  // show bold.
  label->setTextFormat(Qt::PlainText);
  return label;
}
}  // namespace

WHOWTO::WHOWTO(QWidget* owner) : ZIMODLGWINDOW(owner, true) {
  setFont(dialogFont());
  setDialogSize(256, 191);
  setWindowTitle(QStringLiteral("DataDialog Caption"));
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WHOWTO"), QStringLiteral("DataDialog Caption"),
                                     QStringLiteral("DataDialog Caption")));
  setWindowIcon(ICOTECH().qicon());
  auto label = [](const char* name, const QString& caption = {}) {
    return rt::HYPERLABEL(rt::Symbol(name), caption);
  };

  // The list of a drop-down box: its resource height (77) is the opened
  // list's; closed it is one line high.
  oDCAUSWAHL = addControl(new ZIMOSCOMBOBOX(this, 100), 100, QStringLiteral("AUSWAHL"), label("AUSWAHL"));
  oDCAUSWAHL->setEditable(true);
  // By default Enter in the edit part would add the typed text as a new entry, one without an id
  // behind it.
  oDCAUSWAHL->setInsertPolicy(QComboBox::NoInsert);
  oDCAUSWAHL->setSorted(true);
  oDCAUSWAHL->setMaxVisibleItems(8);
  oDCAUSWAHL->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  placeDlu(oDCAUSWAHL, QRect(78, 94, 109, 13));
  oDCNEU = addControl(new QCheckBox(QStringLiteral("Neu erfassen"), this), 101, QStringLiteral("NEU"),
                      label("NEU", QStringLiteral("Neu erfassen")));
  placeDlu(oDCNEU, QRect(78, 129, 106, 11));
  // The derived class registers its command under this same name, so the two strings must change
  // together.
  oCCPB_WEITER = addControl(new QPushButton(QStringLiteral("weiter"), this), 102, QStringLiteral("PB_WEITER"),
                            label("PB_WEITER", QStringLiteral("weiter")));
  oCCPB_WEITER->setDefault(true);
  placeDlu(oCCPB_WEITER, QRect(96, 174, 53, 13));
  oDCEGFELD = addControl(plainLabel(QStringLiteral("Inhalt von Feld")), 103, QStringLiteral("EGFELD"),
                         label("EGFELD", QStringLiteral("Inhalt von Feld")));
  placeDlu(oDCEGFELD, QRect(79, 48, 149, 9));
  oDCVALUE = addControl(new QLineEdit(this), 104, QStringLiteral("VALUE"), label("VALUE"));
  placeDlu(oDCVALUE, QRect(78, 60, 103, 14));
  oDCFIXEDTEXT3 = addControl(new QLabel(QStringLiteral("den Wert in der Kellaris DB neu erfassen"), this), 105,
                             QStringLiteral("FIXEDTEXT3"), label("FIXEDTEXT3", QStringLiteral("den Wert in der Kellaris DB neu erfassen")));
  oDCFIXEDTEXT3->setWordWrap(true);
  placeDlu(oDCFIXEDTEXT3, QRect(14, 123, 53, 29));
  oDCFIXEDTEXT4 = addControl(new QLabel(QStringLiteral("wählen Sie einen bestehenden Wert aus."), this), 106,
                             QStringLiteral("FIXEDTEXT4"), label("FIXEDTEXT4", QStringLiteral("wählen Sie einen bestehenden Wert aus.")));
  oDCFIXEDTEXT4->setWordWrap(true);
  placeDlu(oDCFIXEDTEXT4, QRect(14, 94, 58, 27));
  oDCFIXEDTEXT5 = addControl(new QLabel(QStringLiteral("<-- bevorzugte Lösung !"), this), 107,
                             QStringLiteral("FIXEDTEXT5"), label("FIXEDTEXT5", QStringLiteral("<-- bevorzugte Lösung !")));
  // The text begins with "<", so its format is fixed here instead of being left to the label's
  // detection.
  oDCFIXEDTEXT5->setTextFormat(Qt::PlainText);
  oDCFIXEDTEXT5->setWordWrap(true);
  oDCFIXEDTEXT5->setFont(dialogFont(true));
  placeDlu(oDCFIXEDTEXT5, QRect(188, 94, 48, 26));
  oDCTITEL = addControl(plainLabel(QStringLiteral("Fixed Text")), 108, QStringLiteral("TITEL"),
                        label("TITEL", QStringLiteral("Fixed Text")));
  oDCTITEL->setWordWrap(true);
  oDCTITEL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette titel = oDCTITEL->palette();
  titel.setColor(QPalette::WindowText, rt::COLOR(1).qcolor());
  oDCTITEL->setPalette(titel);
  placeDlu(oDCTITEL, QRect(10, 3, 232, 33));
  oDCGROUPBOX1 = addControl(new QGroupBox(QStringLiteral("Inhalt aus Ihrer Datei"), this), 109,
                            QStringLiteral("GROUPBOX1"), label("GROUPBOX1", QStringLiteral("Inhalt aus Ihrer Datei")));
  placeDlu(oDCGROUPBOX1, QRect(6, 38, 239, 42));
  oDCGROUPBOX2 = addControl(new QGroupBox(QStringLiteral("wie soll der Wert verarbeitet werden in Kellaris"), this),
                            110, QStringLiteral("GROUPBOX2"),
                            label("GROUPBOX2", QStringLiteral("wie soll der Wert verarbeitet werden in Kellaris")));
  placeDlu(oDCGROUPBOX2, QRect(6, 83, 240, 67));
  // The frames lie behind what they frame.
  oDCGROUPBOX1->lower();
  oDCGROUPBOX2->lower();
  // The keyboard visits the list, the check box, the button and the field.
  setTabOrder(oDCAUSWAHL, oDCNEU);
  setTabOrder(oDCNEU, oCCPB_WEITER);
  setTabOrder(oCCPB_WEITER, oDCVALUE);
}

// Hands back the data stored with the chosen entry, not its text; nil means that nothing is
// chosen.
rt::Value WHOWTO::AUSWAHL() const {
  // A text typed into the edit part chooses the entry of exactly that text,
  // or none.
  int at = oDCAUSWAHL->currentIndex();
  // Editing the text does not by itself move the current index. If "Italien" was selected and
  // "Frankreich" is typed over it, the index can still point to "Italien", so it counts only while
  // both texts agree.
  if (at < 0 || oDCAUSWAHL->itemText(at) != oDCAUSWAHL->currentText())
    at = oDCAUSWAHL->findText(oDCAUSWAHL->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // An empty edit part is no choice, even if the list holds an entry with an empty text.
  if (at < 0 || oDCAUSWAHL->currentText().isEmpty()) return {};
  return valueOfItemData(oDCAUSWAHL->itemData(at));
}

void WHOWTO::AUSWAHL(const rt::Value& value) { oDCAUSWAHL->VALUE(value); }
bool WHOWTO::NEU() const { return oDCNEU->isChecked(); }
void WHOWTO::NEU(bool on) { oDCNEU->setChecked(on); }
QString WHOWTO::VALUE() const { return oDCVALUE->text(); }
void WHOWTO::VALUE(const QString& text) {
  oDCVALUE->setText(text);
  // setText leaves the cursor at the end, which would scroll the start of a long value out of
  // view.
  oDCVALUE->setCursorPosition(0);
}

}  // namespace gen

WHOWTO::WHOWTO(WIMPORT* owner) : gen::WHOWTO(owner), owner_(owner) {
  addCommand(QStringLiteral("PB_WEITER"), [this] { PB_WEITER(); });
  // With both results cleared first, a dialog that ends without PB_WEITER leaves an empty text and
  // 0, which is no answer.
  if (owner_) {
    owner_->RESULTTXT(QString());
    owner_->RESULTNUM(0);
  }
}

void WHOWTO::FELD(const QString& question, const QString& label, const QString& value) {
  oDCTITEL->setText(question);
  oDCEGFELD->setText(QStringLiteral("Inhalt von Feld : ") + label);
  VALUE(value);
}

QComboBox* WHOWTO::AUSWAHLCOMBOX() const { return oDCAUSWAHL; }

// Switches to correction mode, where PB_WEITER checks the field as a number. Hiding does not reset
// the list or the check box, and PB_WEITER still asks them first, so the number is read only while
// neither is set.
void WHOWTO::HIDEAUSWAHL() {
  correction_ = true;
  for (QWidget* w : std::initializer_list<QWidget*>{oDCAUSWAHL, oDCNEU, oDCGROUPBOX2, oDCFIXEDTEXT3, oDCFIXEDTEXT4,
                                                    oDCFIXEDTEXT5})
    w->hide();
}

void WHOWTO::SHOW() {
  oDCVALUE->setFocus();
  SHOWDIALOG();
}

// The first input that applies wins: the check box, then the list, then the value field. At most
// one of the two results is set.
void WHOWTO::PB_WEITER() {
  if (owner_) {
    const rt::Value chosen = AUSWAHL();
    if (NEU()) {
      // The field's text is passed on as the user left it, so a spelling can be changed before it
      // is recorded; an entry chosen in the list is ignored.
      owner_->RESULTTXT(VALUE());
    } else if (!chosen.isNil() && !chosen.isEmpty() && chosen.toNumber() != 0) {
      // An entry whose number is 0 never gets here, since 0 stands for no answer; the value field
      // decides instead.
      owner_->RESULTNUM(chosen.toNumber());
    } else if (correction_ && !VALUE().trimmed().isEmpty()) {
      // The corrected number, with a comma or a point before its decimals;
      // anything else is refused and the dialog stays.
      const std::optional<double> number = rt::ReadTypedNumber(VALUE());
      // "12,5" and "12.5" both give 12.5. A blank field skips this branch and ends the dialog with
      // the results still cleared.
      if (!number) {
        FEHLERWIN(QStringLiteral("„%1“ ist keine Zahl (Dezimalzeichen: Komma oder Punkt).").arg(VALUE().trimmed()));
        oDCVALUE->setFocus();
        return;
      }
      owner_->RESULTNUM(*number);
    } else if (!correction_ && !VALUE().isEmpty()) {
      // Reached in lookup mode with no entry chosen and no tick. The field still holds the file's
      // value unless the user changed it, and it is converted without the check and message of a
      // correction.
      owner_->RESULTNUM(rt::Val(VALUE()));
    }
  }
  // Runs without an owner too; only a refused number keeps the dialog open.
  ENDDIALOG(1);
}

QString WHOWTO::TITEL() const { return oDCTITEL->text(); }
// Includes the prefix set by FELD: the label "Land" comes back as "Inhalt von Feld : Land".
QString WHOWTO::EGFELD() const { return oDCEGFELD->text(); }
