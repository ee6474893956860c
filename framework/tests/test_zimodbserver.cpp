#include "framework/zimodbserver.h"

#include "runtime/core/messages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using rt::DBSERVER;
using rt::Symbol;
using rt::Value;

namespace {

const Symbol kId("S_ID");

// S_ID N <width>, NAME C 10, SEIT D; tags S_ID and NAME.
QString makeTable(const QTemporaryDir& dir, const QString& file, const std::vector<double>& ids, int width = 5) {
  const QString path = dir.filePath(file);
  QString error;
  EXPECT_TRUE(DBSERVER::CREATETABLE(path, {{"S_ID", "N", width, 0}, {"NAME", "C", 10, 0}, {"SEIT", "D", 8, 0}},
                                    {{"S_ID", "S_ID", {}, false, false}, {"NAME", "NAME", {}, false, false}}, &error))
      << error.toStdString();
  DBSERVER s(path);
  int n = 0;
  for (double id : ids) {
    s.APPEND();
    s.FIELDPUT(1, Value(id));
    s.FIELDPUT(2, Value(QStringLiteral("N%1").arg(9 - n++)));  // NAME order is the reverse
  }
  EXPECT_TRUE(s.CLOSE());
  return path;
}

// A table class with its own APPEND, as the wine table has.
class VERKAEUF : public ZIMODBSERVER {
 public:
  using ZIMODBSERVER::ZIMODBSERVER;
  bool refuse = false;
  int appends = 0;
  bool APPEND() override {
    ++appends;
    if (refuse) return false;
    if (!ZIMODBSERVER::APPEND()) return false;
    FIELDPUT(Symbol("SEIT"), Value(rt::Date::fromYmd(2024, 5, 1)));
    return true;
  }
};

class Recorder : public rt::DataClient {
 public:
  std::vector<int> codes;
  Value NOTIFY(int code, const Value&) override {
    codes.push_back(code);
    return code == rt::NOTIFY_INTENTTOMOVE ? Value(true) : Value();
  }
};

double key(const DBSERVER& s) { return s.FIELDGET(kId).toNumber(); }

}  // namespace

TEST(CreateKeyAppend, NextKeyCases) {
  struct Case {
    const char* what;
    std::vector<double> ids;
    std::function<void(ZIMODBSERVER&)> before;
    double expected;
  };
  const auto del = [](std::vector<int> recnos) {
    return [recnos](ZIMODBSERVER& s) {
      for (int r : recnos) {
        s.GOTO(r);
        s.DELETE();
      }
    };
  };
  const std::vector<Case> cases = {
      {"empty table", {}, nullptr, 1},
      {"last 41, natural order", {7, 41, 12}, nullptr, 42},
      {"last 41, other order", {7, 41, 12}, [](ZIMODBSERVER& s) { s.SETORDER("NAME"); }, 42},
      {"last -1", {-5, -1}, nullptr, 1},
      {"gap in the middle stays", {1, 2, 9}, del({2}), 10},
      {"deleted last record counts until the pack", {1, 2, 9}, del({3}), 10},
      {"all deleted counts until the pack", {4, 8}, del({1, 2}), 9},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    VERKAEUF s(makeTable(dir, "V.DBF", c.ids));
    ASSERT_TRUE(s.USED()) << c.what;
    if (c.before) c.before(s);
    const QString order = s.ORDERINFO(rt::ORDERINFO_NAME).toString();
    const qint64 count = s.RECCOUNT();
    ASSERT_TRUE(s.CREATEKEYAPPEND(kId, "s_id")) << c.what << " " << s.statusText().toStdString();
    EXPECT_EQ(key(s), c.expected) << c.what;
    EXPECT_EQ(s.RECCOUNT(), count + 1) << c.what;
    EXPECT_EQ(s.RECNO(), count + 1) << c.what;  // stands on the new record
    EXPECT_EQ(s.ORDERINFO(rt::ORDERINFO_NAME).toString(), order) << c.what;
    EXPECT_FALSE(s.notificationsSuspended()) << c.what;
    EXPECT_EQ(s.FIELDGET(Symbol("SEIT")).toDate(), rt::Date::fromYmd(2024, 5, 1)) << c.what;  // own APPEND ran
    s.FIELDPUT(Symbol("NAME"), Value("Neu"));
    EXPECT_TRUE(s.COMMIT()) << c.what;
  }
}

