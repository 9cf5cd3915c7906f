#pragma once
#include "core/uDataPacket.h"

class TConexao;

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The statements of the lots, on the main connection. Lot numbers compare
// without regard to letter case, as the warehouse database always did; an
// exact spelling wins over a case-insensitive one.
class TdmLote {
public:
    // ---- Loading ----
    static const QString qryPegarLoteCodigo;
    static const QString qryPegarLoteDescricao;
    static const QString qryPegarLoteEspera;
    // ---- The lot save ----
    static const QString qrySalvarNumeroAtual;
    static const QString qrySalvarCodigoLote;
    static const QString qryMaiusculasFaltando;
    static const QString qryMaiusculasEscrever;
    static const QString qrySalvarAjusteLote;
    static const QString qrySalvarProximoCodigo;
    static const QString qrySalvarInserir;
    static const QString qrySalvarDatas;
    static const QString qrySalvarDatasEstoque;
    static const QString qrySalvarRenomear;
    static const QString qrySalvarEntradaProducao;
    static const QString qrySalvarEntradaEspera;
    // ---- Every writer of lots and stock ----
    static const QString qryTravarLotes;
    // ---- The waiting-area lot correction ----
    static const QString qryCorrecaoDatasAntigas;
    static const QString qryCorrecaoTipoEspera;
    static const QString qryCorrecaoTravarEspera;
    static const QString qryCorrecaoExcluirEspera;
    static const QString qryCorrecaoTravarEsperaAntiga;
    static const QString qryCorrecaoExcluirEsperaAntiga;
    static const QString qryCorrecaoAjuste;
    static const QString qryCorrecaoDatasLote;
    static const QString qryCorrecaoDatasEstoque;
    static const QString qryCorrecaoSomarEspera;
    static const QString qryCorrecaoInserirEspera;
    static const QString qryCorrecaoRegistrar;
    // ---- Listings ----
    static const QString qryRelatorioEstoqueGeral;
    static const QString qryPesquisar;

    // Longest lot number the lot table holds.
    static constexpr int TamanhoLote = 50;

    // cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento (dates as date-times).
    static TDataPacket PegarLoteCodigo(int pCdLote);
    static TDataPacket PegarLoteDescricao(qint64 pCdProduto, const QString& pNmLote);
    // CdProduto, CdLote, NmLote, dtFabricacao, dtVencimento, QtLote, DtEntrada.
    static TDataPacket PegarLoteEspera(qint64 pCdProduto);

    // The stored number of the product's lot with that code; empty when none.
    static QString NumeroAtual(int pCdLote, qint64 pCdProduto);
    // The code of the product's lot with that number; 0 when none.
    static int CodigoLote(qint64 pCdProduto, const QString& pNmLote);
    // Records in AjusteLote every older stock row of the product under the
    // previous number, with the new number and dates.
    static void RegistrarAjuste(qint64 pCdProduto, const QString& pNmLoteAntigo, const QString& pNmLote,
                                const QDate& pDtFabricacao, const QDate& pDtVencimento, const QString& pUsuario,
                                const QDateTime& pAgora);
    // Highest lot code plus one (1 for an empty table); call under the table lock.
    static int ProximoCodigo();
    static void Inserir(int pCdLote, qint64 pCdProduto, const QString& pNmLote, const QDate& pDtFabricacao,
                        const QDate& pDtVencimento);
    // The dates of a lot and of the older stock rows of its number; returns
    // the lot rows changed.
    static int AtualizarDatas(int pCdLote, qint64 pCdProduto, const QString& pNmLote, const QDate& pDtFabricacao,
                              const QDate& pDtVencimento);
    // New number and dates in place; its address and waiting-area stock
    // enter again now. Returns the lot rows changed.
    static int Renomear(int pCdLote, const QString& pNmLote, const QDate& pDtFabricacao, const QDate& pDtVencimento,
                        const QDateTime& pAgora);

