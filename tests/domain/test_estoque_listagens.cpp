#include "core/platform/uRelogio.h"
#include "domain/inventory/uTEstoqueCrossDocking.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTEstoqueExpedicao.h"
#include "domain/inventory/uTEstoqueProducao.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "tests/support/uBancoTeste.h"

#include <algorithm>

// Demo stock: waiting area lots 1 (30), 2 (18), 10 (36); cross-docking lots 5
// (24), 13 (16); segregated lot 14 reason 1 (2); address stock 01010101 lot 1
// (18), 01010105 lot 14 (8), 01010106 lot 17 (5), 02010101 lot 6 (40),
// 02010102 lot 8 (24), 10001001 lot 2 (120, 24 reserved), 10001002 lot 11 (144).
namespace {
QList<int> Inteiros(const TDataPacket& p, const QString& campo, bool ordenar = true)
{
    QList<int> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, campo).toInt();
    if (ordenar)
        std::sort(r.begin(), r.end());
    return r;
}

int Linha(const TDataPacket& p, const QString& campo, const QVariant& valor)
{
    for (int i = 0; i < p.RecordCount(); ++i)
        if (p.Valor(i, campo) == valor)
            return i;
    return -1;
}

void FixarRelogio(const QDateTime& agora)
{
    TRelogio::DefinirFonte([agora] { return agora; });
}
}  // namespace

class EstoqueListagemTeste : public BancoTeste {
protected:
    void Reservar(int estado, const QVariant& endereco, int lote, int qtd)
    {
        Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdEndereco, cdLote, qtReservada, "
                                      "cdReservaMotivo, cdRegistro) "
                                      "VALUES (:pEstado, :pEndereco, :pLote, :pQtd, 1, 1)"),
                       {{"pEstado", estado}, {"pEndereco", endereco}, {"pLote", lote}, {"pQtd", qtd}});
    }
    // Two outbound volumes, one open (status 1) and one already closed (status 7).
    void CriarVolumes()
    {
        for (const char* sql : {
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (1, 'Aberta')",
                 "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Venda')",
                 "INSERT INTO tbCliente (cdCliente, nmCliente) VALUES (1, 'Farmácia Central')",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (1, '2026-12-01 08:00:00.000', 1, 1, 1)",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (1, 'Separando')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (7, 'Conferido')",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo) VALUES (0, 'Caixa do Produto')",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (1, 1, 1, 1, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (2, 1, 2, 7, 0)",
             })
            Cnt().Executar(QString::fromUtf8(sql));
    }
    void LinhaVolume(int volume, int estado, const QVariant& endereco, int lote, int qtd)
    {
        Cnt().Executar(QStringLiteral("INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, "
                                      "qtSolicitada) VALUES (:pVolume, :pEstado, :pEndereco, :pLote, :pQtd)"),
                       {{"pVolume", volume},
                        {"pEstado", estado},
                        {"pEndereco", endereco},
                        {"pLote", lote},
                        {"pQtd", qtd}});
    }
};

TEST_P(EstoqueListagemTeste, EsperaListaLotesComReservaEPicking)
{
    Reservar(1, QVariant(), 1, 4);
    Reservar(4, 2, 1, 9);  // address stock: not the waiting area's
    const TDataPacket p = TEstoqueEspera::ListarEstoque(QString(), QString());
    EXPECT_EQ(Inteiros(p, "cdLote"), (QList<int>{1, 2, 10}));
    const int i = Linha(p, "cdLote", 1);
    ASSERT_GE(i, 0);
    EXPECT_EQ(p.Valor(i, "cdProduto").toLongLong(), 1001);
    EXPECT_EQ(p.Valor(i, "qtLote").toInt(), 30);
    EXPECT_EQ(p.Valor(i, "qtReservada").toInt(), 4);
    EXPECT_EQ(p.Valor(i, "NmEndereco").toString(), QStringLiteral("01010101"));
    EXPECT_EQ(p.Valor(i, "dtVencimento").toDate(), QDate(2028, 9, 10));
    EXPECT_EQ(p.Valor(i, "dtEntrada").toDateTime(), QDateTime(QDate(2026, 11, 16), QTime(15, 42, 10)));
    EXPECT_EQ(p.Valor(i, "Embalagem").toInt(), 12);
    EXPECT_EQ(p.Campos()[p.IndiceCampo("largura")].Name, QStringLiteral("largura"));
    // Product 1006 has no picking address.
    EXPECT_TRUE(p.Valor(Linha(p, "cdLote", 10), "NmEndereco").isNull());
    EXPECT_EQ(p.Valor(Linha(p, "cdLote", 2), "qtReservada").toInt(), 0);
}

