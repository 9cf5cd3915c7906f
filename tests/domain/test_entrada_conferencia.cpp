#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

// Demo receipt 5001 (open): product 1001 with lots 1 (SN2609A, invoiced) and
// 2 (SN2610B, not on this invoice); product 1002 with lot 4; product 1004 is
// not in the receipt. Reasons: segregation 1-4, return 1-3.
namespace {
constexpr int kEntrada = 5001;
constexpr qint64 kProduto = 1001;
constexpr int kLoteA = 1;
constexpr int kLoteB = 2;

const QString kAcimaCrLf = QStringLiteral(
    "[TEntrada] Quantidade do Lote inválida!\r\nA quantidade total dos Lotes está acima da quantidade do Produto.");
const QString kAcimaCr = QStringLiteral(
    "[TEntrada] Quantidade do Lote inválida!\rA quantidade total dos Lotes está acima da quantidade do Produto.");
const QString kFechada =
    QStringLiteral("[TEntrada] Operação cancelada!\rEsta Entrada já foi salva por outro usuário.");

QString Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

QDateTime Momento(int h, int m)
{
    return QDateTime(QDate(2026, 12, 5), QTime(h, m, 0));
}

// A list of the receipt's products by product code.
std::map<qint64, QVector<QVariant>> PorProduto(const TDataPacket& p)
{
    std::map<qint64, QVector<QVariant>> r;
    for (const QVector<QVariant>& linha : p.Linhas())
        r[linha[0].toLongLong()] = linha;
    return r;
}

// What a window keeps of the list, brought up to date by the rows read since;
// the products those rows were of.
std::set<qint64> Aplicar(std::map<qint64, QVector<QVariant>>& lista, const TDataPacket& alterados)
{
    std::set<qint64> trazidos;
    for (const QVector<QVariant>& linha : alterados.Linhas()) {
        lista[linha[0].toLongLong()] = linha;
        trazidos.insert(linha[0].toLongLong());
    }
    return trazidos;
}
}  // namespace

class EntradaConferenciaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return Momento(9, 0); });
        FEntrada = TEntrada::PegarEntrada(QString::number(kEntrada));
    }
    void TearDown() override
    {
        FEntrada.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    // The invoiced quantity of product 1001, set for a small example.
    void NotaFiscal(int qt)
    {
        Cnt().Executar(QStringLiteral("UPDATE tbEntradaProduto SET qtNotaFiscal = :q WHERE cdEntrada = :e AND "
                                      "cdProduto = :p"),
                       {{"q", qt}, {"e", kEntrada}, {"p", kProduto}});
    }
    QVariant Produto(const QString& coluna, qint64 produto = kProduto)
    {
        return Cnt().Escalar(
            QStringLiteral("SELECT %1 FROM tbEntradaProduto WHERE cdEntrada = :e AND cdProduto = :p").arg(coluna),
            {{"e", kEntrada}, {"p", produto}});
    }
    // "user:quantity" of every working row of the lot (and reason), by user.
    QStringList Linhas(const QString& tabela, int lote, const QString& filtro = QString())
    {
        const QString qtd = tabela.contains(QLatin1String("Segregado"))  ? QStringLiteral("qtSegregada")
                            : tabela.contains(QLatin1String("Devolucao")) ? QStringLiteral("qtDevolvida")
                                                                          : QStringLiteral("qtEntrada");
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT cdUsuario, %1 FROM %2 WHERE cdEntrada = :e AND cdLote = :l%3 ORDER BY cdUsuario")
                .arg(qtd, tabela, filtro),
            {{"e", kEntrada}, {"l", lote}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i)
            r << QStringLiteral("%1:%2").arg(p.Valor(i, 0).toInt()).arg(p.Valor(i, 1).toInt());
        return r;
    }
    QStringList Contagens(int lote) { return Linhas(QStringLiteral("tbEntradaConferenciaLote"), lote); }

    std::unique_ptr<TEntrada> FEntrada;
};

// Invoice 10, lot A counted 6 by user 1: user 2 may add 4 but not 5; with
// taSubstituir he may set lot A to at most the divergence plus the lot's
// total, and then holds its only row.
TEST_P(EntradaConferenciaTeste, SomarAteANotaESubstituirTodosOsUsuarios)
{
    NotaFiscal(10);
    FEntrada->ConferirLote(kProduto, kLoteA, 1, 6, taSomar, 0);
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 5, taSomar, 0); }), kAcimaCrLf);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 4, taSomar, 0);
    EXPECT_EQ(Contagens(kLoteA), (QStringList{"1:6", "2:4"}));
    EXPECT_EQ(Produto("qtEntrada").toInt(), 10);

    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 11, taSubstituir, 0); }), kAcimaCrLf);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 10, taSubstituir, 0);
    EXPECT_EQ(Contagens(kLoteA), QStringList{"2:10"});

    // Another lot of the same product: nothing left of the invoice.
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteB, 3, 1, taSomar, 0); }), kAcimaCrLf);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 3, taSubstituir, 0);
    FEntrada->ConferirLote(kProduto, kLoteB, 3, 7, taSomar, 0);
    const TDataPacket produtos = FEntrada->ListarProdutos();
    ASSERT_EQ(produtos.Valor(0, "cdProduto").toLongLong(), kProduto);
    EXPECT_EQ(produtos.Valor(0, "qtEntrada").toInt(), 10);
    EXPECT_EQ(produtos.Valor(0, "qtDivergente").toInt(), 0);
    EXPECT_EQ(produtos.Valor(0, "Embalagem").toInt(), 12);
    EXPECT_EQ(produtos.Valor(0, "nmEndereco").toString(), "01010101");
}

