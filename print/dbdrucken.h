#pragma once
// The generic table printout behind every data window's Print command: every
// field of every record, one column per field, the field names as captions.
#include "print/printer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace rt {
class DBSERVER;
}

// One column of the generic printout.
struct DbDruckenField {
  QString name, caption, type;
  int width = 0, decimals = 0;
  int column = 0, line = 0;
  int memoNext = 1;  // next memo line still to print
};

class DBDRUCKEN : public rt::PRINTER {
 public:
  // The device: the given surface, or the default one when none is given.
  DBDRUCKEN(QWidget* owner, rt::DBSERVER* table, const QString& jobName, bool centre,
            std::shared_ptr<rt::PrintSurface> device = {});

  bool STATUSOK = true;
  int MARGIN = 2;
  int SPALTENABSTAND = 2;
  double ZEILENABSTAND = 0.1;
  bool AUSRICHTUNG = false;
  rt::FontPtr OTITELFONT, OUEBERFONT, ONORMALFONT;
  QString KOPFTEXT1 = QStringLiteral(" "), KOPFTEXT2 = QStringLiteral(" ");

  // Prints the whole table and destroys the printout.
  virtual void START();
  bool PRINTEREXPOSE(int page) override;

  void DBSTRUCTERMITTELN();
  // The column layout of a table's structure.
  std::vector<DbDruckenField> layout(rt::DBSERVER* table, bool centre) const;
  void ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  void PRINTKOPF(const QString& title);
  void DBTEXTPRINT(int column, int y, const QString& text);
  void DBTEXTPRINTRIGHT(int y, const QString& text);
  void DBTEXTPRINTCENTER(int y, const QString& text);
  void DBTEXTPRINTCENTERBOX(int y, const QString& text);
  // Prints the memo's lines from line `next` downwards; returns the next
  // line still to print (1 when the memo is done) and the y of the last line
  // printed in `lastY` (unchanged when none was).
  int DBMEMOPRINT(int column, int y, const QString& memo, int width, int next, int& lastY);

  using Field = DbDruckenField;
  const std::vector<Field>& fields() const { return fields_; }
  int ZEICHENPROZEILE() const { return zeichenProZeile_; }
  int ZEILENHOEHE() const { return zeilenHoehe_; }
  int ZEICHENBREITE() const { return zeichenBreite_; }

 protected:
  // The title of the page header: the table's file name.
  QString tableName() const;
  // One record at YPOS; true when it is finished (no memo continues).
  bool printRecord();
  bool printRecord(rt::DBSERVER* table, std::vector<Field>& fields);
  // Puts the tables back where they were (before the printout goes).
  virtual void restorePositions();
  bool roomFor(int lines) const { return ypos_ - lines * zeilenHoehe_ >= 0; }

  QPointer<QWidget> owner_;
  rt::DBSERVER* tabelle_ = nullptr;
  qint64 startSatz_ = 0;
  rt::FontPtr basisFont_;
  std::vector<Field> fields_;
  int zeilenHoehe_ = 0, zeichenBreite_ = 0, seitenHoehe_ = 0, zeichenProZeile_ = 1;
  int ypos_ = 0, seite_ = 0;
  bool endPending_ = false;
};

// The object the data window's Print command creates by the symbol
// "DBDRUCKEN": arguments {owner, table (DBSERVER*), job name, centre}.
class DbDruckenJob : public QObject {
  Q_OBJECT
 public:
  DbDruckenJob(QWidget* owner, rt::DBSERVER* table, const QString& jobName, bool centre);
  ~DbDruckenJob() override;
  Q_INVOKABLE bool STATUSOK() const;
  Q_INVOKABLE void START();
  DBDRUCKEN* printout() const { return printout_.get(); }

 private:
  std::unique_ptr<DBDRUCKEN> printout_;
};

// Registers the print engine's classes with the class registry.
void registerPrintClasses();
