// The options window on the real main window: what "OK" stores and what
// takes effect, "Abbrechen", the first start, the toolbar, a second opening
// and a store that cannot be written.
#include "options/ansicht.h"
#include "options/pfad.h"
#include "options/user.h"
#include "options_fixture.h"
#include "framework/datawindow.h"
#include "runtime/gui/fontdialogs.h"
#include "runtime/gui/toolbar.h"
#include "shell/services/globals.h"
#include "shell/services/mainwindowsettings.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using Options = OptionsFixture;

QString pfad(const char* name) { return shellRegReadString(REGKEYROOT + "Pfad", name); }

TEST_F(Options, OkStoresTheDirectoriesWithAClosingSeparatorAndBlanksKept) {
  startProgram();
  OPTION* o = menuOptions();
  ASSERT_NE(o, nullptr);
  auto* paths = page<PFAD>(o);
  ASSERT_NE(paths, nullptr);
  // Filled from the running window, not the store.
  EXPECT_EQ(paths->DBPFAD(), w->DBSERVERPFAD());
  EXPECT_EQ(paths->DEGUEXPFAD(), w->GRAFIKDEGEXPFAD());
  EXPECT_EQ(paths->HILFEPFAD(), w->HELPPFAD());
  struct Case {
    void (PFAD::*set)(const QString&);
    const char* value;
    QString typed, stored;
  } cases[] = {
      {&PFAD::DBPFAD, "DBSERVERPFAD", "/data", "/data/"},
      {&PFAD::BMPPFAD, "BMPPFAD", "/data/", "/data/"},
      {&PFAD::KLANGPFAD, "KLANGPFAD", "", "/"},
      {&PFAD::HILFEPFAD, "HELPPFAD", "C:\\Hilfe\\", "C:\\Hilfe\\"},
      {&PFAD::EXPORTPFAD, "EXPORTPFAD", " /mit Blank ", " /mit Blank /"},
      {&PFAD::DEGUEXPFAD, "DEGUEXPFAD", "/x/deguex", "/x/deguex/"},
      {&PFAD::LABELPFAD, "LABELPFAD", "/x/labels/", "/x/labels/"},
  };
  for (const Case& c : cases) (paths->*c.set)(c.typed);
  {
    // The window's own writes alone: the main window's methods only recorded.
    ScopedRecordingMainWindowSettings recording(false);
    o->PB_OK();
    EXPECT_EQ(recording.calls.mid(0, 2), QStringList({"PFADSETZEN", "PFADPRUEFEN"}));
    EXPECT_EQ(recording.calls.back(), "BESITZERSETZEN");
  }
  for (const Case& c : cases) EXPECT_EQ(pfad(c.value), c.stored) << c.value;
  EXPECT_EQ(w->IFCHILDWINDOW("_OPTION"), nullptr);
}

TEST_F(Options, OkStoresTheBackgroundPictureOnlyAsABitmap) {
  startProgram();
  w->TIPSSETZEN(false, 5);
  struct Case {
    QString typed;
    bool show;
    QString picture, shown;
    bool warned;
  } cases[] = {
      {"hin_fass.bmp", true, "HIN_FASS.BMP", "T", false},
      {"hin_fass.bmp  ", false, "HIN_FASS.BMP", "F", false},
      {"x.jpg", true, "", "F", true},
      {"", true, "", "F", false},
      {"A.BMP.JPG", true, "A.BMP.JPG", "T", false},
  };
  for (const Case& c : cases) {
    OPTION* o = menuOptions();
    ASSERT_NE(o, nullptr);
    auto* view = page<ANSICHT>(o);
    view->HGBILD(c.typed);
    view->BMPANZEIGEN(c.show);
    const size_t before = boxes.shown.size();
    o->PB_OK();
    const bool warned = boxes.shown.size() > before &&
                        boxes.shown[before].text == QString::fromUtf8("Als Hintergrund sind leider nur Bitmap-Bilder (*.BMP) möglich !");
    EXPECT_EQ(warned, c.warned) << c.typed.toStdString();
    EXPECT_EQ(shellRegReadString(product(), "HGRUNDBMP"), c.picture) << c.typed.toStdString();
    EXPECT_EQ(shellRegReadString(product(), "HINTERGRUNDBILDANZEIGEN"), c.shown) << c.typed.toStdString();
    EXPECT_EQ(shellRegReadDword(product(), "LASTTIP"), 5u);
    EXPECT_EQ(shellRegReadString(product(), "TIPS"), "F");
  }
}