// A count of 0 on this user's row only moves its end (and an authoriser
// given); on a new lot it registers the lot with all four times set. The
// product's tally start is stamped once.
TEST_P(EntradaConferenciaTeste, ContagemZeroMoveSoOFimEOInicioDoProdutoFica)
{
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 5, taSomar, 7);
    TRelogio::DefinirFonte([] { return Momento(10, 30); });
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 0, taSomar, 0);
    FEntrada->ConferirLote(kProduto, kLoteB, 2, 0, taSomar, 0);

    const TDataPacket p = Cnt().Consultar(
        "SELECT cdLote, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth FROM tbEntradaConferenciaLote "
        "WHERE cdEntrada = :e ORDER BY cdLote",
        {{"e", kEntrada}},
        {Campo("cdLote", TFieldType::ftInteger), Campo("qtEntrada", TFieldType::ftInteger),
         Campo("DtConfIni", TFieldType::ftDate), Campo("HrInicio", TFieldType::ftTime),
         Campo("DtConfFin", TFieldType::ftDate), Campo("HrFinal", TFieldType::ftTime),
         Campo("CdUsuarioAuth", TFieldType::ftInteger)});
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, "qtEntrada").toInt(), 5);
    EXPECT_EQ(p.Valor(0, "HrInicio").toTime(), QTime(9, 0));
    EXPECT_EQ(p.Valor(0, "HrFinal").toTime(), QTime(10, 30));
    EXPECT_EQ(p.Valor(0, "CdUsuarioAuth").toInt(), 7);
    EXPECT_EQ(p.Valor(1, "qtEntrada").toInt(), 0);
    EXPECT_EQ(p.Valor(1, "DtConfIni").toDate(), QDate(2026, 12, 5));
    EXPECT_EQ(p.Valor(1, "HrInicio").toTime(), QTime(10, 30));
    EXPECT_EQ(p.Valor(1, "HrFinal").toTime(), QTime(10, 30));

    FEntrada->ConferirLote(kProduto, kLoteA, 2, 0, taSomar, 9);
    EXPECT_EQ(Cnt().Escalar("SELECT CdUsuarioAuth FROM tbEntradaConferenciaLote WHERE cdEntrada = :e AND cdLote = 1",
                            {{"e", kEntrada}}).toInt(), 9);
    EXPECT_EQ(Produto("HrInicio").toString().left(8), "09:00:00");
}

// A product already over its invoice refuses even a count of 0.
TEST_P(EntradaConferenciaTeste, ProdutoAcimaDaNotaRecusaAteZero)
{
    NotaFiscal(10);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 10, taSomar, 0);
    NotaFiscal(8);
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 0, taSomar, 0); }), kAcimaCrLf);
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteB, 2, 0, taSomar, 0); }), kAcimaCrLf);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 8, taSubstituir, 0);
    EXPECT_EQ(FEntrada->ListarProdutos().Valor(0, "qtDivergente").toInt(), 0);
}

// The refusals, their line breaks included; nothing is stored after them.
TEST_P(EntradaConferenciaTeste, Recusas)
{
    NotaFiscal(10);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 4, taSomar, 0);
    struct TCaso {
        const char* nome;
        std::function<void(TEntrada&)> chamada;
        QString mensagem;
    };
    const QString qtdNegativa =
        "[TEntrada] Quantidade do Lote inválida!\r\nA quantidade do lote não pode ser menor que zero.";
    const QString qtdZero = "[TEntrada] Quantidade do Lote inválida!\r\nA quantidade do lote deve ser maior do que zero.";
    const QString removidoCrLf = "[TEntrada] Produto inválido!\r\nO produto selecionado foi removido desta Entrada.";
    const QString removidoCr = "[TEntrada] Produto inválido!\rO produto selecionado foi removido desta Entrada.";
    const QList<TCaso> casos{
        {"lote negativo", [](TEntrada& e) { e.ConferirLote(kProduto, kLoteA, 2, -1, taSomar, 0); }, qtdNegativa},
        {"segregado zero", [](TEntrada& e) { e.ConferirSegregado(kProduto, kLoteA, 2, 1, 0, taSomar); }, qtdZero},
        {"devolvido negativo", [](TEntrada& e) { e.ConferirDevolucao(kProduto, kLoteA, 2, 1, -3, taSomar); }, qtdZero},
        {"lote de outro produto", [](TEntrada& e) { e.ConferirLote(1004, 6, 2, 1, taSomar, 0); }, removidoCrLf},
        {"segregado de outro produto", [](TEntrada& e) { e.ConferirSegregado(1004, 6, 2, 1, 1, taSomar); },
         removidoCr},
        {"devolvido de outro produto", [](TEntrada& e) { e.ConferirDevolucao(1004, 6, 2, 1, 1, taSomar); },
         removidoCrLf},
        {"segregado acima", [](TEntrada& e) { e.ConferirSegregado(kProduto, kLoteA, 2, 1, 7, taSomar); }, kAcimaCr},
        {"devolvido acima", [](TEntrada& e) { e.ConferirDevolucao(kProduto, kLoteA, 2, 1, 7, taSubstituir); },
         kAcimaCrLf},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(Erro([&] { c.chamada(*FEntrada); }), c.mensagem) << c.nome;
    EXPECT_EQ(Produto("qtSegregada"), QVariant());
    EXPECT_EQ(Produto("qtDevolvida"), QVariant());
    EXPECT_EQ(Contagens(kLoteA), QStringList{"2:4"});
}

