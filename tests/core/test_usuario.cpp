/*
 * Tests the user and profile layer against a seeded test database, once per database engine:
 * loading and searching users, access checks, how passwords are stored, saving and deleting with
 * history rows, and the reports. The helpers in the anonymous namespace turn a thrown EErro into
 * its message text, pull integer columns out of result packets, and build the marked grant lists
 * (an Ativo flag plus a code) that Salvar and the profile setters read. UsuarioTeste adds two
 * direct queries on the tables, so tests can check what was written and not only what the layer
 * returns. Each test starts from the seeded users 1 to 5 and may change rows through Cnt() before
 * calling the layer.
 */
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "core/uTUsuario.h"
#include "core/uTUsuarioPerfil.h"
#include "core/uTUsuarioStatus.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"

#include <QFile>
#include <QSet>

namespace {
// Runs f and returns the message of any EErro it throws, or the marker "<sem erro>" if it returns
// normally; other exception types are not caught and fail the test. Comparing the result with an
// expected text makes both a wrong message and a missing error show up in one assertion.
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

// Reads column campo of every record as an int, in packet order, so tests can compare with QList
// literals; an empty packet gives an empty list.
QList<int> Codigos(const TDataPacket& p, const QString& campo)
{
    QList<int> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, campo).toInt();
    return r;
}

// Code -> Ativo of a marked grant list.
QMap<int, int> Marcas(const TDataPacket& p, const QString& campo)
{
    // A code listed twice keeps the flag of its last row; tests use value(code, -1) to tell an
    // absent code from one listed with Ativo 0.
    QMap<int, int> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r[p.Valor(i, campo).toInt()] = p.Valor(i, QStringLiteral("Ativo")).toInt();
    return r;
}

// Columns are Ativo then campo. Codes in ativos get Ativo 1 and codes in inativos get Ativo 0; for
// example ("cdFuncao", {85}, {9}) gives the rows (1, 85) and (0, 9), and the tests then expect 85
// granted and 9 not.
TDataPacket Marcados(const QString& campo, const QList<int>& ativos, const QList<int>& inativos = {})
{
    TDataPacket p({Campo(QStringLiteral("Ativo"), TFieldType::ftInteger), Campo(campo, TFieldType::ftInteger)});
    for (int c : ativos)
        p.AdicionarLinha({1, c});
    for (int c : inativos)
        p.AdicionarLinha({0, c});
    return p;
}

// History context for user 1 at station DOCA01 in module Entrada, passed by reference to each save
// or delete that records history.
THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

// Expected messages, compared exactly; the lines inside a message are separated by \r, so a change
// of wording or separator in the layer fails these tests.
const QString kSenhaInvalida = QStringLiteral("Senha inválida!");
const QString kInativo = QStringLiteral("Usuário inativo!\rO usuário informado está com o seu acesso inativado!");
const QString kSemModulo =
    QStringLiteral("Acesso não permitido!\rO usuário informado não tem permissão para acessar este Módulo.");
const QString kNaoEncontrado = QStringLiteral("Usuário não encontrado!");
const QString kVinculos = QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste usuário. "
                                         "\rUtilize o campo \"Status\" para inativá-lo.");
}  // namespace

// BancoTeste supplies Cnt() on the engine's test database; the helpers here read the tables
// directly, going around TUsuario.
class UsuarioTeste : public BancoTeste {
protected:
    // Raw bytes of the Senha column, compared with SenhaParaBanco(...) to check the stored
    // encoding rather than the decoded text.
    QByteArray SenhaGravada(int cdUsuario)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT Senha FROM tbUsuario WHERE cdUsuario = :pCd"), {{"pCd", cdUsuario}})
            .toByteArray();
    }
    // Observation of the history row for a registro code; tests expect it empty before an
    // operation and set afterwards.
    QString Observacao(int cdRegistro)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT Observacao FROM tbHistorico WHERE cdRegistro = :pCd"),
                     {{"pCd", cdRegistro}})
            .toString();
    }
};

