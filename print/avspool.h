#pragma once
// The print preview: a modeless dialog "Druck-Vorschau" showing a report
// spool file page by page, with zoom, paging and re-print of page ranges.
// It owns the spool file and erases it when it closes.
#include "print/avreport.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFile>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// --- Preview print dialog -----------------------------------------------------

namespace gen {
class AVWASPRINTEN : public QDialog {
 public:
  explicit AVWASPRINTEN(QWidget* owner);
  QGroupBox* DRUCKER;
  QLabel *FESTERTEXT1, *DRUCKERNAME, *DRUCKERORT, *FESTERTEXT4, *DRUCKERTYP, *FESTERTEXT6;
  QGroupBox *BEREICH_, *ANZAHL;
  QRadioButton *ALLES, *SEITEN;
  QLineEdit *VON, *BIS, *KOPIEN_;
  QLabel *FESTERTEXT3, *FESTERTEXT2;
  QPushButton *PB_OK_, *PB_CANCEL_;
};
}  // namespace gen

using PrinterIdentity = rt::PrinterIdentity;

class AVWASPRINTEN : public gen::AVWASPRINTEN {
 public:
  // Builds and fills the dialog (it is shown by the caller).
  AVWASPRINTEN(QWidget* owner, int pageCount, const PrinterIdentity& device);
  // 0 after "OK", 1 after "Abbrechen" or the window frame.
  int RESULT() const { return result_; }
  std::pair<int, int> BEREICH() const { return bereich_; }
  int KOPIEN() const { return kopien_; }
  void BUTTONCLICK(QRadioButton* control);
  void EDITCHANGE(QLineEdit* control);
  void PB_OK();
  void PB_CANCEL();

 private:
  std::pair<int, int> bereich_;
  int kopien_ = 1;
  int result_ = 1;
  bool initFertig_ = false;
};

// --- Page view -------------------------------------------------------------------

class AVSPOOLCHILD : public QAbstractScrollArea {
 public:
  struct TextObject {
    rt::POINT at;
    QString text;
    QFont font;
    // The redraw reads the stored font and text by these names.
    const QFont& OFONT() const { return font; }
    const QString& CTEXT() const { return text; }
  };
  struct RectObject {
    rt::POINT at;
    rt::DIMENSION size;
    bool filled;
  };
  struct LineObject {
    rt::POINT from, to;
  };

  explicit AVSPOOLCHILD(QWidget* owner);
  // Sizes and places the view inside its dialog as it stands now.
  void fitToOwner();
  void INITNEWPAGE();
  void ADDTEXTOBJECT(TextObject t) { texts_.push_back(std::move(t)); }
  void ADDRECTOBJECT(RectObject r) { rects_.push_back(r); }
  void ADDLINEOBJECT(LineObject l) { lines_.push_back(l); }
  void ZOOM(int percent);
  int ZOOM() const { return zoom_; }
  QRect VISIBLEBOX() const { return box_; }  // origin = lower left, y up
  const std::vector<TextObject>& texts() const { return texts_; }
  const std::vector<RectObject>& rects() const { return rects_; }
  const std::vector<LineObject>& lines() const { return lines_; }
  // The objects drawn at the last paint (for tests).
  int drawnCount() const { return drawn_; }
  void scrollBy(int verticalSteps, int horizontalSteps);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool inside(int x, int y) const;
  std::vector<TextObject> texts_;
  std::vector<RectObject> rects_;
  std::vector<LineObject> lines_;
  QRect box_;
  int zoom_ = 100;
  int drawn_ = 0;
};

// --- Preview ------------------------------------------------------------------------

namespace gen {
class AVSPOOL : public QDialog {
 public:
  explicit AVSPOOL(QWidget* owner);
  QPushButton *PB_FIRST_, *PB_PREV_, *PB_NEXT_, *PB_LAST_, *PB_PRINT_, *PB_ENDE_;
  QLineEdit *SEITE, *TOTALSEITEN;
  QComboBox* ZOOM;
  QLabel *FESTERTEXT1, *FESTERTEXT2;
};
}  // namespace gen

class AVSPOOL : public gen::AVSPOOL {
 public:
  explicit AVSPOOL(QWidget* owner);
  ~AVSPOOL() override;

  void PAPERSIZE(rt::DIMENSION size);
  void ADDFONT(const SpoolFont& font) { afont_.push_back(font); }
  void JOBNAME(const QString& name) { jobName_ = name; }
  // The device the re-print draws on; the print dialog shows its identity.
  void PRINTINGDEVICE(std::shared_ptr<rt::PrintSurface> device);
  void SPOOLFILE(const QString& file) { spoolFile_ = file; }
  void PAGEARRAY(std::vector<SpoolPage> pages) { pages_ = std::move(pages); }
  void MAXPAGES(int n);
  void SHOW();

  const std::vector<SpoolFont>& AFONT() const { return afont_; }
  qint64 GETPAGEPOSITION(int page) const;
  int AKTSEITE() const { return aktSeite_; }
  AVSPOOLCHILD* SPOOLCHILD() const { return child_; }
  double XFACTOR() const { return xFactor_; }
  double YFACTOR() const { return yFactor_; }

  void PB_FIRST();
  void PB_PREV();
  void PB_NEXT();
  void PB_LAST();
  void PB_PRINT();
  void PB_ENDE();
  void ZOOMSELECT(int index);
  void ENDDIALOG(int result);

  // How the print button asks for the range: by default the dialog runs
  // modally; tests script it (set fields, then PB_OK or PB_CANCEL).
  using PrintQuestion = std::function<void(AVWASPRINTEN&)>;
  static void setPrintQuestion(PrintQuestion question);
  // A finished list run opens its preview here (installed by the report
  // when no other viewer is set).
  static void showSpoolResult(QWidget* owner, SpoolResult result, rt::DIMENSION paper,
                              std::shared_ptr<rt::PrintSurface> device);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The page view follows the dialog's size; the page is scaled anew from it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FACTORBILDEN();
  void SHOWPAGE();
  void REPAINTSPOOLCHILD();
  QFont GETFONT(quint32 handle);
  int pageCount() const;
  void release();

  AVSPOOLCHILD* child_ = nullptr;
  rt::DIMENSION paper_{1, 1};
  double xFactor_ = 0, yFactor_ = 0;
  QString spoolFile_;
  QFile file_;
  std::vector<SpoolFont> afont_;
  std::vector<std::pair<quint32, QFont>> screenFonts_;
  int aktSeite_ = 0;
  std::vector<SpoolPage> pages_;
  QString jobName_;
  std::shared_ptr<rt::PrintSurface> device_;
  bool released_ = false;
};
