#include "core/uDmHistorico.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// The history texts are declared 255 characters long: a longer remark is
// kept cut, never refused.
QString Cortar(const QString& s)
{
    return CortarCaracteres(s, 255);
}
}  // namespace

const QString TdmHistorico::qryInserir = QStringLiteral(
    "INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, Modulo, Versao) "
    "VALUES (:pCdUsuario, :pCdFuncao, :pCdRegistro, %1, :pObservacao, :pEstacao, :pModulo, :pVersao)");

const QString TdmHistorico::qryListarFuncoes = QStringLiteral(
    "SELECT cdFuncao, nmFuncao FROM tbFuncao WHERE Historico = 1 ORDER BY nmFuncao");

const QString TdmHistorico::qryPesquisar = QStringLiteral(
    "SELECT h.DataHora, u.nmUsuario, h.Observacao, h.Estacao, h.Modulo, h.Versao "
    "FROM tbHistorico h JOIN tbUsuario u ON u.cdUsuario = h.cdUsuario "
    "WHERE h.cdFuncao = :pCdFuncao AND h.cdRegistro = :pCdRegistro "
    "ORDER BY h.DataHora DESC, h.cdHistorico DESC");

void TdmHistorico::Inserir(int pCdUsuario, int pCdFuncao, qint64 pCdRegistro, const QDateTime& pDataHora,
                           const QString& pObservacao, const QString& pEstacao, const QString& pModulo,
                           const QString& pVersao)
{
    TConexao& cnt = Cnt();
    cnt.Executar(qryInserir.arg(cnt.Dialeto().ParamDataHora(QStringLiteral(":pDataHora"))),
                 {{QStringLiteral("pCdUsuario"), pCdUsuario},
                  {QStringLiteral("pCdFuncao"), pCdFuncao},
                  {QStringLiteral("pCdRegistro"), pCdRegistro},
                  {QStringLiteral("pDataHora"), pDataHora},
                  {QStringLiteral("pObservacao"), Cortar(pObservacao)},
                  {QStringLiteral("pEstacao"), Cortar(pEstacao)},
                  {QStringLiteral("pModulo"), Cortar(pModulo)},
                  {QStringLiteral("pVersao"), Cortar(pVersao)}});
}

TDataPacket TdmHistorico::ListarFuncoes()
{
    return Cnt().Consultar(qryListarFuncoes, {},
                           {Campo(QStringLiteral("cdFuncao"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmFuncao"), TFieldType::ftString)});
}

TDataPacket TdmHistorico::Pesquisar(qint64 pCdFuncao, qint64 pCdRegistro)
{
    return Cnt().Consultar(qryPesquisar,
                           {{QStringLiteral("pCdFuncao"), pCdFuncao}, {QStringLiteral("pCdRegistro"), pCdRegistro}},
                           {Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("nmUsuario"), TFieldType::ftString),
                            Campo(QStringLiteral("Observacao"), TFieldType::ftString),
                            Campo(QStringLiteral("Estacao"), TFieldType::ftString),
                            Campo(QStringLiteral("Modulo"), TFieldType::ftString),
                            Campo(QStringLiteral("Versao"), TFieldType::ftString)});
}
