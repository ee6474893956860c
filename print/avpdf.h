#pragma once
// The PDF document of a list report's PDF preview: the PDF writer with the
// report's device coordinates (origin bottom left, y up) mapped onto the
// whole page in points.
#include "print/pdf/kvpdf.h"

#include <QString>

class AVPDF : public KVPDF {
 public:
  explicit AVPDF(const rt::Value& orientation = {}, const rt::Value& fontPath = {}, const rt::Value& imagePath = {});

  double FAKTORX = 1;
  double FAKTORY = 1;

  void SETFAKTOR(double deviceWidth, double deviceHeight);
  double PAGEWIDTH() const { return WIDTHPT; }
  double PAGEHEIGHT() const { return HEIGHTPT; }
  double LINEHEIGHT() const { return FONTSIZEPT; }
  void BOX(double x, double y, double width, double height, const QString& style);
  void DRAWLINE(double x1, double y1, double x2, double y2);
  void AVDRAWTEXT(double x, double y, const QString& text);
  double GETSTRINGWIDTHINPRINTUNITS(const QString& text);
};
