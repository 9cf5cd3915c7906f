#include "core/uErro.h"
#include "domain/inventory/uTProduto.h"
#include "tests/support/uBancoTeste.h"

namespace
{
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

QList<qint64> Codigos(const TDataPacket& p, const QString& campo = QStringLiteral("cdProduto"))
{
    QList<qint64> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, campo).toLongLong();
    std::sort(r.begin(), r.end());
    return r;
}

// The row whose columns have those values.
int Linha(const TDataPacket& p, const QString& campo1, const QVariant& v1, const QString& campo2, const QVariant& v2)
{
    for (int i = 0; i < p.RecordCount(); ++i)
        if (p.Valor(i, campo1).toString() == v1.toString() && p.Valor(i, campo2).toString() == v2.toString())
            return i;
    return -1;
}

TDataPacket Filtros(const QList<QStringList>& linhas)
{
    TDataPacket p({Campo(QStringLiteral("nmCampo"), TFieldType::ftString),
                   Campo(QStringLiteral("vlCampo1"), TFieldType::ftString),
                   Campo(QStringLiteral("vlCampo2"), TFieldType::ftString)});
    for (const QStringList& l : linhas)
        p.AdicionarLinha({l.value(0), l.value(1), l.value(2)});
    return p;
}
}  // namespace

class ProdutoPesquisaTeste : public BancoTeste
{
protected:
    void Sql(const QString& sql) { Cnt().Executar(sql); }
};

TEST_P(ProdutoPesquisaTeste, PesquisarPorCodigoNomeEEndereco)
{
    struct Caso {
        QString codigo, nome, endereco;
        QList<qint64> esperado;
    };
    const QList<Caso> casos{
        {"", "sabonete", "", {1001}},  // a substring, letter case ignored
        {"", "ÁLCOOL", "", {1009}},    // accented letters too
        {"", "d'água", "", {}},        // a quote is just text
        {"1001", "", "", {1001}},
        {"7891000000022", "", "", {1002}},   // main barcode
        {"17891000000088", "", "", {1008}},  // another barcode
        {"45'", "", "", {}},
        {"", "", "01.01.01.05", {1009}},  // dots dropped, exact stored name
        {"", "", "0101", {}},             // no prefix search
        {"", "creme", "", {1006}},        // products without address are found
        {"", "", "", {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.codigo + u'|' + c.nome + u'|' + c.endereco).toStdString());
        EXPECT_EQ(Codigos(TProduto::Pesquisar(c.codigo, c.nome, c.endereco)), c.esperado);
    }
    const TDataPacket caixa = TProduto::Pesquisar(QStringLiteral("17891000000011"), QString(), QString());
    ASSERT_EQ(caixa.RecordCount(), 1);
    EXPECT_EQ(caixa.Valor(0, QStringLiteral("qtEAN")).toInt(), 12);
    EXPECT_EQ(caixa.Valor(0, QStringLiteral("nmEndereco")).toString(), QStringLiteral("01010101"));
}

TEST_P(ProdutoPesquisaTeste, PesquisarCodigoQueTambemECodigoDeBarras)
{
    // Code 45, the main barcode of 1012 and another barcode of 1003.
    Sql(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto) VALUES (45, 'Produto 45')"));
    Sql(QStringLiteral(
        "INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (70, 1012, '45', 1, 1)"));
    Sql(QStringLiteral(
        "INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (71, 1003, '45', 0, 6)"));
    Sql(QStringLiteral(
        "INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (72, 1004, '450', 0, 1)"));
    EXPECT_EQ(Codigos(TProduto::Pesquisar(QStringLiteral("45"), QString(), QString())),
              (QList<qint64>{45, 1003, 1012}));
}

