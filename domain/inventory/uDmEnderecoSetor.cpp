#include "domain/inventory/uDmEnderecoSetor.h"

#include "core/uDmCadastroGeral.h"
#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uDmEndereco.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// The declared length of the name; longer names are stored cut.
constexpr int TamanhoNome = 255;

TFieldDefs CamposPesquisa(bool comSeparacaoConf)
{
    TFieldDefs campos{Campo(QStringLiteral("cdEnderecoSetor"), TFieldType::ftInteger),
                      Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
                      Campo(QStringLiteral("cdProdutoControle"), TFieldType::ftInteger),
                      Campo(QStringLiteral("nmProdutoControle"), TFieldType::ftString),
                      Campo(QStringLiteral("ExigirLote"), TFieldType::ftBoolean)};
    if (comSeparacaoConf)
        campos << Campo(QStringLiteral("SeparacaoConf"), TFieldType::ftBoolean);
    campos << Campo(QStringLiteral("ControlSNGPC"), TFieldType::ftBoolean)
           << Campo(QStringLiteral("BeepLoteSNGPC"), TFieldType::ftBoolean);
    return campos;
}

TParams ParametrosPesquisa(const QString& codigo, const QString& nome, const QString& tipo)
{
    return {{QStringLiteral("pCdEnderecoSetor"), codigo},
            {QStringLiteral("pNmEnderecoSetor"), nome},
            {QStringLiteral("pCdEnderecoTipo"), tipo}};
}
}  // namespace

// A filter of "%" sets no condition, so sectors without addresses are listed
// unless a type is asked for.
const QString TdmEnderecoSetor::qryPesquisar = QStringLiteral(
    "SELECT DISTINCT s.cdEnderecoSetor, s.nmEnderecoSetor, s.cdProdutoControle, c.nmProdutoControle, "
    "s.ExigirLote, s.SeparacaoConf, s.ControlSNGPC, s.BeepLoteSNGPC "
    "FROM tbEnderecoSetor s "
    "INNER JOIN tbProdutoControle c ON c.cdProdutoControle = s.cdProdutoControle "
    "LEFT JOIN tbEndereco e ON e.cdEnderecoSetor = s.cdEnderecoSetor "
    "WHERE (CAST(:pCdEnderecoSetor AS VARCHAR(255)) = '%' "
    "OR CAST(s.cdEnderecoSetor AS VARCHAR(20)) LIKE :pCdEnderecoSetor ESCAPE '\\') "
    "AND (CAST(:pNmEnderecoSetor AS VARCHAR(255)) = '%' "
    "OR UPPER(s.nmEnderecoSetor) LIKE UPPER(:pNmEnderecoSetor) ESCAPE '\\') "
    "AND (CAST(:pCdEnderecoTipo AS VARCHAR(255)) = '%' "
    "OR CAST(e.cdEnderecoTipo AS VARCHAR(20)) LIKE :pCdEnderecoTipo ESCAPE '\\') "
    "ORDER BY s.cdEnderecoSetor");

const QString TdmEnderecoSetor::QryPesquisar2 = QStringLiteral(
    "SELECT DISTINCT s.cdEnderecoSetor, s.nmEnderecoSetor, s.cdProdutoControle, c.nmProdutoControle, "
    "s.ExigirLote, s.ControlSNGPC, s.BeepLoteSNGPC "
    "FROM tbEnderecoSetor s "
    "INNER JOIN tbProdutoControle c ON c.cdProdutoControle = s.cdProdutoControle "
    "INNER JOIN tbEndereco e ON e.cdEnderecoSetor = s.cdEnderecoSetor "
    "WHERE CAST(s.cdEnderecoSetor AS VARCHAR(20)) LIKE :pCdEnderecoSetor ESCAPE '\\' "
    "AND UPPER(s.nmEnderecoSetor) LIKE UPPER(:pNmEnderecoSetor) ESCAPE '\\' "
    "AND CAST(e.cdEnderecoTipo AS VARCHAR(20)) LIKE :pCdEnderecoTipo ESCAPE '\\' "
    "ORDER BY s.cdEnderecoSetor");

