#include "domain/inventory/uDmLote.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

const TFieldDefs& CamposLote()
{
    static const TFieldDefs campos = {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                                      Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                                      Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                                      Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDateTime),
                                      Campo(QStringLiteral("dtVencimento"), TFieldType::ftDateTime)};
    return campos;
}

// The waiting area's location in the older stock table.
const QString kEspera = QStringLiteral("99999999");
}  // namespace

// ---- Loading -----------------------------------------------------------------------------------

const QString TdmLote::qryPegarLoteCodigo = QStringLiteral(
    "SELECT cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento FROM tbLote WHERE cdLote = :pCdLote");

const QString TdmLote::qryPegarLoteDescricao = QStringLiteral(
    "SELECT cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento FROM tbLote "
    " WHERE cdProduto = :pCdProduto AND nmLoteMaiusculo = UPPER(:pNmLote) "
    " ORDER BY CASE WHEN nmLote = :pNmLote THEN 0 ELSE 1 END, cdLote LIMIT 1");

const QString TdmLote::qryPegarLoteEspera = QStringLiteral(
    "SELECT lte.cdProduto AS CdProduto, esp.cdLote AS CdLote, lte.nmLote AS NmLote, lte.dtFabricacao, "
    "       lte.dtVencimento, esp.qtLote AS QtLote, esp.dtEntrada AS DtEntrada "
    "  FROM tbEstoqueEspera esp "
    "  JOIN tbLote lte ON lte.cdLote = esp.cdLote "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    " WHERE lte.cdProduto = :pCdProduto "
    " ORDER BY lte.nmLote");

// ---- The lot save ------------------------------------------------------------------------------

const QString TdmLote::qrySalvarNumeroAtual = QStringLiteral(
    "SELECT nmLote FROM tbLote WHERE cdLote = :pCdLote AND cdProduto = :pCdProduto");

const QString TdmLote::qrySalvarCodigoLote = QStringLiteral(
    "SELECT cdLote FROM tbLote WHERE cdProduto = :pCdProduto AND nmLoteMaiusculo = UPPER(:pNmLote) "
    " ORDER BY CASE WHEN nmLote = :pNmLote THEN 0 ELSE 1 END, cdLote LIMIT 1");

// A lot another system inserted without its number in capitals holds the column's default,
// '' (SQLite adds the column to an older file only with one, and a new file declares the same):
// before a product's lots are looked up by number, the program writes those capitals with its
// own upper-casing. No trigger may do it: under the sqlite3 shell UPPER folds ASCII letters
// only. A lot whose capitals another lot of the product holds already is left alone: the
// look-up finds that one.
const QString TdmLote::qryMaiusculasFaltando = QStringLiteral(
    "SELECT COUNT(*) FROM tbLote WHERE cdProduto = :pCdProduto AND nmLoteMaiusculo = ''");

const QString TdmLote::qryMaiusculasEscrever = QStringLiteral(
    "UPDATE tbLote SET nmLoteMaiusculo = UPPER(nmLote) "
    " WHERE cdProduto = :pCdProduto AND nmLoteMaiusculo = '' "
    "   AND NOT EXISTS (SELECT 1 FROM tbLote x WHERE x.cdProduto = tbLote.cdProduto "
    "                      AND x.nmLoteMaiusculo = UPPER(tbLote.nmLote))");

// Every older stock row that carried the previous number, with what it becomes.
const QString TdmLote::qrySalvarAjusteLote = QStringLiteral(
    "INSERT INTO AjusteLote (DATA_AJUSTE, USUARIO, LOCALIZACAO, COD_PROD, LOTE, DTFAB, DTVENCTO, "
    "                        LOTE_NOVO, DTFAB_NOVO, DTVENCTO_NOVO, PROCESSADO) "
    "SELECT %1, CAST(:pUsuario AS VARCHAR(255)), LOCALIZACAO, COD_PROD, LOTE, DTFAB, DTVENCTO, "
    "       CAST(:pNmLote AS VARCHAR(50)), %2, %3, 0 "
    "  FROM Estoque "
    " WHERE COD_PROD = :pCdProduto AND UPPER(LOTE) = UPPER(:pNmLoteAntigo)");

