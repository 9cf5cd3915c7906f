#include "core/uClientDataSet.h"
#include "core/uExpressaoFiltro.h"
#include "core/uErro.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Six lots: accents and letter case in the names, nulls in lot, date and address.
TDataPacket Lotes()
{
    TDataPacket p({Campo("cdProduto", TFieldType::ftInteger), Campo("nmProduto", TFieldType::ftString),
                   Campo("cdLote", TFieldType::ftString), Campo("dtVencimento", TFieldType::ftDate),
                   Campo("qtLote", TFieldType::ftFloat), Campo("Ativo", TFieldType::ftInteger),
                   Campo("nmEndereco", TFieldType::ftString)});
    const QVariant nulo;
    p.AdicionarLinha({1, "Dipirona", "L2", QDate(2025, 3, 10), 10.5, 1, "A.01.01"});
    p.AdicionarLinha({2, "água d'ouro", "L1", QDate(2024, 12, 1), 3.0, 0, nulo});
    p.AdicionarLinha({3, "Amoxicilina", "L3", nulo, 0.0, 1, ""});
    p.AdicionarLinha({4, "Ácido fólico", "L1", QDate(2025, 1, 15), 7.25, 1, "B.02.03"});
    p.AdicionarLinha({5, "Zinco", nulo, QDate(2026, 6, 30), 100.0, 0, "C.01.01"});
    p.AdicionarLinha({6, "amoxicilina", "L0", QDate(2025, 1, 15), 1.0, 1, nulo});
    return p;
}

// The product codes the cursor walks through, first to last.
QList<int> Codigos(TClientDataSet& cds)
{
    QList<int> r;
    for (cds.First(); !cds.Eof(); cds.Next())
        r.append(cds.AsInteger("cdProduto"));
    return r;
}

class ClientDataSetTeste : public ::testing::Test {
protected:
    void SetUp() override { cds.CarregarPacote(Lotes()); }
    TClientDataSet cds;
};

struct CasoFiltro {
    const char* expressao;
    QList<int> esperado;
};

class ClientDataSetFiltro : public ::testing::TestWithParam<CasoFiltro> {};

TEST_P(ClientDataSetFiltro, MostraSoAsLinhasQueAtendem)
{
    TClientDataSet cds;
    cds.CarregarPacote(Lotes());
    cds.SetFilter(QString::fromUtf8(GetParam().expressao));
    cds.SetFiltered(true);
    EXPECT_EQ(Codigos(cds), GetParam().esperado);
    EXPECT_EQ(cds.RecordCount(), GetParam().esperado.size());
}

INSTANTIATE_TEST_SUITE_P(
    Expressoes, ClientDataSetFiltro,
    ::testing::Values(CasoFiltro{"(Ativo = 1)", {1, 3, 4, 6}}, CasoFiltro{"", {1, 2, 3, 4, 5, 6}},
                      CasoFiltro{"Ativo = 1 AND qtLote > 5", {1, 4}},
                      CasoFiltro{"ativo=0 or CDPRODUTO >= 6", {2, 5, 6}},
                      CasoFiltro{"NOT (Ativo = 1)", {2, 5}},
                      CasoFiltro{"Ativo = 1 AND (cdLote = 'L0' OR cdLote = 'L2')", {1, 6}},
                      // A null address counts as blank, as the "products without picking address" filter needs.
                      CasoFiltro{"nmEndereco = ''", {2, 3, 6}}, CasoFiltro{"nmEndereco IS NULL", {2, 6}},
                      CasoFiltro{"nmEndereco = NULL", {2, 6}},
                      CasoFiltro{"nmEndereco IS NOT NULL AND nmEndereco <> ''", {1, 4, 5}},
                      CasoFiltro{"cdLote <> 'L1'", {1, 3, 5, 6}}, CasoFiltro{"nmProduto LIKE 'amox%'", {3, 6}},
                      CasoFiltro{"nmProduto NOT LIKE '%a'", {2, 4, 5}}, CasoFiltro{"nmProduto LIKE '_inco'", {5}},
                      CasoFiltro{"nmProduto = 'água d''ouro'", {2}}, CasoFiltro{"nmProduto = 'zinco'", {}},
                      CasoFiltro{"[nmProduto] = 'Zinco'", {5}}, CasoFiltro{"nmProduto > 'b'", {1, 5}},
                      CasoFiltro{"dtVencimento < '01/01/2025'", {2}},
                      CasoFiltro{"dtVencimento = '2025-01-15'", {4, 6}},
                      CasoFiltro{"dtVencimento >= '15/01/2025' AND dtVencimento <= '2025-03-10'", {1, 4, 6}},
                      CasoFiltro{"qtLote >= 7.25", {1, 4, 5}}, CasoFiltro{"-1 < qtLote", {1, 2, 3, 4, 5, 6}},
                      CasoFiltro{"qtLote = '3'", {2}},
                      CasoFiltro{"cdLote = 'L1' AND cdProduto IN (2, 4, 9)", {2, 4}},
                      CasoFiltro{"cdProduto NOT IN (1,2)", {3, 4, 5, 6}}, CasoFiltro{"Ativo", {1, 3, 4, 6}},
                      CasoFiltro{"cdProduto = NULL", {}}, CasoFiltro{"cdLote != NULL", {1, 2, 3, 4, 6}}));

