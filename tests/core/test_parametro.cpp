#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "core/uTParametro.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>

namespace {
QString Log()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    return f.open(QIODevice::ReadOnly) ? Cp1252::Decodificar(f.readAll()) : QString();
}

// A packet as the parameter window hands it back: every parameter, a few edited.
TDataPacket Editado(const QMap<QString, QString>& novos)
{
    TDataPacket p = TParametro::AtualizarParametros();
    for (auto& l : p.Linhas())
        if (novos.contains(l[1].toString()))
            l[2] = novos[l[1].toString()];
    return p;
}

THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetCodigoFuncao(4);
    h.SetEstacao(QStringLiteral("EST01"));
    h.SetModulo(QStringLiteral("Entrada"));
    h.SetVersao(QStringLiteral("4.11.38.1"));
    h.SetCodigoRegistro(77);
    return h;
}
}  // namespace

class ParametroTeste : public BancoTeste {
protected:
    QStringList Coluna(const QString& sql)
    {
        QStringList r;
        const TDataPacket p = Cnt().Consultar(sql);
        for (int i = 0; i < p.RecordCount(); ++i)
            r << (p.Valor(i, 0).isNull() ? QStringLiteral("null") : p.Valor(i, 0).toString());
        return r;
    }
    QString Valor(const QString& nome)
    {
        return Cnt().Escalar(QStringLiteral("SELECT vlParametro FROM tbParametro WHERE nmParametro = :p"), {{"p", nome}}).toString();
    }
};

TEST_P(ParametroTeste, PegarParametroLeOValorEmCadaChamada)
{
    EXPECT_EQ(TParametro::PegarParametro(QStringLiteral("AnoVencProdCtrlEntr")), QStringLiteral("2"));
    EXPECT_EQ(TParametro::PegarParametro(QStringLiteral("anovencprodctrlentr")), QStringLiteral("2")) << "nome sem caixa";
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = NULL WHERE nmParametro = 'AnoVencProdCtrlEntr'"));
    EXPECT_EQ(TParametro::PegarParametro(QStringLiteral("AnoVencProdCtrlEntr")), QString());
}

TEST_P(ParametroTeste, ParametroAusenteGeraMensagemSemPrefixoELogComPrefixo)
{
    try {
        TParametro::PegarParametro(QStringLiteral("Não Existe"));
        FAIL() << "devia recusar";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Parâmetro \"Não Existe\" não encontrado!"));
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("[ERROR] [TParametro] Parâmetro \"Não Existe\" não encontrado!")));
}

TEST_P(ParametroTeste, SalvarParametrosGravaOsAlteradosComHistoricoENovaValidadePadrao)
{
    const QStringList produtosAntes = Coluna(QStringLiteral("SELECT ValidadeMinimaEntrada FROM tbProduto ORDER BY cdProduto"));
    THistorico h = Historico();
    TParametro::SalvarParametros(Editado({{QStringLiteral("entValidadeMinimaPadrao"), QStringLiteral("9")},
                                          {QStringLiteral("endMascaraPallet"), QStringLiteral("99.99")}}),
                                 h);
    EXPECT_EQ(Valor(QStringLiteral("entValidadeMinimaPadrao")), QStringLiteral("9"));
    EXPECT_EQ(Valor(QStringLiteral("endMascaraPallet")), QStringLiteral("99.99"));
    // Suppliers and products on the old default (6) or on none follow; the others keep theirs.
    EXPECT_EQ(Coluna(QStringLiteral("SELECT ValidadeMinima FROM tbFornecedor ORDER BY cdFornecedor")),
              QStringList({"9", "4", "12", "9", "9"}));
    QStringList produtosEsperados;
    for (const QString& v : produtosAntes)
        produtosEsperados << (v == QLatin1String("6") || v == QLatin1String("null") ? QStringLiteral("9") : v);
    EXPECT_EQ(Coluna(QStringLiteral("SELECT ValidadeMinimaEntrada FROM tbProduto ORDER BY cdProduto")), produtosEsperados);
    // One history row per change, in code order, record code 0.
    EXPECT_EQ(Coluna(QStringLiteral("SELECT Observacao FROM tbHistorico WHERE cdRegistro = 0 AND cdFuncao = 4 ORDER BY cdHistorico")),
              QStringList({QStringLiteral("Alterado o valor do parâmetro \"endMascaraPallet\""),
                           QStringLiteral("Alterado o valor do parâmetro \"entValidadeMinimaPadrao\"")}));
    EXPECT_EQ(h.CodigoRegistro(), 0);
}

