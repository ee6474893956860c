#include "fixture.h"

#include "shell/main/background.h"
#include "shell/main/shellpaths.h"
#include "platform/outside/profile.h"
#include "runtime/dbf/table.h"
#include "runtime/gui/toolbar.h"

#include <QDateTime>
#include <QMdiArea>
#include <QPainter>

using StartUp = ShellFixture;

TEST_F(StartUp, AFreshInstallationWritesItsDefaultsAndShowsNoBox) {
  installTree();
  auto w = start();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
  EXPECT_EQ(shellRegReadDword(REGKEYROOT + "SYSTEM", "XSCREEN"), 1280u);
  EXPECT_EQ(shellRegReadDword(REGKEYROOT + "SYSTEM", "YSCREEN"), 1024u);
  EXPECT_EQ(shellRegReadDword(product(), "Version"), 530u);
  EXPECT_EQ(ALTEVERSION, 0u);
  EXPECT_EQ(shellRegReadString(product(), "INDEXTREEFONT"), "ARIAL");
  EXPECT_EQ(shellRegReadDword(product(), "INDEXTREEFONTSIZE"), 7u);
  EXPECT_EQ(w->INDEXTREEFONTOBJECT().qfont().pointSize(), 7);
  EXPECT_EQ(w->INDEXTREEFONTOBJECT().qfont().family(), "Liberation Sans");
  EXPECT_EQ(shellRegReadString(product(), "BARCODESCANNER"), "F");
  EXPECT_EQ(shellRegReadString(product(), "HINTERGRUNDBILDANZEIGEN"), "F");
  EXPECT_FALSE(w->BMPANZEIGEN());
  EXPECT_EQ(w->windowTitle(), "Kellaris 5.30 von  ");
  EXPECT_EQ(w->pos(), QPoint(20, 20));
  EXPECT_EQ(w->size(), QSize(1180, 924));
  EXPECT_FALSE(w->MAXIMIERT());
  // Directories: the defaults and the corrections of the check are taken
  // over; the user's own lie in the user's data directory.
  const QString pfad = REGKEYROOT + "Pfad";
  EXPECT_EQ(shellRegReadString(pfad, "EXEPFAD"), W);
  EXPECT_EQ(shellRegReadString(pfad, "EXPORTPFAD"), U + "Export/");
  EXPECT_EQ(shellRegReadString(pfad, "DEGUEXPFAD"), U + "DEGUEX/");
  EXPECT_EQ(shellRegReadString(pfad, "LABELPFAD"), U + "Labels/");
  EXPECT_EQ(shellRegReadString(pfad, "DBSERVERPFAD"), U + "DBF/");
  EXPECT_EQ(shellRegReadString(pfad, "BMPPFAD"), U + "BILDER/");
  EXPECT_EQ(shellRegReadString(pfad, "KLANGPFAD"), W + "KLANG/");
  EXPECT_EQ(shellRegReadString(pfad, "HELPPFAD"), W + "HILFE/");
  EXPECT_EQ(DATENPFAD, U + "DBF/");
  EXPECT_EQ(KLANGVERZEICHNIS, W + "KLANG/");
  EXPECT_EQ(w->HELPFILENAME(), W + "HILFE/KELLARIS.CHM");
  EXPECT_EQ(w->FEHLENDEDATEIEN(), 0);
  EXPECT_TRUE(KLANGEIN);  // sounds are on unless "F"
  EXPECT_EQ(platform::GetProfileInt("Kellaris Runtime", "BrowseGranularity", 0), 64);
  // No stray write-test files.
  EXPECT_TRUE(QDir(U + "Export").entryList(QDir::Files).isEmpty());
}

