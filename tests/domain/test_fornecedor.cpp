#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTFabricante.h"
#include "domain/inventory/uTFornecedor.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>
#include <algorithm>

namespace {
QString Log()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    return f.open(QIODevice::ReadOnly) ? Cp1252::Decodificar(f.readAll()) : QString();
}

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

QList<int> Codigos(const TDataPacket& p, const QString& campo)
{
    QList<int> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, campo).toInt();
    std::sort(r.begin(), r.end());
    return r;
}

THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetCodigoFuncao(4);
    h.SetEstacao(QStringLiteral("ESTACAO-FORNECEDOR"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

const QString kFornecedorInvalido = QStringLiteral("Código do Fornecedor inválido!");
}  // namespace

class FornecedorTeste : public BancoTeste {
protected:
    QVariant ValidadeProduto(qint64 cdProduto)
    {
        return Cnt().Escalar(QStringLiteral("SELECT ValidadeMinimaEntrada FROM tbProduto WHERE cdProduto = :p"),
                             {{"p", cdProduto}});
    }
    void DefinirValidadeProduto(qint64 cdProduto, const QVariant& v)
    {
        Cnt().Executar(QStringLiteral("UPDATE tbProduto SET ValidadeMinimaEntrada = CAST(:v AS INTEGER) "
                                      "WHERE cdProduto = :p"),
                       {{"v", v}, {"p", cdProduto}});
    }
    QVariant ValidadeFornecedor(int cdFornecedor)
    {
        return Cnt().Escalar(QStringLiteral("SELECT ValidadeMinima FROM tbFornecedor WHERE cdFornecedor = :p"),
                             {{"p", cdFornecedor}});
    }
    int Historicos()
    {
        return Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico"), {}).toInt();
    }
};

TEST_P(FornecedorTeste, PesquisarPorCodigoENome)
{
    // A supplier without a name never matches; code 11 shows that "1" matches exactly.
    Cnt().Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                  "VALUES (6, NULL, 3), (11, 'Atacado Onze', NULL)"));
    const struct {
        QString codigo, nome;
        QList<int> esperado;
    } casos[] = {
        {"", "", {1, 2, 3, 4, 5, 11}},
        {"  ", "", {1, 2, 3, 4, 5, 11}},
        {"1", "", {1}},
        {"6", "", {}},
        {"", "ltda", {1, 3}},
        {"", "LABORATÓRIO", {3}},
        {"", "indústria e", {4}},
        {"1", "Boa", {}},
        {"%1", "", {1, 11}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Codigos(TFornecedor::Pesquisar(c.codigo, c.nome), "cdFornecedor"), c.esperado)
            << c.codigo.toStdString() << " / " << c.nome.toStdString();

    const TDataPacket p = TFornecedor::Pesquisar("2", "");
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "nmFornecedor").toString(), "Comercial Boa Safra S.A.");
    EXPECT_EQ(p.Valor(0, "ValidadeMinima").toInt(), 4);
}

TEST_P(FornecedorTeste, PegarFornecedor)
{
    const auto f = TFornecedor::PegarFornecedor(3);
    EXPECT_EQ(f->Codigo(), 3);
    EXPECT_EQ(f->Nome(), "Laboratório Vale Verde Ltda");
    EXPECT_EQ(f->ValidadeMinima(), 12);
    EXPECT_EQ(TFornecedor::PegarFornecedor(5)->ValidadeMinima(), 0);  // none stored

    EXPECT_EQ(Erro([] { TFornecedor::PegarFornecedor(99); }), kFornecedorInvalido);
    EXPECT_TRUE(Log().contains("[TFornecedor] " + kFornecedorInvalido));
}

