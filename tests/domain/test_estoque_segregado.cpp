#include "core/platform/uRelogio.h"
#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>

namespace {
const QDateTime kAgora(QDate(2026, 12, 4), QTime(11, 30, 15, 120));

template <class F>
QString Erro(F&& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

QString Log()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    return f.open(QIODevice::ReadOnly) ? Cp1252::Decodificar(f.readAll()) : QString();
}
}  // namespace

TEST(EstoqueSegregadoMotivo, CodigosDasTabelasAntigas)
{
    EXPECT_EQ(TEstoqueSegregado::MotivoParaTabelaAntiga(1000), 1000);
    EXPECT_EQ(TEstoqueSegregado::MotivoParaTabelaAntiga(1001), 21001);
    EXPECT_EQ(TEstoqueSegregado::MotivoDaTabelaAntiga(21001), 1001);
    EXPECT_EQ(TEstoqueSegregado::MotivoDaTabelaAntiga(20000), 20000);
    EXPECT_EQ(TEstoqueSegregado::MotivoDaTabelaAntiga(1000), 1000);
}

class EstoqueSegregadoTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
    }
    QVariant Valor(const QString& sql, const TParams& params = {}) { return Cnt().Escalar(sql, params); }
    QVariant Producao(int endereco, int lote)
    {
        return Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueProducao WHERE cdEndereco = :e AND cdLote = :l"),
                     {{"e", endereco}, {"l", lote}});
    }
    QVariant Segregado(int lote, int motivo)
    {
        return Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueSegregado "
                                    "WHERE cdLote = :l AND cdSegregadoMotivo = :m"),
                     {{"l", lote}, {"m", motivo}});
    }
    TDataPacket Movimentos()
    {
        return Cnt().Consultar(QStringLiteral("SELECT CodProduto, Lote, DtFabricacao, DtVencimento, QtdMovimentacao, "
                                              "EnderecoOrigem, EnderecoDestino, DataHora, Usuario "
                                              "FROM MovimentacaoEstoque ORDER BY DataHora"),
                               {},
                               {Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                                Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime)});
    }
};

TEST_P(EstoqueSegregadoTeste, SegregaDoEnderecoEVolta)
{
    // Lot 1 holds 18 at 01010101 (address 2).
    TEstoqueSegregado::SalvarMovimentacao(0, 2, 3, 1, 5, QStringLiteral("Marcos Ribeiro"));
    EXPECT_EQ(Producao(2, 1).toInt(), 13);
    EXPECT_EQ(Segregado(1, 3).toInt(), 5);
    TDataPacket m = Movimentos();
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.Valor(0, "CodProduto").toLongLong(), 1001);
    EXPECT_EQ(m.Valor(0, "Lote").toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(m.Valor(0, "DtVencimento").toDate(), QDate(2028, 9, 10));
    EXPECT_EQ(m.Valor(0, "QtdMovimentacao").toInt(), 5);
    EXPECT_EQ(m.Valor(0, "EnderecoOrigem").toString(), QStringLiteral("01010101"));
    EXPECT_EQ(m.Valor(0, "EnderecoDestino").toString(), QStringLiteral("88888888"));
    EXPECT_EQ(m.Valor(0, "DataHora").toDateTime(), kAgora);
    EXPECT_EQ(m.Valor(0, "Usuario").toString(), QStringLiteral("Marcos Ribeiro"));

    // Back out to an address where the lot has no row: the row is created,
    // the emptied segregated row removed.
    TEstoqueSegregado::SalvarMovimentacao(1, 8, 3, 1, 5, QStringLiteral("Marcos Ribeiro"));
    EXPECT_EQ(Producao(8, 1).toInt(), 5);
    EXPECT_TRUE(Segregado(1, 3).isNull());
    m = Movimentos();
    ASSERT_EQ(m.RecordCount(), 2);
    EXPECT_EQ(m.Valor(1, "EnderecoOrigem").toString(), QStringLiteral("88888888"));
    EXPECT_EQ(m.Valor(1, "EnderecoDestino").toString(), QStringLiteral("01010201"));
}

