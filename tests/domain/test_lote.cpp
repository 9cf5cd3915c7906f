/*
 * Exercises the lot type against each database engine the fixture runs, covering lookup,
 * validation, saving new lots or saving onto existing ones, renames in place, automatic and
 * expiry-named lots, waiting-area corrections, the stock report and the search. Every test starts
 * from the demonstration data, with the clock pinned in SetUp, so codes, dates and quantities can
 * be asserted exactly. The fixture's helpers read the tables with plain SQL rather than through
 * the lot type, so each expectation checks what was actually stored. The concurrency tests use
 * extra connections and database locks to make two stations overlap at a chosen point, and they
 * skip on SQLite.
 */
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"

#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {
// The instant SetUp hands to the clock; "today" checks, refusals of a future fabrication,
// automatic-lot dates and the entry times a rename writes all compare against it.
const QDateTime kAgora(QDate(2026, 12, 5), QTime(10, 30, 0));
// The demonstration's lots have codes 1 to 20: a new lot takes the highest code + 1.
constexpr int kNovoLote = 21;

// Runs f and returns the message of the EErro it throws, or a marker when it returns normally, so
// one EXPECT_EQ covers both outcomes; any other exception type escapes and fails the test.
template <class F>
QString Erro(F&& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    // The marker never equals an expected message, so a save that wrongly succeeds shows up as a
    // mismatch.
    return QStringLiteral("<sem erro>");
}

// Midnight of the given day; at midnight of the clock's own day this is earlier than kAgora, so it
// is not in the future.
QDateTime Dia(int a, int m, int d)
{
    return QDateTime(QDate(a, m, d), QTime(0, 0));
}

// A lot not yet saved, with its product loaded.
std::unique_ptr<TLote> NovoLote(qint64 produto, const QString& numero, const QDateTime& fab, const QDateTime& venc)
{
    auto lote = std::make_unique<TLote>();
    lote->SetLote(numero);
    lote->SetDataFabricacao(fab);
    lote->SetDataVencimento(venc);
    lote->SetUsuario(QStringLiteral("Ana"));
    // PegarProduto takes the code as text, so the number is converted first.
    lote->SetProduto(TProduto::PegarProduto(QString::number(produto)));
    return lote;
}
}  // namespace

// Fixture for every lot test: the base supplies Cnt(), OutraConexao() and the engine checks, and
// the helpers below query the tables directly so assertions see stored rows rather than the
// object's view.
class LoteTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A skipped or failed base setup means gtest will not run the body, so the clock is left
        // alone.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Code that asks TRelogio for the time now always gets kAgora.
        TRelogio::DefinirFonte([] { return kAgora; });
    }
    // Contar goes through QVariant::toInt, so a missing row or a NULL reads as 0.
    QVariant Valor(const QString& sql, const TParams& params = {}) { return Cnt().Escalar(sql, params); }
    int Contar(const QString& sql, const TParams& params = {}) { return Valor(sql, params).toInt(); }
    QString NomeLote(int codigo)
    {
        // An empty QVariant converts to an empty string, so an unknown code gives "".
        return Valor(QStringLiteral("SELECT nmLote FROM tbLote WHERE cdLote = :c"), {{"c", codigo}}).toString();
    }
    // The waiting area the program keeps, per lot number of the product ("" when none).
    QStringList Espera(qint64 produto)
    {
        QStringList r;
        // Joined through tbLote so the list can be filtered by product and labelled by number
        // instead of by code.
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT lte.nmLote, esp.qtLote FROM tbEstoqueEspera esp "
                           "  JOIN tbLote lte ON lte.cdLote = esp.cdLote WHERE lte.cdProduto = :p ORDER BY lte.nmLote"),
            {{"p", produto}});
        // Each row becomes "number=quantity", in number order, so a whole area compares as one
        // list.
        for (int i = 0; i < p.RecordCount(); ++i)
            r << QStringLiteral("%1=%2").arg(p.Valor(i, 0).toString()).arg(p.Valor(i, 1).toInt());
        return r;
    }
    // The older stock table at the waiting-area location, the same way.
    QStringList EsperaAntiga(qint64 produto)
    {
        QStringList r;
        // This table keys stock by the lot's text and a location, not by cdLote, so renames and
        // splits must reach it separately.
        const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT LOTE, QUANTIDADE FROM Estoque WHERE LOCALIZACAO = "
                                                             "'99999999' AND COD_PROD = :p ORDER BY LOTE"),
                                              {{"p", produto}});
        for (int i = 0; i < p.RecordCount(); ++i)
            r << QStringLiteral("%1=%2").arg(p.Valor(i, 0).toString()).arg(p.Valor(i, 1).toInt());
        return r;
    }
    // Lot SN2609A of product 1001 (30 units in the waiting area) split into 20 + 10.
    static TCorrecaoLote Dividir30()
    {
        TCorrecaoLote c;
        c.CodigoProduto = 1001;
        c.LoteAntigo = QStringLiteral("SN2609A");
        c.Usuario = QStringLiteral("Ana");
        // Each entry is number, fabrication, expiry and quantity; 20 + 10 adds up to the 30 the
        // old lot holds, which the correction checks against the stored quantity.
        c.LotesNovos = {{QStringLiteral("NOVO1"), QDate(2026, 9, 1), QDate(2028, 9, 1), 20},
                        {QStringLiteral("NOVO2"), QDate(2026, 9, 2), QDate(2028, 9, 2), 10}};
        return c;
    }
    QDate DataLote(int codigo, const char* coluna)
    {
        // The column name is pasted into the SQL text, so only the fixed names the tests pass go
        // here; the ftDate hint makes toDate compare the day alone.
        const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT %1 AS d FROM tbLote WHERE cdLote = :c").arg(coluna),
                                              {{"c", codigo}}, {Campo(QStringLiteral("d"), TFieldType::ftDate)});
        return p.Valor(0, 0).toDate();
    }
};