TEST_F(StartUp, WithNoTablesAll47AreMissingAndFirstTimeStaysOut) {
  installTree(false);
  int optionsMade = 0;
  rt::ScopedClassRegistration option("OPTION", [&](QWidget*) {
    ++optionsMade;
    return nullptr;
  });
  touchFile(U + "DBF/README");  // the data folder exists but holds no table
  shellRegWriteString(REGKEYROOT + "Pfad", "DBSERVERPFAD", U + "DBF/");
  auto w = start();
  EXPECT_EQ(w->FEHLENDEDATEIEN(), 47);
  EXPECT_EQ(w->DATEILISTE().size(), 47);
  EXPECT_EQ(w->ANZAHLDATENDATEIEN(), 40);
  // The directory check asked for WEINSTAM.DBF (cancelled) and reported it.
  ASSERT_GE(boxes.shown.size(), 2u);
  const QString& missing = boxes.shown.back().text;
  EXPECT_TRUE(missing.startsWith("Folgende Dateien konnten nicht gefunden\nwerden in Ihrem Verzeichnis :\n" + U +
                                 "DBF/\n, ABGANG.DBF\nAUSZEICH.DBF, AUSZEICH.FPT\n"));
  EXPECT_EQ(missing.count("JAHRBEUR.FPT"), 2);
  EXPECT_TRUE(missing.endsWith("oder ab der Kellaris CD-Rom !"));
  EXPECT_EQ(boxes.shown.back().caption, "Fehler");
  EXPECT_FALSE(w->FIRSTTIME());
  EXPECT_EQ(optionsMade, 0);
}

// The install tree as the build installs it: the shipped data set with the
// content version's times. The first start of an owner finds every file and
// no table from outside changed, so it neither reports missing files nor
// rebuilds the indexes.
TEST_F(StartUp, TheShippedDataSetStartsWithoutMissingFilesOrRebuild) {
  const QString set = QStringLiteral(KELL_BINARY_DIR) + "/dataset/DBF/";
  if (!QFileInfo::exists(set + "WEINSTAM.DBF")) GTEST_SKIP() << "no data set in this build";
  installTree(false);
  for (const QString& f : QDir(set).entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(set + f, W + "DBF/" + f));
    QFile copy(W + "DBF/" + f);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(QFileInfo(set + f).lastModified(), QFileDevice::FileModificationTime));
  }
  setOwner("Muster");
  int rebuilds = 0;
  rt::ScopedClassRegistration index("INDEX", [&](QWidget*) {
    ++rebuilds;
    return nullptr;
  });
  auto w = start();
  EXPECT_EQ(w->FEHLENDEDATEIEN(), 0);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  for (const char* base : {"ACTIVBMD", "ACTIVBMP", "JAHRBEUR", "PASSENDG", "TIPS", "DEGUEXCH"})
    EXPECT_EQ(QFileInfo(U + "DBF/" + base + ".DBF").lastModified(), QFileInfo(U + "DBF/" + base + ".CDX").lastModified())
        << base;
}

TEST_F(StartUp, PlacementRulesAndTheirRoundTrip) {
  installTree();
  shellRegWriteDword(REGKEYROOT + "SYSTEM", "XSCREEN", 1280);
  shellRegWriteDword(REGKEYROOT + "SYSTEM", "YSCREEN", 1024);
  struct Case { quint32 x, y, w, h; QPoint pos; QSize size; bool maximised; } cases[] = {
      {100, 120, 800, 600, {100, 120}, {800, 600}, false},
      {5, 120, 800, 600, {20, 20}, {800, 600}, false},       // origin out of range
      {100, 120, 1500, 600, {100, 120}, {1180, 600}, false},  // wider than the screen
      {100, 120, 999, 999, {100, 120}, {}, true},
      {100, 120, 999, 600, {100, 120}, {999, 600}, false},
  };
  for (const auto& c : cases) {
    shellRegWriteDword(product(), "xPos", c.x);
    shellRegWriteDword(product(), "yPos", c.y);
    shellRegWriteDword(product(), "Breite", c.w);
    shellRegWriteDword(product(), "Hoehe", c.h);
    auto w = start();
    EXPECT_EQ(w->pos(), c.pos) << c.w;
    EXPECT_EQ(w->MAXIMIERT(), c.maximised) << c.w;
    if (!c.maximised) {
      EXPECT_EQ(w->size(), c.size) << c.w;
    }
  }
  {  // a width of 15 leaves the size as the window made it
    shellRegWriteDword(product(), "Breite", 15);
    shellRegWriteDword(product(), "Hoehe", 600);
    auto probe = start();
    EXPECT_NE(probe->size().width(), 15);
  }
  // Closing a maximised window stores 999/999; a normal one its size.
  {
    auto w = start();
    w->showMaximized();
    w->close();
    EXPECT_EQ(shellRegReadDword(product(), "Breite"), 999u);
    EXPECT_EQ(shellRegReadDword(product(), "Hoehe"), 999u);
  }
  {
    shellRegWriteDword(product(), "Breite", 640);
    shellRegWriteDword(product(), "Hoehe", 480);
    auto w = start();
    w->SHOW();
    w->move(30, 40);
    w->close();
    EXPECT_EQ(shellRegReadDword(product(), "Breite"), quint32(w->width()));
    EXPECT_EQ(shellRegReadDword(product(), "xPos"), 30u);
  }
  // Another screen size: the stored origin is ignored and the new size written.
  platform::overrideScreenSize(1024, 768);
  auto w = start();
  EXPECT_EQ(w->pos(), QPoint(20, 20));
  EXPECT_EQ(shellRegReadDword(REGKEYROOT + "SYSTEM", "XSCREEN"), 1024u);
}

