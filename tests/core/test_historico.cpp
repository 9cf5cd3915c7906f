#include "core/platform/uRelogio.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "tests/support/uBancoTeste.h"

class HistoricoTeste : public BancoTeste {
protected:
    THistorico Registro(qint64 registro, const QString& observacao = QStringLiteral("Alterado"))
    {
        THistorico h;
        h.SetCodigoUsuario(1);
        h.SetCodigoFuncao(9);
        h.SetCodigoRegistro(registro);
        h.SetEstacao(QStringLiteral("EST01"));
        h.SetModulo(QStringLiteral("Entrada"));
        h.SetVersao(QStringLiteral("4.11.38.1"));
        h.SetObservacao(observacao);
        return h;
    }
    TDataPacket Linhas()
    {
        return Cnt().Consultar(QStringLiteral("SELECT cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, Modulo, Versao "
                                              "FROM tbHistorico WHERE cdFuncao = 9 ORDER BY cdHistorico"),
                               {}, {Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime)});
    }
};

TEST_P(HistoricoTeste, DataHoraZeroEOHorarioDoServidorComMilissegundos)
{
    const QDateTime servidor(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    TRelogio::DefinirFonte([servidor] { return servidor; });
    struct Caso {
        QDateTime informado;
        QDateTime gravado;
    } casos[] = {
        {QDateTime(), servidor},
        {QDateTime(QDate(2024, 1, 2), QTime(8, 30, 45, 500)), QDateTime(QDate(2024, 1, 2), QTime(8, 30))},
    };
    for (const Caso& c : casos) {
        THistorico h = Registro(5000000000LL);
        h.SetDataHora(c.informado);
        h.Salvar();
    }
    const TDataPacket p = Linhas();
    ASSERT_EQ(p.RecordCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(p.Valor(i, QStringLiteral("DataHora")).toDateTime(), casos[i].gravado) << i;
    EXPECT_EQ(p.Valor(0, QStringLiteral("cdRegistro")).toLongLong(), 5000000000LL);
    EXPECT_EQ(p.Valor(0, QStringLiteral("cdFuncao")).toInt(), 9);
}

TEST_P(HistoricoTeste, TextosLongosSaoGravadosCortadosEm255)
{
    THistorico h = Registro(1, QString(300, u'é'));
    h.SetEstacao(QString(256, u'E'));
    h.SetModulo(QString(255, u'M'));
    h.SetVersao(QString(400, u'9'));
    h.Salvar();
    const TDataPacket p = Linhas();
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Observacao")).toString(), QString(255, u'é'));
    EXPECT_EQ(p.Valor(0, QStringLiteral("Estacao")).toString(), QString(255, u'E'));
    EXPECT_EQ(p.Valor(0, QStringLiteral("Modulo")).toString(), QString(255, u'M'));
    EXPECT_EQ(p.Valor(0, QStringLiteral("Versao")).toString(), QString(255, u'9'));
}

TEST_P(HistoricoTeste, GravaNaTransacaoDeQuemChama)
{
    {
        TTransacao t(Cnt(), TTransacao::ExigirNova);
        Registro(1).Salvar();
    }
    EXPECT_EQ(Linhas().RecordCount(), 0) << "desfeito com a transação";
}

TEST_P(HistoricoTeste, PesquisarListaDoRegistroMaisRecentePrimeiro)
{
    int minuto = 0;
    for (const auto& [registro, observacao] : {std::pair{10, "primeira"}, {10, "segunda"}, {11, "outro registro"}}) {
        THistorico h = Registro(registro, QString::fromUtf8(observacao));
        h.SetDataHora(QDateTime(QDate(2024, 2, 1), QTime(9, minuto++)));
        h.Salvar();
    }
    const TDataPacket p = THistorico::Pesquisar(9, 10);
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Observacao")).toString(), QStringLiteral("segunda"));
    EXPECT_EQ(p.Valor(1, QStringLiteral("Observacao")).toString(), QStringLiteral("primeira"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmUsuario")).toString(), QStringLiteral("Administrador"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("DataHora")).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(9, 1)));

    const TDataPacket f = THistorico::ListarFuncoes();
    QList<int> codigos;
    for (int i = 0; i < f.RecordCount(); ++i)
        codigos << f.Valor(i, QStringLiteral("cdFuncao")).toInt();
    EXPECT_TRUE(codigos.contains(9));
    EXPECT_FALSE(codigos.contains(6)) << "função sem histórico listado";
}

INSTANCIAR_NOS_MOTORES(HistoricoTeste);
