/*
 * Exercises TEndereco against a seeded test database, once per engine the fixture is instantiated
 * for. It covers loading by code or name, searches, display masks, listings and occupancy reports,
 * saves that write both the Endereco and tbEndereco tables, delete and block checks, and one case
 * where two connections race. The helpers turn a thrown EErro into its message, flatten one packet
 * column into strings, and build the history record that writing calls need. Most expectations are
 * exact counts and names taken from the seed data, so a seed change means revisiting these
 * numbers.
 */
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTEndereco.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"

#include <functional>

namespace {
// Returns the EErro message if f throws one, or a marker string if it returns normally, so one
// EXPECT_EQ checks both that an error happened and its exact text; any other exception type
// escapes and fails the test.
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

// Values come out in packet order and an empty packet gives an empty list, so every comparison
// built on this also checks the order the query returns.
QStringList Textos(const TDataPacket& p, const QString& campo)
{
    QStringList r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, campo).toString();
    return r;
}

// Writing calls take this record, and the notes they log are later read back through Observacoes.
THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

const QString kNaoEncontrado = QStringLiteral("Endereço não encontrado!");
// All 16 seeded address names in the order unfiltered searches return them.
const QStringList kTodos{"01010101", "01010102", "01010103", "01010104", "01010105", "01010106",
                         "01010201", "01010202", "02010101", "02010102", "02010103", "10001001",
                         "10001002", "10002001", "11001001", "99999999"};
}  // namespace

class EnderecoTeste : public BancoTeste {
protected:
    // Resets the clock before the base teardown so the fixed time source set in
    // AnaliseUsoPickingEMapeamento cannot leak into later tests.
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    QVariant Ler(const QString& sql, const QVariant& valor)
    {
        // Every query passed here must use the single named parameter :pV.
        return Cnt().Escalar(sql, {{QStringLiteral("pV"), valor}});
    }
    QStringList Observacoes(int cdRegistro)
    {
        // Ordered by cdHistorico so that last() is the most recent note for the record.
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT Observacao FROM tbHistorico WHERE cdRegistro = :pCd ORDER BY cdHistorico"),
            {{QStringLiteral("pCd"), cdRegistro}});
        return Textos(p, QStringLiteral("Observacao"));
    }
};

// ---- Loading -----------------------------------------------------------------

TEST_P(EnderecoTeste, PegarEndereco)
{
    // With code 0 the name is used, and the waiting-area name loads code 1 with street and sector
    // 99 and type 3.
    auto espera = TEndereco::PegarEndereco(0, TEndereco::NomeAreaEspera());
    EXPECT_EQ(espera->Codigo(), 1);
    EXPECT_EQ(espera->Rua().Codigo(), 99);
    EXPECT_EQ(espera->Setor().Codigo(), 99);
    EXPECT_EQ(espera->Tipo().Codigo(), 3);
    EXPECT_EQ(espera->Tipo().Nome(), QStringLiteral("Área de Espera"));

    auto controlado = TEndereco::PegarEndereco(10);
    EXPECT_EQ(controlado->Endereco(), QStringLiteral("02010101"));
    EXPECT_EQ(controlado->Rua().Nome(), QStringLiteral("RUA B"));
    EXPECT_EQ(controlado->Setor().Nome(), QStringLiteral("PICKING CONTROLADOS"));
    EXPECT_EQ(controlado->Volume(), 60000);
    // Status false is the unblocked state; BlockAddress later turns it true for address 8.
    EXPECT_FALSE(controlado->Status());

    // Quotes typed into the name are dropped before the comparison.
    EXPECT_EQ(TEndereco::PegarEndereco(0, QStringLiteral("0101'01\"01"))->Codigo(), 2);
    // An empty name with code 0 throws instead of returning nothing, and this message carries no
    // "[TEndereco] " prefix.
    EXPECT_EQ(Erro([] { TEndereco::PegarEndereco(0, QString()); }), kNaoEncontrado);

    // The name accepts a % pattern; 1000% matches three seeded names, and the result is code 13,
    // which is 10001001 per the first Pesquisar case. A failed lookup echoes the name, quote and
    // all.
    EXPECT_EQ(TEndereco::PegarEnderecoNome(QStringLiteral("1000%"))->Codigo(), 13);
    EXPECT_EQ(Erro([] { TEndereco::PegarEnderecoNome(QStringLiteral("7'7")); }),
              QStringLiteral("Endereço(7'7) não encontrado!"));

    // Returns false for a name that exists and true for one that does not.
    EXPECT_FALSE(TEndereco::SearchEndereco(0, QStringLiteral("01010101")));
    EXPECT_TRUE(TEndereco::SearchEndereco(0, QStringLiteral("77777777")));
}