const QString TdmLote::qrySalvarProximoCodigo = QStringLiteral(
    "SELECT COALESCE(MAX(cdLote), 0) + 1 FROM tbLote");

// The number in capitals goes with the number in every write of it (the column's note in
// the schema): the look-ups above match by it.
const QString TdmLote::qrySalvarInserir = QStringLiteral(
    "INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
    "VALUES (:pCdLote, :pCdProduto, :pNmLote, UPPER(:pNmLote), :pDtFabricacao, :pDtVencimento)");

const QString TdmLote::qrySalvarDatas = QStringLiteral(
    "UPDATE tbLote SET dtFabricacao = :pDtFabricacao, dtVencimento = :pDtVencimento WHERE cdLote = :pCdLote");

const QString TdmLote::qrySalvarDatasEstoque = QStringLiteral(
    "UPDATE Estoque SET DTFAB = :pDtFabricacao, DTVENCTO = :pDtVencimento "
    " WHERE COD_PROD = :pCdProduto AND UPPER(LOTE) = UPPER(:pNmLote)");

const QString TdmLote::qrySalvarRenomear = QStringLiteral(
    "UPDATE tbLote SET nmLote = :pNmLote, nmLoteMaiusculo = UPPER(:pNmLote), dtFabricacao = :pDtFabricacao, "
    "       dtVencimento = :pDtVencimento WHERE cdLote = :pCdLote");

// One row per address and lot and one waiting-area row per lot already (the
// keys of both tables), so regrouping the renamed lot's stock comes down to
// its entry time.
const QString TdmLote::qrySalvarEntradaProducao = QStringLiteral(
    "UPDATE tbEstoqueProducao SET dtEntrada = :pAgora WHERE cdLote = :pCdLote");

const QString TdmLote::qrySalvarEntradaEspera = QStringLiteral(
    "UPDATE tbEstoqueEspera SET dtEntrada = :pAgora WHERE cdLote = :pCdLote");

// ---- Every writer of lots and stock -------------------------------------------------------------

// The rows are locked as the sort gives them.
const QString TdmLote::qryTravarLotes = QStringLiteral(
    "SELECT cdLote FROM tbLote WHERE cdLote IN (SELECT m.c0 FROM %1 m) ORDER BY cdLote");

// ---- The waiting-area lot correction -----------------------------------------------------------

const QString TdmLote::qryCorrecaoDatasAntigas =
    QStringLiteral("SELECT dtFabricacao, dtVencimento FROM tbLote WHERE cdLote = :pCdLote");

const QString TdmLote::qryCorrecaoTipoEspera = QStringLiteral(
    "SELECT COD_TIPO FROM Endereco WHERE LOCALIZACAO = :pLocalizacao");

const QString TdmLote::qryCorrecaoTravarEspera =
    QStringLiteral("SELECT qtLote, dtEntrada FROM tbEstoqueEspera WHERE cdLote = :pCdLote");

const QString TdmLote::qryCorrecaoExcluirEspera =
    QStringLiteral("DELETE FROM tbEstoqueEspera WHERE cdLote = :pCdLote AND qtLote = :pQtLote");

const QString TdmLote::qryCorrecaoTravarEsperaAntiga = QStringLiteral(
    "SELECT QUANTIDADE FROM Estoque "
    " WHERE LOCALIZACAO = :pLocalizacao AND COD_PROD = :pCdProduto AND UPPER(LOTE) = UPPER(:pNmLote)");

const QString TdmLote::qryCorrecaoExcluirEsperaAntiga = QStringLiteral(
    "DELETE FROM Estoque "
    " WHERE LOCALIZACAO = :pLocalizacao AND COD_PROD = :pCdProduto AND UPPER(LOTE) = UPPER(:pNmLote)");

