#include "domain/inventory/uTEstoqueReserva.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTUsuario.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueReserva.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTLote.h"

#include <QThread>
#include <functional>

namespace {
const QString kNomeClasse = QStringLiteral("TEstoqueReserva");

void RegistrarErroReserva(const QString& msg)
{
    TPadrao(kNomeClasse).RegistrarErro(msg);
}

// The shared shape of the volume operations: drop the volume's reservations
// and insert the new ones, both visible together. A transaction of their own
// is rolled back (by the scope) before the failure is reported; a joined one
// is left to the caller.
void SubstituirReservasVolume(qint64 pCodigoVolume, const std::function<void(qint64)>& inserir)
{
    TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    TEstoqueReserva::ExcluirVolume(pCodigoVolume);
    inserir(pCodigoVolume);
    t.Confirmar();
}
}  // namespace

TEstoqueReserva::TEstoqueReserva()
    : TPadrao(kNomeClasse),
      FEstoque(std::make_unique<TEstoqueTipo>()),
      FMotivo(std::make_unique<TEstoqueReservaMotivo>())
{
}

TEstoqueReserva::~TEstoqueReserva() = default;

TEndereco* TEstoqueReserva::Endereco()
{
    if (!FEndereco && FCodigoEndereco > 0)
        SetEndereco(TEndereco::PegarEndereco(FCodigoEndereco));
    return FEndereco.get();
}

void TEstoqueReserva::SetEndereco(std::unique_ptr<TEndereco> v)
{
    FEndereco = std::move(v);
    FCodigoEndereco = FEndereco ? FEndereco->Codigo() : 0;
}

void TEstoqueReserva::SetCodigoEndereco(int v)
{
    if (FEndereco && FEndereco->Codigo() != v)
        FEndereco.reset();
    FCodigoEndereco = v;
}

TLote* TEstoqueReserva::Lote()
{
    if (!FLote && FCodigoLote > 0)
        SetLote(TLote::PegarLote(FCodigoLote));
    return FLote.get();
}

void TEstoqueReserva::SetLote(std::unique_ptr<TLote> v)
{
    FLote = std::move(v);
    FCodigoLote = FLote ? FLote->Codigo() : 0;
}

void TEstoqueReserva::SetCodigoLote(int v)
{
    if (FLote && FLote->Codigo() != v)
        FLote.reset();
    FCodigoLote = v;
}

void TEstoqueReserva::SetUsuario(std::unique_ptr<TUsuario> v)
{
    FUsuario = std::move(v);
    FCodigoUsuario = FUsuario ? FUsuario->Codigo() : 0;
}

void TEstoqueReserva::MoveByPicking(int pCdLote, int pQtdLote, int pCdEnderecoOrigem)
{
    const TDataPacket reservas = TdmEstoqueReserva::ReservasPicking(pCdLote, pCdEnderecoOrigem);
    if (reservas.IsEmpty())
        return;
    // Which of several reservations the pick consumes cannot be told.
    if (reservas.RecordCount() > 1)
        TEstoqueReserva().GerarErro(
            QStringLiteral("Há mais de uma reserva do Lote=%1 no Endereço=%2.").arg(pCdLote).arg(pCdEnderecoOrigem));
    const int codigo = reservas.Valor(0, QStringLiteral("cdReserva")).toInt();
    if (reservas.Valor(0, QStringLiteral("qtReservada")).toInt() != pQtdLote)
        TdmEstoqueReserva::BaixarReserva(codigo, pQtdLote);
    else
        TdmEstoqueReserva::ExcluirReserva(codigo);
}

void TEstoqueReserva::InserirReservaLote(int pCdUsuario, int pCdEstoqueTipo, int pCdEndereco, int pCdLote,
                                         int pQtReservada, int pCdReservaMotivo, qint64 pCdRegistro)
{
    try {
        if (TdmEstoqueReserva::SomarReservaLote(pCdEstoqueTipo, pCdEndereco, pCdLote, pQtReservada, pCdReservaMotivo,
                                                pCdRegistro) == 0)
            TdmEstoqueReserva::InserirReservaLote(pCdUsuario, pCdEstoqueTipo, pCdEndereco, pCdLote, pQtReservada,
                                                  pCdReservaMotivo, pCdRegistro);
    } catch (const std::exception& e) {
        // The user sees the plain refusal; the cause stays in the debug log.
        const QString msg = QStringLiteral("Ocorreu um erro ao reserva o Lote");
        RegistrarLogDebug(QStringLiteral("[TEstoqueReserva] ") + MensagemDe(e));
        RegistrarErroReserva(msg);
        throw EErro(msg);
    }
}

void TEstoqueReserva::InserirVolume(qint64 pCodigoVolume)
{
    try {
        SubstituirReservasVolume(pCodigoVolume, TdmEstoqueReserva::InserirVolume);
    } catch (const std::exception& e) {
        const QString msg = MensagemDe(e) + QStringLiteral(" Volume: ") + QString::number(pCodigoVolume);
        RegistrarErroReserva(msg);
        throw EErro(msg);
    }
}

void TEstoqueReserva::InserirVolumeConferido(qint64 pCodigoVolume)
{
    try {
        SubstituirReservasVolume(pCodigoVolume, TdmEstoqueReserva::InserirVolumeConferido);
    } catch (const std::exception& e) {
        const QString msg = MensagemDe(e);
        RegistrarErroReserva(msg);
        throw EErro(msg);
    }
}

void TEstoqueReserva::MoverVolumeParaExpedicao(qint64 pCodigoVolume)
{
    try {
        SubstituirReservasVolume(pCodigoVolume, TdmEstoqueReserva::MoverVolumeParaExpedicao);
    } catch (const std::exception& e) {
        // A pause before reporting, so an immediate retry does not meet the
        // same conflicting writer.
        QThread::msleep(1000);
        const QString msg = MensagemDe(e);
        RegistrarErroReserva(msg);
        throw EErro(msg);
    }
}

void TEstoqueReserva::ExcluirVolume(qint64 pCodigoVolume)
{
    TdmEstoqueReserva::ExcluirVolume(pCodigoVolume);
}

void TEstoqueReserva::ExcluirSaida(qint64 pCodigoSaida)
{
    TdmEstoqueReserva::ExcluirSaida(pCodigoSaida);
}
