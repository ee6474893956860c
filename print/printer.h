#pragma once
// The runtime's printer class and its drawing surfaces. Everything a printout
// draws goes through PRINTER in the runtime's coordinates: whole device units,
// origin at the lower left corner of the printable area (the canvas), y up, a
// text placed by the lower left corner of its box. The surface below turns
// that into a device: a QPrinter at a fixed resolution (so that 16-bit
// coordinates hold an A3 page) or, in tests, the recording surface of
// runtime/gui/printsurface.h with fixed metrics.
//
// Drawing: texts in the current font (TEXTPRINT), the runtime's drawing
// objects (DRAW: text, line, rectangle, ellipse, pie, polygon with pens and
// brushes of any colour, pen widths and font heights in device units) and
// pictures (DRAWIMAGE, PRINTFABDIB) work alike on every surface.
#include "platform/globalmem/globalmem.h"
#include "runtime/gui/geometry.h"
#include "runtime/gui/printsurface.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <vector>

class QPainter;
class QPrinter;

namespace rt {

// A real printer or PDF file through QPrinter + QPainter. The QPrinter is
// not owned and must outlive the surface.
// The identity is the printer's name (the virtual PDF device for a PDF file);
// surfaceFor gives it the device's name, port and driver.
class QPrinterSurface : public PrintSurface {
 public:
  explicit QPrinterSurface(QPrinter* printer);
  ~QPrinterSurface() override;
  int deviceCopies() const override;
  PaperGeometry geometry() const override;
  QSize sizeText(const PRINTFONT& font, const QString& text) const override;
  bool beginJob(const QString& jobName, int copies) override;
  bool newPage() override;
  void endJob() override;
  void abortJob() override;
  void text(const PRINTFONT& font, const QString& text, POINT at, const COLOR& color) override;
  void drawLine(POINT from, POINT to, const PEN& pen) override;
  void drawRect(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) override;
  void drawEllipse(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) override;
  void drawPie(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen,
               const BRUSH& brush) override;
  void drawPolygon(const std::vector<POINT>& points, const PEN& pen, const BRUSH& brush) override;
  void drawImage(const QImage& picture, QRect target) override;
  QPrinter* printer() const { return printer_; }

 private:
  QPrinter* printer_;
  // A font as the printer measures it, made once: a list measures the same
  // few fonts on every line, and the same short texts ("E", headings,
  // column values) over and over.
  struct MeasuredFont {
    QFont wanted;
    QFontMetrics metrics;
    QHash<QString, QSize> sizes;
  };
  MeasuredFont& measured(const PRINTFONT& font) const;
  mutable std::vector<MeasuredFont> measured_;
  // The barcode face as drawn: its glyphs and advances by character, looked
  // up once per size. The face has no kerning, ligatures or other shaping,
  // so a code is its characters' glyphs side by side, and is drawn as such
  // instead of being laid out anew for every code.
  struct BarcodeGlyphs {
    QFont font;
    QRawFont raw;
    int descent = 0;
    bool usable = false;
    std::array<quint32, 256> glyph{};
    std::array<qreal, 256> advance{};
    std::array<bool, 256> known{};
  };
  bool drawBarcodeGlyphs(const QFont& font, const QString& text, POINT at, const COLOR& color);
  std::vector<BarcodeGlyphs> barcodeGlyphs_;
  std::unique_ptr<QPainter> painter_;
  // Draws on the painter while a job runs.
  std::unique_ptr<PainterCanvas> canvas_;
};

class PrintBusy;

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
  // How many pages the job will have; 0 when that is known only at its end.
  // A job that runs longer than a moment shows the busy window with the
  // pages done (of these).
  virtual int expectedPages() const { return 0; }
  // What the job is called where a device names a file after it; the job
  // name unless the printout has a title of its own.
  virtual QString documentTitle() const { return jobName_; }
  // Runs the job. Pages outside [fromPage, toPage] (1-based, 0 = open end)
  // are laid out but not drawn. False when the job could not be started or
  // the device refused a page (told in a box; the job is then aborted).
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
  // The paper of the device: sheet, printable area and its offset, dpi.
  PaperGeometry paperGeometry() const;
  // The current font's text, in black or a colour.
  void TEXTPRINT(const QString& text, POINT at, const COLOR& color = COLOR());
  void DRAWRECT(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush);
  void DRAWLINE(POINT from, POINT to, const PEN& pen);
  // Drawing objects, drawn on the page as on a window.
  void DRAW(const DRAWOBJECT& object);
  void DRAW(const DrawList& objects);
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
  void fail(const QString& message);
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
  bool failed_ = false;
  std::unique_ptr<PrintBusy> busy_;
};

