#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTEstoqueTipo.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTEntradaTipoConferencia.h"
#include "domain/receipt/uTImpressaoStatus.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"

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

// A new type sent to a stock state with a conference type.
std::unique_ptr<TEntradaTipo> NovoTipo(const QString& nome, int estoque = 1, int conferencia = 1)
{
    auto t = std::make_unique<TEntradaTipo>();
    t->SetNome(nome);
    t->Estoque().SetCodigo(estoque);
    t->SetTipoConferencia(std::make_unique<TEntradaTipoConferencia>(conferencia, QString()));
    return t;
}

const QString kCodigoInvalido = QStringLiteral("Código do Tipo de Entrada inválido!");
const QString kVinculos =
    QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Tipo de Entrada.");
}  // namespace

class EntradaTipoTeste : public BancoTeste {
protected:
    int Historicos() { return Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico")).toInt(); }
    QStringList Observacoes(int cdRegistro)
    {
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT Observacao FROM tbHistorico WHERE cdRegistro = :pCd ORDER BY cdHistorico"),
            {{"pCd", cdRegistro}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i)
            r << p.Valor(i, 0).toString();
        return r;
    }
    QString NomeGravado(int cd)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT nmEntradaTipo FROM tbEntradaTipo WHERE cdEntradaTipo = :pCd"),
                     {{"pCd", cd}})
            .toString();
    }
};

TEST_P(EntradaTipoTeste, ListasDeReferencia)
{
    const TDataPacket tipos = TEntradaTipo::ListarTipos();
    EXPECT_EQ(Codigos(tipos, QStringLiteral("cdEntradaTipo")), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(tipos.Valor(2, QStringLiteral("nmEntradaTipo")).toString(), QStringLiteral("Compra com Segregação"));
    EXPECT_EQ(tipos.Valor(2, QStringLiteral("cdEstoqueTipo")).toInt(), 3);
    EXPECT_EQ(tipos.Valor(2, QStringLiteral("nmEstoqueTipo")).toString(), QStringLiteral("Segregado"));
    EXPECT_EQ(tipos.Valor(5, QStringLiteral("cdEntradaTipoConferencia")).toInt(), 3);
    EXPECT_EQ(tipos.Valor(5, QStringLiteral("nmEntradaTipoConferencia")).toString(), QStringLiteral("Não Conferida"));

    EXPECT_EQ(Codigos(TEntradaStatus::ListarStatus(), QStringLiteral("cdEntradaStatus")), (QList<int>{1, 2}));
    EXPECT_EQ(Codigos(TImpressaoStatus::ListarStatus(), QStringLiteral("cdImpressaoStatus")), (QList<int>{1, 2}));
    EXPECT_EQ(Codigos(TEntradaTipoConferencia::ListarTipos(), QStringLiteral("cdEntradaTipoConferencia")),
              (QList<int>{1, 2, 3}));
    // State 0 (outside the warehouse) is never offered.
    const TDataPacket estoques = TEstoqueTipo::ListarTipos();
    EXPECT_EQ(Codigos(estoques, QStringLiteral("cdEstoqueTipo")), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(estoques.Valor(5, QStringLiteral("nmEstoqueTipo")).toString(), QStringLiteral("Picking"));
}

TEST_P(EntradaTipoTeste, PegarTipo)
{
    const auto tipo = TEntradaTipo::PegarTipo(7);
    EXPECT_EQ(tipo->Codigo(), 7);
    EXPECT_EQ(tipo->Nome(), QStringLiteral("Devolução de Loja sem Conferência"));
    EXPECT_EQ(tipo->Estoque().Codigo(), TEstoqueTipo::cdPicking);
    EXPECT_TRUE(tipo->Estoque().Nome().isEmpty());  // the stock state's name is not loaded
    ASSERT_NE(tipo->TipoConferencia(), nullptr);
    EXPECT_EQ(tipo->TipoConferencia()->Codigo(), TEntradaTipoConferencia::cdNaoConferida);
    EXPECT_EQ(tipo->TipoConferencia()->Nome(), QStringLiteral("Não Conferida"));

    const TEntradaTipo vazio;
    EXPECT_EQ(vazio.Estoque().Codigo(), 0);
    EXPECT_EQ(vazio.TipoConferencia(), nullptr);

    EXPECT_EQ(Erro([] { TEntradaTipo::PegarTipo(99); }), QStringLiteral("Tipo de Entrada não encontrado!"));
    EXPECT_TRUE(Log().contains(QStringLiteral("[TEntradaTipo] Tipo de Entrada não encontrado!")));
}

TEST_P(EntradaTipoTeste, SalvarNovoTomaCodigoAcimaDeMil)
{
    THistorico h = Historico();
    auto doacao = NovoTipo(QStringLiteral("  Doação  "), TEstoqueTipo::cdCrossDocking, 2);
    doacao->Salvar(h);
    EXPECT_EQ(doacao->Codigo(), 1001);
    EXPECT_EQ(doacao->Nome(), QStringLiteral("Doação"));
    EXPECT_EQ(h.CodigoRegistro(), 1001);
    EXPECT_EQ(Observacoes(1001), QStringList{QStringLiteral("Cadastro de Novo Tipo de Entrada: Doação")});
    const auto gravado = TEntradaTipo::PegarTipo(1001);
    EXPECT_EQ(gravado->Nome(), QStringLiteral("Doação"));
    EXPECT_EQ(gravado->Estoque().Codigo(), TEstoqueTipo::cdCrossDocking);
    EXPECT_EQ(gravado->TipoConferencia()->Codigo(), 2);

    // The next one follows the highest code above 1000, whatever lies below.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, "
                                  "cdEntradaTipoConferencia) VALUES (1500, 'Importada', 1, 1)"));
    auto bonificacao = NovoTipo(QStringLiteral("Bonificação"));
    bonificacao->Salvar(h);
    EXPECT_EQ(bonificacao->Codigo(), 1501);
}

