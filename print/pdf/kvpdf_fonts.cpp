// KVPDF: core fonts, font selection and the font width tables.
#include "print/pdf/kvpdf.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 kMaxTableFileSize = 32000;

// A width table entry's key: "*", "'c'" or "chr(n)". Returns the code, -1
// for "*", or -2 for a key that names no code (ignored).
int codeOfKey(const QByteArray& key) {
  if (key == "*") return -1;
  if (key.size() >= 4 && key.left(4).toUpper() == "CHR(") {
    if (key.size() < 6 || !key.endsWith(')')) return -2;
    const QByteArray digits = key.mid(4, key.size() - 5);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return -2;
    bool ok = false;
    const int code = digits.toInt(&ok);
    return ok && code <= 255 ? code : -2;
  }
  if (key.startsWith('\'')) {
    if (key.size() < 2) return -2;
    return static_cast<unsigned char>(key[1]);
  }
  return -2;
}

void applyEntry(const QByteArray& entry, KVPDF::WidthTable& table,
                std::vector<QByteArray>* badEntries) {
  const qsizetype arrow = entry.indexOf("=>");
  if (arrow < 0) {
    if (badEntries) badEntries->push_back(entry);
    return;
  }
  const QByteArray key = entry.left(arrow);
  const auto width = static_cast<std::int16_t>(
      static_cast<int>(rt::Val(QString::fromLatin1(entry.mid(arrow + 2)))));
  const int code = codeOfKey(key);
  if (code == -1)
    table.fill(width);
  else if (code >= 0)
    table[code] = width;
}

}  // namespace

void parseFontWidthTable(const QByteArray& text, KVPDF::WidthTable& table,
                         std::vector<QByteArray>* badEntries) {
  QByteArray entry;
  bool inQuotes = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0;; ++i) {
    if (inQuotes && i < n) {
      char c = text[i];
      if (c == '\'') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < n) {
        c = text[++i];
      }
      entry += c;
      continue;
    }
    const bool atEnd = i >= n;
    const unsigned char c = atEnd ? 0 : static_cast<unsigned char>(text[i]);
    if (atEnd || c < 32 || c == ',') {
      if (!entry.isEmpty()) applyEntry(entry, table, badEntries);
      entry.clear();
      if (atEnd) break;
      continue;
    }
    if (c == '\'') {
      entry += char(c);
      inQuotes = true;
    } else if (c != ' ') {
      entry += char(c);
    }
  }
}

void KVPDF::ADDFONT_(const QString& key, const QString& name) {
  const QString upper = key.toUpper();
  for (auto& pair : COREFONTS) {
    if (pair.first == upper) {
      pair.second = name;
      return;
    }
  }
  COREFONTS.emplace_back(upper, name);
}

int KVPDF::FINDFONT_(const QString& key) const {
  const QString upper = key.toUpper();
  for (size_t i = 0; i < COREFONTS.size(); ++i)
    if (COREFONTS[i].first == upper) return int(i) + 1;
  return 0;
}

int KVPDF::FONTINDEX_(const QString& name, bool& isNew) {
  for (const FontRecord& f : FONTS) {
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
      isNew = false;
      return f.position;
    }
  }
  FontRecord record;
  record.name = name;
  record.position = int(FONTS.size()) + 1;
  FONTS.push_back(std::move(record));
  isNew = true;
  return FONTS.back().position;
}

