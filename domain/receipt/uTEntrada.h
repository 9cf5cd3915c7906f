#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/receipt/uTEntradaConsultas.h"
#include "domain/receipt/uTEntradaProducaoSaida.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TEntradaStatus;
class TEntradaTipo;
class TFornecedor;
class THistorico;
class TImpressaoStatus;
class TLote;
class TProduto;
class TSegregadoMotivo;
struct TMovimentoFechamento;

// How a count is recorded: added to the lot's count or in place of it.
enum TTipoAcao { taSomar = 0, taSubstituir = 1 };
// Which per-user list of a receipt's tally is asked for: counted lots,
// segregated units or returned units.
enum TTipoLista { tlEntrada = 0, tlSegregados = 1, tlDevolvidos = 2 };
// A lot accepted although it expires before the product's minimum validity:
// who accepted it, the lot's expiry and the product's minimum.
struct TAceiteValidadeMinima {
    int CodigoUsuario = 0;
    QDateTime DataVencimento;
    QDateTime DataValidadeMinima;
};

// The receipt: one inbound shipment of one supplier with its invoice, its
// invoiced products and invoiced lots. Receipts come from the ERP; here they
// are loaded, searched, tallied, closed, have single fields changed, have
// the truck's arrival registered, or are deleted while still open.
//
// A loaded receipt is a snapshot of its row at loading time; the supplier and
// the type are read from the database the first time they are asked for.
// The outbound production summaries and the monitoring, view and report
// queries are offered through the receipt class.
class TEntrada : public TPadrao, public TEntradaProducaoSaida, public TEntradaConsultas {
public:
    TEntrada();
    ~TEntrada() override;
    TEntrada(const TEntrada&) = delete;
    TEntrada& operator=(const TEntrada&) = delete;

    // ---- The record -------------------------------------------------------------
    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    // Receipt date and time.
    const QDateTime& Data() const { return FData; }
    void SetData(const QDateTime& v) { FData = v; }
    const QString& NotaFiscal() const { return FNotaFiscal; }
    void SetNotaFiscal(const QString& v) { FNotaFiscal = v; }
    // Invalid when the invoice has no date.
    const QDate& DataNotaFiscal() const { return FDataNotaFiscal; }
    void SetDataNotaFiscal(const QDate& v) { FDataNotaFiscal = v; }
    // Closing date and time; invalid while the receipt is open.
    const QDateTime& DataConferencia() const { return FDataConferencia; }
    void SetDataConferencia(const QDateTime& v) { FDataConferencia = v; }

    // Loaded on first read while none is held and the supplier code is 0 or
    // above (a missing supplier raises "Código do Fornecedor inválido!").
    TFornecedor* Fornecedor() const;
    // Frees the supplier held before; the supplier code follows (0 for none).
    void SetFornecedor(std::unique_ptr<TFornecedor> v);
    // Loaded on first read while none is held and the type code is above 0;
    // null for type code 0.
    TEntradaTipo* Tipo() const;
    // Frees the type held before; the type code follows (0 for none).
    void SetTipo(std::unique_ptr<TEntradaTipo> v);
    // Never null on a loaded receipt.
    TEntradaStatus* Status() const { return FStatus.get(); }
    void SetStatus(std::unique_ptr<TEntradaStatus> v);
    // Print status; never null on a loaded receipt.
    TImpressaoStatus* Impressao() const { return FImpressao.get(); }
    void SetImpressao(std::unique_ptr<TImpressaoStatus> v);
    // The segregation reason of the receipt; null when it has none. The
    // closing stores whatever is held here (null for none).
    TSegregadoMotivo* MotivoSegregado() const { return FMotivoSegregado.get(); }
    void SetMotivoSegregado(std::unique_ptr<TSegregadoMotivo> v);