// ---- Searches ----------------------------------------------------------------

TEST_P(EnderecoTeste, Pesquisar)
{
    // A masked entry is mapped to the stored form: the leading letter a becomes street 01, case is
    // ignored and spaces are dropped. An empty text returns every address, and quoted input only
    // matches nothing.
    EXPECT_EQ(Textos(TEndereco::Pesquisar(QStringLiteral("a.01.01.01")), "nmEndereco"), QStringList{"01010101"});
    EXPECT_EQ(Textos(TEndereco::Pesquisar(QStringLiteral(" a. 01.02.02 ")), "nmEndereco"), QStringList{"01010202"});
    EXPECT_EQ(Textos(TEndereco::Pesquisar(QString()), "nmEndereco"), kTodos);
    EXPECT_TRUE(TEndereco::Pesquisar(QStringLiteral("1' OR '1'='1")).IsEmpty());

    // Each case feeds the four-argument Pesquisar overload with a code, a sector code, a name
    // pattern and a sector name; a sector name with a quote gives an empty result, not an error.
    struct Caso {
        int codigo, setor;
        QString nome, nomeSetor;
        QStringList esperado;
    };
    const QList<Caso> casos{
        {13, 0, "", "", {"10001001"}},
        {0, 2, "", "", {"02010101", "02010102", "02010103"}},
        {0, 0, "1000%", "", {"10001001", "10001002", "10002001"}},
        {0, 0, "", "pulmão", {"10001001", "10001002", "10002001", "11001001"}},
        {0, 0, "", "D'Água", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Textos(TEndereco::Pesquisar(c.codigo, c.setor, c.nome, c.nomeSetor), "nmEndereco"), c.esperado)
            << c.nome.toStdString() << c.nomeSetor.toStdString();

    // A typed prefix within one sector.
    EXPECT_EQ(Textos(TEndereco::PesquisarSetor(0, 1, QStringLiteral("A.01.02")), "nmEndereco"),
              (QStringList{"01010201", "01010202"}));
    // A code and a sector both filter, so address 10 is returned for sector 2, where it lives, and
    // nothing for sector 1.
    EXPECT_EQ(Textos(TEndereco::PesquisarSetor(10, 2, QString()), "nmEndereco"), QStringList{"02010101"});
    EXPECT_TRUE(TEndereco::PesquisarSetor(10, 1, QString()).IsEmpty());
}

// ---- Display and controlled products ----------------------------------------------

TEST_P(EnderecoTeste, MascarasEControlados)
{
    // Under this mask the first pair is shown as a letter, so 01 becomes A.
    EXPECT_EQ(TEndereco::PegarEndereco(2)->EnderecoFormatado(QStringLiteral("L.99.99.99;0;_")),
              QStringLiteral("A.01.01.01"));
    // With no mask given, the layout is chosen from the address itself: 10001001 gets a 2.3.3
    // numeric grouping, 02010101 becomes B.01.01.01, and a string too short for either, such as
    // 55, comes back unchanged.
    EXPECT_EQ(TEndereco::FormatarEndereco(QStringLiteral("10001001"), QString()), QStringLiteral("10.001.001"));
    EXPECT_EQ(TEndereco::FormatarEndereco(QStringLiteral("02010101"), QString()), QStringLiteral("B.01.01.01"));
    EXPECT_EQ(TEndereco::FormatarEndereco(QStringLiteral("55"), QString()), QStringLiteral("55"));

    // The listing carries each address's type mask.
    const TDataPacket p = TEndereco::ListarEnderecos("A.01.01.01", "10.001.001", 3, 3, "", "T");
    QStringList mostrados;
    for (int i = 0; i < p.RecordCount(); ++i)
        mostrados << AplicarMascaraEndereco(p.Valor(i, "nmEndereco").toString(), p.Valor(i, "Mascara").toString());
    EXPECT_EQ(mostrados.first(), QStringLiteral("A.01.01.01"));
    EXPECT_EQ(mostrados.last(), QStringLiteral("10.001.001"));

    // True only for the address in the PICKING CONTROLADOS sector; quoted input gives false
    // instead of an error.
    EXPECT_TRUE(TEndereco::IsEnderecoControleSNGPC(QStringLiteral("02010101")));
    EXPECT_FALSE(TEndereco::IsEnderecoControleSNGPC(QStringLiteral("01010101")));
    EXPECT_FALSE(TEndereco::IsEnderecoControleSNGPC(QStringLiteral("0' OR '1'='1")));
}

// ---- Listings ----------------------------------------------------------------

TEST_P(EnderecoTeste, ListarEnderecamento)
{
    const TDataPacket todos = TEndereco::ListarEnderecamento(QString(), 0);
    // Mode 0 returns all 11 rows, mode 1 the 3 empty ones and mode 2 the other 8, so modes 1 and 2
    // split mode 0.
    EXPECT_EQ(todos.RecordCount(), 11);
    const TDataPacket livres = TEndereco::ListarEnderecamento(QString(), 1);
    EXPECT_EQ(Textos(livres, "nmEndereco"), (QStringList{"01010201", "01010202", "02010103"}));
    // Empty addresses report stock 0 and a null volume, not 0.
    EXPECT_EQ(livres.Valor(0, "estoque").toInt(), 0);
    EXPECT_TRUE(livres.Valor(0, "Volume m3").isNull());
    EXPECT_EQ(TEndereco::ListarEnderecamento(QString(), 2).RecordCount(), 8);

    // 18 units of a 216 cm3 product.
    const TDataPacket setor1 = TEndereco::ListarEnderecamento(QStringLiteral("1"), 2);
    EXPECT_EQ(setor1.Valor(0, "nmEndereco").toString(), QStringLiteral("01010101"));
    EXPECT_EQ(setor1.Valor(0, "estoque").toInt(), 18);
    // 18 × 216 = 3888 cm3, and dividing by 1,000,000 gives 0.003888 m3.
    EXPECT_NEAR(setor1.Valor(0, "Volume m3").toDouble(), 0.003888, 1e-9);
    EXPECT_TRUE(TEndereco::ListarEnderecamento(QStringLiteral("1' OR '1'='1"), 0).IsEmpty());

    // Bulky products: volume times quantity passes the 32-bit range, and the
    // listing still gives the value on both engines.
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET Volume = 200000000"));
    const TDataPacket volumosos = TEndereco::ListarEnderecamento(QStringLiteral("1"), 2);
    // 200,000,000 × 18 = 3.6e9, which is above 2,147,483,647; dividing by 1,000,000 gives 3600 m3.
    EXPECT_NEAR(volumosos.Valor(0, "Volume m3").toDouble(), 3600.0, 1e-6);
}

TEST_P(EnderecoTeste, ListarEnderecos)
{
    const QString de = QStringLiteral("A.01.01.01");
    const QString ate = QStringLiteral("99.999.999");
    // Type 3 gives 11 type-1 and 4 type-2 rows (15), type 4 adds the waiting area (16), and type 0
    // matches nothing. The sector list is trimmed and a trailing comma is ignored. Uses O and D
    // split the 11 type-1 addresses into 8 and 3.
    struct Caso {
        int tipo, status;
        QString setores, uso;
        int linhas;
    };
    const QList<Caso> casos{
        {3, 3, "", "T", 15},    // types 1 and 2
        {1, 3, "", "T", 11},
        {2, 0, "", "T", 4},
        {0, 3, "", "T", 0},     // no type
        {4, 3, "", "T", 16},    // waiting area too
        {3, 3, "2", "T", 3},
        {3, 3, "", "T", 15},    // a former sector filter no longer applies
        {3, 3, " 1, 3 ,", "T", 12},
        {1, 3, "", "O", 8},
        {1, 3, "", "D", 3},
        {3, 1, "", "T", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TEndereco::ListarEnderecos(de, ate, c.tipo, c.status, c.setores, c.uso).RecordCount(), c.linhas)
            << c.tipo << " " << c.setores.toStdString() << " " << c.uso.toStdString();

    // A sector list that is not a comma list of numbers is refused with an error and is never run.
    EXPECT_EQ(Erro([&] { TEndereco::ListarEnderecos(de, ate, 3, 3, "1) OR (1=1", "T"); }),
              QStringLiteral("[TEndereco] Código de Setor de Endereço inválido!"));
    // The upper bound is inclusive and may be typed in masked lowercase form; Estoque is given for
    // each address.
    const TDataPacket p = TEndereco::ListarEnderecos(de, QStringLiteral("a.01.01.02"), 1, 3, "", "T");
    EXPECT_EQ(Textos(p, "nmEndereco"), (QStringList{"01010101", "01010102"}));
    EXPECT_EQ(p.Valor(0, "Estoque").toInt(), 1);
    EXPECT_EQ(p.Valor(1, "Estoque").toInt(), 0);
}

TEST_P(EnderecoTeste, ListarEnderecoResumidaEOcupacao)
{
    // An empty filter gives all 16 names; passing true narrows them to 9.
    EXPECT_EQ(Textos(TEndereco::ListarEnderecoResumida(QString(), false), "NmEndereco"), kTodos);
    EXPECT_EQ(TEndereco::ListarEnderecoResumida(QString(), true).RecordCount(), 9);
    // The filter names result columns and may use IN, AND and doubled quotes; anything with a
    // second statement throws an error prefixed by the class tag.
    EXPECT_EQ(Textos(TEndereco::ListarEnderecoResumida(QStringLiteral("CdEnderecoSetor IN (2) AND Estoque = 0"), false),
                     "NmEndereco"),
              QStringList{"02010103"});
    // The filter is a condition on the rows, never SQL.
    EXPECT_TRUE(TEndereco::ListarEnderecoResumida(QStringLiteral("NmEnderecoSetor = 'D''Água'"), false).IsEmpty());
    EXPECT_TRUE(Erro([] { TEndereco::ListarEnderecoResumida(QStringLiteral("1=1; DELETE FROM tbEndereco"), false); })
                    .startsWith(QStringLiteral("[TEndereco] ")));

    // A "3", "O" call returns the two 10.001 addresses with their product, for example 1006
    // holding 144 in the second row; with "D" the two name bounds narrow the range further.
    const TDataPacket pulmao = TEndereco::GetEnderecoOcupacao(QStringLiteral("3"), QStringLiteral("O"), "", "");
    EXPECT_EQ(Textos(pulmao, "nmEndereco"), (QStringList{"10001001", "10001002"}));
    EXPECT_EQ(pulmao.Valor(1, "cdProduto").toLongLong(), 1006);
    EXPECT_EQ(pulmao.Valor(1, "Estoque").toInt(), 144);
    EXPECT_EQ(Textos(TEndereco::GetEnderecoOcupacao("3", "D", "10001002", "11001001"), "nmEndereco"),
              (QStringList{"10002001", "11001001"}));
    EXPECT_TRUE(TEndereco::GetEnderecoOcupacao("", "", "A' OR '1'='1", "").IsEmpty());
    // Every address, also after a filtered call; the waiting area holds two products.
    EXPECT_EQ(Textos(TEndereco::GetEnderecoOcupacao("", "", "", ""), "nmEndereco"), kTodos + QStringList{"99999999"});
}

TEST_P(EnderecoTeste, AnaliseUsoPickingEMapeamento)
{
    // The clock is pinned so the window for "recent receipts" is fixed; mode 1 returns products
    // with no such movement, and the expected order 1004, 1002, 1005 is not numeric.
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 10), QTime(9, 0)); });
    // Closed receipts after 10/11 moved 1001, 1003, 1006, 1008, 1009 and 1011.
    const TDataPacket parados = TEndereco::AnaliseUsoPicking(QString(), 1);
    QList<qint64> produtos;
    for (int i = 0; i < parados.RecordCount(); ++i)
        produtos << parados.Valor(i, "CdProduto").toLongLong();
    EXPECT_EQ(produtos, (QList<qint64>{1004, 1002, 1005}));
    EXPECT_EQ(parados.Valor(2, "Estoque").toInt(), 24);
    EXPECT_EQ(TEndereco::AnaliseUsoPicking(QString(), 0).RecordCount(), 8);
    EXPECT_EQ(TEndereco::AnaliseUsoPicking(QStringLiteral("2"), 1).RecordCount(), 2);

    // Row 0 is type 1: 5 of 11 addresses used gives 45.45, which is reported as 45. Row 1 is type
    // 2 with 4 addresses, so 50 means 2 of them are used.
    const TDataPacket m = TEndereco::MapeamentoCD();
    ASSERT_EQ(m.RecordCount(), 2);  // the waiting area never counts
    EXPECT_EQ(m.Valor(0, "CdEnderecoTipo").toInt(), 1);
    EXPECT_EQ(m.Valor(0, "TotEnd").toInt(), 11);
    EXPECT_EQ(m.Valor(0, "Usage").toInt(), 5);
    EXPECT_EQ(m.Valor(0, "PercUsage").toInt(), 45);
    EXPECT_EQ(m.Valor(0, "Estoque").toInt(), 95);
    EXPECT_EQ(m.Valor(1, "PercUsage").toInt(), 50);
    EXPECT_EQ(m.Valor(1, "Estoque").toInt(), 264);
}

