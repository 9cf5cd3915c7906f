#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTEnderecoSetor.h"
#include "domain/inventory/uTEnderecoTipo.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>

namespace {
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
    return r;
}

THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

QString Log()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    return f.open(QIODevice::ReadOnly) ? Cp1252::Decodificar(f.readAll()) : QString();
}

const QString kSetorInvalido = QStringLiteral("Código de Setor de Endereço inválido!");
const QString kTipoInvalido = QStringLiteral("Código do Tipo de Endereço inválido!");
const QString kVinculosSetor = QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Setor.");
const QString kVinculosTipo =
    QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Tipo de Endereço.");
}  // namespace

class EnderecoSetorTeste : public BancoTeste {
protected:
    QVariant Ler(const QString& sql, int codigo)
    {
        return Cnt().Escalar(sql, {{QStringLiteral("pCd"), codigo}});
    }
    int Contar(const QString& sql) { return Cnt().Escalar(sql).toInt(); }
    QStringList Observacoes(int cdRegistro)
    {
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT Observacao FROM tbHistorico WHERE cdRegistro = :pCd ORDER BY cdHistorico"),
            {{QStringLiteral("pCd"), cdRegistro}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i)
            r << p.Valor(i, 0).toString();
        return r;
    }
    int NovoSetor(const QString& nome)
    {
        THistorico h = Historico();
        TEnderecoSetor setor;
        setor.SetNome(nome);
        setor.SetControle(std::make_unique<TProdutoControle>(2, QString()));
        setor.SetSNGPC(true);
        setor.Salvar(h);
        return setor.Codigo();
    }
};

// ---- Sectors -----------------------------------------------------------------