// Looks a lot up by code, and by product plus number, and checks that unknown lookups are refused.
TEST_P(LoteTeste, PegaPorCodigoEPorProdutoENumero)
{
    auto porCodigo = TLote::PegarLote(1);
    EXPECT_EQ(porCodigo->Lote(), QStringLiteral("SN2609A"));
    EXPECT_EQ(porCodigo->CodigoProduto(), 1001);
    EXPECT_EQ(porCodigo->DataFabricacao().date(), QDate(2026, 9, 10));
    EXPECT_EQ(porCodigo->DataVencimento().date(), QDate(2028, 9, 10));
    // A lot read from the table carries no previous number; only saves and explicit setters fill
    // it.
    EXPECT_TRUE(porCodigo->LoteAntigo().isEmpty());
    ASSERT_NE(porCodigo->Produto(), nullptr);  // loaded on first read
    EXPECT_EQ(porCodigo->Produto()->Nome(), QStringLiteral("Sabonete Neutro 90g"));

    // The number is matched as the warehouse database always did: letter case ignored.
    EXPECT_EQ(TLote::PegarLote(1001, QStringLiteral("sn2610b"))->Codigo(), 2);
    // The product is part of the match: the same number under another product is not found, as the
    // last line shows.
    EXPECT_EQ(TLote::PegarLote(1009, QStringLiteral("270930"))->Codigo(), 15);

    // Lookup failures carry a bare message, without the "[TLote]" prefix that validation messages
    // have.
    EXPECT_EQ(Erro([] { TLote::PegarLote(999); }), QStringLiteral("Lote não encontrado!"));
    EXPECT_EQ(Erro([] { TLote::PegarLote(1002, QStringLiteral("SN2609A")); }), QStringLiteral("Lote não encontrado!"));
}

TEST_P(LoteTeste, ValidacaoRecusaComAsMensagensDoLote)
{
    // Each case has a trace name, one change that breaks a single rule of an otherwise valid lot,
    // and the message Salvar must raise.
    struct TCaso {
        const char* nome;
        std::function<void(TLote&)> preparar;
        QString mensagem;
    };
    // MesmoDia puts the expiry at 20:00 on the fabrication's own day: it is later as an instant
    // but still refused, so the rule compares days, not times.
    const TCaso casos[] = {
        {"CodigoNegativo", [](TLote& l) { l.SetCodigo(-1); }, QStringLiteral("[TLote] Código do Lote inválido!")},
        {"NumeroEmBranco", [](TLote& l) { l.SetLote(QStringLiteral("  ")); },
         QStringLiteral("[TLote] Informe o Número do Lote!")},
        {"MesmoDia", [](TLote& l) { l.SetDataVencimento(Dia(2026, 12, 1).addSecs(3600 * 20)); },
         QStringLiteral("[TLote] A Data de Fabricação deve ser menor que a Data de Vencimento!")},
        {"FabricacaoAmanha", [](TLote& l) { l.SetDataFabricacao(Dia(2026, 12, 6)); },
         QStringLiteral("[TLote] A Data de Fabricação não pode ser maior que a Data Atual!")},
        {"SemProduto", [](TLote& l) { l.SetProduto(nullptr); },
         QStringLiteral("[TLote] Informe o Produto ao qual este Lote pertence!")},
    };
    // Counted before the loop and again after it, to prove that no refused save inserted a row.
    const int lotes = Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote"));
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh valid lot per case, so each refusal comes from that case's change alone.
        auto lote = NovoLote(1001, QStringLiteral("NOVO1"), Dia(2026, 12, 1), Dia(2028, 12, 1));
        c.preparar(*lote);
        EXPECT_EQ(Erro([&] { lote->Salvar(); }), c.mensagem);
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote")), lotes);

    // Made today at midnight is not in the future.
    auto hoje = NovoLote(1001, QStringLiteral("HOJE"), Dia(2026, 12, 5), Dia(2027, 12, 5));
    hoje->Salvar();
    // A positive code shows that the row was inserted.
    EXPECT_GT(hoje->Codigo(), 0);
}

// A new number gets the highest code plus one, with its blanks removed, and a second save of the
// same object updates that row instead of adding one.
TEST_P(LoteTeste, NovoNumeroRecebeMaiorCodigoMaisUmSemBrancos)
{
    // Blanks inside the number are removed as well, not just trimmed at the ends: " NO VO 1 "
    // becomes NOVO1.
    auto lote = NovoLote(1001, QStringLiteral(" NO VO 1 "), Dia(2026, 11, 1), Dia(2028, 11, 1));
    lote->Salvar();
    EXPECT_EQ(lote->Codigo(), kNovoLote);
    EXPECT_EQ(lote->Lote(), QStringLiteral("NOVO1"));
    // After the insert the stored number is also kept as the previous number, so the next save
    // sees an unchanged number and touches only the dates.
    EXPECT_EQ(lote->LoteAntigo(), QStringLiteral("NOVO1"));
    EXPECT_EQ(NomeLote(kNovoLote), QStringLiteral("NOVO1"));
    EXPECT_EQ(DataLote(kNovoLote, "dtFabricacao"), QDate(2026, 11, 1));
    EXPECT_EQ(DataLote(kNovoLote, "dtVencimento"), QDate(2028, 11, 1));

    // Saving the same object again, number unchanged, only moves its dates.
    lote->SetDataVencimento(Dia(2028, 12, 24));
    lote->Salvar();
    EXPECT_EQ(lote->Codigo(), kNovoLote);
    EXPECT_EQ(DataLote(kNovoLote, "dtVencimento"), QDate(2028, 12, 24));
    // Product 1001 starts with three lots in the demonstration data, so four means that the two
    // saves added exactly one row; ListarLotes agrees with the direct count.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1001")), 4);
    EXPECT_EQ(TLote::ListarLotes(1001).RecordCount(), 4);
}

