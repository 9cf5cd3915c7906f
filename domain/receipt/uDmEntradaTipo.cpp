#include "domain/receipt/uDmEntradaTipo.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// The declared length of the name; longer names are stored cut.
constexpr int TamanhoNome = 255;
}  // namespace

const QString TdmEntradaTipo::qryListarTipos = QStringLiteral(
    "SELECT t.cdEntradaTipo, t.nmEntradaTipo, c.cdEntradaTipoConferencia, c.nmEntradaTipoConferencia, "
    "e.cdEstoqueTipo, e.nmEstoqueTipo "
    "FROM tbEntradaTipo t "
    "INNER JOIN tbEntradaTipoConferencia c ON c.cdEntradaTipoConferencia = t.cdEntradaTipoConferencia "
    "INNER JOIN tbEstoqueTipo e ON e.cdEstoqueTipo = t.cdEstoqueTipo "
    "ORDER BY t.cdEntradaTipo");

const QString TdmEntradaTipo::qryPegarTipo = QStringLiteral(
    "SELECT t.cdEntradaTipo, t.nmEntradaTipo, t.cdEstoqueTipo, c.cdEntradaTipoConferencia, "
    "c.nmEntradaTipoConferencia "
    "FROM tbEntradaTipo t "
    "INNER JOIN tbEstoqueTipo e ON e.cdEstoqueTipo = t.cdEstoqueTipo "
    "INNER JOIN tbEntradaTipoConferencia c ON c.cdEntradaTipoConferencia = t.cdEntradaTipoConferencia "
    "WHERE t.cdEntradaTipo = :pCodigo");

const QString TdmEntradaTipo::qryProximoCodigo = QStringLiteral(
    "SELECT COALESCE(MAX(cdEntradaTipo), 1000) + 1 FROM tbEntradaTipo WHERE cdEntradaTipo > 1000");

const QString TdmEntradaTipo::qryInserir = QStringLiteral(
    "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
    "VALUES (:pCodigo, :pNome, :pCdEstoqueTipo, :pCdEntradaTipoConferencia)");

const QString TdmEntradaTipo::qryAtualizar = QStringLiteral(
    "UPDATE tbEntradaTipo SET nmEntradaTipo = :pNome, cdEstoqueTipo = :pCdEstoqueTipo, "
    "cdEntradaTipoConferencia = :pCdEntradaTipoConferencia "
    "WHERE cdEntradaTipo = :pCodigo");

// The guard keeps the row while receipts use it, also where the database
// enforces no reference.
const QString TdmEntradaTipo::qryExcluir = QStringLiteral(
    "DELETE FROM tbEntradaTipo WHERE cdEntradaTipo = :pCodigo "
    "AND NOT EXISTS (SELECT 1 FROM tbEntrada WHERE cdEntradaTipo = :pCodigo)");

const QString TdmEntradaTipo::qryExiste =
    QStringLiteral("SELECT COUNT(*) FROM tbEntradaTipo WHERE cdEntradaTipo = :pCodigo");

TDataPacket TdmEntradaTipo::ListarTipos()
{
    return Cnt().Consultar(qryListarTipos, {},
                           {Campo(QStringLiteral("cdEntradaTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEntradaTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("cdEntradaTipoConferencia"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEntradaTipoConferencia"), TFieldType::ftString),
                            Campo(QStringLiteral("cdEstoqueTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEstoqueTipo"), TFieldType::ftString)});
}

TDataPacket TdmEntradaTipo::PegarTipo(int pCodigo)
{
    return Cnt().Consultar(qryPegarTipo, {{QStringLiteral("pCodigo"), pCodigo}},
                           {Campo(QStringLiteral("cdEntradaTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEntradaTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("cdEstoqueTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("cdEntradaTipoConferencia"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEntradaTipoConferencia"), TFieldType::ftString)});
}

int TdmEntradaTipo::Salvar(int pCodigo, const QString& pNome, int pCdEstoqueTipo, int pCdEntradaTipoConferencia)
{
    TConexao& cnt = Cnt();
    TParams params{{QStringLiteral("pNome"), CortarCaracteres(pNome, TamanhoNome)},
                   {QStringLiteral("pCdEstoqueTipo"), pCdEstoqueTipo},
                   {QStringLiteral("pCdEntradaTipoConferencia"), pCdEntradaTipoConferencia}};
    if (pCodigo == 0) {
        cnt.BloquearTabela(QStringLiteral("tbEntradaTipo"));
        const int codigo = cnt.Escalar(qryProximoCodigo, {}, 1001).toInt();
        params.insert(QStringLiteral("pCodigo"), codigo);
        cnt.Executar(qryInserir, params);
        return codigo;
    }
    params.insert(QStringLiteral("pCodigo"), pCodigo);
    return cnt.Executar(qryAtualizar, params) > 0 ? pCodigo : 0;
}

int TdmEntradaTipo::Excluir(int pCodigo)
{
    return Cnt().Executar(qryExcluir, {{QStringLiteral("pCodigo"), pCodigo}});
}

bool TdmEntradaTipo::Existe(int pCodigo)
{
    return Cnt().Escalar(qryExiste, {{QStringLiteral("pCodigo"), pCodigo}}, 0).toInt() > 0;
}