class ClientDataSetFiltroInvalido : public ::testing::TestWithParam<const char*> {};

TEST_P(ClientDataSetFiltroInvalido, RecusaComMensagemClara)
{
    TClientDataSet cds;
    cds.CarregarPacote(Lotes());
    cds.SetFiltered(true);
    try {
        cds.SetFilter(QString::fromUtf8(GetParam()));
        FAIL() << "aceitou " << GetParam();
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Filtro inválido: "))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().endsWith(QString::fromUtf8(GetParam())));
    }
    EXPECT_EQ(cds.RecordCount(), 6);  // nothing filtered by the refused text
}

INSTANTIATE_TEST_SUITE_P(Expressoes, ClientDataSetFiltroInvalido,
                         ::testing::Values("(Ativo = 1", "Ativo = ", "Ativo == 1", "Ativo = 1 AND", "Ativo = 1)",
                                           "nmProduto = 'abc", "Ativo # 1", "IS NULL", "cdProduto IN 1",
                                           "cdProduto IN (1,", "cdLote IS 5", "[nmProduto = 1", "1.2.3 = qtLote",
                                           "NOT", "nmProduto LIKE", "Ativo NOT 1", "Inexistente = 1",
                                           "dtVencimento = 'ontem'", "qtLote > 'muito'"));

TEST(ExpressaoFiltro, AninhamentoEEncadeamentoSemLimiteSaoRecusadosComMensagemClara)
{
    struct Caso {
        const char* nome;
        QString texto;
        QString motivo;
    };
    const auto encadeado = [](int termos, const char* ligacao) {
        QStringList t;
        for (int i = 0; i < termos; ++i)
            t << QStringLiteral("cdProduto = %1").arg(i);
        return t.join(QLatin1String(ligacao));
    };
    const Caso casos[] = {
        {"parênteses", QString(68874, u'(') + QStringLiteral("Ativo = 1") + QString(68874, u')'),
         QStringLiteral("parênteses ou NOT aninhados além de 200 níveis")},
        {"NOT", QStringLiteral("NOT ").repeated(50000) + QStringLiteral("Ativo"),
         QStringLiteral("parênteses ou NOT aninhados além de 200 níveis")},
        {"AND", encadeado(50000, " AND "), QStringLiteral("condição com mais de 1000 termos encadeados")},
        {"OR", encadeado(50000, " OR "), QStringLiteral("condição com mais de 1000 termos encadeados")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            TExpressaoFiltro::Analisar(c.texto);
            ADD_FAILURE() << "aceitou";
        } catch (const EErro& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Filtro inválido: ") + c.motivo))
                << e.Mensagem().left(300).toStdString();
            EXPECT_LT(e.Mensagem().size(), 400) << "o texto enorme não vai inteiro à mensagem";
        }
    }
    // Within the limits the condition is read and tested as always.
    TExpressaoFiltro e = TExpressaoFiltro::Analisar(QString(200, u'(') + encadeado(900, " OR ") + QString(200, u')'));
    TFieldDefs campos;
    TFieldDef cd;
    cd.Name = QStringLiteral("cdProduto");
    cd.DataType = TFieldType::ftInteger;
    campos << cd;
    e.Vincular(campos);
    EXPECT_TRUE(e.Aceita({899}));
    EXPECT_FALSE(e.Aceita({900}));
}

TEST_F(ClientDataSetTeste, FiltroRecusadoMantemOAnterior)
{
    cds.SetFilter("Ativo = 0");
    cds.SetFiltered(true);
    EXPECT_THROW(cds.SetFilter("Ativo = "), EErro);
    EXPECT_EQ(cds.Filter(), "Ativo = 0");
    EXPECT_EQ(Codigos(cds), (QList<int>{2, 5}));
}