TEST_F(Options, OkStoresEverySwitchAndTheAssignsTakeEffect) {
  startProgram();
  auto* form = new ZIMODATAWINDOW(w.get());  // an open form follows the focus highlight
  form->SHOW();
  form->HIGHLIGHTFOCUS(true);
  OPTION* o = menuOptions();
  auto* view = page<ANSICHT>(o);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->SCANNER());
  EXPECT_TRUE(view->FOCUSHIGHLIGHT());
  view->SCANNER(true);
  view->FOCUSHIGHLIGHT(false);
  view->WINMAINTOOLBAR(false);
  view->WEINCURSOR(true);
  view->KLANGAKTIV(false);
  view->TIPSAKTIV(true);
  view->ZEBRAAKTIV(false);
  view->EP2AP(false);
  view->LASTOPEN(true);
  view->JAHRGANG_DESC(true);
  view->CONTROLTOOLTIPSAKTIVE(false);
  view->ICONWINDOW(false);
  view->VORSCHAU(false);
  view->HTMLHILFE(false);
  o->PB_OK();
  const QMap<QString, QString> stored = {
      {"BARCODESCANNER", "T"}, {"FOCUSHIGHLIGHT", "F"}, {"MAINWINDOWTOOLBAR", "F"}, {"WEINCURSOR", "T"},
      {"KLANGAKTIV", "F"},     {"TIPS", "T"},           {"ZEBRAPRINT", "F"},        {"EP2AP", "F"},
      {"LASTOPENACTIV", "T"},  {"JAHRGANG_DESCENDING", "T"}, {"CONTROLTOOLTIPS", "F"}, {"WINICON", "F"},
      {"GRAFIKVORSCHAU", "F"}, {"HTMLHilfe", "F"}};
  for (auto it = stored.begin(); it != stored.end(); ++it)
    EXPECT_EQ(shellRegReadString(product(), it.key()), it.value()) << it.key().toStdString();
  EXPECT_EQ(w->shellMenu()->toolBar()->buttonCount(), 16);
  EXPECT_TRUE(w->shellMenu()->hasItem(16942));
  EXPECT_FALSE(form->HIGHLIGHTFOCUS());
  EXPECT_FALSE(w->toolbarEnabled());
  EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
  EXPECT_FALSE(KLANGEIN);
  EXPECT_FALSE(ICONANZEIGEN);
  EXPECT_TRUE(w->TIPSAKTIV());
}

TEST_F(Options, ACorrectedDirectoryIsReportedAndReadAgain) {
  startProgram();
  OPTION* o = menuOptions();
  page<PFAD>(o)->DBPFAD(W + "nirgends");
  o->PB_OK();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().text,
            QString::fromUtf8("Einer der Zugriffspfade verweist auf ein Directory \ndas nicht die erwarteten "
                              "Kellaris-Daten enthält.\nKellaris hat versucht den falschen Pfad zu korrigieren !"));
  EXPECT_EQ(w->DBSERVERPFAD(), U + "DBF/");
  EXPECT_EQ(pfad("DBSERVERPFAD"), U + "DBF/");
  // The next opening shows the corrected directory.
  EXPECT_EQ(page<PFAD>(menuOptions())->DBPFAD(), U + "DBF/");
}

TEST_F(Options, AnotherDataDirectoryClosesTheOpenWindowsFirst) {
  startProgram();
  // A second data set beside the first.
  QTemporaryDir other;
  const QString data = other.path() + "/DBF/";
  QDir().mkpath(data);
  for (const QString& f : QDir(U + "DBF/").entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(U + "DBF/" + f, data + f));
  QPointer<ZIMODATAWINDOW> form = new ZIMODATAWINDOW(w.get());
  form->SHOW();
  // The same directory, typed without its closing separator, keeps them.
  OPTION* o = menuOptions();
  page<PFAD>(o)->DBPFAD(U + "DBF");
  o->PB_OK();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form);
  EXPECT_EQ(w->IFCHILDWINDOW("_OPTION"), nullptr);
  // Another one: the form closes before the new directory is set; the
  // options window ends as always.
  o = menuOptions();
  page<PFAD>(o)->DBPFAD(data);
  o->PB_OK();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(form);
  EXPECT_EQ(w->IFCHILDWINDOW("_OPTION"), nullptr);
  EXPECT_TRUE(w->GETCHILDWINDOWS().isEmpty());
  EXPECT_EQ(w->DBSERVERPFAD(), data);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
}

