#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoControle.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>
#include <functional>

// Demo data: products 1001 (lot typed), 1002 (expiry typed: lots 280131,
// 280430), 1003 (automatic lot 361103, code 5); 1004 and 1005 are controlled
// (picking address in the controlled sector), 1006, 1007 and 1010 have no
// picking address. Open receipts 5001 (1001, 1002, 1008), 5003 (1004, 1005,
// 1010), 5004 (1003, 1008, 1012), 5006 (1009, 1011, 1002), 5011 (1005, 1004).
namespace {
const QString kLoteInvalido =
    QStringLiteral("[TEntrada] Lote inválido!\rO Lote informado não faz parte desta Entrada ou foi removido.");

QString Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

// "product:receipt:lot:quantity:printed" of each label row, in order.
QStringList Etiquetas(const TDataPacket& p)
{
    QStringList r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << QStringLiteral("%1:%2:%3:%4:%5")
                 .arg(p.Valor(i, "CdProduto").toLongLong())
                 .arg(p.Valor(i, "CdEntrada").toInt())
                 .arg(p.Valor(i, "CdLote").toInt())
                 .arg(p.Valor(i, "QtEntrada").toInt())
                 .arg(p.Valor(i, "PrintEan").toInt());
    return r;
}
}  // namespace

class EntradaLotesTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 0)); });
    }
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    static std::unique_ptr<TEntrada> Entrada(int codigo) { return TEntrada::PegarEntrada(QString::number(codigo)); }
    static std::unique_ptr<TProduto> Produto(qint64 codigo) { return TProduto::PegarProduto(QString::number(codigo)); }
    int Contar(const QString& sql, const TParams& p = {}) { return Cnt().Escalar(sql, p).toInt(); }
    void Parametro(const QVariant& valor)
    {
        Cnt().Executar("UPDATE tbParametro SET vlParametro = :v WHERE nmParametro = "
                       "'SNGPC_Confronta_Quantidade_Lote_Venda'",
                       {{"v", valor}});
    }
};

// A typed lot is looked up by its number; an expiry-named one by its expiry
// written yymmdd. Only lots in the receipt's tally are found.
TEST_P(EntradaLotesTeste, LocalizarLoteDigitadoOuPeloVencimento)
{
    auto entrada = Entrada(5001);
    entrada->ConferirLote(1001, 1, 2, 0, taSomar, 0);
    entrada->ConferirLote(1002, 4, 3, 0, taSomar, 0);
    auto p1001 = Produto(1001);
    auto p1002 = Produto(1002);

    auto lote = entrada->LocalizarLote(*p1001, 2, "SN2609A", "01/01/2030");
    ASSERT_TRUE(lote);
    EXPECT_EQ(lote->Codigo(), 1);
    EXPECT_EQ(lote->LoteAntigo(), "SN2609A");
    EXPECT_EQ(lote->DataVencimento().date(), QDate(2028, 9, 10));
    ASSERT_TRUE(lote->Produto());
    EXPECT_EQ(lote->Produto()->Codigo(), 1001);

    lote = entrada->LocalizarLote(*p1002, 2, "qualquer", "30/04/2028");
    ASSERT_TRUE(lote);
    EXPECT_EQ(lote->Codigo(), 4);
    EXPECT_EQ(lote->Lote(), "280430");
    EXPECT_EQ(lote->DataFabricacao().date(), QDate(2026, 10, 1));

    EXPECT_EQ(Erro([&] { entrada->LocalizarLote(*p1001, 2, "SN2610B", ""); }), kLoteInvalido);
    EXPECT_EQ(Erro([&] { entrada->LocalizarLote(*p1001, 2, "sn2609a", ""); }), kLoteInvalido);
    // Lot 280131 exists, but not in this receipt's tally.
    EXPECT_EQ(Erro([&] { entrada->LocalizarLote(*p1002, 2, "", "31/01/2028"); }), kLoteInvalido);
    EXPECT_EQ(Erro([&] { entrada->LocalizarLote(*p1002, 2, "", "31/02/2028"); }), "Data de Vencimento inválida!");

    p1001->SetControle(std::make_unique<TProdutoControle>(TProdutoControle::cdNaoOferecido, QString()));
    EXPECT_FALSE(entrada->LocalizarLote(*p1001, 2, "XYZ", ""));
}

