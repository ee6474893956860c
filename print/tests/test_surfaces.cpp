// Every print surface knows its paper and draws the runtime's drawing
// objects and packed DIBs; surfaceFor can be pointed at a recording surface.
#include "print/avreport.h"
#include "print/printer.h"

#include "fixture.h"
#include "pdfcheck.h"

#include "platform/imagekit/imagekit.h"
#include "runtime/core/messages.h"
#include "runtime/gui/printingdevice.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rt::RecordingSurface;

namespace {

const rt::COLOR red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0), yellow(255, 255, 0);

// One page of shapes: a pie, an ellipse, a polygon and a picture, placed
// from the canvas and its corners.
class Shapes : public rt::PRINTER {
 public:
  Shapes(std::shared_ptr<rt::PrintSurface> surface, platform::HGLOBAL dib)
      : PRINTER("Formen", std::move(surface)), dib_(dib) {}
  bool PRINTEREXPOSE(int) override {
    const int h = CANVASAREA().height;
    DRAW(rt::PIEOBJECT({600, h - 1800}, {1200, 1200}, 60, 180, rt::PEN::null(), rt::BRUSH(red)));
    DRAW(rt::ELLIPSEOBJECT({2400, h - 1800}, {1200, 800}, rt::PEN(blue, 20), rt::BRUSH(blue)));
    DRAW(rt::POLYGONOBJECT({{600, 1000}, {1800, 1000}, {1200, 2000}}, rt::PEN::null(), rt::BRUSH(green)));
    PRINTFABDIB(*this, dib_, 2400, 3000, 1200, 600);  // device pixels from the top
    return false;
  }

 private:
  platform::HGLOBAL dib_;
};

// A picture of two halves, yellow above and blue below.
platform::HGLOBAL twoColourDib() {
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(yellow.qcolor());
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < 40; ++x) img.setPixelColor(x, y, blue.qcolor());
  return platform::fabDibFromImage(img);
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

}  // namespace

TEST(Surfaces, PaperGeometryOfTheRecordingAndThePdfDevice) {
  testApp();
  auto recording = std::make_shared<RecordingSurface>(rt::a4Sheet());
  rt::PRINTER onRecording("Job", recording);
  const rt::PaperGeometry g = onRecording.paperGeometry();
  EXPECT_EQ(g.paper, (rt::DIMENSION{4960, 7016}));
  EXPECT_EQ(g.printable, (rt::DIMENSION{4800, 6814}));
  EXPECT_EQ(g.offset, (rt::POINT{80, 101}));
  EXPECT_EQ(g.dpi, 600);
  EXPECT_EQ(onRecording.CANVASAREA(), g.printable);
  // The virtual PDF device: A4 at 600 dpi, the printable area inside it.
  QTemporaryDir dir;
  auto pdf = rt::surfaceFor(rt::PRINTINGDEVICE(rt::PRINTINGDEVICE::virtualPdfName()), dir.path());
  const rt::PaperGeometry p = pdf->geometry();
  EXPECT_NEAR(p.paper.width, 4961, 5);
  EXPECT_NEAR(p.paper.height, 7016, 5);
  EXPECT_EQ(p.dpi, 600);
  EXPECT_GE(p.offset.x, 0);
  EXPECT_LE(p.offset.x + p.printable.width, p.paper.width);
  EXPECT_LE(p.offset.y + p.printable.height, p.paper.height);
  EXPECT_EQ(pdf->canvas(), rt::toQSize(p.printable));
  EXPECT_EQ(pdf->identity(), (rt::PrinterIdentity{"PDF-Datei", "FILE:", "pdf"}));
}

