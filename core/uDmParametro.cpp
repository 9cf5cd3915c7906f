#include "core/uDmParametro.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

TParams Validades(int pNovo, const QVariant& pAntigo)
{
    return {{QStringLiteral("pNovo"), pNovo}, {QStringLiteral("pAntigo"), pAntigo}};
}
}  // namespace

// Parameter names compare without regard to case, as on the server; should
// two rows differ only in case, the exact spelling wins.
const QString TdmParametro::qryPegarParametro = QStringLiteral(
    "SELECT vlParametro FROM tbParametro WHERE UPPER(nmParametro) = UPPER(:pNmParametro) "
    "ORDER BY CASE WHEN nmParametro = :pNmParametro THEN 0 ELSE 1 END LIMIT 1");

const QString TdmParametro::qrySalvarParametro = QStringLiteral(
    "UPDATE tbParametro SET vlParametro = :pVlParametro WHERE cdParametro = :pCdParametro");

const QString TdmParametro::qryAtualizarParametros = QStringLiteral(
    "SELECT cdParametro, nmParametro, vlParametro, vlParametro AS vlAntigo FROM tbParametro ORDER BY cdParametro");

const QString TdmParametro::qryValidadeMinimaFornecedor = QStringLiteral(
    "UPDATE tbFornecedor SET ValidadeMinima = :pNovo "
    "WHERE ValidadeMinima = CAST(:pAntigo AS INTEGER) OR ValidadeMinima IS NULL");

const QString TdmParametro::qryValidadeMinimaEntradaProduto = QStringLiteral(
    "UPDATE tbProduto SET ValidadeMinimaEntrada = :pNovo "
    "WHERE ValidadeMinimaEntrada = CAST(:pAntigo AS INTEGER) OR ValidadeMinimaEntrada IS NULL");

const QString TdmParametro::qryValidadeMinimaSaidaProduto = QStringLiteral(
    "UPDATE tbProduto SET ValidadeMinimaSaida = :pNovo "
    "WHERE ValidadeMinimaSaida = CAST(:pAntigo AS INTEGER) OR ValidadeMinimaSaida IS NULL");

const QString TdmParametro::qryListarDestinatarios = QStringLiteral(
    "SELECT cdEmail, nmEmail FROM tbParametroIntegracaoEmail ORDER BY cdEmail");

// SQLite knows no TRUNCATE; a DELETE also goes back with the surrounding transaction.
const QString TdmParametro::qryLimparDestinatarios = QStringLiteral("DELETE FROM tbParametroIntegracaoEmail");

const QString TdmParametro::qryInserirDestinatario = QStringLiteral(
    "INSERT INTO tbParametroIntegracaoEmail (nmEmail) VALUES (:pNmEmail)");

std::optional<QString> TdmParametro::PegarParametro(const QString& pNmParametro)
{
    const TDataPacket p = Cnt().Consultar(qryPegarParametro, {{QStringLiteral("pNmParametro"), pNmParametro}},
                                          {Campo(QStringLiteral("vlParametro"), TFieldType::ftString)});
    if (p.IsEmpty())
        return std::nullopt;
    return p.Valor(0, 0).toString();
}

int TdmParametro::SalvarParametro(int pCdParametro, const QString& pVlParametro)
{
    return Cnt().Executar(qrySalvarParametro, {{QStringLiteral("pVlParametro"), pVlParametro},
                                               {QStringLiteral("pCdParametro"), pCdParametro}});
}

TDataPacket TdmParametro::AtualizarParametros()
{
    return Cnt().Consultar(qryAtualizarParametros, {},
                           {Campo(QStringLiteral("cdParametro"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmParametro"), TFieldType::ftString),
                            Campo(QStringLiteral("vlParametro"), TFieldType::ftString),
                            Campo(QStringLiteral("vlAntigo"), TFieldType::ftString)});
}

void TdmParametro::AtualizarValidadeMinimaEntrada(int pNovo, const QVariant& pAntigo)
{
    Cnt().Executar(qryValidadeMinimaFornecedor, Validades(pNovo, pAntigo));
    Cnt().Executar(qryValidadeMinimaEntradaProduto, Validades(pNovo, pAntigo));
}

void TdmParametro::AtualizarValidadeMinimaSaida(int pNovo, const QVariant& pAntigo)
{
    Cnt().Executar(qryValidadeMinimaSaidaProduto, Validades(pNovo, pAntigo));
}

TDataPacket TdmParametro::ListarDestinatarios()
{
    return Cnt().Consultar(qryListarDestinatarios, {},
                           {Campo(QStringLiteral("cdEmail"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmEmail"), TFieldType::ftString)});
}

void TdmParametro::LimparDestinatarios()
{
    Cnt().Executar(qryLimparDestinatarios);
}

void TdmParametro::InserirDestinatario(const QVariant& pNmEmail)
{
    Cnt().Executar(qryInserirDestinatario, {{QStringLiteral("pNmEmail"), pNmEmail}});
}