// An automatic lot missing from the receipt is made anew, expiring ten years
// from now whatever expiry was chosen, and registered with 0 units for the
// user; when the tally refuses it, the lot is not kept either.
TEST_P(EntradaLotesTeste, LocalizarLoteAutomaticoCriaERegistra)
{
    auto entrada = Entrada(5004);
    auto p1003 = Produto(1003);
    entrada->ConferirLote(1003, 5, 2, 0, taSomar, 0);
    auto lote = entrada->LocalizarLote(*p1003, 2, "", "03/11/2036");
    ASSERT_TRUE(lote);
    EXPECT_EQ(lote->Codigo(), 5);

    lote = entrada->LocalizarLote(*p1003, 5, "", "01/01/2030");
    ASSERT_TRUE(lote);
    EXPECT_GT(lote->Codigo(), 18);
    EXPECT_EQ(lote->Lote(), "361205");
    EXPECT_EQ(lote->DataVencimento().date(), QDate(2036, 12, 5));
    EXPECT_EQ(Contar("SELECT qtEntrada FROM tbEntradaConferenciaLote WHERE cdEntrada = 5004 AND cdLote = :l "
                     "AND cdUsuario = 5",
                     {{"l", lote->Codigo()}}),
              0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM tbEntradaConferenciaLote WHERE cdEntrada = 5004 AND cdLote = :l",
                     {{"l", lote->Codigo()}}),
              1);

    // Product 1012 already holds more than its invoice: no lot is left behind.
    auto p1012 = Produto(1012);
    entrada->ConferirLote(1012, 18, 2, 24, taSomar, 0);
    Cnt().Executar("UPDATE tbEntradaProduto SET qtNotaFiscal = 20 WHERE cdEntrada = 5004 AND cdProduto = 1012");
    EXPECT_EQ(Erro([&] { entrada->LocalizarLote(*p1012, 2, "", "01/01/2030"); }),
              "[TEntrada] Quantidade do Lote inválida!\r\nA quantidade total dos Lotes está acima da quantidade do "
              "Produto.");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1012"), 1);
}

// Controlled-product procedure on ("1" or "2") and a controlled product or
// one without picking address in the receipt (or the product asked for).
TEST_P(EntradaLotesTeste, CheckControleSNGPC)
{
    struct TCaso {
        QVariant parametro;
        int entrada;
        qint64 produto;
        bool esperado;
    };
    const QList<TCaso> casos{
        {"1", 5005, 0, true},      // 1006 has no picking address, though not controlled
        {"2", 5005, 0, true},      {"1", 5005, 1001, false}, {"1", 5002, 1007, true},
        {"1", 5001, 0, false},     // every product at a picking address outside the controlled sector
        {"1", 5003, 1004, true},   // controlled
        {"1", 5006, 0, false},     {"0", 5001, 0, false},    {"abc", 5001, 0, false},
        {QVariant(), 5001, 0, false},
        {"1", 5001, 3000000000LL, false},  // a product code beyond 32 bits is a code like any other
    };
    for (const TCaso& c : casos) {
        Parametro(c.parametro);
        EXPECT_EQ(TEntrada::CheckControleSNGPC(c.entrada, c.produto), c.esperado)
            << c.parametro.toString().toStdString() << " " << c.entrada << " " << c.produto;
    }
    Cnt().Executar("DELETE FROM tbParametro WHERE nmParametro = 'SNGPC_Confronta_Quantidade_Lote_Venda'");
    EXPECT_FALSE(TEntrada::CheckControleSNGPC(5001, 0));
}