TEST_F(StartUp, SwitchRulesUpperCaseExceptForSounds) {
  installTree();
  shellRegWriteString(product(), "ZEBRAPRINT", "f");
  shellRegWriteString(product(), "KLANGAKTIV", "f");
  shellRegWriteString(product(), "INDEXTREEFONT", "Tahoma");
  shellRegWriteString(product(), "LASTOPENACTIV", "t");
  shellRegWriteString(REGKEYROOT + "User", "VNAME", "Anna");
  setOwner("Muster");
  platform::WriteProfileString("Kellaris Runtime", "BrowseGranularity", "32");
  auto w = start();
  EXPECT_FALSE(w->ZEBRAPRINT());
  EXPECT_TRUE(w->KLANGAKTIV());
  EXPECT_EQ(w->INDEXTREEFONT(), "TAHOMA");
  EXPECT_EQ(shellRegReadString(product(), "INDEXTREEFONT"), "Tahoma");  // not written back
  EXPECT_TRUE(w->LASTOPEN());
  EXPECT_EQ(w->windowTitle(), "Kellaris 5.30 von Anna Muster");
  EXPECT_EQ(BESITZERNAME, "Anna Muster");
  EXPECT_EQ(platform::GetProfileInt("Kellaris Runtime", "BrowseGranularity", 0), 32);
  w->setFOCUSHIGHLIGHT(false);
  EXPECT_EQ(shellRegReadString(product(), "FOCUSHIGHLIGHT"), "F");
  w->setINDEXTREEFONTSIZE(9);
  EXPECT_EQ(shellRegReadDword(product(), "INDEXTREEFONTSIZE"), 9u);
}

