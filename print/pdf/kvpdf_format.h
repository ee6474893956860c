#pragma once
// Number texts shared by the writer's source files.
#include <QByteArray>
#include <QString>

namespace kvpdf_detail {

// A y coordinate or height in the page's content: the page matrix does not
// invert the y axis, so the value is written negated ("-20" for 20; a
// negative value is written as its positive number, never as "--20").
QString negated(double value, int decimals);
// The same texts appended as bytes: FMTREAL_ and negated.
void appendReal(QByteArray& out, double value, int decimals);
void appendNegated(QByteArray& out, double value, int decimals);

}  // namespace kvpdf_detail