    // Truck arrival: date (invalid when none), time as text ("HH:mm:ss",
    // empty when none), both combined (invalid when none), and how it was
    // marked (0 typed, 1 taken from the clock).
    const QDate& DtChegadaCarga() const { return FDtChegadaCarga; }
    void SetDtChegadaCarga(const QDate& v) { FDtChegadaCarga = v; }
    const QString& HrChegadaCarga() const { return FHrChegadaCarga; }
    void SetHrChegadaCarga(const QString& v) { FHrChegadaCarga = v; }
    const QDateTime& ChegaCarga() const { return FChegaCarga; }
    void SetChegaCarga(const QDateTime& v) { FChegaCarga = v; }
    int TpMarcacao() const { return FTpMarcacao; }
    void SetTpMarcacao(int v) { FTpMarcacao = v; }

    // First count of the tally (invalid before any) and last count of a
    // closed receipt (invalid while open).
    const QDateTime& InicioConferencia() const { return FInicioConferencia; }
    void SetInicioConferencia(const QDateTime& v) { FInicioConferencia = v; }
    const QDateTime& FinalConferencia() const { return FFinalConferencia; }
    void SetFinalConferencia(const QDateTime& v) { FFinalConferencia = v; }

    // The codes kept with the type and supplier objects.
    int CodigoTipo() const { return FCodigoTipo; }
    int CodigoFornecedor() const { return FCodigoFornecedor; }

    // ---- Loading and search -----------------------------------------------------
    // The receipt with the code given as text (the caller owns it). Raises
    // "Código da Entrada inválido!" for a text that is not a whole number and
    // "Entrada não encontrada!" when there is no such receipt (both logged
    // with the class prefix).
    static std::unique_ptr<TEntrada> PegarEntrada(const QString& pCodigo);

