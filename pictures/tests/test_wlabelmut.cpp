// The label edit window opened from the gallery: numbers of new labels,
// the picture attributes read from the files, the file chooser, the checks
// and their messages, and the refusals that leave everything as it was.
#include "picture_shell.h"

#include "framework/picturecontrols.h"
#include "framework/smartcontrols.h"
#include "pictures/wlabel.h"
#include "pictures/wlabelmut.h"
#include "runtime/testsupport/keys.h"
#include "runtime/testsupport/tablefaults.h"

#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtEndian>

namespace {

using rt::Value;

// Tests act through the edit window and check the result with a separate Python reader, so an
// error shared by the program's own reading and writing of tables cannot hide.
class LabelEditTest : public PicturesShell {
 protected:
  void SetUp() override {
    PicturesShell::SetUp();
    // The countries are entered out of alphabetical order on purpose: a list that merely copied
    // the table would fail the check for sorting.
    addRows("LAND", {{{"L_ID", Value(1)}, {"BEZEICHNUN", Value("Schweiz")}},
                     {{"L_ID", Value(2)}, {"BEZEICHNUN", Value(QString::fromUtf8("Österreich"))}},
                     {{"L_ID", Value(3)}, {"BEZEICHNUN", Value("Frankreich")}}});
    // The file lies in lower case while the tests store ETIKETT.JPG. Its width of 30 shows later
    // whether this very file was read.
    makePicture(labels + "etikett.jpg", QSize(30, 20));
  }
  WLABEL* gallery() {
    // The gallery opens at the first call only, so a test can add rows beforehand. The QPointer
    // turns null if the window is destroyed, and the next call then opens a new one.
    if (!gallery_) {
      main->dispatchCommand(16948, "WLABEL");
      gallery_ = qobject_cast<WLABEL*>(main->IFCHILDWINDOW("_WLABEL"));
    }
    return gallery_;
  }
  WLABELMUT* openNew() {
    // The gallery has to be open before the command is sent, since it is the one that opens and
    // holds the edit window.
    WLABEL* g = gallery();
    main->dispatchCommand(16935, "APPEND");
    return qobject_cast<WLABELMUT*>(g->editWindow());
  }
  // The change applies to the gallery's current record, so a test must position the gallery before
  // calling this.
  WLABELMUT* openChange() {
    gallery()->runCommand("PB_MUT");
    return qobject_cast<WLABELMUT*>(gallery()->editWindow());
  }
  // One label row as python3-dbf reads it: the fields named, "|"-separated.
  QString storedRow(int recno, const QString& fields) {
    // Record numbers start at 1 but the Python table is indexed from 0, so recno 4 reads t[3].
    // Logical fields come back as "True" or "False".
    return python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)
r = t[int(sys.argv[2]) - 1]
print("|".join(str(r[f.lower()]).strip() for f in sys.argv[3].split(",")))
t.close()
)",
                  {resolveCI(data, "LABEL.DBF"), QString::number(recno), fields});
  }
  // A server opened afresh for each call counts the table's records, including those marked
  // deleted, so an unwanted append shows up.
  qint64 labelCount() {
    rt::DBSERVER t(resolveCI(data, "LABEL.DBF"));
    return t.RECCOUNT();
  }
  // A bitmap file whose header claims a width the table cannot hold.
  void makeOversizeBmp(const QString& path) {
    // 54 bytes are just the two headers of a bitmap, 14 for the file and 40 for the image, with no
    // pixels behind them. Bytes not set below stay zero.
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // Bitmap headers are little-endian, so the values are written in that order whatever the
    // machine.
    auto put32 = [&b](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    auto put16 = [&b](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    // The width goes to offset 18 and the height to offset 22. This 123456 is the number the
    // refusal message must quote.
    put32(18, 123456);
    put32(22, 10);
    put16(26, 1);
    put16(28, 24);
    touchFile(path, b);
  }

  QPointer<WLABEL> gallery_;
};

TEST_F(LabelEditTest, TheFirstLabelIsNumberOne) {
  WLABELMUT* w = openNew();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->LMUT());
  w->NAME(Value("Erster"));
  w->FILE(Value("ETIKETT.JPG"));
  // PB_CLOSE is the OK button: it checks the entries, stores the row and returns true only when
  // that worked.
  ASSERT_TRUE(w->PB_CLOSE());
  EXPECT_EQ(storedRow(1, "LA_ID,NAME"), "1|Erster");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LabelEditTest, ATypedFileNameIsTakenInUpperCase) {
  makePicture(labels + "HUGE_1.JPG", QSize(30, 20));
  WLABELMUT* w = openNew();
  ASSERT_NE(w, nullptr);
  // Typed keys need a field with focus, and Qt gives focus only inside the active window. Without
  // this line the text might never reach the field.
  QApplication::setActiveWindow(main.get());
  w->NAME(Value("Getippt"));
  ZIMOSSLE* file = w->fileEdit();
  file->setFocus(Qt::TabFocusReason);
  rt::testsupport::typeText(QStringLiteral("huge_1.jpg"));
  EXPECT_EQ(file->text(), "HUGE_1.JPG");
  // On failure the messages shown by the window are printed, because they name the reason for the
  // refusal.
  ASSERT_TRUE(w->PB_CLOSE()) << boxes.texts().join("|").toStdString();
  EXPECT_EQ(storedRow(1, "NAME,FILE"), "Getippt|HUGE_1.JPG");
}