TEST_P(EnderecoSetorTeste, Pesquisar)
{
    const int semEnderecos = NovoSetor(QStringLiteral("Sem Endereços"));
    struct Caso {
        QString codigo, nome, tipo;
        QList<int> esperado;
    };
    const QList<Caso> casos{
        {"", "", "", {1, 2, 3, 99, semEnderecos}},
        // A type keeps only the sectors with an address of that type, each once.
        {"", "", "1", {1, 2}},
        {"", "", "3", {99}},
        {"2", " ", "", {2}},
        // No wildcard is added; the name ignores letter case.
        {"", "picking", "", {}},
        {"", "picking%", "", {1, 2}},
        {"", "%pulmão", "", {3}},
        // A quote is a plain character of the value.
        {"", "PICKING' OR '1'='1", "", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Codigos(TEnderecoSetor::Pesquisar(c.codigo, c.nome, c.tipo), QStringLiteral("cdEnderecoSetor")),
                  c.esperado)
            << c.nome.toStdString() << " / " << c.tipo.toStdString();

    const TDataPacket p = TEnderecoSetor::Pesquisar(QStringLiteral("2"), QString(), QString());
    EXPECT_EQ(p.Valor(0, "nmProdutoControle").toString(), QStringLiteral("Lote"));
    EXPECT_EQ(p.Valor(0, "ControlSNGPC").toBool(), true);
    EXPECT_EQ(p.Valor(0, "SeparacaoConf").toBool(), false);

    // The second search needs addresses and finds the name anywhere.
    EXPECT_EQ(Codigos(TEnderecoSetor::Pesquisar2("", "controlados", ""), "cdEnderecoSetor"), (QList<int>{2}));
    EXPECT_EQ(Codigos(TEnderecoSetor::Pesquisar2("", "", ""), "cdEnderecoSetor"), (QList<int>{1, 2, 3, 99}));
    EXPECT_EQ(TEnderecoSetor::Pesquisar2("", "", "").IndiceCampo("SeparacaoConf"), -1);
}

TEST_P(EnderecoSetorTeste, PegarSetorEListar)
{
    auto setor = TEnderecoSetor::PegarSetor(2);
    EXPECT_EQ(setor->Codigo(), 2);
    EXPECT_EQ(setor->Nome(), QStringLiteral("PICKING CONTROLADOS"));
    EXPECT_TRUE(setor->ExigirLote());
    EXPECT_FALSE(setor->ConfAuto());
    EXPECT_TRUE(setor->SNGPC());
    EXPECT_TRUE(setor->BeepLoteSNGPC());
    EXPECT_EQ(setor->ProdutoControle(), 1);
    ASSERT_NE(setor->Controle(), nullptr);
    EXPECT_EQ(setor->Controle()->Nome(), QStringLiteral("Lote"));

    EXPECT_EQ(Erro([] { TEnderecoSetor::PegarSetor(77); }), kSetorInvalido);

    const TDataPacket lista = TEnderecoSetor::ListarEnderecoSetor();
    EXPECT_EQ(Codigos(lista, "CdEnderecoSetor"), (QList<int>{1, 2, 3, 99}));
    EXPECT_EQ(Codigos(lista, "TotEnd"), (QList<int>{8, 3, 4, 1}));
}

TEST_P(EnderecoSetorTeste, SalvarEscreveAsDuasTabelas)
{
    // A new sector takes the next free code in both tables; the quote is kept.
    const int codigo = NovoSetor(QStringLiteral("D'Água"));
    EXPECT_EQ(codigo, 100);
    EXPECT_EQ(Ler("SELECT DESCRICAO FROM Tipo WHERE COD_TIPO = :pCd", codigo).toString(), QStringLiteral("D'Água"));
    EXPECT_EQ(Ler("SELECT TIPO_REP FROM Tipo WHERE COD_TIPO = :pCd", codigo).toString(), QStringLiteral("S"));
    EXPECT_EQ(Ler("SELECT nmEnderecoSetor FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", codigo).toString(),
              QStringLiteral("D'Água"));
    EXPECT_EQ(Ler("SELECT cdProdutoControle FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", codigo).toInt(), 2);
    EXPECT_EQ(Ler("SELECT ControlSNGPC FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", codigo).toInt(), 1);
    EXPECT_EQ(Codigos(TEnderecoSetor::Pesquisar("", "d'água", ""), "cdEnderecoSetor"), (QList<int>{codigo}));

    // A loaded sector saved again keeps its control type and updates both twins.
    auto setor = TEnderecoSetor::PegarSetor(2);
    setor->SetNome(QStringLiteral("CONTROLADOS"));
    setor->SetBeepLoteSNGPC(false);
    THistorico h = Historico();
    setor->Salvar(h);
    EXPECT_EQ(Ler("SELECT cdProdutoControle FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", 2).toInt(), 1);
    EXPECT_EQ(Ler("SELECT BeepLoteSNGPC FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", 2).toInt(), 0);
    EXPECT_EQ(Ler("SELECT DESCRICAO FROM Tipo WHERE COD_TIPO = :pCd", 2).toString(), QStringLiteral("CONTROLADOS"));
    EXPECT_EQ(Observacoes(codigo), QStringList{QStringLiteral("Inclusão de Novo Setor de Endereço")});
    EXPECT_EQ(Observacoes(2), QStringList{QStringLiteral("Alteração do Cadastro de Setor de Endereços")});

    // A code without a sector changes nothing and says so.
    TEnderecoSetor fantasma;
    fantasma.SetCodigo(555);
    fantasma.SetNome(QStringLiteral("Fantasma"));
    EXPECT_EQ(Erro([&] { fantasma.Salvar(h); }), QStringLiteral("[TEnderecoSetor] ") + kSetorInvalido);
    EXPECT_EQ(fantasma.Codigo(), 555);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM Tipo WHERE COD_TIPO = 555"), 0);
    EXPECT_TRUE(Observacoes(555).isEmpty());
}

TEST_P(EnderecoSetorTeste, Excluir)
{
    const int codigo = NovoSetor(QStringLiteral("Provisório"));
    THistorico h = Historico();

    // Addresses keep the sector; a missing code is named as such.
    EXPECT_EQ(Erro([&] { TEnderecoSetor::Excluir(1, h); }), kVinculosSetor);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM Tipo WHERE COD_TIPO = 1"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM tbEnderecoSetor WHERE cdEnderecoSetor = 1"), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral(
        "[TEnderecoSetor] Procedimento não autorizado. Existem endereço(s) vinculado(s) a este Endereço.")));
    EXPECT_TRUE(Log().contains(
        QStringLiteral("[TEnderecoSetor] Operação inválida! Existem vínculos que impedem a exclusão deste Setor.")));
    EXPECT_EQ(Erro([&] { TEnderecoSetor::Excluir(555, h); }), kSetorInvalido);
    EXPECT_TRUE(Observacoes(1).isEmpty());

    TEnderecoSetor::Excluir(codigo, h);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Tipo WHERE COD_TIPO = :pCd", codigo).toInt(), 0);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", codigo).toInt(), 0);
    EXPECT_EQ(Observacoes(codigo).last(), QStringLiteral("Exclusão de Setor de Endereços"));
}

TEST_P(EnderecoSetorTeste, ControleCarregadoSoQuandoFalta)
{
    TEnderecoSetor setor;
    ASSERT_NE(setor.Controle(), nullptr);
    EXPECT_EQ(setor.Controle()->Codigo(), 0);
    setor.SetProdutoControle(3);
    EXPECT_EQ(setor.Controle()->Nome(), QStringLiteral("Automático"));
    setor.SetControle(nullptr);
    EXPECT_EQ(setor.ProdutoControle(), 0);
    EXPECT_EQ(setor.Controle(), nullptr);
}

