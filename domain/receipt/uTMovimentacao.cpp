#include "domain/receipt/uTMovimentacao.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEstoqueCrossDocking.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTEstoqueExpedicao.h"
#include "domain/inventory/uTEstoqueProducao.h"
#include "domain/inventory/uTEstoqueReserva.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "domain/inventory/uTLote.h"
#include "domain/receipt/uDmMovimentacao.h"

#include <QMap>
#include <algorithm>

TMovimentacao::TMovimentacao()
    : TPadrao(QStringLiteral("TMovimentacao")),
      FTipo(std::make_unique<TMovimentacaoTipo>()),
      FEstoqueOrigem(std::make_unique<TEstoqueTipo>()),
      FEstoqueDestino(std::make_unique<TEstoqueTipo>())
{
}

TMovimentacao::~TMovimentacao() = default;

void TMovimentacao::Salvar()
{
    const int tipo = FTipo->Codigo();
    RegistrarInfoFmt(QStringLiteral("Salvando movimentação: Lote=%1, Tipo=%2, Origem=%3->Destino=%4, Qtd=%5."),
                     {FCodigoLote, tipo, FEstoqueOrigem->Codigo(), FEstoqueDestino->Codigo(), FQtdMovimentada});
    try {
        // Joined: the receipt closing commits or rolls back all its movements
        // together; on its own the movement is all or nothing.
        TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
        TLote::TravarLotes({FCodigoLote});
        switch (tipo) {
        case TMovimentacaoTipo::cdEntrada: SalvarEntrada(); break;
        case TMovimentacaoTipo::cdInterna: SalvarInterna(); break;
        case TMovimentacaoTipo::cdSaida: SalvarSaida(); break;
        default: break;  // recorded without changing stock
        }
        GravarMovimentacao();
        t.Confirmar();
    } catch (const std::exception& e) {
        GerarErroFmt(QStringLiteral("Erro ao salvar movimentação (Lote=%1, Tipo=%2): %3"),
                     {FCodigoLote, tipo, MensagemDe(e)});
    }
    RegistrarInfoFmt(QStringLiteral("Movimentação salva com sucesso: Lote=%1, Tipo=%2, Qtd=%3."),
                     {FCodigoLote, tipo, FQtdMovimentada});
}

void TMovimentacao::SalvarEntrada()
{
    RegistrarDebugFmt(QStringLiteral("SalvarEntrada: Lote=%1, EstoqueOrigem=%2, EstoqueDestino=%3."),
                      {FCodigoLote, FEstoqueOrigem->Codigo(), FEstoqueDestino->Codigo()});
    const int q = FQtdMovimentada;
    if (FEstoqueOrigem->Codigo() == TEstoqueTipo::cdSegregado)
        TEstoqueSegregado::Salvar(FCodigoLote, FCodigoMotivo, -q);

    switch (FEstoqueDestino->Codigo()) {
    case TEstoqueTipo::cdEspera: TEstoqueEspera::Salvar(FCodigoLote, q); break;
    case TEstoqueTipo::cdCrossDocking: TEstoqueCrossDocking::Salvar(FCodigoLote, q); break;
    case TEstoqueTipo::cdPicking: TEstoqueProducao::Salvar(FCodigoEnderecoDestino, FCodigoLote, q); break;
    default: break;
    }
}

void TMovimentacao::SalvarInterna()
{
    RegistrarDebugFmt(QStringLiteral("SalvarInterna: Lote=%1, EstoqueOrigem=%2, EstoqueDestino=%3, Qtd=%4."),
                      {FCodigoLote, FEstoqueOrigem->Codigo(), FEstoqueDestino->Codigo(), FQtdMovimentada});
    const int q = FQtdMovimentada;
    switch (FEstoqueOrigem->Codigo()) {
    case TEstoqueTipo::cdEspera: TEstoqueEspera::Salvar(FCodigoLote, -q); break;
    case TEstoqueTipo::cdCrossDocking: TEstoqueCrossDocking::Salvar(FCodigoLote, -q); break;
    case TEstoqueTipo::cdEndereco: TEstoqueProducao::Salvar(FCodigoEnderecoOrigem, FCodigoLote, -q); break;
    case TEstoqueTipo::cdExpedicao: TEstoqueExpedicao::Salvar(FCodigoLote, -q); break;
    case TEstoqueTipo::cdReserva:
        // Picking reserved stock consumes its reservation first.
        TEstoqueReserva::MoveByPicking(FCodigoLote, q, FCodigoEnderecoOrigem);
        if (FCodigoEnderecoOrigem == 0)
            TEstoqueEspera::Salvar(FCodigoLote, -q);
        else
            TEstoqueProducao::Salvar(FCodigoEnderecoOrigem, FCodigoLote, -q);
        break;
    default: break;
    }

    switch (FEstoqueDestino->Codigo()) {
    case TEstoqueTipo::cdEspera: TEstoqueEspera::Salvar(FCodigoLote, q); break;
    case TEstoqueTipo::cdCrossDocking: TEstoqueCrossDocking::Salvar(FCodigoLote, q); break;
    case TEstoqueTipo::cdEndereco: TEstoqueProducao::Salvar(FCodigoEnderecoDestino, FCodigoLote, q); break;
    case TEstoqueTipo::cdExpedicao: TEstoqueExpedicao::Salvar(FCodigoLote, q); break;
    default: break;
    }
}

