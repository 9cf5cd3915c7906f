#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTEstoqueCrossDocking.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTEstoqueExpedicao.h"
#include "domain/inventory/uTEstoqueProducao.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "tests/support/uBancoTeste.h"

#include <optional>

namespace {
// Lot 3 and address 8 hold no stock in the demo data.
const int kLoteLivre = 3;
const int kEnderecoLivre = 8;
const int kMotivo = 2;

enum class TEstado { Espera, CrossDocking, Segregado, Producao, Expedicao };

struct TCasoSalvar {
    const char* nome;
    TEstado estado;
    std::optional<int> inicial;  // the row before the change; none: no row
    int mudanca;
    std::optional<int> esperado;  // the row after; none: no row
};

QString Tabela(TEstado e)
{
    switch (e) {
    case TEstado::Espera: return QStringLiteral("tbEstoqueEspera");
    case TEstado::CrossDocking: return QStringLiteral("tbEstoqueCrossDocking");
    case TEstado::Segregado: return QStringLiteral("tbEstoqueSegregado");
    case TEstado::Producao: return QStringLiteral("tbEstoqueProducao");
    case TEstado::Expedicao: return QStringLiteral("tbEstoqueExpedicao");
    }
    return {};
}

QString Chave(TEstado e)
{
    switch (e) {
    case TEstado::Segregado: return QStringLiteral("cdLote = :pLote AND cdSegregadoMotivo = :pMotivo");
    case TEstado::Producao: return QStringLiteral("cdLote = :pLote AND cdEndereco = :pEndereco");
    default: return QStringLiteral("cdLote = :pLote");
    }
}

void Salvar(TEstado e, int qtd)
{
    switch (e) {
    case TEstado::Espera: TEstoqueEspera::Salvar(kLoteLivre, qtd); break;
    case TEstado::CrossDocking: TEstoqueCrossDocking::Salvar(kLoteLivre, qtd); break;
    case TEstado::Segregado: TEstoqueSegregado::Salvar(kLoteLivre, kMotivo, qtd); break;
    case TEstado::Producao: TEstoqueProducao::Salvar(kEnderecoLivre, kLoteLivre, qtd); break;
    case TEstado::Expedicao: TEstoqueExpedicao::Salvar(kLoteLivre, qtd); break;
    }
}

const TCasoSalvar kCasos[] = {
    {"EsperaNovaPositiva", TEstado::Espera, std::nullopt, 10, 10},
    {"EsperaZerada", TEstado::Espera, 10, -10, std::nullopt},
    {"EsperaNovaNegativa", TEstado::Espera, std::nullopt, -3, std::nullopt},
    {"EsperaNovaZero", TEstado::Espera, std::nullopt, 0, std::nullopt},
    {"EsperaNegativa", TEstado::Espera, 5, -7, -2},
    {"ExpedicaoNovaPositiva", TEstado::Expedicao, std::nullopt, 10, 10},
    {"ExpedicaoZerada", TEstado::Expedicao, 10, -10, std::nullopt},
    {"ExpedicaoNovaNegativa", TEstado::Expedicao, std::nullopt, -3, std::nullopt},
    {"ExpedicaoNegativa", TEstado::Expedicao, 5, -7, -2},
    {"ProducaoNovaNegativa", TEstado::Producao, std::nullopt, -4, -4},
    {"ProducaoNovaZero", TEstado::Producao, std::nullopt, 0, 0},
    {"ProducaoZerada", TEstado::Producao, 8, -8, std::nullopt},
    {"ProducaoSoma", TEstado::Producao, 8, 2, 10},
    {"CrossDockingNovaZero", TEstado::CrossDocking, std::nullopt, 0, std::nullopt},
    {"CrossDockingNovaNegativa", TEstado::CrossDocking, std::nullopt, -2, -2},
    {"CrossDockingZerada", TEstado::CrossDocking, 24, -24, std::nullopt},
    {"CrossDockingSoma", TEstado::CrossDocking, 24, 1, 25},
    {"SegregadoNovaNegativa", TEstado::Segregado, std::nullopt, -2, -2},
    {"SegregadoZerado", TEstado::Segregado, 4, -4, std::nullopt},
    {"SegregadoSoma", TEstado::Segregado, 4, 3, 7},
};
}  // namespace