TEST_P(ProdutoPesquisaTeste, ListarLotes)
{
    // Lot 1 of 1001: 30 waiting, 18 at an address; lot 2: 18 waiting, 120 at an address.
    Sql(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) VALUES (1, 2, 3)"));
    Sql(QStringLiteral("INSERT INTO tbEstoqueExpedicao (cdLote, qtLote) VALUES (1, 500)"));  // not counted
    const TDataPacket p = TProduto::ListarLotes(1001);
    ASSERT_EQ(p.RecordCount(), 3);  // and SN2611C, on an open receipt's invoice, without stock yet
    const int l1 = Linha(p, QStringLiteral("cdLote"), 1, QStringLiteral("cdProduto"), 1001);
    ASSERT_GE(l1, 0);
    EXPECT_EQ(p.Valor(l1, QStringLiteral("nmLote")).toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(p.Valor(l1, QStringLiteral("dtVencimento")).toDate(), QDate(2028, 9, 10));
    EXPECT_EQ(p.Valor(l1, QStringLiteral("qtEspera")).toInt(), 30);
    EXPECT_EQ(p.Valor(l1, QStringLiteral("qtEstoque")).toInt(), 18);
    EXPECT_EQ(p.Valor(l1, QStringLiteral("qtSegregada")).toInt(), 3);
    EXPECT_EQ(p.Valor(l1, QStringLiteral("qtTotal")).toInt(), 51);

    const TDataPacket vazio = TProduto::ListarLotes(1012);
    ASSERT_EQ(vazio.RecordCount(), 1);
    for (const char* c : {"qtEspera", "qtEstoque", "qtSegregada", "qtCrossDocking", "qtTotal"})
        EXPECT_TRUE(!vazio.Valor(0, QString::fromLatin1(c)).isNull() &&
                    vazio.Valor(0, QString::fromLatin1(c)).toInt() == 0)
            << c;
}

TEST_P(ProdutoPesquisaTeste, ListarLotesEstoqueEsperaPrimeiro)
{
    // 1006: lot 11 only at an address, lot 10 in the waiting area; 1009: lot 15 without stock.
    const TDataPacket p = TProduto::ListarLotesEstoque(1006);
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, QStringLiteral("CdLote")).toInt(), 10);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Ordem")).toInt(), 1);
    EXPECT_EQ(p.Valor(1, QStringLiteral("CdLote")).toInt(), 11);
    EXPECT_EQ(p.Valor(1, QStringLiteral("Ordem")).toInt(), 2);
    EXPECT_EQ(p.Valor(1, QStringLiteral("QtLote")).toInt(), 144);

    const TDataPacket segregado = TProduto::ListarLotesEstoque(1009);
    ASSERT_EQ(segregado.RecordCount(), 1);
    EXPECT_EQ(segregado.Valor(0, QStringLiteral("QtLote")).toInt(), 10);
    EXPECT_EQ(segregado.Valor(0, QStringLiteral("Ordem")).toInt(), 2);
}

TEST_P(ProdutoPesquisaTeste, ListarEnderecosComReservasEAreaDeEspera)
{
    // A reservation at an address without stock of the lot.
    Sql(
        QStringLiteral("INSERT INTO tbEstoqueReserva (cdUsuario, cdEstoqueTipo, cdEndereco, cdLote, qtReservada, "
                       "cdReservaMotivo, cdRegistro) VALUES (NULL, 4, 8, 1, 5, 1, 900002)"));
    const TDataPacket p = TProduto::ListarEnderecos(1001);
    ASSERT_EQ(p.RecordCount(), 5);
    struct Esperado {
        QString localizacao, lote;
        int quantidade, reservada, saldo;
        QString endereco;
    };
    const QList<Esperado> esperados{
        {"01010101", "SN2609A", 18, 0, 18, "A.01.01.01"},     {"10001001", "SN2610B", 120, 24, 96, "10.001.001"},
        {"01010201", "SN2609A", 0, 5, -5, "A.01.02.01"},      {"99999999", "SN2609A", 30, 0, 30, "Área de Espera"},
        {"99999999", "SN2610B", 18, 0, 18, "Área de Espera"},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE((e.localizacao + u' ' + e.lote).toStdString());
        const int i = Linha(p, QStringLiteral("Localizacao"), e.localizacao, QStringLiteral("Lote"), e.lote);
        ASSERT_GE(i, 0);
        EXPECT_EQ(p.Valor(i, QStringLiteral("Quantidade")).toInt(), e.quantidade);
        EXPECT_EQ(p.Valor(i, QStringLiteral("QtReservada")).toInt(), e.reservada);
        EXPECT_EQ(p.Valor(i, QStringLiteral("Saldo")).toInt(), e.saldo);
        EXPECT_EQ(p.Valor(i, QStringLiteral("Endereco")).toString(), e.endereco);
    }
    // By expiry, then the latest entry first.
    EXPECT_EQ(p.Valor(0, QStringLiteral("Lote")).toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("Entrada")).toDateTime(), QDateTime(QDate(2026, 11, 16), QTime(15, 42, 10)));
    EXPECT_EQ(p.Valor(4, QStringLiteral("Lote")).toString(), QStringLiteral("SN2610B"));
}

