#include "runtime/gui/printsurface.h"

#include <atomic>
#include <cmath>

namespace rt {

namespace {
std::atomic<quint32> nextHandle{1};
}  // namespace

// --- PRINTFONT --------------------------------------------------------------------

PRINTFONT::PRINTFONT(const QString& face, int pointSize, bool bold, bool underline, int standard)
    : face_(face), name_(face), pointSize_(pointSize), bold_(bold), underline_(underline), handle_(nextHandle++),
      standard_(standard) {}

FontPtr PRINTFONT::standard(int number, bool bold, bool underline) {
  static const int sizes[] = {8, 10, 12, 14, 18, 24};
  if (number < 0 || number > 14) number = 10;
  QString face;
  int size;
  if (number <= 2) {
    face = QStringLiteral("Liberation Mono");
    size = sizes[number];
  } else if (number <= 8) {
    face = QStringLiteral("Liberation Serif");
    size = sizes[number - 3];
  } else {
    face = QStringLiteral("Liberation Sans");
    size = sizes[number - 9];
  }
  return std::make_shared<PRINTFONT>(face, size, bold, underline, number);
}

FontPtr PRINTFONT::byName(const QString& windowsFace, int pointSize, bool bold, bool italic) {
  auto font = std::make_shared<PRINTFONT>(mapFontFace(windowsFace), pointSize, bold);
  font->name_ = windowsFace;
  font->italic_ = italic;
  return font;
}

FontPtr PRINTFONT::inUnits(const QString& windowsFace, int height, bool bold, bool italic, int width) {
  auto font = byName(windowsFace, 0, bold, italic);
  font->unitHeight_ = height > 0 ? height : 1;
  font->unitWidth_ = width > 0 ? width : 0;
  return font;
}

FontPtr PRINTFONT::fromFont(const FONT& f) {
  const QFont q = f.qfont();
  const QString name = f.FONTNAME().isEmpty() ? q.family() : f.FONTNAME();
  FontPtr font = f.unitHeight() > 0 ? inUnits(name, f.unitHeight(), q.bold(), q.italic(), f.unitWidth())
                                    : byName(name, q.pointSize() > 0 ? q.pointSize() : 10, q.bold(), q.italic());
  font->underline_ = q.underline();
  return font;
}

QFont PRINTFONT::qfont() const {
  QFont f(face_);
  if (unitHeight_ > 0)
    f.setPixelSize(unitHeight_);
  else
    f.setPointSize(pointSize_);
  f.setBold(bold_);
  f.setItalic(italic_);
  f.setUnderline(underline_);
  if (unitHeight_ > 0) stretchToCharWidth(f, unitWidth_);
  return f;
}

// --- PrintSurface -------------------------------------------------------------------

PrintSurface::~PrintSurface() = default;

DIMENSION PrintSurface::textSize(const FONT& font, const QString& text) const {
  return fromQSize(sizeText(*PRINTFONT::fromFont(font), text));
}

void PrintSurface::drawText(const FONT& font, const QString& s, POINT at, const COLOR& color) {
  text(*PRINTFONT::fromFont(font), s, at, color);
}

// --- Recording ----------------------------------------------------------------------

RecordingSurface::RecordingSurface(QSize canvas) {
  geometry_.paper = geometry_.printable = fromQSize(canvas);
}

RecordingSurface::Op RecordingSurface::makeOp(Kind kind, int page) {
  Op op;
  op.kind = kind;
  op.page = page;
  return op;
}

QSize RecordingSurface::sizeText(const PRINTFONT& font, const QString& text) const {
  const int n = int(text.size());
  if (font.unitHeight() > 0) return QSize(n * (font.unitHeight() / 2), font.unitHeight());
  return QSize(n * font.pointSize() * 5, int(std::lround(font.pointSize() * 9.1)));
}

bool RecordingSurface::beginJob(const QString& name, int n) {
  if (refusedPage == 1) return false;
  jobName = name;
  copies = n;
  ++jobs;
  page_ = 1;
  ops.push_back(makeOp(Kind::Begin, page_));
  return true;
}

bool RecordingSurface::newPage() {
  if (refusedPage > 0 && page_ + 1 >= refusedPage) return false;
  ++page_;
  ops.push_back(makeOp(Kind::NewPage, page_));
  return true;
}

void RecordingSurface::endJob() { ops.push_back(makeOp(Kind::End, page_)); }
void RecordingSurface::abortJob() { ops.push_back(makeOp(Kind::Abort, page_)); }

void RecordingSurface::text(const PRINTFONT& font, const QString& text, POINT at, const COLOR& color) {
  Op op = makeOp(Kind::Text, page_);
  op.text = text;
  op.font = font.handle();
  op.pointSize = font.pointSize();
  op.unitHeight = font.unitHeight();
  op.unitWidth = font.unitWidth();
  op.bold = font.bold();
  op.italic = font.italic();
  op.fontName = font.FONTNAME();
  op.color = color;
  op.at = at;
  ops.push_back(op);
}

RecordingSurface::Op RecordingSurface::shapeOp(Kind kind, POINT origin, DIMENSION size, const PEN& pen,
                                               const BRUSH& brush) const {
  Op op = makeOp(kind, page_);
  op.at = origin;
  op.size = size;
  op.pen = pen;
  op.brush = brush;
  return op;
}

void RecordingSurface::drawRect(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  ops.push_back(shapeOp(Kind::Rect, origin, size, pen, brush));
}

void RecordingSurface::drawEllipse(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  ops.push_back(shapeOp(Kind::Ellipse, origin, size, pen, brush));
}

void RecordingSurface::drawPie(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen,
                               const BRUSH& brush) {
  Op op = shapeOp(Kind::Pie, origin, size, pen, brush);
  op.startAngle = startAngle;
  op.endAngle = endAngle;
  ops.push_back(op);
}

void RecordingSurface::drawPolygon(const std::vector<POINT>& points, const PEN& pen, const BRUSH& brush) {
  Op op = shapeOp(Kind::Polygon, points.empty() ? POINT{} : points.front(), {}, pen, brush);
  op.points = points;
  ops.push_back(op);
}

void RecordingSurface::drawLine(POINT from, POINT to, const PEN& pen) {
  Op op = makeOp(Kind::Line, page_);
  op.at = from;
  op.to = to;
  op.pen = pen;
  ops.push_back(op);
}

void RecordingSurface::drawImage(const QImage& picture, QRect target) {
  Op op = makeOp(Kind::Image, page_);
  op.at = POINT{target.x(), target.y()};
  op.size = DIMENSION{target.width(), target.height()};
  op.text = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
  ops.push_back(op);
}

std::vector<RecordingSurface::Op> RecordingSurface::texts(int page) const {
  std::vector<Op> out;
  for (const Op& op : ops)
    if (op.kind == Kind::Text && (page == 0 || op.page == page)) out.push_back(op);
  return out;
}

std::vector<RecordingSurface::Op> RecordingSurface::ofKind(Kind kind) const {
  std::vector<Op> out;
  for (const Op& op : ops)
    if (op.kind == kind) out.push_back(op);
  return out;
}

const RecordingSurface::Op* RecordingSurface::findText(const QString& text) const {
  for (const Op& op : ops)
    if (op.kind == Kind::Text && op.text == text) return &op;
  return nullptr;
}

}  // namespace rt