TEST_F(StartUp, FirstTimeRebuildsOnMissingIndexAndChangedOutsideTables) {
  installTree();
  // The user's data directory as the first start makes it.
  for (const UserDirectory& d : userDirectories()) ASSERT_TRUE(seedDirectory(W + d.sub, U + d.sub));
  setOwner("Muster");
  int rebuilds = 0;
  rt::ScopedClassRegistration index("INDEX", [&](QWidget*) {
    ++rebuilds;
    return nullptr;
  });
  auto stamp = [&](const QString& file, const QDateTime& t) {
    QFile f(U + "DBF/" + file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
  };
  const QDate day(2024, 5, 17);
  // Every table's index is there, but for the one a case leaves out: any
  // table without its index is rebuilt, not only WEINSTAM, also one of the
  // six compared by their times.
  struct Case { QTime dbf, cdx; const char* missing; int rebuilds; } cases[] = {
      {{14, 31, 5}, {14, 38, 59}, nullptr, 0},          // both begin with 14:3
      {{14, 29, 59}, {14, 30, 0}, nullptr, 1},          // 14:2 against 14:3
      {{14, 29, 59}, {14, 30, 0}, "WEINSTAM.CDX", 2},   // and the index of WEINSTAM is missing too
      {{14, 31, 5}, {14, 38, 59}, "KAUF.CDX", 1},
      {{14, 31, 5}, {14, 38, 59}, "ACTIVBMD.CDX", 1},
  };
  for (const auto& c : cases) {
    rebuilds = 0;
    boxes.clear();
    for (const QString& f : STARTWINDOW::tableFileList())
      if (f.endsWith(".DBF")) touchFile(U + "DBF/" + f.left(f.size() - 3) + "CDX");
    if (c.missing) QFile::remove(U + "DBF/" + c.missing);
    for (const char* base : {"ACTIVBMD", "ACTIVBMP", "JAHRBEUR", "PASSENDG", "TIPS", "DEGUEXCH"}) {
      stamp(QString(base) + ".DBF", QDateTime(day, QTime(10, 0, 0)));
      if (QFileInfo::exists(U + "DBF/" + base + ".CDX")) stamp(QString(base) + ".CDX", QDateTime(day, QTime(10, 0, 0)));
    }
    stamp("TIPS.DBF", QDateTime(day, c.dbf));
    stamp("TIPS.CDX", QDateTime(day, c.cdx));
    auto w = start();
    EXPECT_FALSE(w->FIRSTTIME());
    EXPECT_EQ(rebuilds, c.rebuilds) << c.dbf.toString().toStdString() << " " << (c.missing ? c.missing : "");
    EXPECT_EQ(int(boxes.shown.size()), c.rebuilds);
  }
  EXPECT_EQ(boxes.shown[0].text, "Es fehlen Index-Dateien, Kellaris indexiert jetzt neu !");
  EXPECT_EQ(boxes.shown[1].text, QString::fromUtf8("Es wurden Veränderungen der Datenbanken festgestellt,\nKellaris indexiert jetzt neu !"));
  // A DBF whose CDX is missing is not compared.
  EXPECT_FALSE(tableAndIndexDiffer(QDateTime(day, QTime(14, 31, 5)), QDateTime(day, QTime(14, 38, 59))));
  EXPECT_TRUE(tableAndIndexDiffer(QDateTime(day, QTime(14, 31, 5)), QDateTime(day.addDays(1), QTime(14, 31, 5))));
}

// A memo edit changes no key: the index still gets the table's change time,
// so the next start takes it for no outside change and does not rebuild.
TEST_F(StartUp, AMemoEditIsNoReasonToRebuildAtTheNextStart) {
  installTree();
  for (const UserDirectory& d : userDirectories()) ASSERT_TRUE(seedDirectory(W + d.sub, U + d.sub));
  setOwner("Muster");
  int rebuilds = 0;
  rt::ScopedClassRegistration index("INDEX", [&](QWidget*) {
    ++rebuilds;
    return nullptr;
  });
  const QString tips = U + "DBF/TIPS.DBF";
  QString error;
  for (const char* file : {"TIPS.DBF", "TIPS.FPT", "TIPS.CDX"}) QFile::remove(U + "DBF/" + file);
  ASSERT_TRUE(rt::dbf::Table::create(tips, {{"TIP_ID", 'N', 4, 0}, {"TITEL", 'C', 30, 0}, {"TIP", 'M', 10, 0}},
                                     {{"TIP_ID", "TIP_ID", "", false, false}}, &error))
      << error.toStdString();
  {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(tips)) << t.status().toStdString();
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(t.fieldIndex("TIP_ID"), rt::Value(1)));
    ASSERT_TRUE(t.commit());
  }
  for (const char* file : {"TIPS.DBF", "TIPS.CDX"}) {
    QFile f(U + "DBF/" + file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(tips));
    ASSERT_TRUE(t.fieldPut(t.fieldIndex("TIP"), rt::Value(QStringLiteral("Nur das Memo"))));
    ASSERT_TRUE(t.commit());
  }
  EXPECT_FALSE(tableAndIndexDiffer(QFileInfo(tips).lastModified(), QFileInfo(U + "DBF/TIPS.CDX").lastModified()));
  auto w = start();
  EXPECT_FALSE(w->FIRSTTIME());
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(StartUp, FirstRunOpensTheOptionsOnTheUserPage) {
  installTree();
  QVariantList got;
  rt::ScopedClassRegistration option("OPTION", rt::ClassFactory([&](QWidget* owner, const QVariantList& args) {
    got = args;
    return new QObject(owner);
  }));
  auto w = start();
  EXPECT_TRUE(w->FIRSTTIME());
  ASSERT_EQ(got.size(), 3);
  EXPECT_TRUE(got[2].toBool());
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_TRUE(boxes.shown.back().text.startsWith("Willkommen bei Kellaris"));
  // An unregistered options window is a clean no-op.
  rt::ClassRegistry::instance().remove("OPTION");
  EXPECT_TRUE(w->FIRSTTIME());
}

