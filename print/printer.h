#pragma once
// The runtime's printer class and its drawing surfaces. Everything a printout
// draws goes through PRINTER in the runtime's coordinates: whole device units,
// origin at the lower left corner of the printable area (the canvas), y up, a
// text placed by the lower left corner of its box. The surface below turns
// that into a device: a QPrinter at a fixed resolution (so that 16-bit
// coordinates hold an A3 page) or, in tests, a recording surface with fixed
// metrics.
#include "runtime/gui/geometry.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace rt {

// Device resolution of every printing surface.
inline constexpr int PRINTER_DPI = 600;

// A printer font. Qt fonts have no system handle, so every font object gets
// a per-process number of its own: two objects are two handles, one object
// shared by several columns is one.
class PRINTFONT {
 public:
  PRINTFONT(const QString& face, int pointSize, bool bold = false, bool underline = false, int standard = -1);
  // The runtime's numbered fonts: 0-2 fixed pitch in 8, 10, 12 point, 3-8
  // serif and 9-14 sans serif in 8, 10, 12, 14, 18, 24 point.
  static std::shared_ptr<PRINTFONT> standard(int number, bool bold = false, bool underline = false);
  // A face by its Windows name (mapped to the free metric-compatible face).
  static std::shared_ptr<PRINTFONT> byName(const QString& windowsFace, int pointSize, bool bold = false);

  quint32 handle() const { return handle_; }
  const QString& face() const { return face_; }
  int pointSize() const { return pointSize_; }
  bool bold() const { return bold_; }
  bool underline() const { return underline_; }
  // The standard font number, -1 for a font made by name.
  int standardNumber() const { return standard_; }
  QFont qfont() const;

 private:
  QString face_;
  int pointSize_;
  bool bold_, underline_;
  quint32 handle_;
  int standard_ = -1;
};
using FontPtr = std::shared_ptr<PRINTFONT>;

// Pen of a drawing object: style 0 solid, 5 none (no outline).
struct PrintPen {
  int style = 0;
  int width = 1;
  friend bool operator==(const PrintPen&, const PrintPen&) = default;
};
// Brush kinds of the runtime: 3 light fill (zebra bands), 6 hollow.
inline constexpr int BRUSH_LIGHT = 3;
inline constexpr int BRUSH_HOLLOW = 6;

// One output device.
class PrintSurface {
 public:
  virtual ~PrintSurface();
  virtual bool ready() const { return true; }
  // Copies a job on this surface makes unless the printout asks otherwise.
  virtual int deviceCopies() const { return 1; }
  // The printable area in device units.
  virtual QSize canvas() const = 0;
  virtual QSize sizeText(const PRINTFONT& font, const QString& text) const = 0;
  virtual bool beginJob(const QString& jobName, int copies) = 0;
  virtual void newPage() = 0;
  virtual void endJob() = 0;
  virtual void abortJob() = 0;
  virtual void text(const PRINTFONT& font, const QString& text, POINT at) = 0;
  virtual void rect(POINT origin, DIMENSION size, PrintPen pen, int brush) = 0;
  virtual void line(POINT from, POINT to, PrintPen pen) = 0;
  // A picture stretched into a rectangle given in device pixels from the
  // top left corner of the printable area.
  virtual void image(const QImage& picture, QRect target) = 0;
};

// A real printer or PDF file through QPrinter + QPainter. The QPrinter is
// not owned and must outlive the surface.
class QPrinterSurface : public PrintSurface {
 public:
  explicit QPrinterSurface(QPrinter* printer);
  ~QPrinterSurface() override;
  int deviceCopies() const override;
  QSize canvas() const override;
  QSize sizeText(const PRINTFONT& font, const QString& text) const override;
  bool beginJob(const QString& jobName, int copies) override;
  void newPage() override;
  void endJob() override;
  void abortJob() override;
  void text(const PRINTFONT& font, const QString& text, POINT at) override;
  void rect(POINT origin, DIMENSION size, PrintPen pen, int brush) override;
  void line(POINT from, POINT to, PrintPen pen) override;
  void image(const QImage& picture, QRect target) override;
  QPrinter* printer() const { return printer_; }

 private:
  QPrinter* printer_;
  std::unique_ptr<QPainter> painter_;
};

// Records what is drawn, with fixed metrics: a text is 5 units wide per
// character and point, and 9.1 units high per point (rounded): the capital
// "E" of a 10-point font is 50 wide and 91 high, so the list pitch is 100.
class RecordingSurface : public PrintSurface {
 public:
  enum class Kind { Begin, Text, Rect, Line, NewPage, End, Abort, Image };
  struct Op {
    Kind kind = Kind::Text;
    int page = 0;
    QString text;
    quint32 font = 0;
    int pointSize = 0;
    bool bold = false;
    POINT at;
    DIMENSION size;
    POINT to;
    PrintPen pen;
    int brush = 0;
  };