const QString TdmLote::qryCorrecaoAjuste = QStringLiteral(
    "INSERT INTO AjusteLote (DATA_AJUSTE, USUARIO, LOCALIZACAO, COD_PROD, LOTE, DTFAB, DTVENCTO, "
    "                        LOTE_NOVO, DTFAB_NOVO, DTVENCTO_NOVO, PROCESSADO) "
    "VALUES (:pAgora, :pUsuario, :pLocalizacao, :pCdProduto, :pLoteAntigo, :pDtFabAntiga, :pDtVencAntiga, "
    "        :pLoteNovo, :pDtFabricacao, :pDtVencimento, 0)");

const QString TdmLote::qryCorrecaoDatasLote = QStringLiteral(
    "UPDATE tbLote SET dtFabricacao = :pDtFabricacao, dtVencimento = :pDtVencimento WHERE cdLote = :pCdLote");

const QString TdmLote::qryCorrecaoDatasEstoque = QStringLiteral(
    "UPDATE Estoque SET DTFAB = :pDtFabricacao, DTVENCTO = :pDtVencimento "
    " WHERE COD_PROD = :pCdProduto AND UPPER(LOTE) = UPPER(:pNmLote)");

const QString TdmLote::qryCorrecaoSomarEspera = QStringLiteral(
    "UPDATE Estoque SET QUANTIDADE = QUANTIDADE + :pQuantidade, DTFAB = :pDtFabricacao, DTVENCTO = :pDtVencimento "
    " WHERE LOCALIZACAO = :pLocalizacao AND COD_PROD = :pCdProduto AND UPPER(LOTE) = UPPER(:pNmLote)");

const QString TdmLote::qryCorrecaoInserirEspera = QStringLiteral(
    "INSERT INTO Estoque (COD_PROD, LOTE, LOCALIZACAO, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, "
    "                     USUARIO) "
    "VALUES (:pCdProduto, :pNmLote, :pLocalizacao, :pCodTipo, :pQuantidade, :pDtFabricacao, :pDtVencimento, 'N', "
    "        :pAgora, :pUsuario) "
    "ON CONFLICT (LOCALIZACAO, COD_PROD, LOTE) DO UPDATE SET QUANTIDADE = Estoque.QUANTIDADE + excluded.QUANTIDADE, "
    "   DTFAB = excluded.DTFAB, DTVENCTO = excluded.DTVENCTO");

const QString TdmLote::qryCorrecaoRegistrar = QStringLiteral(
    "INSERT INTO CorrecaoEntrada (CodProduto, LoteAntigo, QtdLoteAntigo, DtEntrada, LoteNovo, QtdLoteNovo, "
    "                             DtCorrecao, Usuario) "
    "VALUES (:pCdProduto, :pLoteAntigo, :pQtdLoteAntigo, :pDtEntrada, :pLoteNovo, :pQtdLoteNovo, :pAgora, "
    "        :pUsuario)");

// ---- Listings ----------------------------------------------------------------------------------

// Lots with a row in at least one of the stock tables shown; reservations of
// every stock type.
const QString TdmLote::qryRelatorioEstoqueGeral = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, lte.nmLote, lte.dtVencimento, "
    "       SUM(COALESCE(esp.qt, 0)) AS qtEspera, SUM(COALESCE(crd.qt, 0)) AS qtCrossDocking, "
    "       SUM(COALESCE(pro.qt, 0)) AS qtProducao, SUM(COALESCE(exd.qt, 0)) AS qtExpedicao, "
    "       SUM(COALESCE(res.qt, 0)) AS qtReservada "
    "  FROM tbLote lte "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    "  LEFT JOIN (SELECT cdLote, SUM(qtLote) AS qt FROM tbEstoqueEspera GROUP BY cdLote) esp "
    "         ON esp.cdLote = lte.cdLote "
    "  LEFT JOIN (SELECT cdLote, SUM(qtLote) AS qt FROM tbEstoqueCrossDocking GROUP BY cdLote) crd "
    "         ON crd.cdLote = lte.cdLote "
    "  LEFT JOIN (SELECT cdLote, SUM(qtLote) AS qt FROM tbEstoqueProducao GROUP BY cdLote) pro "
    "         ON pro.cdLote = lte.cdLote "
    "  LEFT JOIN (SELECT cdLote, SUM(qtLote) AS qt FROM tbEstoqueExpedicao GROUP BY cdLote) exd "
    "         ON exd.cdLote = lte.cdLote "
    "  LEFT JOIN (SELECT cdLote, SUM(qtReservada) AS qt FROM tbEstoqueReserva GROUP BY cdLote) res "
    "         ON res.cdLote = lte.cdLote "
    " WHERE CAST(prd.cdProduto AS VARCHAR(20)) LIKE :pProduto ESCAPE '\\' "
    "   AND UPPER(lte.nmLote) LIKE UPPER(:pLote) ESCAPE '\\' "
    "   AND (esp.cdLote IS NOT NULL OR crd.cdLote IS NOT NULL OR pro.cdLote IS NOT NULL OR exd.cdLote IS NOT NULL) "
    " GROUP BY prd.cdProduto, prd.nmProduto, lte.nmLote, lte.dtVencimento "
    " ORDER BY prd.nmProduto, lte.nmLote");

