#pragma once
#include <QHash>
#include <QList>
#include "core/uConexao.h"
#include "core/uDataPacket.h"
#include "domain/receipt/uDmEntradaConsultas.h"
#include "domain/receipt/uDmEntradaProducaoSaida.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <utility>

// The statements of the receipt, on the main connection. Each reading
// statement has its data-packet provider beside it; writes run inside
// whatever transaction the caller holds open.
class TdmEntrada : public TdmEntradaProducaoSaida, public TdmEntradaConsultas {
public:
    // ---- Loading and search ---------------------------------------------------
    static const QString qryPegar;
    static const QString qryPesquisar;
    static const QString QryPesquisarColetor;

    // The receipt row with its status, print status, segregation reason (0 and
    // empty when none), arrival and the bounds of its tally: cdEntrada,
    // dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo,
    // cdFornecedor, cdEntradaStatus, nmEntradaStatus, cdImpressaoStatus,
    // nmImpressaoStatus, cdSegregadoMotivo, nmSegregadoMotivo, DtChegadaCarga,
    // HrChegadaCarga, TpMarcacao, DtInicioConferencia, HrInicioConferencia,
    // DtFinalConferencia, HrFinalConferencia. No row when there is no receipt.
    static TDataPacket Pegar(int pCodigo);

    // The prepared filters of the searches. Texts are LIKE patterns ("%" for
    // any); a null date sets no bound.
    struct TFiltroPesquisa {
        QString CdEntrada = QStringLiteral("%");
        QDate DtEntradaIni;  // both null, or both set (the day range, ends included)
        QDate DtEntradaFim;
        QString NrNotaFiscal = QStringLiteral("%");
        QDate DtNotaFiscal;  // null: any invoice date
        QString CdFornecedor = QStringLiteral("%");
        QString NmFornecedor = QStringLiteral("%");
        QString CdEntradaTipo = QStringLiteral("%");
        QString CdEntradaStatus = QStringLiteral("%");
        QString CdImpressaoStatus = QStringLiteral("%");
        QString CdProduto = QStringLiteral("%");
    };
    // Receipts with at least one product row: cdEntrada, dtEntrada,
    // nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, nmEntradaTipo,
    // cdEntradaStatus, nmEntradaStatus, cdImpressaoStatus, nmImpressaoStatus,
    // cdFornecedor, nmFornecedor, cdSegregadoMotivo, nmSegregadoMotivo.
    static TDataPacket Pesquisar(const TFiltroPesquisa& pFiltro);
    // Open receipts only; status, print status and product do not filter:
    // cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo,
    // nmEntradaTipo, cdEntradaStatus, nmEntradaStatus, cdFornecedor, nmFornecedor.
    static TDataPacket PesquisarColetor(const TFiltroPesquisa& pFiltro);

    // ---- Single-field changes -------------------------------------------------
    static const QString qryAtualizarStatus;
    static const QString qryAlterarImpressaoStatus;
    static const QString qryAlterarTipoEntrada;

    // cdEntradaStatus, nmEntradaStatus of the receipt; no row when it is gone.
    static TDataPacket AtualizarStatus(int pCodigo);
    // Rows changed.
    static int AlterarImpressaoStatus(int pCodigo, int pCodigoStatus);
    // Changes the type of an open receipt only; rows changed.
    static int AlterarTipoEntrada(int pCodigo, int pCodigoTipo);

    // ---- Deletion -------------------------------------------------------------
    static const QString qryExcluir;

    // Deletes the receipt only while it is open; rows deleted.
    static int Excluir(int pCodigo);

    // ---- Truck arrival --------------------------------------------------------
    static const QString qryGetEntradaRegChegada;
    static const QString qryRegistrarChegada;

    // Open receipts without an arrival, by receipt date: CdEntrada, DtEntrada,
    // NrNotaFiscal, DtNotaFiscal, nmFornecedor, Tipo.
    static TDataPacket GetEntradaRegChegada();
    // Stamps the arrival of an open receipt that has none yet; rows changed.
    static int RegistrarChegada(int pCdEntrada, const QDate& pDtChegada, const QTime& pHrChegada, int pTpMarcacao);

