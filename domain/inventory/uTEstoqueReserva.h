#pragma once
#include "core/uTPadrao.h"
#include "domain/inventory/uTEstoqueReservaMotivo.h"
#include "domain/inventory/uTEstoqueTipo.h"

#include <QString>
#include <memory>

class TEndereco;
class TLote;
class TUsuario;

// A quantity of a lot set aside in one stock state (at one address for
// address stock) for a purpose: a reason and the record it is reserved for,
// for reason 1 an outbound volume. The stock listings show reservations
// beside the stock and the availability queries subtract them. Picking
// reserved stock (an internal movement out of state 7) consumes the
// reservation; the volume operations serve the outbound side of the warehouse.
class TEstoqueReserva : public TPadrao {
public:
    // An empty state and reason; no address, lot or user.
    TEstoqueReserva();
    ~TEstoqueReserva() override;
    TEstoqueReserva(const TEstoqueReserva&) = delete;
    TEstoqueReserva& operator=(const TEstoqueReserva&) = delete;

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    // The record reserved for (reason 1: the volume).
    qint64 CodigoRegistro() const { return FCodigoRegistro; }
    void SetCodigoRegistro(qint64 v) { FCodigoRegistro = v; }
    int QtdReservada() const { return FQtdReservada; }
    void SetQtdReservada(int v) { FQtdReservada = v; }
    TEstoqueTipo& Estoque() const { return *FEstoque; }
    TEstoqueReservaMotivo& Motivo() const { return *FMotivo; }

    // Address and lot are loaded by their codes on first read (nullptr for
    // code 0). Setting one frees the one held before and takes its code (0 for none).
    TEndereco* Endereco();
    void SetEndereco(std::unique_ptr<TEndereco> v);
    int CodigoEndereco() const { return FCodigoEndereco; }
    void SetCodigoEndereco(int v);
    TLote* Lote();
    void SetLote(std::unique_ptr<TLote> v);
    int CodigoLote() const { return FCodigoLote; }
    void SetCodigoLote(int v);
    // May be null: reservations of volumes have no user.
    TUsuario* Usuario() const { return FUsuario.get(); }
    void SetUsuario(std::unique_ptr<TUsuario> v);
    int CodigoUsuario() const { return FCodigoUsuario; }

    // Picking reserved stock (state 7) of the lot at the address (0: the
    // reservation without address) consumes its reservation: a reserved
    // quantity other than the one picked is lowered by it (it may go
    // negative); an equal one is removed. Without reservation nothing
    // changes. Several matching reservations are refused. Runs in the
    // caller's transaction; errors reach the caller as they are.
    static void MoveByPicking(int pCdLote, int pQtdLote, int pCdEnderecoOrigem);
    // Adds the quantity to the reservation of the same state, address, lot,
    // reason and record, or creates one (user 0 and address 0 stored as
    // none; a reservation without address is always a new one). Any failure
    // raises "Ocorreu um erro ao reserva o Lote". No transaction of its own.
    static void InserirReservaLote(int pCdUsuario, int pCdEstoqueTipo, int pCdEndereco, int pCdLote,
                                   int pQtReservada, int pCdReservaMotivo, qint64 pCdRegistro);

    // The volume operations replace the volume's reservations (reason 1) with
    // new ones taken from its lines, joining the transaction open on the main
    // connection or in one of their own, which they roll back on failure.
    // Each line's requested quantity, in its state and at its address.
    static void InserirVolume(qint64 pCodigoVolume);
    // Each line's served quantity (lines served at all).
    static void InserirVolumeConferido(qint64 pCodigoVolume);
    // What the volume's lines served, per lot, in expedition (state 5).
    static void MoverVolumeParaExpedicao(qint64 pCodigoVolume);
    // Removes the volume's reservations (reason 1); errors reach the caller.
    static void ExcluirVolume(qint64 pCodigoVolume);
    // Removes the reservations (reason 1) of every volume of the exit.
    static void ExcluirSaida(qint64 pCodigoSaida);

private:
    int FCodigo = 0;
    qint64 FCodigoRegistro = 0;
    int FQtdReservada = 0;
    std::unique_ptr<TEstoqueTipo> FEstoque;
    std::unique_ptr<TEndereco> FEndereco;
    std::unique_ptr<TLote> FLote;
    std::unique_ptr<TEstoqueReservaMotivo> FMotivo;
    std::unique_ptr<TUsuario> FUsuario;
    int FCodigoEndereco = 0;
    int FCodigoLote = 0;
    int FCodigoUsuario = 0;
};
