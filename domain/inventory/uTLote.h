#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class TConexao;
class TProduto;

// One new lot of a waiting-area lot correction.
struct TLoteCorrecao {
    QString Lote;
    QDate DataFabricacao;
    QDate DataVencimento;
    int Quantidade = 0;
};

// A waiting-area lot correction: the old lot of a product is replaced by new
// lots whose quantities add up to what the old lot holds in the waiting area.
struct TCorrecaoLote {
    qint64 CodigoProduto = 0;
    QString LoteAntigo;
    // When the old lot entered the waiting area (recorded in the correction log).
    QDateTime DataEntrada;
    QString Usuario;
    QList<TLoteCorrecao> LotesNovos;
};

// A lot of a product: its number and its manufacturing and expiry dates. The
// tally and the stock refer to a lot by its code, so a lot renamed in place
// keeps everything it holds.
class TLote : public TPadrao {
public:
    // The most characters a lot number holds.
    static constexpr int TamanhoLote = 50;

    TLote();
    ~TLote() override;
    TLote(const TLote&) = delete;
    TLote& operator=(const TLote&) = delete;

    // 0 for a lot not yet saved.
    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Lote() const { return FLote; }
    void SetLote(const QString& v) { FLote = v; }
    // The number before an edit; empty means the same as Lote (for a lot
    // already saved: the number it is stored under).
    const QString& LoteAntigo() const { return FLoteAntigo; }
    void SetLoteAntigo(const QString& v) { FLoteAntigo = v; }
    const QDateTime& DataFabricacao() const { return FDataFabricacao; }
    void SetDataFabricacao(const QDateTime& v) { FDataFabricacao = v; }
    const QDateTime& DataVencimento() const { return FDataVencimento; }
    void SetDataVencimento(const QDateTime& v) { FDataVencimento = v; }
    qint64 CodigoProduto() const { return FCodigoProduto; }
    // The lot's product, loaded by its code on first read; nullptr when the
    // lot has no product code. Setting it frees the one held before and takes
    // the new one's code (0 for none).
    TProduto* Produto();
    void SetProduto(std::unique_ptr<TProduto> v);
    // The user's name, recorded in the lot adjustment log.
    const QString& Usuario() const { return FUsuario; }
    void SetUsuario(const QString& v) { FUsuario = v; }

    // ---- Loading (the caller owns the result) ----
    // Raise "Lote não encontrado!" (logged with the class prefix). The number
    // is matched without regard to letter case.
    static std::unique_ptr<TLote> PegarLote(int pCodigo);
    static std::unique_ptr<TLote> PegarLote(qint64 pCodigoProduto, const QString& pLote);
    // The product's lots in the waiting area: CdProduto, CdLote, NmLote,
    // dtFabricacao, dtVencimento, QtLote, DtEntrada. pCdProduto is the code
    // as text; a text that is not a number lists nothing.
    static TDataPacket PegarLoteEspera(const QString& pCdProduto);

    // ---- Creating the lots the check-in names itself ----
    // "yymmdd" of an expiry: the number of expiry-named and automatic lots.
    static QString NomeVencimento(const QDate& pVencimento);
    // An automatic lot (control type 3): made now, expiring pMesesValidade
    // months from now, named after its expiry; saved (joining an open
    // transaction) with its product loaded by code.
    static std::unique_ptr<TLote> CriarLoteAutomatico(qint64 pCodigoProduto, int pMesesValidade,
                                                      const QString& pUsuario = QString());
    // An expiry-named lot (control type 2) from its number "yymmdd" (year
    // 20yy): made 24 months before its expiry, or now when that lies ahead;
    // saved like the automatic lot. An expiry beyond 360 months from now is
    // refused with "Data de Vencimento inválida!\rA Data de Vecimento está
    // fora dos limites. ..." and a number that is no date with "Data de
    // Vencimento inválida!", both without the class prefix (the check-in
    // window refuses with them under its own name).
    static std::unique_ptr<TLote> CriarLoteVencimento(qint64 pCodigoProduto, const QString& pNome,
                                                      const QString& pUsuario = QString());

