// The import window opened by the menu item "Import" of the real main
// window: the file field, the file dialog, help, "Start" and the run's
// summary, the writers' rows, and what the Parts leave open.
#include "importfixture.h"

#include "runtime/gui/capabilities.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QProgressBar>

namespace {

using V = rt::Value;

class ImportWindowTest : public ImportFixture {};

TEST_F(ImportWindowTest, OpensOnceWithItsLayout) {
  WIMPORT* win = openImport();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->CAPTION(), "Daten in Kellaris importieren");
  EXPECT_EQ(win->NAMESYM(), "_WIMPORT");
  EXPECT_EQ(hyperLabelOf(win).HELPCONTEXT(), "IDH_IMPORT__35");
  EXPECT_TRUE(win->INPUTFILE().isEmpty());
  EXPECT_FALSE(win->ZAP());
  for (const char* name : {"INPUTFILE", "PB_FILE", "ZAP", "PB_START", "PB_CANCEL", "GROUPBOX1", "PROGRESS",
                           "FIXEDTEXT1", "PB_HILFE"})
    EXPECT_NE(win->control(name), nullptr) << name;
  EXPECT_EQ(controlIdOf(win->control("PB_HILFE")), 108);
  // A second "Import" brings the same window to the front.
  EXPECT_EQ(openImport(), win);
  // "Abbrechen" ends it.
  qobject_cast<QPushButton*>(win->control("PB_CANCEL"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w->IFCHILDWINDOW("_WIMPORT"), nullptr);
}

TEST_F(ImportWindowTest, StartWithAnEmptyFieldWarnsAndStaysOpen) {
  WIMPORT* win = openImport();
  qobject_cast<QPushButton*>(win->control("PB_START"))->click();
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Sie müssen zuerst die Datei mit Ihren Daten spezifizieren")});
  EXPECT_EQ(w->IFCHILDWINDOW("_WIMPORT"), win);
}

TEST_F(ImportWindowTest, FileDialogFillsTheFieldAndACancelLeavesIt) {
  WIMPORT* win = openImport();
  dialogs.answers = {"/tmp/wein.txt", ""};
  qobject_cast<QPushButton*>(win->control("PB_FILE"))->click();
  EXPECT_EQ(win->INPUTFILE(), "/tmp/wein.txt");
  qobject_cast<QPushButton*>(win->control("PB_FILE"))->click();
  EXPECT_EQ(win->INPUTFILE(), "/tmp/wein.txt");
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].caption, QString::fromUtf8("Import Datei auswählen"));
  EXPECT_TRUE(dialogs.asked[0].filter.isEmpty());
}

TEST_F(ImportWindowTest, HilfeShowsTopic35) {
  WIMPORT* win = openImport();
  qobject_cast<QPushButton*>(win->control("PB_HILFE"))->click();
  ASSERT_EQ(desktop.calls.size(), 1u);
  EXPECT_EQ(desktop.calls[0].what, "help");
  EXPECT_EQ(desktop.calls[0].arguments.value(1), "35");
}

TEST_F(ImportWindowTest, ThreeLinesOfOneNewWine) {
  runImport(writeImport({ImportLine().set(23, "2"), ImportLine().set(23, "3"), ImportLine().set(23, "5")}));
  EXPECT_EQ(summary(), summaryOf(1, 1, 1, 3, 1));
  EXPECT_TRUE(summary().contains("Weine :          1\n"));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(rowTexts("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE", "AKTPREIS"}), QStringList{"1|2001|1|10|15"});
  EXPECT_EQ(rowTexts("KAUF", {"W_ID", "MENGE"}), QStringList({"1|2", "1|3", "1|5"}));
  // The window ended after its summary.
  EXPECT_EQ(w->IFCHILDWINDOW("_WIMPORT"), nullptr);
  EXPECT_EQ(pythonInvariants(QJsonObject{{"stock", QJsonObject()}, {"kauf", 0}}), "OK");
  EXPECT_EQ(allTagFaults(), "");
}

