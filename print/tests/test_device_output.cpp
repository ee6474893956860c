// Printouts take the orientation, paper, copies and job name of the printing
// device they are made on; checked in the PDF file with pdfinfo.
#include "print/printer.h"

#include "fixture.h"
#include "pdfcheck.h"

#include "platform/outside/desktop.h"
#include "runtime/core/date.h"
#include "runtime/core/messages.h"
#include "runtime/gui/printingdevice.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// One page with one line of text.
class OnePage : public rt::PRINTER {
 public:
  using PRINTER::PRINTER;
  bool PRINTEREXPOSE(int) override {
    TEXTPRINT(QStringLiteral("Seite eins"), rt::POINT{100, CANVASAREA().height - 300});
    return false;
  }
};

struct PdfPage {
  double width = 0, height = 0;
  QString title;
};

// Page size (points) and title as pdfinfo reports them.
PdfPage pdfPage(const QString& file) {
  PdfPage page;
  const QString info = runTool("pdfinfo", {file});
  const QRegularExpression size(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
  const auto m = size.match(info);
  if (m.hasMatch()) {
    page.width = m.captured(1).toDouble();
    page.height = m.captured(2).toDouble();
  }
  const QRegularExpression title(R"(Title:\s+(.*))");
  const auto t = title.match(info);
  if (t.hasMatch()) page.title = t.captured(1).trimmed();
  return page;
}

PdfPage printOn(const rt::PRINTINGDEVICE& device, const QString& dir, const QString& job = "Test") {
  const QStringList before = pdfsIn(dir);
  OnePage printout(job, rt::surfaceFor(device, dir));
  EXPECT_TRUE(printout.START());
  // Each job a file of its own beside the earlier ones.
  QStringList after = pdfsIn(dir);
  EXPECT_EQ(after.size(), before.size() + 1);
  for (const QString& f : before) after.removeAll(f);
  const QString file = after.value(0);
  EXPECT_TRUE(qpdfCheck(file));
  EXPECT_TRUE(pdfText(file).contains("Seite eins"));
  return pdfPage(file);
}
}  // namespace

TEST(DeviceOutput, OrientationAndPaperOfTheDevice) {
  testApp();
  QTemporaryDir dir;
  struct Case {
    int orientation, paperWidth, paperHeight;
    double pdfWidth, pdfHeight;  // points
  };
  const Case cases[] = {
      {1, 2100, 2970, 595.3, 841.9},  // A4
      {2, 2100, 2970, 841.9, 595.3},  // A4 landscape
      {1, 1480, 2100, 419.5, 595.3},  // A5
      {2, 1480, 2100, 595.3, 419.5},  // A5 landscape
  };
  for (const Case& c : cases) {
    rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
    device.ORIENTATION(c.orientation);
    device.PAPERWIDTH(c.paperWidth);
    device.PAPERHEIGHT(c.paperHeight);
    const PdfPage page = printOn(device, dir.path());
    EXPECT_NEAR(page.width, c.pdfWidth, 1.0) << c.orientation << " " << c.paperWidth;
    EXPECT_NEAR(page.height, c.pdfHeight, 1.0) << c.orientation << " " << c.paperWidth;
  }
}

TEST(DeviceOutput, SurfaceIsASnapshotWithCopiesAndJobName) {
  testApp();
  QTemporaryDir dir;
  rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  device.COPIES(3);
  auto surface = rt::surfaceFor(device, dir.path());
  // Changes to the device after the surface was made do not reach it.
  device.ORIENTATION(2);
  EXPECT_LT(surface->canvas().width(), surface->canvas().height());
  OnePage printout("Weinliste", surface);
  EXPECT_EQ(printout.COPIES(), 3);
  ASSERT_TRUE(printout.START());
  EXPECT_EQ(pdfPage(onlyPdfIn(dir.path())).title, "Weinliste");
}

TEST(DeviceOutput, SetupOnTheDeviceReachesALaterPrintout) {
  testApp();
  QTemporaryDir dir;
  rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  {
    rt::ScopedSetupRunner script([](QPrinter& printer, QWidget*) {
      printer.setPageSize(QPageSize(QPageSize::A5));
      printer.setPageOrientation(QPageLayout::Landscape);
      return true;
    });
    ASSERT_TRUE(device.SETUP());
  }
  device.UPDATEDEVMODE();
  const PdfPage page = printOn(device, dir.path());
  EXPECT_NEAR(page.width, 595.3, 1.0);
  EXPECT_NEAR(page.height, 419.5, 1.0);
}

TEST(DeviceOutput, CancelledJobPutsNothingMoreOnThePrinter) {
  testApp();
  QTemporaryDir dir;
  class Cancelled : public rt::PRINTER {
   public:
    using PRINTER::PRINTER;
    bool PRINTEREXPOSE(int page) override {
      TEXTPRINT(QStringLiteral("Vorher %1").arg(page), rt::POINT{100, 1000});
      if (page == 2) {
        ABORT();
        TEXTPRINT(QStringLiteral("Nachher"), rt::POINT{100, 500});
      }
      return page < 3;
    }
  };
  const rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  Cancelled printout("Abbruch", rt::surfaceFor(device, dir.path()));
  EXPECT_TRUE(printout.START());
  EXPECT_TRUE(printout.aborted());
  EXPECT_EQ(printout.currentPage(), 2);
  // A cancelled job leaves no file behind, not even a part of one.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
}