TEST_F(ClientDataSetTeste, CampoDesconhecidoSoFalhaAoAplicar)
{
    cds.SetFilter("Inexistente = 1");
    EXPECT_EQ(cds.RecordCount(), 6);
    EXPECT_THROW(cds.SetFiltered(true), EErro);
    EXPECT_FALSE(cds.Filtered());
}

TEST_F(ClientDataSetTeste, FiltroEOrdemSobrevivemAoRecarregar)
{
    cds.SetFilter("Ativo = 1");
    cds.SetFiltered(true);
    cds.SetIndexFieldNames("qtLote");
    cds.Close();
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_TRUE(cds.Eof());
    cds.CarregarPacote(Lotes());
    EXPECT_EQ(Codigos(cds), (QList<int>{3, 6, 4, 1}));
}

TEST_F(ClientDataSetTeste, PacoteSemOCampoDoFiltroERecusadoSemMudarNada)
{
    cds.SetFilter("Ativo = 1");
    cds.SetFiltered(true);
    EXPECT_THROW(cds.CarregarPacote(TDataPacket({Campo("cdProduto", TFieldType::ftInteger)})), EErro);
    EXPECT_EQ(Codigos(cds), (QList<int>{1, 3, 4, 6}));
}

struct CasoOrdem {
    const char* indice;
    QList<int> esperado;
};

class ClientDataSetOrdem : public ::testing::TestWithParam<CasoOrdem> {};

TEST_P(ClientDataSetOrdem, OrdenaPelosCampos)
{
    TClientDataSet cds;
    cds.CarregarPacote(Lotes());
    cds.SetIndexFieldNames(QString::fromUtf8(GetParam().indice));
    EXPECT_EQ(Codigos(cds), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Indices, ClientDataSetOrdem,
    ::testing::Values(
        // Accents and letter case do not split the alphabet; equal names go by lot.
        CasoOrdem{" nmProduto ; cdLote ", {4, 2, 6, 3, 1, 5}},
        CasoOrdem{"cdLote;cdProduto", {5, 6, 2, 4, 1, 3}},        // null first
        CasoOrdem{"dtVencimento;cdProduto", {3, 2, 4, 6, 1, 5}},  // chronological, null first
        CasoOrdem{"qtLote DESC", {5, 1, 4, 2, 6, 3}},             // numeric: 100 before 10.5
        CasoOrdem{"Ativo", {2, 5, 1, 3, 4, 6}},                   // ties keep arrival order
        CasoOrdem{"Ativo DESC;nmProduto", {4, 3, 6, 1, 2, 5}}, CasoOrdem{"", {1, 2, 3, 4, 5, 6}}));

TEST_F(ClientDataSetTeste, OrdemMantemORegistroAtualEFiltro)
{
    cds.SetFilter("Ativo = 1");
    cds.SetFiltered(true);
    ASSERT_TRUE(cds.Locate({"cdProduto"}, {3}));
    cds.OrdenarPor("qtLote");
    EXPECT_EQ(cds.AsInteger("cdProduto"), 3);
    EXPECT_EQ(cds.RecNo(), 1);
    cds.OrdenarPor("qtLote", true);
    EXPECT_EQ(cds.RecNo(), 4);
    EXPECT_EQ(Codigos(cds), (QList<int>{1, 4, 6, 3}));
    EXPECT_THROW(cds.SetIndexFieldNames("nmProduto;Inexistente"), EErro);
    EXPECT_EQ(cds.IndexFieldNames(), "qtLote DESC");
}

struct CasoLocate {
    QStringList campos;
    QVariantList valores;
    bool caixa, parcial;
    int esperado;  // cdProduto; 0: not found
};

class ClientDataSetLocate : public ::testing::TestWithParam<CasoLocate> {};

TEST_P(ClientDataSetLocate, PosicionaNoPrimeiroQueConfere)
{
    TClientDataSet cds;
    cds.CarregarPacote(Lotes());
    cds.Last();
    const CasoLocate& c = GetParam();
    EXPECT_EQ(cds.Locate(c.campos, c.valores, c.caixa, c.parcial), c.esperado != 0);
    EXPECT_EQ(cds.AsInteger("cdProduto"), c.esperado != 0 ? c.esperado : 6);  // not found: stays
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ClientDataSetLocate,
    ::testing::Values(CasoLocate{{"nmProduto"}, {"amoxicilina"}, false, false, 6},
                      CasoLocate{{"NMPRODUTO"}, {"AMOXICILINA"}, true, false, 3},
                      CasoLocate{{"nmProduto"}, {"amox"}, false, true, 6},
                      CasoLocate{{"nmProduto"}, {"AMOX"}, true, true, 3},
                      CasoLocate{{"nmProduto"}, {"amox"}, false, false, 0},
                      CasoLocate{{"cdLote", "Ativo"}, {"L1", 1}, false, false, 4},
                      CasoLocate{{"cdProduto"}, {"5"}, false, false, 5},
                      CasoLocate{{"dtVencimento"}, {QDate(2025, 1, 15)}, false, false, 4},
                      CasoLocate{{"nmEndereco"}, {QVariant()}, false, false, 2},
                      CasoLocate{{"cdLote"}, {"L9"}, false, false, 0}));

TEST_F(ClientDataSetTeste, LocateProcuraSoNasLinhasVisiveis)
{
    cds.SetFilter("Ativo = 0");
    cds.SetFiltered(true);
    EXPECT_FALSE(cds.Locate({"nmProduto"}, {"Dipirona"}));
    EXPECT_THROW(cds.Locate({"Inexistente"}, {1}), EErro);
}

TEST_F(ClientDataSetTeste, CursorPercorreEPara)
{
    EXPECT_TRUE(cds.Bof());
    EXPECT_EQ(cds.RecNo(), 1);
    cds.Prior();
    EXPECT_TRUE(cds.Bof());
    cds.Last();
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 6);
    cds.Prior();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.AsInteger("cdProduto"), 5);
    cds.SetRecNo(99);
    EXPECT_EQ(cds.RecNo(), 6);
    EXPECT_EQ(cds.AsString("dtVencimento"), "15/01/2025");
    EXPECT_TRUE(cds.FieldByName("nmEndereco").isNull());
    try {
        cds.FieldByName("nmFabricante");
        FAIL();
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().contains("nmFabricante"));
    }

    cds.EmptyDataSet();
    EXPECT_TRUE(cds.Eof() && cds.Bof() && cds.IsEmpty());
    EXPECT_EQ(cds.RecNo(), 0);
    EXPECT_TRUE(cds.FieldByName("cdProduto").isNull());
    cds.Close();
    EXPECT_THROW(cds.FieldByName("cdProduto"), EErro);
}