    // ---- Saving ----
    // Refusals carry the "[TLote] " prefix: code below 0, empty number (blanks
    // are removed from it), expiry not after manufacture, manufacture in the
    // future, no product object. A number the product already has (exact
    // spelling) takes that lot's code.
    void Validar();
    // The dates' part of Validar, for a form that points the operator at
    // the date to change: expiry not after manufacture, manufacture in the
    // future.
    void ValidarDatas() const;
    // Creates the lot, updates its dates, or renames it in place (its address
    // and waiting-area stock enter again now), recording the older stock rows
    // of the previous number in the lot adjustment log. Joins a transaction
    // open on the main connection or runs in its own. A lot already saved
    // cannot take the number of another lot of its product ("[TLote]
    // Alteração inválida!..."). A database failure raises "Não foi possível
    // Alterar o Lote!!!" without prefix. Sets Codigo.
    void Salvar();
    // The lot form's edit: as Salvar, but a number that another lot of the
    // product has is refused and Codigo stays as it was.
    void Alterar();
    // Runs a waiting-area correction in its own transaction on the main
    // connection: the old lot's row in the waiting area the program keeps is
    // locked and read again, and must still hold the sum of the new lots (the
    // quantity the operator was shown); it moves to the new lots, creating
    // the lot of a number the product lacks. The older stock table's
    // waiting-area rows move with it where the old lot has one. A lot no
    // longer there, a quantity changed meanwhile or an invalid new lot raise
    // "Não foi possível realizar a correção." + CR + the reason; a database
    // failure raises "Não foi possível realizar a correção. Ocorreu um erro.";
    // both without prefix.
    static void SalvarCorrecao(const TCorrecaoLote& vCorrecao);
    // The same on another connection (another station's).
    static void SalvarCorrecao(const TCorrecaoLote& vCorrecao, TConexao& pConexao);

    // ---- The lock order of lots and stock ----
    // Every writer of lots or stock holds, inside its transaction, the lot
    // rows of every lot it changes, in code order, before it reads or writes
    // any stock row of those lots (a lot's own save changes its row first,
    // then its stock). Two writers of the same lots so take them in one
    // order, and the later one waits instead of deadlocking with the first.
    static void TravarLotes(QList<int> pCodigos);
    static void TravarLotes(QList<int> pCodigos, TConexao& pConexao);

    // ---- Listings ----
    static TDataPacket ListarLotes(qint64 pCodigoProduto);
    // Per lot holding stock: cdProduto, nmProduto, nmLote, dtVencimento,
    // qtEspera, qtCrossDocking, qtProducao, qtExpedicao, qtReservada. Empty
    // filters match all; the lot matches any number that holds the text.
    static TDataPacket RelatorioEstoqueGeral(const QString& pProduto, const QString& pLote);
    // The product's lots: cdLote, cdProduto, nmLote, dtFabricacao,
    // dtVencimento. The lot text (blanks removed; empty: all) is a LIKE
    // pattern; the expiry "dd/mm/yyyy" (no digits: all) must be a date.
    // Raise "Código do Produto inválido!" / "Data de Vencimento inválida!"
    // (logged with the class prefix).
    static TDataPacket Pesquisar(qint64 pCodigoProduto, const QString& pLote, const QString& pDataVencimento);

private:
    static std::unique_ptr<TLote> DoPacote(const TDataPacket& p);
    static std::unique_ptr<TLote> CriarLote(qint64 pCodigoProduto, const QDateTime& pFabricacao,
                                            const QDateTime& pVencimento, const QString& pUsuario);
    void Gravar(int pCodigoInformado, bool pSemAnterior);
    static void Corrigir(const TCorrecaoLote& vCorrecao, TConexao& c);

    int FCodigo = 0;
    QString FLote;
    QString FLoteAntigo;
    QDateTime FDataFabricacao;
    QDateTime FDataVencimento;
    qint64 FCodigoProduto = 0;
    std::unique_ptr<TProduto> FProduto;
    QString FUsuario;
};