TEST(VirtualPdfDevice, FileNamesFromTitleAndTime) {
  QTemporaryDir dir;
  const QDateTime at(QDate(2026, 12, 27), QTime(10, 31, 5));
  struct Case {
    const char* title;
    const char* file;
  } cases[] = {
      {"Inventarliste nach Lagerplatz", "Inventarliste nach Lagerplatz 2026-12-27 10-31-05.pdf"},
      {"Rot/Weiss: \"Liste\" <A|B>?*\\", "Rot_Weiss_ _Liste_ _A_B____ 2026-12-27 10-31-05.pdf"},
      {"Zeile\tzwei\n", "Zeile_zwei_ 2026-12-27 10-31-05.pdf"},
      {"  ", "Druck 2026-12-27 10-31-05.pdf"},
      {"", "Druck 2026-12-27 10-31-05.pdf"},
      {"..versteckt", "versteckt 2026-12-27 10-31-05.pdf"},
      {"Weinkarte Müller", "Weinkarte Müller 2026-12-27 10-31-05.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::virtualPdfFileName(dir.path(), QString::fromUtf8(c.title), at), dir.filePath(QString::fromUtf8(c.file)))
        << c.title;
  // A name that is taken gets a number.
  for (const char* taken : {"Weinkarte 2026-12-27 10-31-05.pdf", "Weinkarte 2026-12-27 10-31-05 (2).pdf"}) {
    QFile f(dir.filePath(taken));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(rt::virtualPdfFileName(dir.path(), "Weinkarte", at), dir.filePath("Weinkarte 2026-12-27 10-31-05 (3).pdf"));
}

// Prints in a row never replace each other; each is named in the box, which
// hands the file to the desktop's viewer when the user wants it.
TEST(VirtualPdfDevice, EachJobItsOwnFileAndTheUserIsTold) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedTestClock clock(QDateTime(QDate(2026, 12, 27), QTime(10, 31, 5)));
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingDesktop desktop;
  const rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  boxes.answers = {rt::MsgResult::No, rt::MsgResult::No, rt::MsgResult::Yes};
  for (const char* job : {"Inventarliste", "Inventarliste", "Weinkarte"}) {
    OnePage printout(job, rt::surfaceFor(device, dir.path()));
    ASSERT_TRUE(printout.START());
  }
  const QStringList files{dir.filePath("Inventarliste 2026-12-27 10-31-05 (2).pdf"),
                          dir.filePath("Inventarliste 2026-12-27 10-31-05.pdf"),
                          dir.filePath("Weinkarte 2026-12-27 10-31-05.pdf")};
  EXPECT_EQ(pdfsIn(dir.path()), files);
  for (const QString& f : files) {
    EXPECT_TRUE(qpdfCheck(f)) << f.toStdString();
    EXPECT_TRUE(pdfText(f).contains("Seite eins")) << f.toStdString();
  }
  ASSERT_EQ(boxes.shown.size(), 3u);
  const QString shownFiles[] = {files[1], files[0], files[2]};
  const char* titles[] = {"Inventarliste", "Inventarliste", "Weinkarte"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(boxes.shown[size_t(i)].text, QString("Der Ausdruck „%1“ liegt in der Datei\n%2\n\nMöchten Sie die Datei "
                                                   "jetzt anzeigen ?")
                                               .arg(titles[i], shownFiles[i]));
    EXPECT_EQ(boxes.shown[size_t(i)].caption, "Druckausgabe");
    EXPECT_EQ(boxes.shown[size_t(i)].buttons, rt::MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown[size_t(i)].defaultButton, 1);  // Enter: no viewer
  }
  // Only the "Ja" opened a file, in the desktop's handler for it.
  ASSERT_EQ(desktop.calls.size(), 1);
  EXPECT_EQ(desktop.calls[0].what, "url");
  EXPECT_EQ(desktop.calls[0].target, QUrl::fromLocalFile(files[2]).toString());
  // No part-written file stays behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A directory that cannot be written takes no job: one box names it, and
// no file is left.
TEST(VirtualPdfDevice, ADirectoryThatCannotBeWrittenTakesNoJob) {
  testApp();
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  const QString blocked = dir.filePath("gesperrt");
  {
    QFile f(blocked);  // a file where the directory should be
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  OnePage printout("Liste", rt::surfaceFor(rt::PRINTINGDEVICE(rt::PRINTINGDEVICE::virtualPdfName()), blocked));
  EXPECT_FALSE(printout.START());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Der Drucker hat den Druckauftrag „Liste“ nicht angenommen.");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"gesperrt"});
}
