#pragma once
#include "core/uDataPacket.h"

#include <QDate>
#include <QDateTime>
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
    static const QString qrySalvarAjusteLote;
    static const QString qrySalvarProximoCodigo;
    static const QString qrySalvarInserir;
    static const QString qrySalvarDatas;
    static const QString qrySalvarDatasEstoque;
    static const QString qrySalvarRenomear;
    static const QString qrySalvarEntradaProducao;
    static const QString qrySalvarEntradaEspera;
    // ---- The waiting-area lot correction ----
    static const QString qryCorrecaoDatasAntigas;
    static const QString qryCorrecaoTipoEspera;
    static const QString qryCorrecaoQtdEspera;
    static const QString qryCorrecaoExcluirEspera;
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

    // ---- Correction (inside the caller's transaction) ----
    // The old lot's dates from the lot table (null when it has no row).
    static void DatasLote(qint64 pCdProduto, const QString& pNmLote, QVariant& pDtFabricacao, QVariant& pDtVencimento);
    // The sector code of the waiting-area location of the older tables (null when none).
    static QVariant TipoEspera();
    // The quantity of the lot at the waiting-area location of the older stock (0 when none).
    static qint64 QtdEspera(qint64 pCdProduto, const QString& pNmLote);
    static void ExcluirEspera(qint64 pCdProduto, const QString& pNmLote);
    static void RegistrarAjusteCorrecao(const QDateTime& pAgora, const QString& pUsuario, qint64 pCdProduto,
                                        const QString& pLoteAntigo, const QVariant& pDtFabAntiga,
                                        const QVariant& pDtVencAntiga, const QString& pLoteNovo,
                                        const QDate& pDtFabricacao, const QDate& pDtVencimento);
    // The dates of a new lot in the lot table (no row is created) and in
    // every older stock row of its number.
    static void DatasCorrecao(qint64 pCdProduto, const QString& pNmLote, const QDate& pDtFabricacao,
                              const QDate& pDtVencimento);
    // Adds to the lot's waiting-area row of the older stock, or creates it.
    static void SomarEspera(qint64 pCdProduto, const QString& pNmLote, int pQuantidade, const QDate& pDtFabricacao,
                            const QDate& pDtVencimento, const QVariant& pCodTipo, const QDateTime& pAgora,
                            const QString& pUsuario);
    static void RegistrarCorrecao(qint64 pCdProduto, const QString& pLoteAntigo, qint64 pQtdLoteAntigo,
                                  const QDateTime& pDtEntrada, const QString& pLoteNovo, int pQtdLoteNovo,
                                  const QDateTime& pAgora, const QString& pUsuario);

    // ---- Listings ----
    // Patterns already prepared by the caller (LIKE on the code as text and on the number).
    static TDataPacket RelatorioEstoqueGeral(const QString& pProduto, const QString& pLote);
    // The product's lots whose number is LIKE pNmLote (letter case ignored)
    // and, when pDtVencimento is valid, that expire on that day.
    static TDataPacket Pesquisar(qint64 pCdProduto, const QString& pNmLote, const QDate& pDtVencimento);
};
