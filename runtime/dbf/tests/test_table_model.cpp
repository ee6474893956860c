// Every tag against a sorted in-memory model, after thousands of random
// appends, key changes, deletes and recalls through the table object, with
// reopens in between: ascending, descending, FOR and unique tags.
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/dbf/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace rt::dbf;

namespace {

struct Rec {
  int id = 0;
  QString name;
  double price = 0;
  bool active = false;
  bool deleted = false;
};

struct Model {
  std::vector<Rec> recs;  // recno - 1
  // The unique tag: for each key the record that put it there first.
  std::map<QByteArray, quint32> unique;

  static QByteArray nameKey(const Rec& r) { return rt::toAnsi(rt::Upper(r.name)).leftJustified(12, ' ', true); }

  void uniqueChange(quint32 recno, const QByteArray& oldKey, bool hadOld, const QByteArray& newKey) {
    if (hadOld && oldKey == newKey) return;
    if (hadOld) {
      auto it = unique.find(oldKey);
      if (it != unique.end() && it->second == recno) unique.erase(it);
    }
    unique.emplace(newKey, recno);
  }

  std::vector<quint32> order(const QString& tag) const {
    std::vector<quint32> out;
    if (tag == "UNAME") {
      for (const auto& [k, r] : unique) out.push_back(r);
      return out;
    }
    for (quint32 i = 1; i <= recs.size(); ++i) {
      const Rec& r = recs[i - 1];
      if (tag == "ACTNAME" && !r.active) continue;
      if (tag == "LIVE" && r.deleted) continue;
      out.push_back(i);
    }
    auto byName = [&](quint32 a, quint32 b) {
      const QByteArray ka = nameKey(recs[a - 1]), kb = nameKey(recs[b - 1]);
      return ka != kb ? ka < kb : a < b;
    };
    if (tag == "ID" || tag == "LIVE") {
      std::sort(out.begin(), out.end(), [&](quint32 a, quint32 b) {
        const int x = recs[a - 1].id, y = recs[b - 1].id;
        return x != y ? x < y : a < b;
      });
    } else if (tag == "PRICEDESC") {
      std::sort(out.begin(), out.end(), [&](quint32 a, quint32 b) {
        const double x = recs[a - 1].price, y = recs[b - 1].price;
        return x != y ? x < y : a < b;
      });
      std::reverse(out.begin(), out.end());
    } else {
      std::sort(out.begin(), out.end(), byName);
    }
    return out;
  }
};

const QStringList kTagNames = {"ACTNAME", "ID", "LIVE", "NAME", "PRICEDESC", "UNAME"};

std::vector<quint32> walk(Table& t, const QString& tag) {
  std::vector<quint32> out;
  EXPECT_TRUE(t.setOrder(tag)) << t.status().toStdString();
  for (t.goTop(); !t.eof(); t.skip()) out.push_back(t.recNo());
  return out;
}

TEST(TableModel, EveryTagMatchesASortedModel) {
  QTemporaryDir dir;
  const QString path = dir.filePath("MODEL.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path, {{"ID", 'N', 6, 0}, {"NAME", 'C', 12, 0}, {"PRICE", 'N', 8, 2}, {"ACTIVE", 'L', 1, 0}},
                            {{"ID", "ID", "", false, false},
                             {"NAME", "UPPER(NAME)", "", false, false},
                             {"PRICEDESC", "PRICE", "", false, true},
                             {"ACTNAME", "UPPER(NAME)", "ACTIVE", false, false},
                             {"LIVE", "STR(ID,6)", "!DELETED()", false, false},
                             {"UNAME", "UPPER(NAME)", "", true, false}},
                            &error))
      << error.toStdString();
  engineSettings().hideDeleted = false;
  std::mt19937 g(4711);
  const QStringList syllables = {"ries", "ling", "mül", "ler", "kern", "er", "bac", "chus", "äp", "fel", "öl", "ß"};
  auto randomName = [&] {
    QString n;
    const int parts = 1 + int(g() % 3);
    for (int i = 0; i < parts; ++i) n += syllables[int(g() % quint32(syllables.size()))];
    if (g() % 2) n[0] = n[0].toUpper();
    return n;
  };
  auto randomPrice = [&] { return double(int(g() % 2000) - 500) / 4.0; };
  Model model;
  auto t = std::make_unique<Table>();
  ASSERT_TRUE(t->open(path, false));
  auto check = [&](const char* when) {
    for (const QString& tag : kTagNames) EXPECT_EQ(walk(*t, tag), model.order(tag)) << when << " " << tag.toStdString();
  };
  for (int step = 0; step < 3000; ++step) {
    const int what = int(g() % 100);
    if (what < 35 || model.recs.empty()) {
      Rec r{int(g() % 500), randomName(), randomPrice(), g() % 3 != 0, false};
      ASSERT_TRUE(t->append()) << t->status().toStdString();
      const quint32 recno = t->recNo();
      model.recs.push_back(Rec{0, QString(), 0, false, false});
      model.uniqueChange(recno, {}, false, Model::nameKey(model.recs.back()));
      ASSERT_TRUE(t->fieldPut(0, rt::Value(r.id)));
      ASSERT_TRUE(t->fieldPut(1, rt::Value(r.name)));
      ASSERT_TRUE(t->fieldPut(2, rt::Value(r.price)));
      ASSERT_TRUE(t->fieldPut(3, rt::Value(r.active)));
      ASSERT_TRUE(t->commit()) << t->status().toStdString();
      const QByteArray oldKey = Model::nameKey(model.recs.back());
      model.recs.back() = r;
      model.uniqueChange(recno, oldKey, true, Model::nameKey(r));
    } else {
      const quint32 recno = 1 + g() % quint32(model.recs.size());
      ASSERT_TRUE(t->goTo(recno));
      Rec& r = model.recs[recno - 1];
      if (what < 75) {
        const QByteArray oldKey = Model::nameKey(r);
        if (g() % 2) {
          r.id = int(g() % 500);
          ASSERT_TRUE(t->fieldPut(0, rt::Value(r.id)));
        }
        if (g() % 2) {
          r.name = randomName();
          ASSERT_TRUE(t->fieldPut(1, rt::Value(r.name)));
        }
        if (g() % 2) {
          r.price = randomPrice();
          ASSERT_TRUE(t->fieldPut(2, rt::Value(r.price)));
        }
        if (g() % 3 == 0) {
          r.active = !r.active;
          ASSERT_TRUE(t->fieldPut(3, rt::Value(r.active)));
        }
        // Some changes are committed by moving on, as the runtime does.
        if (g() % 2) ASSERT_TRUE(t->commit());
        else ASSERT_TRUE(t->skip(0));
        model.uniqueChange(recno, oldKey, true, Model::nameKey(r));
      } else if (what < 92) {
        ASSERT_TRUE(t->deleteRecord());
        r.deleted = true;
      } else {
        ASSERT_TRUE(t->recall());
        r.deleted = false;
      }
    }
    if (step % 500 == 499) {
      check("before reopen");
      t = std::make_unique<Table>();
      ASSERT_TRUE(t->open(path, step % 1000 == 999)) << t->status().toStdString();
      // Every record came back from the files as the model has it.
      ASSERT_EQ(t->recCount(), quint32(model.recs.size()));
      for (quint32 i = 1; i <= model.recs.size(); ++i) {
        const Rec& r = model.recs[i - 1];
        ASSERT_TRUE(t->goTo(i));
        EXPECT_EQ(t->fieldGet(0).toNumber(), double(r.id)) << i;
        EXPECT_EQ(t->fieldGet(1).toString().trimmed(), r.name) << i;
        EXPECT_EQ(t->fieldGet(2).toNumber(), r.price) << i;
        EXPECT_EQ(t->fieldGet(3).toLogic(), r.active) << i;
        EXPECT_EQ(t->isDeleted(), r.deleted) << i;
      }
      // Prefix seeks agree with the model's first key of that beginning.
      ASSERT_TRUE(t->setOrder("NAME"));
      for (const QString& prefix : {QString("RIES"), QString("MÜL"), QString("ÄP"), QString("ZZ")}) {
        const QByteArray p = rt::toAnsi(prefix);
        quint32 expected = 0;
        for (quint32 r : model.order("NAME"))
          if (Model::nameKey(model.recs[r - 1]).startsWith(p)) {
            expected = r;
            break;
          }
        EXPECT_EQ(t->seek(rt::Value(prefix), false), expected != 0) << prefix.toStdString();
        if (expected) {
          EXPECT_EQ(t->recNo(), expected);
        }
      }
    }
  }
  check("at the end");
  ASSERT_TRUE(t->open(path, false));
  ASSERT_TRUE(t->reindex());
  // A rebuild brings back the unique keys that removals dropped.
  model.unique.clear();
  for (quint32 i = 1; i <= model.recs.size(); ++i) model.unique.emplace(Model::nameKey(model.recs[i - 1]), i);
  check("after reindex");
  engineSettings() = EngineSettings{};
}

}  // namespace