// A new object whose product and number already exist takes that lot's code and overwrites its
// dates, re-dating the older stock and logging one adjustment per location.
TEST_P(LoteTeste, NovoLoteComNumeroExistenteSalvaSobreOExistente)
{
    // SN2609A (lot 1) lies in the older stock at the waiting area and at one address.
    auto lote = NovoLote(1001, QStringLiteral("SN2609A"), Dia(2026, 9, 1), Dia(2028, 9, 30));
    lote->Salvar();
    EXPECT_EQ(lote->Codigo(), 1);
    EXPECT_EQ(DataLote(1, "dtFabricacao"), QDate(2026, 9, 1));
    EXPECT_EQ(DataLote(1, "dtVencimento"), QDate(2028, 9, 30));
    // Two rows: the waiting area and the one address both received the new fabrication and expiry.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Estoque WHERE COD_PROD = 1001 AND LOTE = 'SN2609A' "
                                    "AND DTFAB = :f AND DTVENCTO = :v"),
                     {{"f", QDate(2026, 9, 1)}, {"v", QDate(2028, 9, 30)}}),
              2);
    // The date hints make the date columns compare as QDate and QDateTime on every engine the
    // fixture runs.
    const TDataPacket ajustes = Cnt().Consultar(
        QStringLiteral("SELECT USUARIO, LOCALIZACAO, LOTE, DTFAB, LOTE_NOVO, DTVENCTO_NOVO, PROCESSADO, DATA_AJUSTE "
                       "FROM AjusteLote ORDER BY LOCALIZACAO"),
        {},
        {Campo(QStringLiteral("DTFAB"), TFieldType::ftDate), Campo(QStringLiteral("DTVENCTO_NOVO"), TFieldType::ftDate),
         Campo(QStringLiteral("DATA_AJUSTE"), TFieldType::ftDateTime)});
    // One adjustment row for each older-stock row that was re-dated.
    ASSERT_EQ(ajustes.RecordCount(), 2);
    EXPECT_EQ(ajustes.Valor(0, "USUARIO").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(ajustes.Valor(0, "LOCALIZACAO").toString(), QStringLiteral("01010101"));
    EXPECT_EQ(ajustes.Valor(0, "DTFAB").toDate(), QDate(2026, 9, 10));  // as the row was before
    EXPECT_EQ(ajustes.Valor(0, "LOTE_NOVO").toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(ajustes.Valor(0, "DTVENCTO_NOVO").toDate(), QDate(2028, 9, 30));
    // The adjustment is logged as not yet processed.
    EXPECT_EQ(ajustes.Valor(0, "PROCESSADO").toInt(), 0);
    // The adjustment is stamped with the pinned clock.
    EXPECT_EQ(ajustes.Valor(1, "DATA_AJUSTE").toDateTime(), kAgora);
}

TEST_P(LoteTeste, NovoNumeroRenomeiaNoLugarEReagrupaOEstoque)
{
    // Lot 3 (product 1002) holds no stock in the demo: 4 at one address, 3 at
    // another, 5 in the waiting area and 2 segregated.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES "
                                  "(8, 3, 4, '2026-11-01 08:00:00.000'), (9, 3, 3, '2026-11-02 08:00:00.000')"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) "
                                  "VALUES (3, 5, '2026-11-03 08:00:00.000')"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) VALUES (3, 1, 2)"));

    auto lote = TLote::PegarLote(3);
    ASSERT_NE(lote->Produto(), nullptr);  // the lot form hands the product over
    // Keeping the current number as the previous one and then setting a new number is what makes
    // Alterar rename this row in place.
    lote->SetLoteAntigo(lote->Lote());
    lote->SetLote(QStringLiteral("280229"));
    lote->SetDataVencimento(Dia(2028, 2, 29));
    lote->Alterar();

    EXPECT_EQ(lote->Codigo(), 3);
    EXPECT_EQ(NomeLote(3), QStringLiteral("280229"));
    EXPECT_EQ(DataLote(3, "dtVencimento"), QDate(2028, 2, 29));
    // Product 1002 still has two lots: no row was inserted for the new number.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1002")), 2);
    // Production rows keep their addresses and quantities, but their entry time is rewritten to
    // the clock.
    const TDataPacket producao = Cnt().Consultar(
        QStringLiteral("SELECT cdEndereco, qtLote, dtEntrada FROM tbEstoqueProducao WHERE cdLote = 3 "
                       "ORDER BY cdEndereco"),
        {}, {Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)});
    ASSERT_EQ(producao.RecordCount(), 2);
    EXPECT_EQ(producao.Valor(0, "qtLote").toInt(), 4);
    EXPECT_EQ(producao.Valor(1, "qtLote").toInt(), 3);
    EXPECT_EQ(producao.Valor(0, "dtEntrada").toDateTime(), kAgora);
    EXPECT_EQ(producao.Valor(1, "dtEntrada").toDateTime(), kAgora);
    const TDataPacket espera = Cnt().Consultar(QStringLiteral("SELECT qtLote, dtEntrada FROM tbEstoqueEspera "
                                                              "WHERE cdLote = 3"),
                                               {}, {Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)});
    ASSERT_EQ(espera.RecordCount(), 1);
    EXPECT_EQ(espera.Valor(0, "qtLote").toInt(), 5);
    EXPECT_EQ(espera.Valor(0, "dtEntrada").toDateTime(), kAgora);
    // Segregated stock is left as it was; Contar reads the single qtLote value.
    EXPECT_EQ(Contar(QStringLiteral("SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 3")), 2);
}

