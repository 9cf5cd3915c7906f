/*
 * Checks how TProduto and TdmProduto find products, save them and show addresses, against a test
 * database whose engine is the test parameter. ProdutoTeste extends BancoTeste with SQL helpers.
 * Its TearDown resets the program clock, so a fake clock one test sets does not reach the next.
 * Tests seed extra rows with Sql, call the static look-ups or Salvar, and read the tables back.
 * Refusals are compared as message text through Erro. Refused saves are also checked to leave the
 * product row and tbHistorico untouched.
 */
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uDmProduto.h"
#include "domain/inventory/uTProduto.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"

#include <climits>

namespace
{
// Runs the callable and returns the message of an EErro it throws, or "<sem erro>" when it returns
// normally. Exceptions of any other type are not caught here and fail the test.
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

// Builds the history record passed to every Salvar in these tests. Salvar writes a tbHistorico row
// from it, and Historicos counts those rows.
THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetCodigoFuncao(9);
    h.SetEstacao(QStringLiteral("DOCA01"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

// Look-ups raise this text bare, while Salvar raises it with the "[TProduto] " prefix, as
// SalvarProdutoInexistenteRecusa shows.
const QString kNaoEncontrado = QStringLiteral("Produto não encontrado!");
// Ends with two line breaks. Tests append "Código: …\r\nProduto: …" for the product that already
// holds the address.
const QString kOcupado = QStringLiteral("[TProduto] O endereço informado já está vinculado a outro produto!\r\n\r\n");
}  // namespace

class ProdutoTeste : public BancoTeste
{
protected:
    // Resets the clock before the base teardown, so a source set with TRelogio::DefinirFonte does
    // not outlive its test.
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    void Sql(const QString& sql) { Cnt().Executar(sql); }
    // Binds codigo to :pCd and returns the first value. Any SQL passed here must name its
    // parameter pCd.
    QVariant Ler(const QString& sql, qint64 codigo) { return Cnt().Escalar(sql, {{QStringLiteral("pCd"), codigo}}); }
    // Counts by cdRegistro alone, so any history row with that record code counts, whatever it
    // records.
    int Historicos(qint64 codigo)
    {
        return Ler(QStringLiteral("SELECT COUNT(*) FROM tbHistorico WHERE cdRegistro = :pCd"), codigo).toInt();
    }
    // A null QVariant means the product is stored with no picking address.
    QVariant EnderecoGravado(qint64 codigo)
    {
        return Ler(QStringLiteral("SELECT cdEndereco FROM tbProduto WHERE cdProduto = :pCd"), codigo);
    }
    // Saves the product with a picking address (0: none) and returns the refusal, if any.
    QString SalvarComEndereco(qint64 produto, int endereco)
    {
        auto p = TProduto::PegarProduto(QString::number(produto));
        // Zero or a negative number clears the address; any other number loads that address first.
        p->SetEndereco(endereco > 0 ? TEndereco::PegarEndereco(endereco) : nullptr);
        THistorico h = Historico();
        // h is captured by reference and lives until the lambda has run.
        return Erro([&] { p->Salvar(h); });
    }
};

// ---- Loading -----------------------------------------------------------------------

TEST_P(ProdutoTeste, PegarProdutoPorCodigoOuCodigoDeBarras)
{
    // One typed text, the product and unit count PegarProduto must return, and the code
    // ProductFound must name.
    struct Caso {
        QString texto;
        qint64 codigo;
        int qtdEAN;
        qint64 encontrado;  // the product the existence check names: code first, then the lowest code
    };
    // A look-up ignores blanks and leading zeros on both the typed text and the stored barcode. A
    // product code matching the text beats any barcode.
    const QList<Caso> casos{
        {"1001", 1001, 1, 1001},                 // code: the unit barcode's quantity
        {"10 01", 1001, 1, 1001},                // blanks between the digits
        {"0001001", 1001, 1, 1001},              // the code with leading zeros
        {"17891000000011", 1001, 12, 1001},      // box barcode: its units
        {"0007891000000011", 1001, 1, 1001},     // typed with leading zeros, stored without
        {"7891000200", 1006, 1, 1006},           // stored with leading zeros, typed without
        {"07891000200", 1006, 1, 1006},          // stored and typed with different leading zeros
        {"1012", 1012, 1, 1012},                 // no barcode at all
        {"1099", 1099, 1, 1099},                 // code of a product sold only in boxes: one unit
        {"17891000009912", 1099, 12, 1099},      // its box barcode
        {"1002", 1002, 1, 1002},                 // another product's barcode is this code: the code wins
        {"7891000009800", 1098, 6, 1097},        // two products' barcodes alike without zeros: fewest units
        {"0000007891000009800", 1098, 6, 1097},  // ... typed with zeros of its own
        {"7891000009700", 1095, 6, 1095},        // ... same units: the lowest code
    };
    // 1095 to 1099 are seeded to collide once zeros are dropped. 1098 and 1097 share digits with 6
    // and 12 units; 1096 and 1095 share digits with 6 units each. 1094 gets the barcode "1002",
    // which is also a product code.
    Sql(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdFabricante, cdProdutoControle) "
                       "VALUES (1099, 'Caixa fechada', 12, 1, 1), (1098, 'Meia caixa', 6, 1, 1), "
                       "(1097, 'Caixa', 12, 1, 1), (1096, 'Meia caixa B', 6, 1, 1), (1095, 'Meia caixa C', 6, 1, 1), "
                       "(1094, 'Etiqueta', 1, 1, 1)"));
    // For "7891000009800", PegarProduto picks 1098 (6 units beats 12), while ProductFound names
    // 1097, the lower code. For "7891000009700", both units are 6, so both pick the lower code
    // 1095.
    Sql(QStringLiteral("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) "
                       "VALUES (99, 1099, '17891000009912', 0, 12), (98, 1098, '007891000009800', 0, 6), "
                       "(97, 1097, '7891000009800', 0, 12), (96, 1096, '7891000009700', 0, 6), "
                       "(95, 1095, '0007891000009700', 0, 6), (94, 1094, '1002', 0, 3)"));
    // PegarProduto and PegarCadastro must agree on the code for every case; only ProductFound may
    // name a different product.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        auto p = TProduto::PegarProduto(c.texto);
        EXPECT_EQ(p->Codigo(), c.codigo);
        EXPECT_EQ(p->QtdEAN(), c.qtdEAN);
        EXPECT_EQ(TProduto::PegarCadastro(c.texto)->Codigo(), c.codigo);
        EXPECT_EQ(TProduto::ProductFound(c.texto), c.encontrado);
    }

    // These field values are product 1004's rows in the test database, read through PegarProduto.
    auto p = TProduto::PegarProduto(QStringLiteral("1004"));
    EXPECT_EQ(p->Nome(), QStringLiteral("Analgésico 500mg 20 Comprimidos"));
    EXPECT_EQ(p->EAN(), QStringLiteral("7891000000044"));
    EXPECT_EQ(p->Embalagem(), 50);
    EXPECT_EQ(p->Volume(), 198);
    EXPECT_FALSE(p->Liquido());
    EXPECT_EQ(p->Fabricante().Nome(), QStringLiteral("Farmacêutica Santa Clara"));
    EXPECT_EQ(p->Controle().Codigo(), 1);
    EXPECT_EQ(p->Controle().Nome(), QStringLiteral("Lote"));
    EXPECT_TRUE(p->SNGPC());
    // Endereco()->Endereco() is the stored address name without the display mask
    // FormatarLocalizacao adds.
    EXPECT_EQ(p->CodigoEndereco(), 10);
    ASSERT_NE(p->Endereco(), nullptr);
    EXPECT_EQ(p->Endereco()->Endereco(), QStringLiteral("02010101"));
    EXPECT_EQ(p->QtdEstoque(), 0);

    // 1007 has no address, so Endereco() is nullptr rather than an empty object.
    auto semEndereco = TProduto::PegarProduto(QStringLiteral("1007"));
    EXPECT_TRUE(semEndereco->Liquido());
    EXPECT_FALSE(semEndereco->SNGPC());
    EXPECT_EQ(semEndereco->Endereco(), nullptr);
}