const QString TdmLote::qryPesquisar = QStringLiteral(
    "SELECT cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento FROM tbLote "
    " WHERE cdProduto = :pCdProduto AND UPPER(nmLote) LIKE UPPER(:pNmLote) ESCAPE '\\' "
    "   AND (CAST(:pFiltrarVencimento AS INTEGER) = 0 OR dtVencimento = %1) "
    " ORDER BY nmLote");

// ---- Runners -----------------------------------------------------------------------------------

TDataPacket TdmLote::PegarLoteCodigo(int pCdLote)
{
    return Cnt().Consultar(qryPegarLoteCodigo, {{QStringLiteral("pCdLote"), pCdLote}}, CamposLote());
}

namespace {
// The product's lots that another system left without their number in capitals get it
// (qryMaiusculasFaltando): one read by the unique key, and a write only when there are some.
void CompletarMaiusculas(TConexao& c, qint64 pCdProduto)
{
    const TParams produto{{QStringLiteral("pCdProduto"), pCdProduto}};
    if (c.Escalar(TdmLote::qryMaiusculasFaltando, produto, 0).toInt() > 0)
        c.Executar(TdmLote::qryMaiusculasEscrever, produto);
}
}  // namespace

TDataPacket TdmLote::PegarLoteDescricao(qint64 pCdProduto, const QString& pNmLote)
{
    CompletarMaiusculas(Cnt(), pCdProduto);
    return Cnt().Consultar(qryPegarLoteDescricao,
                           {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pNmLote"), pNmLote}},
                           CamposLote());
}

TDataPacket TdmLote::PegarLoteEspera(qint64 pCdProduto)
{
    return Cnt().Consultar(qryPegarLoteEspera, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           {Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("CdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("QtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("DtEntrada"), TFieldType::ftDateTime)});
}

QString TdmLote::NumeroAtual(int pCdLote, qint64 pCdProduto)
{
    return Cnt()
        .Escalar(qrySalvarNumeroAtual, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pCdProduto"), pCdProduto}})
        .toString();
}

int TdmLote::CodigoLote(qint64 pCdProduto, const QString& pNmLote)
{
    return CodigoLote(Cnt(), pCdProduto, pNmLote);
}

void TdmLote::RegistrarAjuste(qint64 pCdProduto, const QString& pNmLoteAntigo, const QString& pNmLote,
                              const QDate& pDtFabricacao, const QDate& pDtVencimento, const QString& pUsuario,
                              const QDateTime& pAgora)
{
    const TSqlDialect& d = Cnt().Dialeto();
    const QString sql = qrySalvarAjusteLote.arg(d.ParamDataHora(QStringLiteral(":pAgora")),
                                                d.ParamData(QStringLiteral(":pDtFabricacao")),
                                                d.ParamData(QStringLiteral(":pDtVencimento")));
    Cnt().Executar(sql, {{QStringLiteral("pAgora"), pAgora},
                         {QStringLiteral("pUsuario"), pUsuario},
                         {QStringLiteral("pNmLote"), pNmLote},
                         {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                         {QStringLiteral("pDtVencimento"), pDtVencimento},
                         {QStringLiteral("pCdProduto"), pCdProduto},
                         {QStringLiteral("pNmLoteAntigo"), pNmLoteAntigo}});
}

int TdmLote::ProximoCodigo()
{
    return ProximoCodigo(Cnt());
}

void TdmLote::Inserir(int pCdLote, qint64 pCdProduto, const QString& pNmLote, const QDate& pDtFabricacao,
                      const QDate& pDtVencimento)
{
    Inserir(Cnt(), pCdLote, pCdProduto, pNmLote, pDtFabricacao, pDtVencimento);
}

int TdmLote::AtualizarDatas(int pCdLote, qint64 pCdProduto, const QString& pNmLote, const QDate& pDtFabricacao,
                            const QDate& pDtVencimento)
{
    const int linhas = Cnt().Executar(qrySalvarDatas, {{QStringLiteral("pCdLote"), pCdLote},
                                                       {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                                       {QStringLiteral("pDtVencimento"), pDtVencimento}});
    Cnt().Executar(qrySalvarDatasEstoque, {{QStringLiteral("pCdProduto"), pCdProduto},
                                           {QStringLiteral("pNmLote"), pNmLote},
                                           {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                           {QStringLiteral("pDtVencimento"), pDtVencimento}});
    return linhas;
}

int TdmLote::Renomear(int pCdLote, const QString& pNmLote, const QDate& pDtFabricacao, const QDate& pDtVencimento,
                      const QDateTime& pAgora)
{
    const int linhas = Cnt().Executar(qrySalvarRenomear, {{QStringLiteral("pCdLote"), pCdLote},
                                                          {QStringLiteral("pNmLote"), pNmLote},
                                                          {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                                          {QStringLiteral("pDtVencimento"), pDtVencimento}});
    const TParams entrada{{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pAgora"), pAgora}};
    Cnt().Executar(qrySalvarEntradaProducao, entrada);
    Cnt().Executar(qrySalvarEntradaEspera, entrada);
    return linhas;
}

int TdmLote::CodigoLote(TConexao& c, qint64 pCdProduto, const QString& pNmLote)
{
    CompletarMaiusculas(c, pCdProduto);
    return c.Escalar(qrySalvarCodigoLote, {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pNmLote"), pNmLote}},
                     0)
        .toInt();
}

int TdmLote::ProximoCodigo(TConexao& c)
{
    return c.Escalar(qrySalvarProximoCodigo, {}, 1).toInt();
}

void TdmLote::Inserir(TConexao& c, int pCdLote, qint64 pCdProduto, const QString& pNmLote, const QDate& pDtFabricacao,
                      const QDate& pDtVencimento)
{
    c.Executar(qrySalvarInserir, {{QStringLiteral("pCdLote"), pCdLote},
                                  {QStringLiteral("pCdProduto"), pCdProduto},
                                  {QStringLiteral("pNmLote"), pNmLote},
                                  {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                  {QStringLiteral("pDtVencimento"), pDtVencimento}});
}

void TdmLote::TravarLotes(TConexao& c, const QList<int>& pCdLotesEmOrdem)
{
    const QString travar = c.Dialeto().ParaAtualizacaoSemChave();
    if (travar.isEmpty() || pCdLotesEmOrdem.isEmpty())
        return;
    QStringList linhas;
    for (const int l : pCdLotesEmOrdem)
        linhas << QStringLiteral("[%1]").arg(l);
    c.Consultar(qryTravarLotes.arg(c.Dialeto().LinhasJson(QStringLiteral(":pLinhas"), {QStringLiteral("INTEGER")})) +
                    travar,
                {{QStringLiteral("pLinhas"), u'[' + linhas.join(u',') + u']'}});
}

TdmLote::TEspera TdmLote::TravarEspera(TConexao& c, int pCdLote)
{
    const TDataPacket p = c.Consultar(qryCorrecaoTravarEspera + c.Dialeto().ParaAtualizacao(),
                                      {{QStringLiteral("pCdLote"), pCdLote}},
                                      {Campo(QStringLiteral("qtLote"), TFieldType::ftLargeint),
                                       Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)});
    TEspera e;
    if (!p.IsEmpty()) {
        e.Existe = true;
        e.Quantidade = p.Valor(0, 0).toLongLong();
        e.DtEntrada = p.Valor(0, 1).toDateTime();
    }
    return e;
}

int TdmLote::ExcluirEspera(TConexao& c, int pCdLote, qint64 pQtLote)
{
    return c.Executar(qryCorrecaoExcluirEspera, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmLote::SomarEsperaLote(TConexao& c, int pCdLote, int pQtLote, const QDateTime& pDtEntrada)
{
    // One statement, so two corrections bringing stock into the same new lot never collide.
    c.Executar(c.Dialeto().SqlSomarOuInserir(QStringLiteral("tbEstoqueEspera"), {QStringLiteral("cdLote")},
                                             QStringLiteral("qtLote"), {QStringLiteral("dtEntrada")}),
               {{QStringLiteral("pCdLote"), pCdLote},
                {QStringLiteral("pQtLote"), pQtLote},
                {QStringLiteral("pDtEntrada"), pDtEntrada.isValid() ? QVariant(pDtEntrada) : QVariant()}});
}

qint64 TdmLote::TravarEsperaAntiga(TConexao& c, qint64 pCdProduto, const QString& pNmLote)
{
    const TDataPacket p = c.Consultar(qryCorrecaoTravarEsperaAntiga + c.Dialeto().ParaAtualizacao(),
                                      {{QStringLiteral("pLocalizacao"), kEspera},
                                       {QStringLiteral("pCdProduto"), pCdProduto},
                                       {QStringLiteral("pNmLote"), pNmLote}},
                                      {Campo(QStringLiteral("QUANTIDADE"), TFieldType::ftLargeint)});
    if (p.IsEmpty())
        return -1;
    qint64 soma = 0;
    for (int i = 0; i < p.RecordCount(); ++i)
        soma += p.Valor(i, 0).toLongLong();
    return soma;
}

void TdmLote::ExcluirEsperaAntiga(TConexao& c, qint64 pCdProduto, const QString& pNmLote)
{
    c.Executar(qryCorrecaoExcluirEsperaAntiga, {{QStringLiteral("pLocalizacao"), kEspera},
                                                {QStringLiteral("pCdProduto"), pCdProduto},
                                                {QStringLiteral("pNmLote"), pNmLote}});
}

void TdmLote::DatasLote(TConexao& c, int pCdLote, QVariant& pDtFabricacao, QVariant& pDtVencimento)
{
    const TDataPacket p = c.Consultar(qryCorrecaoDatasAntigas, {{QStringLiteral("pCdLote"), pCdLote}},
                                      {Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                                       Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate)});
    pDtFabricacao = p.IsEmpty() ? QVariant() : p.Valor(0, 0);
    pDtVencimento = p.IsEmpty() ? QVariant() : p.Valor(0, 1);
}

QVariant TdmLote::TipoEspera(TConexao& c)
{
    return c.Escalar(qryCorrecaoTipoEspera, {{QStringLiteral("pLocalizacao"), kEspera}});
}

void TdmLote::RegistrarAjusteCorrecao(TConexao& c, const QDateTime& pAgora, const QString& pUsuario,
                                      qint64 pCdProduto, const QString& pLoteAntigo, const QVariant& pDtFabAntiga,
                                      const QVariant& pDtVencAntiga, const QString& pLoteNovo,
                                      const QDate& pDtFabricacao, const QDate& pDtVencimento)
{
    c.Executar(qryCorrecaoAjuste, {{QStringLiteral("pAgora"), pAgora},
                                   {QStringLiteral("pUsuario"), pUsuario},
                                   {QStringLiteral("pLocalizacao"), kEspera},
                                   {QStringLiteral("pCdProduto"), pCdProduto},
                                   {QStringLiteral("pLoteAntigo"), pLoteAntigo},
                                   {QStringLiteral("pDtFabAntiga"), pDtFabAntiga},
                                   {QStringLiteral("pDtVencAntiga"), pDtVencAntiga},
                                   {QStringLiteral("pLoteNovo"), pLoteNovo},
                                   {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                   {QStringLiteral("pDtVencimento"), pDtVencimento}});
}

void TdmLote::DatasCorrecao(TConexao& c, int pCdLote, qint64 pCdProduto, const QString& pNmLote,
                            const QDate& pDtFabricacao, const QDate& pDtVencimento)
{
    c.Executar(qryCorrecaoDatasLote, {{QStringLiteral("pCdLote"), pCdLote},
                                      {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                      {QStringLiteral("pDtVencimento"), pDtVencimento}});
    c.Executar(qryCorrecaoDatasEstoque, {{QStringLiteral("pCdProduto"), pCdProduto},
                                         {QStringLiteral("pNmLote"), pNmLote},
                                         {QStringLiteral("pDtFabricacao"), pDtFabricacao},
                                         {QStringLiteral("pDtVencimento"), pDtVencimento}});
}

void TdmLote::SomarEspera(TConexao& c, qint64 pCdProduto, const QString& pNmLote, int pQuantidade,
                          const QDate& pDtFabricacao, const QDate& pDtVencimento, const QVariant& pCodTipo,
                          const QDateTime& pAgora, const QString& pUsuario)
{
    TParams p{{QStringLiteral("pLocalizacao"), kEspera},
              {QStringLiteral("pCdProduto"), pCdProduto},
              {QStringLiteral("pNmLote"), pNmLote},
              {QStringLiteral("pQuantidade"), pQuantidade},
              {QStringLiteral("pDtFabricacao"), pDtFabricacao},
              {QStringLiteral("pDtVencimento"), pDtVencimento}};
    // The row may differ from the number in letter case only; a row another
    // station created in between is added to by the insert itself.
    if (c.Executar(qryCorrecaoSomarEspera, p) > 0)
        return;
    p.insert(QStringLiteral("pCodTipo"), pCodTipo);
    p.insert(QStringLiteral("pAgora"), pAgora);
    p.insert(QStringLiteral("pUsuario"), pUsuario);
    c.Executar(qryCorrecaoInserirEspera, p);
}

void TdmLote::RegistrarCorrecao(TConexao& c, qint64 pCdProduto, const QString& pLoteAntigo, qint64 pQtdLoteAntigo,
                                const QDateTime& pDtEntrada, const QString& pLoteNovo, int pQtdLoteNovo,
                                const QDateTime& pAgora, const QString& pUsuario)
{
    c.Executar(qryCorrecaoRegistrar,
               {{QStringLiteral("pCdProduto"), pCdProduto},
                {QStringLiteral("pLoteAntigo"), pLoteAntigo},
                {QStringLiteral("pQtdLoteAntigo"), pQtdLoteAntigo},
                {QStringLiteral("pDtEntrada"), pDtEntrada.isValid() ? QVariant(pDtEntrada) : QVariant()},
                {QStringLiteral("pLoteNovo"), pLoteNovo},
                {QStringLiteral("pQtdLoteNovo"), pQtdLoteNovo},
                {QStringLiteral("pAgora"), pAgora},
                {QStringLiteral("pUsuario"), pUsuario}});
}

TDataPacket TdmLote::RelatorioEstoqueGeral(const QString& pProduto, const QString& pLote)
{
    return Cnt().Consultar(qryRelatorioEstoqueGeral,
                           {{QStringLiteral("pProduto"), pProduto}, {QStringLiteral("pLote"), pLote}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("qtEspera"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtCrossDocking"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtProducao"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtExpedicao"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger)});
}

TDataPacket TdmLote::Pesquisar(qint64 pCdProduto, const QString& pNmLote, const QDate& pDtVencimento)
{
    const QString sql = qryPesquisar.arg(Cnt().Dialeto().ParamData(QStringLiteral(":pDtVencimento")));
    return Cnt().Consultar(sql,
                           {{QStringLiteral("pCdProduto"), pCdProduto},
                            {QStringLiteral("pNmLote"), pNmLote},
                            {QStringLiteral("pFiltrarVencimento"), pDtVencimento.isValid() ? 1 : 0},
                            {QStringLiteral("pDtVencimento"), pDtVencimento.isValid() ? QVariant(pDtVencimento)
                                                                                        : QVariant()}},
                           CamposLote());
}