// A segregated quantity sets this user's units of the lot and reason (up to
// the divergence plus what it replaces); taSubstituir replaces every user's.
TEST_P(EntradaConferenciaTeste, SegregadoEDevolvidoSubstituemOQueRegistram)
{
    NotaFiscal(10);
    const QString seg = QStringLiteral("tbEntradaConferenciaSegregado");
    FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 1, 3, taSomar);
    FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 1, 5, taSomar);
    FEntrada->ConferirSegregado(kProduto, kLoteA, 3, 1, 2, taSomar);
    FEntrada->ConferirSegregado(kProduto, kLoteA, 3, 2, 1, taSomar);
    EXPECT_EQ(Linhas(seg, kLoteA, " AND cdSegregadoMotivo = 1"), (QStringList{"2:5", "3:2"}));
    EXPECT_EQ(Produto("qtSegregada").toInt(), 8);
    // User 2's 5 plus the 2 left may be set; 8 may not.
    EXPECT_EQ(Erro([&] { FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 1, 8, taSomar); }), kAcimaCr);
    FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 1, 7, taSomar);
    // Every user's 9 of reason 1 plus the 0 left.
    EXPECT_EQ(Erro([&] { FEntrada->ConferirSegregado(kProduto, kLoteA, 5, 1, 10, taSubstituir); }), kAcimaCr);
    FEntrada->ConferirSegregado(kProduto, kLoteA, 5, 1, 9, taSubstituir);
    EXPECT_EQ(Linhas(seg, kLoteA, " AND cdSegregadoMotivo = 1"), QStringList{"5:9"});
    EXPECT_EQ(Linhas(seg, kLoteA, " AND cdSegregadoMotivo = 2"), QStringList{"3:1"});

    FEntrada->ExcluirSegregado(kProduto, kLoteA, 0, 2);
    FEntrada->ConferirDevolucao(kProduto, kLoteA, 2, 3, 1, taSubstituir);
    const TDataPacket devolvidos = FEntrada->ListarDevolvidos(kProduto, 0);
    ASSERT_EQ(devolvidos.RecordCount(), 1);
    EXPECT_EQ(devolvidos.Valor(0, "nmDevolucaoMotivo").toString(), "Produto não Solicitado");
    EXPECT_EQ(devolvidos.Valor(0, "qtDevolvida").toInt(), 1);
    const TDataPacket segregados = FEntrada->ListarSegregados(kProduto, 5);
    ASSERT_EQ(segregados.RecordCount(), 1);
    EXPECT_EQ(segregados.Valor(0, "nmSegregadoMotivo").toString(), "Avaria");
    EXPECT_EQ(segregados.Valor(0, "qtSegregada").toInt(), 9);
    EXPECT_EQ(FEntrada->ListarProdutos().Valor(0, "qtDivergente").toInt(), 0);
}

// Reason 0 removes every reason of a segregated lot but only reason 0 of a
// returned one; deleting a lot also removes its final rows.
TEST_P(EntradaConferenciaTeste, Exclusoes)
{
    FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 1, 3, taSomar);
    FEntrada->ConferirSegregado(kProduto, kLoteA, 3, 2, 4, taSomar);
    FEntrada->ConferirDevolucao(kProduto, kLoteA, 2, 1, 2, taSomar);
    // A row under return reason 0 (not a reason of the table, so only another
    // program can have written it) is removed only by a deletion of reason 0.
    Cnt().Executar("INSERT INTO tbEntradaConferenciaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, "
                   "qtDevolvida) VALUES (:e, 1, 2, 0, 1)",
                   {{"e", kEntrada}});
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 5, taSomar, 0);
    FEntrada->ConferirLote(kProduto, kLoteA, 3, 6, taSomar, 0);
    Cnt().Executar("INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) VALUES (:e, 1, 3, 6)",
                   {{"e", kEntrada}});

    FEntrada->ExcluirSegregado(kProduto, kLoteA, 0, 0);
    FEntrada->ExcluirDevolucao(kProduto, kLoteA, 0, 0);
    FEntrada->ExcluirLote(kProduto, kLoteA, 3);
    EXPECT_TRUE(Linhas("tbEntradaConferenciaSegregado", kLoteA).isEmpty());
    EXPECT_EQ(Linhas("tbEntradaConferenciaDevolucao", kLoteA), QStringList{"2:2"});
    EXPECT_EQ(Contagens(kLoteA), QStringList{"2:5"});
    EXPECT_TRUE(Linhas("tbEntradaLote", kLoteA).isEmpty());
    EXPECT_EQ(Produto("qtEntrada").toInt(), 5);
    EXPECT_EQ(Produto("qtSegregada"), QVariant());
    EXPECT_EQ(Produto("qtDevolvida").toInt(), 2);

    FEntrada->ExcluirLote(kProduto, kLoteA, 0);
    FEntrada->ExcluirDevolucao(kProduto, kLoteA, 0, 1);
    EXPECT_EQ(Produto("qtEntrada"), QVariant());
    EXPECT_EQ(Produto("qtDevolvida"), QVariant());
}

