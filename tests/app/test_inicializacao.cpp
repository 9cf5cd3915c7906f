#include "app/uInicializacao.h"
#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

TEST(Inicializacao, FalhaDeConexaoMostraACaixaEEncerraSemMexerNoRelogio)
{
    const std::vector<std::pair<const char*, QByteArray>> casos = {
        {"servidor inalcançável", "[oledb]\r\nProvider=PostgreSQL;User ID=x;Initial Catalog=db;Data Source=127.0.0.1,1\r\n"},
        {"arquivo de banco ausente", "[oledb]\r\nProvider=SQLite;Data Source=naoexiste.db\r\n"},
        {"provedor do servidor antigo", "[oledb]\r\nProvider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=db;Data Source=(local)\r\n"},
    };
    for (const auto& [nome, udl] : casos) {
        SCOPED_TRACE(nome);
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), udl);
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
        RoteiroMensagens msg;
        const int codigo = TInicializacao::Executar(*qApp);
        EXPECT_NE(codigo, 0);
        ASSERT_EQ(msg->Caixas.size(), 1);
        EXPECT_EQ(msg->Caixas[0].texto, QStringLiteral("Erro de conexão com Banco de Dados."));
        EXPECT_EQ(msg->Caixas[0].titulo, QStringLiteral("Erro"));
        EXPECT_EQ(TRelogio::DeslocamentoMs(), 0) << "sem banco, o relógio do programa fica como está";
        EXPECT_FALSE(TdmPrincipal::Existe());
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                                 [](QWidget* w) { return w->isVisible(); }))
            << "nenhuma janela é criada";
        TRelogio::Reiniciar();
    }
}
