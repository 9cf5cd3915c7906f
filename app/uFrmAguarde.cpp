#include "app/uFrmAguarde.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmAguarde::TfrmAguarde(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Processando..."));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), this);
    lblAguarde->setStyleSheet(QStringLiteral("font-weight: bold; color: navy; font-size: 16pt;"));
    lblAguarde->setAlignment(Qt::AlignCenter);
    LblMsg = new QLabel(this);
    LblMsg->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    LblMsg->setAlignment(Qt::AlignCenter);
    LblMsg->setWordWrap(true);
    LblMsg->hide();
    layout->addWidget(lblAguarde);
    layout->addWidget(LblMsg);
    setMinimumWidth(320);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmAguarde::Tick);
    Timer1->start();
}

void TfrmAguarde::Tick()
{
    static const QString palavra = QStringLiteral("AGUARDE");
    if (Cont >= 8) {
        lblAguarde->setText(QStringLiteral("AGUARDE..."));
        Cont = 0;
    } else {
        lblAguarde->setText(palavra.left(int(Cont)));
    }
    ++Cont;
}

QString TfrmAguarde::TextoAguarde() const
{
    return lblAguarde->text();
}

void TfrmAguarde::Mensagem(const QString& texto)
{
    LblMsg->setText(texto);
    LblMsg->setVisible(true);
}