TEST(ClientDataSet, EdicoesLocaisVoltamNoPacote)
{
    TClientDataSet cds;
    cds.CreateDataSet({Campo("cdProduto", TFieldType::ftInteger), Campo("nmProduto", TFieldType::ftString),
                       Campo("dtEntrada", TFieldType::ftDate), Campo("Selecionado", TFieldType::ftInteger)});
    cds.SetIndexFieldNames("nmProduto");
    for (auto [codigo, nome] : {std::pair{"12", "Zinco"}, std::pair{"7", "Dipirona"}, std::pair{"9", "Ácido"}}) {
        cds.Append();
        cds.SetFieldValue("cdProduto", codigo);
        cds.SetFieldValue("NMPRODUTO", nome);
        cds.SetFieldValue("dtEntrada", "31/01/2025");
        cds.SetFieldValue("Selecionado", 0);
        cds.Post();
        EXPECT_EQ(cds.AsString("nmProduto"), nome);  // the cursor follows the new row to its place
    }
    EXPECT_EQ(Codigos(cds), (QList<int>{9, 7, 12}));

    // Edit and cancel change nothing; a move of the cursor posts a pending edit.
    cds.First();
    cds.Edit();
    cds.SetFieldValue("nmProduto", "Zzz");
    cds.Cancel();
    EXPECT_EQ(cds.AsString("nmProduto"), "Ácido");
    cds.Edit();
    cds.SetFieldValue("Selecionado", 1);
    cds.Next();
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);

    // A changed key moves the row and the cursor with it.
    cds.Edit();
    cds.SetFieldValue("nmProduto", "Zzz");
    cds.Post();
    EXPECT_EQ(cds.AsInteger("cdProduto"), 7);
    EXPECT_EQ(cds.RecNo(), 3);

    cds.First();
    cds.Delete();
    EXPECT_EQ(cds.AsInteger("cdProduto"), 12);  // the next row

    const TDataPacket p = cds.Pacote();  // arrival order
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, "cdProduto"), QVariant(12));
    EXPECT_EQ(p.Valor(1, "nmProduto"), QVariant("Zzz"));
    EXPECT_EQ(p.Valor(1, "dtEntrada"), QVariant(QDate(2025, 1, 31)));
    EXPECT_EQ(p.Valor(1, "Selecionado"), QVariant(0));

    TClientDataSet copia;
    copia.CarregarPacote(p);
    EXPECT_EQ(Codigos(copia), (QList<int>{12, 7}));
}

