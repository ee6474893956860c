#pragma once
// The background of the main window's client area behind the child windows:
// the plain workspace, a picture stretched over the whole area, or a
// vertical gradient from cyan to black with a caption in its centre.
#include <QBrush>
#include <QImage>
#include <QObject>
#include <QString>

class QMdiArea;
class QPainter;
class QWidget;

enum class BackgroundMode { Plain = 0, Gradient = 1, Picture = 2 };

class MdiBackground : public QObject {
  Q_OBJECT
 public:
  explicit MdiBackground(QMdiArea* area);

  void setGradient(const QString& caption);
  // False (and nothing changes) when the file does not exist or cannot be read.
  bool setPicture(const QString& path);
  void setPlain();
  BackgroundMode mode() const { return mode_; }
  QString text() const { return text_; }

  // The painters, open for tests.
  static void paintGradient(QPainter& p, int width, int height);
  static void paintCaption(QPainter& p, const QRect& rect, const QString& caption, int dpiY);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply();
  QMdiArea* area_;
  // The viewport the filter sits on, kept apart from the area: while the area
  // is being destroyed it is no longer a scroll area, yet its viewport still
  // sends events through this filter on its way out.
  QWidget* viewport_;
  BackgroundMode mode_ = BackgroundMode::Plain;
  QString text_;
  QImage picture_;
  QBrush plainBrush_;
};
