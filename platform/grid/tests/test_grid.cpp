/*
 * Runs a grid widget against a real table on disk and checks which rows, cells and colours it
 * shows, and how much work it does to get them. The fixture builds the table afresh for each test,
 * and most of the expected numbers are counted from that data. A test attaches a server to a grid,
 * opens columns, then changes the order, scope, position or fields through the server and compares
 * the grid with it. Control also runs the other way, where selecting a row or editing a cell moves
 * and writes the server. The counters walks() and rowReads() tell a full rebuild of the rows from
 * a reread of one row.
 */
#include "platform/grid/grid.h"

#include "runtime/core/strings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Widgets need a QApplication, so an existing one is reused and otherwise one is created. argc and
// argv are static because QApplication keeps referring to them for as long as it lives.
QApplication* app() {
  static int argc = 1;
  static char name[] = "platform_grid_tests";
  static char* argv[] = {name, nullptr};
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  return new QApplication(argc, argv);
}

// Counts every notification a server sends.
struct Counter : rt::DataClient {
  int count = 0;
  rt::Value NOTIFY(int, const rt::Value&) override {
    ++count;
    return {};
  }
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/WEINE.DBF";
    QString error;
    // The order GRUPPE is keyed on GRUPPE+NAME, so records of one group stand together and are
    // sorted by name within it.
    ASSERT_TRUE(rt::DBSERVER::CREATETABLE(path, {{"NR", "N", 6, 0}, {"NAME", "C", 20, 0}, {"GRUPPE", "C", 2, 0}},
                                          {{"NR", "NR", "", false, false}, {"NAME", "NAME", "", false, false}, {"GRUPPE", "GRUPPE+NAME", "", false, false}}, &error))
        << error.toStdString();
    ASSERT_TRUE(server.INIT(path));
    for (int i = 1; i <= 300; ++i) {
      ASSERT_TRUE(server.APPEND());
      server.FIELDPUT(rt::Symbol("NR"), rt::Value(i));
      // Names run against the record numbers: record 1 is "Wein 300" and record 300 is "Wein 001".
      // The orders NR and NAME are therefore exact opposites.
      server.FIELDPUT(rt::Symbol("NAME"), rt::Value(QStringLiteral("Wein %1").arg(rt::StrZero(301 - i, 3))));
      // Every third record is in group A, which gives 100 records in A and 200 in B. Of the 30
      // deleted below, the 10 divisible by 30 are in A and the other 20 in B.
      server.FIELDPUT(rt::Symbol("GRUPPE"), rt::Value(i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("B")));
      ASSERT_TRUE(server.COMMIT());
    }
    // Every tenth record deleted.
    for (int i = 10; i <= 300; i += 10) {
      ASSERT_TRUE(server.GOTO(i));
      ASSERT_TRUE(server.DELETE());
    }
    // Tests start in NR order on record 1. Until a test changes the order, row numbers can be
    // worked out from record numbers less the deleted ones before them.
    server.SETORDER(QStringLiteral("NR"));
    server.GOTOP();
  }

  // Members are destroyed in reverse order, so the server goes before the temporary directory that
  // holds its files.
  QTemporaryDir dir;
  QString path;
  rt::DBSERVER server;
};

TEST_F(GridTest, RowsAreTheVisibleRecordsInOrderAndScope) {
  platform::BBROWSER grid;
  grid.USE(&server);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NAME"))));
  EXPECT_EQ(grid.rowCount(), 270);  // deleted rows left out
  EXPECT_EQ(grid.recnoOfRow(0), 1u);
  EXPECT_EQ(grid.recnoOfRow(8), 9u);
  // Record 10 is deleted, so the row after record 9 is record 11.
  EXPECT_EQ(grid.recnoOfRow(9), 11u);

  server.SETORDER(QStringLiteral("NAME"));  // notification 10 walks again
  EXPECT_EQ(grid.recnoOfRow(0), 300u - 1);  // "Wein 001" is record 300, deleted; next is 299
  server.SETORDER(QStringLiteral("GRUPPE"));
  // The scope value is only the start of the key GRUPPE+NAME, so the expected 90 rows depend on it
  // matching as a prefix at both ends.
  server.ORDERSCOPE(rt::SCOPE_TOP, rt::Value("A"));
  server.ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value("A"));
  grid.REFRESH();
  EXPECT_EQ(grid.rowCount(), 90);  // 100 in group A, 10 of them deleted
}

TEST_F(GridTest, PaintingNeverMovesOrNotifies) {
  platform::BBROWSER grid;
  grid.resize(400, 300);
  grid.USE(&server);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR"))));
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NAME"))));
  server.GOTO(150);
  server.FIELDPUT(rt::Symbol("NAME"), rt::Value("noch offen"));  // pending edit
  Counter counter;
  // Registered only after the move and the edit above, so that their notifications are not
  // counted.
  server.REGISTERCLIENT(&counter);
  grid.show();
  // Painting both ends of the table makes the grid fetch rows far from record 150, which is where
  // a stray move of the server would show.
  grid.scrollToBottom();
  (void)grid.grab();
  grid.scrollToTop();
  (void)grid.grab();
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(server.RECNO(), 150);
  EXPECT_TRUE(server.ISDIRTY());
  // The counter is a local and the server outlives it, so it has to be taken off the server before
  // the test ends.
  server.UNREGISTERCLIENT(&counter);
  server.ROLLBACK();
}

