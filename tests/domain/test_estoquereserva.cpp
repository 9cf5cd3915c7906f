#include "core/uErro.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEstoqueReserva.h"
#include "domain/inventory/uTEstoqueReservaMotivo.h"
#include "domain/inventory/uTLote.h"
#include "tests/support/uBancoTeste.h"

#include <optional>

// The demo data holds one reservation: volume 900001 reserves 24 of lot 2 at
// pallet address 13 (state 4, reason 1).
// Exit 80 has volume 800 (two lines at addresses, one in the waiting area
// not yet served) and volume 801 (nothing served).
class EstoqueReservaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* sql : {
                 "INSERT INTO tbRota (cdRota, nmRota) VALUES (1, 'ROTA NORTE')",
                 "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (10, 'Farmácia Alfa', 1)",
                 "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Venda')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (3, 'Em Separação')",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo, Volume, Peso) VALUES (0, 'Caixa Fechada', 0, 0)",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (3, 'Em Separação')",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (80, '2026-12-01 08:00:00.000', 3, 1, 10)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (800, 80, 1, 3, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (801, 80, 2, 3, 0)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada, "
                 "qtAtendida) "
                 "VALUES (800, 4, 13, 2, 24, 20)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada, "
                 "qtAtendida) "
                 "VALUES (800, 1, NULL, 1, 6, 0)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada, "
                 "qtAtendida) "
                 "VALUES (800, 4, 2, 1, 3, 3)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdEndereco, cdLote, qtSolicitada, "
                 "qtAtendida) "
                 "VALUES (801, 4, 2, 1, 5, 0)",
             })
            Cnt().Executar(QString::fromUtf8(sql));
    }

    void Reservar(int estado, std::optional<int> endereco, int lote, int qtd, qint64 registro)
    {
        Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdEndereco, cdLote, qtReservada, "
                                      "cdReservaMotivo, cdRegistro) VALUES (:e, :a, :l, :q, 1, :r)"),
                       {{"e", estado}, {"a", endereco ? QVariant(*endereco) : QVariant()}, {"l", lote}, {"q", qtd},
                        {"r", registro}});
    }
    int Contar(const QString& where, const TParams& params = {})
    {
        return Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueReserva WHERE ") + where, params).toInt();
    }
    // The record's reservations as "state/address/lot/qty/user", by state, lot, address.
    QStringList Reservas(qint64 registro)
    {
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT cdEstoqueTipo, cdEndereco, cdLote, qtReservada, cdUsuario FROM tbEstoqueReserva "
                           "WHERE cdReservaMotivo = 1 AND cdRegistro = :r ORDER BY cdEstoqueTipo, cdLote, cdEndereco"),
            {{"r", registro}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i) {
            QStringList partes;
            for (int c = 0; c < p.ColumnCount(); ++c)
                partes << (p.Valor(i, c).isNull() ? QStringLiteral("-") : p.Valor(i, c).toString());
            r << partes.join(u'/');
        }
        return r;
    }
};

TEST_P(EstoqueReservaTeste, PickingConsomeAReserva)
{
    struct {
        const char* nome;
        std::optional<int> reservado;  // none: no reservation
        int movido;
        std::optional<int> resta;  // none: no row left
    } casos[] = {
        {"Igual", 10, 10, std::nullopt},
        {"Menor", 10, 4, 6},
        {"Maior", 10, 12, -2},
        {"SemReserva", std::nullopt, 5, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Cnt().Executar(QStringLiteral("DELETE FROM tbEstoqueReserva WHERE cdEstoqueTipo = 7"));
        if (c.reservado)
            Reservar(7, 2, 1, *c.reservado, 1);
        TEstoqueReserva::MoveByPicking(1, c.movido, 2);
        const QVariant resta = Cnt().Escalar(
            QStringLiteral("SELECT qtReservada FROM tbEstoqueReserva WHERE cdEstoqueTipo = 7 AND cdLote = 1"));
        EXPECT_EQ(resta.isNull() ? std::nullopt : std::optional<int>(resta.toInt()), c.resta);
    }
    EXPECT_EQ(Contar(QStringLiteral("cdEstoqueTipo = 4")), 1);  // other states untouched
}

TEST_P(EstoqueReservaTeste, PickingSemEnderecoSoConsomeReservaSemEndereco)
{
    Reservar(7, 2, 1, 5, 1);
    Reservar(7, std::nullopt, 1, 5, 2);
    TEstoqueReserva::MoveByPicking(1, 5, 0);
    EXPECT_EQ(Contar(QStringLiteral("cdEstoqueTipo = 7 AND cdEndereco IS NULL")), 0);
    EXPECT_EQ(Contar(QStringLiteral("cdEstoqueTipo = 7 AND cdEndereco = 2")), 1);
}

// Which of two reservations a pick consumes cannot be told: refused, nothing changed.
TEST_P(EstoqueReservaTeste, PickingComDuasReservasERecusado)
{
    Reservar(7, 2, 1, 5, 1);
    Reservar(7, 2, 1, 5, 2);
    EXPECT_THROW(TEstoqueReserva::MoveByPicking(1, 5, 2), EErro);
    EXPECT_EQ(Contar(QStringLiteral("cdEstoqueTipo = 7 AND qtReservada = 5")), 2);
}

TEST_P(EstoqueReservaTeste, InserirReservaLoteSomaAMesmaReserva)
{
    TEstoqueReserva::InserirReservaLote(3, 4, 13, 2, 5, 1, 900001);
    EXPECT_EQ(Reservas(900001), QStringList{QStringLiteral("4/13/2/29/-")});

    TEstoqueReserva::InserirReservaLote(3, 4, 13, 2, 7, 1, 55);
    TEstoqueReserva::InserirReservaLote(0, 1, 0, 1, 2, 1, 55);
    TEstoqueReserva::InserirReservaLote(0, 1, 0, 1, 2, 1, 55);  // without address: never summed
    EXPECT_EQ(Reservas(55), (QStringList{QStringLiteral("1/-/1/2/-"), QStringLiteral("1/-/1/2/-"),
                                         QStringLiteral("4/13/2/7/3")}));
}

TEST_P(EstoqueReservaTeste, InserirReservaLoteFalhaSemACausa)
{
    try {
        TEstoqueReserva::InserirReservaLote(0, 4, 13, 999, 5, 1, 1);  // no such lot
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Ocorreu um erro ao reserva o Lote"));
    }
}

TEST_P(EstoqueReservaTeste, VolumeTrocaSuasReservas)
{
    Reservar(4, 2, 1, 99, 800);  // an earlier reservation of the volume

    TEstoqueReserva::InserirVolume(800);
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Reservas(800), (QStringList{QStringLiteral("1/-/1/6/-"), QStringLiteral("4/2/1/3/-"),
                                          QStringLiteral("4/13/2/24/-")}));

    TEstoqueReserva::InserirVolumeConferido(800);
    EXPECT_EQ(Reservas(800), (QStringList{QStringLiteral("4/2/1/3/-"), QStringLiteral("4/13/2/20/-")}));

    TEstoqueReserva::MoverVolumeParaExpedicao(800);
    EXPECT_EQ(Reservas(800), (QStringList{QStringLiteral("5/-/1/3/-"), QStringLiteral("5/-/2/20/-")}));

    // Nothing served yet: its reservations go and none come.
    Reservar(4, 2, 1, 5, 801);
    TEstoqueReserva::MoverVolumeParaExpedicao(801);
    EXPECT_TRUE(Reservas(801).isEmpty());

    EXPECT_EQ(Reservas(900001).size(), 1);  // other volumes untouched
}