TEST_F(StartUp, MainMenuFollowsTheScannerOptionAndRoutesCommands) {
  installTree();
  auto w = start();
  ASSERT_NE(w->shellMenu(), nullptr);
  EXPECT_EQ(w->shellMenu()->toolBar()->buttonCount(), 15);
  EXPECT_FALSE(w->shellMenu()->hasItem(16942));
  w->setSCANNER(true);
  EXPECT_EQ(w->shellMenu()->toolBar()->buttonCount(), 16);
  EXPECT_TRUE(w->shellMenu()->hasItem(16942));
  EXPECT_EQ(shellRegReadString(product(), "BARCODESCANNER"), "T");
  // Routing: active form → main window → class by symbol → MENUCOMMAND.
  QStringList routed;
  QObject::connect(w.get(), &rt::SHELLWINDOW::commandRouted,
                   [&](const QString& s, const QString& target) { routed << s + ">" + target; });
  rt::ScopedClassRegistration about("MNABOUT", [](QWidget* owner) { return new QObject(owner); });
  w->dispatchCommand(16975, "MNABOUT");
  w->dispatchCommand(16967, "WINDOWCASCADE");
  w->dispatchCommand(16972, "HILFE");
  w->dispatchCommand(16874, "WDEGU");  // no tasting journal registered: a journal line, nothing else
  auto* form = new TestForm(w.get(), "_WLAND");
  form->SHOW();
  form->TOTOP();
  w->dispatchCommand(16878, "ENDWINDOW");  // answered by the active form
  w->dispatchCommand(10000, "PROGRAMM1");
  EXPECT_EQ(routed, QStringList({"MNABOUT>class", "WINDOWCASCADE>frame", "HILFE>frame", "WDEGU>frame",
                                 "ENDWINDOW>child", "PROGRAMM1>menucommand"}));
}

TEST_F(StartUp, GradientRowsAndAGrabOfTheMainWindow) {
  testApp();
  QImage img(50, 400, QImage::Format_RGB32);
  {
    QPainter p(&img);
    MdiBackground::paintGradient(p, 50, 400);
  }
  EXPECT_EQ(QColor(img.pixel(10, 0)), QColor(0, 254, 254));
  EXPECT_EQ(QColor(img.pixel(10, 199)), QColor(0, 128, 128));
  EXPECT_EQ(QColor(img.pixel(10, 399)), QColor(0, 0, 0));

  installTree();
  setOwner("Muster");
  shellRegWriteDword(product(), "Breite", 900);
  shellRegWriteDword(product(), "Hoehe", 600);
  auto w = start();
  w->SHOW();
  w->BKGGRADIENT("Kellaris");
  QCoreApplication::processEvents();
  const QImage shot = w->grab().toImage();
  const QString out = QString(KELL_BINARY_DIR) + "/shell/main/startwindow.png";
  ASSERT_TRUE(shot.save(out));
  // The client area shows the gradient: its left column darkens downwards.
  QWidget* vp = w->mdiArea()->viewport();
  const QImage area = vp->grab().toImage();
  const QColor top(area.pixel(2, 0)), bottom(area.pixel(2, area.height() - 1));
  EXPECT_EQ(top.red(), 0);
  EXPECT_GT(top.green(), 240);
  EXPECT_EQ(bottom, QColor(0, 0, 0));
  EXPECT_EQ(w->background()->mode(), BackgroundMode::Gradient);
}