TEST_P(ProdutoTeste, ProdutoNaoEncontradoEZeros)
{
    // A barcode made of zeros alone never matches; code 0 matches only a product 0.
    Sql(QStringLiteral(
        "INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (50, 1001, '000', 0, 1)"));
    // An unknown code, a barcode of only zeros, text with a quote and an empty string must all
    // give the same not-found message.
    for (const QString& texto : {QStringLiteral("999999"), QStringLiteral("000"), QStringLiteral("ABC'1"), QString()})
        EXPECT_EQ(Erro([&] { TProduto::PegarProduto(texto); }), kNaoEncontrado) << texto.toStdString();
    EXPECT_EQ(Erro([] { TProduto::PegarCadastro(QStringLiteral("999999")); }), kNaoEncontrado);

    // Once a product 0 exists, "000" reads as the code 0 and finds it. 1001's barcode "000" still
    // never matches.
    Sql(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto) VALUES (0, 'Produto Zero')"));
    EXPECT_EQ(TProduto::PegarProduto(QStringLiteral("000"))->Nome(), QStringLiteral("Produto Zero"));
}

// A read at the dock names a product only when it is the code or barcode
// itself: a lot label scanned into the product field holds a product's
// digits, and must not select that product.
TEST_P(ProdutoTeste, AReadAtTheDockIsDigitsOnly)
{
    // PegarProdutoLido trims surrounding blanks and tabs, but refuses inner blanks or any
    // non-digit. PegarProduto, by contrast, accepts "10 01" as 1001.
    const struct {
        QString leitura;
        qint64 codigo;  // 0: refused as not found
    } casos[] = {
        {"7891000000022", 1002}, {" 1002 ", 1002},    {"1002\t", 1002}, {"LOTE1002B", 0},
        {"1002B", 0},            {"10 02", 0},       {"Z", 0},         {"\u00e9", 0},
        {"1002-", 0},            {"", 0},            {"   ", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leitura.toStdString());
        // A codigo of 0 marks a read that must be refused.
        if (c.codigo != 0)
            EXPECT_EQ(TProduto::PegarProdutoLido(c.leitura)->Codigo(), c.codigo);
        else
            EXPECT_EQ(Erro([&] { TProduto::PegarProdutoLido(c.leitura); }), kNaoEncontrado);
    }
}

