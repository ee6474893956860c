#include "framework/libadditions.h"
#include "framework/windowbase.h"

#include "forms_fixture.h"
#include "platform/grid/grid.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

using ViewsTest = FormsTest;

TEST_F(ViewsTest, BrowseViewShowsTheBoundFieldsAndSwitchesBack) {
  const QString path = makeCountries();
  auto* w = new WLANDTEST(&shell);
  w->USE(std::make_unique<rt::DBSERVER>(path));
  w->SHOW();
  w->VIEWTABLE();
  ASSERT_TRUE(w->isTableView());
  platform::BBROWSER* view = w->browseView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->COLUMNCOUNT(), 2);
  EXPECT_EQ(view->GETCOLUMN(1)->CAPTION(), "Land");
  EXPECT_EQ(view->rowCount(), 7);
  EXPECT_FALSE(w->name->isVisible());
  view->setCurrentIndex(view->model()->index(2, 0));
  w->VIEWFORM();
  EXPECT_TRUE(w->name->isVisible());
  EXPECT_EQ(w->name->text(), "Spanien");
}

// A dialog whose modal run ends with a result.
class TestDialog : public ZIMODLGWINDOW {
 public:
  explicit TestDialog(QWidget* owner, bool modal) : ZIMODLGWINDOW(owner, modal) {
    addControl(new QPushButton("OK"), 1, "PB_OK");
    addCommand("PB_OK", [this] { ENDDIALOG(5); });
  }
  qint64 DISPATCH(WinEvent& event) override {
    messages.append(event.message);
    return ZIMODLGWINDOW::DISPATCH(event);
  }
  QList<unsigned> messages;
};

TEST_F(ViewsTest, ModalDialogsAnswerAnIntegerAndModelessOnesStay) {
  TestDialog modal(&shell, true);
  QTimer::singleShot(0, &modal, [&modal] { static_cast<QPushButton*>(modal.control("PB_OK"))->click(); });
  EXPECT_EQ(modal.SHOWDIALOG(), 5);

  TestDialog modeless(&shell, false);
  EXPECT_EQ(modeless.SHOWDIALOG(), 0);
  EXPECT_TRUE(modeless.isVisible());
  QWidget* button = modeless.control("PB_OK");
  QTest::mouseClick(button, Qt::LeftButton);
  // A click asks for activation first, then reports the button.
  const int activate = int(modeless.messages.indexOf(wm::MOUSEACTIVATE));
  const int down = int(modeless.messages.indexOf(wm::LBUTTONDOWN));
  EXPECT_GE(activate, 0);
  EXPECT_GT(down, activate);
  EXPECT_TRUE(modeless.messages.contains(wm::LBUTTONUP));
  EXPECT_FALSE(modeless.isVisible());  // PB_OK ended it
}

TEST_F(ViewsTest, DialogHelpUsesClassicHelpWithTheOwnersFile) {
  TestDialog dialog(&shell, false);
  setHyperLabel(&dialog, rt::HYPERLABEL(rt::Symbol("_BARCODE"), "", "", "IDH_Barcode__41"));
  dialog.HILFE();
  ASSERT_EQ(desktop.calls.size(), 1);
  EXPECT_EQ(desktop.calls[0].target, shell.helpFile);
  EXPECT_EQ(desktop.calls[0].arguments, QStringList({"1", "41"}));
}

TEST_F(ViewsTest, ListItemsAndBrowserBufferSettings) {
  QComboBox combo;
  combo.addItem("Rot", 1);
  combo.addItem("Weiß");
  EXPECT_EQ(ADISPLAYVALUES(&combo), QStringList({"Rot", "Weiß"}));
  EXPECT_EQ(ARETVALUES(&combo), QVariantList({1, "Weiß"}));
  QListWidget list;
  list.addItem("A");
  EXPECT_EQ(ADISPLAYVALUES(&list), QStringList({"A"}));

  // Only the settings the application offers reach the window's browser.
  class BrowserWindow : public ZIMODATAWINDOWABSTRACT {
   public:
    using ZIMODATAWINDOWABSTRACT::ZIMODATAWINDOWABSTRACT;
    platform::BBROWSER* BROWSER() const override { return grid; }
    platform::BBROWSER* grid = new platform::BBROWSER(const_cast<BrowserWindow*>(this));
  };
  auto* w = new BrowserWindow(&shell);
  applicationBrowserSettings() = {32, std::nullopt};
  w->POSTINIT();
  EXPECT_EQ(w->grid->bufferGranularity(), 32);
  EXPECT_EQ(w->grid->bufferMaximum(), 256);
  applicationBrowserSettings() = {std::nullopt, 64};
  w->POSTINIT();
  EXPECT_EQ(w->grid->bufferMaximum(), 64);
  applicationBrowserSettings() = {};
}

}  // namespace