// A grid that is not shown walks no rows on a refresh: it walks them when
// it is asked for them or shown, then on the server's current record.
TEST_F(GridTest, AHiddenGridWalksItsRowsWhenShownOrAsked) {
  platform::BBROWSER grid;
  grid.resize(400, 300);
  grid.USE(&server);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR"))));
  grid.REFRESH();
  EXPECT_EQ(grid.walks(), 0);
  EXPECT_EQ(grid.rowCount(), 270);  // asked: walked now
  EXPECT_EQ(grid.walks(), 1);
  server.ORDERSCOPE(rt::SCOPE_TOP, rt::Value(1));
  server.ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value(50));
  grid.REFRESH();
  server.GOTO(33);
  EXPECT_EQ(grid.walks(), 2);  // the move wants its row
  // 32 records come before record 33, and three of them are deleted, which leaves row 29.
  EXPECT_EQ(grid.currentIndex().row(), 29);  // records 10, 20 and 30 are deleted
  server.ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value(20));
  grid.REFRESH();
  // The grid is still hidden and nothing has asked for a row, so the narrower scope has not been
  // walked yet.
  EXPECT_EQ(grid.walks(), 2);
  grid.show();
  EXPECT_EQ(grid.walks(), 3);
  // Scope 1 to 20 without the deleted records 10 and 20.
  EXPECT_EQ(grid.model()->rowCount(), 18);
}

TEST_F(GridTest, CurrentRowFollowsTheTableBothWays) {
  platform::BBROWSER grid;
  grid.USE(&server);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR"))));
  server.GOTO(25);
  EXPECT_EQ(grid.currentIndex().row(), 22);  // records 10 and 20 are deleted
  // The opposite direction: choosing a row in the grid moves the server.
  grid.setCurrentIndex(grid.model()->index(0, 0));
  EXPECT_EQ(server.RECNO(), 1);
}

