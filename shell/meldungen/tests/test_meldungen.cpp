/*
 * Captures both calls with rt::ScopedRecordingMessages in place of real boxes and checks the
 * requests they build. The last check on each covers the Windows style bits: 0 for a lone OK
 * without an icon, 16 for the error icon.
 */
#include "shell/meldungen/meldungen.h"

#include "runtime/core/messages.h"

#include <gtest/gtest.h>

TEST(Meldungen, WarningAndErrorAreUnownedAndPlain) {
  rt::ScopedRecordingMessages rec;
  meldungen::ACHTUNGWIN("Drucker nicht bereit !");
  meldungen::FEHLERWIN("Zeile 1\nZeile 2");
  ASSERT_EQ(rec.shown.size(), 2u);
  EXPECT_EQ(rec.shown[0].caption, "Achtung");
  EXPECT_EQ(rec.shown[0].text, "Drucker nicht bereit !");
  EXPECT_EQ(rec.shown[0].icon, rt::MsgIcon::None);
  EXPECT_EQ(rec.shown[0].buttons, rt::MsgButtons::Ok);
  EXPECT_EQ(rec.shown[0].owner, nullptr);
  EXPECT_EQ(rt::winStyleOf(rec.shown[0]), 0u);
  EXPECT_EQ(rec.shown[1].caption, "Fehler");
  EXPECT_EQ(rec.shown[1].text, "Zeile 1\nZeile 2");
  EXPECT_EQ(rec.shown[1].icon, rt::MsgIcon::Error);
  EXPECT_EQ(rec.shown[1].owner, nullptr);
  EXPECT_EQ(rt::winStyleOf(rec.shown[1]), 16u);
}