    // Receipts that have at least one product, each once, by code. Every
    // argument is text; an empty one matches any value. A receipt code or an
    // invoice number makes the dates ignored. The invoice number matches the
    // numbers ending with it; the supplier name matches anywhere, letter case
    // ignored; codes are LIKE patterns on the code's text. Dates are typed
    // "dd/mm/yyyy" (or "yyyy-mm-dd"); both entry dates or neither, ends
    // included. Columns: cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal,
    // dtConferencia, cdEntradaTipo, nmEntradaTipo, cdEntradaStatus,
    // nmEntradaStatus, cdImpressaoStatus, nmImpressaoStatus, cdFornecedor,
    // nmFornecedor, cdSegregadoMotivo (0 when none), nmSegregadoMotivo.
    // Refusals: "Data da Entrada inválida!", "Preencha a data inicial e
    // final", "Data da Nota Fiscal inválida!".
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pDataEntradaIni,
                                 const QString& pDataEntradaFim, const QString& pNotaFiscal,
                                 const QString& pDataNotaFiscal, const QString& pCodigoFornecedor,
                                 const QString& pFornecedor, const QString& pCodigoEntradaTipo,
                                 const QString& pCodigoEntradaStatus, const QString& pCodigoImpressaoStatus,
                                 const QString& pCodigoProduto);
    // The same for the receipts of one entry day (empty: any day).
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pDataEntrada, const QString& pNotaFiscal,
                                 const QString& pDataNotaFiscal, const QString& pCodigoFornecedor,
                                 const QString& pFornecedor, const QString& pCodigoEntradaTipo,
                                 const QString& pCodigoEntradaStatus, const QString& pCodigoImpressaoStatus,
                                 const QString& pCodigoProduto);
    // Offered (data collectors): open receipts, with or without products,
    // filtered as above; status, print status and product do not filter.
    // Columns: cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal,
    // cdEntradaTipo, nmEntradaTipo, cdEntradaStatus, nmEntradaStatus,
    // cdFornecedor, nmFornecedor.
    static TDataPacket PesquisarColetor(const QString& pCodigo, const QString& pDataEntrada,
                                        const QString& pNotaFiscal, const QString& pDataNotaFiscal,
                                        const QString& pCodigoFornecedor, const QString& pFornecedor,
                                        const QString& pCodigoEntradaTipo, const QString& pCodigoEntradaStatus,
                                        const QString& pCodigoImpressaoStatus, const QString& pCodigoProduto);

    // ---- Single-field changes -----------------------------------------------------
    // Written at once, inside the caller's transaction when one is open; the
    // status is not re-checked. A receipt that is no longer there is refused.
    // The print status object takes the new code (its name is not reloaded).
    void AlterarImpressaoStatus(int pCodigoStatus);
    // The receipt's loaded type does not change. Only an open receipt takes a
    // new type: one closed meanwhile is refused ("Operação cancelada!\rEsta
    // Entrada já foi salva por outro usuário.") and keeps its type.
    void AlterarTipoEntrada(int pCodigoTipo) const;

    // ---- Deletion -----------------------------------------------------------------
    // Deletes the open receipt (with its products, invoiced lots and working
    // tally) and writes the history record "Exclusão da Entrada", in a
    // transaction of its own. A receipt that is not open is refused with its
    // current status name; one that is gone, with "Entrada não encontrada!".
    void Excluir(THistorico& pHistorico);

    // ---- Truck arrival --------------------------------------------------------------
    // Open receipts waiting for their arrival, by receipt date: CdEntrada,
    // DtEntrada, NrNotaFiscal, DtNotaFiscal, nmFornecedor, Tipo.
    static TDataPacket GetEntradaRegChegada();
    // Stamps the arrival (time typed "HH:mm:ss" or "HH:mm") of an open
    // receipt that has none yet; any other receipt stays as it is, without an
    // error. True when the arrival was stored.
    static bool RegistrarChegada(int pCdEntrada, const QDate& pDtChegada, const QString& pHoraChegada,
                                 int pTpMarcacao);

    // ---- Tally ------------------------------------------------------------------------
    // Several operators count one open receipt at the same time, each under his
    // own user code. The counted, segregated and returned units of a product
    // together never exceed its invoiced quantity. Each write joins the
    // caller's transaction or runs in its own, locks the receipt and the
    // product, re-reads what is already counted and recomputes the product's
    // sums. Refusals and database errors are logged and raised with
    // "[TEntrada] " before them; a receipt closed (or deleted) at another
    // station in the meantime is refused.

    // Records this user's count of a lot (0 registers the lot without units):
    // taSomar adds it to his count, taSubstituir replaces every user's count of
    // the lot by it. The authoriser of a controlled lot (0 none) is kept when
    // the next count brings none. The lot must be one of the product's. An
    // acceptance below the minimum validity is recorded with the count, in its
    // transaction: a refused count leaves no record of it.
    void ConferirLote(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pQuantidade, TTipoAcao pAcao,
                      int pCdUsuarioAuth, const std::optional<TAceiteValidadeMinima>& pAceite = std::nullopt);
    // Sets this user's segregated (returned) units of a lot for a reason;
    // taSubstituir also removes the other users' units of that lot and reason.
    // The quantity must be above 0, the lot one of the product's and the
    // reason one of the reason table's.
    void ConferirSegregado(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo,
                           int pQuantidade, TTipoAcao pAcao);
    void ConferirDevolucao(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo,
                           int pQuantidade, TTipoAcao pAcao);
    // Records (or updates) that pCodigoUsuario authorised a lot expiring before
    // the product's minimum validity; only the days are kept. Joins the
    // caller's transaction or runs in its own, on an open receipt only, like
    // the counts.
    void ConferirLoteAbaixoValidadeMinima(int pCodigoLote, int pCodigoUsuario, const QDateTime& pDataVencimento,
                                          const QDateTime& pDataValidadeMinima);
    // Removes the counts of a lot (working and final rows) of one user, or of
    // every user with 0.
    void ExcluirLote(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario);
    // Removes the segregated units of a lot for a reason (0: every reason) of
    // one user (0: every user).
    void ExcluirSegregado(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo);
    // Removes the returned units of a lot for exactly that reason of one user
    // (0: every user).
    void ExcluirDevolucao(qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario, int pCodigoMotivo);
    // Empties the receipt's working tally. While the receipt is open also its
    // minimum-validity records, and every product goes back to counts 0 and no
    // tally start; a closed receipt keeps them (the closing calls this last).
    void LimparConferencia();

    // The lists raise database errors unchanged.
    // cdProduto, nmProduto, nmEndereco (stored picking address, empty when
    // none), Embalagem, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida,
    // qtDivergente (invoiced minus the three); by product code.
    TDataPacket ListarProdutos() const;
    // The same row for one product; empty when the product is not in the
    // receipt.
    TDataPacket ListarProduto(qint64 pCodigoProduto) const;
    // Where a window's reading of ListarProdutos stands, so that the next one
    // brings only the rows changed since (other stations' counts, a product's
    // address or name changed anywhere).
    struct TLeituraProdutos {
        qint64 DesdeLinhas = 0;
        qint64 DesdeProdutos = 0;
        qint64 MarcaDasLinhas = -1;  // -1: not read
    };
    // ListarProdutos, pLeitura set where it stands.
    TDataPacket ListarProdutos(TLeituraProdutos& pLeitura) const;
    // ListarProdutos' rows changed since pLeitura (a row may come twice), and
    // pLeitura moved on. False, with pLeitura untouched, when the list must be
    // read whole: a line added or removed, the receipt gone, never read.
    bool ListarProdutosAlterados(TLeituraProdutos& pLeitura, TDataPacket& pAlterados) const;
    // The product's lots with a tally row (working or final) of that user or
    // of user 0; user 0 asks for every user: cdLote, nmLote, dtFabricacao,
    // dtVencimento, qtNotaFiscal (0 when the lot is not on the invoice),
    // qtEntrada, qtSegregada, qtDevolvida; by lot code.
    TDataPacket ListarLotes(qint64 pCodigoProduto, int pCodigoUsuario) const;
    // Per lot and reason, that user's rows (0: every user): cdLote, nmLote,
    // dtFabricacao, dtVencimento, cdSegregadoMotivo, nmSegregadoMotivo,
    // qtSegregada.
    TDataPacket ListarSegregados(qint64 pCodigoProduto, int pCodigoUsuario) const;
    // The twin: ... cdDevolucaoMotivo, nmDevolucaoMotivo, qtDevolvida.
    TDataPacket ListarDevolvidos(qint64 pCodigoProduto, int pCodigoUsuario) const;
    // The invoiced lots: cdEntrada, cdProduto, nmLote, qtNotaFiscal,
    // dtFabricacao, dtVencimento.
    TDataPacket ListarProdutoLote() const;
    // One product's invoiced lots, the same columns, by lot number.
    TDataPacket ListarProdutoLote(qint64 pCodigoProduto) const;
    // Per known user and lot of the product: nmUsuario, nmLote, qtLote, and
    // for tlSegregados / tlDevolvidos per reason with nmSegregadoMotivo /
    // nmDevolucaoMotivo.
    TDataPacket ListarUsuarios(TTipoLista pTipoLista, qint64 pCodigoProduto) const;

    // ---- Lot location and controlled products ---------------------------------------
    // The receipt's lot that the returns and segregation dialogs mean (the
    // caller owns it, with its own product object). Control type 1 looks up
    // pLote; types 2 and 3 look up the expiry pDataVencimento ("dd/mm/yyyy")
    // written "yymmdd". Not found: type 1 or 2 is refused with "[TEntrada]
    // Lote inválido!\rO Lote informado não faz parte desta Entrada ou foi
    // removido."; type 3 gets a new automatic lot expiring ten years from now,
    // saved and registered with 0 units for pCodigoUsuario (both or neither);
    // any other type gives no lot. An expiry that is not a date raises "Data
    // de Vencimento inválida!".
    std::unique_ptr<TLote> LocalizarLote(const TProduto& pProduto, int pCodigoUsuario, const QString& pLote,
                                         const QString& pDataVencimento);
    // The controlled-product procedure is on (parameter
    // SNGPC_Confronta_Quantidade_Lote_Venda 1 or 2) and the receipt holds a
    // controlled product or one without picking address; pCdProduto 0 looks at
    // every product of the receipt, else at that one.
    static bool CheckControleSNGPC(int pCdEntrada, qint64 pCdProduto);
    // Lots of controlled products for their labels: without pDtInicial those
    // of open receipts (working tally), with it those of the receipts closed
    // from pDtInicial to pDtFinal (days included; final tally). 0, invalid
    // dates and an empty invoice filter nothing. One row per product, receipt,
    // lot and printed mark: CdProduto, CdEntrada, CdLote, NmProduto, NmLote,
    // DtFabricacao, DtVencimento, QtEntrada, PrintEan (1 printed); by product
    // name and lot number.
    static TDataPacket EtqControlados(qint64 pCdProduto, int pCdEntrada, const QDate& pDtInicial,
                                      const QDate& pDtFinal, const QString& pNrFiscal);
    // The same columns for the product's lots holding waiting-area or address
    // stock: CdEntrada 0, QtEntrada both together, PrintEan 1.
    static TDataPacket EtqControladosEstoque(qint64 pCdProduto);
    // Marks the lot's label of the receipt printed, on every user's row; runs
    // inside the caller's transaction, if any.
    static void SavePrinEtqSNGPC(int pCdEntrada, int pCdLote);
    // Called by the lots dialog before it saves an edited lot. The tally
    // refers to the lot by its code and the lot save keeps the code when it
    // renames a lot, so the counts follow the edit: nothing is written here.
    void UpdConferenciaLote(qint64 pCdProduto, const QString& pLote, const QString& pLoteAntigo,
                            int pCdUsuarioAuth) const;

    // ---- Closing ----------------------------------------------------------------------
    // Closes the open receipt for the user of pHistorico, which the calling
    // window has prepared (user, function, station, module, version); the
    // closing fills its record code and remark and writes it.
    //
    // Before calling, the caller sets MotivoSegregado when the type's stock
    // state is 3 (segregation) and clears it for every other type; the
    // receipt row keeps that reason, or none. A not-counted type (conference
    // type 3) with stock state 3 needs the reason, as its automatic tally
    // segregates every lot under it.
    //
    // The validation runs first, outside any transaction: type 0 is refused
    // with "Tipo de Entrada inválido!"; a counted type with a divergent product
    // with "Produtos com Divergência!\rConfira todos os produtos antes de
    // confirmar a entrada"; stock state 6 with a product without picking
    // address with "Produtos sem Endereço de Picking."; the missing reason with
    // "Motivo inválido!\rCadastre os Motivos de Segregação antes de continuar.".
    // Then, in one transaction of its own, with the receipt row locked: the
    // receipt must still be open ("Operação cancelada!\rEsta Entrada já foi
    // salva por outro usuário.") and, for a counted type, still without
    // divergence; no segregated or returned count may stand under a reason
    // missing from its table ("Motivo inválido!\rExistem Lotes segregados ou
    // devolvidos com Motivo não cadastrado.\rCorrija a conferência antes de
    // confirmar a entrada"); a not-counted type gets every registered lot counted at its
    // invoiced quantity; each lot's units enter the type's stock state, the
    // segregated units move on to segregated stock and the returned ones out of
    // stock; the tally is copied into the final tally; the receipt becomes
    // closed (status 2, print status 1, closing time), is handed to the ERP
    // integration, loses its working tally and gets the history record
    // "Registro de Entrada". Any failure rolls all of it back. Every error
    // reaches the caller with "[TEntrada] " in front. The database log
    // (tbLogWMSEntrada) traces the start, the validation, the closing and its
    // end or failure. This object is not changed: the caller loads the
    // receipt again.
    void Salvar(THistorico& pHistorico);

    // Offered: the lots of the working tally that expire before today plus the
    // supplier's minimum validity (in months). When there are any, pConfirmar
    // is asked the question below (the window shows it with the caption
    // "Confirmação", a warning icon and Yes/No); on Yes each such lot's count is
    // replaced by 0 under pCodigoUsuario, all in one transaction; on No nothing
    // changes.
    static const QString PerguntaValidades;
    void VerificarValidades(int pCodigoUsuario, const std::function<bool(const QString&)>& pConfirmar);