    // ---- Tally ----------------------------------------------------------------
    // The receipt row and the receipt's product row, read and held until the
    // transaction ends, so that a closing at another station and the counts of
    // other stations wait for this write (SQLite: the write transaction holds
    // the whole database already).
    static const QString qryBloquearEntrada;
    static const QString qryBloquearProduto;
    static const QString qryListarProdutos;
    static const QString qryListarProduto;
    static const QString qryListarProdutosDesde;
    static const QString qryListarLotes;
    static const QString qryListarSegregados;
    static const QString qryListarDevolvidos;
    static const QString qryListarLotesEntrada;
    static const QString qryListarProdutosFechamento;
    static const QString QryListarProdutoLote;
    static const QString qryListarProdutoLoteDoProduto;
    static const QString qryListarUsuariosEntrada;
    static const QString qryListarUsuariosSegregados;
    static const QString qryListarUsuariosDevolvidos;
    static const QString qryConferirLoteSubstituir;
    static const QString qryConferirLoteSomar;
    static const QString qryConferirSegregadoSubstituir;
    static const QString qryConferirSegregadoAtualizar;
    static const QString qryConferirSegregadoInserir;
    static const QString qryConferirDevolucaoSubstituir;
    static const QString qryConferirDevolucaoAtualizar;
    static const QString qryConferirDevolucaoInserir;
    static const QString qryAtualizarQuantidades;
    static const QString qryExcluirLote;
    static const QString qryExcluirLoteFinal;
    static const QString qryExcluirSegregado;
    static const QString qryExcluirDevolucao;
    static const QString qryLimparConferenciaLote;
    static const QString qryLimparConferenciaSegregado;
    static const QString qryLimparConferenciaDevolucao;
    static const QString qryLimparValidadeMinima;
    static const QString qryLimparQuantidades;
    static const QString qryConferirLoteAbaixoValidadeMinimaAtualizar;
    static const QString qryConferirLoteAbaixoValidadeMinimaInserir;
    static const QString qryProdutoDoLote;
    static const QString qryExisteMotivoSegregado;
    static const QString qryExisteMotivoDevolucao;
    static const QString qryMotivosInexistentes;

    // The receipt's status, its row locked until the transaction ends; null
    // when there is no such receipt.
    static QVariant BloquearEntrada(int pCdEntrada);
    // Locks the receipt's product row; false when the receipt has no such product.
    static bool BloquearProduto(int pCdEntrada, qint64 pCdProduto);
    // What a count checks, read with the receipt's row locked first, the
    // user's row held and the product's row locked: the receipt's and the
    // user's status (null when there is none), the product's divergence (null
    // when the receipt does not list the product), the lot's product (null
    // when there is no such lot) and every user's counted units of the lot,
    // working and final rows.
    struct TProdutoConferencia {
        QVariant StatusEntrada;
        QVariant StatusUsuario;
        QVariant Divergencia;
        QVariant ProdutoDoLote;
    };
    static const QString qryBloquearProdutoConferencia;
    static TProdutoConferencia BloquearProdutoConferencia(int pCdEntrada, qint64 pCdProduto, int pCdLote,
                                                          int pCdUsuario);
    // The lot's product; null when there is no such lot.
    static QVariant ProdutoDoLote(int pCdLote);
    // The reason is in the segregation (return) reason table.
    // The reason's row is held until the transaction ends: its deletion at
    // another station waits for the count and then sees it.
    static bool ExisteMotivoSegregado(int pCdMotivo);
    static bool ExisteMotivoDevolucao(int pCdMotivo);
    // The user's status, his row held until the transaction ends (his
    // deletion or inactivation waits); null when he is not registered.
    static const QString qryBloquearUsuario;
    static QVariant BloquearUsuario(int pCdUsuario);
    // The product's picking address: code (0 when none) and stored name.
    static const QString qryEnderecoPicking;
    static std::pair<int, QString> EnderecoPicking(qint64 pCdProduto);
    // Holds the address row as the product save takes it: while held, no
    // product leaves or takes this address. False when it does not exist.
    static const QString qryBloquearEndereco;
    static bool BloquearEndereco(int pCdEndereco);
    // The receipt's working segregated and returned rows whose reason is not
    // in its reason table: the closing would leave their units in stock.
    static bool TemMotivoInexistente(int pCdEntrada);