TEST(CreateKeyAppend, AfterThePackDeletedKeysAreFreeAgain) {
  struct Case {
    std::vector<double> ids;
    std::vector<int> deleted;
    double expected;
  };
  const std::vector<Case> cases = {{{1, 2, 9}, {3}, 3}, {{4, 8}, {1, 2}, 1}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = makeTable(dir, "V.DBF", c.ids);
    {
      ZIMODBSERVER s(path, Value(false));
      for (int r : c.deleted) {
        s.GOTO(r);
        s.DELETE();
      }
      ASSERT_TRUE(s.PACK()) << s.statusText().toStdString();
    }
    ZIMODBSERVER s(path);
    ASSERT_TRUE(s.CREATEKEYAPPEND(kId, "S_ID"));
    EXPECT_EQ(key(s), c.expected);
  }
}

TEST(CreateKeyAppend, TwoObjectsOnOneFileGetDifferentKeys) {
  QTemporaryDir dir;
  const QString path = makeTable(dir, "V.DBF", {1, 2, 3});
  ZIMODBSERVER a(path), b(path);
  ASSERT_TRUE(a.CREATEKEYAPPEND(kId, "S_ID"));
  ASSERT_TRUE(b.CREATEKEYAPPEND(kId, "S_ID"));  // before a's caller commits
  ASSERT_TRUE(a.CREATEKEYAPPEND(kId, "S_ID"));
  EXPECT_EQ(key(a), 6);
  EXPECT_EQ(key(b), 5);
  a.GOTO(4);
  EXPECT_EQ(key(a), 4);
  EXPECT_EQ(a.RECCOUNT(), 6);
}

TEST(CreateKeyAppend, RefusalsLeaveNoRecordAndNoKey) {
  rt::ScopedRecordingMessages boxes;
  struct Case {
    const char* what;
    std::vector<double> ids;
    int width;
    std::function<bool(VERKAEUF&)> call;
    int boxesShown;
  };
  const std::vector<Case> cases = {
      {"key past the field width", {5, 99}, 2, [](VERKAEUF& s) { return s.CREATEKEYAPPEND(kId, "S_ID"); }, 0},
      {"own APPEND refuses", {1}, 5,
       [](VERKAEUF& s) {
         s.refuse = true;
         return s.CREATEKEYAPPEND(kId, "S_ID");
       },
       0},
      {"unknown tag", {1}, 5, [](VERKAEUF& s) { return s.CREATEKEYAPPEND(kId, "NIXDA"); }, 1},
      {"text key field", {1}, 5, [](VERKAEUF& s) { return s.CREATEKEYAPPEND(Symbol("NAME"), "NAME"); }, 1},
      {"unknown field", {1}, 5, [](VERKAEUF& s) { return s.CREATEKEYAPPEND(Symbol("X_ID"), "S_ID"); }, 1},
  };
  for (const Case& c : cases) {
    boxes.clear();
    QTemporaryDir dir;
    VERKAEUF s(makeTable(dir, "V.DBF", c.ids, c.width));
    s.SETORDER("NAME");
    s.GOTOP();
    const qint64 recno = s.RECNO();
    EXPECT_FALSE(c.call(s)) << c.what;
    EXPECT_EQ(s.RECCOUNT(), qint64(c.ids.size())) << c.what;
    EXPECT_TRUE(s.STATUS().has_value() || s.refuse) << c.what;
    EXPECT_EQ(s.RECNO(), recno) << c.what;
    EXPECT_EQ(s.ORDERINFO(rt::ORDERINFO_NAME).toString(), QString("NAME")) << c.what;
    EXPECT_FALSE(s.notificationsSuspended()) << c.what;
    EXPECT_EQ(int(boxes.shown.size()), c.boxesShown) << c.what;
  }
  // The refusing class: a later plain call appends normally, and no record
  // carries a key that an earlier call handed out.
  QTemporaryDir dir;
  VERKAEUF s(makeTable(dir, "V.DBF", {1}));
  s.refuse = true;
  EXPECT_FALSE(s.CREATEKEYAPPEND(kId, "S_ID"));
  s.refuse = false;
  EXPECT_TRUE(s.APPEND());
  EXPECT_EQ(key(s), 0);  // a plain append carries no armed key
}