private:
    // The product's picking address for the texts and stock of stock state 6.
    struct TPicking {
        int Codigo = 0;
        QString Endereco;
    };
    void ValidarDados();
    bool TemDivergencia() const;
    static bool TemDivergencia(const TDataPacket& pProdutos);
    // Rows of one product in a tally list.
    struct TLinhasProduto {
        const TDataPacket* Lista = nullptr;
        QList<int> Linhas;
    };
    void SalvarProdutos(int pCodigoUsuario, const TDataPacket& pProdutos);
    // Posts the closing's movements in their order, every lot at once.
    static void GravarMovimentos(const std::vector<TMovimentoFechamento>& pMovimentos);
    void SalvarLote(int pCodigoUsuario, const TLinhasProduto& pLotes, const TPicking& pPicking,
                    std::vector<TMovimentoFechamento>& pMovimentos);
    void SalvarSegregado(int pCodigoUsuario, const TLinhasProduto& pSegregados, const TPicking& pPicking,
                         std::vector<TMovimentoFechamento>& pMovimentos);
    void SalvarDevolucao(int pCodigoUsuario, const TLinhasProduto& pDevolvidos, const TPicking& pPicking,
                         std::vector<TMovimentoFechamento>& pMovimentos);
    void SalvarEntrada(int pCodigoUsuario);
    void LimparLotesValidadeMinima();

    // Re-reads the current status into Status; false when the receipt is gone.
    bool AtualizarStatus();
    // Inside the tally's transaction: the receipt must still be open.
    void GarantirAberta() const;
    // Refuses a receipt status read elsewhere: no receipt, or not open.
    static void RecusarSeFechada(const QVariant& pStatus);
    // Inside the transaction of a count or a closing: the user must be
    // registered and active; his row stays held until the end, so he is not
    // deleted nor made inactive meanwhile.
    static void GarantirUsuario(int pCodigoUsuario);
    // Refuses a user status read elsewhere: no user, or inactive.
    static void RecusarUsuario(const QVariant& pStatus);
    // Inside the closing's transaction: the picking address of every product
    // of the list, each held as the product save holds it until the closing
    // ends, taken in address order.
    static QHash<qint64, TPicking> TravarPickings(const TDataPacket& pProdutos);
    static std::optional<QHash<qint64, TPicking>> TravarPickingsEmOrdem(const TDataPacket& pProdutos);
    // Inside the tally's transaction: the receipt must still be open and hold
    // the product (else refused with pProdutoInvalido); locks the product's
    // row and returns its divergence, what may still be tallied.
    qint64 DivergenciaBloqueada(qint64 pCodigoProduto, const QString& pProdutoInvalido) const;
    // The lot must exist and be one of the product's (else refused with pLoteInvalido).
    static void GarantirLoteDoProduto(qint64 pCodigoProduto, int pCodigoLote, const QString& pLoteInvalido);
    void GravarValidadeMinima(int pCodigoLote, const TAceiteValidadeMinima& pAceite) const;
    enum class TMotivoConferencia { Segregado, Devolucao };
    void ConferirMotivo(TMotivoConferencia pTipo, qint64 pCodigoProduto, int pCodigoLote, int pCodigoUsuario,
                        int pCodigoMotivo, int pQuantidade, TTipoAcao pAcao);

    int FCodigo = 0;
    QDateTime FData;
    QString FNotaFiscal;
    QDate FDataNotaFiscal;
    QDateTime FDataConferencia;
    mutable std::unique_ptr<TFornecedor> FFornecedor;
    mutable std::unique_ptr<TEntradaTipo> FTipo;
    std::unique_ptr<TEntradaStatus> FStatus;
    std::unique_ptr<TImpressaoStatus> FImpressao;
    std::unique_ptr<TSegregadoMotivo> FMotivoSegregado;
    QDate FDtChegadaCarga;
    QString FHrChegadaCarga;
    QDateTime FChegaCarga;
    int FTpMarcacao = 0;
    QDateTime FInicioConferencia;
    QDateTime FFinalConferencia;
    int FCodigoTipo = 0;
    int FCodigoFornecedor = 0;
};