    // cdProduto, nmProduto, nmEndereco, Embalagem, qtNotaFiscal, qtEntrada,
    // qtSegregada, qtDevolvida (nulls as 0), qtDivergente; by product code.
    static TDataPacket ListarProdutos(int pCdEntrada);
    // The same products as ListarProdutos, only cdProduto and qtDivergente.
    static TDataPacket ListarProdutosFechamento(int pCdEntrada);
    // The same columns for one product of the receipt (no row when it is not
    // in the receipt).
    static TDataPacket ListarProduto(int pCdEntrada, qint64 pCdProduto);
    // What the check-in grid needs to bring only what changed since it last
    // read the receipt's lines (MarcasAlteracao, core/uMarcasAlteracao).
    struct TProdutosDesde {
        bool Existe = false;           // the receipt is there
        qint64 MarcaDasLinhas = 0;     // moves whenever a line is added or removed
        qint64 SeguinteLinhas = 0;     // where the next read starts, for the lines
        qint64 SeguinteProdutos = 0;   // and for the products
        TDataPacket Linhas;            // ListarProdutos' columns, by product code
    };
    // The lines marked since pDesdeLinhas and those whose product is marked
    // since pDesdeProdutos (a line may come twice), with the receipt's marks;
    // all read at once. The smallest value for the first and the largest for
    // the second give every line, once.
    static TProdutosDesde ListarProdutosDesde(int pCdEntrada, qint64 pDesdeLinhas, qint64 pDesdeProdutos);
    // One row per lot of the product with a row in the working or final
    // tally, over the rows of that user and of user 0 (user 0: every row):
    // cdLote, nmLote, dtFabricacao, dtVencimento, qtNotaFiscal, qtEntrada,
    // qtSegregada, qtDevolvida; by lot code.
    static TDataPacket ListarLotes(int pCdEntrada, qint64 pCdProduto, int pCdUsuario);
    // One row per lot and reason, over that user's rows (user 0: every row):
    // cdLote, nmLote, dtFabricacao, dtVencimento, cdSegregadoMotivo,
    // nmSegregadoMotivo, qtSegregada / the twin with cdDevolucaoMotivo,
    // nmDevolucaoMotivo, qtDevolvida.
    static TDataPacket ListarSegregados(int pCdEntrada, qint64 pCdProduto, int pCdUsuario);
    static TDataPacket ListarDevolvidos(int pCdEntrada, qint64 pCdProduto, int pCdUsuario);
    // The invoiced lots: cdEntrada, cdProduto, nmLote, qtNotaFiscal,
    // dtFabricacao, dtVencimento.
    static TDataPacket ListarProdutoLote(int pCdEntrada);
    // The same columns for one product's invoiced lots, by lot number.
    static TDataPacket ListarProdutoLote(int pCdEntrada, qint64 pCdProduto);
    // Per user and lot of the product (known users only): nmUsuario, nmLote,
    // qtLote, and nmSegregadoMotivo / nmDevolucaoMotivo for the two reason
    // lists. pTipoLista: 0 counted, 1 segregated, 2 returned.
    static TDataPacket ListarUsuarios(int pCdEntrada, int pTipoLista, qint64 pCdProduto);

    // The writes of a count, inside the caller's transaction. Substituting
    // first removes every user's rows of the lot (and reason); a lot count
    // adds to this user's row, a reason count sets it.
    static void ConferirLote(int pCdEntrada, int pCdLote, int pCdUsuario, int pQuantidade, bool pSubstituir,
                             int pCdUsuarioAuth, const QDateTime& pAgora);
    static void ConferirSegregado(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo, int pQuantidade,
                                  bool pSubstituir);
    static void ConferirDevolucao(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo, int pQuantidade,
                                  bool pSubstituir);
    // The product's sums from its working rows; stamps the product's tally
    // start when it has none. Returns what is left to count of the product
    // (negative: counted above the invoice); null when it is not in the receipt.
    static QVariant AtualizarQuantidades(int pCdEntrada, qint64 pCdProduto, const QDateTime& pAgora);
    // User 0: every user; reason 0 of a segregated count: every reason.
    static void ExcluirLote(int pCdEntrada, int pCdLote, int pCdUsuario);
    static void ExcluirSegregado(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo);
    static void ExcluirDevolucao(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo);
    // The working tally rows; with pAberta also the minimum-validity records
    // and the product sums and tally starts.
    static void LimparConferencia(int pCdEntrada, bool pAberta);
    static void ConferirLoteAbaixoValidadeMinima(int pCdEntrada, int pCdLote, int pCdUsuario,
                                                 const QDate& pDataVencimento, const QDate& pDataValidadeMinima);

    // ---- Closing ----------------------------------------------------------------
    // The copy of the working tally of the listed products into the final
    // tally: their final rows are replaced, their working rows without units
    // dropped first.
    static const QString qrySalvarLoteExcluir;
    static const QString qrySalvarLoteLimpar;
    static const QString qrySalvarLoteCopiar;
    static const QString qrySalvarSegregadoExcluir;
    static const QString qrySalvarSegregadoLimpar;
    static const QString qrySalvarSegregadoCopiar;
    static const QString qrySalvarDevolucaoExcluir;
    static const QString qrySalvarDevolucaoLimpar;
    static const QString qrySalvarDevolucaoCopiar;
    static const QString qrySalvarEntrada;
    static const QString qrySalvarEntradaRetorno;
    static const QString qryLimparLotesValidadeMinima;
    static const QString qryVerificarValidadesFornecedor;
    static const QString qryVerificarValidades;
    // Lines of the generated search; %1 the receipt code.
    static const QStringList qryProdutosSemPicking;