TEST_F(LabelEditTest, NewLabelsTakeTheNextNumberDeletedNumbersCounted) {
  // The highest number is neither in the last row nor equal to the row count. Counting on from the
  // last row or from the count would give 4, while the highest number gives 58.
  addRows("LABEL", {{{"LA_ID", Value(12)}}, {{"LA_ID", Value(57)}}, {{"LA_ID", Value(3)}}});
  WLABELMUT* w = openNew();
  w->NAME(Value("Zweiter"));
  w->FILE(Value("ETIKETT.JPG"));
  ASSERT_TRUE(w->PB_CLOSE());
  EXPECT_EQ(storedRow(4, "LA_ID"), "58");

  // A deleted 60 keeps its number until a pack: the next is 61, not 60.
  addRows("LABEL", {{{"LA_ID", Value(60)}}});
  {
    rt::DBSERVER t(resolveCI(data, "LABEL.DBF"));
    // The table held four rows after the save above, so the label numbered 60 is record 5. The
    // next one saved becomes record 6.
    t.GOTO(5);
    ASSERT_TRUE(t.DELETE());
    ASSERT_TRUE(t.COMMIT());
  }
  w = openNew();
  w->NAME(Value("Dritter"));
  w->FILE(Value("ETIKETT.JPG"));
  ASSERT_TRUE(w->PB_CLOSE());
  EXPECT_EQ(storedRow(6, "LA_ID"), "61");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LabelEditTest, AttributesComeFromThePictureFile) {
  // Bitmaps of 1, 8 and 24 bits from an independent writer, one RLE8 bitmap,
  // and a JPEG, a TIFF and a PCX.
  python(R"(
import sys
from PIL import Image
d = sys.argv[1]
Image.new("1", (33, 17), 1).save(d + "EINS.BMP", dpi=(300, 300))
Image.new("P", (40, 21), 3).save(d + "ACHT.BMP")
Image.new("RGB", (52, 23), (10, 200, 30)).save(d + "VOLL.BMP", dpi=(72, 72))
Image.new("RGB", (44, 19), (200, 10, 30)).save(d + "ETI.PCX")
)",
         {labels});
  QProcess im;
  // ImageMagick writes the compressed bitmap. The file is named in lower case, while the case list
  // asks for RLE8.BMP.
  im.start("/usr/bin/convert", {"-size", "64x32", "xc:red", "-type", "Palette", "-compress", "RLE", "BMP3:" + labels + "rle8.bmp"});
  ASSERT_TRUE(im.waitForFinished(30000));
  ASSERT_EQ(im.exitCode(), 0) << im.readAllStandardError().toStdString();
  makePicture(labels + "ETI.TIF", QSize(61, 31));
  struct Case {
    const char* file;
    int typ;
  };
  // Every round appends one label, so the counter is also the record number to read back.
  int recno = 0;
  for (const Case& c : {Case{"EINS.BMP", 1}, Case{"ACHT.BMP", 1}, Case{"VOLL.BMP", 1}, Case{"RLE8.BMP", 1},
                        Case{"ETIKETT.JPG", 0}, Case{"ETI.TIF", 0}, Case{"ETI.PCX", 0}}) {
    SCOPED_TRACE(c.file);
    WLABELMUT* w = openNew();
    w->NAME(Value(QString("Bild ") + c.file));
    w->FILE(Value(c.file));
    ASSERT_TRUE(w->PB_CLOSE());
    ++recno;
    // The expected values come from the header reader itself, so the loop proves that they are
    // stored unchanged. The fixed numbers after the loop check that the reader is right.
    const BITMAPDIMENSION header(pictureFileIn(labels, c.file));
    // Guards against a false match in which the file was not read and both sides are zero.
    EXPECT_GT(header.width, 0);
    EXPECT_EQ(storedRow(recno, "FILE,WIDTH,HEIGHT,COLORS,COMPRESSED,RESOLUTION,TYP"),
              QString("%1|%2|%3|%4|%5|%6|%7")
                  .arg(c.file)
                  .arg(header.width)
                  .arg(header.height)
                  .arg(header.COLORS())
                  .arg(header.COMPRESSED() ? "True" : "False")
                  .arg(header.RESOLUTION())
                  .arg(c.typ));
  }
  // One bit per pixel gives 2 colours. Bitmaps store pixels per metre: 300 dpi becomes 11811,
  // which converts back to 299.9994, so the result has to be rounded to reach 300.
  EXPECT_EQ(storedRow(1, "WIDTH,HEIGHT,COLORS,RESOLUTION"), "33|17|2|300");
  // 24 bits per pixel give 2 to the power of 24, that is 16777216 colours.
  EXPECT_EQ(storedRow(3, "COLORS,RESOLUTION"), "16777216|72");
  EXPECT_EQ(storedRow(4, "WIDTH,COMPRESSED"), "64|True");
}

