#include "shell/services/globals.h"
#include "shell/services/shellboxes.h"

#include "platform/outside/sound.h"
#include "runtime/core/messages.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ShellBoxes, WarningAndErrorPlayTheirSoundFirstWhenSoundsAreOn) {
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingSound sound;
  KLANGVERZEICHNIS = "/kell/Sound/";
  KLANGEIN = false;
  ACHTUNGWIN("leise");
  EXPECT_TRUE(sound.played.isEmpty());
  KLANGEIN = true;
  ACHTUNGWIN("Achtung!");
  FEHLERWIN("Zeile 1\nZeile 2");
  EXPECT_EQ(sound.played, QStringList({"/kell/Sound/PLOPP.WAV", "/kell/Sound/KLING.WAV"}));
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[1].caption, "Achtung");
  EXPECT_EQ(boxes.shown[1].icon, rt::MsgIcon::None);
  EXPECT_EQ(rt::winStyleOf(boxes.shown[1]), 0u);
  EXPECT_EQ(boxes.shown[2].caption, "Fehler");
  EXPECT_EQ(rt::winStyleOf(boxes.shown[2]), 16u);
  EXPECT_EQ(boxes.shown[2].text, "Zeile 1\nZeile 2");
  KLANGEIN = false;
}

TEST(ShellBoxes, OwnerIsTheMainWindowOnceKnownAndTheQuestionIsYesOnly) {
  static int argc = 1;
  static char name[] = "t";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  rt::ScopedRecordingMessages boxes;
  HAUPTFENSTERHANDLE = nullptr;
  ACHTUNGWIN("früh");
  QWidget main;
  HAUPTFENSTERHANDLE = &main;
  FEHLERWIN("später");
  EXPECT_EQ(boxes.shown[0].owner, nullptr);
  EXPECT_EQ(boxes.shown[1].owner, &main);
  boxes.answers = {rt::MsgResult::Yes, rt::MsgResult::No};
  EXPECT_TRUE(FRAGEJNBOX(&main, "Programm beenden", "Wollen Sie Kellaris wirklich beenden ?"));
  EXPECT_FALSE(FRAGEJNBOX(&main, "Programm beenden", "Wollen Sie Kellaris wirklich beenden ?"));
  EXPECT_EQ(rt::winStyleOf(boxes.shown[2]), 4u);
  EXPECT_EQ(boxes.shown[2].caption, "Programm beenden");
  HAUPTFENSTERHANDLE = nullptr;
}

TEST(Globals, LiteralsAndColours) {
  EXPECT_EQ(REGKEYROOT, "HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\");
  EXPECT_EQ(PRODUKTNAME, "Kellaris");
  setGlobalColours();
  EXPECT_EQ(FARBEHELLGELB, rt::COLOR(251, 245, 153));
  EXPECT_EQ(FARBEHELLROT, rt::COLOR(255, 210, 210));
  EXPECT_EQ(FARBEHELLGRAU, rt::COLOR(210, 210, 210));
}
