#pragma once
// WIMPORT: the import window "Daten in Kellaris importieren". The user names
// the wine import file (typed or chosen with ".."), may tick the emptying of
// the cellar and starts the run (importrun.h), which asks its questions
// through this window's value dialog WHOWTO. After the summary the window
// ends itself. While the run goes on, the window lets events through after
// every line, and only its "Abbrechen" takes input then: it ends the run
// after the line it is on.
#include "framework/datawindow.h"
#include "importexport/importrun.h"
#include "importexport/importwhowto.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace gen {
class WIMPORT : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  explicit WIMPORT(QWidget* owner);
  QString className() const override { return QStringLiteral("WIMPORT"); }

  bool ZAP() const;
  void ZAP(bool on);
  QString INPUTFILE() const;
  void INPUTFILE(const QString& path);
  QProgressBar* PROGRESS() const { return oDCPROGRESS; }

 protected:
  QLineEdit* oDCINPUTFILE = nullptr;     // 100
  QPushButton* oCCPB_FILE = nullptr;     // 101
  QCheckBox* oDCZAP = nullptr;           // 102
  QPushButton* oCCPB_START = nullptr;    // 103
  QPushButton* oCCPB_CANCEL = nullptr;   // 104
  QGroupBox* oDCGROUPBOX1 = nullptr;     // 105
  QProgressBar* oDCPROGRESS = nullptr;   // 106
  QLabel* oDCFIXEDTEXT1 = nullptr;       // 107
  QPushButton* oCCPB_HILFE = nullptr;    // 108
  bool zap_ = false;
  QString inputFile_;
};
}  // namespace gen

class WIMPORT : public gen::WIMPORT, private ImportAsker {
  Q_OBJECT
 public:
  explicit WIMPORT(QWidget* owner);
  ~WIMPORT() override;

  void PB_FILE();
  void PB_START();
  void PB_CANCEL();
  void PB_HILFE();

  // The value dialog's answer slots.
  const QString& RESULTTXT() const { return resultTxt_; }
  void RESULTTXT(const QString& text) { resultTxt_ = text; }
  quint32 RESULTNUM() const { return resultNum_; }
  void RESULTNUM(double number) { resultNum_ = resultNumberOf(number); }

  // Fills a combo box with the regions of one country (the order argument
  // is not used).
  WIMPORT& UPDATECOMBOBOXGEBIET(std::unique_ptr<rt::DBSERVER> table, const QString& order, QComboBox* combo,
                                rt::Symbol display, rt::Symbol value, quint32 countryId);

  ImportRun& run() { return run_; }
  // The value dialog of the last question (null before the first).
  WHOWTO* valueDialog() const { return dialog_; }

 protected:
  void CLOSE() override;

 private:
  ImportAnswer ask(const ImportQuestion& question) override;
  void showProgress();
  void letEventsThrough();

  ImportRun run_;
  QPointer<WHOWTO> dialog_;
  QString resultTxt_;
  quint32 resultNum_ = 0;
  bool running_ = false;
};
