/*
 * Checks three reason registries on the demo database, once per engine: segregation reasons,
 * return reasons and block reasons. The tests search, list, save and delete through the domain
 * classes, then read tbHistorico and the file log to see what each operation left behind.
 * Historico builds the THistorico that Salvar and Excluir fill in, Erro turns an EErro into its
 * message so refusals compare as text, and Log reads the logger's file. A successful change must
 * add one history row with a fixed observation text. A refusal must add none and leave the lists
 * as they were.
 */
#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uDmBloqueioMotivo.h"
#include "domain/inventory/uTDevolucaoMotivo.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>

namespace {
// Runs the callable and returns the EErro message, or the marker text when nothing is thrown, so
// an expected error compares as a string. Other exception types are not caught.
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

// Reads column 0 by position, so every query checked with it must put the code first.
QList<int> Codigos(const TDataPacket& p)
{
    QList<int> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, 0).toInt();
    return r;
}

// The history object goes by reference into Salvar and Excluir, which set its CodigoRegistro to
// the affected code, as the tests check.
THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

// Reads the whole log file and decodes it from CP1252. When the file cannot be opened the result
// is empty, so a contains check fails instead of throwing.
QString Log()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    return f.open(QIODevice::ReadOnly) ? Cp1252::Decodificar(f.readAll()) : QString();
}

// Saves a new or existing reason of either class with a fresh history and returns the code the
// save left on the object; errors reach the caller.
template <class TMotivo>
int Salvar(int codigo, const QString& nome)
{
    THistorico h = Historico();
    TMotivo m(codigo, nome);
    m.Salvar(h);
    return m.Codigo();
}

// Both texts separate their two sentences with a carriage return; the Excluir test finds that
// break written as a space in the file log.
const QString kDuplicado = QStringLiteral("Motivo inválido!\rJá existe outro motivo registrado com essa descrição.");
const QString kVinculos = QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Motivo.");
}  // namespace

class MotivoTeste : public BancoTeste {
protected:
    // Counting rows lets a test prove that a refused save or delete wrote no history.
    int Historicos() { return Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico")).toInt(); }
    // The highest cdHistorico is taken as the latest row written.
    QString UltimaObservacao()
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT Observacao FROM tbHistorico ORDER BY cdHistorico DESC LIMIT 1"))
            .toString();
    }
};

// The seeded segregation reasons are 1 Avaria, 2 Embalagem Violada, 3 Validade Curta and 4
// Divergência de Nota, as the name order and duplicates below show.
TEST_P(MotivoTeste, Pesquisar)
{
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 3, 4}));
    // The code text is trimmed, so " 2 " finds reason 2, and a blank name means no name filter.
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QStringLiteral(" 2 "), QStringLiteral("  "))), (QList<int>{2}));
    // Letter case and accents are ignored; the name is a pattern.
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QStringLiteral("DIVERGÊNCIA DE NOTA"))),
              (QList<int>{4}));
    // In the pattern, "%" matches any run and "_" exactly one character. So "%a_a%" hits Avaria
    // and Embalagem Violada, not Validade Curta or Divergência de Nota.
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QStringLiteral("%a_a%"))), (QList<int>{1, 2}));
    // The code text is a pattern too, and code and name filters must both match.
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QStringLiteral("1%"), QStringLiteral("Avaria"))),
              (QList<int>{1}));

    // Return reasons are searched the same way, under their own name column.
    const TDataPacket devolucoes = TDevolucaoMotivo::Pesquisar(QString(), QStringLiteral("produto a%"));
    ASSERT_EQ(Codigos(devolucoes), (QList<int>{2}));
    EXPECT_EQ(devolucoes.Valor(0, QStringLiteral("nmDevolucaoMotivo")).toString(),
              QStringLiteral("Produto Avariado"));
    EXPECT_EQ(Codigos(TDevolucaoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 3}));
}

TEST_P(MotivoTeste, ListarMotivoByProd)
{
    // Reason 0 is inserted only to show that product 0 leaves it out.
    Cnt().Executar(QStringLiteral("INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) "
                                  "VALUES (0, 'Nenhum')"));
    // Product 0: every reason above 0, by name.
    EXPECT_EQ(Codigos(TSegregadoMotivo::ListarMotivoByProd(0)), (QList<int>{1, 4, 2, 3}));
    // Another product: the reasons of its segregated stock, each once.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) "
                                  "VALUES (15, 1, 3), (15, 3, 1)"));
    const TDataPacket motivos = TSegregadoMotivo::ListarMotivoByProd(1009);
    // Lot 15 has segregated rows under reasons 1 and 3, and each reason is listed once.
    EXPECT_EQ(Codigos(motivos), (QList<int>{1, 3}));
    EXPECT_EQ(motivos.Valor(1, QStringLiteral("nmSegregadoMotivo")).toString(), QStringLiteral("Validade Curta"));
    // A product with no segregated stock gets an empty list, not the full list that product 0
    // gets.
    EXPECT_TRUE(TSegregadoMotivo::ListarMotivoByProd(1001).IsEmpty());
}

