// The label gallery opened through the main window's menu: the slots'
// places, the information area, the scroll bar, the large view and the
// printout.
#include "picture_shell.h"

#include "framework/dlgbmp.h"
#include "pictures/wlabel.h"
#include "print/printer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

namespace {

using rt::Value;

// Each test puts its rows in the LABEL table and its pictures in the label folder before it calls
// open(), so the gallery starts with them in place.
class GalleryTest : public PicturesShell {
 protected:
  // Labels "W01" ... with a picture each in the label folder.
  void fill(int count, bool pictures = true) {
    std::vector<FieldValues> rows;
    // The remainders give labels different attributes. Label 1 gets HERKUNFT 1, TYP 1 and
    // COMPRESSED true, while label 4 gets HERKUNFT 4, TYP 0 and COMPRESSED false, the two records
    // the information area test compares.
    for (int i = 1; i <= count; ++i) {
      // Two padded digits make name order equal number order up to 99: "W02" sorts before "W10",
      // so slot and scroll positions can be computed from i.
      const QString file = QString("W%1.JPG").arg(i, 2, 10, QChar('0'));
      // The stored WIDTH is 40 + i but the picture itself is 60 + i wide. Label 1 therefore reads
      // 41 in the information area and 61 from its image, so a test can tell which source was
      // used.
      rows.push_back({{"LA_ID", Value(i)},
                      {"NAME", Value(QString("W%1").arg(i, 2, 10, QChar('0')))},
                      {"FILE", Value(file)},
                      {"JAHR", Value(1990 + i)},
                      {"LAND", Value("Frankreich")},
                      {"HERKUNFT", Value(i % 5)},
                      {"TYP", Value(i % 2)},
                      {"WIDTH", Value(40 + i)},
                      {"HEIGHT", Value(50)},
                      {"COLORS", Value(16777216)},
                      {"RESOLUTION", Value(300)},
                      {"COMPRESSED", Value(i == 1)}});
      // Stored upper case, lying in the folder in lower case.
      if (pictures) makePicture(labels + file.toLower(), QSize(60 + i, 80), QColor::fromHsv(i * 25 % 360, 160, 200));
    }
    addRows("LABEL", rows);
  }
  // Goes through the menu command and then looks the window up by its child name. The result is
  // null if no such gallery exists, which is why callers assert on it first.
  WLABEL* open() {
    main->dispatchCommand(16948, "WLABEL");
    return qobject_cast<WLABEL*>(main->IFCHILDWINDOW("_WLABEL"));
  }
  // The named control must exist and be a QLabel, because the cast is used unchecked. NAME is a
  // QLineEdit and has to be read with a cast of its own.
  static QString text(WLABEL* w, const char* name) { return qobject_cast<QLabel*>(w->control(name))->text(); }
};

TEST_F(GalleryTest, OpensOnceFromTheMenuWithItsSlotsInTheirPlaces) {
  fill(14);
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  // The same command a second time must leave one child window, not add another gallery.
  main->dispatchCommand(16948, "WLABEL");
  EXPECT_EQ(main->GETCHILDWINDOWS().size(), 1);
  EXPECT_EQ(w->CAPTION(), "Etiketten-Galerie");
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "NAME");
  EXPECT_EQ(w->orderBox()->currentText(), "Weinname");
  EXPECT_EQ(w->CLABELPFAD(), labels);
  // Top row left to right; the two rows below right to left.
  auto at = [w](int slot) { return w->thumbnail(slot)->pos(); };
  // Slots 4, 5 and 9 share the right-hand column, so the second and third rows both start under
  // slot 4.
  EXPECT_EQ(at(5).x(), at(4).x());
  EXPECT_GT(at(5).y(), at(4).y());
  EXPECT_EQ(at(9).x(), at(5).x());
  EXPECT_GT(at(9).y(), at(5).y());
  for (int slot : {1, 2, 3}) EXPECT_LT(at(slot).x(), at(slot + 1).x());
  // Slots 8 and 12 are left out because they end their rows: from 8 the next slot, 9, is back at
  // the right-hand side.
  for (int slot : {5, 6, 7, 9, 10, 11}) EXPECT_GT(at(slot).x(), at(slot + 1).x());
  EXPECT_EQ(at(8).x(), at(1).x());
  // Every slot shows its picture, found whatever the case of its name.
  for (int slot = 1; slot <= 12; ++slot) {
    ASSERT_TRUE(w->thumbnail(slot)->IMAGE());
    // The width identifies the picture: slot 12 must hold one 72 wide, so a picture in the wrong
    // slot fails here.
    EXPECT_EQ(w->thumbnail(slot)->IMAGE()->WIDTH(), 60 + slot) << slot;
  }
  // Each scroll step is one row of four labels. 14 labels need four rows and three are visible, so
  // the page can start at row 1 or 2.
  EXPECT_EQ(w->scrollBar()->minimum(), 1);
  EXPECT_EQ(w->scrollBar()->maximum(), 2);
  // A page step equals the three visible rows, that is twelve slots.
  EXPECT_EQ(w->scrollBar()->pageStep(), 3);
  EXPECT_EQ(w->scrollBar()->value(), 1);
  w->grab().save(screenshotPath("gallery.png"));
}