TEST_P(ProdutoPesquisaTeste, PesquisarCadastroPorFiltros)
{
    EXPECT_EQ(Codigos(TProduto::PesquisarCadastro(Filtros({}))),
              (QList<qint64>{1001, 1002, 1004, 1005, 1006, 1007, 1009, 1010, 1011}));  // null validities left out
    EXPECT_EQ(Codigos(TProduto::PesquisarCadastro(Filtros({{"nmProduto", "GEL"}}))), QList<qint64>{1009});
    EXPECT_EQ(Codigos(TProduto::PesquisarCadastro(Filtros({{"Volume", "200", "300"}, {"Liquido", "1"}}))),
              QList<qint64>{1010});
    EXPECT_EQ(Codigos(TProduto::PesquisarCadastro(Filtros({{"nmEndereco", "0101", "0101"}}))),
              (QList<qint64>{1001, 1002, 1009, 1011}));
    EXPECT_EQ(Codigos(TProduto::PesquisarCadastro(Filtros({{"cdEnderecoSetor", "2"}, {"cdProduto", "100%"}}))),
              (QList<qint64>{1004, 1005}));

    const TDataPacket p = TProduto::PesquisarCadastro(Filtros({{"cdProduto", "1002"}}));
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Liquido")).toString(), QStringLiteral("SIM"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmEAN")).toString(), QStringLiteral("7891000000022"));
    EXPECT_EQ(Erro([] {
                  TProduto::PesquisarCadastro(Filtros({{"Peso", "1'; --", "9"}}));
              }),
              QStringLiteral("[TProduto] Valor inválido no filtro Peso: 1'; --"));
}

TEST_P(ProdutoPesquisaTeste, ListarEanDezMaisRecentesPorProduto)
{
    for (int i = 1; i <= 12; ++i)
        Cnt().Executar(QStringLiteral("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) "
                                      "VALUES (:pCd, 1012, :pEan, 0, 1)"),
                       {{QStringLiteral("pCd"), 100 + i}, {QStringLiteral("pEan"), QStringLiteral("EAN-%1").arg(i)}});
    const TDataPacket p = TProduto::ListarEan(1012, 0, QString(), 0);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("NmProduto")).toString(), QStringLiteral("Lenço Umedecido 50un"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("EAN01")).toString(), QStringLiteral("EAN-12"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("EAN10")).toString(), QStringLiteral("EAN-3"));

    const TDataPacket todos = TProduto::ListarEan(0, 0, QString(), 1);
    EXPECT_EQ(todos.RecordCount(), 12);
    const int sabonete = Linha(todos, QStringLiteral("CdProduto"), 1001, QStringLiteral("CdProduto"), 1001);
    EXPECT_EQ(todos.Valor(sabonete, QStringLiteral("EAN01")).toString(), QStringLiteral("17891000000011"));
    EXPECT_EQ(todos.Valor(sabonete, QStringLiteral("EAN02")).toString(), QStringLiteral("7891000000011"));
    EXPECT_TRUE(todos.Valor(sabonete, QStringLiteral("EAN03")).isNull());

    EXPECT_EQ(Codigos(TProduto::ListarEan(0, 1, QStringLiteral("2, 3"), 0), QStringLiteral("CdProduto")),
              (QList<qint64>{1004, 1005}));
    EXPECT_EQ(Erro([] { TProduto::ListarEan(0, 0, QStringLiteral("1) OR (1=1"), 0); }),
              QStringLiteral("[TProduto] Código de Setor de Endereço inválido!"));
}