TEST_F(ClientDataSetTeste, EdicaoRecusaValorForaDoTipoOuSemEdit)
{
    EXPECT_THROW(cds.SetFieldValue("Ativo", 0), EErro);
    cds.Edit();
    EXPECT_THROW(cds.SetFieldValue("cdProduto", "abc"), EErro);
    EXPECT_THROW(cds.SetFieldValue("dtVencimento", "31/02/2025"), EErro);
    cds.SetFieldValue("qtLote", "2,5");
    cds.Post();
    EXPECT_DOUBLE_EQ(cds.AsFloat("qtLote"), 2.5);
    cds.EmptyDataSet();
    EXPECT_THROW(cds.Delete(), EErro);
}

TEST_F(ClientDataSetTeste, LinhaQueDeixaDeAtenderAoFiltroSaiDaVista)
{
    cds.SetFilter("Ativo = 1");
    cds.SetFiltered(true);
    cds.Locate({"cdProduto"}, {4});
    cds.Edit();
    cds.SetFieldValue("Ativo", 0);
    cds.Post();
    EXPECT_EQ(Codigos(cds), (QList<int>{1, 3, 6}));
    EXPECT_EQ(cds.Pacote().Valor(3, "Ativo"), QVariant(0));
}

TEST_F(ClientDataSetTeste, MarcacaoAvisaSoALinhaEDisableControlsAgrupa)
{
    int dados = 0, linhas = 0;
    QObject::connect(&cds, &TClientDataSet::DadosAlterados, [&] { ++dados; });
    QObject::connect(&cds, &TClientDataSet::LinhaAlterada, [&](int) { ++linhas; });
    cds.SetIndexFieldNames("nmProduto");
    dados = 0;
    cds.Edit();
    cds.SetFieldValue("Ativo", 0);
    cds.Post();
    EXPECT_EQ(dados, 0);
    EXPECT_EQ(linhas, 1);

    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        cds.Edit();
        cds.SetFieldValue("nmProduto", cds.AsString("nmProduto").toUpper());
        cds.Post();
    }
    cds.EnableControls();
    EXPECT_EQ(dados, 1);
    EXPECT_EQ(linhas, 1);
}