TEST_P(ProdutoTeste, ValidadesMinimasContamDoRelogioDoPrograma)
{
    // Fixes the program clock at 15:20 on an August 31. TearDown restores the real source.
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 8, 31), QTime(15, 20)); });
    auto p = TProduto::PegarProduto(QStringLiteral("1001"));  // 6 months in, 3 out
    // Six months after August 31 gives February 28, and three months gives November 30. Adding
    // months lands on the last day when the day does not exist, and the time drops to midnight.
    EXPECT_EQ(p->DataValidadeMinimaEntrada(), QDateTime(QDate(2027, 2, 28), QTime(0, 0)));
    EXPECT_EQ(p->DataValidadeMinimaSaida(), QDateTime(QDate(2026, 11, 30), QTime(0, 0)));

    // 1003 has no minimums, so both dates are invalid QDateTime values, not the clock's date.
    auto semMinimo = TProduto::PegarProduto(QStringLiteral("1003"));
    EXPECT_FALSE(semMinimo->DataValidadeMinimaEntrada().isValid());
    EXPECT_FALSE(semMinimo->DataValidadeMinimaSaida().isValid());
}

TEST_P(ProdutoTeste, VisaoDoProdutoTrazAsDatasDeValidadeMinima)
{
    // Every reader of the view gets the dates: the database's today plus the months.
    Sql(QStringLiteral("UPDATE tbProduto SET ValidadeMinimaEntrada = 14, ValidadeMinimaSaida = 0 "
                       "WHERE cdProduto = 1002"));
    // Field types are given so the view's date columns come back as dates and cdProduto as a
    // 64-bit integer.
    const TDataPacket p = Cnt().Consultar(
        QStringLiteral("SELECT cdProduto, dtValidadeMinimaEntrada, dtValidadeMinimaSaida FROM vwProduto "
                       "WHERE cdProduto IN (1001, 1002, 1003) ORDER BY cdProduto"),
        {},
        {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
         Campo(QStringLiteral("dtValidadeMinimaEntrada"), TFieldType::ftDate),
         Campo(QStringLiteral("dtValidadeMinimaSaida"), TFieldType::ftDate)});
    ASSERT_EQ(p.RecordCount(), 3);
    // Expected dates are built with QDate::addMonths from the local date, while the view adds
    // months to the database's date.
    const QDate hoje = QDate::currentDate();
    // Linha is the row index in the query's ORDER BY cdProduto order.
    const struct {
        int Linha;
        QVariant Entrada, Saida;
    } casos[] = {
        {0, hoje.addMonths(6), hoje.addMonths(3)},  // 1001: 6 months in, 3 out
        {1, hoje.addMonths(14), hoje},              // across a year; 0 months is today
        {2, QVariant(), QVariant()},                // 1003: no minimum, no date
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Linha);
        // Both toDate and isNull are compared: a null value and a valid date must not pass as each
        // other.
        EXPECT_EQ(p.Valor(c.Linha, 1).toDate(), c.Entrada.toDate());
        EXPECT_EQ(p.Valor(c.Linha, 1).isNull(), c.Entrada.isNull());
        EXPECT_EQ(p.Valor(c.Linha, 2).toDate(), c.Saida.toDate());
        EXPECT_EQ(p.Valor(c.Linha, 2).isNull(), c.Saida.isNull());
    }
}