TEST_P(ProdutoPesquisaTeste, ListarSaidasDeCrossDocking)
{
    for (const char* sql : {
             "INSERT INTO tbCliente (cdCliente, nmCliente) VALUES (1, 'Loja Centro')",
             "INSERT INTO tbCliente (cdCliente, nmCliente) VALUES (2, 'Loja Norte')",
             "INSERT INTO tbEstacaoCliente (cdEstacao, cdCliente, Cor) VALUES (7, 1, 255)",
             "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (1, 'Aberta')",
             "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Normal')",
             "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (2, 'Cross Docking')",
             "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
             "VALUES (1, '2026-12-01 10:00:00.000', 1, 2, 1)",
             "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
             "VALUES (2, '2026-12-01 10:00:00.000', 1, 1, 1)",
             "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
             "VALUES (3, '2026-12-01 10:00:00.000', 1, 2, 2)",
             "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (1, 'Aberto')",
             "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (4, 'Fechado')",
             "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo) VALUES (0, 'Caixa do Produto')",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (10, 1, 1, "
             "1, 0)",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (11, 1, 2, "
             "4, 0)",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (12, 2, 1, "
             "1, 0)",
             "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (13, 3, 1, "
             "1, 0)",
             "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtEmbalagem) VALUES (10, 1003, 24, "
             "12)",
             "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtEmbalagem) VALUES (11, 1003, 24, "
             "12)",
             "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtEmbalagem) VALUES (12, 1003, 24, "
             "12)",
             "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtEmbalagem) VALUES (13, 1003, 24, "
             "12)",
             "INSERT INTO tbSaidaVolumeConferencia (cdVolume, cdLote, cdUsuario, qtConferida) VALUES (10, 5, 1, 6)",
             "INSERT INTO tbSaidaVolumeConferencia (cdVolume, cdLote, cdUsuario, qtConferida) VALUES (10, 5, 2, 4)",
             "INSERT INTO tbSaidaVolumeConferencia (cdVolume, cdLote, cdUsuario, qtConferida) VALUES (10, 13, 2, 9)",
         })
        Sql(QString::fromUtf8(sql));
    auto produto = TProduto::PegarProduto(QStringLiteral("1003"));
    const TDataPacket p = produto->ListarSaidas(7);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmCliente")).toString(), QStringLiteral("Loja Centro"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("Cor")).toInt(), 255);
    EXPECT_EQ(p.Valor(0, QStringLiteral("cdVolume")).toLongLong(), 10);
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtAtendida")).toInt(), 10);
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtEmbalagem")).toInt(), 12);
}

TEST_P(ProdutoPesquisaTeste, ListarVincendos)
{
    const TDataPacket p =
        TProduto::ListarVincendos(QString(), QStringLiteral("01/01/2027"), QStringLiteral("30/06/2027"));
    ASSERT_EQ(p.RecordCount(), 1);  // lot 270630 of 1009, expiring on the last day, at its address
    EXPECT_EQ(p.Valor(0, QStringLiteral("cdEstoqueTipo")).toInt(), 4);
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmEndereco")).toString(), QStringLiteral("01010105"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtLote")).toInt(), 8);

    // Sector 1 in 2028: both lots of 1001 in the waiting area and at addresses, and 1011;
    // 1006 has no picking address, so no sector.
    const TDataPacket setor =
        TProduto::ListarVincendos(QStringLiteral("1"), QStringLiteral("01/01/2028"), QStringLiteral("31/12/2028"));
    EXPECT_EQ(Codigos(setor), (QList<qint64>{1001, 1001, 1001, 1001, 1011}));
    const int i = Linha(setor, QStringLiteral("nmLote"), QStringLiteral("SN2610B"), QStringLiteral("cdEstoqueTipo"), 1);
    ASSERT_GE(i, 0);
    EXPECT_EQ(setor.Valor(i, QStringLiteral("nmEndereco")).toString(), QStringLiteral("Área de Espera"));
    EXPECT_EQ(setor.Valor(i, QStringLiteral("qtLote")).toInt(), 18);
    EXPECT_EQ(setor.Valor(i, QStringLiteral("dtVencimento")).toDate(), QDate(2028, 10, 5));
}

TEST_P(ProdutoPesquisaTeste, DatasInvalidasRecusam)
{
    EXPECT_EQ(
        Erro([] { TProduto::ListarVincendos(QString(), QStringLiteral("32/01/2027"), QStringLiteral("01/02/2027")); }),
        QStringLiteral("Data Inicial inválida!"));
    EXPECT_EQ(Erro([] {
                  TProduto::ListarProdutoSemMovimentacao(QString(), QStringLiteral("01/01/2027"), QStringLiteral("x"));
              }),
              QStringLiteral("Data Final inválida!"));
}

TEST_P(ProdutoPesquisaTeste, ListarProdutoSemMovimentacao)
{
    // Receipt 5001 (08:15 on the 23rd) moved 1001, 1002 and 1008; the last day counts whole.
    const TDataPacket p =
        TProduto::ListarProdutoSemMovimentacao(QString(), QStringLiteral("23/11/2026"), QStringLiteral("23/11/2026"));
    EXPECT_EQ(Codigos(p, QStringLiteral("CdProduto")), (QList<qint64>{1004, 1005, 1006, 1006, 1009, 1011}));
    const int i = Linha(p, QStringLiteral("CdProduto"), 1009, QStringLiteral("NmEndereco"), QStringLiteral("01010105"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(p.Valor(i, QStringLiteral("NmEnderecoTipo")).toString(), QStringLiteral("Picking"));
    EXPECT_EQ(p.Valor(i, QStringLiteral("DtVencto")).toDate(), QDate(2027, 6, 30));

    EXPECT_EQ(
        TProduto::ListarProdutoSemMovimentacao(QString(), QStringLiteral("01/01/2020"), QStringLiteral("31/12/2020"))
            .RecordCount(),
        10);
}

TEST_P(ProdutoPesquisaTeste, RelatorioEstoqueGeral)
{
    const TDataPacket p = TProduto::RelatorioEstoqueGeral(QStringLiteral("1001"));
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtEspera")).toInt(), 48);
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtProducao")).toInt(), 138);
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtCrossDocking")).toInt(), 0);
    EXPECT_EQ(p.Valor(0, QStringLiteral("qtReservada")).toInt(), 24);
    EXPECT_EQ(Codigos(TProduto::RelatorioEstoqueGeral(QStringLiteral("  "))),
              (QList<qint64>{1001, 1003, 1004, 1005, 1006, 1008, 1009, 1011}));
    EXPECT_TRUE(TProduto::RelatorioEstoqueGeral(QStringLiteral("1012'")).IsEmpty());
}

INSTANCIAR_NOS_MOTORES(ProdutoPesquisaTeste);