// The check-in lots dialog edits an expiry-named lot with no previous number:
// the lot is renamed in place, so the receipts' tally rows keep pointing at it.
TEST_P(LoteTeste, EdicaoSemNumeroAnteriorRenomeiaOLoteDaConferencia)
{
    // Precondition: the demonstration data has two tally rows pointing at lot 15.
    const int conferencias = Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaConferenciaLote WHERE cdLote = 15"));
    ASSERT_EQ(conferencias, 2);
    const int lotes = Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote"));

    // Built by hand with code 15 and no previous number, as the check-in dialog builds it.
    auto lote = std::make_unique<TLote>();
    lote->SetCodigo(15);
    lote->SetLote(TLote::NomeVencimento(QDate(2027, 10, 31)));
    lote->SetDataFabricacao(Dia(2026, 9, 30));
    lote->SetDataVencimento(Dia(2027, 10, 31));
    lote->SetProduto(TProduto::PegarProduto(QStringLiteral("1009")));
    // Because the code is already set, Salvar updates row 15 rather than inserting a lot.
    lote->Salvar();

    EXPECT_EQ(lote->Codigo(), 15);
    EXPECT_EQ(NomeLote(15), QStringLiteral("271031"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote")), lotes);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaConferenciaLote WHERE cdLote = 15")), conferencias);

    // The expiry of the product's other lot is refused: its counts would stay behind.
    lote->SetLote(QStringLiteral("270630"));
    lote->SetDataVencimento(Dia(2027, 6, 30));
    EXPECT_EQ(Erro([&] { lote->Salvar(); }),
              QStringLiteral("[TLote] Alteração inválida!\rExiste outro Lote cadastrado com essa descrição"));
    // The refused save leaves the object's code, lot 15's name and lot 14's dates all as they
    // were.
    EXPECT_EQ(lote->Codigo(), 15);
    EXPECT_EQ(NomeLote(15), QStringLiteral("271031"));
    EXPECT_EQ(DataLote(14, "dtVencimento"), QDate(2027, 6, 30));
}

// Renaming to another lot's number is refused and changes nothing; putting the lot's own number
// back makes the save date-only, which goes through.
TEST_P(LoteTeste, AlterarRecusaNumeroDeOutroLoteESalvaDatas)
{
    auto lote = TLote::PegarLote(1);
    ASSERT_NE(lote->Produto(), nullptr);
    lote->SetLoteAntigo(lote->Lote());
    // SN2610B is already lot 2 of the same product.
    lote->SetLote(QStringLiteral("SN2610B"));
    EXPECT_EQ(Erro([&] { lote->Alterar(); }),
              QStringLiteral("[TLote] Alteração inválida!\rExiste outro Lote cadastrado com essa descrição"));
    EXPECT_EQ(lote->Codigo(), 1);
    EXPECT_EQ(NomeLote(1), QStringLiteral("SN2609A"));

    // With the number equal to the previous one, only the dates change.
    lote->SetLote(QStringLiteral("SN2609A"));
    lote->SetDataFabricacao(Dia(2026, 9, 11));
    lote->Alterar();
    EXPECT_EQ(lote->Codigo(), 1);
    EXPECT_EQ(DataLote(1, "dtFabricacao"), QDate(2026, 9, 11));
}