TEST_P(ProdutoTeste, PegarCadastroTrazTotaisDeEstoque)
{
    // 1001: address stock 18 + 120, waiting area 30 + 18.
    auto p = TProduto::PegarCadastro(QStringLiteral("1001"));
    // 18 + 120 + 30 + 18 = 186: address stock and waiting-area stock are summed.
    EXPECT_EQ(p->QtdEstoque(), 186);
    EXPECT_EQ(p->QtdCrosDocking(), 0);
    EXPECT_EQ(p->CodigoEndereco(), 2);
    // PegarCadastro leaves EAN and the minimum entry date unset, though 1001 has barcodes and a
    // six-month minimum through PegarProduto.
    EXPECT_TRUE(p->EAN().isEmpty());
    EXPECT_FALSE(p->DataValidadeMinimaEntrada().isValid());

    // Only positive cross-docking rows count.
    Sql(QStringLiteral("INSERT INTO tbEstoqueCrossDocking (cdLote, qtLote) VALUES (18, -4)"));
    // 1003 is found by its barcode. Its cross-docking stays 24 after the inserted -4 row, and the
    // general stock equals it.
    auto cross = TProduto::PegarCadastro(QStringLiteral("7891000000033"));
    EXPECT_EQ(cross->Codigo(), 1003);
    EXPECT_EQ(cross->QtdCrosDocking(), 24);
    EXPECT_EQ(cross->QtdEstoqueGeral(), 24);
    EXPECT_EQ(TProduto::PegarCadastro(QStringLiteral("1012"))->QtdCrosDocking(), 0);

    // Without its manufacturer row the product form does not find it.
    Sql(QStringLiteral("UPDATE tbProduto SET cdFabricante = NULL WHERE cdProduto = 1012"));
    EXPECT_EQ(Erro([] { TProduto::PegarCadastro(QStringLiteral("1012")); }), kNaoEncontrado);
    // PegarProduto still finds 1012 without a manufacturer, so the two look-ups filter
    // differently.
    EXPECT_EQ(TProduto::PegarProduto(QStringLiteral("1012"))->Codigo(), 1012);
}

TEST_P(ProdutoTeste, CodigosDe64Bits)
{
    // 3000000000 is above 2147483647, so every path below must carry the code as 64 bits.
    Sql(
        QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Peso, "
                       "cdFabricante, cdProdutoControle) VALUES (3000000000, 'Produto Grande', 1, 1, 1, 1, 1, 1, 1)"));
    Sql(
        QStringLiteral("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) "
                       "VALUES (60, 3000000000, '7890000000001', 1, 1)"));
    EXPECT_EQ(TProduto::PegarProduto(QStringLiteral("3000000000"))->Codigo(), 3000000000LL);
    EXPECT_EQ(TProduto::PegarProduto(QStringLiteral("7890000000001"))->Codigo(), 3000000000LL);
    EXPECT_EQ(TProduto::ProductFound(QStringLiteral("7890000000001")), 3000000000LL);
    EXPECT_EQ(TProduto::PegarProdutoConferencia(QStringLiteral("3000000000"))->Codigo(), 3000000000LL);

    auto p = TProduto::PegarCadastro(QStringLiteral("3000000000"));
    // With width, length and weight at 1, a height of 2 gives a stored Volume of 2 × 1 × 1 = 2.
    p->SetAltura(2);
    THistorico h = Historico();
    p->Salvar(h);
    EXPECT_EQ(Historicos(3000000000LL), 1);
    EXPECT_EQ(Ler(QStringLiteral("SELECT Volume FROM tbProduto WHERE cdProduto = :pCd"), 3000000000LL).toInt(), 2);
}