TEST_F(LabelEditTest, AChangeKeepsNumberAndSystemFlagAndTheFileIsFoundWhateverItsCase) {
  addRows("LABEL", {{{"LA_ID", Value(7)}, {"NAME", Value("Alt")}, {"FILE", Value("ETIKETT.JPG")},
                     {"SYSTEM", Value(true)}, {"JAHR", Value(1999)}, {"HERKUNFT", Value(2)},
                     {"LAND", Value("Frankreich")}}});
  WLABELMUT* w = openChange();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->LMUT());
  EXPECT_EQ(w->NRECNO(), 1);
  EXPECT_EQ(w->NAME().asString(), "Alt");
  EXPECT_EQ(w->JAHR(), Value(1999));
  EXPECT_EQ(w->HERKUNFT(), Value(2));
  EXPECT_EQ(w->landBox()->currentText(), "Frankreich");
  // The lists: sorted, the countries from the country table.
  EXPECT_EQ(w->herkunftBox()->AITEMTEXT(), (QStringList{"digital Foto", "Foto-CD", "Scanner", "unbekannt"}));
  // The umlaut sorts as an O, between Frankreich and Schweiz, and not behind all plain letters.
  EXPECT_EQ(w->landBox()->AITEMTEXT(), (QStringList{"Frankreich", QString::fromUtf8("Österreich"), "Schweiz"}));
  w->NAME(Value("Neu"));
  w->FILE(Value("etikett.jpg"));  // typed in lower case
  w->LAND(Value("Schweiz"));
  ASSERT_TRUE(w->PB_CLOSE());
  // The test enters neither the number nor the flag, so both must survive from the old row. WIDTH
  // was not set in that row, and 30 is read from the picture on saving.
  EXPECT_EQ(storedRow(1, "LA_ID,SYSTEM,NAME,FILE,LAND,WIDTH,TYP"), "7|True|Neu|ETIKETT.JPG|Schweiz|30|0");
  EXPECT_EQ(labelCount(), 1);
}

TEST_F(LabelEditTest, TheChooserTakesANameTheLabelFolderHolds) {
  QTemporaryDir elsewhere;
  // The same name with another width, 99 instead of 30, reveals at the end which of the two files
  // was read.
  makePicture(elsewhere.path() + "/etikett.jpg", QSize(99, 99));
  makePicture(elsewhere.path() + "/fremd.jpg", QSize(9, 9));
  WLABELMUT* w = openNew();
  // Each press of the button uses up one answer: a name that the label folder also holds, one it
  // does not hold, and an empty one for cancel.
  dialogs.answers = {elsewhere.path() + "/etikett.jpg", elsewhere.path() + "/fremd.jpg", ""};
  w->runCommand("PB_OPENFILE");
  EXPECT_EQ(w->FILE().asString(), "ETIKETT.JPG");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].directory, labels);
  // The refused choice must leave the earlier entry in the field.
  w->runCommand("PB_OPENFILE");
  EXPECT_EQ(w->FILE().asString(), "ETIKETT.JPG");
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Bilder müssen im Verzeichnis ") + labels + " liegen !"});
  w->runCommand("PB_OPENFILE");  // cancelled
  EXPECT_EQ(w->FILE().asString(), "ETIKETT.JPG");
  w->NAME(Value("Von anderswo"));
  ASSERT_TRUE(w->PB_CLOSE());
  // The label folder's file was read, not the chosen one.
  EXPECT_EQ(storedRow(1, "FILE,WIDTH"), "ETIKETT.JPG|30");
}