// ---- Writes ------------------------------------------------------------------

TEST_P(EnderecoTeste, SalvarEscreveAsDuasTabelas)
{
    THistorico h = Historico();
    // Code 0 makes Salvar insert. The new code is 17, one past the 16 seeded rows, and
    // Endereco.COD_TIPO receives the sector code, here 2, while RUA gets the street code.
    TEndereco novo(0, QStringLiteral("03010101"), 50000, false);
    novo.SetRua(std::make_unique<TEnderecoRua>(2, QString()));
    novo.Setor().SetCodigo(2);
    novo.Tipo().SetCodigo(1);
    novo.Salvar(h);
    EXPECT_EQ(novo.Codigo(), 17);
    EXPECT_EQ(Ler("SELECT COD_TIPO FROM Endereco WHERE LOCALIZACAO = :pV", "03010101").toInt(), 2);
    EXPECT_EQ(Ler("SELECT RUA FROM Endereco WHERE LOCALIZACAO = :pV", "03010101").toInt(), 2);
    auto lido = TEndereco::PegarEndereco(17);
    EXPECT_EQ(lido->Tipo().Codigo(), 1);
    EXPECT_EQ(lido->Volume(), 50000);
    EXPECT_EQ(Observacoes(17), QStringList{QStringLiteral("Novo Cadastro de Rua de Picking")});

    // A change finds the address by its name and writes both twins.
    lido->Setor().SetCodigo(1);
    lido->SetStatus(true);
    lido->Salvar(h);
    EXPECT_EQ(Ler("SELECT COD_TIPO FROM Endereco WHERE LOCALIZACAO = :pV", "03010101").toInt(), 1);
    EXPECT_EQ(Ler("SELECT Status FROM tbEndereco WHERE cdEndereco = :pV", 17).toInt(), 1);
    // The change note has two spaces after Alteração, and the comparison keeps them.
    EXPECT_EQ(Observacoes(17).last(), QStringLiteral("Alteração  Cadastro de Rua de Picking"));

    // A taken name for a new address, an unknown name for a change: refused, nothing written.
    TEndereco repetido(0, QStringLiteral("01010101"));
    repetido.Rua().SetCodigo(1);
    repetido.Setor().SetCodigo(1);
    repetido.Tipo().SetCodigo(1);
    // The name check happens before any insert, so the code stays 0.
    EXPECT_EQ(Erro([&] { repetido.Salvar(h); }), QStringLiteral("[TEndereco] Endereço(01010101) já cadastrado!"));
    EXPECT_EQ(repetido.Codigo(), 0);
    TEndereco fantasma(40, QStringLiteral("77'77"));
    EXPECT_EQ(Erro([&] { fantasma.Salvar(h); }), QStringLiteral("[TEndereco] ") + kNaoEncontrado);
    // An unknown name on an existing code keeps that code. The two counts that follow show that
    // neither failed save left a row in either table.
    EXPECT_EQ(fantasma.Codigo(), 40);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pV", "77'77").toInt(), 0);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM tbEndereco WHERE cdEndereco >= :pV", 18).toInt(), 0);
}