TEST_P(LoteTeste, SalvarDentroDaTransacaoDoChamadorSaiComOSeuDesfazer)
{
    {
        // The caller opens its own transaction; Salvar joins it and does not commit.
        TTransacao t(Cnt(), TTransacao::ExigirNova);
        auto lote = NovoLote(1002, QStringLiteral("290101"), Dia(2026, 12, 1), Dia(2029, 1, 1));
        lote->Salvar();
        EXPECT_EQ(lote->Codigo(), kNovoLote);
        EXPECT_TRUE(Cnt().EmTransacao());  // the caller's transaction is still open
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdLote = :pCd"), {{"pCd", kNovoLote}}), 1);
        // Undoing removes the inserted lot; the count of 0 after the block shows that Salvar never
        // committed.
        t.Desfazer();
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdLote = :pCd"), {{"pCd", kNovoLote}}), 0);
}

TEST_P(LoteTeste, FalhaDoBancoRecusaSemPrefixoENadaFica)
{
    auto produto = std::make_unique<TProduto>();
    // The product object is built in memory, not loaded, so only the insert itself can fail.
    produto->SetCodigo(999999);  // no such product: the lot row cannot be written
    auto lote = std::make_unique<TLote>();
    lote->SetLote(QStringLiteral("X1"));
    lote->SetDataFabricacao(Dia(2026, 12, 1));
    lote->SetDataVencimento(Dia(2027, 12, 1));
    lote->SetProduto(std::move(produto));
    // A database failure reaches the caller as this fixed message, without the "[TLote]" prefix.
    EXPECT_EQ(Erro([&] { lote->Salvar(); }), QStringLiteral("Não foi possível Alterar o Lote!!!"));
    // No transaction is left open, and the code stays 0 because it is assigned only after a
    // successful insert.
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(lote->Codigo(), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE nmLote = 'X1'")), 0);
}

TEST_P(LoteTeste, LoteAutomaticoVenceEmMesesENomeiaSePelaValidade)
{
    // Fabrication is the clock's instant and the expiry is that instant plus the given months,
    // named by NomeVencimento; a second call on the same day resolves to the same lot code.
    auto lote = TLote::CriarLoteAutomatico(1003, 12, QStringLiteral("Ana"));
    EXPECT_EQ(lote->Lote(), QStringLiteral("271205"));
    EXPECT_EQ(lote->DataFabricacao(), kAgora);
    EXPECT_EQ(lote->DataVencimento(), kAgora.addMonths(12));
    EXPECT_EQ(lote->Codigo(), kNovoLote);
    EXPECT_EQ(NomeLote(kNovoLote), QStringLiteral("271205"));
    EXPECT_EQ(DataLote(kNovoLote, "dtFabricacao"), QDate(2026, 12, 5));

    // A second automatic lot of the same day is the same lot.
    EXPECT_EQ(TLote::CriarLoteAutomatico(1003, 12)->Codigo(), kNovoLote);
}

// CriarLoteVencimento builds and saves a lot from an expiry-style number, working the fabrication
// date back from that expiry.
TEST_P(LoteTeste, LoteDaValidadeTemFabricacaoEmLimites)
{
    struct TCaso {
        const char* nome;
        QString numero;
        QDate fabricacao;  // invalid: refused
        QString mensagem;
    };
    const QString foraDosLimites = QStringLiteral(
        "Data de Vencimento inválida!\rA Data de Vecimento está fora dos limites. Para confirmar o cadastro deste "
        "Lote, utilize a tela de edição dos Lotes");
    // Worked cases: 271130 gets a fabrication 24 months before its expiry; 300101 would give a
    // fabrication after the clock, so it is set to the clock's day; 570101 is beyond 360 months
    // and refused; 271340 has month 13 and is not a date.
    const TCaso casos[] = {
        {"VinteEQuatroMesesAntes", QStringLiteral("271130"), QDate(2025, 11, 30), QString()},
        {"FabricacaoFuturaViraHoje", QStringLiteral("300101"), QDate(2026, 12, 5), QString()},
        {"AlemDe360Meses", QStringLiteral("570101"), QDate(), foraDosLimites},
        // The two-digit year takes the century every typed date takes:
        // 30/04/99 is the same day here as in the lots dialog.
        {"SeculoDasDatasDigitadas", QStringLiteral("990430"), QDate(1997, 4, 30), QString()},
        {"NaoEData", QStringLiteral("271340"), QDate(), QStringLiteral("Data de Vencimento inválida!")},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A valid fabrication marks a case that must succeed; an invalid one marks a refusal.
        if (c.fabricacao.isValid()) {
            auto lote = TLote::CriarLoteVencimento(1002, c.numero);
            EXPECT_EQ(lote->Lote(), c.numero);
            EXPECT_GT(lote->Codigo(), 0);
            EXPECT_EQ(DataLote(lote->Codigo(), "dtFabricacao"), c.fabricacao);
            // Reading the stored expiry back through NomeVencimento must give the number it was
            // created from.
            EXPECT_EQ(TLote::NomeVencimento(DataLote(lote->Codigo(), "dtVencimento")), c.numero);
        } else {
            EXPECT_EQ(Erro([&] { TLote::CriarLoteVencimento(1002, c.numero); }), c.mensagem);
        }
    }
    // Product 1002 has two lots to begin with; the three accepted cases add three, and the
    // refusals add none, giving 5.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1002")), 5);
}

TEST_P(LoteTeste, LotesDaAreaDeEspera)
{
    // The list for product 1001 holds its two waiting-area lots; the first row is checked field by
    // field.
    const TDataPacket p = TLote::PegarLoteEspera(QStringLiteral("1001"));
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, "NmLote").toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(p.Valor(0, "QtLote").toInt(), 30);
    EXPECT_EQ(p.Valor(0, "CdProduto").toLongLong(), 1001);
    EXPECT_EQ(p.Valor(0, "DtEntrada").toDateTime(), QDateTime(QDate(2026, 11, 16), QTime(15, 42, 10)));
    // An empty or non-numeric product code gives an empty packet rather than an error.
    EXPECT_EQ(TLote::PegarLoteEspera(QString()).RecordCount(), 0);
    EXPECT_EQ(TLote::PegarLoteEspera(QStringLiteral("abc")).RecordCount(), 0);
}

TEST_P(LoteTeste, CorrecaoDivideOLoteDaAreaDeEspera)
{
    TCorrecaoLote c;
    c.CodigoProduto = 1001;
    c.LoteAntigo = QStringLiteral("SN2609A");
    c.DataEntrada = QDateTime(QDate(2026, 11, 16), QTime(15, 42, 10));
    c.Usuario = QStringLiteral("O'Neil");
    // One new number gets 20, while the old number is kept with 10 and new dates, so the old lot
    // is also re-dated.
    c.LotesNovos = {{QStringLiteral("SN'X"), QDate(2026, 9, 1), QDate(2028, 9, 1), 20},
                    {QStringLiteral("SN2609A"), QDate(2026, 9, 12), QDate(2028, 9, 12), 10}};
    TLote::SalvarCorrecao(c);

    auto espera = [&](const QString& lote) {
        return Contar(QStringLiteral("SELECT QUANTIDADE FROM Estoque WHERE LOCALIZACAO = '99999999' "
                                     "AND COD_PROD = 1001 AND LOTE = :l"),
                      {{"l", lote}});
    };
    EXPECT_EQ(espera(QStringLiteral("SN'X")), 20);
    EXPECT_EQ(espera(QStringLiteral("SN2609A")), 10);
    // The old lot is re-dated in the lot table and at every location.
    EXPECT_EQ(DataLote(1, "dtVencimento"), QDate(2028, 9, 12));
    // Both older-stock rows of the old lot, at the waiting area and at the address, now carry its
    // new expiry.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Estoque WHERE LOTE = 'SN2609A' AND DTVENCTO = :v"),
                     {{"v", QDate(2028, 9, 12)}}),
              2);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM AjusteLote WHERE LOTE = 'SN2609A' AND USUARIO = 'O''Neil'")),
              2);
    // Each of the two new entries logs a row that records the old quantity of 30.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada WHERE QtdLoteAntigo = 30")), 2);

    // The waiting area the program keeps moves the same way; the new number
    // became a lot of its own (the next code) and the units keep their entry time.
    EXPECT_EQ(Espera(1001), (QStringList{"SN'X=20", "SN2609A=10", "SN2610B=18"}));
    EXPECT_EQ(NomeLote(kNovoLote), QStringLiteral("SN'X"));
    EXPECT_EQ(DataLote(kNovoLote, "dtVencimento"), QDate(2028, 9, 1));
    EXPECT_EQ(Valor(QStringLiteral("SELECT dtEntrada FROM tbEstoqueEspera WHERE cdLote = :pCd"), {{"pCd", kNovoLote}}).toDateTime(),
              c.DataEntrada);

    // The same list again would create stock from nothing: the old lot now holds 10.
    EXPECT_EQ(Erro([&] { TLote::SalvarCorrecao(c); }),
              QStringLiteral("Não foi possível realizar a correção.\rA quantidade do Lote SN2609A na Área de Espera "
                             "mudou para 10 (a correção distribui 30). Informe o produto novamente."));
    // The refused second run changes no quantity, and the log still has only the first run's two
    // rows.
    EXPECT_EQ(espera(QStringLiteral("SN'X")), 20);
    EXPECT_EQ(Espera(1001), (QStringList{"SN'X=20", "SN2609A=10", "SN2610B=18"}));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada")), 2);

    // A lot save after a correction behaves as before.
    auto lote = NovoLote(1001, QStringLiteral("DEPOIS"), Dia(2026, 12, 1), Dia(2027, 12, 1));
    lote->Salvar();
    // The next save gets the code after the one that the correction created.
    EXPECT_EQ(lote->Codigo(), kNovoLote + 1);
}