TEST_P(MotivoTeste, SalvarNovoEAlterar)
{
    // Each table numbers its own reasons from 1001, after any code above 1000.
    THistorico h = Historico();
    // The name is trimmed before saving, and the trimmed form stays on the object.
    TSegregadoMotivo lacre(0, QStringLiteral("  Lacre Rompido "));
    lacre.Salvar(h);
    EXPECT_EQ(lacre.Codigo(), 1001);
    EXPECT_EQ(lacre.Nome(), QStringLiteral("Lacre Rompido"));
    EXPECT_EQ(h.CodigoRegistro(), 1001);
    EXPECT_EQ(UltimaObservacao(), QStringLiteral("Cadastro de Novo Motivo de Segregação: Lacre Rompido"));
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QStringLiteral("Lacre Rompido"))), (QList<int>{1001}));
    // The next new segregation reason takes 1002.
    EXPECT_EQ(Salvar<TSegregadoMotivo>(0, QStringLiteral("Molhado")), 1002);

    // Return reasons keep their own sequence, so their first new code is also 1001.
    EXPECT_EQ(Salvar<TDevolucaoMotivo>(0, QStringLiteral("Pedido Cancelado")), 1001);
    EXPECT_EQ(UltimaObservacao(), QStringLiteral("Cadastro de Novo Motivo de Devolução: Pedido Cancelado"));

    // Its own name again is accepted; a new name replaces the old one.
    EXPECT_EQ(Salvar<TSegregadoMotivo>(3, QStringLiteral("validade curta")), 3);
    EXPECT_EQ(UltimaObservacao(), QStringLiteral("Alteração do Motivo de Segregação: validade curta"));
    EXPECT_EQ(Salvar<TDevolucaoMotivo>(3, QStringLiteral("Não Solicitado")), 3);
    EXPECT_EQ(UltimaObservacao(), QStringLiteral("Alteração do Motivo de Devolução: Não Solicitado"));
    EXPECT_EQ(TDevolucaoMotivo::Pesquisar(QStringLiteral("3"), QString()).Valor(0, 1).toString(),
              QStringLiteral("Não Solicitado"));
}

// Each case holds the expected message per class; an empty text means that class is not tried with
// the case.
TEST_P(MotivoTeste, SalvarRecusado)
{
    struct Caso {
        int codigo;
        QString nome;
        QString segregado;   // plain
        QString devolucao;   // without its "[TDevolucaoMotivo] " prefix
    };
    // Code 1 renamed to Embalagem Violada clashes with reason 2, and 777 is a code with no row,
    // refused like −1.
    const QList<Caso> casos = {
        {-1, QStringLiteral("Novo"), QStringLiteral("Código do Motivo de Segregação inválido!"),
         QStringLiteral("Código do Motivo de Devolução inválido!")},
        {0, QStringLiteral(" \t "), QStringLiteral("Informe o Nome do Motivo de Segregação!"),
         QStringLiteral("Informe o Nome do Motivo de Devolução!")},
        // Compared without regard to case, and as a pattern.
        {0, QStringLiteral("PRODUTO VENCIDO"), QString(), kDuplicado},
        {0, QStringLiteral("AVARIA"), kDuplicado, QString()},
        {0, QStringLiteral("Ava_ia"), kDuplicado, QString()},
        {0, QStringLiteral("Produto%"), QString(), kDuplicado},
        {1, QStringLiteral("Embalagem Violada"), kDuplicado, QString()},
        {777, QStringLiteral("Fantasma"), QStringLiteral("Código do Motivo de Segregação inválido!"),
         QStringLiteral("Código do Motivo de Devolução inválido!")},
    };
    // Counted before the loop and compared after it: no refusal may write history.
    const int historicos = Historicos();
    for (const Caso& c : casos) {
        THistorico h = Historico();
        if (!c.segregado.isEmpty()) {
            TSegregadoMotivo m(c.codigo, c.nome);
            EXPECT_EQ(Erro([&] { m.Salvar(h); }), c.segregado) << c.nome.toStdString();
            // A refused save leaves the object's code as it was, with no new code assigned.
            EXPECT_EQ(m.Codigo(), c.codigo);
        }
        if (!c.devolucao.isEmpty()) {
            TDevolucaoMotivo m(c.codigo, c.nome);
            // Return reason errors come with the class name in brackets ahead of the text.
            EXPECT_EQ(Erro([&] { m.Salvar(h); }), QStringLiteral("[TDevolucaoMotivo] ") + c.devolucao)
                << c.nome.toStdString();
            EXPECT_EQ(m.Codigo(), c.codigo);
        }
    }
    EXPECT_EQ(Historicos(), historicos);
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Codigos(TDevolucaoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 3}));
    // Only the return reason writes its refusals to the file log.
    const QString log = Log();
    // The whitespace-only name case is the one checked in the log; no segregation message may
    // appear there.
    EXPECT_TRUE(log.contains(QStringLiteral("[TDevolucaoMotivo] Informe o Nome do Motivo de Devolução!")));
    EXPECT_FALSE(log.contains(QStringLiteral("TSegregadoMotivo")));
}