// "Abbrechen" while the run goes on ends it after the line it is on; the
// lines written stay and are counted. A question closed with its X is no
// answer and ends nothing.
TEST_F(ImportWindowTest, AbbrechenEndsARunningImportAfterItsLine) {
  std::vector<ImportLine> lines;
  for (int i = 1; i <= 5; ++i) lines.push_back(ImportLine().set(1, QStringLiteral("Wein %1").arg(i)));
  lines[0].set(4, "Spanien");
  replies = {[](WHOWTO& d) { d.close(); }};
  WIMPORT* win = openImport();
  win->INPUTFILE(writeImport(lines));
  auto* start = qobject_cast<QPushButton*>(win->control("PB_START"));
  auto* cancel = qobject_cast<QPushButton*>(win->control("PB_CANCEL"));
  // While the second line is read the user clicks "Start" once more, the
  // window's close box and then "Abbrechen": they wait in the event queue
  // until the run lets them through, and only "Abbrechen" takes effect.
  auto click = [](QWidget* button) {
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                          Qt::NoModifier));
  };
  bool clicked = false;
  const std::function<void()> shown = win->run().progressChanged;
  win->run().progressChanged = [&] {
    if (win->run().lineNumber() == 3 && !clicked) {
      clicked = true;
      click(start);
      QCoreApplication::postEvent(win, new QCloseEvent);
      click(cancel);
    }
    shown();
  };
  start->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(rowTexts("WEINSTAM", {"NAME", "L_ID"}), QStringList({"Wein 1|0", "Wein 2|1"}));
  ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(summary(), summaryOf(2, 2, 2, 2, 2, QString::fromUtf8("Nicht übernommene Zeilen :         3 (Nr. 4, 5, 6)")));
  EXPECT_EQ(w->IFCHILDWINDOW("_WIMPORT"), nullptr);
  EXPECT_EQ(pythonInvariants(QJsonObject{{"stock", QJsonObject()}, {"kauf", 0}}), "OK");
  EXPECT_EQ(allTagFaults(), "");
}

// A window of the main window that notes what it is told.
class Listener : public QObject, public rt::BroadcastReceiver {
 public:
  QStringList heard;
  void RECEIVEBROADCASTMESSAGE(const QString& message) override { heard << message; }
};

TEST_F(ImportWindowTest, OpenWindowsAreToldOfEveryTableTheRunWrote) {
  Listener listener;
  w->ADDCHILDWINDOW(&listener);
  // A new wine: its row, grape row, vintage, stock row and purchase.
  runImport(writeImport({ImportLine()}));
  EXPECT_EQ(summary(), summaryOf(1, 1, 1, 1, 1));
  EXPECT_EQ(listener.heard, QStringList({"WEINSTAM", "TRAUSATZ", "JAHRGANG", "LAGER", "KAUF"}));
  // Bottles more of the same wine: the stock row and a purchase.
  listener.heard.clear();
  runImport(writeImport({ImportLine().set(23, "4")}));
  EXPECT_EQ(rowTexts("LAGER", {"MENGE"}), QStringList{"10"});
  EXPECT_EQ(listener.heard, QStringList({"LAGER", "KAUF"}));
  // A file without lines changes nothing and tells nobody.
  listener.heard.clear();
  runImport(writeImport({}));
  EXPECT_TRUE(listener.heard.isEmpty()) << listener.heard.join(",").toStdString();
  w->DELETECHILDWINDOW(&listener);
}

// Pictures of the window and of the value dialog in both modes
// (screenshots/ under the build tree).
TEST_F(ImportWindowTest, Screenshots) {
  const QString dir = QStringLiteral(KELL_BINARY_DIR) + "/screenshots/";
  QDir().mkpath(dir);
  WIMPORT* win = openImport();
  win->INPUTFILE("/home/muster/Weinliste.txt");
  ASSERT_TRUE(win->grab().save(dir + "WIMPORT.png"));
  auto shoot = [&](const QString& name) {
    return [dir, name](WHOWTO& d) {
      EXPECT_TRUE(d.grab().save(dir + name + ".png"));
      d.ENDDIALOG(0);
    };
  };
  replies = {shoot("WHOWTO_lookup"), shoot("WHOWTO_correction")};
  win->INPUTFILE(writeImport({ImportLine().set(4, "Spanien").set(12, "1850")}));
  qobject_cast<QPushButton*>(win->control("PB_START"))->click();
  ASSERT_EQ(asked.size(), 2u);
  for (const char* name : {"WIMPORT", "WHOWTO_lookup", "WHOWTO_correction"}) {
    const QImage picture(dir + name + ".png");
    EXPECT_FALSE(picture.isNull()) << name;
    EXPECT_GT(picture.width(), 300) << name;
  }
}

}  // namespace