TEST_F(GalleryTest, ABitmapCutShortShowsItsMissingRowsBlank) {
  // An 8-bit bitmap of 40 x 40 pixels of one colour by an independent
  // writer, cut after the lower half of its rows (stored bottom up).
  python(R"(
import sys
from PIL import Image
im = Image.new("P", (40, 40), 0)
im.putpalette([200, 30, 60] + [0, 0, 0] * 255)
im.save(sys.argv[1])
)",
         {labels + "halb.bmp"});
  QFile file(labels + "halb.bmp");
  ASSERT_TRUE(file.exists());
  // At 8 bits a row of 40 pixels takes 40 bytes, already a multiple of four, so there is no
  // padding. Cutting 20 * 40 = 800 bytes removes exactly 20 rows, and bottom-up storage makes
  // those the top half.
  ASSERT_TRUE(file.resize(file.size() - 20 * 40));
  addRows("LABEL", {{{"LA_ID", Value(1)}, {"NAME", Value("Halb")}, {"FILE", Value("HALB.BMP")}, {"TYP", Value(1)}}});
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  ZIMODIBFABCTRL* thumb = w->thumbnail(1);
  ASSERT_TRUE(thumb->IMAGE());
  EXPECT_EQ(thumb->IMAGE()->WIDTH(), 40);
  const QImage shown = thumb->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  // The samples lie a fifth from the top and a fifth from the bottom, well clear of the edge
  // between blank and coloured rows in the middle.
  EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 5)), QColor(Qt::white));
  EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() * 4 / 5)), QColor(200, 30, 60));
}