TEST_P(FornecedorTeste, SalvarLevaValidadeAosProdutosQueSeguiamOFornecedor)
{
    // Supplier 1 (6 months) delivered 1001, 1002, 1006 and 1008; 1007 and 1009 came from others.
    DefinirValidadeProduto(1002, 8);
    DefinirValidadeProduto(1006, QVariant());
    TFornecedor f(1, "Distribuidora Horizonte Ltda", 4);
    THistorico h = Historico();
    f.Salvar(h);

    EXPECT_EQ(ValidadeFornecedor(1).toInt(), 4);
    EXPECT_EQ(ValidadeProduto(1001).toInt(), 4);
    EXPECT_EQ(ValidadeProduto(1002).toInt(), 8);   // set apart from the supplier
    EXPECT_EQ(ValidadeProduto(1006).toInt(), 4);   // had none
    EXPECT_EQ(ValidadeProduto(1008).toInt(), 4);   // had none
    EXPECT_EQ(ValidadeProduto(1009).toInt(), 6);   // never received from supplier 1
    EXPECT_EQ(ValidadeProduto(1007).toInt(), 6);
    const TDataPacket hist = Cnt().Consultar(
        QStringLiteral("SELECT cdRegistro, Observacao FROM tbHistorico WHERE Estacao = 'ESTACAO-FORNECEDOR'"));
    ASSERT_EQ(hist.RecordCount(), 1);
    EXPECT_EQ(hist.Valor(0, "cdRegistro").toInt(), 1);
    EXPECT_EQ(hist.Valor(0, "Observacao").toString(), "Alteração do Cadastro do Fornecedor");
    EXPECT_FALSE(Cnt().EmTransacao());
}

TEST_P(FornecedorTeste, SalvarSemValidadeAnteriorSoMudaProdutosSemValidade)
{
    // Supplier 5 has none; it delivered 1002, 1007, 1009 and 1011 (all 6 months).
    DefinirValidadeProduto(1011, QVariant());
    TFornecedor f(5, "Rede Serra Azul de Farmácias", 9);
    THistorico h = Historico();
    f.Salvar(h);

    EXPECT_EQ(ValidadeFornecedor(5).toInt(), 9);
    EXPECT_EQ(ValidadeProduto(1011).toInt(), 9);
    for (qint64 p : {1002, 1007, 1009})
        EXPECT_EQ(ValidadeProduto(p).toInt(), 6) << p;
    EXPECT_TRUE(ValidadeProduto(1003).isNull());  // never received from supplier 5
}

TEST_P(FornecedorTeste, SalvarRecusadoNaoGravaNada)
{
    const int antes = Historicos();
    THistorico h = Historico();
    EXPECT_EQ(Erro([&] { TFornecedor(99, "Ninguém", 4).Salvar(h); }), "[TFornecedor] " + kFornecedorInvalido);
    EXPECT_EQ(Historicos(), antes);

    // A failure after the supplier and its products were written takes them back.
    Cnt().ExecutarScript(QStringLiteral("DROP TABLE tbHistorico"));
    const QString erro = Erro([&] { TFornecedor(1, "Distribuidora Horizonte Ltda", 4).Salvar(h); });
    EXPECT_TRUE(erro.startsWith("[TFornecedor] ")) << erro.toStdString();
    EXPECT_FALSE(erro.startsWith("[TFornecedor] [TFornecedor]"));
    EXPECT_EQ(ValidadeFornecedor(1).toInt(), 6);
    EXPECT_EQ(ValidadeProduto(1001).toInt(), 6);
    EXPECT_FALSE(Cnt().EmTransacao());
}

TEST_P(FornecedorTeste, PesquisarFabricante)
{
    const struct {
        QString nome;
        QList<int> esperado;
    } casos[] = {
        {"", {1, 2, 3, 4, 5}},
        {"   ", {1, 2, 3, 4, 5}},
        {"clar", {3, 4}},
        {"CLARA", {3}},
        {"QUÍMICA", {2}},
        {"inexistente", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Codigos(TFabricante::Pesquisar(c.nome), "cdFabricante"), c.esperado) << c.nome.toStdString();
}

TEST_P(FornecedorTeste, PegarFabricante)
{
    const auto f = TFabricante::PegarFabricante("2");
    EXPECT_EQ(f->Codigo(), 2);
    EXPECT_EQ(f->Nome(), "Química Primavera");

    const struct {
        QString codigo, mensagem;
    } casos[] = {
        {"12a", "Código do Fabricante inválido!"},
        {"", "Código do Fabricante inválido!"},
        {"99", "Fabricante não encontrado!"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Erro([&] { TFabricante::PegarFabricante(c.codigo); }), c.mensagem) << c.codigo.toStdString();
        EXPECT_TRUE(Log().contains("[TFabricante] " + c.mensagem));
    }
}

INSTANCIAR_NOS_MOTORES(FornecedorTeste);