void TMovimentacao::SalvarSaida()
{
    RegistrarDebugFmt(QStringLiteral("SalvarSaida: Lote=%1, EstoqueOrigem=%2, EstoqueDestino=%3, Qtd=%4."),
                      {FCodigoLote, FEstoqueOrigem->Codigo(), FEstoqueDestino->Codigo(), FQtdMovimentada});
    const int q = FQtdMovimentada;
    switch (FEstoqueOrigem->Codigo()) {
    case TEstoqueTipo::cdEspera: TEstoqueEspera::Salvar(FCodigoLote, -q); break;
    case TEstoqueTipo::cdCrossDocking: TEstoqueCrossDocking::Salvar(FCodigoLote, -q); break;
    case TEstoqueTipo::cdExpedicao: TEstoqueExpedicao::Salvar(FCodigoLote, -q); break;
    // The picking address travels in the destination address on both sides.
    case TEstoqueTipo::cdPicking: TEstoqueProducao::Salvar(FCodigoEnderecoDestino, FCodigoLote, -q); break;
    default: break;
    }

    if (FEstoqueDestino->Codigo() == TEstoqueTipo::cdSegregado)
        TEstoqueSegregado::Salvar(FCodigoLote, FCodigoMotivo, q);
}

int TMovimentacao::QtdFinal(int pEstoque, int pCodigoEndereco, bool pOrigem, int pCodigoAreaEspera) const
{
    switch (pEstoque) {
    case TEstoqueTipo::cdEspera: return TdmMovimentacao::QtdEspera(FCodigoLote);
    case TEstoqueTipo::cdCrossDocking: return TdmMovimentacao::QtdCrossDocking(FCodigoLote);
    case TEstoqueTipo::cdSegregado: return TdmMovimentacao::QtdSegregado(FCodigoLote);
    case TEstoqueTipo::cdEndereco: return TdmMovimentacao::QtdProducao(FCodigoLote, pCodigoEndereco);
    case TEstoqueTipo::cdExpedicao: return TdmMovimentacao::QtdExpedicao(FCodigoLote);
    case TEstoqueTipo::cdReserva:
        // Reserved stock taken without address came out of the waiting area,
        // as did reserved stock taken at the waiting area's own address.
        if (!pOrigem)
            return 0;
        if (pCodigoEndereco == 0 || pCodigoEndereco == pCodigoAreaEspera)
            return TdmMovimentacao::QtdEspera(FCodigoLote);
        return TdmMovimentacao::QtdProducao(FCodigoLote, pCodigoEndereco);
    default: return 0;
    }
}

void TMovimentacao::GravarMovimentacao()
{
    // Every movement without an origin address needs the waiting area to
    // exist; the row keeps no origin address all the same (an entry comes
    // from outside the warehouse).
    int codigoAreaEspera = 0;
    if (FCodigoEnderecoOrigem == 0 && FAreaEsperaConhecida && *FAreaEsperaConhecida > 0)
        codigoAreaEspera = *FAreaEsperaConhecida;
    else if (FCodigoEnderecoOrigem == 0) {
        codigoAreaEspera = TEndereco::PegarEndereco(0, TEndereco::NomeAreaEspera())->Codigo();
        if (FAreaEsperaConhecida)
            *FAreaEsperaConhecida = codigoAreaEspera;
    }
    else if (FEstoqueOrigem->Codigo() == TEstoqueTipo::cdReserva)
        codigoAreaEspera = TdmMovimentacao::CodigoEndereco(TEndereco::NomeAreaEspera());

    TdmMovimentacao::TLinha linha;
    linha.CdUsuario = FCodigoUsuario;
    linha.CdLote = FCodigoLote;
    linha.CdEnderecoOrigem = FCodigoEnderecoOrigem;
    linha.CdEnderecoDestino = FCodigoEnderecoDestino;
    linha.DataHora = TRelogio::Agora();
    linha.Origem = CortarCaracteres(FOrigem, TamanhoTexto);
    linha.Destino = CortarCaracteres(FDestino, TamanhoTexto);
    linha.QtMovimentada = FQtdMovimentada;
    linha.QtFinalOrigem = QtdFinal(FEstoqueOrigem->Codigo(), FCodigoEnderecoOrigem, true, codigoAreaEspera);
    linha.QtFinalDestino = QtdFinal(FEstoqueDestino->Codigo(), FCodigoEnderecoDestino, false, codigoAreaEspera);
    linha.CdMovimentacaoTipo = FTipo->Codigo();
    linha.FlgIntegracao = FFlagIntegracao;

    FCodigo = TdmMovimentacao::Salvar(linha);
    FDataHora = linha.DataHora;
    FQtdFinalOrigem = linha.QtFinalOrigem;
    FQtdFinalDestino = linha.QtFinalDestino;
}

// ---- History and dashboards -------------------------------------------------