// ---- Saving ------------------------------------------------------------------------

TEST_P(ProdutoTeste, SalvarGravaAtributosEHistorico)
{
    // 1006 starts with no address; after the save it must hold address 8.
    auto p = TProduto::PegarProduto(QStringLiteral("1006"));
    p->SetAltura(5);
    p->SetLargura(20);
    p->SetComprimento(4);
    p->SetEmbalagem(48);
    p->SetLiquido(true);
    p->SetEstoqueMinimo(10);
    p->SetEstoqueMaximo(40);
    p->SetValidadeMinimaEntrada(9);
    // SetControle takes ownership of the control object through the unique_ptr.
    p->SetControle(std::make_unique<TProdutoControle>(2, QStringLiteral("Validade")));
    p->SetEndereco(TEndereco::PegarEndereco(8));
    THistorico h = Historico();
    p->Salvar(h);
    // Salvar updates Volume on the object too: 5 × 20 × 4 = 400.
    EXPECT_EQ(p->Volume(), 400);

    const TDataPacket r = Cnt().Consultar(
        QStringLiteral("SELECT Volume, Embalagem, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, "
                       "cdEndereco, cdProdutoControle, nmProduto FROM tbProduto WHERE cdProduto = 1006"));
    EXPECT_EQ(r.Valor(0, QStringLiteral("Volume")).toInt(), 400);
    EXPECT_EQ(r.Valor(0, QStringLiteral("Embalagem")).toInt(), 48);
    EXPECT_EQ(r.Valor(0, QStringLiteral("Liquido")).toInt(), 1);
    EXPECT_EQ(r.Valor(0, QStringLiteral("EstoqueMinimo")).toInt(), 10);
    EXPECT_EQ(r.Valor(0, QStringLiteral("EstoqueMaximo")).toInt(), 40);
    EXPECT_EQ(r.Valor(0, QStringLiteral("ValidadeMinimaEntrada")).toInt(), 9);
    EXPECT_EQ(r.Valor(0, QStringLiteral("cdEndereco")).toInt(), 8);
    EXPECT_EQ(r.Valor(0, QStringLiteral("cdProdutoControle")).toInt(), 2);
    // The name is not changed by any setter above, so it must be written back unchanged.
    EXPECT_EQ(r.Valor(0, QStringLiteral("nmProduto")).toString(), QStringLiteral("Creme Dental Menta 90g"));
    EXPECT_EQ(Ler(QStringLiteral("SELECT Observacao FROM tbHistorico WHERE cdRegistro = :pCd"), 1006).toString(),
              QStringLiteral("Alteração do Cadastro do Produto"));

    // Removing the address writes null.
    EXPECT_EQ(SalvarComEndereco(1006, 0), QStringLiteral("<sem erro>"));
    EXPECT_TRUE(EnderecoGravado(1006).isNull());
}