TEST_P(EstoqueListagemTeste, FiltrosDeProdutoELoteDasListagens)
{
    struct {
        const char* produto;
        const char* lote;
        QList<int> lotes;
    } casos[] = {
        {"1001", "", {1, 2}},
        {" 1001 ", "", {1, 2}},
        {"100", "", {}},  // the exact code, not a prefix
        {"", "2610", {2}},
        {"", "sn2609", {1}},  // lot numbers ignore case
        {"1006", "CD", {10}},
        {"1006", "SN", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + "/" + c.lote);
        EXPECT_EQ(Inteiros(TEstoqueEspera::ListarEstoque(QString::fromUtf8(c.produto), QString::fromUtf8(c.lote)),
                           "cdLote"),
                  c.lotes);
    }
    EXPECT_EQ(Inteiros(TEstoqueCrossDocking::ListarEstoque(QString(), QString()), "cdLote"), (QList<int>{5, 13}));
    EXPECT_EQ(Inteiros(TEstoqueCrossDocking::ListarEstoque(QStringLiteral("1003"), QString()), "cdLote"),
              (QList<int>{5}));
    EXPECT_EQ(Inteiros(TEstoqueCrossDocking::ListarEstoque(QString(), QStringLiteral("1110")), "cdLote"),
              (QList<int>{13}));
}

TEST_P(EstoqueListagemTeste, CrossDockingEExpedicaoContamSuasReservas)
{
    Reservar(2, QVariant(), 5, 6);
    Reservar(5, QVariant(), 3, 2);
    Reservar(1, QVariant(), 3, 50);  // waiting area: not expedition's
    TEstoqueExpedicao::Salvar(3, 8);

    const TDataPacket cd = TEstoqueCrossDocking::ListarEstoque(QString(), QString());
    EXPECT_EQ(cd.Valor(Linha(cd, "cdLote", 5), "qtReservada").toInt(), 6);
    EXPECT_EQ(cd.Valor(Linha(cd, "cdLote", 13), "qtReservada").toInt(), 0);

    const TDataPacket ex = TEstoqueExpedicao::ListarEstoque(QStringLiteral("1002"), QString());
    ASSERT_EQ(ex.RecordCount(), 1);
    EXPECT_EQ(ex.Valor(0, "nmLote").toString(), QStringLiteral("280131"));
    EXPECT_EQ(ex.Valor(0, "qtLote").toInt(), 8);
    EXPECT_EQ(ex.Valor(0, "qtReservada").toInt(), 2);
    EXPECT_EQ(ex.Valor(0, "dtFabricacao").toDate(), QDate(2026, 8, 1));
}

