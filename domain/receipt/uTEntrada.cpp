#include "domain/receipt/uTEntrada.h"

#include <algorithm>
#include <limits>
#include "core/uDestinoGravacao.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uCp1252.h"
#include "core/uDmParametro.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLogWMS.h"
#include "core/uTHistorico.h"
#include "core/uTUsuarioStatus.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uDmEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTImpressaoStatus.h"
#include "domain/receipt/uTMovimentacao.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QTime>

#include <algorithm>

namespace {
const QString kNomeClasse = QStringLiteral("TEntrada");
const QString kCodigoInvalido = QStringLiteral("Código da Entrada inválido!");
const QString kNaoEncontrada = QStringLiteral("Entrada não encontrada!");
const QString kDataEntradaInvalida = QStringLiteral("Data da Entrada inválida!");
const QString kDataNotaFiscalInvalida = QStringLiteral("Data da Nota Fiscal inválida!");
const QString kExclusaoInvalida =
    QStringLiteral("Operação inválida!\rA Entrada selecionada não pode ser excluída.\r\rStatus atual: ");

// The tally's refusals. The counted and returned checks break their lines
// with CR LF, the segregated checks of product and total with CR alone.
const QString kQtdMenorQueZero =
    QStringLiteral("Quantidade do Lote inválida!\r\nA quantidade do lote não pode ser menor que zero.");
const QString kQtdNaoPositiva =
    QStringLiteral("Quantidade do Lote inválida!\r\nA quantidade do lote deve ser maior do que zero.");
const QString kProdutoRemovidoCrLf =
    QStringLiteral("Produto inválido!\r\nO produto selecionado foi removido desta Entrada.");
const QString kProdutoRemovidoCr = QStringLiteral("Produto inválido!\rO produto selecionado foi removido desta Entrada.");
const QString kAcimaDoProdutoCrLf = QStringLiteral(
    "Quantidade do Lote inválida!\r\nA quantidade total dos Lotes está acima da quantidade do Produto.");
const QString kAcimaDoProdutoCr =
    QStringLiteral("Quantidade do Lote inválida!\rA quantidade total dos Lotes está acima da quantidade do Produto.");
const QString kEntradaFechada = QStringLiteral("Operação cancelada!\rEsta Entrada já foi salva por outro usuário.");
const QString kLoteForaDaEntrada =
    QStringLiteral("Lote inválido!\rO Lote informado não faz parte desta Entrada ou foi removido.");
const QString kLoteDeOutroProdutoCrLf =
    QStringLiteral("Lote inválido!\r\nO Lote informado não pertence ao Produto selecionado.");
const QString kLoteDeOutroProdutoCr =
    QStringLiteral("Lote inválido!\rO Lote informado não pertence ao Produto selecionado.");
const QString kMotivoSegregadoInexistente =
    QStringLiteral("Motivo inválido!\rO Motivo de Segregação informado não está cadastrado.");
const QString kMotivoDevolucaoInexistente =
    QStringLiteral("Motivo inválido!\r\nO Motivo de Devolução informado não está cadastrado.");
const QString kUsuarioInexistente =
    QStringLiteral("Usuário inválido!\rO usuário informado não está cadastrado ou foi excluído.");
const QString kUsuarioInativo =
    QStringLiteral("Usuário inativo!\rO usuário informado está com o seu acesso inativado!");

// The refusals of loading and searching: written to the file log with the
// class prefix, raised with the plain message.
[[noreturn]] void Recusar(const QString& msg)
{
    TPadrao(kNomeClasse).GerarNaoEncontrado(msg);
}

// A date field left empty shows only its mask.
bool DataVazia(const QString& texto)
{
    for (const QChar c : texto)
        if (!c.isSpace() && c != u'/' && c != u'_')
            return false;
    return true;
}

// "dd/mm/yyyy" as typed at the stations, or "yyyy-mm-dd" from other programs.
QDate LerData(const QString& texto, const QString& msgInvalida)
{
    const QString t = texto.trimmed();
    QDate d = TextoParaData(t);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        Recusar(msgInvalida);
    return d;
}

QTime LerHora(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* formato : {"HH:mm:ss.zzz", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime h = QTime::fromString(t, QLatin1String(formato));
        if (h.isValid())
            return h;
    }
    return QTime();
}

QDateTime DataHora(const QVariant& data, const QVariant& hora)
{
    if (data.isNull() || hora.isNull())
        return QDateTime();
    return QDateTime(data.toDate(), hora.toTime());
}

// A code filter: the typed code, or any code when left empty.
QString Curinga(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(t, 20);
}

// The arguments of the receipt searches, as the callers pass them.
struct TArgumentosPesquisa {
    QString Codigo, DataEntradaIni, DataEntradaFim, NotaFiscal, DataNotaFiscal, CodigoFornecedor, Fornecedor,
        CodigoEntradaTipo, CodigoEntradaStatus, CodigoImpressaoStatus, CodigoProduto;
};

// The filters every receipt search shares. A receipt code or an invoice
// number identifies the receipt by itself: the dates typed with it are
// ignored, so they can neither narrow nor refuse the search.
TdmEntrada::TFiltroPesquisa PrepararFiltro(TArgumentosPesquisa& a)
{
    TdmEntrada::TFiltroPesquisa f;
    if (!a.Codigo.trimmed().isEmpty()) {
        a.DataEntradaIni.clear();
        a.DataEntradaFim.clear();
        a.DataNotaFiscal.clear();
    }
    f.CdEntrada = Curinga(a.Codigo);
    if (!a.NotaFiscal.trimmed().isEmpty()) {
        a.DataEntradaIni.clear();
        a.DataEntradaFim.clear();
        a.DataNotaFiscal.clear();
    }
    // Invoice numbers are often stored with leading zeros: the typed number
    // matches the numbers that end with it.
    f.NrNotaFiscal = u'%' + TSqlDialect::TextoLiteralLike(a.NotaFiscal.trimmed(), 20);
    f.CdFornecedor = Curinga(a.CodigoFornecedor);
    f.NmFornecedor = TSqlDialect::ContendoLike(a.Fornecedor, 255);
    f.CdEntradaTipo = Curinga(a.CodigoEntradaTipo);
    f.CdEntradaStatus = Curinga(a.CodigoEntradaStatus);
    f.CdImpressaoStatus = Curinga(a.CodigoImpressaoStatus);
    f.CdProduto = Curinga(a.CodigoProduto);
    return f;
}

void PrepararDataNotaFiscal(const TArgumentosPesquisa& a, TdmEntrada::TFiltroPesquisa& f)
{
    if (!DataVazia(a.DataNotaFiscal))
        f.DtNotaFiscal = LerData(a.DataNotaFiscal, kDataNotaFiscalInvalida);
}
}  // namespace

TEntrada::TEntrada() : TPadrao(kNomeClasse) {}

// The owned objects go in the order the receipt was always torn down:
// supplier, type, status, print status, segregation reason.
TEntrada::~TEntrada()
{
    FFornecedor.reset();
    FTipo.reset();
    FStatus.reset();
    FImpressao.reset();
    FMotivoSegregado.reset();
}

// ---- The record ---------------------------------------------------------------

TFornecedor* TEntrada::Fornecedor() const
{
    if (!FFornecedor && FCodigoFornecedor >= 0)
        FFornecedor = TFornecedor::PegarFornecedor(FCodigoFornecedor);
    return FFornecedor.get();
}

void TEntrada::SetFornecedor(std::unique_ptr<TFornecedor> v)
{
    FFornecedor = std::move(v);
    FCodigoFornecedor = FFornecedor ? FFornecedor->Codigo() : 0;
}

TEntradaTipo* TEntrada::Tipo() const
{
    if (!FTipo && FCodigoTipo > 0)
        FTipo = TEntradaTipo::PegarTipo(FCodigoTipo);
    return FTipo.get();
}

void TEntrada::SetTipo(std::unique_ptr<TEntradaTipo> v)
{
    FTipo = std::move(v);
    FCodigoTipo = FTipo ? FTipo->Codigo() : 0;
}

void TEntrada::SetStatus(std::unique_ptr<TEntradaStatus> v)
{
    FStatus = std::move(v);
}

void TEntrada::SetImpressao(std::unique_ptr<TImpressaoStatus> v)
{
    FImpressao = std::move(v);
}

void TEntrada::SetMotivoSegregado(std::unique_ptr<TSegregadoMotivo> v)
{
    FMotivoSegregado = std::move(v);
}

// ---- Loading and search -------------------------------------------------------