// User 0 rows show in every user's lot list; the reason lists show them only
// for every user. A lot off the invoice is listed with 0 invoiced.
TEST_P(EntradaConferenciaTeste, ListasPorUsuario)
{
    // User 0's rows come from elsewhere: no count of this program is made by nobody.
    Cnt().Executar("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, CdUsuarioAuth) "
                   "VALUES (:e, :l, 0, 2, 0)",
                   {{"e", kEntrada}, {"l", kLoteA}});
    Cnt().Executar("INSERT INTO tbEntradaConferenciaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, "
                   "qtSegregada) VALUES (:e, :l, 0, 1, 1)",
                   {{"e", kEntrada}, {"l", kLoteA}});
    FEntrada->ConferirLote(kProduto, kLoteB, 2, 3, taSomar, 0);

    const TDataPacket deOutro = FEntrada->ListarLotes(kProduto, 5);
    ASSERT_EQ(deOutro.RecordCount(), 1);
    EXPECT_EQ(deOutro.Valor(0, "cdLote").toInt(), kLoteA);
    EXPECT_EQ(deOutro.Valor(0, "qtSegregada").toInt(), 1);
    const TDataPacket todos = FEntrada->ListarLotes(kProduto, 0);
    ASSERT_EQ(todos.RecordCount(), 2);
    EXPECT_EQ(todos.Valor(0, "qtNotaFiscal").toInt(), 60);
    EXPECT_EQ(todos.Valor(0, "dtVencimento").toDateTime().date(), QDate(2028, 9, 10));
    EXPECT_EQ(todos.Valor(1, "nmLote").toString(), "SN2610B");
    EXPECT_EQ(todos.Valor(1, "qtNotaFiscal").toInt(), 0);
    EXPECT_EQ(todos.Valor(1, "qtEntrada").toInt(), 3);
    EXPECT_TRUE(FEntrada->ListarSegregados(kProduto, 5).IsEmpty());
    EXPECT_EQ(FEntrada->ListarSegregados(kProduto, 0).RecordCount(), 1);

    // Only known users: user 0 is nobody.
    const TDataPacket usuarios = FEntrada->ListarUsuarios(tlEntrada, kProduto);
    ASSERT_EQ(usuarios.RecordCount(), 1);
    EXPECT_EQ(usuarios.Valor(0, "nmUsuario").toString(), "Marcos Ribeiro");
    EXPECT_EQ(usuarios.Valor(0, "nmLote").toString(), "SN2610B");
    EXPECT_EQ(usuarios.Valor(0, "qtLote").toInt(), 3);
    FEntrada->ConferirSegregado(kProduto, kLoteB, 3, 2, 4, taSomar);
    const TDataPacket segregados = FEntrada->ListarUsuarios(tlSegregados, kProduto);
    ASSERT_EQ(segregados.RecordCount(), 1);
    EXPECT_EQ(segregados.Valor(0, "nmSegregadoMotivo").toString(), "Embalagem Violada");
    EXPECT_TRUE(FEntrada->ListarUsuarios(tlDevolvidos, kProduto).IsEmpty());

    const TDataPacket nota = FEntrada->ListarProdutoLote();
    EXPECT_EQ(nota.RecordCount(), 4);
    EXPECT_EQ(nota.Valor(0, "nmLote").toString(), "SN2609A");
}

