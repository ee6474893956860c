#include "platform/outside/sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace platform {

SoundPlayer::~SoundPlayer() = default;

namespace {
SoundPlayer* g_player = nullptr;
}

SoundPlayer& soundPlayer() {
  static SystemSoundPlayer system;
  return g_player ? *g_player : system;
}

void setSoundPlayer(SoundPlayer* player) { g_player = player; }

bool isPlayableWave(const QString& file) {
  QFileInfo fi(file);
  return fi.isFile() && fi.isReadable() && fi.size() > 44;
}

void SystemSoundPlayer::play(const QString& file, bool wait) {
  if (!QCoreApplication::instance()) return;
  if (QMediaDevices::audioOutputs().isEmpty()) return;  // no device: silence
  if (!isPlayableWave(file)) {
    QApplication::beep();
    return;
  }
  // One effect per file, kept alive so that the sound plays on after return.
  static QHash<QString, QSoundEffect*> effects;
  QSoundEffect*& effect = effects[QFileInfo(file).absoluteFilePath()];
  if (!effect) {
    effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [e = effect] {
      if (e->status() == QSoundEffect::Error) QApplication::beep();
    });
    effect->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  }
  effect->play();
  if (wait) {
    QEventLoop loop;
    QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
      if (!effect->isPlaying()) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (effect->isPlaying() || effect->status() == QSoundEffect::Loading) loop.exec();
  }
}

}  // namespace platform