TEST_F(StartUp, BackgroundPictureFromTheSettingsAndAMissingOneKeepsTheOld) {
  installTree();
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(QColor(200, 0, 0));
  ASSERT_TRUE(red.save(W + "BILDER/HINTER.BMP", "BMP"));  // copied to the user's pictures
  shellRegWriteString(product(), "HINTERGRUNDBILDANZEIGEN", "T");
  shellRegWriteString(product(), "HGRUNDBMP", "HINTER.BMP");
  auto w = start();
  EXPECT_TRUE(w->BMPANZEIGEN());
  EXPECT_EQ(w->BMPHINTERGRUND(), U + "BILDER/HINTER.BMP");
  EXPECT_EQ(w->background()->mode(), BackgroundMode::Picture);
  w->SHOW();
  QCoreApplication::processEvents();
  const QImage area = w->mdiArea()->viewport()->grab().toImage();
  EXPECT_EQ(QColor(area.pixel(area.width() - 3, area.height() - 3)), QColor(200, 0, 0));  // stretched over all
  shellRegWriteString(product(), "HGRUNDBMP", "WEG.BMP");
  w->HINTERGRUNDSETZEN();
  EXPECT_EQ(w->background()->mode(), BackgroundMode::Picture);
  EXPECT_EQ(w->BMPHINTERGRUND(), U + "BILDER/HINTER.BMP");
  shellRegWriteString(product(), "HINTERGRUNDBILDANZEIGEN", "F");
  w->HINTERGRUNDSETZEN();
  EXPECT_EQ(w->background()->mode(), BackgroundMode::Plain);
  EXPECT_FALSE(w->BMPANZEIGEN());
}

#include "shell/main/app.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

TEST(Translations, QtsOwnDialogsSpeakGerman) {
  testApp();
  ASSERT_TRUE(installGermanTranslations());
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Speichern");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:");
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

namespace {
QString landName(const QString& table) {
  rt::dbf::Table t;
  if (!t.open(table, true, true) || !t.goTop()) return "<not open>";
  return t.fieldGet(1).toString().trimmed();
}
void setLandName(const QString& table, const QString& name) {
  rt::dbf::Table t;
  ASSERT_TRUE(t.open(table, false));
  ASSERT_TRUE(t.goTop());
  ASSERT_TRUE(t.fieldPut(1, rt::Value(name)));
  ASSERT_TRUE(t.commit());
}
}  // namespace