TEST_F(GridTest, ColumnsComputedHiddenColouredAndPictured) {
  platform::BBROWSER grid;
  grid.USE(&server);
  auto* nr = grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR")));
  nr->setPICTURE("9999");
  // This condition belongs to the NR column alone, while rowConditions() below is set on the grid
  // and is checked on another column.
  nr->COLORCONDITION().push_back({[](const platform::GridRow& r) { return r.field("NR").toNumber() > 2; },
                                  QColor(Qt::red), {}});
  grid.OPENCOLUMN(nr);
  auto* twice = grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(
      [](const platform::GridRow& r) { return rt::Value(r.field("NR").toNumber() * 2); }, "DOPPELT"));
  grid.OPENCOLUMN(twice);
  // Added but not opened, so the column exists in the model as number 2 while the view keeps it
  // hidden.
  auto* hidden = grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("GRUPPE")));
  hidden->setCAPTION("Gruppe\nKürzel");
  // The field is two characters wide, so its value is trimmed before the comparison.
  grid.rowConditions().push_back({[](const platform::GridRow& r) { return r.field("GRUPPE").toString().trimmed() == "A"; },
                                  {}, QColor(251, 245, 153)});
  const QAbstractItemModel* m = grid.model();
  // The picture pads the number to four places.
  EXPECT_EQ(m->data(m->index(0, 0)).toString(), "   1");
  EXPECT_EQ(m->data(m->index(1, 1)).toString(), "4");
  EXPECT_TRUE(grid.isColumnHidden(2));
  EXPECT_FALSE(grid.isColumnHidden(1));
  EXPECT_FALSE(m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
  // Row 2 is record 3, the first with NR above 2 and also the first in group A, so it meets both
  // conditions.
  EXPECT_EQ(m->data(m->index(2, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_EQ(m->data(m->index(2, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(251, 245, 153));
  EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Gruppe\nKürzel");
}

}  // namespace

namespace {

TEST_F(GridTest, AChildOfASelectiveRelationShowsOnlyItsRows) {
  // Parent: the groups; child: the wines of the parent's group.
  const QString groups = dir.path() + "/GRUPPEN.DBF";
  ASSERT_TRUE(rt::DBSERVER::CREATETABLE(groups, {{"GRUPPE", "C", 2, 0}}));
  rt::DBSERVER parent(groups);
  for (const char* g : {"A", "B", "C"}) {
    parent.APPEND();
    parent.FIELDPUT(rt::Symbol("GRUPPE"), rt::Value(g));
    parent.COMMIT();
  }
  rt::DBSERVER child(path);
  // The relation looks up the parent's group in the child's current order, so the key has to begin
  // with GRUPPE.
  child.SETORDER(QStringLiteral("GRUPPE"));
  ASSERT_TRUE(parent.SETSELECTIVERELATION(&child, rt::Value(rt::Symbol("GRUPPE"))));
  platform::BBROWSER grid;
  grid.USE(&child);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR"))));
  parent.GOTOP();  // A: 100 records, 10 deleted
  EXPECT_EQ(grid.rowCount(), 90);
  parent.SKIP(1);  // B
  EXPECT_EQ(grid.rowCount(), 180);
  parent.SKIP(1);  // C: none
  EXPECT_EQ(grid.rowCount(), 0);
  // With no rows left there is no current row either.
  EXPECT_EQ(grid.currentRow(), -1);
}

TEST_F(GridTest, EditableCellsWriteThroughTheTable) {
  platform::BBROWSER grid;
  grid.USE(&server);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NAME"))));
  QAbstractItemModel* m = grid.model();
  ASSERT_TRUE(m->flags(m->index(1, 0)) & Qt::ItemIsEditable);
  // Row 1 is record 2 while the server stands on record 1, so the write has to move the server
  // first.
  EXPECT_TRUE(m->setData(m->index(1, 0), "Neuer Name", Qt::EditRole));
  EXPECT_EQ(server.RECNO(), 2);
  EXPECT_EQ(server.FIELDGET(rt::Symbol("NAME")).toString().trimmed(), "Neuer Name");
  EXPECT_EQ(m->data(m->index(1, 0)).toString(), "Neuer Name");
  grid.setEDITABLE(false);
  EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, AWriteIsCaughtUpWithByTheRowAloneWhenItKeptItsPlace) {
  server.SETORDER(QStringLiteral("NAME"));
  platform::BBROWSER grid;
  grid.resize(400, 300);
  grid.USE(&server);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR"))));
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NAME"))));
  grid.show();
  (void)grid.grab();
  QAbstractItemModel* m = grid.model();
  // Taken after the first paint, so the walk needed to show the grid is not counted below.
  const int walks = grid.walks();
  // A commit through the grid's own server that left the key: that row only.
  server.GOTO(grid.recnoOfRow(2));
  // NR is not part of the NAME key, so the record keeps its place in the order.
  server.FIELDPUT(rt::Symbol("NR"), rt::Value(4711));
  server.COMMIT();
  const int reads = grid.rowReads();
  grid.SYNC();
  EXPECT_EQ(grid.walks(), walks);
  EXPECT_EQ(m->data(m->index(2, 0)).toString(), "4711");
  // Exactly one row was read, although the cell was also asked for in between.
  EXPECT_EQ(grid.rowReads(), reads + 1);
  // A move that wrote the record it left counts the same.
  server.FIELDPUT(rt::Symbol("NR"), rt::Value(4712));
  server.SKIP(1);
  EXPECT_EQ(grid.walks(), walks);
  EXPECT_EQ(m->data(m->index(2, 0)).toString(), "4712");
  // A commit that moved the row in the order walks again.
  server.FIELDPUT(rt::Symbol("NAME"), rt::Value("AAA"));
  server.COMMIT();
  grid.SYNC();
  EXPECT_EQ(grid.walks(), walks + 1);
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "AAA");
  // So does a write through another table object.
  rt::DBSERVER other(path);
  other.GOTO(grid.recnoOfRow(5));
  other.FIELDPUT(rt::Symbol("NR"), rt::Value(815));
  other.COMMIT();
  grid.SYNC();
  EXPECT_EQ(grid.walks(), walks + 2);
  EXPECT_EQ(m->data(m->index(5, 0)).toString(), "815");
  // And a paint catches up by itself.
  server.GOTO(grid.recnoOfRow(1));
  server.FIELDPUT(rt::Symbol("NR"), rt::Value(999));
  server.COMMIT();
  (void)grid.grab();
  // No SYNC here: the paint and the events it leaves queued must bring the row up to date.
  QCoreApplication::processEvents();
  EXPECT_EQ(m->data(m->index(1, 0)).toString(), "999");
  EXPECT_EQ(grid.walks(), walks + 2);
}

}  // namespace

namespace {

TEST_F(GridTest, TabLeavesTheGridForTheNextControlAndBack) {
  QWidget form;
  // Qt's tab chain follows the order of creation, so the grid must be made between the two line
  // edits.
  auto* before = new QLineEdit(&form);
  auto* grid = new platform::BBROWSER(&form);
  auto* after = new QLineEdit(&form);
  grid->USE(&server);
  grid->OPENCOLUMN(grid->ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NR"))));
  grid->OPENCOLUMN(grid->ADDCOLUMN(std::make_unique<platform::BDATACOLUMN>(rt::Symbol("NAME"))));
  form.show();
  // Keyboard focus is only given inside the active window.
  QApplication::setActiveWindow(&form);
  // There is a second column to the right, so a Tab that merely moved to the next cell would fail
  // the test.
  grid->setCurrentIndex(grid->model()->index(0, 0));
  grid->setFocus();
  ASSERT_TRUE(grid->hasFocus());
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Backtab);
  EXPECT_TRUE(before->hasFocus());
  grid->USE(nullptr);
}

}  // namespace
