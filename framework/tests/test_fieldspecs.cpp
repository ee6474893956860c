#include "framework/fieldspecs.h"

#include "runtime/core/messages.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using rt::Symbol;
using rt::Value;

TEST(SharedFieldSpecs, Definitions) {
  struct Case {
    std::function<std::unique_ptr<rt::FIELDSPEC>()> make;
    QString type;
    int length, decimals;
    QString name, caption, description;
  };
  const std::vector<Case> cases = {
      {[] { return std::make_unique<EXISTINGFILE>(); }, "C", 30, 0, "", "", ""},
      {[] { return std::make_unique<EXISTINGPFADFILE>(); }, "C", 30, 0, "", "", ""},
      {[] { return std::make_unique<DEGU_TOTALPUNKTE>(); }, "N", 6, 2, "TOTALPUNKTE", "", "Gesammte Punktzahl"},
      {[] { return std::make_unique<DATEI>(); }, "C", 30, 0, "DATEI", "Datei", ""},
      {[] { return std::make_unique<NUMBER_6>(); }, "N", 6, 0, "NUMBER_6", "", ""},
      {[] { return std::make_unique<LAGER_KEY>(); }, "C", 11, 0, "LAGER_KEY", "",
       "Schlüsselbegriff für Lager aus W_ID+Jahr+FT_ID"},
  };
  for (const Case& c : cases) {
    auto s = c.make();
    EXPECT_EQ(s->TYPE(), c.type) << c.name.toStdString();
    EXPECT_EQ(s->LENGTH(), c.length) << c.name.toStdString();
    EXPECT_EQ(s->DECIMALS(), c.decimals) << c.name.toStdString();
    EXPECT_EQ(s->label().NAME(), c.name);
    EXPECT_EQ(s->label().CAPTION(), c.caption);
    EXPECT_EQ(s->label().DESCRIPTION(), c.description);
    EXPECT_TRUE(s->label().HELPCONTEXT().isEmpty());
    EXPECT_TRUE(s->PICTURE().isEmpty());
    EXPECT_EQ(s->MINLENGTH(), -1);
    EXPECT_FALSE(s->REQUIRED());
    EXPECT_TRUE(s->MIN().isNil() && s->MAX().isNil());
  }
  EXPECT_FALSE(DATEI().LENGTHMESSAGE().has_value());
  ASSERT_TRUE(EXISTINGFILE().LENGTHMESSAGE().has_value());
  EXPECT_EQ(EXISTINGFILE().LENGTHMESSAGE()->DESCRIPTION(), QString("nicht mehr als 30 Zeichen erlaubt"));
  EXPECT_EQ(EXISTINGFILE().check(Value(QString(31, u'a'))), QString("nicht mehr als 30 Zeichen erlaubt"));
}

TEST(SharedFieldSpecs, ExistingFileValidation) {
  rt::ScopedRecordingMessages boxes;
  QTemporaryDir dir;
  // The field rules take up to 30 characters: work with names relative
  // to the temporary folder, whatever the length of its path.
  const QString oldCwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const QString file = "a.txt";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  std::vector<std::unique_ptr<rt::FIELDSPEC>> specs;
  specs.push_back(std::make_unique<EXISTINGFILE>());
  specs.push_back(std::make_unique<EXISTINGPFADFILE>());
  for (auto& s : specs) {
    boxes.clear();
    EXPECT_TRUE(s->PERFORMVALIDATIONS(Value("")));
    EXPECT_TRUE(s->PERFORMVALIDATIONS(Value(file)));
    EXPECT_TRUE(boxes.shown.empty());
    const QString missing = "b.txt";
    // The hook shows its own box; the check carries no second text.
    EXPECT_EQ(s->check(Value(missing)), QString());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, missing + " ist kein existierendes File");
    EXPECT_EQ(boxes.shown[0].caption, QString("Fehler"));
  }
  QDir::setCurrent(oldCwd);
}