void KVPDF::LOADFONTTABLE_(int position, const QString& family, const QString& style) {
  QString name = family.toLower();
  if (name == QLatin1String("times") || name == QLatin1String("helvetica") ||
      name == QLatin1String("courier"))
    name += style.toLower();
  name += QLatin1String(".ftb");
  const QString prefix = FONTPATH.isEmpty() ? defaultFontPath() : FONTPATH;
  const QString path = prefix + name;
  QString osPath = path;
  osPath.replace(QLatin1Char('\\'), QLatin1Char('/'));

  FontRecord& record = FONTS[size_t(position) - 1];
  record.widths = std::make_unique<WidthTable>();
  record.widths->fill(0);
  // After a failed step the table stays all zeros.
  if (!QFileInfo::exists(osPath)) {
    ERROR(QStringLiteral("File not found: ") + path);
    return;
  }
  QFile file(osPath);
  if (!file.open(QIODevice::ReadOnly)) {
    ERROR(QStringLiteral("Error opening file: ") + path);
    return;
  }
  const qint64 size = file.size();
  if (size > kMaxTableFileSize) ERROR(QStringLiteral("File too big: ") + path);
  const QByteArray text = file.readAll();
  file.close();
  if (text.size() < size) {
    ERROR(QStringLiteral("Error reading file: ") + path);
    return;
  }
  std::vector<QByteArray> bad;
  parseFontWidthTable(text, *record.widths, &bad);
  for (const QByteArray& entry : bad)
    ERROR(QStringLiteral("Error in font width table: ") + rt::fromAnsi(entry));
}

bool KVPDF::SETFONT_(const QString& familyIn, const QString& styleIn, double sizeIn) {
  QString family = familyIn.toLower();
  if (family.isEmpty()) family = FONTFAMILY;
  if (family == QLatin1String("arial")) family = QStringLiteral("helvetica");
  QString style = styleIn;
  if (family == QLatin1String("symbol") || family == QLatin1String("zapfdingbats")) style.clear();
  style = style.toUpper();
  if (style == QLatin1String("IB")) style = QStringLiteral("BI");
  const double size = sizeIn == 0 ? FONTSIZEPT : sizeIn;

  if (family == FONTFAMILY && style == FONTSTYLE && size == FONTSIZEPT) return true;
  const int core = FINDFONT_(family + style);
  if (core == 0) return false;
  bool isNew = false;
  const int position = FONTINDEX_(COREFONTS[size_t(core) - 1].second, isNew);
  if (isNew && !FONTS[size_t(position) - 1].widths) LOADFONTTABLE_(position, family, style);
  FONTFAMILY = family;
  FONTSTYLE = style;
  FONTSIZEPT = size;
  FONTSIZE = rt::Round(size / SCALE, 2);
  if (PAGE > 0) writeFontSelection(position);
  return true;
}

void KVPDF::writeFontSelection(int position) {
  OUT_(QStringLiteral("BT /F") + QString::number(position) + QLatin1Char(' ') +
       FMTREAL_(FONTSIZE, 2) + QStringLiteral(" Tf ET"));
}

void KVPDF::SETFONT(const QString& family, const QString& style, double size) {
  if (!SETFONT_(family, style, size))
    ERROR(QStringLiteral("Incorrect font family or style : ") + family + QLatin1Char(' ') + style);
}

void KVPDF::SETFONTSIZE_(double size) {
  if (size == FONTSIZEPT) return;
  const int core = FINDFONT_(FONTFAMILY + FONTSTYLE);
  if (core == 0) return;
  bool isNew = false;
  const int position = FONTINDEX_(COREFONTS[size_t(core) - 1].second, isNew);
  FONTSIZEPT = size;
  FONTSIZE = rt::Round(size / SCALE, 2);
  if (PAGE > 0) writeFontSelection(position);
}

void KVPDF::SETFONTSIZE(double size) { SETFONTSIZE_(size); }

const KVPDF::WidthTable* KVPDF::currentWidthTable() {
  if (FONTFAMILY.isEmpty()) return nullptr;
  const int core = FINDFONT_(FONTFAMILY + FONTSTYLE);
  if (core == 0) return nullptr;
  bool isNew = false;
  const int position = FONTINDEX_(COREFONTS[size_t(core) - 1].second, isNew);
  return FONTS[size_t(position) - 1].widths.get();
}

double KVPDF::GETSTRINGWIDTH_(const QByteArray& text, const WidthTable& table) const {
  long long sum = 0;
  for (char c : text) sum += table[static_cast<unsigned char>(c)];
  return double(sum) * FONTSIZE / 1000;
}

double KVPDF::GETSTRINGWIDTH(const QString& text) {
  const WidthTable* table = currentWidthTable();
  if (!table) return 0;
  return GETSTRINGWIDTH_(rt::toAnsi(text), *table);
}