// Clearing an open receipt leaves every product at 0 with no tally start and
// drops the minimum-validity records; a closed receipt keeps both.
TEST_P(EntradaConferenciaTeste, LimparConferencia)
{
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 5, taSomar, 0);
    FEntrada->ConferirSegregado(1002, 4, 2, 1, 2, taSomar);
    FEntrada->ConferirLoteAbaixoValidadeMinima(kLoteA, 3, QDateTime(QDate(2027, 3, 1), QTime(14, 0)),
                                               QDateTime(QDate(2027, 6, 5), QTime(0, 0)));
    FEntrada->ConferirLoteAbaixoValidadeMinima(kLoteA, 3, QDateTime(QDate(2027, 4, 1), QTime(0, 0)),
                                               QDateTime(QDate(2027, 6, 5), QTime(0, 0)));
    EXPECT_EQ(Cnt().Consultar("SELECT dtVencimento FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :e",
                              {{"e", kEntrada}}, {Campo("dtVencimento", TFieldType::ftDateTime)})
                  .Valor(0, 0)
                  .toDateTime(),
              QDateTime(QDate(2027, 4, 1), QTime(0, 0)));

    FEntrada->LimparConferencia();
    EXPECT_TRUE(Contagens(kLoteA).isEmpty());
    EXPECT_EQ(Cnt().Escalar("SELECT COUNT(*) FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :e", {{"e", kEntrada}})
                  .toInt(),
              0);
    for (qint64 produto : {kProduto, qint64(1002)}) {
        EXPECT_EQ(Produto("qtEntrada", produto).toInt(), 0);
        EXPECT_EQ(Produto("qtSegregada", produto).toInt(), 0);
        EXPECT_EQ(Produto("DtConfIni", produto), QVariant());
    }

    FEntrada->ConferirLote(kProduto, kLoteA, 2, 5, taSomar, 0);
    FEntrada->ConferirLoteAbaixoValidadeMinima(kLoteA, 3, Momento(0, 0), Momento(0, 0));
    Cnt().Executar("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = :e", {{"e", kEntrada}});
    FEntrada->LimparConferencia();
    EXPECT_TRUE(Contagens(kLoteA).isEmpty());
    EXPECT_EQ(Produto("qtEntrada").toInt(), 5);
    EXPECT_FALSE(Produto("DtConfIni").isNull());
    EXPECT_EQ(Cnt().Escalar("SELECT COUNT(*) FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :e", {{"e", kEntrada}})
                  .toInt(),
              1);
}

// Another station closed the receipt after it was loaded here: counts and
// deletions are refused and store nothing.
TEST_P(EntradaConferenciaTeste, EntradaFechadaEmOutraEstacaoRecusa)
{
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 5, taSomar, 0);
    auto outra = OutraConexao();
    outra->Executar("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = :e", {{"e", kEntrada}});

    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 1, taSomar, 0); }), kFechada);
    EXPECT_EQ(Erro([&] { FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 1, 1, taSomar); }), kFechada);
    EXPECT_EQ(Erro([&] { FEntrada->ConferirDevolucao(kProduto, kLoteA, 2, 1, 1, taSomar); }), kFechada);
    EXPECT_EQ(Erro([&] { FEntrada->ExcluirLote(kProduto, kLoteA, 0); }), kFechada);
    EXPECT_EQ(Erro([&] { FEntrada->ExcluirSegregado(kProduto, kLoteA, 0, 0); }), kFechada);
    EXPECT_EQ(Erro([&] { FEntrada->ExcluirDevolucao(kProduto, kLoteA, 0, 1); }), kFechada);
    EXPECT_EQ(Contagens(kLoteA), QStringList{"2:5"});
    EXPECT_FALSE(Cnt().EmTransacao());

    outra->Executar("DELETE FROM tbEntrada WHERE cdEntrada = :e", {{"e", kEntrada}});
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 1, taSomar, 0); }),
              "[TEntrada] Entrada não encontrada!");
}

// Another station counted the same product after this one listed it: the
// check reads what is stored when the write runs, so both together never
// pass the invoice.
TEST_P(EntradaConferenciaTeste, OutraEstacaoNoMesmoProdutoNaoPassaANota)
{
    NotaFiscal(10);
    EXPECT_EQ(FEntrada->ListarProdutos().Valor(0, "qtDivergente").toInt(), 10);
    {
        auto outra = OutraConexao();
        outra->Executar("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) "
                        "VALUES (:e, 1, 3, 6)",
                        {{"e", kEntrada}});
        outra->Executar("UPDATE tbEntradaProduto SET qtEntrada = 6 WHERE cdEntrada = :e AND cdProduto = 1001",
                        {{"e", kEntrada}});
    }
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteB, 2, 5, taSomar, 0); }), kAcimaCrLf);
    FEntrada->ConferirLote(kProduto, kLoteB, 2, 4, taSomar, 0);
    EXPECT_EQ(Produto("qtEntrada").toInt(), 10);
}

// A count holds the receipt row and the product row until its transaction
// ends: a closing and a count of the same product at another station wait for
// it. (On SQLite the write transaction holds the whole database.)
TEST_P(EntradaConferenciaTeste, ContagemSeguraEntradaEProdutoAteOFim)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor";
    const QString produto = QStringLiteral(
        "SELECT qtNotaFiscal FROM tbEntradaProduto WHERE cdEntrada = 5001 AND cdProduto = 1001 FOR UPDATE NOWAIT");
    const QString entrada =
        QStringLiteral("SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = 5001 FOR UPDATE NOWAIT");
    // The counting user can be neither deleted nor made inactive meanwhile.
    const QString usuario =
        QStringLiteral("SELECT cdUsuario FROM tbUsuario WHERE cdUsuario = 2 FOR NO KEY UPDATE NOWAIT");
    auto outra = OutraConexao();
    TTransacao transacao(Cnt(), TTransacao::ExigirNova);
    FEntrada->ConferirLote(kProduto, kLoteA, 2, 1, taSomar, 0);
    for (const QString& sql : {produto, entrada, usuario}) {
        outra->IniciarTransacao();
        EXPECT_THROW(outra->Consultar(sql), std::exception) << sql.toStdString();
        outra->Desfazer();
    }
    transacao.Confirmar();
    outra->IniciarTransacao();
    EXPECT_NO_THROW(outra->Consultar(produto));
    outra->Desfazer();
}