TEST_F(GalleryTest, InformationAreaFollowsTheCurrentRecord) {
  fill(14);
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  // The name is an input field here, so text() cannot read it.
  EXPECT_EQ(qobject_cast<QLineEdit*>(w->control("NAME"))->text(), "W01");
  EXPECT_EQ(text(w, "HERKUNFT"), "Scanner");
  EXPECT_EQ(text(w, "JAHRGANG"), "1991");
  EXPECT_EQ(text(w, "LAND"), "Frankreich");
  EXPECT_EQ(text(w, "FILE"), "W01.JPG");
  EXPECT_EQ(text(w, "COLORS"), "16777216");
  EXPECT_EQ(text(w, "WIDTH"), "41");
  EXPECT_EQ(text(w, "HEIGHT"), "50");
  EXPECT_EQ(text(w, "RESOLUTION"), "300");
  EXPECT_EQ(text(w, "COMPRESSED"), "Ja");
  EXPECT_EQ(text(w, "TYP"), "Bitmap");
  EXPECT_FALSE(w->largeView()->isHidden());
  // A thumbnail clicked: its record; a source outside 0..3 and a type other than 1 show nothing.
  w->ZIMOIMAGEWINDOWCONTROLCLICKED(w->thumbnail(4)->CONTROLID());
  // The control id of the clicked thumbnail leads to its slot number, and the fields below then
  // come from label 4.
  EXPECT_EQ(w->NAKTIMG(), 4);
  EXPECT_EQ(text(w, "HERKUNFT"), "");
  EXPECT_EQ(text(w, "TYP"), "");
  EXPECT_EQ(text(w, "COMPRESSED"), "Nein");
  EXPECT_EQ(w->largeView()->IMAGE()->WIDTH(), 64);
  // The record menu's commands reach the gallery's own moves.
  main->dispatchCommand(16933, "GOBOTTOM");
  // With 14 labels the last page starts at row 2, whose first label is (2 - 1) * 4 + 1 = 5.
  EXPECT_EQ(w->scrollBar()->value(), 2);
  EXPECT_EQ(w->page().slot(1).file.trimmed(), "W05.JPG");
  main->dispatchCommand(16930, "GOTOP");
  EXPECT_EQ(w->scrollBar()->value(), 1);
  // A quick search that finds nothing: an empty record, no large view.
  w->SERVERSEEK(Value("ZZ"));
  // An empty record is not the same as an out-of-range source: here the source reads "unbekannt",
  // while label 4 with source 4 showed blank.
  EXPECT_EQ(text(w, "HERKUNFT"), "unbekannt");
  EXPECT_EQ(text(w, "JAHRGANG"), "0");
  EXPECT_EQ(text(w, "COMPRESSED"), "Nein");
  EXPECT_TRUE(w->largeView()->isHidden());
}

TEST_F(GalleryTest, TheUsersScrollBarMovesSlideThePageAndCodeDoesNot) {
  fill(30);
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  QScrollBar* bar = w->scrollBar();
  // triggerAction emits actionTriggered as a user's click does, whereas setValue only changes the
  // value. The gallery must tell these two apart.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), 2);
  EXPECT_EQ(w->page().slot(1).file.trimmed(), "W05.JPG");
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // From 2 a page step of 3 leads to 5, and row 5 starts with label (5 - 1) * 4 + 1 = 17.
  EXPECT_EQ(bar->value(), 5);
  EXPECT_EQ(w->page().slot(1).file.trimmed(), "W17.JPG");
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w->page().slot(1).file.trimmed(), "W13.JPG");
  // A drag is one move, when the thumb is let go.
  bar->setSliderDown(true);
  // Setting the position while the slider is held down acts as dragging the thumb from row 4 to
  // row 1.
  bar->setSliderPosition(1);
  bar->setSliderDown(false);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(w->page().slot(1).file.trimmed(), "W01.JPG");
  bar->setValue(3);  // by code: the page stays
  EXPECT_EQ(w->page().slot(1).file.trimmed(), "W01.JPG");
}

TEST_F(GalleryTest, TheLargeViewOpensThePictureDialogOrWarns) {
  fill(3);
  // The fourth label has a row but no picture in the folder, which gives the warning case below.
  addRows("LABEL", {{{"LA_ID", Value(4)}, {"NAME", Value("W04")}, {"FILE", Value("FEHLT.JPG")}}});
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  w->ZIMOIMAGEWINDOWCONTROLCLICKED(w->largeView()->CONTROLID());
  DLGBMP* dialog = nullptr;
  // The click returns no pointer to the dialog, so it is searched for among the visible top-level
  // windows.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<DLGBMP*>(top); d && d->isVisible()) dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Bild von : W01");
  // The path carries the name as it lies in the folder, although the table holds W01.JPG. For the
  // absent file further down, the message shows the stored name.
  EXPECT_EQ(dialog->FILE(), labels + "w01.jpg");
  EXPECT_TRUE(dialog->loaded());
  dialog->close();
  EXPECT_TRUE(boxes.shown.empty());
  w->ZIMOIMAGEWINDOWCONTROLCLICKED(w->thumbnail(4)->CONTROLID());
  w->ZIMOIMAGEWINDOWCONTROLCLICKED(w->largeView()->CONTROLID());
  EXPECT_EQ(boxes.texts(), QStringList{"Grafikdatei: " + labels + "FEHLT.JPG nicht gefunden !"});
}

