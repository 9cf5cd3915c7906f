#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTProduto.h"
#include "tests/support/uBancoTeste.h"

#include <functional>

// Whatever is typed into a search field, the search answers the same on
// both engines: the typed name means itself ("%", "_" and "\" included), a
// NUL is refused with a clear message, and a text of any length is a search
// like any other.
class PesquisaHostilTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One supplier whose name holds every character that LIKE treats specially.
        Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = :pNome WHERE cdFornecedor = 1"),
                       {{QStringLiteral("pNome"), QStringLiteral("Álcool 70%_gel\\ Ltda")}});
    }
};

TEST_P(PesquisaHostilTeste, TextoDigitadoValeComoEscritoNosDoisMotores)
{
    struct Pesquisa {
        const char* nome;
        std::function<TDataPacket(const QString&)> pesquisar;
        QString coluna;  // the name the typed text is looked for in
    };
    const std::vector<Pesquisa> pesquisas = {
        {"fornecedor", [](const QString& t) { return TFornecedor::Pesquisar(QString(), t); },
         QStringLiteral("nmFornecedor")},
        {"produto", [](const QString& t) { return TProduto::Pesquisar(QString(), t, QString()); },
         QStringLiteral("nmProduto")},
        {"usuário", [](const QString& t) { return TUsuario::Pesquisar(QString(), t); }, QStringLiteral("nmUsuario")},
        {"lote na espera", [](const QString& t) { return TEstoqueEspera::ListarEstoque(QString(), t); },
         QStringLiteral("nmLote")},
    };
    const QString textos[] = {
        QStringLiteral("abc\\"),  QStringLiteral("\\"),      QStringLiteral("%"),
        QStringLiteral("_"),       QStringLiteral("70%_g"),   QStringLiteral("0%"),
        QStringLiteral("%a%"),     QStringLiteral("\\%"),     QStringLiteral("' OR '1'='1"),
        QStringLiteral("x'; --"),  QString(100000, u'a'), QString(100000, u'%'),
    };
    for (const Pesquisa& p : pesquisas) {
        SCOPED_TRACE(p.nome);
        // What the text means: the rows whose name contains it, letter case aside.
        const TDataPacket todos = p.pesquisar(QString());
        const int coluna = todos.IndiceCampo(p.coluna);
        ASSERT_GE(coluna, 0);
        ASSERT_GT(todos.RecordCount(), 0);
        for (const QString& texto : textos) {
            SCOPED_TRACE(texto.left(20).toStdString());
            int esperado = 0;
            for (int i = 0; i < todos.RecordCount(); ++i)
                esperado += todos.Valor(i, coluna).toString().contains(texto, Qt::CaseInsensitive) ? 1 : 0;
            try {
                EXPECT_EQ(p.pesquisar(texto).RecordCount(), esperado);
            } catch (const std::exception& e) {
                ADD_FAILURE() << MensagemDe(e).toStdString();
            }
        }
    }
    // The names with special characters are found by them.
    EXPECT_EQ(TFornecedor::Pesquisar(QString(), QStringLiteral("70%_gel\\")).RecordCount(), 1);
    EXPECT_EQ(TFornecedor::Pesquisar(QString(), QStringLiteral("%")).RecordCount(), 1);
}

TEST_P(PesquisaHostilTeste, UmNulNoTextoEhRecusadoSemEcoarOsOutrosValores)
{
    const QString comNul = QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def");
    const std::vector<std::pair<const char*, std::function<void()>>> acoes = {
        {"pesquisa", [&] { TFornecedor::Pesquisar(QString(), comNul); }},
        {"código da pesquisa", [&] { TFornecedor::Pesquisar(comNul, QString()); }},
        {"gravação", [&] {
             Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = :pNome WHERE cdFornecedor = :pCd"),
                            {{QStringLiteral("pNome"), comNul}, {QStringLiteral("pCd"), 2}});
         }},
    };
    for (const auto& [nome, acao] : acoes) {
        SCOPED_TRACE(nome);
        try {
            acao();
            ADD_FAILURE() << "aceitou um NUL";
        } catch (const EErro& e) {
            EXPECT_TRUE(e.Mensagem().endsWith(QStringLiteral("O texto informado contém um caractere inválido.")))
                << e.Mensagem().toStdString();
        }
    }
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT nmFornecedor FROM tbFornecedor WHERE cdFornecedor = 2")).toString(),
              QStringLiteral("Comercial Boa Safra S.A."));
}

INSTANCIAR_NOS_MOTORES(PesquisaHostilTeste);