TEST_P(EstoqueSegregadoTeste, AreaDeEsperaRemoveSoALinhaDoLote)
{
    // Another lot's row left at 0 in the waiting area, and in segregation, is
    // not this move's business.
    Cnt().Executar(QStringLiteral("UPDATE tbEstoqueEspera SET qtLote = 0 WHERE cdLote = 2"));
    Cnt().Executar(
        QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) VALUES (15, 2, 0)"));
    TEstoqueSegregado::SalvarMovimentacao(0, 1, 4, 10, 36, QStringLiteral("Helena Duarte"));
    EXPECT_TRUE(Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 10")).isNull());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueEspera WHERE cdLote = 2")).toInt(), 1);
    EXPECT_EQ(Segregado(10, 4).toInt(), 36);
    EXPECT_EQ(Movimentos().Valor(0, "EnderecoOrigem").toString(), QStringLiteral("99999999"));

    TEstoqueSegregado::SalvarMovimentacao(1, 1, 1, 14, 2, QStringLiteral("Helena Duarte"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 14")).toInt(), 2);
    EXPECT_TRUE(Segregado(14, 1).isNull());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueSegregado WHERE cdLote = 15")).toInt(), 1);
}

TEST_P(EstoqueSegregadoTeste, FalhaNoMeioNaoDeixaMetadeFeita)
{
    // Reason 99 does not exist: the address stock was already taken when the
    // segregated row is refused.
    const QString erro = Erro([] { TEstoqueSegregado::SalvarMovimentacao(0, 2, 99, 1, 5, QStringLiteral("Marcos")); });
    EXPECT_NE(erro, QStringLiteral("<sem erro>"));
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Producao(2, 1).toInt(), 18);
    EXPECT_EQ(Movimentos().RecordCount(), 0);

    EXPECT_EQ(Erro([] { TEstoqueSegregado::SalvarMovimentacao(0, 2, 1, 777, 5, QStringLiteral("Marcos")); }),
              QStringLiteral("[TEstoqueSegregado] Lote não encontrado!"));
    EXPECT_EQ(Erro([] { TEstoqueSegregado::SalvarMovimentacao(1, 777, 1, 14, 2, QStringLiteral("Marcos")); }),
              QStringLiteral("[TEstoqueSegregado] Endereço não encontrado!"));
    EXPECT_EQ(Segregado(14, 1).toInt(), 2);
}

// A move takes only what its origin holds: a missing or smaller origin row
// (at the address, in the waiting area or under the reason) and a quantity
// that is not positive are refused, and nothing changes anywhere.
TEST_P(EstoqueSegregadoTeste, OrigemSemAQuantidadeRecusaSemMudarNada)
{
    const QString kInsuficiente = QStringLiteral(
        "[TEstoqueSegregado] Estoque insuficiente!\rO estoque de origem não possui a quantidade informada para a "
        "movimentação.");
    const QString kQtdInvalida = QStringLiteral(
        "[TEstoqueSegregado] Quantidade inválida!\rA quantidade da movimentação deve ser maior do que zero.");
    struct TCaso {
        const char* nome;
        int tipo, endereco, motivo, lote, qtd;
        QString erro;
    };
    // Address 1 is the waiting area; lot 1 holds 18 at address 2 and 30 in
    // the waiting area, lot 3 nothing; lot 14 holds 2 segregated under reason 1.
    const TCaso casos[] = {
        {"EnderecoSemLinha", 0, 8, 1, 1, 5, kInsuficiente},
        {"EnderecoComMenos", 0, 2, 1, 1, 19, kInsuficiente},
        {"EsperaSemLinha", 0, 1, 1, 3, 1, kInsuficiente},
        {"EsperaComMenos", 0, 1, 1, 1, 31, kInsuficiente},
        {"SegregadoSemLinha", 1, 8, 3, 1, 5, kInsuficiente},
        {"SegregadoComMenos", 1, 1, 1, 14, 3, kInsuficiente},
        {"SegregadoOutroMotivo", 1, 1, 2, 14, 1, kInsuficiente},
        {"Zero", 0, 2, 1, 1, 0, kQtdInvalida},
        {"NegativaParaDentro", 0, 2, 1, 1, -5, kQtdInvalida},
        {"NegativaParaFora", 1, 1, 1, 14, -5, kQtdInvalida},
    };
    auto retrato = [this] {
        QStringList r;
        for (const char* sql : {"SELECT cdLote, qtLote FROM tbEstoqueEspera ORDER BY cdLote",
                                "SELECT cdEndereco, cdLote, qtLote FROM tbEstoqueProducao ORDER BY cdEndereco, cdLote",
                                "SELECT cdLote, cdSegregadoMotivo, qtLote FROM tbEstoqueSegregado ORDER BY 1, 2",
                                "SELECT COUNT(*) FROM MovimentacaoEstoque"}) {
            const TDataPacket p = Cnt().Consultar(QString::fromLatin1(sql));
            for (int i = 0; i < p.RecordCount(); ++i) {
                QStringList c;
                for (int j = 0; j < p.ColumnCount(); ++j)
                    c << p.Valor(i, j).toString();
                r << c.join(u':');
            }
        }
        return r;
    };
    const QStringList antes = retrato();
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Erro([&] {
                      TEstoqueSegregado::SalvarMovimentacao(c.tipo, c.endereco, c.motivo, c.lote, c.qtd,
                                                            QStringLiteral("Marcos"));
                  }),
                  c.erro);
        EXPECT_FALSE(Cnt().EmTransacao());
        EXPECT_EQ(retrato(), antes);
    }

    // The whole quantity of the origin is accepted and empties it.
    TEstoqueSegregado::SalvarMovimentacao(1, 1, 1, 14, 2, QStringLiteral("Marcos"));
    EXPECT_TRUE(Segregado(14, 1).isNull());
    TEstoqueSegregado::SalvarMovimentacao(0, 2, 1, 1, 18, QStringLiteral("Marcos"));
    EXPECT_TRUE(Producao(2, 1).isNull());
    EXPECT_EQ(Segregado(1, 1).toInt(), 18);
}

