/*
 * Checks menus and toolbars against one small layout. The tests that need a menu build a fresh one
 * from sampleLayout(), change it by item number, and read the result back through lookups, through
 * the text lines of dump(), or by spying on the command signal. The toolbar is handed to the menu,
 * so a button press is observed on the menu's signal and a deleted menu item must also vanish from
 * the bar.
 */
#include "runtime/gui/menu.h"
#include "runtime/gui/toolbar.h"

#include "gui_app.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using rt::MenuNode;

namespace {

// The tests use the numbers 1 to 8 literally, so renumbering breaks them. Items 4 and 6 both show
// STRG+D, which gives the accelerator test two candidates for one key.
QList<MenuNode> sampleLayout() {
  return {
      MenuNode::popup(1, "&Datei",
                      {MenuNode::popup(2, "Stammdaten", {MenuNode::item(3, "WLAND", "&Länder")}, "Verwalten"),
                       MenuNode::item(4, "WDEGU", "Journal\tSTRG+D"), MenuNode::separator(5),
                       MenuNode::item(6, "PRINT", "&Drucken\tSTRG+D", "Aktuelle Daten drucken")}),
      MenuNode::popup(7, "&Fenster", {MenuNode::item(8, "WINDOWCASCADE", "Überlappend")}),
  };
}

}  // namespace

TEST(Menu, BuildsFromTableAndDumps) {
  testApp();
  rt::MENU m;
  m.build(sampleLayout());
  EXPECT_EQ(m.popups().size(), 2);
  EXPECT_EQ(m.symbolOf(6), "PRINT");
  EXPECT_EQ(m.statusOf(6), "Aktuelle Daten drucken");
  // The table says "WLAND"; the lookup by symbol ignores case.
  EXPECT_EQ(m.idOf("wland"), 3);
  // Nesting adds two spaces per level and ">" marks a popup. The separator shows its dash without
  // its number 5.
  EXPECT_EQ(m.dump(), QStringList({"1 > &Datei", "  2 > Stammdaten", "    3 WLAND &Länder", "  4 WDEGU Journal\tSTRG+D",
                                   QString::fromUtf8("  —"), "  6 PRINT &Drucken\tSTRG+D", "7 > &Fenster",
                                   "  8 WINDOWCASCADE Überlappend"}));
}

TEST(Menu, DisableRemoveInsertById) {
  testApp();
  rt::MENU m;
  m.build(sampleLayout());
  m.DISABLEITEM(6);
  EXPECT_FALSE(m.isItemEnabled(6));
  m.ENABLEITEM(6);
  EXPECT_TRUE(m.isItemEnabled(6));
  m.DELETEITEM(4);
  EXPECT_FALSE(m.hasItem(4));
  EXPECT_TRUE(m.INSERTITEM(11000, "Kopie", 6, "KOPIEREN", "Kopieren"));
  EXPECT_FALSE(m.INSERTITEM(11001, "x", 999));  // no such item
  EXPECT_FALSE(m.INSERTITEM(11000, "x", 6));    // number taken
  QStringList d = m.dump();
  // The new item must stand directly before item 6. A missing Kopie line would give -1 + 1 = 0,
  // and index 0 is the Datei popup, so that cannot pass by accident.
  EXPECT_EQ(d.indexOf("  11000 KOPIEREN Kopie") + 1, d.indexOf("  6 PRINT &Drucken\tSTRG+D"));
  m.DELETEITEM(2);  // a whole popup
  EXPECT_FALSE(m.hasItem(2));
  EXPECT_FALSE(m.dump().join('\n').contains("Stammdaten"));
}

TEST(Menu, FirstAcceleratorOfAKeyWinsAndItemsSendTheirSymbol) {
  testApp();
  rt::MENU m;
  m.build(sampleLayout());
  const QKeySequence ctrlD("Ctrl+D");
  // The order of this list decides: item 4 comes first and gets the key.
  m.setAccelerators({{ctrlD, 4}, {ctrlD, 6}});
  EXPECT_EQ(m.itemForKey(ctrlD), 4);
  EXPECT_EQ(m.itemAction(4)->shortcut(), ctrlD);
  EXPECT_TRUE(m.itemAction(6)->shortcut().isEmpty());  // no ambiguous second binding
  QSignalSpy spy(&m, &rt::MENU::command);
  m.itemAction(6)->trigger();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toInt(), 6);
  EXPECT_EQ(spy[0][1].toString(), "PRINT");
}

TEST(Toolbar, ButtonsSendTheirItemEvenWhenTheMenuItemIsDisabled) {
  testApp();
  rt::MENU m;
  m.build(sampleLayout());
  auto* tb = new rt::TOOLBAR;
  tb->appendItem(133, 6, "PRINT", rt::stockIcon(rt::StockImage::Print), "Drucken");
  tb->appendSeparator();
  tb->appendItem(134, 4, "WDEGU", rt::stockIcon(rt::StockImage::Help), "Journal");
  m.setToolBar(tb);
  m.DISABLEITEM(6);
  EXPECT_EQ(tb->buttonCount(), 2);
  EXPECT_EQ(tb->dump(), QStringList({"133 6 PRINT Drucken", QString::fromUtf8("—"), "134 4 WDEGU Journal"}));
  QSignalSpy spy(&m, &rt::MENU::command);
  // QAction::trigger() does nothing on a disabled action, so the signal also proves that the
  // button's own action stayed enabled.
  tb->buttonByMenuItem(6)->trigger();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][1].toString(), "PRINT");
  // A removed item takes its button along; a disabled one keeps it.
  m.DELETEITEM(4);
  EXPECT_EQ(tb->dump(), QStringList({"133 6 PRINT Drucken", QString::fromUtf8("—")}));
}

TEST(Toolbar, EveryStockImageHasAPicture) {
  testApp();
  for (auto img : {rt::StockImage::Close, rt::StockImage::Save, rt::StockImage::First, rt::StockImage::Previous,
                   rt::StockImage::Next, rt::StockImage::Last, rt::StockImage::New, rt::StockImage::Delete,
                   rt::StockImage::Print, rt::StockImage::Help, rt::StockImage::Cut, rt::StockImage::Copy,
                   rt::StockImage::Paste, rt::StockImage::FormView, rt::StockImage::TableView}) {
    // The drawing starts fully transparent, so one pixel with some alpha shows that the image has
    // a drawing of its own. A new stock image has to be added to the list above to be covered.
    QImage pic = rt::drawStockImage(img, 16).toImage();
    bool inked = false;
    for (int y = 0; y < 16 && !inked; ++y)
      for (int x = 0; x < 16 && !inked; ++x) inked = qAlpha(pic.pixel(x, y)) > 0;
    EXPECT_TRUE(inked) << int(img);
    EXPECT_FALSE(rt::stockIcon(img).isNull());
  }
}
