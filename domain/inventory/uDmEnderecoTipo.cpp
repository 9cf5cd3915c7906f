#include "domain/inventory/uDmEnderecoTipo.h"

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
}  // namespace

const QString TdmEnderecoTipo::qryPesquisar = QStringLiteral(
    "SELECT NmEnderecoTipo, CdEnderecoTipo, VolumePadrao FROM tbEnderecoTipo "
    "WHERE CAST(CdEnderecoTipo AS VARCHAR(20)) LIKE :pCdEnderecoTipo ESCAPE '\\' "
    "AND UPPER(NmEnderecoTipo) LIKE UPPER(:pNmEnderecoTipo) ESCAPE '\\' "
    "ORDER BY CdEnderecoTipo");

const QString TdmEnderecoTipo::qryListarEnderecoTipo = QStringLiteral(
    "SELECT CdEnderecoTipo, NmEnderecoTipo, Mascara, COALESCE(VolumePadrao, 0) AS VolumePadrao "
    "FROM tbEnderecoTipo ORDER BY CdEnderecoTipo");

const QString TdmEnderecoTipo::qryProximoCodigo =
    QStringLiteral("SELECT COALESCE(MAX(CdEnderecoTipo), 0) + 1 FROM tbEnderecoTipo");

const QString TdmEnderecoTipo::qryInserir = QStringLiteral(
    "INSERT INTO tbEnderecoTipo (CdEnderecoTipo, NmEnderecoTipo, VolumePadrao) "
    "VALUES (:pCdEnderecoTipo, :pNmEnderecoTipo, :pVolumePadrao)");

const QString TdmEnderecoTipo::qryAtualizar = QStringLiteral(
    "UPDATE tbEnderecoTipo SET NmEnderecoTipo = :pNmEnderecoTipo, VolumePadrao = :pVolumePadrao "
    "WHERE CdEnderecoTipo = :pCdEnderecoTipo");

const QString TdmEnderecoTipo::qryVinculos =
    QStringLiteral("SELECT COUNT(*) AS TotReg FROM tbEndereco WHERE cdEnderecoTipo = :pCdEnderecoTipo");

// The guard keeps the row should an address take the type meanwhile.
const QString TdmEnderecoTipo::qryExcluir = QStringLiteral(
    "DELETE FROM tbEnderecoTipo WHERE CdEnderecoTipo = :pCdEnderecoTipo "
    "AND NOT EXISTS (SELECT 1 FROM tbEndereco WHERE cdEnderecoTipo = :pCdEnderecoTipo)");

const QString TdmEnderecoTipo::qryExiste =
    QStringLiteral("SELECT COUNT(*) FROM tbEnderecoTipo WHERE CdEnderecoTipo = :pCdEnderecoTipo");

TDataPacket TdmEnderecoTipo::Pesquisar(const QString& pCdEnderecoTipo, const QString& pNmEnderecoTipo)
{
    return TdmPrincipal::Instancia().FDConnection1().Consultar(
        qryPesquisar, {{QStringLiteral("pCdEnderecoTipo"), pCdEnderecoTipo}, {QStringLiteral("pNmEnderecoTipo"), pNmEnderecoTipo}},
        {Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString),
         Campo(QStringLiteral("CdEnderecoTipo"), TFieldType::ftInteger),
         Campo(QStringLiteral("VolumePadrao"), TFieldType::ftInteger)});
}

TDataPacket TdmEnderecoTipo::ListarEnderecoTipo()
{
    return TDmCadastroGeral::OpenSearch({qryListarEnderecoTipo},
                                        {Campo(QStringLiteral("CdEnderecoTipo"), TFieldType::ftInteger),
                                         Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString),
                                         Campo(QStringLiteral("Mascara"), TFieldType::ftString),
                                         Campo(QStringLiteral("VolumePadrao"), TFieldType::ftInteger)});
}

int TdmEnderecoTipo::Salvar(int pCodigo, const QString& pNome, int pVolumePadrao)
{
    TConexao& cnt = Cnt();
    TParams params{{QStringLiteral("pCdEnderecoTipo"), pCodigo},
                   {QStringLiteral("pNmEnderecoTipo"), CortarCaracteres(pNome, TamanhoNome)},
                   {QStringLiteral("pVolumePadrao"), pVolumePadrao}};
    if (pCodigo == 0) {
        cnt.BloquearTabela(QStringLiteral("tbEnderecoTipo"));
        params[QStringLiteral("pCdEnderecoTipo")] = cnt.Escalar(qryProximoCodigo).toInt();
        TdmEndereco::GravarArquivoDepuracao(QStringLiteral("EnderecoTipo.Txt"), qryInserir, params);
        cnt.Executar(qryInserir, params);
        return params.value(QStringLiteral("pCdEnderecoTipo")).toInt();
    }
    TdmEndereco::GravarArquivoDepuracao(QStringLiteral("EnderecoTipo.Txt"), qryAtualizar, params);
    return cnt.Executar(qryAtualizar, params) > 0 ? pCodigo : 0;
}

int TdmEnderecoTipo::Vinculos(int pCodigo)
{
    return Cnt().Escalar(qryVinculos, {{QStringLiteral("pCdEnderecoTipo"), pCodigo}}, 0).toInt();
}

int TdmEnderecoTipo::Excluir(int pCodigo)
{
    return Cnt().Executar(qryExcluir, {{QStringLiteral("pCdEnderecoTipo"), pCodigo}});
}

bool TdmEnderecoTipo::Existe(int pCodigo)
{
    return Cnt().Escalar(qryExiste, {{QStringLiteral("pCdEnderecoTipo"), pCodigo}}, 0).toInt() > 0;
}