class EstoqueSalvarTeste : public BancoTeste {
protected:
    TParams ParamsChave() const
    {
        return {{"pLote", kLoteLivre}, {"pMotivo", kMotivo}, {"pEndereco", kEnderecoLivre}};
    }
    void CriarLinha(TEstado e, int qtd)
    {
        switch (e) {
        case TEstado::Segregado:
            Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) "
                                          "VALUES (:pLote, :pMotivo, :pQtd)"),
                           {{"pLote", kLoteLivre}, {"pMotivo", kMotivo}, {"pQtd", qtd}});
            break;
        case TEstado::Producao:
            Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote) "
                                          "VALUES (:pEndereco, :pLote, :pQtd)"),
                           {{"pEndereco", kEnderecoLivre}, {"pLote", kLoteLivre}, {"pQtd", qtd}});
            break;
        default:
            Cnt().Executar(QStringLiteral("INSERT INTO %1 (cdLote, qtLote) VALUES (:pLote, :pQtd)").arg(Tabela(e)),
                           {{"pLote", kLoteLivre}, {"pQtd", qtd}});
        }
    }
    std::optional<int> Quantidade(TEstado e)
    {
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT qtLote FROM %1 WHERE %2").arg(Tabela(e), Chave(e)), ParamsChave());
        if (p.IsEmpty())
            return std::nullopt;
        return p.Valor(0, 0).toInt();
    }
    QVariant Valor(const QString& sql, const TParams& params = {})
    {
        return Cnt().Escalar(sql, params);
    }
};

TEST_P(EstoqueSalvarTeste, CadaEstadoSegueSuaRegraDeLinhas)
{
    for (const TCasoSalvar& c : kCasos) {
        SCOPED_TRACE(c.nome);
        Cnt().Executar(QStringLiteral("DELETE FROM %1 WHERE cdLote = :pLote").arg(Tabela(c.estado)),
                       {{"pLote", kLoteLivre}});
        if (c.inicial)
            CriarLinha(c.estado, *c.inicial);
        Salvar(c.estado, c.mudanca);
        EXPECT_EQ(Quantidade(c.estado), c.esperado);
    }
}

TEST_P(EstoqueSalvarTeste, DataDeEntradaSoNaCriacaoDaLinha)
{
    const QDateTime criacao(QDate(2026, 12, 1), QTime(9, 15, 30, 250));
    TRelogio::DefinirFonte([&] { return criacao; });
    TEstoqueEspera::Salvar(kLoteLivre, 10);
    TEstoqueProducao::Salvar(kEnderecoLivre, kLoteLivre, 10);
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(17, 0)); });
    TEstoqueEspera::Salvar(kLoteLivre, 5);
    TEstoqueProducao::Salvar(kEnderecoLivre, kLoteLivre, 5);

    const TFieldDefs campos{Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)};
    for (const QString& tabela : {QStringLiteral("tbEstoqueEspera"), QStringLiteral("tbEstoqueProducao")}) {
        SCOPED_TRACE(tabela.toStdString());
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT qtLote, dtEntrada FROM %1 WHERE cdLote = :pLote").arg(tabela),
            {{"pLote", kLoteLivre}}, campos);
        ASSERT_EQ(p.RecordCount(), 1);
        EXPECT_EQ(p.Valor(0, "qtLote").toInt(), 15);
        EXPECT_EQ(p.Valor(0, "dtEntrada").toDateTime(), criacao);
    }
}

TEST_P(EstoqueSalvarTeste, SegregadoRemoveAsLinhasZeradasDoLoteSo)
{
    // Lot 14 holds 2 under reason 1; a forgotten zero row of the same lot and
    // one of another lot.
    for (const int lote : {14, 15})
        Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) "
                                      "VALUES (:pLote, 3, 0)"),
                       {{"pLote", lote}});
    TEstoqueSegregado::Salvar(14, 1, -2);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueSegregado WHERE cdLote = 14")).toInt(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueSegregado WHERE cdLote = 15")).toInt(), 1);
}

// The movement joins its transaction: what the stock classes wrote goes back
// with the caller's rollback, also after one of them failed.
TEST_P(EstoqueSalvarTeste, FalhaDentroDaTransacaoDoChamadorVoltaTudo)
{
    QString erro;
    {
        TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
        TEstoqueEspera::Salvar(1, -5);
        TEstoqueProducao::Salvar(kEnderecoLivre, 1, 5);
        try {
            TEstoqueSegregado::Salvar(1, 999, 5);  // no such reason
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        EXPECT_TRUE(t.Iniciou());
    }
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.startsWith(QStringLiteral("[TEstoque"))) << erro.toStdString();
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1")).toInt(), 30);
    EXPECT_TRUE(
        Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 1 AND cdEndereco = 8")).isNull());
}

TEST_P(EstoqueSalvarTeste, SozinhoConfirmaOuDesfazOQueComecou)
{
    TEstoqueCrossDocking::Salvar(kLoteLivre, 7);
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Valor(QStringLiteral("SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 3")).toInt(), 7);

    EXPECT_THROW(TEstoqueExpedicao::Salvar(999, 4), EErro);  // no such lot
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueExpedicao")).toInt(), 0);
}

INSTANCIAR_NOS_MOTORES(EstoqueSalvarTeste);