TEST_F(StartUp, AFreshUserGetsTheShippedFilesOnceAndKeepsHisChangesOverAReinstall) {
  installTree();
  // The shipped country table, as the install writes it, with an old time.
  const std::vector<rt::dbf::DbfField> fields{{"L_ID", 'N', 3, 0, 0, false}, {"BEZEICHNUN", 'C', 30, 0, 0, false}};
  auto installShipped = [&] {
    QFile::remove(W + "DBF/LAND.DBF");
    ASSERT_TRUE(rt::dbf::Table::create(W + "DBF/LAND.DBF", fields, {}, nullptr));
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(W + "DBF/LAND.DBF", false));
    ASSERT_TRUE(t.append() && t.fieldPut(0, rt::Value(1.0)) && t.fieldPut(1, rt::Value("Frankreich")) && t.commit());
    t.close();
    QFile f(W + "DBF/LAND.DBF");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 17), QTime(10, 0, 0)), QFileDevice::FileModificationTime));
  };
  installShipped();
  const QDateTime shippedTime = QFileInfo(W + "DBF/WEINSTAM.CDX").lastModified();
  {
    auto w = start();
    EXPECT_EQ(w->DBSERVERPFAD(), U + "DBF/");
    EXPECT_EQ(DATENPFAD, U + "DBF/");
  }
  // Every file of each default directory was copied, with its change time.
  for (const QString& f : STARTWINDOW::tableFileList()) EXPECT_TRUE(QFile::exists(U + "DBF/" + f)) << f.toStdString();
  EXPECT_EQ(QFileInfo(U + "DBF/LAND.DBF").lastModified(), QDateTime(QDate(2024, 5, 17), QTime(10, 0, 0)));
  EXPECT_EQ(QFileInfo(U + "DBF/WEINSTAM.CDX").lastModified(), shippedTime);
  EXPECT_TRUE(QFile::exists(U + "BILDER/CH_GENF.BMP"));
  EXPECT_TRUE(QFile::exists(U + "Labels/CRISTALLO.BMP"));
  EXPECT_TRUE(QDir(U + "Export").exists() && QDir(U + "DEGUEX").exists());
  EXPECT_FALSE(QDir(U + "KLANG").exists());  // sounds and help stay beside the program
  EXPECT_FALSE(QDir(U + "HILFE").exists());

  // The user changes a record; the install tree is written again.
  setLandName(U + "DBF/LAND.DBF", "Mein Land");
  installShipped();
  touchFile(W + "DBF/NEU.DBF");
  {
    auto w = start();
    EXPECT_EQ(w->DBSERVERPFAD(), U + "DBF/");
  }
  EXPECT_EQ(landName(U + "DBF/LAND.DBF"), "Mein Land");
  EXPECT_EQ(landName(W + "DBF/LAND.DBF"), "Frankreich");
  EXPECT_FALSE(QFile::exists(U + "DBF/NEU.DBF"));  // copied once, never again
}

TEST_F(StartUp, AStoredInstallTreeDefaultMovesToTheUserAndAChosenDirectoryStays) {
  installTree();
  touchFile(W + "DBF/LAND.DBF", "the user's own countries");
  touchFile(W + "Export/KellarisDatenSave.zip", "the user's backup");
  QTemporaryDir elsewhere;
  const QString chosen = elsewhere.path() + "/";
  touchFile(chosen + "CRISTALLO.BMP");
  const QString pfad = REGKEYROOT + "Pfad";
  shellRegWriteString(pfad, "DBSERVERPFAD", W + "DBF\\");
  shellRegWriteString(pfad, "EXPORTPFAD", W + "Export/");
  shellRegWriteString(pfad, "LABELPFAD", chosen);
  auto w = start();
  EXPECT_EQ(shellRegReadString(pfad, "DBSERVERPFAD"), U + "DBF/");
  EXPECT_EQ(shellRegReadString(pfad, "EXPORTPFAD"), U + "Export/");
  EXPECT_EQ(shellRegReadString(pfad, "LABELPFAD"), chosen);
  EXPECT_EQ(w->LABELPFAD(), chosen);
  EXPECT_FALSE(QDir(U + "Labels").exists());
  QFile land(U + "DBF/LAND.DBF");
  ASSERT_TRUE(land.open(QIODevice::ReadOnly));
  EXPECT_EQ(land.readAll(), QByteArray("the user's own countries"));
  EXPECT_TRUE(QFile::exists(U + "Export/KellarisDatenSave.zip"));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
}

TEST_F(StartUp, SeedingNeverTouchesAnExistingDirectoryAndLeavesNoHalfCopy) {
  touchFile(W + "DBF/A.DBF", "shipped");
  touchFile(U + "DBF/A.DBF", "mine");
  EXPECT_TRUE(seedDirectory(W + "DBF/", U + "DBF/"));
  QFile mine(U + "DBF/A.DBF");
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("mine"));
  // An unreadable source file: no target directory and no staging folder stay.
  touchFile(W + "BILDER/X.BMP");
  QFile::setPermissions(W + "BILDER/X.BMP", QFileDevice::WriteOwner);
  if (!QFile(W + "BILDER/X.BMP").open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(seedDirectory(W + "BILDER/", U + "BILDER/"));
    EXPECT_EQ(QDir(U).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"DBF"});
  }
}