// How long a job runs before the busy window shows its pages (tests: 0, at
// once). Returns the delay in force before.
int setPrintBusyDelay(int milliseconds);

// The printing surface used when a printout is made without one: tests
// install a factory (a PDF-mode QPrinter or a recording surface).
using SurfaceFactory = std::shared_ptr<PrintSurface> (*)();
void setDefaultSurfaceFactory(SurfaceFactory factory);
std::shared_ptr<PrintSurface> makeDefaultSurface();
class PRINTINGDEVICE;
// A surface on a printing device, with the device's orientation, paper and
// copies as they are now (later changes to the device do not reach it) and
// its identity. The virtual PDF device writes each job to a file of its own
// in `pdfDirectory`, by default the export directory of the main window
// (virtualPdfFileName, the file complete or not at all), and tells the user
// where it is (announcePrintFile); a recording device gives its recording
// surface.
std::shared_ptr<PrintSurface> surfaceFor(const PRINTINGDEVICE& device, const QString& pdfDirectory = {});
// The file a job of the virtual PDF device gets: its title (characters a
// file name cannot hold as "_", "Druck" for none) and the time it began,
// "Inventarliste 2026-12-27 10-31-05.pdf", with " (2)", " (3)" ... before
// the ending while a file of that name exists.
QString virtualPdfFileName(const QString& directory, const QString& title, const QDateTime& at);
// Tells the user where a print went: the text in the main window's status
// bar and in a box that offers to open the file in the desktop's viewer.
void announcePrintFile(const QString& title, const QString& file);

// What surfaceFor gives while a hook is installed (tests: a recording
// surface, or one that is not ready, for every window that prints). The
// hook receives the device and returns the surface.
using SurfaceHook = std::function<std::shared_ptr<PrintSurface>(const PRINTINGDEVICE& device)>;
class ScopedSurfaceHook {
 public:
  explicit ScopedSurfaceHook(SurfaceHook hook);
  // Every surfaceFor gives this surface.
  explicit ScopedSurfaceHook(std::shared_ptr<PrintSurface> surface);
  ~ScopedSurfaceHook();
  ScopedSurfaceHook(const ScopedSurfaceHook&) = delete;
  ScopedSurfaceHook& operator=(const ScopedSurfaceHook&) = delete;

 private:
  SurfaceHook previous_;
};

// A recording surface for a device as it stands now: the upright paper,
// turned when the device is in landscape (tests hand it out through a
// ScopedSurfaceHook to see what a printout made of the device).
std::shared_ptr<RecordingSurface> recordingSurfaceFor(const PRINTINGDEVICE& device,
                                                      const PaperGeometry& upright = a4Sheet());

// Points and sizes from computed coordinates, each rounded to a whole number.
POINT ROUNDPOINT(double x, double y);
DIMENSION ROUNDDIMENSION(double width, double height);
// A coordinate as the spool file's signed 16 bits hold it (saturating).
qint16 saturate16(int value);

}  // namespace rt

// Draws a packed DIB stretched into the rectangle at (x, y) of the given size,
// in device pixels from the top left corner of the printable area, on any
// printer's surface. A null DIB draws nothing.
void PRINTFABDIB(rt::PRINTER& printer, platform::HGLOBAL dib, int x, int y, int width, int height);