TEST_P(ProdutoTeste, ValidacaoRecusaSemGravar)
{
    struct Caso {
        std::function<void(TProduto&)> alterar;
        QString mensagem;
    };
    // Each case changes one field of a freshly loaded 1002 and expects that field's refusal,
    // prefixed with "[TProduto] ".
    const QList<Caso> casos{
        {[](TProduto& p) { p.SetCodigo(0); }, QStringLiteral("Código do Produto inválido!")},
        {[](TProduto& p) { p.SetEmbalagem(0); }, QStringLiteral("Quantidade da Embalagem inválida!")},
        {[](TProduto& p) { p.SetAltura(0); }, QStringLiteral("Altura do Produto inválida!")},
        {[](TProduto& p) { p.SetLargura(0); }, QStringLiteral("Largura do Produto inválida!")},
        {[](TProduto& p) { p.SetComprimento(0); }, QStringLiteral("Comprimento do Produto inválido!")},
        {[](TProduto& p) { p.SetPeso(0); }, QStringLiteral("Peso do Produto inválido!")},
        {[](TProduto& p) { p.SetEstoqueMinimo(-1); }, QStringLiteral("Estoque de Reposição Mínimo inválido!")},
        {[](TProduto& p) { p.SetEstoqueMaximo(-1); }, QStringLiteral("Estoque de Reposição Máximo inválido!")},
        {[](TProduto& p) {
             // Both values are valid alone; only the minimum above the maximum is refused, with a
             // two-line message.
             p.SetEstoqueMinimo(10);
             p.SetEstoqueMaximo(5);
         },
         QStringLiteral("Estoque de Reposição Mínimo inválido!\r\nO Estoque de Reposição Mínimo não pode ser maior "
                        "que o Estoque de Reposição Máximo.")},
        {[](TProduto& p) { p.SetValidadeMinimaEntrada(-1); }, QStringLiteral("Validade Mínima para Entrada inválida!")},
        {[](TProduto& p) { p.SetValidadeMinimaSaida(-1); }, QStringLiteral("Validade Mínima para Saída inválida!")},
        // 2000 x 2000 x 1000 cm³ does not fit the stored volume.
        {[](TProduto& p) {
             p.SetAltura(2000);
             p.SetLargura(2000);
             p.SetComprimento(1000);
         },
         QStringLiteral("Volume do Produto inválido!\r\nAltura x Largura x Comprimento passa do maior volume aceito "
                        "(2147483647 cm³).")},
        // An address of type pallet, even a free one.
        {[](TProduto& p) { p.SetEndereco(TEndereco::PegarEndereco(15)); },
         QStringLiteral("O endereço informado não é um endereço de Picking!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Reloaded per case, so one case's change cannot cause the next case's refusal.
        auto p = TProduto::PegarProduto(QStringLiteral("1002"));
        c.alterar(*p);
        THistorico h = Historico();
        EXPECT_EQ(Erro([&] { p->Salvar(h); }), QStringLiteral("[TProduto] ") + c.mensagem);
    }
    // No case wrote history, and 1002 keeps its address 3.
    EXPECT_EQ(Historicos(1002), 0);
    EXPECT_EQ(EnderecoGravado(1002).toInt(), 3);
    // 2000 × 2000 × 1000 = 4000000000 is computed without overflow, above the 2147483647 limit the
    // save enforces.
    EXPECT_EQ(TProduto::CalcularVolume(2000, 2000, 1000), 4000000000LL);
}

TEST_P(ProdutoTeste, SalvarProdutoInexistenteRecusa)
{
    // 987654 has no row. Every field validation checks is set valid, so only the existence check
    // can refuse the save.
    TProduto p;
    p.SetCodigo(987654);
    // Calls each setter through a member function pointer to set dimensions, weight and package to
    // 1.
    for (auto set : {&TProduto::SetEmbalagem, &TProduto::SetAltura, &TProduto::SetLargura, &TProduto::SetComprimento,
                     &TProduto::SetPeso})
        (p.*set)(1);
    p.SetControle(std::make_unique<TProdutoControle>(1, QStringLiteral("Lote")));
    THistorico h = Historico();
    EXPECT_EQ(Erro([&] { p.Salvar(h); }), QStringLiteral("[TProduto] ") + kNaoEncontrado);
    EXPECT_EQ(Historicos(987654), 0);
}

TEST_P(ProdutoTeste, EnderecoAnteriorComEstoqueNaoPodeSerDeixado)
{
    const QString comEstoque = QStringLiteral(
        "[TProduto] O Endereço original do produto ainda possui estoque!\r\n"
        "Remova o estoque do endereço anterior antes de fazer esta alteração.");
    // 1009 keeps 8 units at its address 6.
    EXPECT_EQ(SalvarComEndereco(1009, 8), comEstoque);
    EXPECT_EQ(SalvarComEndereco(1009, 0), comEstoque);
    EXPECT_EQ(EnderecoGravado(1009).toInt(), 6);
    // Keeping the current address 6 needs no stock check and saves.
    EXPECT_EQ(SalvarComEndereco(1009, 6), QStringLiteral("<sem erro>"));

    // A negative sum is stock left behind too.
    Sql(QStringLiteral("UPDATE tbEstoqueProducao SET qtLote = -3 WHERE cdEndereco = 6"));
    // The check refuses any nonzero sum; -3 is refused like the 8 before it.
    EXPECT_EQ(SalvarComEndereco(1009, 8), comEstoque);

    // 1002 holds nothing at its address 3: it moves to the free address 8.
    EXPECT_EQ(SalvarComEndereco(1002, 8), QStringLiteral("<sem erro>"));
    EXPECT_EQ(EnderecoGravado(1002).toInt(), 8);
}

// Another station brings stock of 1002 into its address 3 while this one moves
// the product to the free address 8: the stock check is made under the lock
// of the old address, which the stock entry holds until it commits, so the
// move sees the stock and is refused.
TEST_P(ProdutoTeste, EstoqueEntrandoNoEnderecoAnteriorDuranteOSalvar)
{
    // The skip message gives the reason: SQLite queues each writer from the start of its
    // transaction.
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    // The other station's insert into address 3 runs on a second connection before this station's
    // save.
    TEstacaoConcorrente outra([this] { return OutraConexao(); },
                              {QStringLiteral("INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote) "
                                              "VALUES (3, 3, 12)")});
    outra.AguardarComandos();
    const QString erro = SalvarComEndereco(1002, 8);
    // The test expects Terminar to report "esperaram" for the other station.
    EXPECT_EQ(outra.Terminar(), QStringLiteral("esperaram"));
    EXPECT_EQ(erro, QStringLiteral("[TProduto] O Endereço original do produto ainda possui estoque!\r\n"
                                   "Remova o estoque do endereço anterior antes de fazer esta alteração."));
    // The refused move leaves address 3 stored and writes no history.
    EXPECT_EQ(EnderecoGravado(1002).toInt(), 3);
    EXPECT_EQ(Historicos(1002), 0);
}

// The address chosen was deleted by another station after the form loaded it.
TEST_P(ProdutoTeste, EnderecoExcluidoEnquantoOFormularioEstavaAberto)
{
    // Address 8 is loaded into the object, then deleted through another connection before Salvar.
    auto p = TProduto::PegarProduto(QStringLiteral("1002"));
    p->SetEndereco(TEndereco::PegarEndereco(8));
    OutraConexao()->Executar(QStringLiteral("DELETE FROM tbEndereco WHERE cdEndereco = 8"));
    THistorico h = Historico();
    // Salvar reads the address again and refuses with its own message, leaving address 3 stored.
    EXPECT_EQ(Erro([&] { p->Salvar(h); }), QStringLiteral("[TProduto] Endereço não encontrado!"));
    EXPECT_EQ(EnderecoGravado(1002).toInt(), 3);
}

TEST_P(ProdutoTeste, EnderecoDeOutroProdutoRecusaEVoltaAoAnterior)
{
    auto p = TProduto::PegarProduto(QStringLiteral("1002"));
    p->SetEndereco(TEndereco::PegarEndereco(2));  // held by 1001
    THistorico h = Historico();
    // The refusal names the holder, 1001, and puts 1002's object back on its previous address 3.
    EXPECT_EQ(Erro([&] { p->Salvar(h); }), kOcupado + QStringLiteral("Código: 1001\r\nProduto: Sabonete Neutro 90g"));
    ASSERT_NE(p->Endereco(), nullptr);
    EXPECT_EQ(p->Endereco()->Codigo(), 3);

    // A product with no previous address goes back to nullptr after the same refusal.
    auto semEndereco = TProduto::PegarProduto(QStringLiteral("1006"));
    semEndereco->SetEndereco(TEndereco::PegarEndereco(2));
    EXPECT_NE(Erro([&] { semEndereco->Salvar(h); }), QStringLiteral("<sem erro>"));
    EXPECT_EQ(semEndereco->Endereco(), nullptr);
    // Neither refused save wrote history; the same h serves both calls.
    EXPECT_EQ(Historicos(1002) + Historicos(1006), 0);
}

TEST_P(ProdutoTeste, EnderecoDeProdutoSemCodigoDeBarrasPrincipalTambemConta)
{
    // 1012 has no barcode at all; it holds address 9.
    Sql(QStringLiteral("UPDATE tbProduto SET cdEndereco = 9 WHERE cdProduto = 1012"));
    // Address 9 counts as taken even though its holder, 1012, has no barcode.
    EXPECT_EQ(SalvarComEndereco(1006, 9), kOcupado + QStringLiteral("Código: 1012\r\nProduto: Lenço Umedecido 50un"));
    EXPECT_TRUE(EnderecoGravado(1006).isNull());

    // Dotted and plain names find the same address. The second argument leaves that product out:
    // without 1006, 1012 is found; without 1012, nothing is.
    const TDataPacket r = TProduto::ProdutoNoEndereco(QStringLiteral("01.01.02.02"), 1006);
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Valor(0, QStringLiteral("cdProduto")).toLongLong(), 1012);
    EXPECT_TRUE(TProduto::ProdutoNoEndereco(QStringLiteral("01010202"), 1012).IsEmpty());
}

// ---- Address display ----------------------------------------------------------------

TEST_P(ProdutoTeste, FormatarLocalizacao)
{
    struct Caso {
        QString nome, tipo, esperado;
    };
    // Pallet matching ignores case, and a flowrack name's first two digits become a letter (01 →
    // A, 10 → J). The expected value for "77010101" is built with the same mask call. Other kinds,
    // and blank names, come back unchanged.
    const QList<Caso> casos{
        {"99999999", "pallet", "Área de Espera"},
        {"77123456", "pallet", "77.777.777"},
        {"88000001", "PALLET", "88.888.888"},
        {"10001001", "Pallet", "10.001.001"},
        {"01010101", "flowrack", "A.01.01.01"},
        {"10010101", "flowrack", "J.01.01.01"},
        {"77010101", "flowrack", AplicarMascaraEndereco("77010101", "L.99.99.99;0;_")},
        {"45001001", "outro", "45001001"},
        {"", "pallet", ""},
        {"  ", "", "  "},
        // Without a kind: the older tables say pallet ('N') or flowrack.
        {"10001001", "", "10.001.001"},
        {"01010101", "", "A.01.01.01"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TdmProduto::FormatarLocalizacao(c.nome, c.tipo), c.esperado) << c.nome.toStdString();
    // A name with letters under the pallet kind raises an error instead of returning text.
    EXPECT_NE(Erro([] { TdmProduto::FormatarLocalizacao(QStringLiteral("AB123"), QStringLiteral("pallet")); }),
              QStringLiteral("<sem erro>"));
}

// ---- Offered look-ups and writes -------------------------------------------------------

TEST_P(ProdutoTeste, PegarProdutoConferenciaEProductFound)
{
    // The box barcode gives the box's 24 units.
    auto p = TProduto::PegarProdutoConferencia(QStringLiteral("17891000000022"));
    EXPECT_EQ(p->Codigo(), 1002);
    EXPECT_EQ(p->Nome(), QStringLiteral("Detergente Líquido 500ml"));
    EXPECT_EQ(p->QtdEAN(), 24);
    // By its code: one unit, not its box barcode's.
    Sql(QStringLiteral("DELETE FROM tbProdutoEAN WHERE cdProduto = 1002 AND qtEAN = 1"));
    // With the unit barcode deleted, looking up by code still gives one unit, not the remaining
    // box barcode's 24.
    EXPECT_EQ(TProduto::PegarProdutoConferencia(QStringLiteral("1002"))->QtdEAN(), 1);
    // Exact barcode only: leading zeros count here.
    EXPECT_EQ(Erro([] { TProduto::PegarProdutoConferencia(QStringLiteral("07891000000022")); }),
              QStringLiteral("Informe esse Código: Duvo_789/112 Produto não encontrado!"));

    // ProductFound drops leading zeros and inner blanks. For text it cannot match, it returns 0
    // instead of throwing.
    EXPECT_EQ(TProduto::ProductFound(QStringLiteral("0017891000000022")), 1002);
    EXPECT_EQ(TProduto::ProductFound(QStringLiteral("10 11")), 1011);
    EXPECT_EQ(TProduto::ProductFound(QStringLiteral("nada'")), 0);
}

TEST_P(ProdutoTeste, EstoqueDisponivelEDesvincularPicking)
{
    // 138 = 18 + 120, 1001's address stock only; the 30 + 18 in the waiting area is not available.
    EXPECT_EQ(TProduto::PegarProduto(QStringLiteral("1001"))->EstoqueDisponivel(), 138);
    EXPECT_EQ(TProduto::PegarProduto(QStringLiteral("1012"))->EstoqueDisponivel(), 0);

    // Returns true and clears 1001's stored address. For a product with no row, it returns false.
    EXPECT_TRUE(TProduto::DesvincularPicking(1001));
    EXPECT_TRUE(EnderecoGravado(1001).isNull());
    EXPECT_FALSE(TProduto::DesvincularPicking(987654));
}

// Runs every TEST_P above once for each engine parameter the macro supplies.
INSTANCIAR_NOS_MOTORES(ProdutoTeste);