namespace {
// The stations type dates "dd/mm/yyyy"; ISO text is taken as well.
QDate DataDoTexto(const QString& texto, const QString& rotulo)
{
    const QDate iso = QDate::fromString(texto.trimmed(), Qt::ISODate);
    return iso.isValid() ? iso : ConverterData(texto, rotulo);
}

QDateTime Meianoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

TDataPacket PacoteUsuarios(const QMap<QString, qint64>& totais)
{
    TDataPacket p({Campo(QStringLiteral("NmUsuario"), TFieldType::ftString),
                   Campo(QStringLiteral("QtMovimentacao"), TFieldType::ftLargeint)});
    for (auto it = totais.cbegin(); it != totais.cend(); ++it)
        p.AdicionarLinha({it.key(), it.value()});
    return p;
}

QMap<QString, qint64> TotaisPorUsuario(const QDateTime& pDe, const QDateTime& pAte, int pCdUsuario)
{
    const TDataPacket p = TdmMovimentacao::MovimentosInternos(pDe, pAte, pCdUsuario);
    QMap<QString, qint64> totais;
    for (int i = 0; i < p.RecordCount(); ++i)
        totais[p.Valor(i, QStringLiteral("NmUsuario")).toString()] +=
            p.Valor(i, QStringLiteral("QtMovimentada")).toLongLong();
    return totais;
}
}  // namespace

TDataPacket TMovimentacao::HistoricoMovimentacao(qint64 pCdProduto, const QString& pDatainicio,
                                                 const QString& pDataFinal)
{
    return TdmMovimentacao::HistoricoMovimentacao(pCdProduto, DataDoTexto(pDatainicio, QStringLiteral("Data Inicial")),
                                                  DataDoTexto(pDataFinal, QStringLiteral("Data Final")));
}

TDataPacket TMovimentacao::HistoricoMovimentacaoInterna(qint64 pCdProduto, int pCdUsuario, const QString& pDatainicio,
                                                        const QString& pDataFinal)
{
    return TdmMovimentacao::HistoricoMovimentacaoInterna(pCdProduto, pCdUsuario,
                                                         DataDoTexto(pDatainicio, QStringLiteral("Data Inicial")),
                                                         DataDoTexto(pDataFinal, QStringLiteral("Data Final")));
}

TDataPacket TMovimentacao::DshMovDiaria(const QDateTime& pDataIni, const QDateTime& pDataFin, int pCdUsuario)
{
    const TDataPacket p = TdmMovimentacao::MovimentosInternos(Meianoite(pDataIni.date()),
                                                              Meianoite(pDataFin.date().addDays(1)), pCdUsuario);
    QMap<QPair<QDate, QString>, qint64> totais;
    for (int i = 0; i < p.RecordCount(); ++i) {
        const QDate dia = p.Valor(i, QStringLiteral("DataHora")).toDateTime().date();
        totais[{dia, p.Valor(i, QStringLiteral("NmUsuario")).toString()}] +=
            p.Valor(i, QStringLiteral("QtMovimentada")).toLongLong();
    }
    TDataPacket r({Campo(QStringLiteral("DtMovimentacao"), TFieldType::ftDate),
                   Campo(QStringLiteral("NmUsuario"), TFieldType::ftString),
                   Campo(QStringLiteral("QtMovimentacao"), TFieldType::ftLargeint)});
    for (auto it = totais.cbegin(); it != totais.cend(); ++it)
        r.AdicionarLinha({it.key().first, it.key().second, it.value()});
    return r;
}

TDataPacket TMovimentacao::DshMovMensal(const QDateTime& pDataIni, const QDateTime& pDataFin, int pCdUsuario)
{
    return PacoteUsuarios(
        TotaisPorUsuario(Meianoite(pDataIni.date()), Meianoite(pDataFin.date().addDays(1)), pCdUsuario));
}

TDataPacket TMovimentacao::DshMovMensalTop10(int pMesBase, int pAnoBase, int pIndTop)
{
    const QDate inicio(pAnoBase, pMesBase, 1);
    if (!inicio.isValid() || pIndTop <= 0)
        return PacoteUsuarios({});
    const QMap<QString, qint64> totais = TotaisPorUsuario(Meianoite(inicio), Meianoite(inicio.addMonths(1)), 0);

    QList<QPair<QString, qint64>> ordem;
    for (auto it = totais.cbegin(); it != totais.cend(); ++it)
        ordem.append({it.key(), it.value()});
    // Highest first; equal totals in name order, so the cut is stable.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QMap<QString, qint64> melhores;
    for (qsizetype i = 0; i < ordem.size() && i < pIndTop; ++i)
        melhores.insert(ordem[i].first, ordem[i].second);
    return PacoteUsuarios(melhores);
}

int TMovimentacao::SaldoEstoqueNaData(qint64 pCdProduto, const QString& pDataEstoque)
{
    const QDate de = DataDoTexto(pDataEstoque, QStringLiteral("Data do Estoque")).addDays(1);
    return TdmMovimentacao::SaldoEntradas(pCdProduto, de) - TdmMovimentacao::SaldoSaidas(pCdProduto, de) +
           TdmMovimentacao::SaldoAjustes(pCdProduto, de);
}
