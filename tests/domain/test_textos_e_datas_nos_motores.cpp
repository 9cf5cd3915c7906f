/*
 * Parametrized tests, run on each database engine, for how texts and dates behave when they are
 * searched, saved, read back and case-mapped. Each test fills a table of named cases and loops
 * over it. SCOPED_TRACE names the case, and a try/catch turns any thrown error into ADD_FAILURE,
 * so one failing case does not hide the rest. The fixture's helpers read one value through Cnt()
 * and write a supplier's name straight through it. Tests that write data read state before and
 * after to show what was kept.
 */
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLogWMS.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTDevolucaoMotivo.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEnderecoSetor.h"
#include "domain/inventory/uTEnderecoTipo.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoEAN.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTEntradaTipoConferencia.h"
#include "tests/support/uBancoTeste.h"

#include <functional>

// What a station types or reads back means the same on both engines: a text
// longer than the column it is compared with matches nothing (it is not cut
// into a shorter text that does), lengths count characters as the database
// does, and a period may end on the last day a date field takes.
class TextosEDatasTeste : public BancoTeste {
protected:
    // Row count of a result packet; every search case below is judged only by how many rows come
    // back.
    int Linhas(const TDataPacket& p) { return p.RecordCount(); }
    // Returns the first value of the statement as text and binds codigo to :pCd. A statement that
    // names no :pCd still gets the parameter passed.
    QString Ler(const QString& sql, const QVariant& codigo = {})
    {
        return Cnt().Escalar(sql, {{QStringLiteral("pCd"), codigo}}).toString();
    }
    // Writes through Cnt().Executar with no domain object in between. So when the
    // invalid-character test expects this call to throw EErro, the refusal has to come from the
    // connection layer itself.
    void NomeDoFornecedor(int codigo, const QString& nome)
    {
        Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = :pNome WHERE cdFornecedor = :pCd"),
                       {{QStringLiteral("pNome"), nome}, {QStringLiteral("pCd"), codigo}});
    }
};

namespace {
// Repeated 255 times this is 255 characters but 510 QString units, so anything measuring by
// QString::size would see twice the real length.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
}  // namespace

TEST_P(TextosEDatasTeste, TextoMaiorQueAColunaNaoEncontraNada)
{
    // Names that fill their column to the last character, one of them with
    // characters outside the 16-bit range.
    NomeDoFornecedor(1, QString(255, u'A'));
    NomeDoFornecedor(2, kEmoji.repeated(255));

    struct Caso {
        const char* nome;
        std::function<TDataPacket()> pesquisar;
        int esperado;
    };
    // An esperado of -1 means "as many rows as suppliers whose code ends in 1", counted below from
    // the live data rather than fixed here.
    const Caso casos[] = {
        {"nome do fornecedor inteiro", [] { return TFornecedor::Pesquisar(QString(), QString(255, u'A')); }, 1},
        {"nome do fornecedor com um a mais", [] { return TFornecedor::Pesquisar(QString(), QString(256, u'A')); }, 0},
        {"nome de emojis inteiro", [] { return TFornecedor::Pesquisar(QString(), kEmoji.repeated(255)); }, 1},
        {"nome de emojis com um a mais", [] { return TFornecedor::Pesquisar(QString(), kEmoji.repeated(256)); }, 0},
        {"código longo demais", [] { return TFornecedor::Pesquisar(QStringLiteral("0000000000000000000001"), {}); },
         0},
        // "%" runs stand for one "%", however long: this is "codes ending in 1".
        {"código com muitos curingas",
         [] { return TFornecedor::Pesquisar(QString(300, u'%') + u'1', QString()); }, -1},
        {"endereço longo demais",
         [] { return TEndereco::Pesquisar(QStringLiteral("01010101") + QString(300, u'0')); }, 0},
    };
    // Counts from the unfiltered listing. The ASSERT_GT below guarantees the wildcard case has
    // something to find, so it cannot pass by returning zero rows against an empty count.
    int terminadosEm1 = 0;
    const TDataPacket todos = TFornecedor::Pesquisar(QString(), QString());
    for (int i = 0; i < todos.RecordCount(); ++i)
        terminadosEm1 += todos.Valor(i, QStringLiteral("cdFornecedor")).toString().endsWith(u'1') ? 1 : 0;
    ASSERT_GT(terminadosEm1, 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // A negative esperado picks the counted value. For example, if three codes end in 1,
            // the 300-"%" pattern must return exactly 3 rows.
            EXPECT_EQ(Linhas(c.pesquisar()), c.esperado < 0 ? terminadosEm1 : c.esperado);
        } catch (const std::exception& e) {
            ADD_FAILURE() << MensagemDe(e).toStdString();
        }
    }
}