    // The receipt's products without picking address (cdProduto), read on the
    // second connection: what the stations have committed.
    static TDataPacket ProdutosSemPicking(int pCdEntrada);
    // Inside the closing's transaction, once, after every movement.
    static void SalvarLote(int pCdEntrada);
    static void SalvarSegregado(int pCdEntrada);
    static void SalvarDevolucao(int pCdEntrada);
    // The closing's stock and movements, written for every lot at once. A
    // change adds to the stock row or creates it (another station may add to
    // the same lot meanwhile); rows left at 0 are then removed.
    struct TMudancaEstoque {
        int Endereco = 0;  // address stock only
        int Lote = 0;
        int Motivo = 0;    // segregated stock only
        int Quantidade = 0;
    };
    // These two give what each lot holds afterwards (0 for a row removed).
    static QHash<int, int> MudarEstoqueEspera(const QList<TMudancaEstoque>& pMudancas, const QDateTime& pAgora);
    static QHash<int, int> MudarEstoqueCrossDocking(const QList<TMudancaEstoque>& pMudancas);
    static void MudarEstoqueProducao(const QList<TMudancaEstoque>& pMudancas, const QDateTime& pAgora);
    static void MudarEstoqueSegregado(const QList<TMudancaEstoque>& pMudancas);
    // What the lots hold afterwards (segregated: every reason together); a
    // lot without a row holds 0.
    static QHash<int, int> QtdSegregado(const QList<int>& pLotes);
    // The waiting-area rows of the lots, held until the transaction ends;
    // lots without a row are missing from the result.
    static QHash<int, int> TravarEstoqueEspera(const QList<int>& pLotes);
    struct TLinhaMovimento {
        int Usuario = 0, Lote = 0, EnderecoDestino = 0, Quantidade = 0, FinalOrigem = 0, FinalDestino = 0, Tipo = 0;
        QString Origem, Destino;
    };
    // In the given order, all stamped with the same time.
    static void GravarMovimentos(const QList<TLinhaMovimento>& pLinhas, const QDateTime& pAgora);

    // ListarLotes (every user; qtNotaFiscal left 0; no lot number nor dates), ListarSegregados and
    // ListarDevolvidos of every product of the receipt at once, with
    // cdProduto first, by product.
    static TDataPacket ListarLotesEntrada(int pCdEntrada);
    static TDataPacket ListarSegregadosEntrada(int pCdEntrada);
    static TDataPacket ListarDevolvidosEntrada(int pCdEntrada);
    // Closes the open receipt row (status 2, print status 1, the type, the
    // reason or null, the closing time), writes the integration return and
    // runs the integration's procedure where the engine has one. False when
    // the receipt was no longer open.
    static bool SalvarEntrada(int pCdEntrada, int pCdEntradaTipo, int pCdSegregadoMotivo, int pCdUsuario,
                              const QDateTime& pAgora);
    // Minimum-validity records of lots that ended without units in the final tally.
    static void LimparLotesValidadeMinima(int pCdEntrada);
    // The closed receipt's products with a divergent lot, kept for the divergent lots report.
    static void GravarLotesDivergentes(int pCdEntrada);
    // The supplier's minimum validity in months; null when it has none.
    static QVariant ValidadeMinimaFornecedor(int pCdEntrada);
    // cdProduto, cdLote of the working lot tally expiring before pLimite.
    static TDataPacket LotesVencendoAntes(int pCdEntrada, const QDate& pLimite);

    // ---- Lot location and controlled products -----------------------------------
    static const QString QryCheckControleSNGPC;
    static const QString QryEtqControlados;
    static const QString QryEtqControladosEstoque;
    static const QString QrySavePrinEtqSNGPC;

    // The receipt holds a controlled product or one without picking address
    // (pCdProduto 0: any of its products; else that product).
    static bool CheckControleSNGPC(int pCdEntrada, qint64 pCdProduto);
    // The filters of the controlled-lot labels; 0, null and empty filter nothing.
    struct TFiltroEtqControlados {
        qint64 CdProduto = 0;
        int CdEntrada = 0;
        QDate DtInicial;
        QDate DtFinal;
        QString NrFiscal;
    };
    // The statement for those filters and its values.
    static QString MontarEtqControlados(const TFiltroEtqControlados& pFiltro, TParams& pParametros);
    // CdProduto, CdEntrada, CdLote, NmProduto, NmLote, DtFabricacao,
    // DtVencimento, QtEntrada, PrintEan; by product name and lot number.
    static TDataPacket EtqControlados(const QString& pSql, const TParams& pParametros);
    // The same columns for the product's lots with waiting-area or address stock.
    static TDataPacket EtqControladosEstoque(qint64 pCdProduto);
    // Rows marked.
    static int SavePrinEtqSNGPC(int pCdEntrada, int pCdLote);
};