// A fresh read of the same list brought in by AtualizarPacote: the rows and
// order are those of a whole load with the same filter and order; where only
// values changed in place, only their rows are announced and the cursor stays.
TEST(ClientDataSetAtualizar, TrazALeituraNovaComoACargaInteiraAvisandoSoOQueMudou)
{
    struct Caso {
        const char* nome;
        std::function<void(TDataPacket&)> mudar;
        bool noLugar;
        QList<int> avisadas;  // visible rows announced
    };
    auto valor = [](int linha, const char* campo, QVariant v) {
        return [=](TDataPacket& p) { p.Linha(linha)[p.IndiceCampo(QString::fromLatin1(campo))] = v; };
    };
    const Caso casos[] = {
        {"nada mudou", [](TDataPacket&) {}, true, {}},
        {"quantidade de uma linha visível", valor(0, "qtLote", 11.0), true, {3}},
        {"quantidade de duas linhas", [&](TDataPacket& p) { valor(0, "qtLote", 1.5)(p); valor(3, "qtLote", 2.5)(p); },
         true, {0, 3}},
        {"linha escondida pelo filtro", valor(4, "qtLote", 99.0), true, {}},
        {"nome só em caixa diferente", valor(0, "nmProduto", "DIPIRONA"), true, {3}},
        {"nome que muda de lugar", valor(0, "nmProduto", "Aaa"), false, {}},
        {"linha que entra no filtro", valor(4, "Ativo", 1), false, {}},
        {"linha que sai do filtro", valor(0, "Ativo", 0), false, {}},
        {"linha nova", [](TDataPacket& p) { p.AdicionarLinha({7, "Boldo", "L7", QVariant(), 1.0, 1, "D.01.01"}); },
         false, {}},
        {"linha que sai", [](TDataPacket& p) { p.RemoverLinha(2); }, false, {}},
        {"outra ordem de chegada", [](TDataPacket& p) { std::swap(p.Linha(0), p.Linha(1)); }, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TClientDataSet cds;
        cds.SetIndexFieldNames("nmProduto");
        cds.SetFilter("Ativo = 1");
        cds.SetFiltered(true);
        cds.CarregarPacote(Lotes());
        ASSERT_TRUE(cds.Locate({"cdProduto"}, {6}));
        int dados = 0;
        QList<int> avisadas;
        QObject::connect(&cds, &TClientDataSet::DadosAlterados, [&] { ++dados; });
        QObject::connect(&cds, &TClientDataSet::LinhaAlterada, [&](int l) { avisadas << l; });
        TDataPacket novo = Lotes();
        c.mudar(novo);

        EXPECT_EQ(cds.AtualizarPacote(novo, "cdProduto"), c.noLugar);
        TClientDataSet inteira;
        inteira.SetIndexFieldNames("nmProduto");
        inteira.SetFilter("Ativo = 1");
        inteira.SetFiltered(true);
        inteira.CarregarPacote(novo);
        QList<QVector<QVariant>> vistas, esperadas;
        for (int i = 0; i < cds.RecordCount(); ++i)
            for (int k = 0; k < cds.Fields().size(); ++k)
                vistas << QVector<QVariant>{cds.Valor(i, k)};
        for (int i = 0; i < inteira.RecordCount(); ++i)
            for (int k = 0; k < inteira.Fields().size(); ++k)
                esperadas << QVector<QVariant>{inteira.Valor(i, k)};
        EXPECT_EQ(vistas, esperadas);
        EXPECT_EQ(cds.Pacote().Linhas(), novo.Linhas());
        if (c.noLugar) {
            EXPECT_EQ(dados, 0);
            EXPECT_EQ(avisadas, c.avisadas);
            EXPECT_EQ(cds.AsInteger("cdProduto"), 6) << "the cursor stays";
        } else {
            EXPECT_GT(dados, 0);
        }
    }
    // Other columns, or a dataset being edited, take the whole load.
    TClientDataSet cds;
    cds.CarregarPacote(Lotes());
    TDataPacket estreito({Campo("cdProduto", TFieldType::ftInteger)});
    estreito.AdicionarLinha({1});
    EXPECT_FALSE(cds.AtualizarPacote(estreito, "cdProduto"));
    EXPECT_EQ(cds.Fields().size(), 1);
    cds.CarregarPacote(Lotes());
    cds.Edit();
    cds.SetFieldValue("qtLote", 5.0);
    EXPECT_FALSE(cds.AtualizarPacote(Lotes(), "cdProduto"));
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds.Pacote().Linhas(), Lotes().Linhas());
}

}  // namespace

// A walk that edits the field the view depends on: each row is visited once,
// whether the edit drops it from the filter or moves it in the order.
TEST(ClientDataSetPercurso, ParaCadaRegistroVisitaCadaLinhaUmaVez)
{
    struct Caso {
        const char* nome;
        const char* filtro;
        const char* indice;
    };
    const Caso casos[] = {
        {"filtro no campo alterado", "Marca = 1", ""},
        {"ordem pelo campo alterado", "", "Marca DESC; Codigo"},
        {"sem filtro nem ordem", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TDataPacket p({Campo("Codigo", TFieldType::ftInteger), Campo("Marca", TFieldType::ftInteger)});
        for (int i = 1; i <= 5; ++i)
            p.AdicionarLinha({i, 1});
        TClientDataSet ds;
        ds.CarregarPacote(p);
        if (*c.filtro) {
            ds.SetFilter(QString::fromLatin1(c.filtro));
            ds.SetFiltered(true);
        }
        ds.SetIndexFieldNames(QString::fromLatin1(c.indice));
        QList<int> visitados;
        ds.ParaCadaRegistro([&] {
            visitados << ds.AsInteger(QStringLiteral("Codigo"));
            ds.Edit();
            ds.SetFieldValue(QStringLiteral("Marca"), 0);
            ds.Post();
        });
        EXPECT_EQ(visitados, (QList<int>{1, 2, 3, 4, 5}));
        ds.SetFiltered(false);
        for (ds.First(); !ds.Eof(); ds.Next())
            EXPECT_EQ(ds.AsInteger(QStringLiteral("Marca")), 0);
    }
}