// A lot that the program's own closing put in the waiting area has no row in
// the older stock table: the correction works on the quantity the list shows
// and leaves the older table as it was.
TEST_P(LoteTeste, CorrecaoDeLoteQueSoOFechamentoRegistrou)
{
    // Removes product 1001's waiting-area rows from the older table, so only the program's own
    // waiting area still holds the lot.
    Cnt().Executar(QStringLiteral("DELETE FROM Estoque WHERE LOCALIZACAO = '99999999' AND COD_PROD = 1001"));
    const QStringList antiga = EsperaAntiga(1001);
    const TDataPacket lista = TLote::PegarLoteEspera(QStringLiteral("1001"));
    // The list reads the program's table, so it still shows 30.
    ASSERT_EQ(lista.Valor(0, "QtLote").toInt(), 30);

    TLote::SalvarCorrecao(Dividir30());
    EXPECT_EQ(Espera(1001), (QStringList{"NOVO1=20", "NOVO2=10", "SN2610B=18"}));
    // The older table is left exactly as it was after the delete.
    EXPECT_EQ(EsperaAntiga(1001), antiga);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada WHERE QtdLoteAntigo = 30")), 2);
}

// What the operator was shown no longer holds: the correction is refused with
// the reason, and nothing changes.
TEST_P(LoteTeste, CorrecaoRecusadaDizPorque)
{
    const QString recusa = QStringLiteral("Não foi possível realizar a correção.\r");
    struct Caso {
        const char* nome;
        QString outraEstacao;  // what another station did since the list was read
        QString desfazer;      // puts the demo data back for the next case
        std::function<void(TCorrecaoLote&)> ajuste;
        QString mensagem;
    };
    // Two cases change stored data from another connection after the list was read; the other two
    // send a bad list, with a repeated number that differs only in case or a zero quantity.
    const QList<Caso> casos = {
        {"quantidade mudou", "UPDATE tbEstoqueEspera SET qtLote = 25 WHERE cdLote = 1",
         "UPDATE tbEstoqueEspera SET qtLote = 30 WHERE cdLote = 1", {},
         recusa + "A quantidade do Lote SN2609A na Área de Espera mudou para 25 (a correção distribui 30). Informe o "
                  "produto novamente."},
        {"lote saiu da espera", "DELETE FROM tbEstoqueEspera WHERE cdLote = 1",
         "INSERT INTO tbEstoqueEspera (cdLote, qtLote) VALUES (1, 30)", {},
         recusa + "O Lote SN2609A não está mais na Área de Espera. Informe o produto novamente."},
        {"lote novo repetido", "", "", [](TCorrecaoLote& c) { c.LotesNovos[1].Lote = QStringLiteral("novo1"); },
         recusa + "Lote novo inválido: \"novo1\" com quantidade 10."},
        {"quantidade zero", "", "", [](TCorrecaoLote& c) { c.LotesNovos[1].Quantidade = 0; },
         recusa + "Lote novo inválido: \"NOVO2\" com quantidade 0."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (!caso.outraEstacao.isEmpty())
            OutraConexao()->Executar(caso.outraEstacao);
        const QStringList antes = Espera(1001);
        TCorrecaoLote c = Dividir30();
        if (caso.ajuste)
            caso.ajuste(c);
        EXPECT_EQ(Erro([&] { TLote::SalvarCorrecao(c); }), caso.mensagem);
        EXPECT_EQ(Espera(1001), antes);
        // The older table stays at its demonstration contents in every case.
        EXPECT_EQ(EsperaAntiga(1001), (QStringList{"SN2609A=30", "SN2610B=18"}));
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada")), 0);
        // No NOVO lot is left behind, so lot rows written before the refusal are undone too.
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE nmLote LIKE 'NOVO%'")), 0);
        // Puts the demonstration row back before the next case.
        if (!caso.desfazer.isEmpty())
            Cnt().Executar(caso.desfazer);
    }
}

// Two stations correct the same lot at the same moment. The first holds the
// lot's waiting-area row while a third session keeps it from finishing; the
// second starts meanwhile. Exactly one correction happens; the other is
// refused with the reason, and the lot's 30 units stay 30.
TEST_P(LoteTeste, DuasEstacoesCorrigemOMesmoLote)
{
    // SQLite queues each writer from the start of its transaction, so the overlap this test needs
    // cannot happen there.
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    // The third session holds the correction log until both stations wait.
    TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                 {QStringLiteral("LOCK TABLE CorrecaoEntrada IN ACCESS EXCLUSIVE MODE")}, 2);
    // Waits until the third session holds the lock before the stations start.
    porteiro.AguardarComandos();
    std::promise<QString> resultadoOutra;
    std::thread outraEstacao([&] {
        QString r = QStringLiteral("ok");
        try {
            auto c = OutraConexao();
            // The other station runs on its own connection, passed explicitly to SalvarCorrecao.
            TLote::SalvarCorrecao(Dividir30(), *c);
        } catch (const std::exception& e) {
            r = MensagemDe(e);
        }
        resultadoOutra.set_value(r);
    });
    // This station starts once the other one holds the lot and waits on the log.
    const bool outraEsperando = AguardarSessoesBloqueadas(Cnt(), 1);
    // This station blocks on the waiting-area row that the other holds, and once the other commits
    // it finds the lot gone.
    const QString nesta = Erro([] { TLote::SalvarCorrecao(Dividir30()); });
    outraEstacao.join();
    EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));
    // Asserted only after the join, so a failed wait never leaves the thread running.
    ASSERT_TRUE(outraEsperando);

    EXPECT_EQ(resultadoOutra.get_future().get(), QStringLiteral("ok"));
    EXPECT_EQ(nesta, QStringLiteral("Não foi possível realizar a correção.\rO Lote SN2609A não está mais na Área de "
                                    "Espera. Informe o produto novamente."));
    EXPECT_EQ(Espera(1001), (QStringList{"NOVO1=20", "NOVO2=10", "SN2610B=18"}));
    // The split reached the older table too, and the log holds only one correction's two rows.
    EXPECT_EQ(EsperaAntiga(1001), (QStringList{"NOVO1=20", "NOVO2=10", "SN2610B=18"}));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada")), 2);
}