TEST_P(EnderecoTeste, SalvarCreateEndEUpdateSetor)
{
    // A flow-rack sector gives a picking address, another a pallet address.
    TEndereco::SalvarCreateEnd(QStringLiteral("01030101"), 1, 1);
    TEndereco::SalvarCreateEnd(QStringLiteral("10009001"), 10, 3);
    auto picking = TEndereco::PegarEnderecoNome(QStringLiteral("01030101"));
    EXPECT_EQ(picking->Tipo().Codigo(), 1);
    EXPECT_EQ(picking->Volume(), 60000);
    EXPECT_EQ(TEndereco::PegarEnderecoNome(QStringLiteral("10009001"))->Tipo().Codigo(), 2);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pV", "10009001").toInt(), 1);

    // These errors lack the "[TEndereco] " prefix that Salvar adds, and the failed name is then
    // checked to be absent.
    EXPECT_EQ(Erro([] { TEndereco::SalvarCreateEnd(QStringLiteral("05010101"), 1, 55); }),
              QStringLiteral("Código de Setor de Endereço inválido!"));
    EXPECT_EQ(Erro([] { TEndereco::SalvarCreateEnd(QStringLiteral("01010101"), 1, 1); }),
              QStringLiteral("Endereço(01010101) já cadastrado!"));
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pV", "05010101").toInt(), 0);

    // Both tables change by name, and COD_TIPO again mirrors the new sector; an unknown name
    // throws the prefixed not-found error.
    TEndereco::UpdateSetor(QStringLiteral("01010201"), 3);
    EXPECT_EQ(Ler("SELECT cdEnderecoSetor FROM tbEndereco WHERE nmEndereco = :pV", "01010201").toInt(), 3);
    EXPECT_EQ(Ler("SELECT COD_TIPO FROM Endereco WHERE LOCALIZACAO = :pV", "01010201").toInt(), 3);
    EXPECT_EQ(Erro([] { TEndereco::UpdateSetor(QStringLiteral("7'7"), 3); }),
              QStringLiteral("[TEndereco] ") + kNaoEncontrado);
}