// Open receipts' controlled lots from the working tally (every user summed);
// marking a printed label marks every user's row of the lot.
TEST_P(EntradaLotesTeste, EtiquetasDeControladosDasEntradasAbertas)
{
    auto e5003 = Entrada(5003);
    e5003->ConferirLote(1004, 7, 2, 10, taSomar, 0);
    e5003->ConferirLote(1004, 7, 3, 5, taSomar, 0);
    e5003->ConferirLote(1005, 9, 2, 4, taSomar, 0);
    e5003->ConferirLote(1010, 16, 2, 3, taSomar, 0);  // not controlled
    Entrada(5011)->ConferirLote(1004, 6, 2, 8, taSomar, 0);
    const QDate nenhuma;

    EXPECT_EQ(Etiquetas(TEntrada::EtqControlados(0, 5003, nenhuma, nenhuma, "")),
              (QStringList{"1004:5003:7:15:0", "1005:5003:9:4:0"}));
    TEntrada::SavePrinEtqSNGPC(5003, 7);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM tbEntradaConferenciaLote WHERE cdEntrada = 5003 AND PrintEan = 1"), 2);
    EXPECT_EQ(Etiquetas(TEntrada::EtqControlados(1004, 0, nenhuma, nenhuma, "")),
              (QStringList{"1004:5011:6:8:0", "1004:5003:7:15:1"}));  // AN26K01, AN26K02
    EXPECT_EQ(Etiquetas(TEntrada::EtqControlados(0, 0, nenhuma, nenhuma, "000045300")),
              QStringList{"1004:5011:6:8:0"});
    // The invoice is a value, never part of the statement.
    EXPECT_TRUE(TEntrada::EtqControlados(0, 0, nenhuma, nenhuma, "0' OR '1' = '1").IsEmpty());
    // A longer number is another invoice, not the one its first characters spell.
    Cnt().Executar("UPDATE tbEntrada SET nrNotaFiscal = '123456789012345' WHERE cdEntrada = 5011");
    EXPECT_EQ(Etiquetas(TEntrada::EtqControlados(0, 0, nenhuma, nenhuma, "123456789012345")),
              QStringList{"1004:5011:6:8:0"});
    EXPECT_TRUE(TEntrada::EtqControlados(0, 0, nenhuma, nenhuma, "1234567890123456").IsEmpty());
    // An end date alone filters open receipts by their (empty) closing date.
    EXPECT_TRUE(TEntrada::EtqControlados(0, 0, nenhuma, QDate(2026, 12, 31), "").IsEmpty());
    const TDataPacket p = TEntrada::EtqControlados(0, 5003, nenhuma, nenhuma, "");
    EXPECT_EQ(p.Valor(0, "NmLote").toString(), "AN26K02");
    EXPECT_EQ(p.Valor(0, "DtVencimento").toDateTime().date(), QDate(2028, 9, 20));
}

// With a start date the lots come from the final tally of the receipts closed
// in the period, the end day included.
TEST_P(EntradaLotesTeste, EtiquetasDeControladosDasEntradasFechadas)
{
    Cnt().Executar("INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) VALUES (5003, 7, 2, 100)");
    Cnt().Executar("INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) VALUES (5003, 16, 2, 40)");
    Cnt().Executar("UPDATE tbEntrada SET cdEntradaStatus = 2, dtConferencia = :d WHERE cdEntrada = 5003",
                   {{"d", QDateTime(QDate(2026, 12, 5), QTime(17, 30))}});
    const QDate dia(2026, 12, 5);
    EXPECT_EQ(Etiquetas(TEntrada::EtqControlados(0, 0, dia, dia, "")), QStringList{"1004:5003:7:100:0"});
    EXPECT_EQ(Etiquetas(TEntrada::EtqControlados(1004, 5003, dia.addDays(-3), QDate(), "000045210")),
              QStringList{"1004:5003:7:100:0"});
    EXPECT_TRUE(TEntrada::EtqControlados(0, 0, dia.addDays(1), QDate(), "").IsEmpty());
    EXPECT_TRUE(TEntrada::EtqControlados(0, 0, dia.addDays(-3), dia.addDays(-1), "").IsEmpty());
    EXPECT_TRUE(TEntrada::EtqControlados(0, 0, QDate(), QDate(), "").IsEmpty());
}

// Lots with waiting-area or address stock, both summed.
TEST_P(EntradaLotesTeste, EtiquetasDoEstoque)
{
    EXPECT_EQ(Etiquetas(TEntrada::EtqControladosEstoque(1004)), QStringList{"1004:0:6:40:1"});
    EXPECT_EQ(Etiquetas(TEntrada::EtqControladosEstoque(1001)), (QStringList{"1001:0:1:48:1", "1001:0:2:138:1"}));
    EXPECT_TRUE(TEntrada::EtqControladosEstoque(1012).IsEmpty());
}

// While the log runs at debug level the last statement is left in the
// current folder.
TEST_P(EntradaLotesTeste, EtqControladosDeixaOComandoEmDepuracao)
{
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(Pasta());
    TLoggerSingleton::ObterInstancia().SetLogLevel(llInfo);
    TEntrada::EtqControlados(0, 5003, QDate(), QDate(), "");
    EXPECT_FALSE(QFile::exists("EtqControlados.Sql"));
    TLoggerSingleton::ObterInstancia().SetLogLevel(llDebug);
    TEntrada::EtqControlados(0, 5003, QDate(), QDate(), "123");
    QFile f("EtqControlados.Sql");
    const bool aberto = f.open(QIODevice::ReadOnly);
    const QString texto = QString::fromUtf8(f.readAll());
    TLoggerSingleton::ObterInstancia().SetLogLevel(llInfo);
    QDir::setCurrent(anterior);
    ASSERT_TRUE(aberto);
    EXPECT_TRUE(texto.contains("tbEntradaConferenciaLote"));
    EXPECT_TRUE(texto.contains(":pNrFiscal = 123"));
}

INSTANCIAR_NOS_MOTORES(EntradaLotesTeste);