// ---- Address types -------------------------------------------------------------

TEST_P(EnderecoSetorTeste, TipoPesquisarPegarListar)
{
    EXPECT_EQ(Codigos(TEnderecoTipo::Pesquisar("", ""), "CdEnderecoTipo"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Codigos(TEnderecoTipo::Pesquisar("", "pallet"), "CdEnderecoTipo"), (QList<int>{2}));
    EXPECT_EQ(Codigos(TEnderecoTipo::Pesquisar("", "pal"), "CdEnderecoTipo"), (QList<int>{}));
    EXPECT_EQ(Codigos(TEnderecoTipo::Pesquisar("", "x' OR '1'='1"), "CdEnderecoTipo"), (QList<int>{}));

    auto espera = TEnderecoTipo::PegarEnderecoTipo(3);
    EXPECT_EQ(espera->Nome(), QStringLiteral("Área de Espera"));
    EXPECT_EQ(espera->VolumePadrao(), 0);
    EXPECT_EQ(TEnderecoTipo::PegarEnderecoTipo(1)->VolumePadrao(), 60000);
    EXPECT_EQ(Erro([] { TEnderecoTipo::PegarEnderecoTipo(9); }), kTipoInvalido);

    const TDataPacket lista = TEnderecoTipo::ListarEnderecoTipo();
    EXPECT_EQ(Codigos(lista, "CdEnderecoTipo"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(lista.Valor(0, "Mascara").toString(), QStringLiteral("L.99.99.99;0;_"));
    EXPECT_EQ(lista.Valor(2, "VolumePadrao").toInt(), 0);
    EXPECT_FALSE(lista.Valor(2, "VolumePadrao").isNull());
}

TEST_P(EnderecoSetorTeste, TipoSalvarExcluir)
{
    THistorico h = Historico();
    TEnderecoTipo tipo(0, QStringLiteral("Mezanino d'água"), 500);
    tipo.Salvar(h);
    EXPECT_EQ(tipo.Codigo(), 4);
    EXPECT_EQ(Ler("SELECT NmEnderecoTipo FROM tbEnderecoTipo WHERE CdEnderecoTipo = :pCd", 4).toString(),
              QStringLiteral("Mezanino d'água"));
    tipo.SetVolumePadrao(700);
    tipo.Salvar(h);
    EXPECT_EQ(Ler("SELECT VolumePadrao FROM tbEnderecoTipo WHERE CdEnderecoTipo = :pCd", 4).toInt(), 700);

    TEnderecoTipo fantasma(88, QStringLiteral("Fantasma"));
    EXPECT_EQ(Erro([&] { fantasma.Salvar(h); }), QStringLiteral("[TEnderecoTipo] ") + kTipoInvalido);
    EXPECT_EQ(fantasma.Codigo(), 88);

    EXPECT_EQ(Erro([&] { TEnderecoTipo::Excluir(1, h); }), kVinculosTipo);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM tbEnderecoTipo WHERE CdEnderecoTipo = 1"), 1);
    EXPECT_EQ(Erro([&] { TEnderecoTipo::Excluir(88, h); }), kTipoInvalido);

    TEnderecoTipo::Excluir(4, h);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM tbEnderecoTipo WHERE CdEnderecoTipo = 4"), 0);
    EXPECT_EQ(Observacoes(4), (QStringList{QStringLiteral("Inclusão de Novo Tipo de Endereço"),
                                           QStringLiteral("Alteração do Cadastro de Tipo de Endereços"),
                                           QStringLiteral("Exclusão de Tipo de Endereços")}));
}

TEST_P(EnderecoSetorTeste, ComandoGravadoSoEmDepuracao)
{
    TLoggerSingleton& log = TLoggerSingleton::ObterInstancia();
    const TLogLevel nivel = log.LogLevel();
    const QString pasta = QDir::currentPath();
    QDir::setCurrent(Pasta());
    THistorico h = Historico();
    TEnderecoTipo tipo(0, QStringLiteral("Sem depuração"));
    tipo.Salvar(h);
    const bool semDepuracao = QFile::exists(QStringLiteral("EnderecoTipo.Txt"));
    log.SetLogLevel(llDebug);
    tipo.Salvar(h);
    log.SetLogLevel(nivel);
    QFile f(QStringLiteral("EnderecoTipo.Txt"));
    const bool aberto = f.open(QIODevice::ReadOnly);
    const QString texto = QString::fromUtf8(f.readAll());
    QDir::setCurrent(pasta);
    EXPECT_FALSE(semDepuracao);
    ASSERT_TRUE(aberto);
    EXPECT_TRUE(texto.contains(QStringLiteral("UPDATE tbEnderecoTipo")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Sem depuração")));
}

INSTANCIAR_NOS_MOTORES(EnderecoSetorTeste);