TEST_P(ParametroTeste, SalvarParametrosSemAlteracaoNaoGravaNada)
{
    THistorico h = Historico();
    TParametro::SalvarParametros(Editado({}), h);
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico WHERE cdRegistro = 0")).toInt(), 0);
    EXPECT_FALSE(Cnt().EmTransacao());
}

TEST_P(ParametroTeste, ErroEmUmParametroDesfazTodos)
{
    THistorico h = Historico();
    try {
        TParametro::SalvarParametros(Editado({{QStringLiteral("endMascaraPallet"), QStringLiteral("99.99")},
                                              {QStringLiteral("saiValidadeMinimaPadrao"), QStringLiteral("três")}}),
                                     h);
        FAIL() << "devia recusar";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("O valor do parâmetro \"saiValidadeMinimaPadrao\" deve ser um número inteiro."));
        EXPECT_TRUE(Log().contains(QStringLiteral("[ERROR] ") + e.Mensagem()));
    }
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Valor(QStringLiteral("endMascaraPallet")), QStringLiteral("99.999.999;0;_"));
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico WHERE cdRegistro = 0")).toInt(), 0);
}

// The scrambled password holds U+0000 for every "3": it must survive the text column.
TEST_P(ParametroTeste, SenhaSMTPGuardadaEmbaralhadaELidaClara)
{
    const QString senha = QStringLiteral("s3nh@ç3");
    THistorico h = Historico();
    TParametro::SalvarParametros(Editado({{QStringLiteral("intSMTPSenha"), senha}}), h);
    const QString guardado = Valor(QStringLiteral("intSMTPSenha"));
    EXPECT_TRUE(guardado.startsWith(QLatin1String("hex:"))) << guardado.toStdString();
    EXPECT_EQ(TParametro::LerTextoEmbaralhado(guardado), EmbaralharTexto(senha));
    const TDataPacket p = TParametro::AtualizarParametros();
    for (int i = 0; i < p.RecordCount(); ++i)
        if (p.Valor(i, QStringLiteral("nmParametro")).toString() == QLatin1String("intSMTPSenha")) {
            EXPECT_EQ(p.Valor(i, QStringLiteral("vlParametro")).toString(), senha);
            EXPECT_EQ(p.Valor(i, QStringLiteral("vlAntigo")).toString(), senha);
        }
}

TEST(ParametroTextoEmbaralhado, ValorAntigoSemPrefixoELidoComoEsta)
{
    for (const QString& v : {QString(), QStringLiteral("abc"), QStringLiteral("hex:zz12"), QStringLiteral("hex:123")})
        EXPECT_EQ(TParametro::LerTextoEmbaralhado(v), v);
    EXPECT_EQ(TParametro::GuardarTextoEmbaralhado(QString()), QString());
    EXPECT_EQ(TParametro::GuardarTextoEmbaralhado(QStringLiteral("A") + QChar(0)), QStringLiteral("hex:41000000"));
}

TEST_P(ParametroTeste, SalvarDestinatariosTrocaALista)
{
    TDataPacket lista({Campo(QStringLiteral("nmEmail"), TFieldType::ftString)});
    lista.AdicionarLinha({QStringLiteral("b@x.com")});
    lista.AdicionarLinha({QStringLiteral("a@x.com")});
    TParametro::SalvarDestinatarios(lista);
    const TDataPacket p = TParametro::ListarDestinatarios();
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmEmail")).toString(), QStringLiteral("b@x.com"));
    EXPECT_EQ(p.Valor(1, QStringLiteral("nmEmail")).toString(), QStringLiteral("a@x.com"));

    // A failing row keeps the old list whole.
    TDataPacket ruim({Campo(QStringLiteral("nmEmail"), TFieldType::ftString)});
    ruim.AdicionarLinha({QStringLiteral("c@x.com")});
    ruim.AdicionarLinha({QVariant()});
    EXPECT_THROW(TParametro::SalvarDestinatarios(ruim), EErro);
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Coluna(QStringLiteral("SELECT nmEmail FROM tbParametroIntegracaoEmail ORDER BY cdEmail")),
              QStringList({"b@x.com", "a@x.com"}));
}

INSTANCIAR_NOS_MOTORES(ParametroTeste);
