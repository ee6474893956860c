#pragma once
// The printer fonts and the surfaces a print job draws on. Everything a
// printout draws reaches a surface in the runtime's coordinates: whole device
// units, origin at the lower left corner of the printable area (the canvas),
// y up. Every surface knows its paper (size, printable area, resolution) and
// the identity of its printer, and draws the drawing objects of
// drawobjects.h. The real printer and PDF surfaces sit in the print engine
// (print/printer.h); the recording surface here stands in for them in tests.
#include "runtime/gui/drawing.h"
#include "runtime/gui/drawobjects.h"
#include "runtime/gui/geometry.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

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
  // A face by its Windows name. The font keeps that name (FONTNAME, which
  // the PDF road uses); screen and printer draw with the free
  // metric-compatible face (face()).
  static std::shared_ptr<PRINTFONT> byName(const QString& windowsFace, int pointSize, bool bold = false,
                                           bool italic = false);
  // A face by name whose characters are `height` device units high (charts
  // give their fonts in the device's units); a `width` above 0 stretches it
  // to that average character width.
  static std::shared_ptr<PRINTFONT> inUnits(const QString& windowsFace, int height, bool bold = false,
                                            bool italic = false, int width = 0);
  // What a font of the window layer becomes on paper: its name, its size in
  // points or units, bold, italic and underline.
  static std::shared_ptr<PRINTFONT> fromFont(const FONT& font);

  quint32 handle() const { return handle_; }
  // The face drawn with.
  const QString& face() const { return face_; }
  // The name the font was made with (the face itself for standard fonts).
  const QString& FONTNAME() const { return name_; }
  // The size in points; 0 for a font in device units.
  int pointSize() const { return pointSize_; }
  // The height in device units; 0 for a font in points.
  int unitHeight() const { return unitHeight_; }
  // The average character width in device units; 0 for the face's own.
  int unitWidth() const { return unitWidth_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  bool underline() const { return underline_; }
  // The standard font number, -1 for a font made by name.
  int standardNumber() const { return standard_; }
  QFont qfont() const;

 private:
  QString face_, name_;
  int pointSize_;
  int unitHeight_ = 0;
  int unitWidth_ = 0;
  bool bold_, underline_;
  bool italic_ = false;
  quint32 handle_;
  int standard_ = -1;
};
using FontPtr = std::shared_ptr<PRINTFONT>;

// The paper of a surface in device units, as a printer driver reports it:
// the whole sheet, the printable area and the offset of its top left corner
// from the sheet's top left corner (y downwards), and the resolution in dots
// per inch (the same across and down).
struct PaperGeometry {
  DIMENSION paper;
  POINT offset;
  DIMENSION printable;
  int dpi = PRINTER_DPI;
  friend bool operator==(const PaperGeometry&, const PaperGeometry&) = default;
};

// An A4 sheet at 600 dpi around a printable area of 4800 x 6814 dots, as a
// laser printer's driver reports it.
inline PaperGeometry a4Sheet() { return PaperGeometry{{4960, 7016}, {80, 101}, {4800, 6814}, PRINTER_DPI}; }

// The printer's name, port and driver as the dialogs show them.
struct PrinterIdentity {
  QString name, port, driver;
  friend bool operator==(const PrinterIdentity&, const PrinterIdentity&) = default;
};

// One output device. The drawing operations of DrawTarget take device units
// in the runtime's coordinates; pen widths are device units too.
class PrintSurface : public DrawTarget {
 public:
  ~PrintSurface() override;
  virtual bool ready() const { return true; }
  // Copies a job on this surface makes unless the printout asks otherwise.
  virtual int deviceCopies() const { return 1; }
  virtual PaperGeometry geometry() const = 0;
  // The printable area in device units.
  QSize canvas() const { return toQSize(geometry().printable); }
  DIMENSION canvasSize() const override { return geometry().printable; }
  // The printer behind the surface.
  const PrinterIdentity& identity() const { return identity_; }
  void setIdentity(PrinterIdentity identity) { identity_ = std::move(identity); }
  // What the next job is called where a device names a file after it (a
  // list's title rather than its job name); empty: the job name.
  const QString& documentTitle() const { return documentTitle_; }
  void setDocumentTitle(const QString& title) { documentTitle_ = title; }

  virtual QSize sizeText(const PRINTFONT& font, const QString& text) const = 0;
  // False when the device does not take the job, or the next page (it
  // cannot go on: the job is then aborted).
  virtual bool beginJob(const QString& jobName, int copies) = 0;
  virtual bool newPage() = 0;
  virtual void endJob() = 0;
  virtual void abortJob() = 0;
  // A text in a colour, its box's lower left corner at `at`.
  virtual void text(const PRINTFONT& font, const QString& text, POINT at, const COLOR& color) = 0;

  // Fonts of the window layer are printed as PRINTFONT::fromFont gives them.
  DIMENSION textSize(const FONT& font, const QString& text) const override;
  void drawText(const FONT& font, const QString& text, POINT at, const COLOR& color) override;

 private:
  PrinterIdentity identity_;
  QString documentTitle_;
};

// Records every call with its arguments, with fixed metrics: a text in a
// point font is 5 units wide per character and point and 9.1 units high per
// point (rounded): the capital "E" of a 10-point font is 50 wide and 91 high,
// so the list pitch is 100. A font in device units is its height high and
// half its height wide per character.
class RecordingSurface : public PrintSurface {
 public:
  enum class Kind { Begin, Text, Rect, Line, NewPage, End, Abort, Image, Ellipse, Pie, Polygon };
  struct Op {
    Kind kind = Kind::Text;
    int page = 0;
    // Text: the text; Image: the picture's size "WxH".
    QString text;
    // Text: the font's handle, size, style and the name it was made with.
    quint32 font = 0;
    int pointSize = 0;
    int unitHeight = 0;
    int unitWidth = 0;
    bool bold = false;
    bool italic = false;
    QString fontName;
    COLOR color;
    // Text: the point; shapes: the origin; Line: the start; Image: the
    // target's top left corner (y downwards) and its size.
    POINT at;
    DIMENSION size;
    POINT to;
    PEN pen;
    BRUSH brush;
    double startAngle = 0, endAngle = 0;
    std::vector<POINT> points;
  };

  // A sheet that is all printable area.
  explicit RecordingSurface(QSize canvas = QSize(4800, 6600));
  explicit RecordingSurface(const PaperGeometry& geometry) : geometry_(geometry) {}
  PaperGeometry geometry() const override { return geometry_; }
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

  bool ready_ = true;
  bool ready() const override { return ready_; }
  // The page from which the device refuses to go on (1: the job itself;
  // 0: never), as a printer that fails in the middle of a job.
  int refusedPage = 0;

  std::vector<Op> ops;
  QString jobName;
  int copies = 0;
  int jobs = 0;
  // Texts only, optionally of one page (1-based; 0 = all).
  std::vector<Op> texts(int page = 0) const;
  const Op* findText(const QString& text) const;
  // The operations of one kind, in order.
  std::vector<Op> ofKind(Kind kind) const;
  int pages() const { return page_; }
  static Op makeOp(Kind kind, int page);

 private:
  Op shapeOp(Kind kind, POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) const;
  PaperGeometry geometry_;
  int page_ = 0;
};

}  // namespace rt
