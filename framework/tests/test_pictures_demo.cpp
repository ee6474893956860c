// A demonstration form with one of each picture and display control,
// grabbed to framework/pictures_demo.png in the build tree.
#include "framework/bitmapbutton.h"
#include "framework/bubbletip.h"
#include "framework/indextreeview.h"
#include "framework/listviews.h"
#include "framework/picturecontrols.h"
#include "framework/rangebar.h"
#include "framework/resources.h"
#include "framework/tests/pictures_app.h"
#include "runtime/data/tests/data_fixture.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Puts the controls on one form, grabs it and checks a few pixels and sizes against the geometry
// set here. Widgets made with new on the form are deleted by it; the server, formIcon and the tip
// are locals declared later, so they are destroyed before it.
TEST(PicturesDemo, OneOfEachControlGrabbedToAPng) {
  picturesApp();
  QTemporaryDir dir;
  QImage label(320, 200, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the image is saved and scaled.
    QPainter p(&label);
    QLinearGradient g(0, 0, 320, 200);
    g.setColorAt(0, QColor(128, 0, 32));
    g.setColorAt(1, QColor(240, 220, 160));
    p.fillRect(label.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont("Liberation Serif", 28, QFont::Bold));
    p.drawText(label.rect(), Qt::AlignCenter, "Riesling 2019");
  }
  const QString jpg = dir.filePath("etikett.jpg"), bmp = dir.filePath("etikett.bmp");
  ASSERT_TRUE(label.save(jpg, "JPEG", 90));
  ASSERT_TRUE(label.scaled(160, 100).save(bmp, "BMP"));

  QWidget form;
  form.resize(860, 520);
  form.setAutoFillBackground(true);
  auto caption = [&form](const QString& text, int x, int y) {
    auto* l = new QLabel(text, &form);
    l->move(x, y);
  };

  caption("ZIMODIBFABCTRL", 10, 5);
  auto* fab = new ZIMODIBFABCTRL(&form, 101);
  fab->setGeometry(10, 25, 200, 200);
  // The label is 320 by 200, so fitting it into 200 by 200 scales by 0.625 and gives the 200 by
  // 125 checked at the end.
  fab->setMAXDIM({200, 200});
  fab->BILDPUT(jpg);

  caption("ZIMOIMAGEWINDOWDIBCONTROL", 230, 5);
  auto* dibControl = new ZIMOIMAGEWINDOWDIBCONTROL(&form, 102);
  dibControl->setGeometry(230, 25, 150, 150);
  dibControl->setMAXDIM({150, 150});
  dibControl->BILDPUT(jpg);

  caption("ZIMOIMAGEWINDOWCONTROL", 440, 5);
  auto* bmpControl = new ZIMOIMAGEWINDOWCONTROL(&form, 103);
  bmpControl->setGeometry(440, 25, 120, 120);
  bmpControl->setMAXDIM({120, 120});
  bmpControl->BILDPUT(bmp);

  caption("ZIMOIMAGEOBJECTWINDOWCONTROL", 640, 5);
  auto* objectControl = new ZIMOIMAGEOBJECTWINDOWCONTROL(&form, 104);
  objectControl->setGeometry(640, 25, 64, 64);
  // This control receives the picture itself in a QVariant, while the three above are given a file
  // path.
  objectControl->BILDPUT(QVariant::fromValue(ICOKELLARIS().pixmap()));

  caption("ZIMOBITMAPBUTTON", 230, 185);
  auto* button = new ZIMOBITMAPBUTTON(&form, 105, "Bild");
  button->setGeometry(230, 205, 60, 40);
  button->setBMPFILE(bmp);
  auto* textButton = new ZIMOBITMAPBUTTON(&form, 106, "ohne Bild");
  textButton->setGeometry(300, 205, 80, 40);
  // No such file was written, so this button shows its caption.
  textButton->setBMPFILE(dir.filePath("fehlt.bmp"));

  caption("ZIMORANGEBAR", 400, 185);
  auto* bar = new ZIMORANGEBAR(&form, 107);
  bar->setGeometry(400, 205, 205, 20);
  // Steps are 205 / 10 = 20 pixels, so units 3 to 6 cover 40 to 120 within the bar. The pixel
  // checked later, at 45, lies inside the block.
  bar->setBARRANGE({3, 6});

  caption("FASTSORTLISTVIEW", 10, 250);
  auto* list = new FASTSORTLISTVIEW(&form);
  list->setGeometry(10, 270, 300, 120);
  list->setHeaderLabels({"Wein", "Jahr", "Flaschen"});
  list->addRow({"Riesling", "2019", "12"}, {QString("Riesling"), 2019, 12});
  list->addRow({"Barolo", "2016", "3"}, {QString("Barolo"), 2016, 3});
  // The dash is only for display; a sort by the third column would see an empty value.
  list->addRow({"Merlot", "2020", "—"}, {QString("Merlot"), 2020, QVariant()});
  // Sorts by year as a number, greatest first: 2020, 2019, 2016.
  list->SORTBYCOLUMN(2);

  caption("ZIMODATALISTVIEW", 10, 395);
  auto* data = new ZIMODATALISTVIEW(&form);
  data->setGeometry(10, 415, 300, 95);
  data->setHeaderLabels({"Land", "Gebiet"});
  new QTreeWidgetItem(data, QStringList{"Italien", "Piemont"});
  data->COLUMNSIZING({120, 160});

  caption("INDEXTREEVIEW", 330, 250);
  const QString table = rt::testing::makeWein(dir, "wein.dbf", {{1, "Riesling", 2019}, {2, "Barolo", 2016}});
  rt::DBSERVER server(table);
  server.SETORDER("NAME");
  auto* tree = new INDEXTREEVIEW(&form, 108);
  tree->setGeometry(330, 270, 180, 120);
  tree->setSERVER(&server);
  tree->setFELD("NAME");
  tree->SETROOT("Weine", ICOKELLARIS().qicon());
  tree->CREATETREE();

  caption("Icons, MNICON", 530, 250);
  const QStringList icons{"ICOLAND", "ICOTRAUBEN", "ICOHERSTELLER", "ICOSHOWGRAFIK", "ICOTECH", "ICODEGU"};
  // Three icons to a row, 40 pixels apart: i = 4 lands at x = 530 + 40 and y = 270 + 40.
  for (int i = 0; i < icons.size(); ++i) {
    auto* l = new QLabel(&form);
    l->setPixmap(resourcePicture(icons[i]));
    l->setGeometry(530 + (i % 3) * 40, 270 + (i / 3) * 40, 32, 32);
  }
  MNICON formIcon(&form, 109, "ICOFLASCHEN");
  formIcon.widget()->move(650, 270);
  auto* strip = new QLabel(&form);
  strip->setPixmap(MAINMENURIBBON().pixmap());
  strip->setGeometry(330, 400, 384, 24);

  BUBBLETIP tip(&form);
  // The message is set before the position because the limits depend on the tip's size, which
  // follows from the text.
  tip.setMELDUNG("Ein Hot Spot: hier steht die Notiz zum Etikett");
  tip.setPOSITION({640, 380});
  form.show();
  tip.SHOW();

  const QImage shot = form.grab().toImage();
  const QString out = QStringLiteral(KELL_BINARY_DIR "/framework/pictures_demo.png");
  // Saving an image does not create missing directories.
  QDir().mkpath(QStringLiteral(KELL_BINARY_DIR "/framework"));
  ASSERT_TRUE(shot.save(out));
  // The range bar's block and the fitted picture are on the grab.
  EXPECT_EQ(shot.pixelColor(400 + 2 * 20 + 5, 215), QColor(255, 0, 0));
  EXPECT_EQ(fab->size(), QSize(200, 125));
  // This point lies two pixels inside the first picture, near the gradient's start where red is
  // 128. The tolerance of 20 allows for scaling and JPEG loss.
  const QColor corner = shot.pixelColor(12, 27);
  EXPECT_NEAR(corner.red(), 128, 20);
  EXPECT_TRUE(tip.VISIBLE());
  // The server is destroyed before the form and its tree, so the tree has to let go of it here.
  tree->setSERVER(nullptr);
}
