#include "app/uFrmAguarde.h"

#include "core/uErro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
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
    btnParar = new QPushButton(QStringLiteral("Parar"), this);
    btnParar->setObjectName(QStringLiteral("btnParar"));
    btnParar->setAutoDefault(false);
    btnParar->hide();
    connect(btnParar, &QPushButton::clicked, this, &TfrmAguarde::Interromper);
    layout->addWidget(lblAguarde);
    layout->addWidget(LblMsg);
    layout->addWidget(btnParar, 0, Qt::AlignHCenter);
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

const QString TfrmAguarde::kInterrompida = QStringLiteral("Impressão interrompida pelo operador.");

void TfrmAguarde::PermitirInterromper()
{
    FInterrompivel = true;
    btnParar->show();
    // An operation the operator may stop takes the keyboard: Esc stops it.
    raise();
    activateWindow();
}

void TfrmAguarde::Interromper()
{
    if (!FInterrompivel || FInterrompido)
        return;
    FInterrompido = true;
    btnParar->setEnabled(false);
}

void TfrmAguarde::VerificarInterrupcao(const TfrmAguarde* pAguarde)
{
    if (pAguarde && pAguarde->Interrompido())
        throw EErro(kInterrompida);
}

void TfrmAguarde::closeEvent(QCloseEvent* evento)
{
    // Only the operation closes its wait window: the operator's close (the
    // window manager's button) at most asks it to stop, and the program is
    // never left greyed under no window.
    if (evento->spontaneous()) {
        evento->ignore();
        Interromper();
        return;
    }
    // Not QDialog's own close, which would go through reject().
    evento->accept();
}

void TfrmAguarde::reject()
{
    Interromper();
}