TEST_P(EntradaTipoTeste, AlterarTipo)
{
    THistorico h = Historico();
    auto tipo = TEntradaTipo::PegarTipo(5);
    tipo->SetNome(QStringLiteral(" Compra sem Lote "));  // its own name again: accepted
    tipo->Estoque().SetCodigo(TEstoqueTipo::cdSegregado);
    tipo->SetTipoConferencia(std::make_unique<TEntradaTipoConferencia>(3, QString()));
    tipo->Salvar(h);
    EXPECT_EQ(tipo->Codigo(), 5);
    const auto gravado = TEntradaTipo::PegarTipo(5);
    EXPECT_EQ(gravado->Nome(), QStringLiteral("Compra sem Lote"));
    EXPECT_EQ(gravado->Estoque().Codigo(), TEstoqueTipo::cdSegregado);
    EXPECT_EQ(gravado->TipoConferencia()->Codigo(), 3);
    EXPECT_EQ(Observacoes(5), QStringList{QStringLiteral("Alteração do Tipo de Entrada: Compra sem Lote")});
}

TEST_P(EntradaTipoTeste, SalvarRecusadoNaoGravaNada)
{
    struct Caso {
        int codigo;
        QString nome;
        int estoque;
        bool comConferencia;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {-1, QStringLiteral("Novo"), 1, true, QStringLiteral("[TEntradaTipo] ") + kCodigoInvalido},
        {0, QStringLiteral("   "), 1, true, QStringLiteral("[TEntradaTipo] Informe o Nome do Tipo de Entrada!")},
        {0, QStringLiteral(" Compra "), 1, true,
         QStringLiteral("[TEntradaTipo] Tipo de Entrada inválido!\r"
                        "Já existe outro Tipo de Entrada registrado com essa descrição.")},
        {2, QStringLiteral("Compra"), 1, true,
         QStringLiteral("[TEntradaTipo] Tipo de Entrada inválido!\r"
                        "Já existe outro Tipo de Entrada registrado com essa descrição.")},
        {0, QStringLiteral("Sem Conferência"), 1, false,
         QStringLiteral("[TEntradaTipo] Informe o Tipo de Conferência do Tipo de Entrada!")},
        // An update of a code without a row changes nothing and says so.
        {777, QStringLiteral("Fantasma"), 1, true, QStringLiteral("[TEntradaTipo] ") + kCodigoInvalido},
    };
    const int historicos = Historicos();
    for (const Caso& c : casos) {
        THistorico h = Historico();
        auto tipo = NovoTipo(c.nome, c.estoque);
        tipo->SetCodigo(c.codigo);
        if (!c.comConferencia)
            tipo->SetTipoConferencia(nullptr);
        EXPECT_EQ(Erro([&] { tipo->Salvar(h); }), c.mensagem) << c.nome.toStdString();
        EXPECT_EQ(tipo->Codigo(), c.codigo);
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("[TEntradaTipo] Informe o Nome do Tipo de Entrada!")));

    // A database refusal (an unknown stock state) leaves the former code and no row.
    THistorico h = Historico();
    auto tipo = NovoTipo(QStringLiteral("Estoque Desconhecido"), 99);
    const QString erro = Erro([&] { tipo->Salvar(h); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("[TEntradaTipo] "))) << erro.toStdString();
    EXPECT_FALSE(erro.startsWith(QStringLiteral("[TEntradaTipo] [TEntradaTipo]")));
    EXPECT_EQ(tipo->Codigo(), 0);
    EXPECT_EQ(Historicos(), historicos);
    EXPECT_EQ(Codigos(TEntradaTipo::ListarTipos(), QStringLiteral("cdEntradaTipo")),
              (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(NomeGravado(2), QStringLiteral("Cross Docking"));
}

TEST_P(EntradaTipoTeste, NomeComparadoExatamente)
{
    // Another letter case is another name for a receipt type.
    THistorico h = Historico();
    auto tipo = NovoTipo(QStringLiteral("COMPRA"));
    tipo->Salvar(h);
    EXPECT_EQ(tipo->Codigo(), 1001);
}

TEST_P(EntradaTipoTeste, Excluir)
{
    THistorico h = Historico();
    auto tipo = NovoTipo(QStringLiteral("Provisório"));
    tipo->Salvar(h);
    const int historicos = Historicos();

    EXPECT_EQ(Erro([&] { TEntradaTipo::Excluir(1, h); }), kVinculos);
    EXPECT_EQ(NomeGravado(1), QStringLiteral("Compra"));
    EXPECT_TRUE(Log().contains(QStringLiteral(
        "[TEntradaTipo] Operação inválida! Existem vínculos que impedem a exclusão deste Tipo de Entrada.")));
    EXPECT_EQ(Erro([&] { TEntradaTipo::Excluir(999, h); }), kCodigoInvalido);
    EXPECT_EQ(Historicos(), historicos);

    TEntradaTipo::Excluir(1001, h);
    EXPECT_TRUE(NomeGravado(1001).isEmpty());
    EXPECT_EQ(Observacoes(1001), (QStringList{QStringLiteral("Cadastro de Novo Tipo de Entrada: Provisório"),
                                              QStringLiteral("Exclusão do Tipo de Entrada")}));
}

// The server restarts while a type is being saved: the save stops with the
// message that the connection was lost and nothing it wrote was kept (the
// type's row went before its history record, which waited for another
// station), and the station's next action says the program must be
// started again.
TEST_P(EntradaTipoTeste, SessaoPerdidaNoMeioDoSalvarNaoGravaNada)
{
    if (EhSQLite())
        GTEST_SKIP() << "um arquivo não tem sessão no servidor";
    auto outra = OutraConexao();
    outra->IniciarTransacao();
    outra->ExecutarScript(QStringLiteral("LOCK TABLE tbHistorico IN EXCLUSIVE MODE"));
    THistorico h = Historico();
    auto tipo = NovoTipo(QStringLiteral("Devolução de Cliente"));
    QString erro;
    {
        const TEncerramentoDaSessao servidor(Configuracao(), PidDaSessao(Cnt()));
        erro = Erro([&] { tipo->Salvar(h); });
    }
    outra->Desfazer();
    EXPECT_EQ(erro, QStringLiteral("[TEntradaTipo] ") +
                        EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::EmTransacao));
    EXPECT_EQ(tipo->Codigo(), 0);
    EXPECT_EQ(outra->Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaTipo WHERE nmEntradaTipo = :pNome"),
                             {{QStringLiteral("pNome"), QStringLiteral("Devolução de Cliente")}})
                  .toInt(),
              0);
    EXPECT_EQ(outra->Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico WHERE Observacao LIKE '%Devolução%'"))
                  .toInt(),
              0);
    EXPECT_EQ(Erro([] { TEntradaTipo::ListarTipos(); }),
              EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::Fora));
    EXPECT_EQ(Erro([&] { tipo->Salvar(h); }), EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::Fora));
}

INSTANCIAR_NOS_MOTORES(EntradaTipoTeste);
