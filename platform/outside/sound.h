#pragma once
// Wave sounds. A missing or empty file gives the system beep instead (as the
// Windows call without SND_NODEFAULT did); with no audio device the program
// stays silent.
#include <QString>
#include <QStringList>

namespace platform {

class SoundPlayer {
 public:
  virtual ~SoundPlayer();
  // Plays `file`; `wait` returns only when it has finished.
  virtual void play(const QString& file, bool wait) = 0;
};

SoundPlayer& soundPlayer();
// Installs a player (not owned); nullptr restores the real one.
void setSoundPlayer(SoundPlayer* player);

// Whether a file is a playable wave file worth handing to the audio system
// (exists and holds more than a bare header).
bool isPlayableWave(const QString& file);

// Qt Multimedia.
class SystemSoundPlayer : public SoundPlayer {
 public:
  void play(const QString& file, bool wait) override;
};

class RecordingSoundPlayer : public SoundPlayer {
 public:
  QStringList played;  // "file" or "file (wait)"
  void play(const QString& file, bool wait) override { played << (wait ? file + " (wait)" : file); }
};

class ScopedRecordingSound : public RecordingSoundPlayer {
 public:
  ScopedRecordingSound() { setSoundPlayer(this); }
  ~ScopedRecordingSound() override { setSoundPlayer(nullptr); }
  ScopedRecordingSound(const ScopedRecordingSound&) = delete;
  ScopedRecordingSound& operator=(const ScopedRecordingSound&) = delete;
};

}  // namespace platform