// A count stands under a registered, active user: one deleted or made
// inactive at another station after he logged in counts nothing (his work
// would drop out of the tally-users list).
TEST_P(EntradaConferenciaTeste, UsuarioExcluidoOuInativoNaoConta)
{
    const QString inexistente =
        QStringLiteral("[TEntrada] Usuário inválido!\rO usuário informado não está cadastrado ou foi excluído.");
    const QString inativo =
        QStringLiteral("[TEntrada] Usuário inativo!\rO usuário informado está com o seu acesso inativado!");
    Cnt().Executar("INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, cdUsuarioStatus) VALUES (6, 2, 'Saiu', 1)");
    OutraConexao()->Executar("DELETE FROM tbUsuario WHERE cdUsuario = 6");
    struct TCaso {
        const char* nome;
        int usuario;  // 4 is inactive in the demo data; 0 is nobody
        QString erro;
    };
    const TCaso casos[] = {{"Excluido", 6, inexistente}, {"Ninguem", 0, inexistente}, {"Inativo", 4, inativo}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, c.usuario, 1, taSomar, 0); }), c.erro);
        EXPECT_EQ(Erro([&] { FEntrada->ConferirSegregado(kProduto, kLoteA, c.usuario, 1, 1, taSomar); }), c.erro);
        EXPECT_EQ(Erro([&] { FEntrada->ConferirDevolucao(kProduto, kLoteA, c.usuario, 1, 1, taSomar); }), c.erro);
    }
    for (const char* tabela :
         {"tbEntradaConferenciaLote", "tbEntradaConferenciaSegregado", "tbEntradaConferenciaDevolucao"})
        EXPECT_TRUE(Linhas(QString::fromLatin1(tabela), kLoteA).isEmpty()) << tabela;
    EXPECT_FALSE(Cnt().EmTransacao());
}

// Inside the caller's transaction a refusal leaves the transaction open: the
// caller rolls everything back.
TEST_P(EntradaConferenciaTeste, TransacaoDoChamadorFicaParaEle)
{
    NotaFiscal(10);
    {
        TTransacao transacao(Cnt(), TTransacao::ExigirNova);
        FEntrada->ConferirLote(kProduto, kLoteA, 2, 10, taSomar, 0);
        EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteB, 2, 1, taSomar, 0); }), kAcimaCrLf);
        EXPECT_TRUE(Cnt().EmTransacao());
        transacao.Desfazer();
    }
    EXPECT_TRUE(Contagens(kLoteA).isEmpty());
    EXPECT_EQ(Produto("qtEntrada"), QVariant());
    EXPECT_EQ(Produto("DtConfIni"), QVariant());
}

// A lot of another product (lot 4 is product 1002's), or no lot at all, is
// refused before anything is written: it would be tallied under one product
// and summed under the other.
TEST_P(EntradaConferenciaTeste, LoteDeOutroProdutoRecusado)
{
    const QString kOutroCrLf =
        QStringLiteral("[TEntrada] Lote inválido!\r\nO Lote informado não pertence ao Produto selecionado.");
    const QString kOutroCr =
        QStringLiteral("[TEntrada] Lote inválido!\rO Lote informado não pertence ao Produto selecionado.");
    struct TCaso {
        const char* nome;
        std::function<void()> contar;
        QString erro;
    };
    const TCaso casos[] = {
        {"Lote", [this] { FEntrada->ConferirLote(kProduto, 4, 2, 1, taSomar, 0); }, kOutroCrLf},
        {"LoteSubstituir", [this] { FEntrada->ConferirLote(kProduto, 4, 2, 1, taSubstituir, 0); }, kOutroCrLf},
        {"LoteInexistente", [this] { FEntrada->ConferirLote(kProduto, 999, 2, 1, taSomar, 0); }, kOutroCrLf},
        {"Segregado", [this] { FEntrada->ConferirSegregado(kProduto, 4, 2, 1, 1, taSomar); }, kOutroCr},
        {"Devolucao", [this] { FEntrada->ConferirDevolucao(kProduto, 4, 2, 1, 1, taSomar); }, kOutroCrLf},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Erro(c.contar), c.erro);
        EXPECT_FALSE(Cnt().EmTransacao());
    }
    for (const char* tabela : {"tbEntradaConferenciaLote", "tbEntradaConferenciaSegregado",
                               "tbEntradaConferenciaDevolucao"})
        EXPECT_TRUE(Linhas(QString::fromLatin1(tabela), 4).isEmpty()) << tabela;
    for (qint64 produto : {kProduto, qint64(1002)})
        EXPECT_TRUE(Produto("DtConfIni", produto).isNull());
}

