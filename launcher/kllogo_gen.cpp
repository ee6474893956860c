// Draws the launcher's splash picture KLLOGO.BMP (400 x 300, 24 bits) at
// build time: a cellar vault, a wine bottle and glass, and the product name.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// The output path is the first argument. The exit code is 2 when it is missing, 1 when the picture
// cannot be saved and 0 otherwise.
int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  QGuiApplication app(argc, argv);
  QImage image(400, 300, QImage::Format_RGB888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(92, 16, 36));
  sky.setColorAt(1, QColor(28, 6, 12));
  // A new QImage holds uninitialized pixels, so the gradient has to cover the whole rectangle
  // first.
  p.fillRect(image.rect(), sky);

  // The vault of the cellar.
  p.setPen(QPen(QColor(170, 120, 70), 6));
  p.setBrush(Qt::NoBrush);
  // Qt counts angles in sixteenths of a degree, so this is the upper half of an ellipse centred at
  // (200, 190). The posts below start at that height and run from x = 20 to 20 + 8 * 45 = 380, the
  // two ends of the arc.
  p.drawArc(QRect(20, 40, 360, 300), 0, 180 * 16);
  p.setPen(QPen(QColor(120, 80, 45), 2));
  for (int i = 0; i < 9; ++i) p.drawLine(20 + i * 45, 190, 20 + i * 45, 300);

  // A bottle.
  QPainterPath bottle;
  bottle.moveTo(95, 270);
  bottle.lineTo(95, 170);
  bottle.cubicTo(95, 145, 112, 140, 112, 118);
  bottle.lineTo(112, 80);
  bottle.lineTo(128, 80);
  bottle.lineTo(128, 118);
  bottle.cubicTo(128, 140, 145, 145, 145, 170);
  bottle.lineTo(145, 270);
  bottle.closeSubpath();
  p.setPen(QPen(QColor(10, 40, 20), 2));
  p.setBrush(QColor(20, 80, 40));
  p.drawPath(bottle);
  p.setBrush(QColor(235, 225, 200));
  p.drawRect(100, 195, 40, 45);

  // A glass with wine.
  QRadialGradient wine(300, 180, 40);
  wine.setColorAt(0, QColor(200, 30, 60));
  wine.setColorAt(1, QColor(110, 10, 30));
  p.setPen(QPen(QColor(230, 230, 240), 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(265, 120, 70, 90));
  p.setBrush(wine);
  // The chord spans 190 to 350 degrees, so both ends lie 10 degrees below the middle of the bowl
  // and the closing line is level.
  p.drawChord(QRect(265, 120, 70, 90), 190 * 16, 160 * 16);
  p.drawLine(300, 210, 300, 260);
  p.drawLine(280, 262, 320, 262);

  p.setPen(QColor(250, 230, 170));
  QFont title(QStringLiteral("Liberation Serif"), 30, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(0, 10, 400, 50), Qt::AlignCenter, QStringLiteral("Kellaris"));
  QFont sub(QStringLiteral("Liberation Sans"), 11);
  p.setFont(sub);
  p.drawText(QRect(0, 55, 400, 24), Qt::AlignCenter, QStringLiteral("Ihr Weinkeller  ·  Version 5.30"));
  // The painter has to let go of the image before it is saved.
  p.end();
  return image.save(QString::fromLocal8Bit(argv[1]), "BMP") ? 0 : 1;
}