TEST_P(UsuarioTeste, PegarUsuarioCarregaPerfilStatusSenhaEFuncoes)
{
    const auto u = TUsuario::PegarUsuario(3);
    EXPECT_EQ(u->Codigo(), 3);
    EXPECT_EQ(u->Nome(), QStringLiteral("Helena Duarte"));
    EXPECT_EQ(u->Senha(), QStringLiteral("2468"));
    ASSERT_NE(u->Perfil(), nullptr);
    EXPECT_EQ(u->Perfil()->Codigo(), 3);
    EXPECT_EQ(u->Perfil()->Nome(), QStringLiteral("Supervisor"));
    EXPECT_EQ(u->Status().Codigo(), 1);
    EXPECT_EQ(u->Status().Nome(), QStringLiteral("Ativo"));
    EXPECT_TRUE(TUsuario::ValidarAcessoUserFunction(*u, 85));
    // The functions packet's second column must be named nmFuncao.
    EXPECT_EQ(u->Funcoes().Campos()[1].Name, QStringLiteral("nmFuncao"));

    // Code 999 is not seeded, so the lookup throws kNaoEncontrado.
    EXPECT_EQ(Erro([] { TUsuario::PegarUsuario(999); }), kNaoEncontrado);

    TUsuario vazio;
    // A default-built user has status code 0 and no profile object.
    EXPECT_EQ(vazio.Status().Codigo(), 0);
    EXPECT_EQ(vazio.Perfil(), nullptr);
}

TEST_P(UsuarioTeste, CodigoProcuradoComoEscritoENomeEmQualquerCaixa)
{
    // The password goes in through SenhaParaBanco, the same encoding AlterarSenha writes, so
    // PegarUsuario(10) must decode it back to "1010".
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) "
                                  "VALUES (10, 2, 'Décio Lima', :pSenha, 1)"),
                   {{"pSenha", SenhaParaBanco(QStringLiteral("1010"))}});
    // Code "1" finds only user 1 and not user 10: the code is matched as written, not as a prefix.
    EXPECT_EQ(Codigos(TUsuario::Pesquisar(QStringLiteral("1"), QString()), QStringLiteral("cdUsuario")), QList<int>{1});
    EXPECT_EQ(TUsuario::PegarUsuario(1)->Nome(), QStringLiteral("Administrador"));
    EXPECT_EQ(TUsuario::PegarUsuario(10)->Senha(), QStringLiteral("1010"));
    // A blank code "  " is ignored, and the name "DÉCIO" finds "Décio Lima": the name match
    // ignores letter case, accented letters included.
    EXPECT_EQ(Codigos(TUsuario::Pesquisar(QStringLiteral("  "), QStringLiteral("DÉCIO")), QStringLiteral("cdUsuario")),
              QList<int>{10});
    // Five seeded users plus user 10.
    EXPECT_EQ(TUsuario::Pesquisar(QString(), QString()).RecordCount(), 6);
}

TEST_P(UsuarioTeste, FuncoesSaoUniaoDoPerfilEDoUsuario)
{
    // Paula's profile grants 4; 84 is hers alone; 4 granted both ways is listed once.
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuarioFuncao (cdUsuario, cdFuncao) VALUES (5, 4)"));
    // After the insert, Paula (5) holds function 4 both through her profile and through her own
    // grant.
    const auto paula = TUsuario::PegarUsuario(5);
    const QList<int> funcoes = Codigos(paula->Funcoes(), QStringLiteral("cdFuncao"));
    // A count of exactly 1 shows the two sources are merged without a duplicate.
    EXPECT_EQ(funcoes.count(4), 1);
    EXPECT_TRUE(funcoes.contains(84));
    EXPECT_FALSE(funcoes.contains(85));
    EXPECT_TRUE(TUsuario::ValidarAcessoUserFunction(*paula, 84));
    EXPECT_FALSE(TUsuario::ValidarAcessoUserFunction(*paula, 85));
    // Function 84 does not reach user 2.
    EXPECT_FALSE(TUsuario::ValidarAcessoUserFunction(*TUsuario::PegarUsuario(2), 84));

    // The profile test counts the profile's own grants only.
    EXPECT_TRUE(TUsuario::ValidarFuncao(2, 4));
    // ValidarFuncao reads profile 2's grants only, so Paula's personal 84 does not count there.
    EXPECT_FALSE(TUsuario::ValidarFuncao(2, 84));

    // Extras: functions outside profile 2, marked where Paula holds them.
    const QMap<int, int> extras = Marcas(paula->ListarFuncoesExtras(2), QStringLiteral("cdFuncao"));
    // 4 belongs to profile 2, so it is left out of the extras. 84 is listed as held (1), and 85 is
    // listed but not held (0), which value(85, -1) separates from an absent code.
    EXPECT_FALSE(extras.contains(4));
    EXPECT_EQ(extras.value(84), 1);
    EXPECT_EQ(extras.value(85, -1), 0);
    EXPECT_TRUE(paula->ListarModulosExtras(2).IsEmpty());
}