TEST_F(Options, CancelStoresNothingAndCallsNothingButAChosenFontStays) {
  startProgram();
  rt::ScopedScriptedFontDialogs fonts;
  fonts.answers.push_back(QFont("Liberation Serif", 11));
  OPTION* o = menuOptions();
  const auto before = snapshot();
  ScopedRecordingMainWindowSettings recording;
  page<PFAD>(o)->DBPFAD("/anders/");
  page<ANSICHT>(o)->SCANNER(true);
  page<ANSICHT>(o)->HGBILD("HIN_FASS.BMP");
  page<USER>(o)->NAME("Neu");
  qobject_cast<QPushButton*>(page<ANSICHT>(o)->control("PB_TREEINDEXFONT"))->click();
  o->PB_CANCEL();
  EXPECT_EQ(recording.calls,
            QStringList({"setINDEXTREEFONTSIZE 11", "setINDEXTREEFONT Liberation Serif", "CREATETREEVIEWFONT"}));
  auto after = snapshot();
  const QString key = "SOFTWARE\\KELLARIS\\53\\KELLARIS|";
  EXPECT_EQ(shellRegReadString(product(), "INDEXTREEFONT"), "Liberation Serif");
  EXPECT_EQ(shellRegReadDword(product(), "INDEXTREEFONTSIZE"), 11u);
  after.remove(key + "INDEXTREEFONT");
  after.remove(key + "INDEXTREEFONTSIZE");
  auto expected = before;
  expected.remove(key + "INDEXTREEFONT");
  expected.remove(key + "INDEXTREEFONTSIZE");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(w->IFCHILDWINDOW("_OPTION"), nullptr);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(versionUpdates, 0);
}

TEST_F(Options, TheToolbarIsDisabledWhileTheWindowIsOpenAlsoAcrossAScannerSwitch) {
  startProgram();
  OPTION* o = menuOptions();
  EXPECT_FALSE(w->shellMenu()->toolBar()->isEnabled());
  page<ANSICHT>(o)->SCANNER(true);
  o->PB_OK();
  EXPECT_TRUE(w->shellMenu()->toolBar()->isEnabled());
  EXPECT_EQ(w->shellMenu()->toolBar()->buttonCount(), 16);
  o = menuOptions();
  EXPECT_FALSE(w->shellMenu()->toolBar()->isEnabled());
  page<ANSICHT>(o)->SCANNER(false);
  o->PB_OK();
  EXPECT_TRUE(w->shellMenu()->toolBar()->isEnabled());
  EXPECT_EQ(w->shellMenu()->toolBar()->buttonCount(), 15);
  // The close box too.
  o = menuOptions();
  o->ENDWINDOW();
  EXPECT_TRUE(w->shellMenu()->toolBar()->isEnabled());
}

TEST_F(Options, ASecondMenuCommandBringsTheOpenWindowToTheFrontWithItsInput) {
  startProgram();
  OPTION* o = menuOptions();
  EXPECT_EQ(o->folderControl()->currentIndex(), 0);
  EXPECT_EQ(o->folderControl()->count(), 3);
  EXPECT_EQ(o->folderControl()->tabText(1), "Einstellungen");
  EXPECT_EQ(o->folderControl()->tabToolTip(1), "Verhalten von Kellaris");
  EXPECT_EQ(o->folderControl()->tabToolTip(2), "Daten ueber den Benutzer");
  EXPECT_EQ(o->CAPTION(), "Optionen / Einstellungen");
  page<USER>(o)->NAME("ungespeichert");
  auto* form = new ZIMODATAWINDOW(w.get());
  form->SHOW();
  EXPECT_EQ(menuOptions(), o);
  EXPECT_EQ(w->activeChild(), o);
  EXPECT_EQ(page<USER>(o)->NAME(), "ungespeichert");
  int options = 0;
  for (const auto& c : w->GETCHILDWINDOWS()) options += STANDARDSHELLWINDOW::nameSymOf(c) == "_OPTION";
  EXPECT_EQ(options, 1);
}

TEST_F(Options, AStoreThatCannotBeWrittenGivesOneWarningAndTheWindowCloses) {
  startProgram();
  OPTION* o = menuOptions();
  page<USER>(o)->NAME("Neu");
  page<ANSICHT>(o)->SCANNER(true);
  setHiveWritable(false);
  boxes.shown.clear();
  o->PB_OK();
  setHiveWritable(true);
  int warnings = 0;
  QString text;
  for (const auto& b : boxes.shown)
    if (b.text.startsWith(QString::fromUtf8("Die Einstellungen konnten nicht vollständig gespeichert werden."))) {
      ++warnings;
      text = b.text;
    }
  EXPECT_EQ(warnings, 1);
  for (const char* name : {"DBSERVERPFAD", "LABELPFAD", "HGRUNDBMP", "KLANGAKTIV", "TIPS", "BARCODESCANNER",
                           "HTMLHilfe", "MAINWINDOWTOOLBAR", "NAME", "FAX"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
  EXPECT_EQ(w->IFCHILDWINDOW("_OPTION"), nullptr);
  EXPECT_NE(shellRegReadString(REGKEYROOT + "User", "NAME"), "Neu");
  EXPECT_TRUE(w->failedSettingWrites().isEmpty());
}

}  // namespace
