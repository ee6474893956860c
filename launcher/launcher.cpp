#include "launcher/launcher.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtEndian>

std::array<int, 2> GETBMPDIM(const QString& fileName) {
  std::array<int, 2> size{0, 0};
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return size;
  auto readAt = [&f](qint64 offset, int& into) {
    char bytes[4];
    if (f.seek(offset) && f.read(bytes, 4) == 4) into = qFromLittleEndian<qint32>(bytes);
  };
  readAt(18, size[0]);
  readAt(22, size[1]);
  return size;
}

namespace {
// Half of a whole number, rounded down (also below zero).
int halfDown(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

QRect splashPlacement(int sw, int sh, int pw, int ph) {
  return QRect(halfDown(sw) - halfDown(pw), halfDown(sh) - halfDown(ph), pw, ph);
}

SPLASH::SPLASH(const QString& pictureFile)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(pictureFile) {
  setWindowTitle(QStringLiteral("Mertano Start"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void SPLASH::paintEvent(QPaintEvent*) {
  if (!QFile::exists(picture_)) return;
  QImage image(picture_);
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), image);
}

void SPLASH::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  emit closed();
}

LAUNCHER::LAUNCHER(QString programDir) : dir_(std::move(programDir)) {}

LAUNCHER::~LAUNCHER() { delete splash_.data(); }

QString LAUNCHER::mainProgram() const { return QDir(dir_).absoluteFilePath(QStringLiteral("kell53")); }

QString LAUNCHER::pictureFile() const { return QDir(dir_).absoluteFilePath(QStringLiteral("KLLOGO.BMP")); }

void LAUNCHER::PAINTBITMAP() {
  if (splash_ && QFile::exists(pictureFile())) splash_->update();
}

// Started by its absolute path in the launcher's own directory, with an
// (empty) argument list and no shell, and not waited for. A program that
// cannot be started is not reported.
void LAUNCHER::startMainProgram() {
  started_ = QProcess::startDetached(mainProgram(), QStringList());
}

int LAUNCHER::START() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
  const auto picture = GETBMPDIM(pictureFile());

  splash_ = new SPLASH(pictureFile());
  splash_->setGeometry(splashPlacement(screenSize.width(), screenSize.height(), picture[0], picture[1]));
  connect(splash_, &SPLASH::closed, this, [this] { splashGone_ = true; });
  splash_->show();
  PAINTBITMAP();

  // First wait: until the 2000 ms timer, or until the splash is closed.
  {
    QEventLoop loop;
    QTimer first;
    first.setSingleShot(true);
    connect(&first, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(splash_, &SPLASH::closed, &loop, &QEventLoop::quit);
    first.start(kFirstWaitMs);
    if (!splashGone_) loop.exec();
  }

  startMainProgram();
  QCoreApplication::processEvents();

  // Second wait: 30 ticks of 100 ms. With the splash closed early there is
  // nothing left to wait for, so the launcher ends at once.
  if (!splashGone_) {
    QEventLoop loop;
    QTimer tick;
    quint16 ticks = 0;
    connect(&tick, &QTimer::timeout, &loop, [&] {
      if (++ticks == kTicks) loop.quit();
    });
    connect(splash_, &SPLASH::closed, &loop, &QEventLoop::quit);
    tick.start(kTickMs);
    if (!splashGone_) loop.exec();
  }
  return 0;
}