TEST_P(EstoqueListagemTeste, SegregadoFiltraFabricanteEMotivo)
{
    // A product without manufacturer still shows when no manufacturer is chosen.
    Cnt().Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto) VALUES (1099, 'Amostra Grátis')"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo) VALUES (99, 1099, 'AG01', 'AG01')"));
    TEstoqueSegregado::Salvar(99, 3, 5);

    struct {
        const char* produto;
        const char* lote;
        const char* fabricante;
        const char* motivo;
        QList<int> lotes;
    } casos[] = {
        {"", "", "", "", {14, 99}},
        {"1009", "", "", "", {14}},
        {"", "2706", "", "", {14}},
        {"", "", "2", "", {14}},
        {"", "", "3", "", {}},
        {"", "", "", "1", {14}},
        {"", "", "", "3", {99}},
        {"", "", "", "2", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + "/" + c.lote + "/" + c.fabricante + "/" + c.motivo);
        const TDataPacket p = TEstoqueSegregado::ListarEstoque(QString::fromUtf8(c.produto), QString::fromUtf8(c.lote),
                                                               QString::fromUtf8(c.fabricante),
                                                               QString::fromUtf8(c.motivo));
        EXPECT_EQ(Inteiros(p, "cdLote"), c.lotes);
    }
    const TDataPacket p = TEstoqueSegregado::ListarEstoque(QStringLiteral("1009"), QString(), QString(), QString());
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "qtLote").toInt(), 2);
    EXPECT_EQ(p.Valor(0, "nmSegregadoMotivo").toString(), QStringLiteral("Avaria"));
    EXPECT_EQ(p.Valor(0, "dtVencimento").toDate(), QDate(2027, 6, 30));

    const TDataPacket g = TEstoqueSegregado::GetEstoqueByProdEnd(1009, QStringLiteral("qualquer"));
    ASSERT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(g.Valor(0, "CdLote").toInt(), 14);
    EXPECT_EQ(g.Valor(0, "CdSegregadoMotivo").toInt(), 1);
    EXPECT_EQ(g.Valor(0, "QtLote").toInt(), 2);
}

TEST_P(EstoqueListagemTeste, EnderecosPorFaixaESetor)
{
    struct {
        const char* inicial;
        const char* final;
        const char* setor;
        QList<int> lotes;
    } casos[] = {
        {"", "", "", {1, 2, 6, 8, 11, 14, 17}},
        {"", "10001001", "", {2}},  // one bound alone: that address only
        {"10001001", "", "", {2}},
        {"01010101", "01010106", "", {1, 14, 17}},
        {"", "", "2", {6, 8}},
        {"01010101", "99999998", "3", {2, 11}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inicial) + ".." + c.final + "/" + c.setor);
        EXPECT_EQ(Inteiros(TEstoqueProducao::ListarEstoque(QString(), QString(), QString::fromUtf8(c.inicial),
                                                           QString::fromUtf8(c.final), QString::fromUtf8(c.setor)),
                           "cdLote"),
                  c.lotes);
    }
    const TDataPacket p = TEstoqueProducao::ListarEstoque(QStringLiteral("1001"), QStringLiteral("2610"), QString(),
                                                          QStringLiteral("10001001"), QString());
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "nmEndereco").toString(), QStringLiteral("10001001"));
    EXPECT_EQ(p.Valor(0, "NmEnderecoTipo").toString(), QStringLiteral("Pallet"));
    EXPECT_EQ(p.Valor(0, "nmEnderecoSetor").toString(), QStringLiteral("PULMÃO"));
    EXPECT_EQ(p.Valor(0, "qtLote").toInt(), 120);
    EXPECT_EQ(p.Valor(0, "qtReservada").toInt(), 24);
    EXPECT_EQ(p.Valor(0, "dtEntrada").toDateTime(), QDateTime(QDate(2026, 10, 20), QTime(16, 0)));
}

TEST_P(EstoqueListagemTeste, EstoqueDoProdutoNoEndereco)
{
    EXPECT_EQ(TEstoqueProducao::PegarEstoqueProduto(1001, QStringLiteral("01010101")), 18);
    EXPECT_EQ(TEstoqueProducao::PegarEstoqueProduto(1001, QStringLiteral("10001001")), 120);
    EXPECT_EQ(TEstoqueProducao::PegarEstoqueProduto(1001, QStringLiteral("01010102")), 0);
    TEstoqueProducao::Salvar(3, 1, -6);  // a negative total still counts
    EXPECT_EQ(TEstoqueProducao::PegarEstoqueProduto(1001, QStringLiteral("01010102")), -6);
}