TEST(CreateKeyAppend, ReadOnlyTableRefuses) {
  QTemporaryDir dir;
  ZIMODBSERVER s(makeTable(dir, "V.DBF", {1}), Value(true), Value(true));
  EXPECT_FALSE(s.CREATEKEYAPPEND(kId, "S_ID"));
  EXPECT_EQ(s.RECCOUNT(), 1);
}

TEST(CreateKeyAppend, ClientsHearTheRecordThenTheAppend) {
  QTemporaryDir dir;
  ZIMODBSERVER s(makeTable(dir, "V.DBF", {1, 2}));
  Recorder r;
  s.REGISTERCLIENT(&r);
  ASSERT_TRUE(s.CREATEKEYAPPEND(kId, "S_ID"));
  EXPECT_EQ(r.codes, (std::vector<int>{rt::NOTIFY_RECORDCHANGE, rt::NOTIFY_INTENTTOMOVE, rt::NOTIFY_APPEND,
                                       rt::NOTIFY_FIELDCHANGE}));
}

TEST(Max, FieldTypesAndPointer) {
  struct Case {
    const char* what;
    std::vector<double> ids;
    Symbol field;
    Value expected;
  };
  const std::vector<Case> cases = {
      {"numbers", {3, 17, 12}, kId, Value(17)},
      {"only negative", {-3, -17}, kId, Value(0)},
      {"empty numeric", {}, kId, Value(0)},
      {"empty text", {}, Symbol("NAME"), Value(QString())},
      {"empty date", {}, Symbol("SEIT"), Value(rt::Date())},
      {"text", {3, 17, 12}, Symbol("NAME"), Value("N9        ")},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ZIMODBSERVER s(makeTable(dir, "V.DBF", c.ids));
    s.SETORDER("NAME");
    if (!c.ids.empty()) s.GOTO(2);
    const qint64 recno = s.RECNO();
    Recorder r;
    s.REGISTERCLIENT(&r);
    const Value got = s.MAX(c.field);
    EXPECT_TRUE(got.exactlyEquals(c.expected)) << c.what << ": " << got.debugString().toStdString();
    EXPECT_EQ(s.RECNO(), recno) << c.what;
    EXPECT_EQ(r.codes, std::vector<int>{rt::NOTIFY_RECORDCHANGE}) << c.what;
  }
  QTemporaryDir dir;
  ZIMODBSERVER s(makeTable(dir, "V.DBF", {1, 2}));
  s.GOTO(1);
  s.FIELDPUT(Symbol("SEIT"), Value(rt::Date::fromYmd(2020, 1, 1)));
  s.GOTO(2);
  s.FIELDPUT(Symbol("SEIT"), Value(rt::Date::fromYmd(2019, 1, 1)));
  EXPECT_EQ(s.MAX(Symbol("SEIT")).toDate(), rt::Date::fromYmd(2020, 1, 1));
  s.GOTO(1);
  s.DELETE();
  EXPECT_EQ(s.MAX(kId).toNumber(), 2);
  s.GOTO(2);
  s.DELETE();
  EXPECT_EQ(s.MAX(kId).toNumber(), 0);  // deleted records are not visited
}

#include <set>

#include <sys/wait.h>
#include <unistd.h>

TEST(CreateKeyAppend, TwoProcessesGetDifferentKeys) {
  QTemporaryDir dir;
  const QString path = makeTable(dir, "V.DBF", {1, 2});
  constexpr int kEach = 40;
  const auto run = [&path] {
    ZIMODBSERVER s(path);
    for (int i = 0; i < kEach; ++i) {
      if (!s.CREATEKEYAPPEND(kId, "S_ID")) return false;
      s.FIELDPUT(Symbol("NAME"), Value("p"));
      if (!s.COMMIT()) return false;
    }
    return s.CLOSE();
  };
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(run() ? 0 : 1);
  EXPECT_TRUE(run());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ZIMODBSERVER s(path);
  std::set<int> keys;
  for (s.GOTOP(); !s.EoF(); s.SKIP()) keys.insert(int(key(s)));
  EXPECT_EQ(s.RECCOUNT(), 2 + 2 * kEach);
  EXPECT_EQ(keys.size(), size_t(2 + 2 * kEach));
  EXPECT_EQ(*keys.rbegin(), 2 + 2 * kEach);
}
