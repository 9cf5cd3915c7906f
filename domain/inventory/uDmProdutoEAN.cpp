#include "domain/inventory/uDmProdutoEAN.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

const QString TdmProdutoEAN::qryListarEANs = QStringLiteral(
    "SELECT cdEAN, nmEAN, Principal, qtEAN FROM tbProdutoEAN WHERE cdProduto = :pCdProduto");

const QString TdmProdutoEAN::qryPesquisar = QStringLiteral(
    "SELECT cdEAN FROM tbProdutoEAN WHERE nmEAN = :pNmEAN ORDER BY cdEAN LIMIT 1");

const QString TdmProdutoEAN::qrySalvarLimparPrincipal = QStringLiteral(
    "UPDATE tbProdutoEAN SET Principal = 0 WHERE cdProduto = :pCdProduto");

const QString TdmProdutoEAN::qrySalvarProximoCodigo = QStringLiteral(
    "SELECT COALESCE(MAX(cdEAN), 0) + 1 FROM tbProdutoEAN");

const QString TdmProdutoEAN::qrySalvarInserir = QStringLiteral(
    "INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) "
    "VALUES (:pCdEAN, :pCdProduto, :pNmEAN, :pPrincipal, :pQtEAN)");

// The product of a barcode never changes.
const QString TdmProdutoEAN::qrySalvarAtualizar = QStringLiteral(
    "UPDATE tbProdutoEAN SET nmEAN = :pNmEAN, Principal = :pPrincipal, qtEAN = :pQtEAN "
    " WHERE cdEAN = :pCdEAN AND cdProduto = :pCdProduto");

const QString TdmProdutoEAN::qryExcluir = QStringLiteral("DELETE FROM tbProdutoEAN WHERE cdEAN = :pCdEAN");

TDataPacket TdmProdutoEAN::ListarEANs(qint64 pCdProduto)
{
    return Cnt().Consultar(qryListarEANs, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           {Campo(QStringLiteral("cdEAN"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEAN"), TFieldType::ftString),
                            Campo(QStringLiteral("Principal"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtEAN"), TFieldType::ftInteger)});
}

int TdmProdutoEAN::Pesquisar(const QString& pNmEAN)
{
    return Cnt().Escalar(qryPesquisar, {{QStringLiteral("pNmEAN"), pNmEAN}}, 0).toInt();
}

void TdmProdutoEAN::LimparPrincipal(qint64 pCdProduto)
{
    Cnt().Executar(qrySalvarLimparPrincipal, {{QStringLiteral("pCdProduto"), pCdProduto}});
}

int TdmProdutoEAN::ProximoCodigo()
{
    return Cnt().Escalar(qrySalvarProximoCodigo, {}, 1).toInt();
}

void TdmProdutoEAN::Inserir(int pCdEAN, qint64 pCdProduto, const QString& pNmEAN, bool pPrincipal, int pQtEAN)
{
    Cnt().Executar(qrySalvarInserir, {{QStringLiteral("pCdEAN"), pCdEAN},
                                      {QStringLiteral("pCdProduto"), pCdProduto},
                                      {QStringLiteral("pNmEAN"), pNmEAN},
                                      {QStringLiteral("pPrincipal"), pPrincipal ? 1 : 0},
                                      {QStringLiteral("pQtEAN"), pQtEAN}});
}

int TdmProdutoEAN::Atualizar(int pCdEAN, qint64 pCdProduto, const QString& pNmEAN, bool pPrincipal, int pQtEAN)
{
    return Cnt().Executar(qrySalvarAtualizar, {{QStringLiteral("pCdEAN"), pCdEAN},
                                               {QStringLiteral("pCdProduto"), pCdProduto},
                                               {QStringLiteral("pNmEAN"), pNmEAN},
                                               {QStringLiteral("pPrincipal"), pPrincipal ? 1 : 0},
                                               {QStringLiteral("pQtEAN"), pQtEAN}});
}

int TdmProdutoEAN::Excluir(int pCdEAN)
{
    return Cnt().Executar(qryExcluir, {{QStringLiteral("pCdEAN"), pCdEAN}});
}