std::unique_ptr<TEntrada> TEntrada::PegarEntrada(const QString& pCodigo)
{
    bool ehNumero = false;
    const int codigo = pCodigo.trimmed().toInt(&ehNumero);
    if (!ehNumero)
        Recusar(kCodigoInvalido);

    const TDataPacket p = TdmEntrada::Pegar(codigo);
    if (p.IsEmpty())
        Recusar(kNaoEncontrada);
    auto valor = [&p](const char* campo) { return p.Valor(0, QLatin1String(campo)); };

    auto e = std::make_unique<TEntrada>();
    e->FStatus = std::make_unique<TEntradaStatus>(valor("cdEntradaStatus").toInt(),
                                                  valor("nmEntradaStatus").toString());
    e->FImpressao = std::make_unique<TImpressaoStatus>(valor("cdImpressaoStatus").toInt(),
                                                       valor("nmImpressaoStatus").toString());
    if (valor("cdSegregadoMotivo").toInt() != 0)
        e->FMotivoSegregado = std::make_unique<TSegregadoMotivo>(valor("cdSegregadoMotivo").toInt(),
                                                                 valor("nmSegregadoMotivo").toString());
    e->FCodigo = valor("cdEntrada").toInt();
    e->FData = valor("dtEntrada").toDateTime();
    e->FNotaFiscal = valor("nrNotaFiscal").toString();
    e->FDataNotaFiscal = valor("dtNotaFiscal").toDate();
    e->FDataConferencia = valor("dtConferencia").toDateTime();
    e->FDtChegadaCarga = valor("DtChegadaCarga").toDate();
    const QVariant hora = valor("HrChegadaCarga");
    e->FHrChegadaCarga = hora.isNull() ? QString() : hora.toTime().toString(QStringLiteral("HH:mm:ss"));
    e->FChegaCarga = DataHora(valor("DtChegadaCarga"), hora);
    e->FTpMarcacao = valor("TpMarcacao").toInt();
    e->FInicioConferencia = DataHora(valor("DtInicioConferencia"), valor("HrInicioConferencia"));
    e->FFinalConferencia = DataHora(valor("DtFinalConferencia"), valor("HrFinalConferencia"));
    e->FCodigoTipo = valor("cdEntradaTipo").toInt();
    e->FCodigoFornecedor = valor("cdFornecedor").toInt();
    return e;
}

TDataPacket TEntrada::Pesquisar(const QString& pCodigo, const QString& pDataEntradaIni,
                                const QString& pDataEntradaFim, const QString& pNotaFiscal,
                                const QString& pDataNotaFiscal, const QString& pCodigoFornecedor,
                                const QString& pFornecedor, const QString& pCodigoEntradaTipo,
                                const QString& pCodigoEntradaStatus, const QString& pCodigoImpressaoStatus,
                                const QString& pCodigoProduto)
{
    TArgumentosPesquisa a{pCodigo, pDataEntradaIni, pDataEntradaFim, pNotaFiscal, pDataNotaFiscal,
                          pCodigoFornecedor, pFornecedor, pCodigoEntradaTipo, pCodigoEntradaStatus,
                          pCodigoImpressaoStatus, pCodigoProduto};
    TdmEntrada::TFiltroPesquisa f = PrepararFiltro(a);
    const bool semInicio = DataVazia(a.DataEntradaIni);
    const bool semFim = DataVazia(a.DataEntradaFim);
    if (!semInicio)
        f.DtEntradaIni = LerData(a.DataEntradaIni, kDataEntradaInvalida);
    if (!semFim)
        f.DtEntradaFim = LerData(a.DataEntradaFim, kDataEntradaInvalida);
    if (semInicio != semFim)
        Recusar(QStringLiteral("Preencha a data inicial e final"));
    PrepararDataNotaFiscal(a, f);
    return TdmEntrada::Pesquisar(f);
}

TDataPacket TEntrada::Pesquisar(const QString& pCodigo, const QString& pDataEntrada, const QString& pNotaFiscal,
                                const QString& pDataNotaFiscal, const QString& pCodigoFornecedor,
                                const QString& pFornecedor, const QString& pCodigoEntradaTipo,
                                const QString& pCodigoEntradaStatus, const QString& pCodigoImpressaoStatus,
                                const QString& pCodigoProduto)
{
    return Pesquisar(pCodigo, pDataEntrada, pDataEntrada, pNotaFiscal, pDataNotaFiscal, pCodigoFornecedor,
                     pFornecedor, pCodigoEntradaTipo, pCodigoEntradaStatus, pCodigoImpressaoStatus, pCodigoProduto);
}

TDataPacket TEntrada::PesquisarColetor(const QString& pCodigo, const QString& pDataEntrada,
                                       const QString& pNotaFiscal, const QString& pDataNotaFiscal,
                                       const QString& pCodigoFornecedor, const QString& pFornecedor,
                                       const QString& pCodigoEntradaTipo, const QString& pCodigoEntradaStatus,
                                       const QString& pCodigoImpressaoStatus, const QString& pCodigoProduto)
{
    TArgumentosPesquisa a{pCodigo, pDataEntrada, pDataEntrada, pNotaFiscal, pDataNotaFiscal,
                          pCodigoFornecedor, pFornecedor, pCodigoEntradaTipo, pCodigoEntradaStatus,
                          pCodigoImpressaoStatus, pCodigoProduto};
    TdmEntrada::TFiltroPesquisa f = PrepararFiltro(a);
    PrepararDataNotaFiscal(a, f);
    if (!DataVazia(a.DataEntradaIni)) {
        f.DtEntradaIni = LerData(a.DataEntradaIni, kDataEntradaInvalida);
        f.DtEntradaFim = f.DtEntradaIni;
    }
    return TdmEntrada::PesquisarColetor(f);
}

// ---- Single-field changes -----------------------------------------------------

bool TEntrada::AtualizarStatus()
{
    const TDataPacket p = TdmEntrada::AtualizarStatus(FCodigo);
    if (p.IsEmpty())
        return false;
    if (!FStatus)
        FStatus = std::make_unique<TEntradaStatus>();
    FStatus->SetCodigo(p.Valor(0, QStringLiteral("cdEntradaStatus")).toInt());
    FStatus->SetNome(p.Valor(0, QStringLiteral("nmEntradaStatus")).toString());
    return true;
}

void TEntrada::AlterarImpressaoStatus(int pCodigoStatus)
{
    try {
        if (TdmEntrada::AlterarImpressaoStatus(FCodigo, pCodigoStatus) == 0)
            throw EErro(kNaoEncontrada);
    } catch (const std::exception& e) {
        GerarErro(e);
    }
    if (!FImpressao)
        FImpressao = std::make_unique<TImpressaoStatus>();
    FImpressao->SetCodigo(pCodigoStatus);
}