// A reason that is not in its table is refused when the count is written:
// the closing would let those units in and never take them out.
TEST_P(EntradaConferenciaTeste, MotivoInexistenteRecusado)
{
    EXPECT_EQ(Erro([this] { FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 99, 1, taSomar); }),
              QStringLiteral("[TEntrada] Motivo inválido!\rO Motivo de Segregação informado não está "
                             "cadastrado."));
    EXPECT_EQ(Erro([this] { FEntrada->ConferirDevolucao(kProduto, kLoteA, 2, 99, 1, taSubstituir); }),
              QStringLiteral("[TEntrada] Motivo inválido!\r\nO Motivo de Devolução informado não está "
                             "cadastrado."));
    EXPECT_TRUE(Linhas(QStringLiteral("tbEntradaConferenciaSegregado"), kLoteA).isEmpty());
    EXPECT_TRUE(Linhas(QStringLiteral("tbEntradaConferenciaDevolucao"), kLoteA).isEmpty());
    EXPECT_TRUE(Produto("DtConfIni").isNull());
    // The receipt's own state is still checked first.
    Cnt().Executar("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = :e", {{"e", kEntrada}});
    EXPECT_EQ(Erro([this] { FEntrada->ConferirSegregado(kProduto, kLoteA, 2, 99, 1, taSomar); }), kFechada);
}

// The acceptance of a lot below the minimum validity belongs to its count: a
// refused count leaves none, and a receipt closed at another station takes none.
TEST_P(EntradaConferenciaTeste, ValidadeMinimaSoComAContagem)
{
    const QString registros =
        QStringLiteral("SELECT COUNT(*) FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = %1").arg(kEntrada);
    const TAceiteValidadeMinima aceite{3, Momento(0, 0), QDateTime(QDate(2027, 6, 5), QTime(0, 0))};
    NotaFiscal(10);

    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 11, taSubstituir, 0, aceite); }), kAcimaCrLf);
    EXPECT_EQ(Cnt().Escalar(registros).toInt(), 0);

    FEntrada->ConferirLote(kProduto, kLoteA, 2, 10, taSubstituir, 0, aceite);
    EXPECT_EQ(Cnt().Escalar(registros).toInt(), 1);
    EXPECT_EQ(Contagens(kLoteA), QStringList{"2:10"});

    Cnt().Executar("DELETE FROM tbEntradaLoteValidadeMinima");
    OutraConexao()->Executar("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = :e", {{"e", kEntrada}});
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLoteAbaixoValidadeMinima(kLoteA, 3, Momento(0, 0), Momento(0, 0)); }),
              kFechada);
    EXPECT_EQ(Erro([&] { FEntrada->ConferirLote(kProduto, kLoteA, 2, 1, taSubstituir, 0, aceite); }), kFechada);
    EXPECT_EQ(Cnt().Escalar(registros).toInt(), 0);
    EXPECT_FALSE(Cnt().EmTransacao());
}

