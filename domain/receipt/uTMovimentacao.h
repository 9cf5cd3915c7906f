#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/inventory/uTEstoqueTipo.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The kind of a stock movement.
class TMovimentacaoTipo {
public:
    static constexpr int cdEntrada = 1;
    static constexpr int cdInterna = 2;
    static constexpr int cdSaida = 3;

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

private:
    int FCodigo = 0;
    QString FNome;
};

// One stock movement: a quantity of a lot leaves one stock state and reaches
// another. Saving it changes the stock tables of both states and records the
// move in tbMovimentacao, with what is left at the origin and what the
// destination holds afterwards. The receipt closing creates the entries into
// the receipt type's stock state and the exits of segregated and returned
// units; the history and dashboard queries serve the rest of the warehouse.
class TMovimentacao : public TPadrao {
public:
    // Stored origin and destination texts are cut to this length.
    static constexpr int TamanhoTexto = 255;

    // Type, origin and destination states start at code 0; not for integration.
    TMovimentacao();
    ~TMovimentacao() override;
    TMovimentacao(const TMovimentacao&) = delete;
    TMovimentacao& operator=(const TMovimentacao&) = delete;

    // The row's code, known after Salvar.
    qint64 Codigo() const { return FCodigo; }
    void SetCodigo(qint64 v) { FCodigo = v; }
    // The segregation reason of state 3, on either side.
    int CodigoMotivo() const { return FCodigoMotivo; }
    void SetCodigoMotivo(int v) { FCodigoMotivo = v; }
    int CodigoUsuario() const { return FCodigoUsuario; }
    void SetCodigoUsuario(int v) { FCodigoUsuario = v; }
    int CodigoLote() const { return FCodigoLote; }
    void SetCodigoLote(int v) { FCodigoLote = v; }
    // 0 = none. Needed when state 4 or 7 is the origin.
    int CodigoEnderecoOrigem() const { return FCodigoEnderecoOrigem; }
    void SetCodigoEnderecoOrigem(int v) { FCodigoEnderecoOrigem = v; }
    // 0 = none. Needed when state 4 is the destination, and for the
    // product's picking address (state 6) on either side.
    int CodigoEnderecoDestino() const { return FCodigoEnderecoDestino; }
    void SetCodigoEnderecoDestino(int v) { FCodigoEnderecoDestino = v; }
    // The moment recorded with the row, known after Salvar.
    const QDateTime& DataHora() const { return FDataHora; }
    // Such as "Entrada n.: 5013".
    const QString& Origem() const { return FOrigem; }
    void SetOrigem(const QString& v) { FOrigem = v; }
    // Such as "Área de Espera".
    const QString& Destino() const { return FDestino; }
    void SetDestino(const QString& v) { FDestino = v; }
    // Positive.
    int QtdMovimentada() const { return FQtdMovimentada; }
    void SetQtdMovimentada(int v) { FQtdMovimentada = v; }
    // What the origin and the destination hold of the lot after the move,
    // known after Salvar.
    int QtdFinalOrigem() const { return FQtdFinalOrigem; }
    int QtdFinalDestino() const { return FQtdFinalDestino; }
    TMovimentacaoTipo& Tipo() const { return *FTipo; }
    bool FlagIntegracao() const { return FFlagIntegracao; }
    void SetFlagIntegracao(bool v) { FFlagIntegracao = v; }
    TEstoqueTipo& EstoqueOrigem() const { return *FEstoqueOrigem; }
    TEstoqueTipo& EstoqueDestino() const { return *FEstoqueDestino; }

    // Changes the stock of both states and writes the movement row, joining
    // the transaction open on the main connection or in one of its own. On
    // failure a transaction of its own is rolled back; a joined one is left
    // to the caller, and the error raised is
    // "[TMovimentacao] Erro ao salvar movimentação (Lote=n, Tipo=n): <cause>".
    void Salvar();
    // Several movements in a row (a receipt's closing) look the waiting area
    // up once: the first movement that needs it stores its code here, the
    // next ones take it from there. Not owned; null looks it up every time.
    void SetAreaEsperaConhecida(int* pCodigo) { FAreaEsperaConhecida = pCodigo; }

    // ---- History and dashboards (offered) ----
    // Dates are typed "dd/mm/yyyy" (or ISO); product 0 and user 0 mean all.
    // Entries of closed receipts, served exits and inventory adjustments of
    // the product: Documento, Data, CdProduto, NmProduto, NmLote,
    // DtVencimento, Quant, Tipo ("Entrada", "Saida", "Inventario").
    static TDataPacket HistoricoMovimentacao(qint64 pCdProduto, const QString& pDatainicio,
                                             const QString& pDataFinal);
    // Moves between addresses (older movement table and internal movements):
    // DataHora, CdProduto, NmProduto, NmUsuario, EnderecoOrigem, TipoOrigem,
    // EnderecoDestino, TipoDestino, NmLote, DtFabricacao, DtVencimento,
    // QtMovimentada.
    static TDataPacket HistoricoMovimentacaoInterna(qint64 pCdProduto, int pCdUsuario, const QString& pDatainicio,
                                                    const QString& pDataFinal);
    // The moved quantities of those moves per day and user (the days of the
    // two moments, both included): DtMovimentacao, NmUsuario, QtMovimentacao.
    static TDataPacket DshMovDiaria(const QDateTime& pDataIni, const QDateTime& pDataFin, int pCdUsuario);
    // Per user over the period: NmUsuario, QtMovimentacao.
    static TDataPacket DshMovMensal(const QDateTime& pDataIni, const QDateTime& pDataFin, int pCdUsuario);
    // The pIndTop users who moved most in the month, in name order:
    // NmUsuario, QtMovimentacao.
    static TDataPacket DshMovMensalTop10(int pMesBase, int pAnoBase, int pIndTop);
    // What entered, left and was adjusted from the day after pDataEstoque on.
    static int SaldoEstoqueNaData(qint64 pCdProduto, const QString& pDataEstoque);

private:
    void SalvarEntrada();
    void SalvarInterna();
    void SalvarSaida();
    void GravarMovimentacao();
    int QtdFinal(int pEstoque, int pCodigoEndereco, bool pOrigem, int pCodigoAreaEspera) const;

    qint64 FCodigo = 0;
    int* FAreaEsperaConhecida = nullptr;
    int FCodigoMotivo = 0;
    int FCodigoUsuario = 0;
    int FCodigoLote = 0;
    int FCodigoEnderecoOrigem = 0;
    int FCodigoEnderecoDestino = 0;
    QDateTime FDataHora;
    QString FOrigem;
    QString FDestino;
    int FQtdMovimentada = 0;
    int FQtdFinalOrigem = 0;
    int FQtdFinalDestino = 0;
    std::unique_ptr<TMovimentacaoTipo> FTipo;
    bool FFlagIntegracao = false;
    std::unique_ptr<TEstoqueTipo> FEstoqueOrigem;
    std::unique_ptr<TEstoqueTipo> FEstoqueDestino;
};