// The change itself requires the receipt to be open; when it finds nothing,
// the current row tells why.
void TEntrada::AlterarTipoEntrada(int pCodigoTipo) const
{
    try {
        if (TdmEntrada::AlterarTipoEntrada(FCodigo, pCodigoTipo) == 0)
            throw EErro(TdmEntrada::AtualizarStatus(FCodigo).IsEmpty() ? kNaoEncontrada : kEntradaFechada);
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

// ---- Deletion -----------------------------------------------------------------

void TEntrada::Excluir(THistorico& pHistorico)
{
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        // The delete itself requires the receipt to be open; when it finds
        // nothing, the current row tells why.
        if (TdmEntrada::Excluir(FCodigo) == 0) {
            if (!AtualizarStatus())
                throw EErro(kNaoEncontrada);
            throw EErro(kExclusaoInvalida + FStatus->Nome());
        }
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(QStringLiteral("Exclusão da Entrada"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

// ---- Truck arrival ------------------------------------------------------------

TDataPacket TEntrada::GetEntradaRegChegada()
{
    try {
        return TdmEntrada::GetEntradaRegChegada();
    } catch (const std::exception& e) {
        Recusar(MensagemDe(e));
    }
}

bool TEntrada::RegistrarChegada(int pCdEntrada, const QDate& pDtChegada, const QString& pHoraChegada,
                                int pTpMarcacao)
{
    try {
        if (!pDtChegada.isValid())
            throw EErro(QStringLiteral("Data da Chegada inválida!"));
        const QTime hora = LerHora(pHoraChegada);
        if (!hora.isValid())
            throw EErro(QStringLiteral("Hora da Chegada inválida!"));
        return TdmEntrada::RegistrarChegada(pCdEntrada, pDtChegada, hora, pTpMarcacao) > 0;
    } catch (const std::exception& e) {
        Recusar(MensagemDe(e));
    }
}

// ---- Tally --------------------------------------------------------------------

namespace {
TConexao& Principal()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// The row of a lot (and reason) in a tally list; -1 when it has none.
int LinhaDe(const TDataPacket& p, int pCodigoLote, const QString& colMotivo = QString(), int pCodigoMotivo = 0)
{
    for (int i = 0; i < p.RecordCount(); ++i) {
        if (p.Valor(i, QStringLiteral("cdLote")).toInt() != pCodigoLote)
            continue;
        if (colMotivo.isEmpty() || p.Valor(i, colMotivo).toInt() == pCodigoMotivo)
            return i;
    }
    return -1;
}
}  // namespace

// The receipt row stays locked until the write ends: a closing at another
// station waits for it, or has already closed the receipt and the write is
// refused.
void TEntrada::GarantirAberta() const
{
    RecusarSeFechada(TdmEntrada::BloquearEntrada(FCodigo));
}

void TEntrada::RecusarSeFechada(const QVariant& pStatus)
{
    if (pStatus.isNull())
        throw EErro(kNaoEncontrada);
    if (pStatus.toInt() != 1)
        throw EErro(kEntradaFechada);
}

// A count or a closing of a user removed or made inactive at another station
// would stand under nobody: the tally lists join the users.
void TEntrada::GarantirUsuario(int pCodigoUsuario)
{
    RecusarUsuario(TdmEntrada::BloquearUsuario(pCodigoUsuario));
}

void TEntrada::RecusarUsuario(const QVariant& pStatus)
{
    if (pStatus.isNull())
        throw EErro(kUsuarioInexistente);
    if (pStatus.toInt() == TUsuarioStatus::cdInativo)
        throw EErro(kUsuarioInativo);
}

// Counts of the same product at other stations wait for the product row, so
// each one checks the invoice against what the others have stored.
qint64 TEntrada::DivergenciaBloqueada(qint64 pCodigoProduto, const QString& pProdutoInvalido) const
{
    GarantirAberta();
    if (!TdmEntrada::BloquearProduto(FCodigo, pCodigoProduto))
        throw EErro(pProdutoInvalido);
    const TDataPacket produtos = ListarProdutos();
    for (int i = 0; i < produtos.RecordCount(); ++i)
        if (produtos.Valor(i, QStringLiteral("cdProduto")).toLongLong() == pCodigoProduto)
            return produtos.Valor(i, QStringLiteral("qtDivergente")).toLongLong();
    throw EErro(pProdutoInvalido);
}

void TEntrada::GarantirLoteDoProduto(qint64 pCodigoProduto, int pCodigoLote, const QString& pLoteInvalido)
{
    const QVariant produto = TdmEntrada::ProdutoDoLote(pCodigoLote);
    if (produto.isNull() || produto.toLongLong() != pCodigoProduto)
        throw EErro(pLoteInvalido);
}

void TEntrada::GravarValidadeMinima(int pCodigoLote, const TAceiteValidadeMinima& pAceite) const
{
    TdmEntrada::ConferirLoteAbaixoValidadeMinima(FCodigo, pCodigoLote, pAceite.CodigoUsuario,
                                                 pAceite.DataVencimento.date(), pAceite.DataValidadeMinima.date());
}

void TEntrada::ConferirLote(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pQuantidade,
                            TTipoAcao pAcao, int pCdUsuarioAuth, const std::optional<TAceiteValidadeMinima>& pAceite)
{
    try {
        if (pQuantidade < 0)
            throw EErro(kQtdMenorQueZero);
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        // Only the receipt, the user, the product and the lot are read: their
        // rows decide the check (the receipt's taken first, in the same read).
        const TdmEntrada::TProdutoConferencia conferencia =
            TdmEntrada::BloquearProdutoConferencia(FCodigo, pCodigoProduto, pCodigoLote, pCodigoUsuario);
        RecusarSeFechada(conferencia.StatusEntrada);
        RecusarUsuario(conferencia.StatusUsuario);
        if (conferencia.Divergencia.isNull())
            throw EErro(kProdutoRemovidoCrLf);
        // A lot of another product would be counted here and summed there.
        if (conferencia.ProdutoDoLote.isNull() || conferencia.ProdutoDoLote.toLongLong() != pCodigoProduto)
            throw EErro(kLoteDeOutroProdutoCrLf);
        const QDateTime agora = TRelogio::Agora();
        TdmEntrada::ConferirLote(FCodigo, pCodigoLote, pCodigoUsuario, pQuantidade, pAcao == taSubstituir,
                                 pCdUsuarioAuth, agora);
        if (pAceite)
            GravarValidadeMinima(pCodigoLote, *pAceite);
        // Whether the count fits the invoice, asked of the product's sums as
        // written: read after the receipt was taken, they hold every count
        // another station finished meanwhile (a refusal rolls the writes back
        // with the transaction).
        if (TdmEntrada::AtualizarQuantidades(FCodigo, pCodigoProduto, agora).toLongLong() < 0)
            throw EErro(kAcimaDoProdutoCrLf);
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

void TEntrada::ConferirSegregado(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo,
                                 int pQuantidade, TTipoAcao pAcao)
{
    ConferirMotivo(TMotivoConferencia::Segregado, pCodigoProduto, pCodigoLote, pCodigoUsuario, pCodigoMotivo,
                   pQuantidade, pAcao);
}

void TEntrada::ConferirDevolucao(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo,
                                 int pQuantidade, TTipoAcao pAcao)
{
    ConferirMotivo(TMotivoConferencia::Devolucao, pCodigoProduto, pCodigoLote, pCodigoUsuario, pCodigoMotivo,
                   pQuantidade, pAcao);
}

// A segregated or returned quantity replaces what it is recorded over: this
// user's units of the lot and reason (taSomar) or every user's (taSubstituir).
void TEntrada::ConferirMotivo(TMotivoConferencia pTipo, qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario,
                              int pCodigoMotivo, int pQuantidade, TTipoAcao pAcao)
{
    const bool segregado = pTipo == TMotivoConferencia::Segregado;
    try {
        if (pQuantidade <= 0)
            throw EErro(kQtdNaoPositiva);
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        qint64 disponivel =
            DivergenciaBloqueada(pCodigoProduto, segregado ? kProdutoRemovidoCr : kProdutoRemovidoCrLf);
        GarantirUsuario(pCodigoUsuario);
        GarantirLoteDoProduto(pCodigoProduto, pCodigoLote, segregado ? kLoteDeOutroProdutoCr : kLoteDeOutroProdutoCrLf);
        // Units under a reason the closing cannot find would enter stock and never leave it.
        if (segregado ? !TdmEntrada::ExisteMotivoSegregado(pCodigoMotivo)
                      : !TdmEntrada::ExisteMotivoDevolucao(pCodigoMotivo))
            throw EErro(segregado ? kMotivoSegregadoInexistente : kMotivoDevolucaoInexistente);
        const int usuarioLista = pAcao == taSomar ? pCodigoUsuario : 0;
        const TDataPacket registrados = segregado ? ListarSegregados(pCodigoProduto, usuarioLista)
                                                  : ListarDevolvidos(pCodigoProduto, usuarioLista);
        const QString colMotivo = segregado ? QStringLiteral("cdSegregadoMotivo") : QStringLiteral("cdDevolucaoMotivo");
        const QString colQtd = segregado ? QStringLiteral("qtSegregada") : QStringLiteral("qtDevolvida");
        const int linha = LinhaDe(registrados, pCodigoLote, colMotivo, pCodigoMotivo);
        if (linha >= 0)
            disponivel += registrados.Valor(linha, colQtd).toLongLong();
        if (disponivel < pQuantidade)
            throw EErro(segregado ? kAcimaDoProdutoCr : kAcimaDoProdutoCrLf);
        if (segregado)
            TdmEntrada::ConferirSegregado(FCodigo, pCodigoLote, pCodigoUsuario, pCodigoMotivo, pQuantidade,
                                          pAcao == taSubstituir);
        else
            TdmEntrada::ConferirDevolucao(FCodigo, pCodigoLote, pCodigoUsuario, pCodigoMotivo, pQuantidade,
                                          pAcao == taSubstituir);
        TdmEntrada::AtualizarQuantidades(FCodigo, pCodigoProduto, TRelogio::Agora());
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

void TEntrada::ConferirLoteAbaixoValidadeMinima(int pCodigoLote, int pCodigoUsuario, const QDateTime& pDataVencimento,
                                                const QDateTime& pDataValidadeMinima)
{
    try {
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        GarantirAberta();
        GravarValidadeMinima(pCodigoLote, {pCodigoUsuario, pDataVencimento, pDataValidadeMinima});
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

// The deletions take the same guard as the counts (inside the caller's
// transaction or an own one, on an open receipt only), without the invoice
// check, and recompute the product's sums.
void TEntrada::ExcluirLote(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario)
{
    try {
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        GarantirAberta();
        TdmEntrada::ExcluirLote(FCodigo, pCodigoLote, pCodigoUsuario);
        TdmEntrada::AtualizarQuantidades(FCodigo, pCodigoProduto, TRelogio::Agora());
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

void TEntrada::ExcluirSegregado(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo)
{
    try {
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        GarantirAberta();
        TdmEntrada::ExcluirSegregado(FCodigo, pCodigoLote, pCodigoUsuario, pCodigoMotivo);
        TdmEntrada::AtualizarQuantidades(FCodigo, pCodigoProduto, TRelogio::Agora());
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

void TEntrada::ExcluirDevolucao(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo)
{
    try {
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        GarantirAberta();
        TdmEntrada::ExcluirDevolucao(FCodigo, pCodigoLote, pCodigoUsuario, pCodigoMotivo);
        TdmEntrada::AtualizarQuantidades(FCodigo, pCodigoProduto, TRelogio::Agora());
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

// The status is read under the receipt's lock: clearing waits for a closing
// in progress elsewhere, and the closing itself calls this after it has set
// the status to closed.
void TEntrada::LimparConferencia()
{
    try {
        TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
        const QVariant status = TdmEntrada::BloquearEntrada(FCodigo);
        TdmEntrada::LimparConferencia(FCodigo, !status.isNull() && status.toInt() == 1);
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

TDataPacket TEntrada::ListarProdutos() const
{
    return TdmEntrada::ListarProdutos(FCodigo);
}

TDataPacket TEntrada::ListarProduto(qint64 pCodigoProduto) const
{
    return TdmEntrada::ListarProduto(FCodigo, pCodigoProduto);
}

TDataPacket TEntrada::ListarProdutos(TLeituraProdutos& pLeitura) const
{
    TdmEntrada::TProdutosDesde r = TdmEntrada::ListarProdutosDesde(FCodigo, std::numeric_limits<qint64>::min(),
                                                                   std::numeric_limits<qint64>::max());
    pLeitura = r.Existe ? TLeituraProdutos{r.SeguinteLinhas, r.SeguinteProdutos, r.MarcaDasLinhas} : TLeituraProdutos{};
    return std::move(r.Linhas);
}

bool TEntrada::ListarProdutosAlterados(TLeituraProdutos& pLeitura, TDataPacket& pAlterados) const
{
    if (pLeitura.MarcaDasLinhas < 0)
        return false;
    TdmEntrada::TProdutosDesde r = TdmEntrada::ListarProdutosDesde(FCodigo, pLeitura.DesdeLinhas, pLeitura.DesdeProdutos);
    if (!r.Existe || r.MarcaDasLinhas != pLeitura.MarcaDasLinhas)
        return false;
    pLeitura.DesdeLinhas = std::max(pLeitura.DesdeLinhas, r.SeguinteLinhas);
    pLeitura.DesdeProdutos = std::max(pLeitura.DesdeProdutos, r.SeguinteProdutos);
    pAlterados = std::move(r.Linhas);
    return true;
}

TDataPacket TEntrada::ListarLotes(qint64 pCodigoProduto, int pCodigoUsuario) const
{
    return TdmEntrada::ListarLotes(FCodigo, pCodigoProduto, pCodigoUsuario);
}

TDataPacket TEntrada::ListarSegregados(qint64 pCodigoProduto, int pCodigoUsuario) const
{
    return TdmEntrada::ListarSegregados(FCodigo, pCodigoProduto, pCodigoUsuario);
}

TDataPacket TEntrada::ListarDevolvidos(qint64 pCodigoProduto, int pCodigoUsuario) const
{
    return TdmEntrada::ListarDevolvidos(FCodigo, pCodigoProduto, pCodigoUsuario);
}

TDataPacket TEntrada::ListarProdutoLote() const
{
    return TdmEntrada::ListarProdutoLote(FCodigo);
}

TDataPacket TEntrada::ListarProdutoLote(qint64 pCodigoProduto) const
{
    return TdmEntrada::ListarProdutoLote(FCodigo, pCodigoProduto);
}

TDataPacket TEntrada::ListarUsuarios(TTipoLista pTipoLista, qint64 pCodigoProduto) const
{
    return TdmEntrada::ListarUsuarios(FCodigo, int(pTipoLista), pCodigoProduto);
}

// ---- Lot location and controlled products ---------------------------------------

namespace {
// An automatic lot is good for ten years.
constexpr int kMesesLoteAutomatico = 120;
}  // namespace

std::unique_ptr<TLote> TEntrada::LocalizarLote(const TProduto& pProduto, int pCodigoUsuario, const QString& pLote,
                                               const QString& pDataVencimento)
{
    const qint64 produto = pProduto.Codigo();
    const int controle = pProduto.Controle().Codigo();
    const TDataPacket lotes = ListarLotes(produto, 0);
    // Expiry-named and automatic lots are known by their expiry.
    QString numero = pLote;
    if (controle == 2 || controle == 3)
        numero = TLote::NomeVencimento(ConverterData(pDataVencimento, QStringLiteral("Data de Vencimento")));

    for (int i = 0; i < lotes.RecordCount(); ++i) {
        if (lotes.Valor(i, QStringLiteral("nmLote")).toString() != numero)
            continue;
        auto lote = std::make_unique<TLote>();
        lote->SetCodigo(lotes.Valor(i, QStringLiteral("cdLote")).toInt());
        lote->SetLote(numero);
        lote->SetLoteAntigo(numero);
        lote->SetDataFabricacao(lotes.Valor(i, QStringLiteral("dtFabricacao")).toDateTime());
        lote->SetDataVencimento(lotes.Valor(i, QStringLiteral("dtVencimento")).toDateTime());
        lote->SetProduto(TProduto::PegarProduto(QString::number(produto)));
        return lote;
    }

    if (controle == 1 || controle == 2)
        GerarErro(kLoteForaDaEntrada);
    if (controle != 3)
        return nullptr;
    // The new lot and its place in the tally are stored together or not at all.
    TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
    auto lote = TLote::CriarLoteAutomatico(produto, kMesesLoteAutomatico);
    ConferirLote(produto, lote->Codigo(), pCodigoUsuario, 0, taSomar, 0);
    transacao.Confirmar();
    return lote;
}

bool TEntrada::CheckControleSNGPC(int pCdEntrada, qint64 pCdProduto)
{
    // "1" and "2" switch the controlled-product procedure on; any other
    // value, a missing parameter included, leaves it off.
    const std::optional<QString> valor =
        TdmParametro::PegarParametro(QStringLiteral("SNGPC_Confronta_Quantidade_Lote_Venda"));
    bool ehNumero = false;
    const int modo = valor ? valor->trimmed().toInt(&ehNumero) : 0;
    if (!ehNumero || (modo != 1 && modo != 2))
        return false;
    return TdmEntrada::CheckControleSNGPC(pCdEntrada, pCdProduto);
}

TDataPacket TEntrada::EtqControlados(qint64 pCdProduto, int pCdEntrada, const QDate& pDtInicial,
                                     const QDate& pDtFinal, const QString& pNrFiscal)
{
    TParams parametros;
    const QString sql =
        TdmEntrada::MontarEtqControlados({pCdProduto, pCdEntrada, pDtInicial, pDtFinal, pNrFiscal}, parametros);
    // For support, the statement of the last search is left in the current
    // folder while the log runs at debug level; failing to write it is harmless.
    if (TLoggerSingleton::ObterInstancia().LogLevel() == llDebug) {
        QString texto = sql + u'\n';
        for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
            texto += QStringLiteral("-- :%1 = %2\n").arg(it.key(), TConexao::ValorParaBanco(it.value()).toString());
        TDestinoGravacao::GravarSuporte(QStringLiteral("EtqControlados.Sql"), texto);
    }
    return TdmEntrada::EtqControlados(sql, parametros);
}

TDataPacket TEntrada::EtqControladosEstoque(qint64 pCdProduto)
{
    return TdmEntrada::EtqControladosEstoque(pCdProduto);
}

void TEntrada::SavePrinEtqSNGPC(int pCdEntrada, int pCdLote)
{
    TdmEntrada::SavePrinEtqSNGPC(pCdEntrada, pCdLote);
}

void TEntrada::UpdConferenciaLote(qint64, const QString&, const QString&, int) const {}

// ---- Closing --------------------------------------------------------------------

namespace {
const QString kLogSalvar = QStringLiteral("TEntrada.Salvar");
const QString kLogValidarDados = QStringLiteral("TEntrada.ValidarDados");
const QString kLogSalvarEntrada = QStringLiteral("TEntrada.SalvarEntrada");
const QString kTipoInvalido = QStringLiteral("Tipo de Entrada inválido!");
const QString kDivergencia =
    QStringLiteral("Produtos com Divergência!\rConfira todos os produtos antes de confirmar a entrada");
const QString kSemPicking = QStringLiteral("Produtos sem Endereço de Picking.");
const QString kSemMotivo = QStringLiteral("Motivo inválido!\rCadastre os Motivos de Segregação antes de continuar.");
const QString kMotivoInexistente = QStringLiteral(
    "Motivo inválido!\rExistem Lotes segregados ou devolvidos com Motivo não cadastrado.\rCorrija a conferência "
    "antes de confirmar a entrada");
constexpr int kNaoConferida = 3;

int TipoConferencia(const TEntradaTipo& pTipo)
{
    return pTipo.TipoConferencia() ? pTipo.TipoConferencia()->Codigo() : 0;
}

// Where the receipt type's stock state puts the goods, and the texts of the
// movements on that side. The segregating type receives into the waiting area
// and segregates from there. Any other state moves between no stocks.
struct TLadoEntrada {
    int Estoque = TEstoqueTipo::cdNenhum;
    QString Entrada;         // destination of the entry
    QString SaidaSegregado;  // origin of the segregated part
    QString SaidaDevolucao;  // origin of the returned part
};

TLadoEntrada LadoEntrada(int pEstoqueTipo, const QString& pPicking)
{
    switch (pEstoqueTipo) {
    case TEstoqueTipo::cdEspera:
    case TEstoqueTipo::cdSegregado: {
        const QString espera = QStringLiteral("Área de Espera");
        return {TEstoqueTipo::cdEspera, espera, espera, espera};
    }
    case TEstoqueTipo::cdCrossDocking: {
        const QString cross = QStringLiteral("Cross Docking");
        return {TEstoqueTipo::cdCrossDocking, cross, cross, cross};
    }
    case TEstoqueTipo::cdPicking:
        return {TEstoqueTipo::cdPicking, QStringLiteral("Picking(Dev Loja) ") + pPicking, QStringLiteral("Picking"),
                QStringLiteral("Picking (Dev Loja) ") + pPicking};
    default: return {};
    }
}

}  // namespace

// One new movement of the closing. The picking address of stock state 6
// always travels in the destination address.
struct TMovimentoFechamento {
    int Tipo = 0;
    int Lote = 0;
    int Quantidade = 0;
    int Usuario = 0;
    int Motivo = 0;
    int EstoqueOrigem = 0;
    QString Origem;
    int EstoqueDestino = 0;
    QString Destino;
    int EnderecoDestino = 0;
};

namespace {
// One movement through the movement class, joined to the closing's transaction.
void Movimentar(const TMovimentoFechamento& pMovimento, int* pAreaEspera)
{
    TMovimentacao m;
    m.SetAreaEsperaConhecida(pAreaEspera);
    m.SetCodigo(0);
    m.Tipo().SetCodigo(pMovimento.Tipo);
    m.SetCodigoUsuario(pMovimento.Usuario);
    m.SetCodigoLote(pMovimento.Lote);
    m.SetCodigoMotivo(pMovimento.Motivo);
    m.SetCodigoEnderecoOrigem(0);
    m.SetCodigoEnderecoDestino(pMovimento.EnderecoDestino);
    m.EstoqueOrigem().SetCodigo(pMovimento.EstoqueOrigem);
    m.SetOrigem(pMovimento.Origem);
    m.EstoqueDestino().SetCodigo(pMovimento.EstoqueDestino);
    m.SetDestino(pMovimento.Destino);
    m.SetQtdMovimentada(pMovimento.Quantidade);
    m.Salvar();
}
}  // namespace


const QString TEntrada::PerguntaValidades = QStringLiteral(
    "Existem Lotes com Data de Vencimento abaixo da Validade Mínima!\rO sistema irá REMOVER esses Lotes para nova "
    "conferência.\r\rDeseja continuar?");

void TEntrada::Salvar(THistorico& pHistorico)
{
    const QString dados = QStringLiteral("CdEntrada: ") + QString::number(FCodigo);
    // The start and the validation's steps are written with the closing, in
    // its transaction, and again after it when it is undone; written at once
    // when the validation refuses.
    TLogWMS::TRegistros inicio;
    {
        TLogWMS::TAgrupar agrupar;
        TLogWMS::RegistrarLogInicioMetodo(kLogSalvar, dados, 0);
        ValidarDados();
        inicio = agrupar.Levar();
    }

    const int usuario = pHistorico.CodigoUsuario();
    try {
        TTransacao transacao(Principal(), TTransacao::ExigirNova);
        TLogWMS::Gravar(inicio);
        // The receipt row stays locked to the end: a second station closing
        // the same receipt waits here and then finds it closed, and no count
        // can change the tally while it is moved.
        GarantirAberta();
        GarantirUsuario(usuario);
        // Read once under the lock: the check and the closing see the same list.
        const TDataPacket produtos = TdmEntrada::ListarProdutosFechamento(FCodigo);
        if (TipoConferencia(*Tipo()) != kNaoConferida && TemDivergencia(produtos))
            throw EErro(kDivergencia);
        // Their units would enter stock and, without a reason to leave under, stay there.
        if (TdmEntrada::TemMotivoInexistente(FCodigo))
            throw EErro(kMotivoInexistente);
        SalvarProdutos(usuario, produtos);
        SalvarEntrada(usuario);
        LimparLotesValidadeMinima();
        LimparConferencia();
        // With the working tally gone, what the closed receipt keeps is final.
        TdmEntrada::GravarLotesDivergentes(FCodigo);
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(QStringLiteral("Registro de Entrada"));
        pHistorico.Salvar();
        TLogWMS::RegistrarLogFimMetodo(kLogSalvar, dados, 0);
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The transaction is rolled back by now, so this entry stays; the
        // start's records went with it.
        TLogWMS::Gravar(inicio);
        TLogWMS::RegistrarLogExcecao(kLogSalvar, MensagemDe(e), 0);
        GerarErro(e);
    }
}

// A product save moving the address holds the old and the new address rows
// from before it changes the product until its commit, taking them in code
// order. The closing takes its products' addresses in that same order and
// reads each product again under its address: a product a save has just
// moved would have to be followed to an address out of order, where a second
// save may hold it while waiting for one the closing holds. So the pass is
// given up instead (back to the point before it, which lets go of every
// address it held) and made again from the addresses as they are now.
QHash<qint64, TEntrada::TPicking> TEntrada::TravarPickings(const TDataPacket& pProdutos)
{
    TConexao& cnt = Principal();
    const QString ponto = QStringLiteral("enderecos_picking");
    for (;;) {
        cnt.CriarPontoSalvamento(ponto);
        std::optional<QHash<qint64, TPicking>> pickings = TravarPickingsEmOrdem(pProdutos);
        if (pickings) {
            cnt.LiberarPontoSalvamento(ponto);
            return *pickings;
        }
        cnt.VoltarAoPontoSalvamento(ponto);
        cnt.LiberarPontoSalvamento(ponto);
    }
}

// One pass of the above: empty when a product was found moved.
std::optional<QHash<qint64, TEntrada::TPicking>> TEntrada::TravarPickingsEmOrdem(const TDataPacket& pProdutos)
{
    std::vector<std::pair<std::pair<int, QString>, qint64>> lidos;
    for (int i = 0; i < pProdutos.RecordCount(); ++i) {
        const qint64 produto = pProdutos.Valor(i, QStringLiteral("cdProduto")).toLongLong();
        lidos.push_back({TdmEntrada::EnderecoPicking(produto), produto});
    }
    std::sort(lidos.begin(), lidos.end(), [](const auto& a, const auto& b) { return a.first.first < b.first.first; });
    QHash<qint64, TPicking> pickings;
    for (const auto& [lido, produto] : lidos) {
        if (lido.first <= 0)
            throw EErro(kSemPicking);
        const bool existe = TdmEntrada::BloquearEndereco(lido.first);
        const std::pair<int, QString> atual = TdmEntrada::EnderecoPicking(produto);
        if (atual.first != lido.first)
            return std::nullopt;
        if (!existe)
            throw EErro(kSemPicking);
        pickings.insert(produto, {atual.first, atual.second});
    }
    return pickings;
}

bool TEntrada::TemDivergencia() const
{
    return TemDivergencia(TdmEntrada::ListarProdutosFechamento(FCodigo));
}

bool TEntrada::TemDivergencia(const TDataPacket& produtos)
{
    for (int i = 0; i < produtos.RecordCount(); ++i)
        if (produtos.Valor(i, QStringLiteral("qtDivergente")).toLongLong() != 0)
            return true;
    return false;
}

// Outside any transaction: reads what the stations have stored so far.
void TEntrada::ValidarDados()
{
    try {
        const TEntradaTipo* tipo = Tipo();
        if (!tipo)
            throw EErro(kTipoInvalido);
        const int conferencia = TipoConferencia(*tipo);
        const int estoque = tipo->Estoque().Codigo();
        const QString dados = QStringLiteral("Self.Tipo.TipoConferencia.Codigo = ") + QString::number(conferencia) +
                              QStringLiteral("\r\nSelf.Tipo.Estoque.Codigo = ") + QString::number(estoque);
        TLogWMS::RegistrarLogInicioMetodo(kLogValidarDados, dados, 0);

        if (conferencia != kNaoConferida) {
            TLogWMS::RegistrarLog(kLogValidarDados, QStringLiteral("Self.Tipo.TipoConferencia.Codigo <> 3"), 0);
            if (TemDivergencia()) {
                TLogWMS::RegistrarLog(kLogValidarDados, QStringLiteral("vlProdutos.IsEmpty = False"), 0);
                throw EErro(kDivergencia);
            }
            TLogWMS::RegistrarLog(kLogValidarDados, QStringLiteral("else, vlProdutos.IsEmpty <> False"), 0);
        }
        if (estoque == TEstoqueTipo::cdPicking && !TdmEntrada::ProdutosSemPicking(FCodigo).IsEmpty())
            throw EErro(kSemPicking);
        // The automatic tally of a segregating type segregates every lot under
        // the receipt's reason.
        if (conferencia == kNaoConferida && estoque == TEstoqueTipo::cdSegregado && !FMotivoSegregado)
            throw EErro(kSemMotivo);

        TLogWMS::RegistrarLogFimMetodo(kLogValidarDados, dados, 0);
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}

void TEntrada::SalvarProdutos(int pCodigoUsuario, const TDataPacket& produtos)
{
    const TEntradaTipo& tipo = *Tipo();
    const int estoque = tipo.Estoque().Codigo();
    const bool automatica = TipoConferencia(tipo) == kNaoConferida;

    // A counted receipt's tally does not change during the closing: its three
    // lists are read once for every product. The automatic tally changes each
    // product's rows first, so its lists are read per product after it.
    TDataPacket lotesEntrada, segregadosEntrada, devolvidosEntrada;
    QHash<qint64, QList<int>> lotesDe, segregadosDe, devolvidosDe;
    auto indexar = [](const TDataPacket& p, QHash<qint64, QList<int>>& linhas) {
        for (int i = 0; i < p.RecordCount(); ++i)
            linhas[p.Valor(i, 0).toLongLong()].append(i);
    };
    if (!automatica) {
        lotesEntrada = TdmEntrada::ListarLotesEntrada(FCodigo);
        segregadosEntrada = TdmEntrada::ListarSegregadosEntrada(FCodigo);
        devolvidosEntrada = TdmEntrada::ListarDevolvidosEntrada(FCodigo);
        indexar(lotesEntrada, lotesDe);
        indexar(segregadosEntrada, segregadosDe);
        indexar(devolvidosEntrada, devolvidosDe);
    }
    auto todas = [](const TDataPacket& p) {
        QList<int> linhas;
        for (int i = 0; i < p.RecordCount(); ++i)
            linhas.append(i);
        return linhas;
    };

    // The picking addresses may have been taken from the products since the
    // validation.
    QHash<qint64, TPicking> pickings;
    if (estoque == TEstoqueTipo::cdPicking)
        pickings = TravarPickings(produtos);

    std::vector<TMovimentoFechamento> movimentos;
    for (int i = 0; i < produtos.RecordCount(); ++i) {
        const qint64 produto = produtos.Valor(i, QStringLiteral("cdProduto")).toLongLong();

        // Not counted: every lot registered for the product counts as
        // invoiced, under the closing user alone.
        TDataPacket lotes, segregados, devolvidos;
        if (automatica) {
            lotes = ListarLotes(produto, 0);
            for (int j = 0; j < lotes.RecordCount(); ++j) {
                const int lote = lotes.Valor(j, QStringLiteral("cdLote")).toInt();
                const int nota = lotes.Valor(j, QStringLiteral("qtNotaFiscal")).toInt();
                switch (estoque) {
                case TEstoqueTipo::cdEspera:
                case TEstoqueTipo::cdCrossDocking:
                case TEstoqueTipo::cdPicking:
                    ConferirLote(produto, lote, pCodigoUsuario, nota, taSubstituir, 0);
                    break;
                case TEstoqueTipo::cdSegregado:
                    ConferirSegregado(produto, lote, pCodigoUsuario, FMotivoSegregado->Codigo(), nota, taSubstituir);
                    break;
                default: break;
                }
            }
        }

        const TPicking picking = pickings.value(produto);
        if (automatica) {
            lotes = ListarLotes(produto, 0);
            SalvarLote(pCodigoUsuario, {&lotes, todas(lotes)}, picking, movimentos);
            segregados = ListarSegregados(produto, 0);
            SalvarSegregado(pCodigoUsuario, {&segregados, todas(segregados)}, picking, movimentos);
            devolvidos = ListarDevolvidos(produto, 0);
            SalvarDevolucao(pCodigoUsuario, {&devolvidos, todas(devolvidos)}, picking, movimentos);
        } else {
            SalvarLote(pCodigoUsuario, {&lotesEntrada, lotesDe.value(produto)}, picking, movimentos);
            SalvarSegregado(pCodigoUsuario, {&segregadosEntrada, segregadosDe.value(produto)}, picking, movimentos);
            SalvarDevolucao(pCodigoUsuario, {&devolvidosEntrada, devolvidosDe.value(produto)}, picking, movimentos);
        }
    }
    GravarMovimentos(movimentos);
    // The final tally of every product at once, after all movements.
    TdmEntrada::SalvarLote(FCodigo);
    // A counted receipt without segregated (or returned) rows, working or
    // final, has nothing of them to copy or replace.
    if (automatica || !segregadosEntrada.IsEmpty())
        TdmEntrada::SalvarSegregado(FCodigo);
    if (automatica || !devolvidosEntrada.IsEmpty())
        TdmEntrada::SalvarDevolucao(FCodigo);
}

// Each lot enters with all its units, the segregated and returned ones too;
// these leave again in the next two steps.
void TEntrada::SalvarLote(int pCodigoUsuario, const TLinhasProduto& pLotes, const TPicking& pPicking,
                          std::vector<TMovimentoFechamento>& pMovimentos)
{
    const TLadoEntrada lado = LadoEntrada(Tipo()->Estoque().Codigo(), pPicking.Endereco);
    const TDataPacket& lotes = *pLotes.Lista;
    for (const int i : pLotes.Linhas) {
        const int quantidade = lotes.Valor(i, QStringLiteral("qtEntrada")).toInt() +
                               lotes.Valor(i, QStringLiteral("qtSegregada")).toInt() +
                               lotes.Valor(i, QStringLiteral("qtDevolvida")).toInt();
        if (quantidade <= 0)
            continue;
        TMovimentoFechamento m;
        m.Tipo = TMovimentacaoTipo::cdEntrada;
        m.Lote = lotes.Valor(i, QStringLiteral("cdLote")).toInt();
        m.Quantidade = quantidade;
        m.Usuario = pCodigoUsuario;
        m.EstoqueOrigem = TEstoqueTipo::cdNenhum;
        m.Origem = QStringLiteral("Entrada n.: ") + QString::number(FCodigo);
        m.EstoqueDestino = lado.Estoque;
        m.Destino = lado.Entrada;
        m.EnderecoDestino = pPicking.Codigo;
        pMovimentos.push_back(std::move(m));
    }
}

void TEntrada::SalvarSegregado(int pCodigoUsuario, const TLinhasProduto& pSegregados, const TPicking& pPicking,
                               std::vector<TMovimentoFechamento>& pMovimentos)
{
    const TLadoEntrada lado = LadoEntrada(Tipo()->Estoque().Codigo(), pPicking.Endereco);
    const TDataPacket& segregados = *pSegregados.Lista;
    for (const int i : pSegregados.Linhas) {
        const int quantidade = segregados.Valor(i, QStringLiteral("qtSegregada")).toInt();
        if (quantidade <= 0)
            continue;
        TMovimentoFechamento m;
        m.Tipo = TMovimentacaoTipo::cdSaida;
        m.Lote = segregados.Valor(i, QStringLiteral("cdLote")).toInt();
        m.Quantidade = quantidade;
        m.Usuario = pCodigoUsuario;
        m.Motivo = segregados.Valor(i, QStringLiteral("cdSegregadoMotivo")).toInt();
        m.EstoqueOrigem = lado.Estoque;
        m.Origem = lado.SaidaSegregado;
        m.EstoqueDestino = TEstoqueTipo::cdSegregado;
        m.Destino = QStringLiteral("Segregado");
        m.EnderecoDestino = pPicking.Codigo;
        pMovimentos.push_back(std::move(m));
    }
}

void TEntrada::SalvarDevolucao(int pCodigoUsuario, const TLinhasProduto& pDevolvidos, const TPicking& pPicking,
                               std::vector<TMovimentoFechamento>& pMovimentos)
{
    const TLadoEntrada lado = LadoEntrada(Tipo()->Estoque().Codigo(), pPicking.Endereco);
    const TDataPacket& devolvidos = *pDevolvidos.Lista;
    for (const int i : pDevolvidos.Linhas) {
        const int quantidade = devolvidos.Valor(i, QStringLiteral("qtDevolvida")).toInt();
        if (quantidade <= 0)
            continue;
        TMovimentoFechamento m;
        m.Tipo = TMovimentacaoTipo::cdSaida;
        m.Lote = devolvidos.Valor(i, QStringLiteral("cdLote")).toInt();
        m.Quantidade = quantidade;
        m.Usuario = pCodigoUsuario;
        m.Motivo = devolvidos.Valor(i, QStringLiteral("cdDevolucaoMotivo")).toInt();
        m.EstoqueOrigem = lado.Estoque;
        m.Origem = lado.SaidaDevolucao;
        m.EstoqueDestino = TEstoqueTipo::cdNenhum;
        m.Destino = QStringLiteral("Devolução");
        m.EnderecoDestino = pPicking.Codigo;
        pMovimentos.push_back(std::move(m));
    }
}

namespace {
// The lots whose segregated balance a movement reports, each once, in order.
// That balance sums every reason of the lot: a closing at another station
// segregating the same lot under another reason is waited for (lots taken in
// their order), then seen.
QList<int> LotesSegregados(const std::vector<TMovimentoFechamento>& pMovimentos)
{
    QList<int> lotes;
    for (const TMovimentoFechamento& m : pMovimentos)
        if (m.Tipo != TMovimentacaoTipo::cdEntrada && m.EstoqueDestino == TEstoqueTipo::cdSegregado)
            lotes.append(m.Lote);
    std::sort(lotes.begin(), lotes.end());
    lotes.erase(std::unique(lotes.begin(), lotes.end()), lotes.end());
    return lotes;
}

QList<int> LotesDosMovimentos(const std::vector<TMovimentoFechamento>& pMovimentos)
{
    QList<int> lotes;
    for (const TMovimentoFechamento& m : pMovimentos)
        lotes.append(m.Lote);
    return lotes;
}

// What the movements change, stock by stock: an entry its destination, an
// exit its origin (and the segregated stock under the reason). The waiting
// area also keeps each lot's changes in their order (see
// ReproduzirAreaDeEspera).
struct TMudancasFechamento {
    QMap<int, int> Espera, Cross;
    QMap<int, QList<std::pair<qsizetype, int>>> PassosEspera;
    QMap<QPair<int, int>, int> Producao, Segregado;

    bool SaiDaEspera() const
    {
        for (const auto& passos : PassosEspera)
            for (const auto& passo : passos)
                if (passo.second < 0)
                    return true;
        return false;
    }
};

TMudancasFechamento SomarMudancas(const std::vector<TMovimentoFechamento>& pMovimentos)
{
    TMudancasFechamento r;
    auto mudar = [&](int estoque, qsizetype i, int q) {
        const TMovimentoFechamento& m = pMovimentos[size_t(i)];
        switch (estoque) {
        case TEstoqueTipo::cdEspera:
            r.Espera[m.Lote] += q;
            r.PassosEspera[m.Lote].append({i, q});
            break;
        case TEstoqueTipo::cdCrossDocking: r.Cross[m.Lote] += q; break;
        case TEstoqueTipo::cdPicking: r.Producao[{m.EnderecoDestino, m.Lote}] += q; break;
        default: break;
        }
    };
    for (qsizetype i = 0; i < qsizetype(pMovimentos.size()); ++i) {
        const TMovimentoFechamento& m = pMovimentos[size_t(i)];
        if (m.Tipo == TMovimentacaoTipo::cdEntrada) {
            mudar(m.EstoqueDestino, i, m.Quantidade);
        } else {
            mudar(m.EstoqueOrigem, i, -m.Quantidade);
            if (m.EstoqueDestino == TEstoqueTipo::cdSegregado)
                r.Segregado[{m.Lote, m.Motivo}] += m.Quantidade;
        }
    }
    return r;
}

// The waiting area removes a row that reaches 0 and ignores a withdrawal from
// a lot without a row, movement by movement: where units leave it, what the
// lot held before decides what is left. The rows are then held (every lot of
// the closing, in lot order, as the writes take them) and each lot's change
// worked out again from what its row holds; the result is what the lot's row
// holds after each movement (by movement), for the lots that had a row. A lot
// without a row may get one from another station meanwhile: its result is
// added as before, and its balances worked back from what it holds at the end.
QHash<qsizetype, int> ReproduzirAreaDeEspera(TMudancasFechamento& pMudancas)
{
    QHash<qsizetype, int> apos;
    if (!pMudancas.SaiDaEspera())
        return apos;
    const QHash<int, int> inicio = TdmEntrada::TravarEstoqueEspera(pMudancas.PassosEspera.keys());
    for (auto it = pMudancas.PassosEspera.cbegin(); it != pMudancas.PassosEspera.cend(); ++it) {
        const int lote = it.key();
        const bool tinhaLinha = inicio.contains(lote);
        std::optional<int> atual;
        if (tinhaLinha)
            atual = inicio.value(lote);
        for (const auto& [i, q] : it.value()) {
            atual = TEstoqueEspera::Mudar(atual, q);
            if (tinhaLinha)
                apos.insert(i, atual.value_or(0));
        }
        pMudancas.Espera[lote] = atual.value_or(0) - inicio.value(lote);
    }
    return apos;
}

// What the waiting area and the cross-docking stock hold at the end, by lot.
struct TSaldosFinais {
    QHash<int, int> Espera, Cross;
};

// Every stock row changed at once, stock by stock.
TSaldosFinais GravarEstoques(const TMudancasFechamento& pMudancas, const QDateTime& pAgora)
{
    auto porLote = [](const QMap<int, int>& mapa) {
        QList<TdmEntrada::TMudancaEstoque> lista;
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
            lista.append({0, it.key(), 0, it.value()});
        return lista;
    };
    TSaldosFinais saldos;
    if (!pMudancas.Espera.isEmpty())
        saldos.Espera = TdmEntrada::MudarEstoqueEspera(porLote(pMudancas.Espera), pAgora);
    if (!pMudancas.Cross.isEmpty())
        saldos.Cross = TdmEntrada::MudarEstoqueCrossDocking(porLote(pMudancas.Cross));
    if (!pMudancas.Producao.isEmpty()) {
        QList<TdmEntrada::TMudancaEstoque> lista;
        for (auto it = pMudancas.Producao.cbegin(); it != pMudancas.Producao.cend(); ++it)
            lista.append({it.key().first, it.key().second, 0, it.value()});
        TdmEntrada::MudarEstoqueProducao(lista, pAgora);
    }
    if (!pMudancas.Segregado.isEmpty()) {
        QList<TdmEntrada::TMudancaEstoque> lista;
        for (auto it = pMudancas.Segregado.cbegin(); it != pMudancas.Segregado.cend(); ++it)
            lista.append({0, it.key().first, it.key().second, it.value()});
        TdmEntrada::MudarEstoqueSegregado(lista);
    }
    return saldos;
}

// The movement rows with what their stocks held right after each movement,
// worked back from what they hold at the end, from the last movement to the
// first. The address stock of the picking state is not one a movement row
// reports (0); the waiting area's rows replayed above report their replay.
QList<TdmEntrada::TLinhaMovimento> LinhasComSaldos(const std::vector<TMovimentoFechamento>& pMovimentos,
                                                   TSaldosFinais pFinais, QHash<int, int> pSegregado,
                                                   const QHash<qsizetype, int>& pEsperaApos)
{
    auto saldo = [&](int estoque, int lote) -> int* {
        switch (estoque) {
        case TEstoqueTipo::cdEspera: return &pFinais.Espera[lote];
        case TEstoqueTipo::cdCrossDocking: return &pFinais.Cross[lote];
        case TEstoqueTipo::cdSegregado: return &pSegregado[lote];
        default: return nullptr;
        }
    };
    QList<TdmEntrada::TLinhaMovimento> linhas(qsizetype(pMovimentos.size()));
    for (qsizetype i = qsizetype(pMovimentos.size()) - 1; i >= 0; --i) {
        const TMovimentoFechamento& m = pMovimentos[size_t(i)];
        TdmEntrada::TLinhaMovimento& l = linhas[i];
        l.Usuario = m.Usuario;
        l.Lote = m.Lote;
        l.EnderecoDestino = m.EnderecoDestino;
        l.Quantidade = m.Quantidade;
        l.Tipo = m.Tipo;
        l.Origem = CortarCaracteres(m.Origem, TMovimentacao::TamanhoTexto);
        l.Destino = CortarCaracteres(m.Destino, TMovimentacao::TamanhoTexto);
        const bool entrada = m.Tipo == TMovimentacaoTipo::cdEntrada;
        // An entry comes from outside; an exit to no stock reports 0.
        int* origem = entrada ? nullptr : saldo(m.EstoqueOrigem, m.Lote);
        int* destino = saldo(m.EstoqueDestino, m.Lote);
        l.FinalOrigem = origem ? *origem : 0;
        l.FinalDestino = destino ? *destino : 0;
        if (origem)
            *origem += m.Quantidade;
        if (destino)
            *destino -= m.Quantidade;
        if (const auto apos = pEsperaApos.constFind(i); apos != pEsperaApos.cend()) {
            if (entrada)
                l.FinalDestino = *apos;
            else
                l.FinalOrigem = *apos;
        }
    }
    return linhas;
}

// The stock and the movement rows of every movement at once.
void GravarMovimentosDeUmaVez(const std::vector<TMovimentoFechamento>& pMovimentos,
                              const QList<int>& pLotesSegregados)
{
    // Every movement without an origin address needs the waiting area.
    TEndereco::PegarEndereco(0, TEndereco::NomeAreaEspera());
    TMudancasFechamento mudancas = SomarMudancas(pMovimentos);
    const QHash<qsizetype, int> esperaApos = ReproduzirAreaDeEspera(mudancas);
    const QDateTime agora = TRelogio::Agora();
    const TSaldosFinais finais = GravarEstoques(mudancas, agora);
    QHash<int, int> segregado =
        pLotesSegregados.isEmpty() ? QHash<int, int>() : TdmEntrada::QtdSegregado(pLotesSegregados);
    TdmEntrada::GravarMovimentos(LinhasComSaldos(pMovimentos, finais, std::move(segregado), esperaApos), agora);
}

// As a single movement is posted, one after the other.
void GravarMovimentosUmAUm(const std::vector<TMovimentoFechamento>& pMovimentos)
{
    int areaEspera = 0;
    for (const TMovimentoFechamento& m : pMovimentos)
        Movimentar(m, &areaEspera);
}

// The entries each movement writes, in their order, in one go: thousands in a
// large closing, so written out straight in the log's code page.
void RegistrarLogMovimentos(const std::vector<TMovimentoFechamento>& pMovimentos)
{
    auto texto = [](const QString& t) { return Cp1252::Codificar(QStringLiteral("[TMovimentacao] ") + t); };
    const QByteArray salvando = texto(QStringLiteral("Salvando movimentação: Lote="));
    const QByteArray entrada = texto(QStringLiteral("SalvarEntrada: Lote="));
    const QByteArray saida = texto(QStringLiteral("SalvarSaida: Lote="));
    const QByteArray salva = texto(QStringLiteral("Movimentação salva com sucesso: Lote="));
    const bool depurando = TLoggerSingleton::ObterInstancia().LogLevel() == llDebug;
    auto n = [](int v) { return QByteArray::number(v); };
    QList<std::pair<QByteArray, TLogLevel>> entradas;
    entradas.reserve(qsizetype(pMovimentos.size()) * 3);
    for (const TMovimentoFechamento& m : pMovimentos) {
        QByteArray l;
        l.reserve(salvando.size() + 64);
        l.append(salvando).append(n(m.Lote)).append(", Tipo=").append(n(m.Tipo)).append(", Origem=");
        l.append(n(m.EstoqueOrigem)).append("->Destino=").append(n(m.EstoqueDestino)).append(", Qtd=");
        l.append(n(m.Quantidade)).append('.');
        entradas.append({std::move(l), llInfo});
        if (depurando) {
            const bool eEntrada = m.Tipo == TMovimentacaoTipo::cdEntrada;
            QByteArray d = eEntrada ? entrada : saida;
            d.append(n(m.Lote)).append(", EstoqueOrigem=").append(n(m.EstoqueOrigem));
            d.append(", EstoqueDestino=").append(n(m.EstoqueDestino));
            if (!eEntrada)
                d.append(", Qtd=").append(n(m.Quantidade));
            entradas.append({d.append('.'), llDebug});
        }
        QByteArray f;
        f.reserve(salva.size() + 40);
        f.append(salva).append(n(m.Lote)).append(", Tipo=").append(n(m.Tipo)).append(", Qtd=");
        f.append(n(m.Quantidade)).append('.');
        entradas.append({std::move(f), llInfo});
    }
    TLoggerSingleton::ObterInstancia().RegistrarLogs(entradas);
}
}  // namespace

// The effect of one TMovimentacao::Salvar per movement, in their order,
// written for every lot at once: each stock row gets the sum of its lot's
// changes (added, or created, as another station may add to it meanwhile;
// rows left at 0 removed), and each movement row the quantities its stocks
// held right after it. The log entries are those of the movements, in their
// order.
void TEntrada::GravarMovimentos(const std::vector<TMovimentoFechamento>& pMovimentos)
{
    if (pMovimentos.empty())
        return;
    const QList<int> lotesSegregados = LotesSegregados(pMovimentos);
    // Every lot of the movements is held before any of its stock rows (see
    // TLote::TravarLotes), and stays held if the movements are posted again.
    TLote::TravarLotes(LotesDosMovimentos(pMovimentos));

    // A refusal of the database is told as the movement that meets it: the
    // movements are then posted one by one, as a single movement is.
    TConexao& cnt = Principal();
    const QString ponto = QStringLiteral("movimentos_fechamento");
    cnt.CriarPontoSalvamento(ponto);
    try {
        GravarMovimentosDeUmaVez(pMovimentos, lotesSegregados);
    } catch (const std::exception& e) {
        // A lock that did not come in time, or a deadlock the database broke,
        // would only be waited for again one by one: the closing ends here.
        if (BancoOcupado(e))
            throw;
        cnt.VoltarAoPontoSalvamento(ponto);
        GravarMovimentosUmAUm(pMovimentos);
        cnt.LiberarPontoSalvamento(ponto);
        return;
    }
    cnt.LiberarPontoSalvamento(ponto);
    RegistrarLogMovimentos(pMovimentos);
}

void TEntrada::SalvarEntrada(int pCodigoUsuario)
{
    const int tipo = Tipo()->Codigo();
    const QString dados = QStringLiteral("Self.Codigo = ") + QString::number(FCodigo) +
                          QStringLiteral("\r\nSelf.Tipo.Codigo = ") + QString::number(tipo) + QStringLiteral("\r\n");
    TLogWMS::TAgrupar agrupar;
    TLogWMS::RegistrarLogInicioMetodo(kLogSalvarEntrada, dados, pCodigoUsuario);
    const int motivo = FMotivoSegregado ? FMotivoSegregado->Codigo() : 0;
    if (!TdmEntrada::SalvarEntrada(FCodigo, tipo, motivo, pCodigoUsuario, TRelogio::Agora()))
        throw EErro(kEntradaFechada);
    TLogWMS::RegistrarLogFimMetodo(kLogSalvarEntrada, dados, pCodigoUsuario);
}

void TEntrada::LimparLotesValidadeMinima()
{
    TdmEntrada::LimparLotesValidadeMinima(FCodigo);
}

void TEntrada::VerificarValidades(int pCodigoUsuario, const std::function<bool(const QString&)>& pConfirmar)
{
    const QVariant meses = TdmEntrada::ValidadeMinimaFornecedor(FCodigo);
    if (meses.isNull())
        return;
    const QDate limite = TRelogio::Hoje().addMonths(meses.toInt());
    const TDataPacket lotes = TdmEntrada::LotesVencendoAntes(FCodigo, limite);
    if (lotes.IsEmpty() || !pConfirmar || !pConfirmar(PerguntaValidades))
        return;
    TTransacao transacao(Principal(), TTransacao::UnirOuIniciar);
    for (int i = 0; i < lotes.RecordCount(); ++i)
        ConferirLote(lotes.Valor(i, QStringLiteral("cdProduto")).toLongLong(),
                     lotes.Valor(i, QStringLiteral("cdLote")).toInt(), pCodigoUsuario, 0, taSubstituir, 0);
    transacao.Confirmar();
}
