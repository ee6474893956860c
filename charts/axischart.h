#pragma once
// KOORDINATENGRAFIK: the chart window with a coordinate system, base of the
// bar charts and the XY chart. Each assignment of values works out a rounded
// scale that covers them, writes five y tick texts for it and makes a new
// coordinate system; the axes follow every resize of the shown window.
#include "charts/axes.h"
#include "charts/wgrafik.h"

#include <memory>

// The y scale: lower and upper bound.
struct Scale {
  int lower = 0;
  int upper = 0;
  friend bool operator==(const Scale&, const Scale&) = default;
};

// The scale of the values: the upper bound from the largest stack (the
// largest single value on an XY chart, never below 0), the lower bound from
// the smallest single value, both rounded outward to a few steps.
Scale scaleOf(const ChartValues& values, bool xyChart);
// The five y tick texts of a scale, each ten characters wide, right-aligned:
// the amounts at the quarters of the scale, with the decimals they need.
QStringList scaleTexts(const Scale& scale);
// The height above the x axis of a value on a y axis `axisLength` long.
int valueHeight(double value, const Scale& scale, int axisLength);

class KOORDINATENGRAFIK : public WGRAFIK {
  Q_OBJECT
 public:
  explicit KOORDINATENGRAFIK(rt::SHELLWINDOW* owner, std::shared_ptr<rt::PRINTINGDEVICE> device = nullptr);
  ~KOORDINATENGRAFIK() override;

  void setWERTE(ChartValues values) override;
  void KOORDINATENEINTEILEN();
  Scale SKALADEFINITION() const { return scaleOf(values_, xyChart()); }
  const Scale& YACHSENSKALA() const { return scale_; }
  // The coordinate system, made when there is none yet.
  KOORDINATENSYSTEM& koordinatenSystem();
  const KOORDINATENSYSTEM* koordinaten() const { return koord_.get(); }

  void EXPOSE() override;
  void RESIZE() override;
  void PRINTELEMENTS() override;

 protected:
  virtual bool xyChart() const { return false; }
  // True when an entry holds more numbers than there are colours.
  bool moreSeriesThanColours(const ChartValues& values) const;
  // Stores values unless they hold more series than colours: those are
  // refused with a message and end the chart.
  void setSeriesValues(ChartValues values);
  // Height above the x axis of a value on the current y axis.
  int heightOf(double value) const;
  std::unique_ptr<KOORDINATENSYSTEM> koord_;

 private:
  Scale scale_;
};