TEST(Surfaces, ShapesAndPictureRecordedAndRenderedOnThePdfDevice) {
  testApp();
  platform::HGLOBAL dib = twoColourDib();
  ASSERT_TRUE(dib);
  // Recorded with their arguments.
  auto recording = std::make_shared<RecordingSurface>(rt::a4Sheet());
  Shapes(recording, dib).START();
  const auto pies = recording->ofKind(RecordingSurface::Kind::Pie);
  ASSERT_EQ(pies.size(), 1u);
  EXPECT_EQ(pies[0].at, (rt::POINT{600, 6814 - 1800}));
  EXPECT_EQ(pies[0].startAngle, 60);
  EXPECT_EQ(pies[0].endAngle, 180);
  EXPECT_EQ(pies[0].brush.color(), red);
  const auto images = recording->ofKind(RecordingSurface::Kind::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].at, (rt::POINT{2400, 3000}));
  EXPECT_EQ(images[0].size, (rt::DIMENSION{1200, 600}));
  EXPECT_EQ(images[0].text, "40x20");
  EXPECT_EQ(recording->ofKind(RecordingSurface::Kind::Ellipse).size(), 1u);
  EXPECT_EQ(recording->ofKind(RecordingSurface::Kind::Polygon).size(), 1u);

  // Rendered from the PDF device's file at 60 dpi: a tenth of a device unit.
  QTemporaryDir dir;
  auto pdf = rt::surfaceFor(rt::PRINTINGDEVICE(rt::PRINTINGDEVICE::virtualPdfName()), dir.path());
  ASSERT_TRUE(Shapes(pdf, dib).START());
  platform::FabDIBDelete(dib);
  const QString file = onlyPdfIn(dir.path());
  ASSERT_TRUE(qpdfCheck(file));
  runTool("pdftoppm", {"-r", "60", "-png", "-singlefile", file, dir.filePath("seite")});
  const QImage page(dir.filePath("seite.png"));
  ASSERT_FALSE(page.isNull());
  const rt::PaperGeometry g = pdf->geometry();
  const int h = g.printable.height;
  // A canvas point (y up) on the rendered page.
  auto at = [&](int x, int y) { return page.pixelColor((g.offset.x + x) / 10, (g.offset.y + h - y) / 10); };
  const int cx = 1200, cy = h - 1200;  // the pie's centre, radius 600
  EXPECT_TRUE(near(at(cx - 300, cy + 300), red.qcolor()));  // 135 degrees
  EXPECT_TRUE(near(at(cx + 150, cy + 400), red.qcolor()));  // 70 degrees
  EXPECT_TRUE(near(at(cx - 400, cy + 10), red.qcolor()));   // just above 180
  EXPECT_TRUE(near(at(cx + 400, cy + 100), Qt::white));     // 14 degrees: outside the slice
  EXPECT_TRUE(near(at(cx, cy - 300), Qt::white));           // 270 degrees
  EXPECT_TRUE(near(at(3000, h - 1400), blue.qcolor()));      // ellipse centre
  EXPECT_TRUE(near(at(2450, h - 1050), Qt::white));         // its bounding box's corner
  EXPECT_TRUE(near(at(1200, 1300), green.qcolor()));        // inside the triangle
  EXPECT_TRUE(near(at(700, 1900), Qt::white));              // beside its slope
  // The picture: yellow upper half, blue lower half, in its rectangle.
  EXPECT_TRUE(near(at(3000, h - 3150), yellow.qcolor()));
  EXPECT_TRUE(near(at(3000, h - 3450), blue.qcolor()));
  EXPECT_TRUE(near(at(3000, h - 2900), Qt::white));
}

TEST(Surfaces, HookGivesEveryPrintoutARecordingOrAnUnreadySurface) {
  testApp();
  const rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  auto recording = std::make_shared<RecordingSurface>();
  {
    rt::ScopedSurfaceHook hook(recording);
    EXPECT_EQ(rt::surfaceFor(device), recording);
    auto unready = std::make_shared<RecordingSurface>();
    unready->ready_ = false;
    rt::ScopedSurfaceHook inner([&](const rt::PRINTINGDEVICE&) { return unready; });
    rt::ScopedRecordingMessages boxes;
    AVREPORT report("Liste", nullptr, rt::surfaceFor(device));
    EXPECT_FALSE(report.STATUS());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Drucker nicht bereit !");
  }
  // Without a hook: a recording device gives its own recording surface.
  auto testDevice = rt::PRINTINGDEVICE::recording();
  EXPECT_EQ(rt::surfaceFor(*testDevice), testDevice->recorder());
  EXPECT_NE(rt::surfaceFor(device), recording);
}

namespace {
// Five pages, each with one text.
class FivePages : public rt::PRINTER {
 public:
  using PRINTER::PRINTER;
  bool PRINTEREXPOSE(int page) override {
    TEXTPRINT(QStringLiteral("Seite %1").arg(page), rt::POINT{100, 100});
    return page < 5;
  }
};
}  // namespace

// A device that does not take the job or stops taking pages in the middle:
// the job reports failure once in a box, the device gets nothing more and
// what it has is aborted; the next job on it prints whole.
TEST(Surfaces, ADeviceRefusingTheJobOrAPageEndsItWithOneBox) {
  const struct {
    int refusedPage;
    bool ran;
    int textsPrinted;
    const char* box;
  } cases[] = {
      {0, true, 5, nullptr},
      {1, false, 0, "Der Drucker hat den Druckauftrag „Test“ nicht angenommen."},
      {3, false, 2, "Der Drucker hat Seite 3 des Druckauftrags „Test“ nicht angenommen.\nDer Druck wurde abgebrochen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusedPage);
    rt::ScopedRecordingMessages boxes;
    auto surface = std::make_shared<rt::RecordingSurface>(rt::a4Sheet());
    surface->refusedPage = c.refusedPage;
    FivePages job(QStringLiteral("Test"), surface);
    EXPECT_EQ(job.START(), c.ran);
    EXPECT_EQ(int(surface->texts().size()), c.textsPrinted);
    EXPECT_EQ(surface->ofKind(rt::RecordingSurface::Kind::End).size(), c.ran ? 1u : 0u);
    EXPECT_EQ(surface->ofKind(rt::RecordingSurface::Kind::Abort).size(), c.refusedPage > 1 ? 1u : 0u);
    ASSERT_EQ(boxes.shown.size(), c.box ? 1u : 0u);
    if (c.box) EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.box));
    // The same device takes the next job.
    surface->refusedPage = 0;
    FivePages next(QStringLiteral("Test"), surface);
    EXPECT_TRUE(next.START());
    EXPECT_EQ(int(surface->texts().size()), c.textsPrinted + 5);
  }
}