TEST_P(EnderecoTeste, ExcluirEBloquear)
{
    THistorico h = Historico();
    // Excluir and BlockAddress wrap every refusal in this prefix followed by a carriage return.
    const QString ocorreu = QStringLiteral("Ocorreu um erro:\r");
    const QString vinculado =
        ocorreu + QStringLiteral("Procedimento não autorizado. Existem Produto(s) vinculado(s) a este Endereço.");
    struct Caso {
        int codigo;
        QString mensagem;
    };
    const QList<Caso> casos{
        {2, vinculado},
        {13, ocorreu + QStringLiteral("Procedimento não autorizado. Existe estoque neste Endereço.")},
        {999, ocorreu + kNaoEncontrado},
    };
    // Address 2 is refused for linked products, 13 for stock and 999 as missing, and the checks
    // after the loop confirm nothing was removed.
    for (const Caso& c : casos)
        EXPECT_EQ(Erro([&] { TEndereco::Excluir(c.codigo, h); }), c.mensagem) << c.codigo;
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pV", "10001001").toInt(), 1);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pV", "01010101").toInt(), 1);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM tbEndereco WHERE cdEndereco = :pV", 13).toInt(), 1);

    // Address 16 is deleted from both tables and logs a single note.
    TEndereco::Excluir(16, h);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pV", "11001001").toInt(), 0);
    EXPECT_EQ(Ler("SELECT COUNT(*) FROM tbEndereco WHERE cdEndereco = :pV", 16).toInt(), 0);
    EXPECT_EQ(Observacoes(16), QStringList{QStringLiteral("Exclusão de Endereço")});

    EXPECT_EQ(Erro([&] { TEndereco::BlockAddress(2, h); }), vinculado);
    EXPECT_EQ(Erro([&] { TEndereco::BlockAddress(999, h); }), ocorreu + kNaoEncontrado);
    // Blocking an unlinked address sets Status and logs a note whose text after the colon is
    // empty.
    TEndereco::BlockAddress(8, h);
    EXPECT_TRUE(TEndereco::PegarEndereco(8)->Status());
    EXPECT_EQ(Observacoes(8), QStringList{QStringLiteral("Endereço bloqueado: ")});
}