TEST_F(GalleryTest, ABroadcastOfLabelReReadsTheCurrentRecord) {
  fill(3);
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  {
    // A second server on the same table changes the year from 1991 to 2011 and commits. Its scope
    // ends before the broadcast, so the gallery has to read the new value from the table.
    rt::DBSERVER other(resolveCI(data, "LABEL.DBF"));
    other.GOTOP();
    other.FIELDPUT(rt::Symbol("JAHR"), Value(2011));
    ASSERT_TRUE(other.COMMIT());
  }
  main->BROADCASTMESSAGE(nullptr, "LABEL");
  EXPECT_EQ(text(w, "JAHRGANG"), "2011");
}

TEST_F(GalleryTest, PrintsTheElevenLinesWithThePicture) {
  setOwner("Besitzer");
  BESITZERNAME = "Besitzer";
  fill(2);
  WLABEL* w = open();
  ASSERT_NE(w, nullptr);
  // The second entry holds the picture's path between @@@ marks and is drawn as an image, so the
  // text searches below skip index 1.
  const QStringList expected{"Kellaris 5.30 / Besitzer",
                             "@@@" + labels + "W01.JPG@@@040@@@040",
                             "Wein : W01",
                             "Jahrgang : 1991",
                             "Filename : W01.JPG",
                             "Filetyp : Bitmap",
                             "Anzahl Farben : 16777216",
                             QString::fromUtf8("Bildhöhe in Pixel : 50"),
                             "Bildbreite in Pixel : 41",
                             QString::fromUtf8("Auflösung in Pixel pro Inch : 300"),
                             "Komprimiert : Ja"};
  EXPECT_EQ(w->printLines(), expected);
  {
    auto surface = std::make_shared<rt::RecordingSurface>();
    rt::ScopedSurfaceHook hook(surface);
    main->dispatchCommand(16880, "PRINT");
    EXPECT_TRUE(surface->findText("W01"));  // the caption
    for (int i = 0; i < expected.size(); ++i)
      if (i != 1) EXPECT_TRUE(surface->findText(expected[i])) << i;  // line 2 is the picture
    EXPECT_EQ(surface->ofKind(rt::RecordingSurface::Kind::Image).size(), 1u);
  }
  // The second pass prints into a real PDF and reads it back with external tools, so it also
  // covers what the recording surface cannot show.
  QTemporaryDir out;
  const QString pdf = out.filePath("etikette.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setOutputFileName(pdf);
  {
    // The hook's scope closes before the file is read back.
    rt::ScopedSurfaceHook hook(std::make_shared<rt::QPrinterSurface>(&printer));
    main->dispatchCommand(16880, "PRINT");
  }
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (int i = 0; i < expected.size(); ++i)
    if (i != 1) EXPECT_TRUE(printed.contains(expected[i])) << expected[i].toStdString();
  QProcess images;
  images.start("pdfimages", {"-list", pdf});
  ASSERT_TRUE(images.waitForFinished(30000));
  // Skipping empty parts drops the piece after the final line break, which would otherwise make
  // the count 4.
  const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(rows.size(), 3) << rows.join('\n').toStdString();  // two header lines and one picture
  // Without a printer to print on, nothing is printed and nothing said.
  auto notReady = std::make_shared<rt::RecordingSurface>();
  // The surface must be marked as not ready before the command is sent.
  notReady->ready_ = false;
  rt::ScopedSurfaceHook hook(notReady);
  main->dispatchCommand(16880, "PRINT");
  EXPECT_FALSE(notReady->findText("W01"));
  // The boxes are never cleared in this test, so this also shows that the two earlier printouts
  // raised no message.
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
