#include "game/about.h"

#include "game/qxwin.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gen {

ABOUT::ABOUT(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Über Quattrix"));
  setModal(true);
  // 266 x 169 dialog units of the 8-point dialog font.
  setFixedSize(266 * 3 / 2, 169 * 13 / 8);

  auto* top = new QHBoxLayout;
  auto icon = [this](int id, const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("controlId", id);
    l->setPixmap(ICO_QX::icon().pixmap(32, 32));
    return l;
  };
  auto text = [this](int id, const char* name, const QString& t, Qt::Alignment a) {
    auto* l = new QLabel(t, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("controlId", id);
    l->setAlignment(a);
    return l;
  };
  top->addWidget(icon(107, "ICO_QX"));
  top->addWidget(text(106, "THEFIXEDTEXT1", QStringLiteral("Viel Spass bei Spielen wünscht Ihnen"), Qt::AlignCenter), 1);
  top->addWidget(icon(105, "ICO_QX1"));

  FIRMA = text(100, "FIRMA", QStringLiteral("Firma"), Qt::AlignCenter);
  QFont big(QStringLiteral("Liberation Sans"), 10);
  FIRMA->setFont(big);
  auto* version = text(108, "THEFIXEDTEXT2", QStringLiteral("Version 2.1"), Qt::AlignCenter);
  auto* rules = text(104, "FIXEDTEXT7", QStringLiteral("Regeln"), Qt::AlignLeft);
  QFont bold(QStringLiteral("Liberation Sans"), 8);
  bold.setBold(true);
  rules->setFont(bold);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("PUSHBUTTON1"));
  ok->setProperty("controlId", 110);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FIRMA);
  layout->addWidget(version);
  layout->addWidget(rules);
  layout->addWidget(text(101, "FIXEDTEXT4", QStringLiteral("Sie spielen immer mit gelb, der Computer mit rot !"), Qt::AlignLeft));
  layout->addWidget(text(102, "FIXEDTEXT5", QStringLiteral("Wer zuerst 4 Steine seiner Farbe in eine Reihe (horitonzal,"), Qt::AlignLeft));
  layout->addWidget(text(103, "FIXEDTEXT6", QStringLiteral("vertikal oder diagonal) legen kann, hat gewonnen."), Qt::AlignLeft));
  layout->addStretch(1);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

}  // namespace gen

ABOUT::ABOUT(QWidget* owner) : gen::ABOUT(owner) {
  FIRMA->setText(QStringLiteral("Kellaris"));
}

void ABOUT::PUSHBUTTON1() { accept(); }