// Deleting is refused while other records use the reason, and an unknown code is refused as
// invalid. Neither refusal writes history or removes a row.
TEST_P(MotivoTeste, Excluir)
{
    THistorico h = Historico();
    const int historicos = Historicos();
    // 1: receipt tally and segregated stock; 2: an open receipt's working tally.
    EXPECT_EQ(Erro([&] { TSegregadoMotivo::Excluir(1, h); }), kVinculos);
    EXPECT_EQ(Erro([&] { TSegregadoMotivo::Excluir(2, h); }), kVinculos);
    EXPECT_EQ(Erro([&] { TSegregadoMotivo::Excluir(999, h); }),
              QStringLiteral("Código do Motivo de Segregação inválido!"));
    // 2: a closed receipt's final tally.
    EXPECT_EQ(Erro([&] { TDevolucaoMotivo::Excluir(2, h); }), kVinculos);
    EXPECT_EQ(Erro([&] { TDevolucaoMotivo::Excluir(999, h); }),
              QStringLiteral("Código do Motivo de Devolução inválido!"));
    EXPECT_EQ(Historicos(), historicos);
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Codigos(TDevolucaoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 3}));
    // The same log rule holds for deletions, and the message's carriage return shows up as a
    // space.
    const QString log = Log();
    EXPECT_TRUE(log.contains(
        QStringLiteral("[TDevolucaoMotivo] Operação inválida! Existem vínculos que impedem a exclusão deste Motivo.")));
    EXPECT_FALSE(log.contains(QStringLiteral("TSegregadoMotivo")));

    // A free reason is deleted; the history gets its code and a fixed observation.
    TSegregadoMotivo::Excluir(3, h);
    EXPECT_EQ(h.CodigoRegistro(), 3);
    EXPECT_EQ(UltimaObservacao(), QStringLiteral("Exclusão do Motivo de Segregado"));
    TDevolucaoMotivo::Excluir(1, h);
    EXPECT_EQ(UltimaObservacao(), QStringLiteral("Exclusão do Motivo de Devolução"));
    EXPECT_EQ(Codigos(TSegregadoMotivo::Pesquisar(QString(), QString())), (QList<int>{1, 2, 4}));
    EXPECT_EQ(Codigos(TDevolucaoMotivo::Pesquisar(QString(), QString())), (QList<int>{2, 3}));
}

// The block reason list is ordered by code, so the new reason 7 comes after the seeded 1 and 2.
TEST_P(MotivoTeste, BloqueioListaOsMotivosPorCodigo)
{
    // The insert binds named parameters for the code and the accented name.
    Cnt().Executar(QStringLiteral("INSERT INTO tbBloqueioMotivo (cdBloqueioMotivo, nmBloqueioMotivo) "
                                  "VALUES (:pCodigo, :pNome)"),
                   {{QStringLiteral("pCodigo"), 7}, {QStringLiteral("pNome"), QStringLiteral("Interdição")}});
    const TDataPacket p = TdmBloqueioMotivo::Listar();
    EXPECT_EQ(Codigos(p), (QList<int>{1, 2, 7}));
    QStringList nomes;
    for (int i = 0; i < p.RecordCount(); ++i)
        nomes << p.Valor(i, QStringLiteral("nmBloqueioMotivo")).toString();
    EXPECT_EQ(nomes, (QStringList{"Inventário", "Manutenção", "Interdição"}));
}

// Registers the parameterized tests above for the engines.
INSTANCIAR_NOS_MOTORES(MotivoTeste);
