#pragma once
// The start program: shows the splash picture KLLOGO.BMP in a borderless
// window in the middle of the screen, starts the main program two seconds
// later and ends itself three seconds after that.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

// {width, height} of a BMP file from its bitmap info header (the signed
// little-endian numbers at bytes 18 and 22); {0, 0} when it cannot be read.
std::array<int, 2> GETBMPDIM(const QString& fileName);

// The splash window's rectangle (Qt's upper-left origin, as the screen's):
// centred, each half rounded down.
QRect splashPlacement(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight);

// The splash window: white, no frame, above other windows; paints the
// picture scaled to fill it. Closing it ends the launcher's waits.
class SPLASH : public QWidget {
  Q_OBJECT
 public:
  explicit SPLASH(const QString& pictureFile);
 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QString picture_;
};

class LAUNCHER : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFirstWaitMs = 2000;  // timer 1206
  static constexpr int kTickMs = 100;        // timer 1205
  static constexpr int kTicks = 30;

  // `programDir`: the launcher's own directory, which holds the picture and
  // the main program.
  explicit LAUNCHER(QString programDir);
  ~LAUNCHER() override;

  // Runs the three phases; returns when the launcher ends.
  int START();

  QString mainProgram() const;
  QString pictureFile() const;
  SPLASH* splash() const { return splash_; }
  bool mainProgramStarted() const { return started_; }

 private:
  void PAINTBITMAP();
  void startMainProgram();

  QString dir_;
  QPointer<SPLASH> splash_;
  bool splashGone_ = false;
  bool started_ = false;
};