TEST_F(LabelEditTest, ChecksInTheirOrderAndRefusalsWriteNothing) {
  WLABELMUT* w = openNew();
  ASSERT_NE(w, nullptr);
  // The other children are disabled while the window is open.
  for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
    EXPECT_EQ(s->isEnabled(), s == w->subWindow()) << s->windowTitle().toStdString();
  // File and name are both empty here, yet only the file is complained about: the picture is
  // checked first. The name is asked for once the file exists, in the third attempt.
  EXPECT_FALSE(w->PB_CLOSE());
  w->FILE(Value("FEHLT.JPG"));
  EXPECT_FALSE(w->PB_CLOSE());
  w->FILE(Value("ETIKETT.JPG"));
  EXPECT_FALSE(w->PB_CLOSE());
  EXPECT_EQ(boxes.texts(), (QStringList{"Grafikdatei nicht vorhanden !", "Grafikdatei nicht vorhanden !",
                                        "Geben Sie zuerst einen Namen ein !"}));
  // A width the field cannot hold: said, nothing appended, the entries kept.
  makeOversizeBmp(labels + "RIESIG.BMP");
  w->NAME(Value("Riesig"));
  w->FILE(Value("RIESIG.BMP"));
  boxes.clear();
  EXPECT_FALSE(w->PB_CLOSE());
  EXPECT_EQ(boxes.texts(), QStringList{"Der Wert 123456 passt nicht in das Feld WIDTH !"});
  // The width is checked before a record is appended, so the table stays empty, with not even a
  // blank row.
  EXPECT_EQ(labelCount(), 0);
  EXPECT_EQ(w->NAME().asString(), "Riesig");
  EXPECT_FALSE(w->isClosed());
  // The print command only warns.
  boxes.clear();
  main->dispatchCommand(16880, "PRINT");
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Kein Druck möglich in diesem Fenster")});
}

TEST_F(LabelEditTest, APictureFileThatCannotBeReadIsRefusedByNameAndNothingIsStored) {
  touchFile(labels + "LEER.BMP", QByteArray());
  // The length is given because the bytes contain zeros, at which the text would otherwise end.
  // Six bytes begin like a bitmap but stop inside the file header.
  touchFile(labels + "KURZ.BMP", QByteArray("BM\x36\0\0\0", 6));
  // The JPEG's opening bytes are right but plain text follows, so a check of the signature alone
  // would accept it.
  touchFile(labels + "KAPUTT.JPG", QByteArray("\xff\xd8\xff\xe0 kein Bild"));
  for (const char* file : {"LEER.BMP", "KURZ.BMP", "KAPUTT.JPG"}) {
    SCOPED_TRACE(file);
    WLABELMUT* w = openNew();
    ASSERT_NE(w, nullptr);
    w->NAME(Value("Etikett"));
    w->FILE(Value(file));
    boxes.clear();
    // The real button is clicked instead of calling PB_CLOSE(), so its connection to the check is
    // tested too.
    w->findChild<QPushButton*>("PB_CLOSE")->click();  // OK
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{"Die Grafikdatei " + labels + file + " kann nicht gelesen werden !"});
    EXPECT_EQ(labelCount(), 0);
    EXPECT_FALSE(w->isClosed());
    w->findChild<QPushButton*>("PB_CANCEL")->click();
    // A window waiting for deletion goes only when its DeferredDelete event is delivered. Sending
    // it here keeps an old window out of the next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(LabelEditTest, CancelWritesNothingButRefillsTheGallery) {
  addRows("LABEL", {{{"LA_ID", Value(1)}, {"NAME", Value("B")}, {"FILE", Value("ETIKETT.JPG")}}});
  WLABELMUT* w = openNew();
  w->NAME(Value("Nicht gespeichert"));
  w->FILE(Value("ETIKETT.JPG"));
  // Another object adds a label before "B" in name order meanwhile.
  addRows("LABEL", {{{"LA_ID", Value(2)}, {"NAME", Value("A")}, {"FILE", Value("ETIKETT.JPG")}}});
  // Record number 0 marks an empty slot: B is the only label on the page.
  ASSERT_EQ(gallery()->page().slot(2).recno, 0);
  w->runCommand("PB_CANCEL");
  // Both rows come from addRows; the cancelled entry added none.
  EXPECT_EQ(labelCount(), 2);
  // A sorts before B, but the page still begins with record 1, so A lies above the visible part
  // and slot 2 stays empty.
  EXPECT_EQ(gallery()->page().slot(1).recno, 1);  // the page keeps its start ...
  EXPECT_EQ(gallery()->page().slot(2).recno, 0);  // ... and shows the rows as they are
  for (QMdiSubWindow* s : main->mdiArea()->subWindowList()) EXPECT_TRUE(s->isEnabled());
}

