#include "domain/receipt/uTEntrada.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uDmEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTImpressaoStatus.h"

#include <QTime>

namespace {
const QString kNomeClasse = QStringLiteral("TEntrada");
const QString kCodigoInvalido = QStringLiteral("Código da Entrada inválido!");
const QString kNaoEncontrada = QStringLiteral("Entrada não encontrada!");
const QString kDataEntradaInvalida = QStringLiteral("Data da Entrada inválida!");
const QString kDataNotaFiscalInvalida = QStringLiteral("Data da Nota Fiscal inválida!");
const QString kExclusaoInvalida =
    QStringLiteral("Operação inválida!\rA Entrada selecionada não pode ser excluída.\r\rStatus atual: ");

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
    return t.isEmpty() ? QStringLiteral("%") : t;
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
    f.NrNotaFiscal = u'%' + a.NotaFiscal.trimmed();
    f.CdFornecedor = Curinga(a.CodigoFornecedor);
    f.NmFornecedor = a.Fornecedor.trimmed().isEmpty() ? QStringLiteral("%") : u'%' + a.Fornecedor + u'%';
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

void TEntrada::AlterarTipoEntrada(int pCodigoTipo) const
{
    try {
        if (TdmEntrada::AlterarTipoEntrada(FCodigo, pCodigoTipo) == 0)
            throw EErro(kNaoEncontrada);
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