// A window that keeps the receipt's product list and brings only the rows
// changed since it last read them sees what a whole read gives, whatever
// changed meanwhile and whoever changed it (the tally at another station,
// another system's writes, a product or its address, the receipt closed
// elsewhere), and it is brought only those rows. Lines added or removed ask
// for a whole read.
TEST_P(EntradaConferenciaTeste, ListaDesdeALeituraTrazSoOQueMudou)
{
    auto entrada = [](int codigo) { return TEntrada::PegarEntrada(QString::number(codigo)); };
    auto executar = [this](const char* sql) { OutraConexao()->Executar(QString::fromUtf8(sql)); };
    struct TCaso {
        const char* nome;
        int entrada;
        std::function<void()> mudar;
        bool inteira = false;    // the list must be read whole
        bool soMudadas = true;   // every row brought changed
    };
    const TCaso casos[] = {
        {"nothing changed", 5001, [] {}},
        {"another station counts a product", 5001, [&] { entrada(5001)->ConferirLote(1002, 4, 5, 10, taSubstituir, 0); }},
        {"a count on another receipt", 5001, [&] { entrada(5002)->ConferirLote(1001, 1, 5, 3, taSubstituir, 0); }},
        {"segregated and returned at another station", 5001,
         [&] {
             auto e = entrada(5001);
             e->ConferirSegregado(1001, 1, 5, 2, 3, taSubstituir);
             e->ConferirDevolucao(1002, 4, 5, 1, 2, taSubstituir);
         }},
        {"a lot's count removed", 5001, [&] { entrada(5001)->ExcluirLote(1002, 4, 0); }},
        {"a lot registered at 0 and another counted", 5001,
         [&] {
             auto e = entrada(5001);
             e->ConferirLote(1001, 2, 5, 0, taSomar, 0);
             e->ConferirLote(1008, 13, 5, 4, taSubstituir, 0);
         },
         false, false},
        {"another system writes a count", 5001,
         [&] { executar("UPDATE tbEntradaProduto SET qtEntrada = 7 WHERE cdEntrada = 5001 AND cdProduto = 1008"); }},
        {"the ERP changes an invoiced quantity", 5001,
         [&] { executar("UPDATE tbEntradaProduto SET qtNotaFiscal = 50 WHERE cdEntrada = 5001 AND cdProduto = 1002"); }},
        {"a product loses its picking address", 5001,
         [&] { executar("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 1002"); }},
        {"a product renamed, its box changed", 5001,
         [&] { executar("UPDATE tbProduto SET nmProduto = 'Sabonete 90 g', Embalagem = 6 WHERE cdProduto = 1001"); }},
        {"a picking address renamed", 5001,
         [&] {
             executar("UPDATE tbEndereco SET nmEndereco = '09090909' "
                      "WHERE cdEndereco = (SELECT cdEndereco FROM tbProduto WHERE cdProduto = 1008)");
         }},
        {"the tally cleared at another station", 5001, [&] { entrada(5001)->LimparConferencia(); }, false, false},
        {"the ERP adds a product", 5001,
         [&] { executar("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) VALUES (5001, 1003, 10)"); },
         true},
        {"the ERP takes a product away", 5001,
         [&] { executar("DELETE FROM tbEntradaProduto WHERE cdEntrada = 5001 AND cdProduto = 1003"); }, true},
        {"another station closes the receipt", 5009,
         [&] {
             THistorico historico;
             historico.SetCodigoUsuario(3);
             historico.SetCodigoFuncao(4);
             historico.SetEstacao(QStringLiteral("DOCA-02"));
             historico.SetModulo(QStringLiteral("Entrada"));
             historico.SetVersao(QStringLiteral("1.0.0"));
             entrada(5009)->Salvar(historico);
         }},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto e = entrada(caso.entrada);
        TEntrada::TLeituraProdutos leitura;
        const TDataPacket lida = e->ListarProdutos(leitura);
        EXPECT_EQ(PorProduto(lida), PorProduto(e->ListarProdutos()));
        caso.mudar();
        const auto depois = PorProduto(e->ListarProdutos());
        TDataPacket alterados;
        ASSERT_EQ(e->ListarProdutosAlterados(leitura, alterados), !caso.inteira);
        if (caso.inteira)
            continue;
        auto grade = PorProduto(lida);
        std::set<qint64> mudaram;
        for (const auto& [produto, linha] : depois)
            if (grade[produto] != linha)
                mudaram.insert(produto);
        const std::set<qint64> trazidos = Aplicar(grade, alterados);
        EXPECT_EQ(grade, depois);
        // On PostgreSQL a transaction still open elsewhere on the server when
        // the list was read may bring a row again, unchanged.
        if (caso.soMudadas && EhSQLite()) {
            EXPECT_EQ(trazidos, mudaram);
        }
        EXPECT_TRUE(std::includes(trazidos.begin(), trazidos.end(), mudaram.begin(), mudaram.end()));
        // Read again with nothing changed: the same list.
        ASSERT_TRUE(e->ListarProdutosAlterados(leitura, alterados));
        Aplicar(grade, alterados);
        EXPECT_EQ(grade, depois);
    }
}

// Stations commit in any order: a change written before a read and committed
// after it (while later ones committed first) comes with the next read.
TEST_P(EntradaConferenciaTeste, MudancaConfirmadaDepoisDaLeituraVemNaSeguinte)
{
    TEntrada::TLeituraProdutos leitura;
    auto grade = PorProduto(FEntrada->ListarProdutos(leitura));
    auto lenta = OutraConexao();
    lenta->IniciarTransacao();
    lenta->Executar("UPDATE tbEntradaProduto SET qtEntrada = 5 WHERE cdEntrada = :e AND cdProduto = 1002",
                    {{"e", kEntrada}});
    TDataPacket alterados;
    ASSERT_TRUE(FEntrada->ListarProdutosAlterados(leitura, alterados));
    Aplicar(grade, alterados);
    EXPECT_EQ(grade[1002][5].toInt(), 0);
    // SQLite lets one writer in at a time: there the later station waits.
    if (!EhSQLite()) {
        OutraConexao()->Executar("UPDATE tbEntradaProduto SET qtEntrada = 2 WHERE cdEntrada = :e AND cdProduto = 1008",
                                 {{"e", kEntrada}});
        ASSERT_TRUE(FEntrada->ListarProdutosAlterados(leitura, alterados));
        Aplicar(grade, alterados);
        EXPECT_EQ(grade[1008][5].toInt(), 2);
    }
    lenta->Confirmar();
    ASSERT_TRUE(FEntrada->ListarProdutosAlterados(leitura, alterados));
    Aplicar(grade, alterados);
    EXPECT_EQ(grade, PorProduto(FEntrada->ListarProdutos()));
    EXPECT_EQ(grade[1002][5].toInt(), 5);
}

INSTANCIAR_NOS_MOTORES(EntradaConferenciaTeste);