  explicit RecordingSurface(QSize canvas = QSize(4800, 6600)) : canvas_(canvas) {}
  QSize canvas() const override { return canvas_; }
  QSize sizeText(const PRINTFONT& font, const QString& text) const override;
  bool beginJob(const QString& jobName, int copies) override;
  void newPage() override;
  void endJob() override;
  void abortJob() override;
  void text(const PRINTFONT& font, const QString& text, POINT at) override;
  void rect(POINT origin, DIMENSION size, PrintPen pen, int brush) override;
  void line(POINT from, POINT to, PrintPen pen) override;
  void image(const QImage& picture, QRect target) override;

  bool ready_ = true;
  bool ready() const override { return ready_; }

  std::vector<Op> ops;
  QString jobName;
  int copies = 0;
  int jobs = 0;
  // Texts only, optionally of one page (1-based; 0 = all).
  std::vector<Op> texts(int page = 0) const;
  const Op* findText(const QString& text) const;
  int pages() const { return page_; }
  static Op makeOp(Kind kind, int page);

 private:
  QSize canvas_;
  int page_ = 0;
};

// The runtime's printer class: one print job on a surface. A subclass draws
// its pages in PRINTEREXPOSE, which START calls once per page until it
// returns false.
class PRINTER {
 public:
  PRINTER(const QString& jobName, std::shared_ptr<PrintSurface> surface);
  virtual ~PRINTER();
  PRINTER(const PRINTER&) = delete;
  PRINTER& operator=(const PRINTER&) = delete;

  bool ISVALID() const { return surface_ && surface_->ready() && !destroyed_; }
  // Runs the job. Pages outside [fromPage, toPage] (1-based, 0 = open end)
  // are laid out but not drawn. False when the job could not be started.
  bool START(int fromPage = 0, int toPage = 0);
  virtual bool PRINTEREXPOSE(int page);
  // Ends the current page and begins the next.
  void NEWPAGE();
  // Cancels the job: nothing more reaches the device.
  void ABORT();
  bool aborted() const { return aborted_; }
  void IDLE() {}
  virtual void DESTROY();

  int COPIES() const { return copies_; }
  void COPIES(int n) { copies_ = n < 1 ? 1 : n; }
  const QString& jobName() const { return jobName_; }

  const FontPtr& FONT() const { return font_; }
  virtual void FONT(const FontPtr& font) { font_ = font; }
  DIMENSION SIZETEXT(const QString& text) const;
  DIMENSION CANVASAREA() const;
  void TEXTPRINT(const QString& text, POINT at);
  void DRAWRECT(POINT origin, DIMENSION size, PrintPen pen, int brush);
  void DRAWLINE(POINT from, POINT to, PrintPen pen);
  // A picture in device pixels from the top left corner (PRINTFABDIB).
  void DRAWIMAGE(const QImage& picture, QRect target);

  PrintSurface* surface() const { return surface_.get(); }
  const std::shared_ptr<PrintSurface>& surfaceShared() const { return surface_; }
  // Whether START began a job on the device.
  bool jobStarted() const { return begun_; }
  int currentPage() const { return page_; }

 private:
  bool drawing() const;
  bool inRange() const;
  void enterPage();
  QString jobName_;
  std::shared_ptr<PrintSurface> surface_;
  FontPtr font_;
  int copies_ = 1;
  bool running_ = false;
  bool aborted_ = false;
  bool destroyed_ = false;
  int page_ = 0;
  int from_ = 0, to_ = 0;
  bool begun_ = false;
};

// The printing surface used when a printout is made without one: tests
// install a factory (a PDF-mode QPrinter or a recording surface).
using SurfaceFactory = std::shared_ptr<PrintSurface> (*)();
void setDefaultSurfaceFactory(SurfaceFactory factory);
std::shared_ptr<PrintSurface> makeDefaultSurface();
class PRINTINGDEVICE;
// A surface on a printing device, with the device's orientation, paper and
// copies as they are now (later changes to the device do not reach it). The
// virtual PDF device writes "Druck.pdf" into `pdfDirectory`, by default the
// export directory of the main window.
std::shared_ptr<PrintSurface> surfaceFor(const PRINTINGDEVICE& device, const QString& pdfDirectory = {});

// Points and sizes from computed coordinates, each rounded to a whole number.
POINT ROUNDPOINT(double x, double y);
DIMENSION ROUNDDIMENSION(double width, double height);
// A coordinate as the spool file's signed 16 bits hold it (saturating).
qint16 saturate16(int value);

}  // namespace rt