TEST_P(EstoqueListagemTeste, LotesComOQueOsVolumesAbertosPedem)
{
    CriarVolumes();
    LinhaVolume(1, 1, QVariant(), 1, 5);
    LinhaVolume(2, 1, QVariant(), 1, 100);  // closed volume
    LinhaVolume(1, 1, QVariant(), 2, 3);
    LinhaVolume(1, 4, 13, 2, 7);
    LinhaVolume(1, 4, 14, 2, 50);  // another address

    const TDataPacket e = TEstoqueEspera::ListarLotes(1001);
    EXPECT_EQ(Inteiros(e, "cdLote", false), (QList<int>{1, 2}));  // earliest expiry first
    EXPECT_EQ(Inteiros(e, "qtReservada", false), (QList<int>{5, 3}));
    EXPECT_EQ(Inteiros(e, "qtDisponivel", false), (QList<int>{25, 15}));

    const TDataPacket a = TEstoqueProducao::ListarLotes(1001, 13);
    ASSERT_EQ(a.RecordCount(), 1);
    EXPECT_EQ(a.Valor(0, "cdLote").toInt(), 2);
    EXPECT_EQ(a.Valor(0, "qtLote").toInt(), 120);
    EXPECT_EQ(a.Valor(0, "qtReservada").toInt(), 7);
    EXPECT_EQ(a.Valor(0, "qtDisponivel").toInt(), 113);
    EXPECT_EQ(TEstoqueProducao::ListarLotes(1001, 3).RecordCount(), 0);
}

TEST_P(EstoqueListagemTeste, DisponivelDoLoteNoEndereco)
{
    // Two reservations at the address must not count the stock twice.
    Reservar(4, 13, 2, 6);
    const TDataPacket p = TEstoqueProducao::GetConsEstDisponivel(13, 2);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "Estoque").toInt(), 120);
    EXPECT_EQ(p.Valor(0, "Espera").toInt(), 18);
    EXPECT_EQ(p.Valor(0, "Reserva").toInt(), 30);
    EXPECT_EQ(p.Valor(0, "Disponivel").toInt(), 108);

    const TDataPacket vazio = TEstoqueProducao::GetConsEstDisponivel(3, 3);
    ASSERT_EQ(vazio.RecordCount(), 1);
    EXPECT_EQ(vazio.Valor(0, "Disponivel").toInt(), 0);
}

TEST_P(EstoqueListagemTeste, LotesDisponiveisPorCodigoOuBarrasEEspera)
{
    struct {
        const char* nome;
        qint64 produto;
        const char* endereco;
        int espera;
        QList<int> lotes;
        QList<int> quantidades;
    } casos[] = {
        {"endereco", 1001, "10001001", 0, {2}, {96}},  // 120 less 24 reserved
        {"comEspera", 1001, "10001001", 1, {2, 1, 2}, {96, 30, 18}},
        {"codigoDeBarras", 7891000000011LL, "01010101", 0, {1}, {18}},
        {"areaDeEspera", 1006, "99999999", 0, {10}, {36}},
        {"semEstoque", 1002, "01010101", 0, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDataPacket p = TEstoqueProducao::GetEstoqueByProdEnd(c.produto, QString::fromUtf8(c.endereco), c.espera);
        EXPECT_EQ(Inteiros(p, "Cdlote", false), c.lotes);
        EXPECT_EQ(Inteiros(p, "QtLote", false), c.quantidades);
    }
}

TEST_P(EstoqueListagemTeste, ConsultaDoColetor)
{
    const TDataPacket p = TEstoqueProducao::PegarEstoqueConsultaColetor(QString(), QStringLiteral("1001"));
    ASSERT_EQ(p.RecordCount(), 4);
    const int i = Linha(p, "NmEndereco", QStringLiteral("10001001"));
    ASSERT_GE(i, 0);
    // Stock and reservation rows of one address and lot come together.
    EXPECT_EQ(p.Valor(i, "QtLote").toInt(), 120);
    EXPECT_EQ(p.Valor(i, "QtReservada").toInt(), 24);
    EXPECT_EQ(p.Valor(i, "NmEnderecoTipo").toString(), QStringLiteral("Pallet"));
    EXPECT_EQ(p.Valor(i, "NmPicking").toString(), QStringLiteral("01010101"));
    EXPECT_EQ(p.Valor(i, "NmEnderecoSetor").toString(), QStringLiteral("PICKING GERAL"));
    EXPECT_EQ(p.Valor(i, "DtEntrada").toDateTime(), QDateTime(QDate(2026, 10, 20), QTime(16, 0)));
    int espera = 0;
    for (int r = 0; r < p.RecordCount(); ++r)
        espera += p.Valor(r, "NmEndereco").toString() == QStringLiteral("99999999") ? p.Valor(r, "QtLote").toInt() : 0;
    EXPECT_EQ(espera, 48);

    struct {
        const char* endereco;
        const char* produto;
        QList<int> lotes;
    } casos[] = {
        {"", "7891000000066", {10, 11}},  // a barcode of product 1006
        {"01010105", "", {14}},
        {"", "0", {1, 2, 10}},  // the whole waiting area
        {"", "9999", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.endereco) + "/" + c.produto);
        EXPECT_EQ(Inteiros(TEstoqueProducao::PegarEstoqueConsultaColetor(QString::fromUtf8(c.endereco),
                                                                          QString::fromUtf8(c.produto)),
                           "CdLote"),
                  c.lotes);
    }
}