TEST_P(EstoqueReservaTeste, ExcluirVolumeESaida)
{
    TEstoqueReserva::InserirVolume(800);
    Reservar(4, 2, 1, 5, 801);
    TEstoqueReserva::ExcluirVolume(801);
    EXPECT_TRUE(Reservas(801).isEmpty());
    EXPECT_EQ(Reservas(800).size(), 3);

    Reservar(4, 2, 1, 5, 801);
    TEstoqueReserva::ExcluirSaida(80);
    EXPECT_TRUE(Reservas(800).isEmpty());
    EXPECT_TRUE(Reservas(801).isEmpty());
    EXPECT_EQ(Reservas(900001).size(), 1);
}

// Without reason 1 the new reservations cannot be written: a transaction of
// the volume's own is rolled back, a joined one left to its caller.
TEST_P(EstoqueReservaTeste, FalhaDoVolumeDesfazSoOQueComecou)
{
    Cnt().Executar(QStringLiteral("DELETE FROM tbEstoqueReserva"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbEstoqueReservaMotivo WHERE cdReservaMotivo = 1"));
    try {
        TEstoqueReserva::InserirVolume(800);
        FAIL();
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().endsWith(QStringLiteral(" Volume: 800"))) << e.Mensagem().toStdString();
        EXPECT_FALSE(e.Mensagem().startsWith(u'['));
    }
    EXPECT_FALSE(Cnt().EmTransacao());

    TTransacao t(Cnt(), TTransacao::ExigirNova);
    EXPECT_THROW(TEstoqueReserva::InserirVolumeConferido(800), EErro);
    EXPECT_TRUE(Cnt().EmTransacao());
    t.Desfazer();
}

TEST_P(EstoqueReservaTeste, MotivosListados)
{
    const TDataPacket p = TEstoqueReservaMotivo::Listar();
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "cdReservaMotivo").toInt(), 1);
    EXPECT_EQ(p.Valor(0, "nmReservaMotivo").toString(), QStringLiteral("Volume de Saída"));
    EXPECT_TRUE(p.Valor(0, "BloqueiaEstoque").toBool());
}

TEST_P(EstoqueReservaTeste, EnderecoELoteCarregamNaPrimeiraLeitura)
{
    TEstoqueReserva r;
    EXPECT_EQ(r.Endereco(), nullptr);
    EXPECT_EQ(r.Lote(), nullptr);
    r.SetCodigoEndereco(13);
    r.SetCodigoLote(2);
    ASSERT_NE(r.Endereco(), nullptr);
    EXPECT_EQ(r.Endereco()->Endereco(), QStringLiteral("10001001"));
    ASSERT_NE(r.Lote(), nullptr);
    EXPECT_EQ(r.Lote()->Lote(), QStringLiteral("SN2610B"));
    r.SetLote(nullptr);
    EXPECT_EQ(r.CodigoLote(), 0);
    r.SetEndereco(TEndereco::PegarEndereco(2));
    EXPECT_EQ(r.CodigoEndereco(), 2);
}

INSTANCIAR_NOS_MOTORES(EstoqueReservaTeste);