TEST_F(LabelEditTest, ASaveBroadcastsAndTheGalleryShowsTheRow) {
  QStringList heard;
  // This child window notes the broadcasts it receives in the list, which shows that a save is
  // heard beyond the gallery.
  new TestForm(main.get(), "_WWEIN", &heard);
  addRows("LABEL", {{{"LA_ID", Value(1)}, {"NAME", Value("Alt")}, {"FILE", Value("ETIKETT.JPG")}}});
  WLABELMUT* w = openChange();
  w->NAME(Value("Umbenannt"));
  ASSERT_TRUE(w->PB_CLOSE());
  EXPECT_EQ(heard, QStringList{"_WWEIN:LABEL"});
  EXPECT_EQ(qobject_cast<QLineEdit*>(gallery()->control("NAME"))->text(), "Umbenannt");
  EXPECT_TRUE(w->isClosed());
}

TEST_F(LabelEditTest, AChangeOfNoRowIsRefused) {
  addRows("LABEL", {{{"LA_ID", Value(1)}, {"NAME", Value("Alt")}, {"FILE", Value("ETIKETT.JPG")}}});
  gallery()->ZIMOIMAGEWINDOWCONTROLCLICKED(gallery()->thumbnail(5)->CONTROLID());  // an empty slot
  // Choosing an empty slot puts the server behind the last record, so the change that follows has
  // no row to write to.
  ASSERT_TRUE(gallery()->SERVER()->EoF());
  WLABELMUT* w = openChange();
  w->NAME(Value("Irgendwo"));
  w->FILE(Value("ETIKETT.JPG"));
  EXPECT_FALSE(w->PB_CLOSE());
  EXPECT_EQ(boxes.texts().size(), 1);
  EXPECT_EQ(labelCount(), 1);
  // The refused change must not fall on some other row, such as the only one there is.
  EXPECT_EQ(storedRow(1, "NAME"), "Alt");
  EXPECT_FALSE(w->isClosed());
  w->grab().save(screenshotPath("label-edit.png"));
}

TEST_F(LabelEditTest, AFailedWriteIsSaidAndLeavesTheTableAsItWas) {
  QStringList heard;
  new TestForm(main.get(), "_WWEIN", &heard);
  // Only rows not marked deleted are listed, so a record that a failed append leaves behind does
  // not count as long as it is marked deleted.
  auto liveRows = [this] {
    return python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)
print(";".join(str(r.name).strip() for r in t if not dbf.is_deleted(r)))
)",
                  {resolveCI(data, "LABEL.DBF")});
  };
  // A new label whose append fails (its record written, its index not).
  WLABELMUT* w = openNew();
  w->NAME(Value("Voll"));
  w->FILE(Value("ETIKETT.JPG"));
  {
    rt::testsupport::ScopedDiskFull full("LABEL", rt::dbf::TableOperation::Append, 1);
    EXPECT_FALSE(w->PB_CLOSE());
    // Confirms that the failure really struck; otherwise a refusal by an ordinary check would pass
    // for it.
    EXPECT_TRUE(full.struck());
  }
  EXPECT_EQ(boxes.texts().size(), 1);
  EXPECT_FALSE(w->isClosed());
  EXPECT_EQ(w->NAME().asString(), "Voll");
  EXPECT_EQ(liveRows(), "");
  // The first edit window has to be closed before the second half can open one for a change.
  w->PB_CANCEL();
  // A change whose commit fails.
  addRows("LABEL", {{{"LA_ID", Value(1)}, {"NAME", Value("Alt")}, {"FILE", Value("ETIKETT.JPG")}}});
  // The gallery was opened on an empty table, so it must be moved to the row just added before
  // that row can be changed.
  gallery()->SERVER()->GOTOP();
  w = openChange();
  w->NAME(Value("Neu"));
  boxes.clear();
  {
    rt::testsupport::ScopedDiskFull full("LABEL", rt::dbf::TableOperation::Commit);
    EXPECT_FALSE(w->PB_CLOSE());
    EXPECT_TRUE(full.struck());
  }
  EXPECT_EQ(boxes.texts().size(), 1);
  EXPECT_FALSE(w->isClosed());
  // The table still holds the old name although the window keeps the new one for another attempt.
  EXPECT_EQ(liveRows(), "Alt");
  // Neither failed save may be broadcast, as other windows would re-read for a change that never
  // happened.
  EXPECT_TRUE(heard.isEmpty());
}

}  // namespace