    // Holds the lot rows (in code order) until the end of the open
    // transaction on that connection; nothing where the engine locks the
    // whole database for a writer already.
    static void TravarLotes(TConexao& c, const QList<int>& pCdLotesEmOrdem);

    // ---- Correction (inside the caller's transaction, on the connection given) ----
    // The same lookups and lot creation as the lot save, on that connection.
    static int CodigoLote(TConexao& c, qint64 pCdProduto, const QString& pNmLote);
    static int ProximoCodigo(TConexao& c);
    static void Inserir(TConexao& c, int pCdLote, qint64 pCdProduto, const QString& pNmLote,
                        const QDate& pDtFabricacao, const QDate& pDtVencimento);
    // The lot's row of the waiting area the program keeps, locked until the
    // transaction ends. Existe is false when the lot has no row there.
    struct TEspera {
        bool Existe = false;
        qint64 Quantidade = 0;
        QDateTime DtEntrada;
    };
    static TEspera TravarEspera(TConexao& c, int pCdLote);
    // Removes the lot's waiting-area row only while it still holds that
    // quantity; returns the rows removed.
    static int ExcluirEspera(TConexao& c, int pCdLote, qint64 pQtLote);
    // Adds to the lot's waiting-area row, or creates it with that entry time.
    static void SomarEsperaLote(TConexao& c, int pCdLote, int pQtLote, const QDateTime& pDtEntrada);
    // The lot's quantity at the waiting-area location of the older stock
    // table, its rows locked; -1 when that table has no row of it.
    static qint64 TravarEsperaAntiga(TConexao& c, qint64 pCdProduto, const QString& pNmLote);
    static void ExcluirEsperaAntiga(TConexao& c, qint64 pCdProduto, const QString& pNmLote);
    // The lot's dates from the lot table (null when it has no row).
    static void DatasLote(TConexao& c, int pCdLote, QVariant& pDtFabricacao, QVariant& pDtVencimento);
    // The sector code of the waiting-area location of the older tables (null when none).
    static QVariant TipoEspera(TConexao& c);
    static void RegistrarAjusteCorrecao(TConexao& c, const QDateTime& pAgora, const QString& pUsuario,
                                        qint64 pCdProduto, const QString& pLoteAntigo, const QVariant& pDtFabAntiga,
                                        const QVariant& pDtVencAntiga, const QString& pLoteNovo,
                                        const QDate& pDtFabricacao, const QDate& pDtVencimento);
    // The dates of a new lot in the lot table and in every older stock row of its number.
    static void DatasCorrecao(TConexao& c, int pCdLote, qint64 pCdProduto, const QString& pNmLote,
                              const QDate& pDtFabricacao, const QDate& pDtVencimento);
    // Adds to the lot's waiting-area row of the older stock, or creates it.
    static void SomarEspera(TConexao& c, qint64 pCdProduto, const QString& pNmLote, int pQuantidade,
                            const QDate& pDtFabricacao, const QDate& pDtVencimento, const QVariant& pCodTipo,
                            const QDateTime& pAgora, const QString& pUsuario);
    static void RegistrarCorrecao(TConexao& c, qint64 pCdProduto, const QString& pLoteAntigo, qint64 pQtdLoteAntigo,
                                  const QDateTime& pDtEntrada, const QString& pLoteNovo, int pQtdLoteNovo,
                                  const QDateTime& pAgora, const QString& pUsuario);

    // ---- Listings ----
    // Patterns already prepared by the caller (LIKE on the code as text and on the number).
    static TDataPacket RelatorioEstoqueGeral(const QString& pProduto, const QString& pLote);
    // The product's lots whose number is LIKE pNmLote (letter case ignored)
    // and, when pDtVencimento is valid, that expire on that day.
    static TDataPacket Pesquisar(qint64 pCdProduto, const QString& pNmLote, const QDate& pDtVencimento);
};