// A typed address (or address pattern) holding the LIKE escape character is
// searched like any other text, on both engines.
TEST_P(TextosEDatasTeste, EnderecoComBarraInvertidaNaoFalha)
{
    struct Caso {
        const char* nome;
        std::function<TDataPacket(const QString&)> pesquisar;
    };
    // Each search form receives the same text as its name, pattern or sector argument, so every
    // path that builds a LIKE from user input is exercised.
    const Caso casos[] = {
        {"por nome", [](const QString& t) { return TEndereco::Pesquisar(t); }},
        {"por nome ou setor", [](const QString& t) { return TEndereco::Pesquisar(0, 0, t, t); }},
        {"no setor", [](const QString& t) { return TEndereco::PesquisarSetor(0, 1, t); }},
    };
    // Backslash alone, trailing, before "%" and before "_": each must be treated as a literal that
    // matches no address, not as an error or an escape.
    const QString textos[] = {QStringLiteral("\\"), QStringLiteral("0101\\"), QStringLiteral("\\%"),
                              QStringLiteral("a.01\\_")};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& t : textos) {
            SCOPED_TRACE(t.toStdString());
            try {
                EXPECT_EQ(Linhas(c.pesquisar(t)), 0);
            } catch (const std::exception& e) {
                ADD_FAILURE() << MensagemDe(e).toStdString();
            }
        }
    }
    // A typed address is that address: its "_" is no wildcard.
    EXPECT_EQ(Linhas(TEndereco::Pesquisar(QStringLiteral("a.01.01.0_"))), 0);
    // Shows the exact address exists in the test data. The zero rows for "a.01.01.0_" above
    // therefore come from "_" being literal, not from an empty table.
    EXPECT_EQ(Linhas(TEndereco::Pesquisar(QStringLiteral("a.01.01.01"))), 1);
    try {
        // Lookup by exact name must fail, and its message must quote the typed text verbatim,
        // backslash included.
        TEndereco::PegarEnderecoNome(QStringLiteral("0101\\"));
        ADD_FAILURE() << "achou um endereço";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Endereço(0101\\) não encontrado!"));
    }
}