// Two stations correct two different lots at the same moment, each keeping
// one of its lots and creating a new one. Each is held right after it wrote
// its first lot until both are held; then both must finish.
TEST_P(LoteTeste, DuasEstacoesCorrigemLotesDiferentes)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    // Key of a database advisory lock: the trigger takes it shared after each tbLote update, and
    // the third session holds it exclusively, so each station stops right after updating its kept
    // lot.
    constexpr int kTravaLote = 424244;
    Cnt().ExecutarScript(QStringLiteral("CREATE FUNCTION fnSegurarLote() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                        "BEGIN PERFORM pg_advisory_xact_lock_shared(%1); RETURN NULL; END; $$;\n"
                                        "CREATE TRIGGER trSegurarLote AFTER UPDATE ON tbLote FOR EACH ROW "
                                        "EXECUTE FUNCTION fnSegurarLote();")
                             .arg(kTravaLote));
    TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                 {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kTravaLote)}, 2);
    porteiro.AguardarComandos();
    // Keeps the old number with fica units and adds a new number with vai units; the sums 10 + 20
    // = 30 and 8 + 10 = 18 match each lot's waiting quantity.
    auto correcao = [](const char* antigo, const char* novo, int fica, int vai) {
        TCorrecaoLote c;
        c.CodigoProduto = 1001;
        c.LoteAntigo = QString::fromLatin1(antigo);
        c.Usuario = QStringLiteral("Ana");
        c.LotesNovos = {{c.LoteAntigo, QDate(2026, 9, 1), QDate(2028, 9, 1), fica},
                        {QString::fromLatin1(novo), QDate(2026, 9, 2), QDate(2028, 9, 2), vai}};
        return c;
    };
    const TCorrecaoLote correcoes[] = {correcao("SN2609A", "NOVOA", 10, 20), correcao("SN2610B", "NOVOB", 8, 10)};
    // Each thread reports "ok" or its error text through its own promise.
    std::promise<QString> resultados[2];
    std::vector<std::thread> estacoes;
    for (int i = 0; i < 2; ++i)
        estacoes.emplace_back([&, i] {
            QString r = QStringLiteral("ok");
            try {
                auto c = OutraConexao();
                TLote::SalvarCorrecao(correcoes[i], *c);
            } catch (const std::exception& e) {
                r = MensagemDe(e);
            }
            resultados[i].set_value(r);
        });
    for (std::thread& t : estacoes)
        t.join();
    EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));
    EXPECT_EQ(resultados[0].get_future().get(), QStringLiteral("ok"));
    EXPECT_EQ(resultados[1].get_future().get(), QStringLiteral("ok"));
    // Both splits are applied and neither disturbed the other's lot.
    EXPECT_EQ(Espera(1001), (QStringList{"NOVOA=20", "NOVOB=10", "SN2609A=10", "SN2610B=8"}));
}

// A correction that meets another station's lock past the wait limit, or a
// deadlock the database broke, tells the operator the database is busy.
TEST_P(LoteTeste, CorrecaoComBancoOcupadoDizQueEstaOcupado)
{
    std::unique_ptr<TConexao> outra;
    // On SQLite another connection keeps a transaction open and this connection's wait limit is
    // lowered, so the correction gives up waiting.
    if (EhSQLite()) {
        outra = OutraConexao();
        outra->IniciarTransacao();
        Cnt().DefinirTempoEspera(200);
    } else {
        // On the server engine a trigger raises the deadlock error class on every insert into the
        // correction log.
        Cnt().ExecutarScript("CREATE FUNCTION fnImpasse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                             "BEGIN RAISE EXCEPTION 'impasse' USING ERRCODE = '40P01'; END; $$;\n"
                             "CREATE TRIGGER trImpasse BEFORE INSERT ON CorrecaoEntrada FOR EACH ROW "
                             "EXECUTE FUNCTION fnImpasse();");
    }
    // Both paths reach the operator as the same busy message.
    EXPECT_EQ(Erro([] { TLote::SalvarCorrecao(Dividir30()); }), EErroBanco::MensagemOcupado());
    if (outra)
        outra->Desfazer();
    // The waiting area is unchanged after either failure.
    EXPECT_EQ(Espera(1001), (QStringList{"SN2609A=30", "SN2610B=18"}));
}

