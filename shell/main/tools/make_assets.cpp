// Makes the program's own assets: the two sounds of the message boxes and the
// probe pictures that the directory check looks for. Everything is drawn or
// synthesised here; nothing is copied from elsewhere.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

// 16-bit mono PCM at 22050 Hz.
bool writeWave(const QString& path, const std::vector<double>& samples) {
  const quint32 rate = 22050, dataBytes = quint32(samples.size() * 2);
  QByteArray b;
  auto u32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
  auto u16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
  b.append("RIFF");
  u32(36 + dataBytes);
  b.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  b.append("data");
  u32(dataBytes);
  for (double s : samples) u16(quint16(qint16(std::lround(std::clamp(s, -1.0, 1.0) * 32000))));
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

std::vector<double> plopp() {
  // A short pop: a falling tone with a fast decay.
  std::vector<double> s(size_t(22050 * 0.12));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / 22050;
    phase += 2 * M_PI * (900 - 5000 * t) / 22050;
    s[i] = 0.8 * std::sin(phase) * std::exp(-t * 35);
  }
  return s;
}

std::vector<double> kling() {
  // A small bell: two partials ringing out.
  std::vector<double> s(size_t(22050 * 0.7));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / 22050;
    s[i] = (0.55 * std::sin(2 * M_PI * 1320 * t) + 0.3 * std::sin(2 * M_PI * 2640 * 1.01 * t)) * std::exp(-t * 6);
  }
  return s;
}

bool writeFlagPicture(const QString& path) {
  // A probe picture: a shield in yellow and red, divided vertically.
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(QRect(8, 8, 24, 48), QColor(230, 200, 0));
  p.fillRect(QRect(32, 8, 24, 48), QColor(200, 20, 30));
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(QRect(8, 8, 48, 48));
  p.end();
  return img.save(path, "BMP");
}

bool writeLabelPicture(const QString& path) {
  // A probe label: a cream sheet with a frame and a stylised grape.
  QImage img(120, 160, QImage::Format_RGB32);
  img.fill(QColor(250, 244, 225));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 20, 40), 3));
  p.drawRect(QRect(6, 6, 108, 148));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 20, 70));
  const int rows[] = {4, 3, 2, 1};
  int y = 40;
  for (int n : rows) {
    for (int i = 0; i < n; ++i) p.drawEllipse(QPoint(60 - (n - 1) * 8 + i * 16, y), 8, 8);
    y += 14;
  }
  p.end();
  return img.save(path, "BMP");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets <dir>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const char* sub : {"KLANG", "BILDER", "Labels"}) out.mkpath(sub);
  bool ok = writeWave(out.filePath("KLANG/PLOPP.WAV"), plopp());
  ok = writeWave(out.filePath("KLANG/KLING.WAV"), kling()) && ok;
  ok = writeFlagPicture(out.filePath("BILDER/CH_GENF.BMP")) && ok;
  ok = writeLabelPicture(out.filePath("Labels/CRISTALLO.BMP")) && ok;
  return ok ? 0 : 1;
}