// A period that ends on 31/12/9999 holds every row from its start on.
TEST_P(TextosEDatasTeste, PeriodoAte9999TrazAsMesmasLinhas)
{
    const QDate ini(2000, 1, 1);
    const QDate fim2099(2099, 12, 31);
    const QDate fim9999(9999, 12, 31);
    // Some queries take the period as dd/MM/yyyy text and others as QDate. Both forms are covered
    // with the same three dates.
    const auto texto = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    struct Caso {
        const char* nome;
        std::function<TDataPacket(const QDate&)> consultar;
    };
    const Caso casos[] = {
        {"pesquisa de entradas",
         [&](const QDate& fim) {
             return TEntrada::Pesquisar(QString(), texto(ini), texto(fim), QString(), QString(), QString(), QString(),
                                        QString(), QString(), QString(), QString());
         }},
        {"acompanhamento do check-in", [&](const QDate& fim) { return TEntrada::AcompanhamentoCheckIn(ini, fim); }},
        {"detalhe das entradas", [&](const QDate& fim) { return TEntrada::EntradaDetalhe(0, ini, fim, QString()); }},
        {"espelho", [&](const QDate& fim) { return TEntrada::EntradaEspelho(0, 0, ini, fim, QString()); }},
        {"produtividade geral",
         [&](const QDate& fim) { return TEntrada::RelatorioProdutividadeGeral(texto(ini), texto(fim)); }},
        {"produtividade individual",
         [&](const QDate& fim) { return TEntrada::RelatorioProdutividadeIndividual(texto(ini), texto(fim)); }},
        {"entrada por produto",
         [&](const QDate& fim) { return TEntrada::RelatorioEntradaPorProduto(0, QString(), texto(ini), texto(fim)); }},
        {"desempenho do check-in", [&](const QDate& fim) { return TEntrada::DesempenhoCheckIn(ini, fim); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // The 2099 end must return data, so the comparison with 9999 is not trivially 0 == 0.
            const int ate2099 = Linhas(c.consultar(fim2099));
            EXPECT_GT(ate2099, 0);
            // Moving the end from 2099 to 9999 must neither drop nor add rows on any of the eight
            // queries.
            EXPECT_EQ(Linhas(c.consultar(fim9999)), ate2099);
        } catch (const std::exception& e) {
            ADD_FAILURE() << MensagemDe(e).toStdString();
        }
    }
}

// Upper and lower case as the server maps them: one character to one
// character, whatever the engine.
TEST_P(TextosEDatasTeste, MaiusculasEMinusculasIguaisNosDoisMotores)
{
    struct Caso {
        const char *texto, *maiusculas, *minusculas;
    };
    const Caso casos[] = {
        {"straße", "STRAßE", "straße"},
        {"ẞ", "ẞ", "ß"},
        {"ﬁﬂ ﬀ ﬃx", "ﬁﬂ ﬀ ﬃX", "ﬁﬂ ﬀ ﬃx"},
        {"ıi İI", "II İI", "ıi ii"},
        {"ǅǆǄ ǈ ǲ", "ǄǄǄ Ǉ Ǳ", "ǆǆǆ ǉ ǳ"},
        {"ŉ ΐ ǰ", "ŉ ΐ ǰ", "ŉ ΐ ǰ"},
        {"ς σ Σ", "Σ Σ Σ", "ς σ σ"},
        {"áçãõ ÁÇ ÿ", "ÁÇÃÕ ÁÇ Ÿ", "áçãõ áç ÿ"},
        {"µ ſ ͅ", "Μ S Ι", "µ ſ ͅ"},
        {"ᾀᾏᾳᾼῃῌῳῼ", "ᾈᾏᾼᾼῌῌῼῼ", "ᾀᾇᾳᾳῃῃῳῳ"},
        {"𐐨𐐀😀a", "𐐀𐐀😀A", "𐐨𐐨😀a"},
        {"a\uFEFFb", "A\uFEFFB", "a\uFEFFb"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The same named parameter is bound once and used twice, so both mappings see the
        // identical input.
        const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT UPPER(:pTexto) AS M, LOWER(:pTexto) AS m2"),
                                              {{QStringLiteral("pTexto"), QString::fromUtf8(c.texto)}});
        // Each expected text has the same number of characters as the input. For example "straße"
        // upper-cases to "STRAßE", not "STRASSE", so mappings are one character to one.
        EXPECT_EQ(p.Valor(0, 0).toString(), QString::fromUtf8(c.maiusculas));
        EXPECT_EQ(p.Valor(0, 1).toString(), QString::fromUtf8(c.minusculas));
    }
    // So a search that ignores case finds the same names on both.
    NomeDoFornecedor(1, QStringLiteral("Straße Comércio"));
    // The search ignores case and finds "Straße Comércio" from "STRAßE". "STRASSE" finds nothing
    // because ß is never expanded to SS.
    EXPECT_EQ(Linhas(TFornecedor::Pesquisar(QString(), QStringLiteral("STRAßE"))), 1);
    EXPECT_EQ(Linhas(TFornecedor::Pesquisar(QString(), QStringLiteral("STRASSE"))), 0);
}

// The same, for every character: SQLite's upper and lower case against the
// server's, one character each (a NUL and the non-characters the program
// refuses aside).
TEST_P(TextosEDatasTeste, CadaCaractereTemAMesmaCaixaNosDoisMotores)
{
    // Needs both an SQLite fixture and a reachable server, since it compares the two engines side
    // by side in one run.
    if (!EhSQLite() || !PostgresDisponivel())
        GTEST_SKIP() << "compara o SQLite com o servidor de teste";
    // A second, separately named connection to the test server; the fixture's own Cnt() stays on
    // SQLite.
    TConexao servidor(QStringLiteral("caixa_servidor"), ConfiguracaoPgTeste(QStringLiteral("postgres")), false);
    servidor.Abrir();
    QList<uint> todos;
    // Every code point from 1 up except surrogates and U+FFFE/U+FFFF: 1,114,111 values minus 2,048
    // minus 2 gives 1,112,061 characters in one parameter.
    for (uint c = 1; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            continue;
        todos << c;
    }
    // The QList<uint> buffer is reinterpreted as char32_t, which has the same size, to build the
    // single test string.
    const QString texto = QString::fromUcs4(reinterpret_cast<const char32_t*>(todos.constData()), todos.size());
    const QString sql = QStringLiteral("SELECT UPPER(:pTexto), LOWER(:pTexto)");
    const TParams params{{QStringLiteral("pTexto"), texto}};
    const TDataPacket local = Cnt().Consultar(sql, params);
    const TDataPacket remoto = servidor.Consultar(sql, params);
    for (int coluna = 0; coluna < 2; ++coluna) {
        const QList<uint> a = local.Valor(0, coluna).toString().toUcs4();
        const QList<uint> b = remoto.Valor(0, coluna).toString().toUcs4();
        // Both results must keep exactly one code point per input code point, so index i on each
        // side refers to the same source character.
        ASSERT_EQ(a.size(), todos.size());
        ASSERT_EQ(b.size(), todos.size());
        int diferentes = 0;
        // Stops after ten differences per column to keep the failure output readable.
        for (qsizetype i = 0; i < todos.size() && diferentes < 10; ++i) {
            if (a[i] != b[i]) {
                ++diferentes;
                ADD_FAILURE() << (coluna == 0 ? "UPPER" : "LOWER") << std::hex << " U+" << todos[i] << ": SQLite U+"
                              << a[i] << ", servidor U+" << b[i];
            }
        }
    }
}

// A text the database would not keep as typed is refused on save, on both
// engines, with the message that says why, whatever saves it: one SQLite
// would read back otherwise (a leading U+FEFF, taken for a byte-order mark;
// the non-characters U+FFFE and U+FFFF; half a surrogate pair, which the
// server keeps as "?"), a NUL, an invisible U+FEFF anywhere (a lot that
// looks like "L4" and is another lot), and control characters other than
// tab and line breaks. Nothing of it is stored; tabs, line breaks and
// characters outside the 16-bit range are kept as typed.
TEST_P(TextosEDatasTeste, TextoComCaractereInvalidoEhRecusadoAoGravar)
{
    const QString invalido = QStringLiteral("O texto informado contém um caractere inválido.");
    // With a code above zero it loads that lot and records its current number as the old one
    // before renaming. With zero it builds a new lot for product 1001 with fixed manufacture and
    // expiry dates.
    const auto lote = [](const QString& numero, int codigo) {
        auto l = codigo > 0 ? TLote::PegarLote(codigo) : std::make_unique<TLote>();
        if (codigo > 0) {
            l->SetLoteAntigo(l->Lote());
            l->Produto();
        } else {
            l->SetDataFabricacao(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
            l->SetDataVencimento(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
            l->SetProduto(TProduto::PegarProduto(QStringLiteral("1001")));
        }
        l->SetLote(numero);
        l->Salvar();
    };
    // History context passed to the Salvar calls that require one (the segregation reason here).
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));
    struct Gravacao {
        const char* nome;
        std::function<void(const QString&)> gravar;
        // Read before and after each attempt. Equal answers show a refused save wrote nothing, not
        // even part of a row.
        QString estado;   // a statement whose answer the refused save leaves as it was
        QString recusa;   // the whole refusal; empty: any that ends with the message
    };
    const Gravacao gravacoes[] = {
        {"nome do fornecedor", [this](const QString& t) { NomeDoFornecedor(2, t); },
         QStringLiteral("SELECT nmFornecedor FROM tbFornecedor WHERE cdFornecedor = 2"), invalido},
        {"lote novo", [&](const QString& t) { lote(t, 0); }, QStringLiteral("SELECT COUNT(*) FROM tbLote"), invalido},
        {"lote renomeado", [&](const QString& t) { lote(t, 1); },
         QStringLiteral("SELECT nmLote FROM tbLote WHERE cdLote = 1"), invalido},
        {"lote novo de uma correção",
         [](const QString& t) {
             TCorrecaoLote c;
             c.CodigoProduto = 1001;
             c.LoteAntigo = QStringLiteral("SN2609A");
             c.Usuario = QStringLiteral("Ana");
             c.LotesNovos = {{t, QDate(2026, 9, 1), QDate(2028, 9, 1), 30}};
             TLote::SalvarCorrecao(c);
         },
         QStringLiteral("SELECT COUNT(*) FROM tbLote"), QStringLiteral("Não foi possível realizar a correção.\r") + invalido},
        {"motivo de segregação",
         [&](const QString& t) {
             TSegregadoMotivo m(0, t);
             m.Salvar(h);
         },
         QStringLiteral("SELECT COUNT(*) FROM tbSegregadoMotivo"), invalido},
        {"código de barras",
         [](const QString& t) {
             TProdutoEAN ean;
             ean.SetCodigoProduto(1001);
             ean.SetEAN(t);
             ean.SetQuantidade(1);
             ean.Salvar();
         },
         QStringLiteral("SELECT COUNT(*) FROM tbProdutoEAN"), QString()},
    };
    // Each text is short and otherwise valid. Only the listed character (BOM, non-character, lone
    // or reversed surrogate, NUL, C0 or C1 control) makes it invalid.
    const QString recusados[] = {
        QChar(0xFEFF) + QStringLiteral("L4"),
        QStringLiteral("L") + QChar(0xFEFF) + QStringLiteral("4"),
        QChar(0xFFFE) + QStringLiteral("L4"),
        QStringLiteral("L") + QChar(0xFFFE) + QStringLiteral("4"),
        QStringLiteral("L4") + QChar(0xFFFF),
        QStringLiteral("L") + QChar(0xD83D) + QStringLiteral("1"),
        QStringLiteral("L") + QChar(0xDC31) + QStringLiteral("1"),
        QStringLiteral("L") + QChar(0xDC31) + QChar(0xD83D) + QStringLiteral("1"),
        QStringLiteral("L") + QChar(u'\0') + QStringLiteral("4"),
        QStringLiteral("L\x01" "4"),
        QStringLiteral("L\x1B[0m4"),
        QStringLiteral("L4") + QChar(0x7F),
        QStringLiteral("L") + QChar(0x85) + QStringLiteral("4"),
    };
    for (const Gravacao& g : gravacoes) {
        SCOPED_TRACE(g.nome);
        for (const QString& texto : recusados) {
            // Labels the case with the hex value of its second UTF-16 unit.
            SCOPED_TRACE(QString::number(texto[1].unicode(), 16).toStdString());
            const QString antes = Ler(g.estado);
            try {
                // Reaching the next line means the save accepted the text, which is itself the
                // failure.
                g.gravar(texto);
                ADD_FAILURE() << "aceitou o texto";
            } catch (const EErro& e) {
                if (g.recusa.isEmpty())
                    EXPECT_TRUE(e.Mensagem().endsWith(invalido)) << e.Mensagem().toStdString();
                else
                    EXPECT_EQ(e.Mensagem(), g.recusa);
            }
            EXPECT_EQ(Ler(g.estado), antes);
        }
    }
    // Tab, CR LF and a character outside the 16-bit range are all allowed. The read-back must
    // equal the input exactly, with nothing stripped or replaced.
    const QString aceito = QStringLiteral("Forne\tcedor\r\nCentral ") + kEmoji;
    NomeDoFornecedor(2, aceito);
    EXPECT_EQ(Ler(QStringLiteral("SELECT nmFornecedor FROM tbFornecedor WHERE cdFornecedor = 2")), aceito);
}

// Instantiates the suite once per engine. The TEST_P defined below this line belongs to the same
// suite and is instantiated with it too.
INSTANCIAR_NOS_MOTORES(TextosEDatasTeste);

// A text longer than its column is kept cut to the column's width in
// characters: a character outside the 16-bit range is never split into half a
// pair, which one engine would refuse and the other keep as corrupt text.
TEST_P(TextosEDatasTeste, TextoLongoEhGravadoCortadoPorCaracteres)
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));

    struct Caso {
        const char* nome;
        int largura;
        // Saves the text and reads back what each column it went to holds.
        std::function<QStringList(const QString&)> gravarELer;
    };
    const Caso casos[] = {
        {"motivo de segregação", 255,
         [&](const QString& t) {
             TSegregadoMotivo m(0, t);
             m.Salvar(h);
             return QStringList{Ler("SELECT nmSegregadoMotivo FROM tbSegregadoMotivo WHERE cdSegregadoMotivo = :pCd",
                                    m.Codigo())};
         }},
        {"motivo de devolução", 255,
         [&](const QString& t) {
             TDevolucaoMotivo m(0, t);
             m.Salvar(h);
             return QStringList{Ler("SELECT nmDevolucaoMotivo FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo = :pCd",
                                    m.Codigo())};
         }},
        {"tipo de entrada e o seu histórico", 255,
         [&](const QString& t) {
             TEntradaTipo tipo;
             tipo.SetNome(t);
             tipo.Estoque().SetCodigo(1);
             tipo.SetTipoConferencia(std::make_unique<TEntradaTipoConferencia>(1, QString()));
             tipo.Salvar(h);
             return QStringList{
                 Ler("SELECT nmEntradaTipo FROM tbEntradaTipo WHERE cdEntradaTipo = :pCd", tipo.Codigo()),
                 Ler("SELECT Observacao FROM tbHistorico WHERE cdRegistro = :pCd ORDER BY cdHistorico DESC LIMIT 1",
                     tipo.Codigo())};
         }},
        {"setor de endereço nas duas tabelas", 255,
         [&](const QString& t) {
             TEnderecoSetor setor;
             setor.SetNome(t);
             setor.SetControle(std::make_unique<TProdutoControle>(2, QString()));
             setor.Salvar(h);
             return QStringList{
                 Ler("SELECT nmEnderecoSetor FROM tbEnderecoSetor WHERE cdEnderecoSetor = :pCd", setor.Codigo()),
                 Ler("SELECT DESCRICAO FROM Tipo WHERE COD_TIPO = :pCd", setor.Codigo())};
         }},
        {"tipo de endereço", 255,
         [&](const QString& t) {
             TEnderecoTipo tipo(0, t, 500);
             tipo.Salvar(h);
             return QStringList{
                 Ler("SELECT NmEnderecoTipo FROM tbEnderecoTipo WHERE CdEnderecoTipo = :pCd", tipo.Codigo())};
         }},
        {"lote", 50,
         [&](const QString& t) {
             TLote lote;
             lote.SetLote(t);
             lote.SetDataFabricacao(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
             lote.SetDataVencimento(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
             lote.SetUsuario(t);
             lote.SetProduto(TProduto::PegarProduto(QStringLiteral("1001")));
             lote.Salvar();
             return QStringList{Ler("SELECT nmLote FROM tbLote WHERE cdLote = :pCd", lote.Codigo())};
         }},
        {"código de barras", 255,
         [&](const QString& t) {
             TProdutoEAN ean;
             ean.SetCodigoProduto(1001);
             ean.SetEAN(t);
             ean.SetQuantidade(1);
             ean.Salvar();
             return QStringList{
                 Ler("SELECT nmEAN FROM tbProdutoEAN WHERE cdProduto = 1001 ORDER BY cdEAN DESC LIMIT 1")};
         }},
        {"usuário da movimentação antiga", 255,
         [&](const QString& t) {
             TEstoqueSegregado::SalvarMovimentacao(0, 2, 3, 1, 5, t);
             return QStringList{Ler("SELECT Usuario FROM MovimentacaoEstoque")};
         }},
        {"documento da baixa antiga", 20,
         [&](const QString& t) {
             // The write-off is found again by the document number actually stored, so exactly one
             // row must come back for the cut value to be read.
             TEstoqueSegregado::PostBaixa(1, 1009, QStringLiteral("270630"), 2, t, QStringLiteral("Helena"));
             const TDataPacket b = TEstoqueSegregado::GetBaixa(t);
             return QStringList{b.RecordCount() == 1 ? b.Valor(0, "NumeroNotaFiscal").toString() : QString()};
         }},
        {"usuário da baixa antiga", 255,
         [&](const QString& t) {
             // Adds a segregated-stock row for product 1009, lot 270630, before the second
             // write-off is posted against it.
             Cnt().Executar(QStringLiteral("INSERT INTO EstoqueSegregado (CodProduto, Lote, CodMotivo, Quantidade) "
                                           "VALUES (1009, '270630', 2, 10)"));
             TEstoqueSegregado::PostBaixa(2, 1009, QStringLiteral("270630"), 2, QStringLiteral("NF-2"), t);
             return QStringList{Ler("SELECT Usuario FROM EstoqueSegregadoBaixa WHERE NumeroNotaFiscal = 'NF-2'")};
         }},
        {"descrição do registro de operações", 1000,
         [&](const QString& t) {
             // A distinctive user id lets the inserted log row be found again without knowing its
             // key.
             TLogWMS::RegistrarLog(t, QString(), 4242);
             return QStringList{Ler("SELECT descricao FROM tbLogWMSEntrada WHERE usuario_id = 4242")};
         }},
        {"versão do módulo", 50,
         [](const QString& t) { return QStringList{TdmPrincipal::Instancia().QryAutorizhedNewVersion(5, t)}; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Seven characters more than the column holds. For width 255 that is 262 characters, or
        // 524 UTF-16 units, so cutting by units instead of characters would end mid-pair.
        const QString texto = kEmoji.repeated(c.largura + 7);
        QStringList lidos;
        try {
            lidos = c.gravarELer(texto);
        } catch (const EErro& e) {
            ADD_FAILURE() << e.Mensagem().toStdString();
            continue;
        }
        ASSERT_FALSE(lidos.isEmpty());
        for (const QString& lido : lidos) {
            // Exactly the column's width in characters must be kept: no more, and not fewer from
            // cutting at a unit boundary.
            EXPECT_EQ(ContarCaracteres(lido), c.largura);
            // A lone half pair would not survive the UTF-8 round trip, so equality here shows the
            // text is well formed.
            EXPECT_EQ(QString::fromUtf8(lido.toUtf8()), lido);
            // The whole text is one repeated emoji, so its last two units must equal kEmoji when
            // the final character is intact.
            EXPECT_TRUE(texto.endsWith(lido.right(2))) << "ends inside a character";
        }
    }
}