TEST_P(LoteTeste, RelatorioEPesquisa)
{
    // Stock report for product 1001 with no number filter: one row per lot, with its waiting,
    // production and reserved quantities.
    const TDataPacket r = TLote::RelatorioEstoqueGeral(QStringLiteral("1001"), QString());
    ASSERT_EQ(r.RecordCount(), 2);
    EXPECT_EQ(r.Valor(1, "nmLote").toString(), QStringLiteral("SN2610B"));
    EXPECT_EQ(r.Valor(1, "qtEspera").toInt(), 18);
    EXPECT_EQ(r.Valor(1, "qtProducao").toInt(), 120);
    EXPECT_EQ(r.Valor(1, "qtReservada").toInt(), 24);
    // The number filter ignores case and matches only SN2609A.
    EXPECT_EQ(TLote::RelatorioEstoqueGeral(QString(), QStringLiteral("sn2609")).RecordCount(), 1);

    // The empty masked date means no date filter, and the % wildcard lets "sn26%" match three of
    // the product's lots.
    EXPECT_EQ(TLote::Pesquisar(1001, QStringLiteral("sn26%"), QStringLiteral("  /  /    ")).RecordCount(), 3);
    // A typed dd/MM/yyyy date matches lot 1's expiry.
    const TDataPacket p = TLote::Pesquisar(1001, QString(), QStringLiteral("10/09/2028"));
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "cdLote").toInt(), 1);
    // A product code of 0 and an impossible date are both refused before any query runs.
    EXPECT_EQ(Erro([] { TLote::Pesquisar(0, QString(), QString()); }), QStringLiteral("Código do Produto inválido!"));
    EXPECT_EQ(Erro([] { TLote::Pesquisar(1001, QString(), QStringLiteral("31/02/2027")); }),
              QStringLiteral("Data de Vencimento inválida!"));
}

// Runs each test of the fixture once for each engine.
INSTANCIAR_NOS_MOTORES(LoteTeste);

// The station's session ended under a lot save or a correction (the server
// restarted, the session was ended from outside): the operator reads that the
// connection was lost and what became of the operation, not the operation's
// own failure words. Ended while it waited for another station's lock, the
// server undid it; ended at the commit, whether it was stored is not known.
TEST_P(LoteTeste, SessaoPerdidaNoSalvarOuNaCorrecaoDizOQueHouveComAOperacao)
{
    // A file-based database has no server session to end.
    if (EhSQLite())
        GTEST_SKIP() << "um arquivo não tem sessão no servidor";
    using TMomento = EConexaoPerdida::TMomento;
    // A check the server runs at the commit, waiting for a lock another station holds.
    Cnt().ExecutarScript(QStringLiteral(
        "CREATE FUNCTION fnEsperarNaConfirmacao() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN PERFORM pg_advisory_xact_lock(4242); RETURN NULL; END; $$;\n"
        "CREATE CONSTRAINT TRIGGER trEsperarNaConfirmacao AFTER INSERT OR UPDATE ON tbLote "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION fnEsperarNaConfirmacao();"));
    // A table lock stalls the operation while its transaction is still open.
    const QString travaDaTabela = QStringLiteral("LOCK TABLE tbLote IN EXCLUSIVE MODE");
    const QString travaDaConfirmacao = QStringLiteral("SELECT pg_advisory_xact_lock(4242)");
    const struct {
        const char* nome;
        QString trava;
        TMomento momento;
        std::function<void()> operacao;
    } casos[] = {
        {"salvar à espera da trava", travaDaTabela, TMomento::EmTransacao,
         [] { NovoLote(1001, QStringLiteral("PERDIDO1"), Dia(2026, 9, 1), Dia(2028, 9, 1))->Salvar(); }},
        {"salvar na confirmação", travaDaConfirmacao, TMomento::AoConfirmar,
         [] { NovoLote(1001, QStringLiteral("PERDIDO2"), Dia(2026, 9, 1), Dia(2028, 9, 1))->Salvar(); }},
        {"correção à espera da trava", travaDaTabela, TMomento::EmTransacao,
         [] { TLote::SalvarCorrecao(Dividir30()); }},
        {"correção na confirmação", travaDaConfirmacao, TMomento::AoConfirmar,
         [] { TLote::SalvarCorrecao(Dividir30()); }},
    };
    auto outra = OutraConexao();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case ends the session, so a new one is opened first.
        Cnt().Abrir();  // a new session for each case
        outra->IniciarTransacao();
        outra->ExecutarScript(c.trava);
        QString erro = QStringLiteral("<sem erro>");
        // Stays Fora unless an EConexaoPerdida is caught.
        TMomento momento = TMomento::Fora;
        {
            // The operation runs inside the guard's scope, which is given this session's server
            // pid.
            const TEncerramentoDaSessao servidor(Configuracao(), PidDaSessao(Cnt()));
            try {
                c.operacao();
            } catch (const EConexaoPerdida& e) {
                erro = e.Mensagem();
                momento = e.Momento();
            } catch (const std::exception& e) {
                // Any other exception keeps its own text, so the comparison below fails and shows
                // it.
                erro = MensagemDe(e);
            }
        }
        // Releasing the lock lets the next case start clean.
        outra->Desfazer();
        // Compared as std::string so gtest prints both texts readably.
        EXPECT_EQ(erro.toStdString(), EConexaoPerdida::MensagemPara(c.momento).toStdString());
        EXPECT_EQ(int(momento), int(c.momento));
    }
    Cnt().Abrir();
    // None of the four cases left anything behind: the waiting area is unchanged and no PERDIDO
    // lot exists.
    EXPECT_EQ(Espera(1001), (QStringList{"SN2609A=30", "SN2610B=18"}));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE nmLote LIKE 'PERDIDO%'")), 0);
}