const QString TdmEnderecoSetor::qryListarEnderecoSetor = QStringLiteral(
    "SELECT s.NmEnderecoSetor, s.CdEnderecoSetor, "
    "(SELECT COUNT(*) FROM tbEndereco e WHERE e.cdEnderecoSetor = s.cdEnderecoSetor) AS TotEnd "
    "FROM tbEnderecoSetor s ORDER BY s.CdEnderecoSetor");

// Above the highest code of either twin, so the new code is free in both.
const QString TdmEnderecoSetor::qryProximoCodigo = QStringLiteral(
    "SELECT COALESCE(MAX(m.cd), 0) + 1 FROM ("
    "SELECT MAX(COD_TIPO) AS cd FROM Tipo UNION ALL SELECT MAX(cdEnderecoSetor) FROM tbEnderecoSetor) m");

const QString TdmEnderecoSetor::qryInserirTipo = QStringLiteral(
    "INSERT INTO Tipo (COD_TIPO, DESCRICAO, TIPO_REP) VALUES (:pCdEnderecoSetor, :pNmEnderecoSetor, 'S')");

const QString TdmEnderecoSetor::qryAtualizarTipo =
    QStringLiteral("UPDATE Tipo SET DESCRICAO = :pNmEnderecoSetor WHERE COD_TIPO = :pCdEnderecoSetor");

const QString TdmEnderecoSetor::qryInserir = QStringLiteral(
    "INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle, ExigirLote, "
    "SeparacaoConf, ControlSNGPC, BeepLoteSNGPC) "
    "VALUES (:pCdEnderecoSetor, :pNmEnderecoSetor, :pCdProdutoControle, :pExigirLote, :pSeparacaoConf, "
    ":pControlSNGPC, :pBeepLoteSNGPC)");

const QString TdmEnderecoSetor::qryAtualizar = QStringLiteral(
    "UPDATE tbEnderecoSetor SET nmEnderecoSetor = :pNmEnderecoSetor, cdProdutoControle = :pCdProdutoControle, "
    "ExigirLote = :pExigirLote, SeparacaoConf = :pSeparacaoConf, ControlSNGPC = :pControlSNGPC, "
    "BeepLoteSNGPC = :pBeepLoteSNGPC "
    "WHERE cdEnderecoSetor = :pCdEnderecoSetor");

const QString TdmEnderecoSetor::qryVinculos =
    QStringLiteral("SELECT COUNT(*) AS TotReg FROM tbEndereco WHERE cdEnderecoSetor = :pCdEnderecoSetor");

// The guards keep both rows should an address take the sector meanwhile.
const QString TdmEnderecoSetor::qryExcluirTipo = QStringLiteral(
    "DELETE FROM Tipo WHERE COD_TIPO = :pCdEnderecoSetor "
    "AND NOT EXISTS (SELECT 1 FROM tbEndereco WHERE cdEnderecoSetor = :pCdEnderecoSetor)");

const QString TdmEnderecoSetor::qryExcluir = QStringLiteral(
    "DELETE FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCdEnderecoSetor "
    "AND NOT EXISTS (SELECT 1 FROM tbEndereco WHERE cdEnderecoSetor = :pCdEnderecoSetor)");

const QString TdmEnderecoSetor::qryExiste = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCdEnderecoSetor) "
    "+ (SELECT COUNT(*) FROM Tipo WHERE COD_TIPO = :pCdEnderecoSetor)");

TDataPacket TdmEnderecoSetor::Pesquisar(const QString& pCdEnderecoSetor, const QString& pNmEnderecoSetor,
                                        const QString& pCdEnderecoTipo)
{
    return Cnt().Consultar(qryPesquisar, ParametrosPesquisa(pCdEnderecoSetor, pNmEnderecoSetor, pCdEnderecoTipo),
                           CamposPesquisa(true));
}