TEST_P(EstoqueSegregadoTeste, BaixaNasTabelasAntigas)
{
    // Older segregated stock: product 1009 lot 270630 reason 1 (2 units).
    TEstoqueSegregado::PostBaixa(1, 1009, QStringLiteral("270630"), 2, QStringLiteral("NF-778"),
                                 QStringLiteral("Helena Duarte"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM EstoqueSegregado WHERE CodProduto = 1009")).toInt(), 0);

    const TDataPacket b = TEstoqueSegregado::GetBaixa(QStringLiteral("NF-778"));
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.Valor(0, "DataHora").toDateTime(), kAgora);
    EXPECT_EQ(b.Valor(0, "CodMotivo").toInt(), 1);
    EXPECT_EQ(b.Valor(0, "nmSegregadoMotivo").toString(), QStringLiteral("Avaria"));
    EXPECT_EQ(b.Valor(0, "NmProduto").toString(), QStringLiteral("Álcool em Gel 70% 500g"));
    EXPECT_EQ(b.Valor(0, "DtFabricacao").toDate(), QDate(2026, 7, 1));
    EXPECT_EQ(b.Valor(0, "DtVencimento").toDate(), QDate(2027, 6, 30));
    EXPECT_EQ(b.Valor(0, "Quantidade").toInt(), 2);
    EXPECT_EQ(b.Valor(0, "Usuario").toString(), QStringLiteral("Helena Duarte"));
    EXPECT_EQ(TEstoqueSegregado::GetBaixa(QStringLiteral("NF-999")).RecordCount(), 0);
}

TEST_P(EstoqueSegregadoTeste, MotivoDoProgramaNasTabelasAntigas)
{
    Cnt().Executar(QStringLiteral("INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) "
                                  "VALUES (1001, 'Quarentena')"));
    Cnt().Executar(QStringLiteral("INSERT INTO EstoqueSegregado (CodProduto, Lote, CodMotivo, Quantidade) "
                                  "VALUES (1009, '270630', 21001, 10)"));
    TEstoqueSegregado::PostBaixa(1001, 1009, QStringLiteral("270630"), 4, QStringLiteral("NF-1"),
                                 QStringLiteral("Helena"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Quantidade FROM EstoqueSegregado WHERE CodMotivo = 21001")).toInt(), 6);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CodMotivo FROM EstoqueSegregadoBaixa")).toInt(), 21001);
    const TDataPacket b = TEstoqueSegregado::GetBaixa(QStringLiteral("NF-1"));
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.Valor(0, "CodMotivo").toInt(), 1001);
    EXPECT_EQ(b.Valor(0, "nmSegregadoMotivo").toString(), QStringLiteral("Quarentena"));
}

TEST_P(EstoqueSegregadoTeste, BaixaRecusadaNaoGravaNada)
{
    struct {
        const char* nome;
        int motivo;
        const char* lote;
        QString erro;
    } casos[] = {
        {"loteInexistente", 1, "XX0000", QStringLiteral("Erro: Lote não encontrado!")},
        {"semEstoqueDoMotivo", 2, "270630", QStringLiteral("Erro: Estoque segregado não encontrado!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Erro([&] {
                      TEstoqueSegregado::PostBaixa(c.motivo, 1009, QString::fromUtf8(c.lote), 1,
                                                   QStringLiteral("NF-5"), QStringLiteral("Helena"));
                  }),
                  c.erro);
        EXPECT_TRUE(Log().contains(QStringLiteral("[TEstoqueSegregado] ") + c.erro));
    }
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM EstoqueSegregadoBaixa")).toInt(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Quantidade FROM EstoqueSegregado WHERE CodProduto = 1009")).toInt(), 2);
}

INSTANCIAR_NOS_MOTORES(EstoqueSegregadoTeste);