TEST_P(UsuarioTeste, ValidarAcessoTestaSenhaStatusEModuloNessaOrdem)
{
    struct Caso {
        int usuario;
        QString senha;
        QString esperado;
    };
    // Cases traced: user 4 with a wrong password gets the password error, with "1111" gets the
    // inactive error; "1234 " with a trailing space is refused, so the password is not trimmed;
    // "1234" passes the Entrada module.
    const QList<Caso> casos = {
        {4, QStringLiteral("9999"), kSenhaInvalida},  // inactive, but the password is tested first
        {4, QStringLiteral("1111"), kInativo},
        {2, QStringLiteral("1234 "), kSenhaInvalida},
        {2, QStringLiteral("1234"), QStringLiteral("<sem erro>")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        const auto u = TUsuario::PegarUsuario(c.usuario);
        // The lambda captures by reference and runs at once inside Erro, so u and c are still
        // alive when it is called.
        EXPECT_EQ(Erro([&] { u->ValidarAcesso(TUsuario::cdModuloEntrada, c.senha); }), c.esperado);
    }

    // Module 5 through the user's own grant when his profile lacks it.
    Cnt().Executar(QStringLiteral("DELETE FROM tbUsuarioPerfilModulo WHERE cdPerfil = 2"));
    // With profile 2's module grants deleted, user 2 has no way to module 5 and gets kSemModulo.
    const auto marcos = TUsuario::PegarUsuario(2);
    EXPECT_EQ(Erro([&] { marcos->ValidarAcesso(5, QStringLiteral("1234")); }), kSemModulo);
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuarioModulo (cdUsuario, cdModulo) VALUES (2, 5)"));
    // The same object, loaded before the insert, now passes, so ValidarAcesso reads the module
    // grants at call time rather than from what PegarUsuario loaded.
    EXPECT_EQ(Erro([&] { marcos->ValidarAcesso(5, QStringLiteral("1234")); }), QStringLiteral("<sem erro>"));
}

TEST_P(UsuarioTeste, AlterarSenhaGuardaQualquerTextoDeAte20Caracteres)
{
    // From 1 to 20 characters, with accents, a space and mixed letter case.
    const QStringList senhas = {QStringLiteral("3"), QStringLiteral("3333"), QStringLiteral("Ação-Éé"),
                                QStringLiteral("çÇ3ãõ ü"), QString(20, u'é')};
    for (const QString& senha : senhas) {
        SCOPED_TRACE(senha.toStdString());
        TUsuario::AlterarSenha(2, senha);
        EXPECT_EQ(SenhaGravada(2), SenhaParaBanco(senha));
        // Two stored bytes per character: the 20-character password takes 40 bytes.
        EXPECT_EQ(SenhaGravada(2).size(), 2 * senha.size());
        const auto u = TUsuario::PegarUsuario(2);
        EXPECT_EQ(u->Senha(), senha);
        EXPECT_NO_THROW(u->ValidarAcesso(5, senha));
        // Only when upper-casing changes the text; refusing the upper-cased password shows the
        // comparison is case-sensitive.
        if (senha.toUpper() != senha) {
            EXPECT_EQ(Erro([&] { u->ValidarAcesso(5, senha.toUpper()); }), kSenhaInvalida);
        }
    }
    // "3" scrambles to U+0000, which only a binary column keeps.
    TUsuario::AlterarSenha(2, QStringLiteral("3"));
    EXPECT_EQ(SenhaGravada(2), QByteArray(2, '\0'));

    // A longer one could not be stored whole: refused, the stored one kept.
    TUsuario::AlterarSenha(2, QStringLiteral("1234"));
    // 21 characters get the length message, while 20 were accepted above.
    EXPECT_EQ(Erro([] { TUsuario::AlterarSenha(2, QString(21, u'x')); }),
              QStringLiteral("Senha inválida!\rA senha pode ter no máximo 20 caracteres."));
    // The refused change leaves the earlier "1234" in place.
    EXPECT_EQ(TUsuario::PegarUsuario(2)->Senha(), QStringLiteral("1234"));
    // An unknown user code gives the same kNaoEncontrado as PegarUsuario.
    EXPECT_EQ(Erro([] { TUsuario::AlterarSenha(99, QStringLiteral("1")); }), kNaoEncontrado);
}

TEST_P(UsuarioTeste, MensagensSemPrefixoENadaNoLog)
{
    // Debug level logs every statement, so the checks that no WARN or INFO entry appears mean
    // something.
    TLoggerSingleton::ObterInstancia().SetLogLevel(llDebug);
    // Five failures from different paths; user 5 cannot be deleted because she holds an extra
    // function.
    const QStringList mensagens = {
        Erro([] { TUsuario::PegarUsuario(999); }),
        Erro([] { TUsuario::PegarUsuario(4)->ValidarAcesso(5, QStringLiteral("1111")); }),
        Erro([] { TUsuario::AlterarSenha(2, QString(30, u'9')); }),
        Erro([] { TUsuarioPerfil::PegarPerfil(0); }),
        Erro([] {
            THistorico h = Historico();
            TUsuario::Excluir(5, h);
        }),
    };
    for (const QString& m : mensagens) {
        // Messages must reach the operator without a leading "[" prefix.
        EXPECT_FALSE(m.startsWith(u'[')) << m.toStdString();
        EXPECT_NE(m, QStringLiteral("<sem erro>"));
    }
    QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
    // Read as Latin-1, since only ASCII markers are searched; if the file cannot be opened the
    // text is empty and the [DEBUG] check fails.
    const QString texto = log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    EXPECT_TRUE(texto.contains(QStringLiteral("[DEBUG]")));  // the statements themselves are logged
    for (const QString& marca : {QStringLiteral("[WARN]"), QStringLiteral("[INFO]"), QStringLiteral("TUsuario")})
        EXPECT_FALSE(texto.contains(marca)) << marca.toStdString();
    // The only error entry is the database's own text of the refused delete,
    // which the operator never sees.
    for (const QString& linha : texto.split(QStringLiteral("\r\n"))) {
        if (linha.contains(QStringLiteral("[ERROR]"))) {
            // Any [ERROR] entry must come from the cntPrincipal connection.
            EXPECT_TRUE(linha.contains(QStringLiteral("[ERROR] [cntPrincipal"))) << linha.toStdString();
        }
    }
}

TEST_P(UsuarioTeste, SalvarNovoUsuarioComSenhaPadraoEExtras)
{
    TUsuario novo;
    novo.SetNome(QStringLiteral("Joana Prado"));
    // This typed password is not what a new user gets: the default password is stored instead, as
    // checked below.
    novo.SetSenha(QStringLiteral("digitada"));
    novo.SetPerfil(std::make_unique<TUsuarioPerfil>(2, QStringLiteral("Operador")));
    novo.SetStatus(std::make_unique<TUsuarioStatus>(1, QStringLiteral("Ativo")));
    THistorico h = Historico();
    // Module 5, function 85 marked active and function 9 marked inactive.
    novo.Salvar(Marcados(QStringLiteral("cdModulo"), {5}), Marcados(QStringLiteral("cdFuncao"), {85}, {9}), h);

    // 6 follows the seeded codes 1 to 5.
    EXPECT_EQ(novo.Codigo(), 6);
    EXPECT_EQ(SenhaGravada(6), SenhaParaBanco(TUsuario::SenhaPadrao()));
    const auto lido = TUsuario::PegarUsuario(6);
    // The default password reads back as "846".
    EXPECT_EQ(lido->Senha(), QStringLiteral("846"));
    EXPECT_TRUE(TUsuario::ValidarAcessoUserFunction(*lido, 85));
    // 9 was marked Ativo 0, so it is not granted.
    EXPECT_FALSE(TUsuario::ValidarAcessoUserFunction(*lido, 9));
    EXPECT_EQ(Marcas(lido->ListarModulosExtras(1), QStringLiteral("cdModulo")).value(5, -1), -1);
    // The history row is keyed by the new user's code.
    EXPECT_EQ(Observacao(6), QStringLiteral("Cadastro de Novo Usuário: Joana Prado"));

    // An update keeps the code; a failing save restores it and leaves the row as it was.
    lido->SetNome(QStringLiteral("Joana P. Prado"));
    THistorico h2 = Historico();
    // An empty modules packet and function 85 again; only the name change needs to reach the row.
    lido->Salvar(TDataPacket(), Marcados(QStringLiteral("cdFuncao"), {85}), h2);
    EXPECT_EQ(TUsuario::PegarUsuario(6)->Nome(), QStringLiteral("Joana P. Prado"));

    TUsuario falho;
    falho.SetNome(QStringLiteral("Sem Função"));
    falho.SetPerfil(std::make_unique<TUsuarioPerfil>(2, QString()));
    falho.SetStatus(std::make_unique<TUsuarioStatus>(1, QString()));
    THistorico h3 = Historico();
    // Function 999 does not exist, so saving the grant fails; its message must still have no "["
    // prefix.
    const QString erro = Erro([&] { falho.Salvar(TDataPacket(), Marcados(QStringLiteral("cdFuncao"), {999}), h3); });
    EXPECT_NE(erro, QStringLiteral("<sem erro>"));
    EXPECT_FALSE(erro.startsWith(u'['));
    // The code goes back to 0 after the failure, and code 7 below was never kept, so no partial
    // user row remains.
    EXPECT_EQ(falho.Codigo(), 0);
    EXPECT_EQ(Erro([] { TUsuario::PegarUsuario(7); }), kNaoEncontrado);
}

// A user whose work is recorded cannot be deleted: every listing of that work
// joins the user, so the work would drop out of them. One recorded piece of
// work of any kind is enough.
TEST_P(UsuarioTeste, ExcluirUsuario)
{
    // One history context serves every delete attempt in this test.
    THistorico h = Historico();
    // Paula holds an extra function; Marcos has tallied, closed and moved stock.
    for (int usuario : {5, 2}) {
        // Paula (5) and Marcos (2) are refused and can still be loaded afterwards.
        EXPECT_EQ(Erro([&] { TUsuario::Excluir(usuario, h); }), kVinculos) << usuario;
        EXPECT_EQ(TUsuario::PegarUsuario(usuario)->Codigo(), usuario);
    }

    // Rafael (4) has done nothing yet.
    struct Caso {
        const char* trabalho;
        QString registrar;
        QString desfazer;
    };
    // Each case records one piece of Rafael's work and names the statement that removes it. The
    // authorization case stores user 0 as counter and 4 only in CdUsuarioAuth, so only that column
    // links him.
    const QList<Caso> casos{
        {"contagem", "INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) "
                     "VALUES (5001, 3, 4, 1)",
         "DELETE FROM tbEntradaConferenciaLote WHERE cdUsuario = 4"},
        {"autorização", "INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, CdUsuarioAuth) "
                        "VALUES (5001, 3, 0, 1, 4)",
         "DELETE FROM tbEntradaConferenciaLote WHERE CdUsuarioAuth = 4"},
        {"segregado", "INSERT INTO tbEntradaConferenciaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, "
                      "qtSegregada) VALUES (5001, 3, 4, 1, 1)",
         "DELETE FROM tbEntradaConferenciaSegregado WHERE cdUsuario = 4"},
        {"entrada fechada", "INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) VALUES (5001, 3, 4, 1)",
         "DELETE FROM tbEntradaLote WHERE cdUsuario = 4"},
        {"histórico", "INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora) "
                      "VALUES (4, 0, 1, '2026-12-01 10:00:00.000')",
         "DELETE FROM tbHistorico WHERE cdUsuario = 4"},
        {"movimentação", "INSERT INTO tbMovimentacao (cdUsuario, cdLote, DataHora, qtMovimentada, cdMovimentacaoTipo) "
                         "VALUES (4, 1, '2026-12-01 10:00:00.000', 1, 2)",
         "DELETE FROM tbMovimentacao WHERE cdUsuario = 4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trabalho);
        Cnt().Executar(c.registrar);
        EXPECT_EQ(Erro([&] { TUsuario::Excluir(4, h); }), kVinculos);
        EXPECT_EQ(TUsuario::PegarUsuario(4)->Codigo(), 4);
        // The work is undone before the next case, so each case checks its own table alone.
        Cnt().Executar(c.desfazer);
    }
    // Refused deletes write no history row for code 4.
    EXPECT_TRUE(Observacao(4).isEmpty());

    // With every piece of work removed, the delete goes through.
    TUsuario::Excluir(4, h);
    EXPECT_EQ(Erro([] { TUsuario::PegarUsuario(4); }), kNaoEncontrado);
    // The successful delete records its history under the deleted user's code.
    EXPECT_EQ(Observacao(4), QStringLiteral("Exclusão do Cadastro do Usuário"));
    // A second delete of the same code reports the user as not found.
    EXPECT_EQ(Erro([&] { TUsuario::Excluir(4, h); }), kNaoEncontrado);
}

// Another station is recording a stock movement of Rafael's while this one
// deletes him: the delete waits for it under the user's lock, sees the
// movement and refuses.
TEST_P(UsuarioTeste, ExcluirUsuarioEnquantoOutraEstacaoRegistraSeuTrabalho)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    // The other station runs the movement insert on its own connection; the test then expects
    // Terminar to answer "esperaram" and the delete to be refused, with user 4 still present.
    TEstacaoConcorrente outra([this] { return OutraConexao(); },
                              {QStringLiteral("INSERT INTO tbMovimentacao (cdUsuario, cdLote, DataHora, qtMovimentada, "
                                              "cdMovimentacaoTipo) VALUES (4, 1, '2026-12-01 10:00:00.000', 1, 2)")});
    outra.AguardarComandos();
    THistorico h = Historico();
    const QString erro = Erro([&] { TUsuario::Excluir(4, h); });
    EXPECT_EQ(outra.Terminar(), QStringLiteral("esperaram"));
    EXPECT_EQ(erro, kVinculos);
    EXPECT_EQ(TUsuario::PegarUsuario(4)->Codigo(), 4);
}

TEST_P(UsuarioTeste, PerfilPegarSalvarExcluir)
{
    // Profile code 0 is refused with its own message.
    EXPECT_EQ(Erro([] { TUsuarioPerfil::PegarPerfil(0); }), QStringLiteral("Código do Perfil inválido!"));
    const auto operador = TUsuarioPerfil::PegarPerfil(2);
    EXPECT_EQ(operador->Nome(), QStringLiteral("Operador"));
    // Funcoes lists every function with an Ativo flag: 4 is granted and 9 is listed with 0.
    EXPECT_EQ(Marcas(operador->Funcoes(), QStringLiteral("cdFuncao")).value(4), 1);
    EXPECT_EQ(Marcas(operador->Funcoes(), QStringLiteral("cdFuncao")).value(9, -1), 0);
    EXPECT_EQ(Marcas(operador->Modulos(), QStringLiteral("cdModulo")).value(5), 1);
    EXPECT_EQ(TUsuarioPerfil::PegarFuncao(84), QStringLiteral("Registrar Chegada de Carga"));
    EXPECT_EQ(TUsuarioPerfil::PegarModulo(5), QStringLiteral("Entrada"));
    // An unknown module gives an empty name, not an error.
    EXPECT_TRUE(TUsuarioPerfil::PegarModulo(77).isEmpty());

    // The name check matches names that contain the new one.
    THistorico h = Historico();
    TUsuarioPerfil adm(0, QStringLiteral("Adm"));
    EXPECT_EQ(Erro([&] { adm.Salvar(h); }),
              QStringLiteral("Nome do Perfil inválido!\rJá existe outro perfil registrado com esse nome"));

    TUsuarioPerfil conferente(0, QStringLiteral("Conferente"));
    conferente.SetModulos(Marcados(QStringLiteral("cdModulo"), {5}));
    conferente.SetFuncoes(Marcados(QStringLiteral("cdFuncao"), {4, 6}, {9}));
    conferente.Salvar(h);
    // The new profile gets code 4 and its history row uses that code.
    EXPECT_EQ(conferente.Codigo(), 4);
    EXPECT_EQ(Observacao(4), QStringLiteral("Cadastro de Novo Perfil de Usuário: Conferente"));
    EXPECT_TRUE(TUsuario::ValidarFuncao(4, 6));
    EXPECT_FALSE(TUsuario::ValidarFuncao(4, 9));
    // Saving profile 2 under its own name passes the name check.
    EXPECT_NO_THROW(operador->Salvar(h));  // its own name

    // Users still hold profile 2, so the delete is refused and its grants stay.
    EXPECT_EQ(Erro([&] { TUsuarioPerfil::Excluir(2, h); }),
              QStringLiteral("Operação inválida!\rExistem usuários cadastrados com este perfil.\r"
                             "Altere o perfil destes usuários antes de realizar esta exclusão."));
    EXPECT_TRUE(TUsuario::ValidarFuncao(2, 4));
    TUsuarioPerfil::Excluir(4, h);
    // Deleting profile 4 also removes its function grants.
    EXPECT_FALSE(TUsuario::ValidarFuncao(4, 6));
    EXPECT_EQ(Erro([] { TUsuarioPerfil::PegarPerfil(4); }), QStringLiteral("Código do Perfil inválido!"));
    // The name search ignores letter case.
    EXPECT_EQ(Codigos(TUsuarioPerfil::Pesquisar(QString(), QStringLiteral("OPER")), QStringLiteral("cdPerfil")),
              QList<int>{2});
    EXPECT_EQ(TUsuarioStatus::ListarStatus().RecordCount(), 2);
}

TEST_P(UsuarioTeste, RelUsuarioFuncaoFiltraEDeixaDeForaOutrosModulos)
{
    Cnt().Executar(QStringLiteral("INSERT INTO tbModulo (cdModulo, nmModulo) VALUES (9, 'Inventário')"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuarioPerfilModulo (cdPerfil, cdModulo) VALUES (3, 9)"));
    const TDataPacket helena = TUsuario::RelUSuarioFuncao(3, 0, 0, 0);
    // Filtered to user 3, the report gives 17 rows, all of them hers.
    EXPECT_EQ(helena.RecordCount(), 17);
    const QList<int> soHelena = Codigos(helena, QStringLiteral("CdUsuario"));
    EXPECT_EQ(QSet<int>(soHelena.begin(), soHelena.end()), QSet<int>{3});

    const TDataPacket todos = TUsuario::RelUSuarioFuncao(0, 0, 0, 0);
    const QList<int> usuarios = Codigos(todos, QStringLiteral("CdUsuario"));
    EXPECT_EQ(QSet<int>(usuarios.begin(), usuarios.end()), (QSet<int>{1, 2, 3, 4, 5}));
    // 58 rows: two users with 17 each and three with 8 each.
    EXPECT_EQ(todos.RecordCount(), 17 + 3 * 8 + 17);
    EXPECT_EQ(todos.Valor(0, QStringLiteral("NmUsuario")).toString(), QStringLiteral("Administrador"));
    // Profile 2 with function 84 gives no rows.
    EXPECT_EQ(TUsuario::RelUSuarioFuncao(0, 2, 0, 84).RecordCount(), 0);
    EXPECT_EQ(TUsuario::RelUSuarioFuncao(0, 0, 5, 85).RecordCount(), 2);
}

TEST_P(UsuarioTeste, RelatoriosDeCaixasDoUsuarioNoMomento)
{
    for (const char* sql : {
             "INSERT INTO tbRota (cdRota, nmRota) VALUES (1, 'Rota Norte')",
             "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (12345, 'Farmácia Central', 1)",
             "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (1, 'Aberta')",
             "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Normal')",
             "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente, nrDocumento) "
             "VALUES (900, '2026-11-20 10:00:00.000', 1, 1, 12345, 'NF-1')",
             "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (1, 'Conferido')",
             "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (2, 'Expedido')",
             "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo) VALUES (0, 'Fechada')",
             "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo) VALUES (1, 'Caixa P')",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (1, 900, 1, 1, 0)",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (2, 900, 2, 1, 1)",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (3, 900, 3, 2, 0)",
             "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada) VALUES (1, 4, 2, 3, 5)",
             "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada) VALUES (1, 1, NULL, 1, 12)",
             "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada) VALUES (3, 1, NULL, 1, 1)",
             "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada) VALUES (2, 1003, 1)",
             "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada) VALUES (2, 1001, 2)",
             "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, cdUsuario, DataHora) VALUES (1, 1, 2, '2026-11-20 10:30:00.000')",
             "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, cdUsuario, DataHora) VALUES (2, 1, 2, '2026-11-20 10:30:00.000')",
             "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, cdUsuario, DataHora) VALUES (3, 1, 2, '2026-11-20 10:30:00.000')",
         })
        Cnt().Executar(QString::fromUtf8(sql));

    const auto marcos = TUsuario::PegarUsuario(2);
    // 400 ms after the recorded 10:30:00.000; this moment still matches, while one second later
    // nothing does.
    const QDateTime momento(QDate(2026, 11, 20), QTime(10, 30, 0, 400));
    const TDataPacket fechadas = marcos->RelatorioCaixasFechadas(momento);
    // Two rows, matching volume 1's two lot lines; volume 3, already at status 2, adds none.
    ASSERT_EQ(fechadas.RecordCount(), 2);
    // The lot line with no address shows "Área de Espera"; the one at address 2 shows "01010101".
    EXPECT_EQ(fechadas.Valor(0, QStringLiteral("nmEnderecoEstoque")).toString(), QStringLiteral("Área de Espera"));
    EXPECT_EQ(fechadas.Valor(1, QStringLiteral("nmEnderecoEstoque")).toString(), QStringLiteral("01010101"));
    // Client 12345 appears here as the text "345", while the fractional report below gives the
    // full code.
    EXPECT_EQ(fechadas.Valor(0, QStringLiteral("cdCliente")).toString(), QStringLiteral("345"));
    EXPECT_EQ(fechadas.Valor(0, QStringLiteral("nmRota")).toString(), QStringLiteral("Rota Norte"));
    EXPECT_TRUE(marcos->RelatorioCaixasFechadas(momento.addSecs(1)).IsEmpty());
    // User 3 recorded no box history.
    EXPECT_TRUE(TUsuario::PegarUsuario(3)->RelatorioCaixasFechadas(momento).IsEmpty());

    TDataPacket fracionadas = marcos->RelatorioCaixasFracionadas(momento);
    // Volume 2, the box of type 1, gives one row although it has two product lines.
    ASSERT_EQ(fracionadas.RecordCount(), 1);
    EXPECT_EQ(fracionadas.Valor(0, QStringLiteral("cdVolume")).toInt(), 2);
    EXPECT_EQ(fracionadas.Valor(0, QStringLiteral("nmEndereco")).toString(), QStringLiteral("01010101"));
    EXPECT_EQ(fracionadas.Valor(0, QStringLiteral("cdCliente")).toInt(), 12345);
    EXPECT_EQ(fracionadas.Valor(0, QStringLiteral("NmCaixaTipo")).toString(), QStringLiteral("Caixa P"));

    // With saiExibirDadosCliente set to '0', the client code becomes 0 and the name a fixed
    // placeholder.
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = '0' WHERE nmParametro = 'saiExibirDadosCliente'"));
    fracionadas = marcos->RelatorioCaixasFracionadas(momento);
    EXPECT_EQ(fracionadas.Valor(0, QStringLiteral("cdCliente")).toInt(), 0);
    EXPECT_EQ(fracionadas.Valor(0, QStringLiteral("nmCliente")).toString(), QStringLiteral("DADOS DO CLIENTE OCULTOS"));
}

TEST_P(UsuarioTeste, ServerBDMostraServidorBancoEVersao)
{
    // Three lines separated by \r\n: server and database, a non-empty second line, and a third
    // containing a double space.
    const QStringList linhas = TUsuario::ServerBD().split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Servidor: ")));
    // On SQLite the database part is the file name wms.db; on other engines it is the configured
    // catalog.
    const QString banco = EhSQLite() ? QStringLiteral("wms.db") : Configuracao().InitialCatalog;
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" / ") + banco)) << linhas[0].toStdString();
    EXPECT_FALSE(linhas[1].isEmpty());
    EXPECT_TRUE(linhas[2].contains(QStringLiteral("  ")));
}

// Runs every TEST_P once per database engine; EhSQLite() tells the tests which engine they are on.
INSTANCIAR_NOS_MOTORES(UsuarioTeste);