// Another station is giving the free address 8 to product 1002 (its product
// save holds the address row until it commits) while this one deletes or
// blocks that address: the link check is made under the same lock, sees the
// product and refuses, and the address stays as it was.
TEST_P(EnderecoTeste, ExcluirOuBloquearEnquantoOutraEstacaoVinculaOProduto)
{
    // Skipped on SQLite, which queues each writer from the start of its transaction, so the
    // row-lock interleaving cannot be set up.
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    const QString vinculado = QStringLiteral(
        "Ocorreu um erro:\rProcedimento não autorizado. Existem Produto(s) vinculado(s) a este Endereço.");
    THistorico h = Historico();
    const QList<std::pair<const char*, std::function<void()>>> operacoes{
        {"excluir", [&] { TEndereco::Excluir(8, h); }},
        {"bloquear", [&] { TEndereco::BlockAddress(8, h); }},
    };
    for (const auto& [nome, operacao] : operacoes) {
        SCOPED_TRACE(nome);
        // The other connection locks row 8 with FOR UPDATE and links product 1002 to it, then
        // holds its transaction open; AguardarComandos returns once both statements have run.
        TEstacaoConcorrente outra(
            [this] { return OutraConexao(); },
            {QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE cdEndereco = 8 FOR UPDATE"),
             QStringLiteral("UPDATE tbProduto SET cdEndereco = 8 WHERE cdProduto = 1002")});
        outra.AguardarComandos();
        const QString erro = Erro(operacao);
        // Terminar must report that the operation waited, which shows the link check ran after the
        // other commit and saw the product.
        EXPECT_EQ(outra.Terminar(), QStringLiteral("esperaram"));
        EXPECT_EQ(erro, vinculado);
        // The address must still exist, be unblocked and have no notes, so a refused operation
        // left no partial write.
        EXPECT_EQ(Ler("SELECT COUNT(*) FROM tbEndereco WHERE cdEndereco = :pV AND COALESCE(Status, 0) = 0", 8).toInt(),
                  1);
        EXPECT_TRUE(Observacoes(8).isEmpty());
        // Puts product 1002 back on address 3 so the next operation starts with address 8 free
        // again.
        Cnt().Executar(QStringLiteral("UPDATE tbProduto SET cdEndereco = 3 WHERE cdProduto = 1002"));
    }
}

// Runs every test above once per configured database engine.
INSTANCIAR_NOS_MOTORES(EnderecoTeste);