TEST_P(EstoqueListagemTeste, PainelDeEstoqueEVencimentos)
{
    // Lot 14 (8 at 01010105, older stock 8) expires today; lot 8 (24 at
    // 02010102, older stock 24) within a month and a half.
    FixarRelogio(QDateTime(QDate(2027, 6, 30), QTime(10, 0)));
    const TDataPacket d = TEstoqueProducao::DhsEstoque();
    ASSERT_EQ(d.RecordCount(), 3);
    EXPECT_EQ(d.Valor(0, "NmEnderecoSetor").toString(), QStringLiteral("PICKING CONTROLADOS"));
    EXPECT_EQ(Inteiros(d, "Estoque", false), (QList<int>{64, 31, 264}));
    EXPECT_EQ(Inteiros(d, "PreVencido", false), (QList<int>{24, 0, 0}));
    EXPECT_EQ(Inteiros(d, "Vencido", false), (QList<int>{0, 8, 0}));

    FixarRelogio(QDateTime(QDate(2027, 7, 15), QTime(10, 0)));
    const TDataPacket a = TEstoqueProducao::AlertaProdVenc();
    ASSERT_EQ(a.RecordCount(), 2);
    EXPECT_EQ(a.Valor(0, "Tipo").toString(), QStringLiteral("0"));
    EXPECT_EQ(a.Valor(0, "Quant").toInt(), 8);
    EXPECT_EQ(a.Valor(1, "Tipo").toString(), QStringLiteral("1"));
    EXPECT_EQ(a.Valor(1, "Quant").toInt(), 24);
}

TEST_P(EstoqueListagemTeste, ExportacaoERPERetorno)
{
    EXPECT_EQ(TEstoqueProducao::GetEstoqueExportaERP(0, 0).RecordCount(), 13);
    const TDataPacket p = TEstoqueProducao::GetEstoqueExportaERP(1001, 3);
    EXPECT_EQ(Inteiros(p, "CdEstoqueTipo"), (QList<int>{1, 1, 4, 4}));
    EXPECT_EQ(p.Valor(0, "NmLote").toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(p.Valor(0, "DtVencimento").toDate(), QDate(2028, 9, 10));

    const QDateTime agora(QDate(2026, 12, 3), QTime(14, 5, 6, 700));
    FixarRelogio(agora);
    const QString xml = QStringLiteral("<estoque produto=\"1001\" obs='ação'/>");
    TEstoqueProducao::SalvarRetorno(xml);
    const TDataPacket e = Cnt().Consultar(QStringLiteral("SELECT dtEvento, tpEvento, Origem, Dados FROM tbEvento"), {},
                                          {Campo(QStringLiteral("dtEvento"), TFieldType::ftDateTime)});
    ASSERT_EQ(e.RecordCount(), 1);
    EXPECT_EQ(e.Valor(0, "dtEvento").toDateTime(), agora);
    EXPECT_EQ(e.Valor(0, "tpEvento").toString(), QStringLiteral("ESTOQUE"));
    EXPECT_EQ(e.Valor(0, "Origem").toString(), QStringLiteral("ROVA7"));
    EXPECT_EQ(e.Valor(0, "Dados").toString(), xml);
}

INSTANCIAR_NOS_MOTORES(EstoqueListagemTeste);