TDataPacket TdmEnderecoSetor::Pesquisar2(const QString& pCdEnderecoSetor, const QString& pNmEnderecoSetor,
                                         const QString& pCdEnderecoTipo)
{
    return Cnt().Consultar(QryPesquisar2, ParametrosPesquisa(pCdEnderecoSetor, pNmEnderecoSetor, pCdEnderecoTipo),
                           CamposPesquisa(false));
}

TDataPacket TdmEnderecoSetor::ListarEnderecoSetor()
{
    return TDmCadastroGeral::OpenSearch({qryListarEnderecoSetor},
                                        {Campo(QStringLiteral("NmEnderecoSetor"), TFieldType::ftString),
                                         Campo(QStringLiteral("CdEnderecoSetor"), TFieldType::ftInteger),
                                         Campo(QStringLiteral("TotEnd"), TFieldType::ftInteger)});
}

int TdmEnderecoSetor::Salvar(const TDados& pDados)
{
    TConexao& cnt = Cnt();
    TParams params{{QStringLiteral("pCdEnderecoSetor"), pDados.Codigo},
                   {QStringLiteral("pNmEnderecoSetor"), CortarCaracteres(pDados.Nome, TamanhoNome)},
                   {QStringLiteral("pCdProdutoControle"),
                    pDados.CdProdutoControle != 0 ? QVariant(pDados.CdProdutoControle) : QVariant()},
                   {QStringLiteral("pExigirLote"), pDados.ExigirLote ? 1 : 0},
                   {QStringLiteral("pSeparacaoConf"), pDados.ConfAuto ? 1 : 0},
                   {QStringLiteral("pControlSNGPC"), pDados.SNGPC ? 1 : 0},
                   {QStringLiteral("pBeepLoteSNGPC"), pDados.BeepLoteSNGPC ? 1 : 0}};
    const QString arquivoTipo = QStringLiteral("EnderecoSetorOLD.Txt");
    const QString arquivoSetor = QStringLiteral("EnderecoSetor.Txt");
    if (pDados.Codigo == 0) {
        cnt.BloquearTabela(QStringLiteral("Tipo"));
        cnt.BloquearTabela(QStringLiteral("tbEnderecoSetor"));
        params[QStringLiteral("pCdEnderecoSetor")] = cnt.Escalar(qryProximoCodigo).toInt();
        TdmEndereco::GravarArquivoDepuracao(arquivoTipo, qryInserirTipo, params);
        cnt.Executar(qryInserirTipo, params);
        TdmEndereco::GravarArquivoDepuracao(arquivoSetor, qryInserir, params);
        cnt.Executar(qryInserir, params);
        return params.value(QStringLiteral("pCdEnderecoSetor")).toInt();
    }
    TdmEndereco::GravarArquivoDepuracao(arquivoSetor, qryAtualizar, params);
    if (cnt.Executar(qryAtualizar, params) == 0)
        return 0;
    TdmEndereco::GravarArquivoDepuracao(arquivoTipo, qryAtualizarTipo, params);
    if (cnt.Executar(qryAtualizarTipo, params) == 0)
        cnt.Executar(qryInserirTipo, params);
    return pDados.Codigo;
}

int TdmEnderecoSetor::Vinculos(int pCodigo)
{
    return Cnt().Escalar(qryVinculos, {{QStringLiteral("pCdEnderecoSetor"), pCodigo}}, 0).toInt();
}

int TdmEnderecoSetor::Excluir(int pCodigo)
{
    const TParams params{{QStringLiteral("pCdEnderecoSetor"), pCodigo}};
    const int tipo = Cnt().Executar(qryExcluirTipo, params);
    return tipo + Cnt().Executar(qryExcluir, params);
}

bool TdmEnderecoSetor::Existe(int pCodigo)
{
    return Cnt().Escalar(qryExiste, {{QStringLiteral("pCdEnderecoSetor"), pCodigo}}, 0).toInt() > 0;
}
