#include "reports/uFrmRelatorioProdutividadeEntradaIndividualMensal.h"

#include "domain/receipt/uTEntradaConsultas.h"
#include "reports/uGrafico.h"

TfrmRelatorioProdutividadeEntradaIndividualMensal::TfrmRelatorioProdutividadeEntradaIndividualMensal(QWidget* parent)
    : TfrmRelatorioProdutividadeEntradaIndividual(QStringLiteral("TfrmRelatorioProdutividadeEntradaIndividualMensal"),
                                                  QStringLiteral("Relatório de Produtividade Individual - Mensal"),
                                                  QStringLiteral("Meses"), parent)
{
    chrRelatorio->DefinirLinhasGrade(false);
}

TDataPacket TfrmRelatorioProdutividadeEntradaIndividualMensal::Consultar(int ano, int codigoUsuario)
{
    return TEntradaConsultas::RelatorioProdutividadeIndividualMensal(ano, codigoUsuario);
}
