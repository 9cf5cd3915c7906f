#include "reports/uFrmRelatorioProdutividadeEntradaIndividualDiario.h"

#include "core/platform/uRelogio.h"
#include "domain/receipt/uTEntradaConsultas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TfrmRelatorioProdutividadeEntradaIndividualDiario::TfrmRelatorioProdutividadeEntradaIndividualDiario(QWidget* parent)
    : TfrmRelatorioProdutividadeEntradaIndividual(QStringLiteral("TfrmRelatorioProdutividadeEntradaIndividualDiario"),
                                                  QStringLiteral("Relatório de Produtividade Individual - Diário"),
                                                  QStringLiteral("Dias"), parent)
{
    cbbMes = new QComboBox(this);
    cbbMes->setObjectName(QStringLiteral("cbbMes"));
    cbbMes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                      QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                      QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                      QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    cbbMes->setCurrentIndex(TRelogio::Hoje().month() - 1);
    Filtros()->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 1);
    Filtros()->addWidget(cbbMes, 1, 1);
    connect(cbbMes, &QComboBox::currentIndexChanged, this,
            &TfrmRelatorioProdutividadeEntradaIndividualDiario::PeriodoAlterado);
}

TDataPacket TfrmRelatorioProdutividadeEntradaIndividualDiario::Consultar(int ano, int codigoUsuario)
{
    return TEntradaConsultas::RelatorioProdutividadeIndividualDiario(cbbMes->currentIndex() + 1, ano, codigoUsuario);
}
