#include "runtime/core/messages.h"

#include <gtest/gtest.h>

TEST(Messages, RecordingServiceRecordsAndAnswersAsScripted) {
  rt::ScopedRecordingMessages rec;
  rec.answers = {rt::MsgResult::No};
  EXPECT_EQ(rt::showMessage("Wirklich?", "Frage", rt::MsgIcon::Question, rt::MsgButtons::YesNo), rt::MsgResult::No);
  EXPECT_EQ(rt::showMessage("Noch einmal?", "Frage", rt::MsgIcon::Question, rt::MsgButtons::YesNo), rt::MsgResult::Yes);
  ASSERT_EQ(rec.shown.size(), 2u);
  EXPECT_EQ(rec.shown[0].caption, "Frage");
  EXPECT_EQ(rec.texts(), QStringList({"Wirklich?", "Noch einmal?"}));
}

TEST(Messages, WindowsStyleBitsRoundTrip) {
  // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
  auto r = rt::requestFromWinStyle("t", "c", 0x4 | 0x20 | 0x100);
  EXPECT_EQ(r.buttons, rt::MsgButtons::YesNo);
  EXPECT_EQ(r.icon, rt::MsgIcon::Question);
  EXPECT_EQ(r.defaultButton, 1);
  EXPECT_EQ(rt::defaultAnswer(r), rt::MsgResult::No);
  EXPECT_EQ(rt::winStyleOf(r), 0x124u);
}
