#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include <QFile>
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTImpressaoStatus.h"
#include "tests/support/uBancoTeste.h"

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

// Demo receipts (all open): 5002 partly counted; 5004 cross-docking (type 2);
// 5005 segregating (type 3: lot 2 of product 1001 counted 20 and 4 segregated
// under reason 2, product 1006 not counted); 5006 returns to the picking
// address (type 4: products 1002, 1009, 1011 at addresses 3, 6, 7); 5007 the
// same type with product 1007 that has no picking address; 5009 not counted
// (type 6) with lots 1 (product 1001) and 15 (product 1009) registered at 0;
// 5012 purchase (type 1). Stock before: waiting area lot 1 = 30, lot 2 = 18,
// lot 10 = 36; cross-docking lot 5 = 24, lot 13 = 16; address 6 lot 14 = 8,
// address 7 lot 17 = 5; segregated lot 14 reason 1 = 2.
namespace {
const QDateTime kAgora(QDate(2026, 12, 5), QTime(9, 0));
constexpr int kUsuario = 3;

const QString kDivergencia =
    QStringLiteral("[TEntrada] Produtos com Divergência!\rConfira todos os produtos antes de confirmar a entrada");
const QString kFechada = QStringLiteral("[TEntrada] Operação cancelada!\rEsta Entrada já foi salva por outro usuário.");
const QString kMotivoInexistente = QStringLiteral(
    "[TEntrada] Motivo inválido!\rExistem Lotes segregados ou devolvidos com Motivo não cadastrado.\rCorrija a "
    "conferência antes de confirmar a entrada");

QString Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

struct TEstoqueEsperado {
    const char* sql;
    std::optional<int> qtd;
};

using TPreparo = std::function<void(TEntrada&, TConexao&)>;

// A receipt type that is not counted and segregates.
void TipoNaoConferidoSegregado(TEntrada& e, TConexao& cnt)
{
    cnt.Executar("INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
                 "VALUES (1001, 'Transferência Segregada', 3, 3)");
    e.SetTipo(TEntradaTipo::PegarTipo(1001));
}
}  // namespace

class EntradaFechamentoTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
    }
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    std::unique_ptr<TEntrada> Carregar(int codigo)
    {
        FUltimoMovimento = Cnt().Escalar("SELECT MAX(cdMovimentacao) FROM tbMovimentacao", {}, 0).toLongLong();
        FUltimoLog = Cnt().Escalar("SELECT MAX(id) FROM tbLogWMSEntrada", {}, 0).toLongLong();
        return TEntrada::PegarEntrada(QString::number(codigo));
    }
    void Fechar(TEntrada& e)
    {
        FHistorico.SetCodigoUsuario(FUsuario);
        FHistorico.SetCodigoFuncao(4);
        FHistorico.SetEstacao(QStringLiteral("DOCA-02"));
        FHistorico.SetModulo(QStringLiteral("Entrada"));
        FHistorico.SetVersao(QStringLiteral("1.0.0"));
        e.Salvar(FHistorico);
    }

    // "lot:type:quantity:origin>destination:destination address" of the
    // movements saved since the receipt was loaded.
    QStringList Movimentos()
    {
        const TDataPacket p = Cnt().Consultar(
            "SELECT cdLote, cdMovimentacaoTipo, qtMovimentada, Origem, Destino, COALESCE(cdEnderecoDestino, 0), "
            "cdUsuario FROM tbMovimentacao WHERE cdMovimentacao > :id ORDER BY cdMovimentacao",
            {{"id", FUltimoMovimento}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i) {
            EXPECT_EQ(p.Valor(i, 6).toInt(), kUsuario);
            r << QStringLiteral("%1:%2:%3:%4>%5:%6")
                     .arg(p.Valor(i, 0).toInt())
                     .arg(p.Valor(i, 1).toInt())
                     .arg(p.Valor(i, 2).toInt())
                     .arg(p.Valor(i, 3).toString(), p.Valor(i, 4).toString())
                     .arg(p.Valor(i, 5).toInt());
        }
        return r;
    }
    // "lot:type:final origin:final destination" of the movements saved since
    // the receipt was loaded.
    QStringList Saldos()
    {
        const TDataPacket p = Cnt().Consultar(
            "SELECT cdLote, cdMovimentacaoTipo, qtFinalOrigem, qtFinalDestino FROM tbMovimentacao "
            "WHERE cdMovimentacao > :id ORDER BY cdMovimentacao",
            {{"id", FUltimoMovimento}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i)
            r << QStringLiteral("%1:%2:%3:%4")
                     .arg(p.Valor(i, 0).toInt())
                     .arg(p.Valor(i, 1).toInt())
                     .arg(p.Valor(i, 2).toInt())
                     .arg(p.Valor(i, 3).toInt());
        return r;
    }
    // "description|data|user" of the database log since the receipt was loaded.
    QStringList LogWMS()
    {
        const TDataPacket p = Cnt().Consultar(
            "SELECT descricao, dados_adicionais, usuario_id FROM tbLogWMSEntrada WHERE id > :id ORDER BY id",
            {{"id", FUltimoLog}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i)
            r << p.Valor(i, 0).toString() + u'|' + p.Valor(i, 1).toString() + u'|' + p.Valor(i, 2).toString();
        return r;
    }
    // The rows of a tally table of the receipt, their columns joined by ":".
    QStringList Linhas(const QString& sql, int entrada)
    {
        const TDataPacket p = Cnt().Consultar(sql, {{"e", entrada}});
        QStringList r;
        for (int i = 0; i < p.RecordCount(); ++i) {
            QStringList c;
            for (int j = 0; j < p.ColumnCount(); ++j)
                c << p.Valor(i, j).toString();
            r << c.join(u':');
        }
        return r;
    }
    int Contar(const QString& tabela, int entrada)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cdEntrada = :e").arg(tabela), {{"e", entrada}})
            .toInt();
    }
    int ContarTrabalho(int entrada)
    {
        return Contar("tbEntradaConferenciaLote", entrada) + Contar("tbEntradaConferenciaSegregado", entrada) +
               Contar("tbEntradaConferenciaDevolucao", entrada);
    }
    void ConferirEstoques(const std::vector<TEstoqueEsperado>& estoques)
    {
        for (const TEstoqueEsperado& e : estoques) {
            const QVariant v = Cnt().Escalar(QString::fromUtf8(e.sql));
            if (e.qtd)
                EXPECT_EQ(v.toInt(), *e.qtd) << e.sql;
            else
                EXPECT_TRUE(v.isNull()) << e.sql;
        }
    }

    THistorico FHistorico;
    int FUsuario = kUsuario;  // who closes
    qint64 FUltimoMovimento = 0;
    qint64 FUltimoLog = 0;
};

// ---- Movements per stock state ------------------------------------------------------

struct TCasoFechamento {
    const char* nome;
    int entrada;
    TPreparo preparo;
    QStringList movimentos;
    std::vector<TEstoqueEsperado> estoques;
};

class EntradaFechamentoEstoqueTeste : public EntradaFechamentoTeste {};

// Each lot enters the type's stock state with all its units; segregated units
// then move on to segregated stock and returned units leave the stock, from
// the same state (for stock state 6, the product's picking address).
TEST_P(EntradaFechamentoEstoqueTeste, MovimentaPorEstadoDoTipo)
{
    const std::vector<TCasoFechamento> casos = {
        {"CrossDocking", 5004,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1003, 5, 2, 20, taSomar, 0);
             e.ConferirDevolucao(1003, 5, 2, 3, 4, taSomar);
             e.ConferirLote(1008, 13, 2, 16, taSomar, 0);
             e.ConferirLote(1012, 18, 5, 24, taSomar, 0);
         },
         {"5:1:24:Entrada n.: 5004>Cross Docking:0", "5:3:4:Cross Docking>Devolução:0",
          "13:1:16:Entrada n.: 5004>Cross Docking:0", "18:1:24:Entrada n.: 5004>Cross Docking:0"},
         {{"SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 5", 44},
          {"SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 13", 32},
          {"SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 18", 24},
          {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 5", std::nullopt}}},
        {"Segregacao", 5005,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1006, 10, 3, 30, taSomar, 0);
             e.ConferirDevolucao(1006, 10, 3, 1, 6, taSomar);
             e.SetMotivoSegregado(std::make_unique<TSegregadoMotivo>(2, QStringLiteral("Embalagem Violada")));
         },
         {"2:1:24:Entrada n.: 5005>Área de Espera:0", "2:3:4:Área de Espera>Segregado:0",
          "10:1:36:Entrada n.: 5005>Área de Espera:0", "10:3:6:Área de Espera>Devolução:0"},
         {{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 2", 38},
          {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 2 AND cdSegregadoMotivo = 2", 4},
          {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 10", 66}}},
        {"PickingDevolucaoLoja", 5006,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1002, 3, 2, 12, taSomar, 0);
             e.ConferirLote(1009, 14, 2, 4, taSomar, 0);
             e.ConferirSegregado(1009, 14, 2, 1, 2, taSomar);
             e.ConferirLote(1011, 17, 2, 9, taSomar, 0);
             e.ConferirDevolucao(1011, 17, 2, 2, 1, taSomar);
         },
         {"3:1:12:Entrada n.: 5006>Picking(Dev Loja) 01010102:3", "14:1:6:Entrada n.: 5006>Picking(Dev Loja) 01010105:6",
          "14:3:2:Picking>Segregado:6", "17:1:10:Entrada n.: 5006>Picking(Dev Loja) 01010106:7",
          "17:3:1:Picking (Dev Loja) 01010106>Devolução:7"},
         {{"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 3 AND cdEndereco = 3", 12},
          {"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 14 AND cdEndereco = 6", 12},
          {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 14 AND cdSegregadoMotivo = 1", 4},
          {"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 17 AND cdEndereco = 7", 14},
          {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 14", std::nullopt}}},
    };
    for (const TCasoFechamento& c : casos) {
        SCOPED_TRACE(c.nome);
        auto e = Carregar(c.entrada);
        c.preparo(*e, Cnt());
        Fechar(*e);
        EXPECT_EQ(Movimentos(), c.movimentos);
        ConferirEstoques(c.estoques);
    }
}

// Each movement row tells what its stocks held right after it, as if the
// movements had been posted one after the other: the lot's entry sees its
// segregated and returned units still in the state, each exit what is left;
// a return goes to no stock (0), the picking state's address stock is not
// reported (0).
TEST_P(EntradaFechamentoEstoqueTeste, CadaMovimentoTrazOsSaldosLogoAposEle)
{
    const std::vector<std::tuple<const char*, int, TPreparo, QStringList>> casos = {
        {"CrossDocking", 5004,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1003, 5, 2, 20, taSomar, 0);
             e.ConferirDevolucao(1003, 5, 2, 3, 4, taSomar);
             e.ConferirLote(1008, 13, 2, 16, taSomar, 0);
             e.ConferirLote(1012, 18, 5, 24, taSomar, 0);
         },
         {"5:1:0:48", "5:3:44:0", "13:1:0:32", "18:1:0:24"}},
        {"Segregacao", 5005,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1006, 10, 3, 30, taSomar, 0);
             e.ConferirDevolucao(1006, 10, 3, 1, 6, taSomar);
             e.SetMotivoSegregado(std::make_unique<TSegregadoMotivo>(2, QStringLiteral("Embalagem Violada")));
         },
         {"2:1:0:42", "2:3:38:4", "10:1:0:72", "10:3:66:0"}},
        {"PickingDevolucaoLoja", 5006,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1002, 3, 2, 12, taSomar, 0);
             e.ConferirLote(1009, 14, 2, 4, taSomar, 0);
             e.ConferirSegregado(1009, 14, 2, 1, 2, taSomar);
             e.ConferirLote(1011, 17, 2, 9, taSomar, 0);
             e.ConferirDevolucao(1011, 17, 2, 2, 1, taSomar);
         },
         {"3:1:0:0", "14:1:0:0", "14:3:0:4", "17:1:0:0", "17:3:0:0"}},
    };
    for (const auto& [nome, entrada, preparo, esperado] : casos) {
        SCOPED_TRACE(nome);
        auto e = Carregar(entrada);
        preparo(*e, Cnt());
        Fechar(*e);
        EXPECT_EQ(Saldos(), esperado);
    }
}

// The movements' texts reach their rows as they are, whatever characters the
// picking address's name holds.
TEST_P(EntradaFechamentoEstoqueTeste, TextoDoEnderecoChegaIntactoAoMovimento)
{
    const QString nome = QStringLiteral("0\"1'\\2, [3]");
    Cnt().Executar("UPDATE tbEndereco SET nmEndereco = :n WHERE cdEndereco = 7", {{"n", nome}});
    auto e = Carregar(5006);
    e->ConferirLote(1002, 3, 2, 12, taSomar, 0);
    e->ConferirLote(1009, 14, 2, 6, taSomar, 0);
    e->ConferirLote(1011, 17, 2, 9, taSomar, 0);
    e->ConferirDevolucao(1011, 17, 2, 2, 1, taSomar);
    Fechar(*e);
    const QStringList movimentos = Movimentos();
    ASSERT_EQ(movimentos.size(), 4);
    EXPECT_EQ(movimentos[2], QStringLiteral("17:1:10:Entrada n.: 5006>Picking(Dev Loja) ") + nome + QStringLiteral(":7"));
    EXPECT_EQ(movimentos[3], QStringLiteral("17:3:1:Picking (Dev Loja) ") + nome + QStringLiteral(">Devolução:7"));
}

// A movement text longer than its column is cut at 255 characters; a name
// of characters beyond 16 bits is never cut inside one of them.
TEST_P(EntradaFechamentoEstoqueTeste, TextoLongoDoEnderecoEhCortadoPorCaracteres)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA6");
    const QString nome = emoji.repeated(250);
    Cnt().Executar("UPDATE tbEndereco SET nmEndereco = :n WHERE cdEndereco = 7", {{"n", nome}});
    auto e = Carregar(5006);
    e->ConferirLote(1002, 3, 2, 12, taSomar, 0);
    e->ConferirLote(1009, 14, 2, 6, taSomar, 0);
    e->ConferirLote(1011, 17, 2, 10, taSomar, 0);
    Fechar(*e);
    const QString prefixo = QStringLiteral("Picking(Dev Loja) ");
    const QStringList movimentos = Movimentos();
    ASSERT_EQ(movimentos.size(), 3);
    EXPECT_EQ(movimentos[2], QStringLiteral("17:1:10:Entrada n.: 5006>") + prefixo +
                                 emoji.repeated(255 - int(prefixo.size())) + QStringLiteral(":7"));
}

// A lot returned whole leaves no address stock row behind, and the other
// lots' rows stay.
TEST_P(EntradaFechamentoEstoqueTeste, LoteDevolvidoInteiroNaoDeixaEstoqueNoEndereco)
{
    auto e = Carregar(5006);
    e->ConferirDevolucao(1002, 3, 2, 2, 12, taSomar);
    e->ConferirLote(1009, 14, 2, 6, taSomar, 0);
    e->ConferirLote(1011, 17, 2, 10, taSomar, 0);
    Fechar(*e);
    ConferirEstoques({{"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 3 AND cdEndereco = 3", std::nullopt},
                      {"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 14 AND cdEndereco = 6", 14},
                      {"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 17 AND cdEndereco = 7", 15}});
}

// The file log keeps the entries of every movement, in the movements' order,
// as a movement posted alone writes them: two at the normal level and, when
// debugging, the detail of the entry or exit between them.
TEST_P(EntradaFechamentoEstoqueTeste, LogTrazAsEntradasDeCadaMovimento)
{
    auto e = Carregar(5004);
    e->ConferirLote(1003, 5, 2, 20, taSomar, 0);
    e->ConferirDevolucao(1003, 5, 2, 3, 4, taSomar);
    e->ConferirLote(1008, 13, 2, 16, taSomar, 0);
    e->ConferirLote(1012, 18, 5, 24, taSomar, 0);
    TLoggerSingleton& log = TLoggerSingleton::ObterInstancia();
    const TLogLevel nivel = log.LogLevel();
    log.SetLogLevel(llDebug);
    Fechar(*e);
    log.SetLogLevel(nivel);
    QFile f(log.LogFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList movimentos;
    for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")))
        if (const qsizetype i = l.indexOf(QLatin1String(" [TMovimentacao] ")); i >= 0)
            movimentos << l.mid(l.lastIndexOf(u'[', i - 1));
    EXPECT_EQ(movimentos,
              QStringList({"[INFO] [TMovimentacao] Salvando movimentação: Lote=5, Tipo=1, Origem=0->Destino=2, Qtd=24.",
                           "[DEBUG] [TMovimentacao] SalvarEntrada: Lote=5, EstoqueOrigem=0, EstoqueDestino=2.",
                           "[INFO] [TMovimentacao] Movimentação salva com sucesso: Lote=5, Tipo=1, Qtd=24.",
                           "[INFO] [TMovimentacao] Salvando movimentação: Lote=5, Tipo=3, Origem=2->Destino=0, Qtd=4.",
                           "[DEBUG] [TMovimentacao] SalvarSaida: Lote=5, EstoqueOrigem=2, EstoqueDestino=0, Qtd=4.",
                           "[INFO] [TMovimentacao] Movimentação salva com sucesso: Lote=5, Tipo=3, Qtd=4.",
                           "[INFO] [TMovimentacao] Salvando movimentação: Lote=13, Tipo=1, Origem=0->Destino=2, Qtd=16.",
                           "[DEBUG] [TMovimentacao] SalvarEntrada: Lote=13, EstoqueOrigem=0, EstoqueDestino=2.",
                           "[INFO] [TMovimentacao] Movimentação salva com sucesso: Lote=13, Tipo=1, Qtd=16.",
                           "[INFO] [TMovimentacao] Salvando movimentação: Lote=18, Tipo=1, Origem=0->Destino=2, Qtd=24.",
                           "[DEBUG] [TMovimentacao] SalvarEntrada: Lote=18, EstoqueOrigem=0, EstoqueDestino=2.",
                           "[INFO] [TMovimentacao] Movimentação salva com sucesso: Lote=18, Tipo=1, Qtd=24."}));
}

// A lot that the waiting area holds at -10: the closing brings 10 (the row
// reaches 0 and goes) and segregates 4 (a withdrawal from a lot without a
// row changes nothing). Posted all at once or, after a refusal of the
// database, one movement at a time, the stock and each movement's balances
// are the same.
TEST_P(EntradaFechamentoEstoqueTeste, EsperaNegativaIgualEmLoteEUmAUm)
{
    struct TCaminho {
        const char* nome;
        int entrada;
        int lote;
        QString recusa;  // refuses what only the batch does
    };
    // Only the batch writes the stock before the movement rows: a lot's entry
    // row meeting its segregated stock already there.
    const QString recusa = EhSQLite()
        ? QStringLiteral("CREATE TRIGGER trSoUmAUm BEFORE INSERT ON tbMovimentacao WHEN NEW.cdMovimentacaoTipo = 1 "
                         "AND EXISTS (SELECT 1 FROM tbEstoqueSegregado s WHERE s.cdLote = NEW.cdLote) "
                         "BEGIN SELECT RAISE(ABORT, 'em lote'); END;")
        : QStringLiteral("CREATE FUNCTION fnSoUmAUm() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "IF NEW.cdMovimentacaoTipo = 1 AND EXISTS (SELECT 1 FROM tbEstoqueSegregado s "
                         "WHERE s.cdLote = NEW.cdLote) THEN RAISE EXCEPTION 'em lote'; END IF; RETURN NEW; END; $$;\n"
                         "CREATE TRIGGER trSoUmAUm BEFORE INSERT ON tbMovimentacao FOR EACH ROW "
                         "EXECUTE FUNCTION fnSoUmAUm();");
    for (const TCaminho& c : {TCaminho{"EmLote", 7101, 3, QString()}, TCaminho{"UmAUm", 7102, 4, recusa}}) {
        SCOPED_TRACE(c.nome);
        Cnt().Executar(QStringLiteral(
            "INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo, cdFornecedor, "
            "cdEntradaStatus, cdImpressaoStatus, TpMarcacao, CdUsuarioAuth) "
            "VALUES (%1, '2026-12-05 08:00:00.000', '%1', '2026-12-04', 1, 1, 1, 1, 0, 0)")
                           .arg(c.entrada));
        Cnt().Executar("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) VALUES (:e, 1002, 10)",
                       {{"e", c.entrada}});
        Cnt().Executar("INSERT INTO tbEstoqueEspera (cdLote, qtLote) VALUES (:l, -10)", {{"l", c.lote}});
        if (!c.recusa.isEmpty())
            Cnt().ExecutarScript(c.recusa);
        auto e = Carregar(c.entrada);
        e->ConferirLote(1002, c.lote, 2, 6, taSomar, 0);
        e->ConferirSegregado(1002, c.lote, 2, 1, 4, taSomar);
        Fechar(*e);
        EXPECT_TRUE(Cnt().Escalar("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = :l", {{"l", c.lote}}).isNull());
        EXPECT_EQ(Cnt().Escalar("SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = :l AND cdSegregadoMotivo = 1",
                                {{"l", c.lote}})
                      .toInt(),
                  4);
        EXPECT_EQ(Saldos(),
                  (QStringList{QStringLiteral("%1:1:0:0").arg(c.lote), QStringLiteral("%1:3:0:4").arg(c.lote)}));
    }
}

INSTANCIAR_NOS_MOTORES(EntradaFechamentoEstoqueTeste);

// ---- What a closing stores -------------------------------------------------------------

TEST_P(EntradaFechamentoTeste, FechaERegistraTudo)
{
    auto e = Carregar(5005);
    e->ConferirLote(1006, 10, 3, 30, taSomar, 0);
    e->ConferirDevolucao(1006, 10, 3, 1, 6, taSomar);
    e->SetMotivoSegregado(std::make_unique<TSegregadoMotivo>(2, QStringLiteral("Embalagem Violada")));
    // Lot 2 ends with units, lot 1 (never counted) without.
    e->ConferirLoteAbaixoValidadeMinima(2, 2, kAgora.addMonths(3), kAgora.addMonths(6));
    e->ConferirLoteAbaixoValidadeMinima(1, 2, kAgora.addMonths(3), kAgora.addMonths(6));

    Fechar(*e);

    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(e->Status()->Codigo(), 1);  // the caller reloads
    const auto fechada = TEntrada::PegarEntrada("5005");
    EXPECT_EQ(fechada->Status()->Codigo(), 2);
    EXPECT_EQ(fechada->Impressao()->Codigo(), 1);
    EXPECT_EQ(fechada->DataConferencia(), kAgora);
    ASSERT_NE(fechada->MotivoSegregado(), nullptr);
    EXPECT_EQ(fechada->MotivoSegregado()->Codigo(), 2);
    EXPECT_EQ(fechada->CodigoTipo(), 3);
    EXPECT_EQ(fechada->InicioConferencia(), QDateTime(QDate(2026, 11, 27), QTime(8, 45, 10)));
    EXPECT_EQ(fechada->FinalConferencia(), kAgora);

    // The final tally holds what was counted; the working tally is empty,
    // the product sums stay.
    EXPECT_EQ(Linhas("SELECT cdLote, cdUsuario, qtEntrada FROM tbEntradaLote WHERE cdEntrada = :e ORDER BY cdLote",
                     5005),
              (QStringList{"2:2:20", "10:3:30"}));
    EXPECT_EQ(Linhas("SELECT cdLote, cdUsuario, cdSegregadoMotivo, qtSegregada FROM tbEntradaSegregado "
                     "WHERE cdEntrada = :e",
                     5005),
              QStringList{"2:2:2:4"});
    EXPECT_EQ(Linhas("SELECT cdLote, cdUsuario, cdDevolucaoMotivo, qtDevolvida FROM tbEntradaDevolucao "
                     "WHERE cdEntrada = :e",
                     5005),
              QStringList{"10:3:1:6"});
    EXPECT_EQ(ContarTrabalho(5005), 0);
    EXPECT_EQ(Linhas("SELECT cdProduto, qtEntrada, qtSegregada, qtDevolvida FROM tbEntradaProduto "
                     "WHERE cdEntrada = :e ORDER BY cdProduto",
                     5005),
              (QStringList{"1001:20:4:", "1006:30::6"}));
    EXPECT_EQ(Linhas("SELECT cdLote FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :e", 5005), QStringList{"2"});

    // Handed to the ERP; the procedure records its run where the engine has one.
    EXPECT_EQ(Contar("tbIntegracaoEntradaRetorno", 5005), 1);
    EXPECT_EQ(Linhas("SELECT cdEntrada, cdUsuario FROM tbProcessamentoRetorno WHERE cdEntrada = :e", 5005),
              EhSQLite() ? QStringList{} : QStringList{"5005:3"});

    EXPECT_EQ(Linhas("SELECT cdUsuario, cdFuncao, Observacao, Estacao FROM tbHistorico WHERE cdRegistro = :e", 5005),
              QStringList{"3:4:Registro de Entrada:DOCA-02"});

    const QString validar = QStringLiteral("Self.Tipo.TipoConferencia.Codigo = 1\r\nSelf.Tipo.Estoque.Codigo = 3");
    const QString entrada = QStringLiteral("Self.Codigo = 5005\r\nSelf.Tipo.Codigo = 3\r\n");
    EXPECT_EQ(LogWMS(), (QStringList{"Inicio - TEntrada.Salvar|CdEntrada: 5005|0",
                                     "Inicio - TEntrada.ValidarDados|" + validar + "|0",
                                     "TEntrada.ValidarDados|Self.Tipo.TipoConferencia.Codigo <> 3|0",
                                     "TEntrada.ValidarDados|else, vlProdutos.IsEmpty <> False|0",
                                     "Fim - TEntrada.ValidarDados|" + validar + "|0",
                                     "Inicio - TEntrada.SalvarEntrada|" + entrada + "|3",
                                     "Fim - TEntrada.SalvarEntrada|" + entrada + "|3",
                                     "Fim - TEntrada.Salvar|CdEntrada: 5005|0"}));

    // Closed once: a second closing of the same object is refused.
    EXPECT_EQ(Erro([&] { Fechar(*e); }), kFechada);
    EXPECT_EQ(Contar("tbIntegracaoEntradaRetorno", 5005), 1);
}

// ---- Not counted -------------------------------------------------------------------------

// Every registered lot is counted at its invoiced quantity under the closing
// user, each product's lots on their own: the second product's lot still
// gets its stock. A registered lot that is not on the invoice moves nothing.
TEST_P(EntradaFechamentoTeste, NaoConferidaContaANotaDeCadaProduto)
{
    auto e = Carregar(5009);
    e->ConferirLote(1001, 2, 2, 0, taSomar, 0);  // lot 2 is not on this invoice
    Fechar(*e);

    EXPECT_EQ(Movimentos(), (QStringList{"1:1:24:Entrada n.: 5009>Área de Espera:0",
                                         "15:1:12:Entrada n.: 5009>Área de Espera:0"}));
    ConferirEstoques({{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1", 54},
                      {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 15", 12},
                      {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 2", 18}});
    EXPECT_EQ(Linhas("SELECT cdLote, cdUsuario, qtEntrada FROM tbEntradaLote WHERE cdEntrada = :e ORDER BY cdLote",
                     5009),
              (QStringList{"1:3:24", "15:3:12"}));
    EXPECT_EQ(TEntrada::PegarEntrada("5009")->Status()->Codigo(), 2);
}

// A not-counted type that segregates puts every lot into segregated stock
// under the receipt's reason.
TEST_P(EntradaFechamentoTeste, NaoConferidaSegregadaUsaOMotivoDaEntrada)
{
    auto e = Carregar(5009);
    TipoNaoConferidoSegregado(*e, Cnt());
    e->SetMotivoSegregado(std::make_unique<TSegregadoMotivo>(3, QStringLiteral("Validade Curta")));
    Fechar(*e);

    EXPECT_EQ(Movimentos(), (QStringList{"1:1:24:Entrada n.: 5009>Área de Espera:0", "1:3:24:Área de Espera>Segregado:0",
                                         "15:1:12:Entrada n.: 5009>Área de Espera:0",
                                         "15:3:12:Área de Espera>Segregado:0"}));
    ConferirEstoques({{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1", 30},
                      {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 1 AND cdSegregadoMotivo = 3", 24},
                      {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 15 AND cdSegregadoMotivo = 3", 12}});
    EXPECT_EQ(Linhas("SELECT cdEntradaTipo, cdSegregadoMotivo FROM tbEntrada WHERE cdEntrada = :e", 5009),
              QStringList{"1001:3"});
}

// ---- Refused by the validation -------------------------------------------------------------

struct TCasoRecusa {
    const char* nome;
    int entrada;
    TPreparo preparo;
    QString mensagem;
};

// Refused before any transaction: nothing is written but the log entries up
// to the refusal, and no failure entry.
TEST_P(EntradaFechamentoTeste, ValidacaoRecusaSemGravar)
{
    const std::vector<TCasoRecusa> casos = {
        {"Divergente", 5002, [](TEntrada&, TConexao&) {}, kDivergencia},
        {"SemEnderecoDePicking", 5007,
         [](TEntrada& e, TConexao&) {
             e.ConferirLote(1007, 12, 2, 6, taSomar, 0);
             e.ConferirLote(1009, 15, 2, 4, taSomar, 0);
         },
         QStringLiteral("[TEntrada] Produtos sem Endereço de Picking.")},
        {"TipoZero", 5012, [](TEntrada& e, TConexao&) { e.SetTipo(nullptr); },
         QStringLiteral("[TEntrada] Tipo de Entrada inválido!")},
        {"NaoConferidaSegregadaSemMotivo", 5009, TipoNaoConferidoSegregado,
         QStringLiteral("[TEntrada] Motivo inválido!\rCadastre os Motivos de Segregação antes de continuar.")},
    };
    for (const TCasoRecusa& c : casos) {
        SCOPED_TRACE(c.nome);
        auto e = Carregar(c.entrada);
        c.preparo(*e, Cnt());
        const int trabalho = ContarTrabalho(c.entrada);
        EXPECT_EQ(Erro([&] { Fechar(*e); }), c.mensagem);
        EXPECT_FALSE(Cnt().EmTransacao());
        EXPECT_EQ(TEntrada::PegarEntrada(QString::number(c.entrada))->Status()->Codigo(), 1);
        EXPECT_EQ(ContarTrabalho(c.entrada), trabalho);
        EXPECT_TRUE(Movimentos().isEmpty());
        const QStringList log = LogWMS();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QString("Inicio - TEntrada.Salvar|CdEntrada: %1|0").arg(c.entrada));
        EXPECT_FALSE(log.join(u'\n').contains(QLatin1String("Exception - ")));
    }
}

TEST_P(EntradaFechamentoTeste, DivergenciaDeixaORastroDaValidacao)
{
    auto e = Carregar(5002);
    EXPECT_EQ(Erro([&] { Fechar(*e); }), kDivergencia);
    const QString validar = QStringLiteral("Self.Tipo.TipoConferencia.Codigo = 1\r\nSelf.Tipo.Estoque.Codigo = 1");
    EXPECT_EQ(LogWMS(), (QStringList{"Inicio - TEntrada.Salvar|CdEntrada: 5002|0",
                                     "Inicio - TEntrada.ValidarDados|" + validar + "|0",
                                     "TEntrada.ValidarDados|Self.Tipo.TipoConferencia.Codigo <> 3|0",
                                     "TEntrada.ValidarDados|vlProdutos.IsEmpty = False|0"}));
}

// ---- Failing inside the transaction -------------------------------------------------------

class EntradaFechamentoFalhaTeste : public EntradaFechamentoTeste {
protected:
    // 5012 counted in full, then closed after pPreparo: the failure rolls
    // back the movements, tally copies and receipt update made before it;
    // the failure entry of the log is written after the rollback and keeps
    // the cause. Returns the error.
    QString FalharAoFechar(const std::function<void()>& pPreparo)
    {
        auto e = Carregar(5012);
        e->ConferirLote(1002, 4, 2, 24, taSomar, 0);
        e->ConferirLote(1002, 3, 2, 24, taSomar, 0);
        e->ConferirLote(1006, 11, 2, 36, taSomar, 0);
        e->ConferirLote(1008, 13, 5, 8, taSomar, 0);
        pPreparo();

        const QString erro = Erro([&] { Fechar(*e); });
        EXPECT_TRUE(erro.startsWith(QLatin1String("[TEntrada] "))) << erro.toStdString();
        EXPECT_FALSE(erro.startsWith(QLatin1String("[TEntrada] [TEntrada]"))) << erro.toStdString();
        EXPECT_FALSE(Cnt().EmTransacao());

        EXPECT_TRUE(Movimentos().isEmpty());
        ConferirEstoques({{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 4", std::nullopt},
                          {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 11", std::nullopt}});
        EXPECT_TRUE(Cnt().Escalar("SELECT dtConferencia FROM tbEntrada WHERE cdEntrada = 5012").isNull());
        EXPECT_EQ(Contar("tbEntradaLote", 5012), 0);
        EXPECT_EQ(Contar("tbEntradaConferenciaLote", 5012), 4);
        EXPECT_EQ(Contar("tbIntegracaoEntradaRetorno", 5012), 0);
        EXPECT_EQ(Cnt().Escalar("SELECT COUNT(*) FROM tbHistorico WHERE cdRegistro = 5012").toInt(), 0);

        const QString validar = QStringLiteral("Self.Tipo.TipoConferencia.Codigo = 1\r\nSelf.Tipo.Estoque.Codigo = 1");
        EXPECT_EQ(LogWMS(), (QStringList{"Inicio - TEntrada.Salvar|CdEntrada: 5012|0",
                                         "Inicio - TEntrada.ValidarDados|" + validar + "|0",
                                         "TEntrada.ValidarDados|Self.Tipo.TipoConferencia.Codigo <> 3|0",
                                         "TEntrada.ValidarDados|else, vlProdutos.IsEmpty <> False|0",
                                         "Fim - TEntrada.ValidarDados|" + validar + "|0",
                                         "Exception - TEntrada.Salvar|" + erro.mid(11) + "|0"}));
        return erro;
    }
};

// The last product's lot cannot enter the waiting area.
TEST_P(EntradaFechamentoFalhaTeste, MovimentoRecusado)
{
    const QString erro = FalharAoFechar([this] {
        Cnt().ExecutarScript(
            EhSQLite() ? "CREATE TRIGGER trRecusarEstoque BEFORE INSERT ON tbEstoqueEspera WHEN NEW.cdLote = 13 "
                         "BEGIN SELECT RAISE(ABORT, 'estoque recusado'); END;"
                       : "CREATE FUNCTION fnRecusarEstoque() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN RAISE EXCEPTION 'estoque recusado'; END; $$;\n"
                         "CREATE TRIGGER trRecusarEstoque BEFORE INSERT ON tbEstoqueEspera FOR EACH ROW "
                         "WHEN (NEW.cdLote = 13) EXECUTE FUNCTION fnRecusarEstoque();");
    });
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("[TEntrada] [TMovimentacao] Erro ao salvar movimentação (Lote=13, Tipo=1): ")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QLatin1String("estoque recusado"))) << erro.toStdString();
}

TEST_P(EntradaFechamentoFalhaTeste, ProcedimentoDoErpFalha)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite não tem a rotina de integração";
    const QString erro = FalharAoFechar([this] {
        Cnt().ExecutarScript("CREATE OR REPLACE FUNCTION spProcessarEntradasRetorno(pCdEntrada BIGINT, "
                             "pCdUsuario INTEGER) RETURNS void LANGUAGE plpgsql AS $$ "
                             "BEGIN RAISE EXCEPTION 'ERP indisponível'; END; $$;");
    });
    EXPECT_TRUE(erro.contains(QStringLiteral("ERP indisponível"))) << erro.toStdString();
}

// Units under a reason that is not (or no longer) in its table: the closing
// would let them in and, finding no reason to take them out under, leave them
// in stock. It refuses and stores nothing.
TEST_P(EntradaFechamentoFalhaTeste, SegregadoComMotivoInexistente)
{
    const QString erro = FalharAoFechar([this] {
        Cnt().Executar("INSERT INTO tbEntradaConferenciaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, "
                       "qtSegregada) VALUES (5012, 4, 2, 99, 3)");
    });
    EXPECT_EQ(erro, kMotivoInexistente);
}

TEST_P(EntradaFechamentoFalhaTeste, DevolucaoComMotivoInexistente)
{
    const QString erro = FalharAoFechar([this] {
        Cnt().Executar("INSERT INTO tbEntradaConferenciaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, "
                       "qtDevolvida) VALUES (5012, 11, 2, 99, 3)");
    });
    EXPECT_EQ(erro, kMotivoInexistente);
}

// Another station closed the receipt after it was validated here.
TEST_P(EntradaFechamentoFalhaTeste, FechadaPorOutraEstacao)
{
    const QString erro = FalharAoFechar(
        [this] { OutraConexao()->Executar("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = 5012"); });
    EXPECT_EQ(erro, kFechada);
}

// Another station holds the waiting area past the wait limit: the closing
// stops there with the busy message, without waiting for it a second time
// movement by movement.
TEST_P(EntradaFechamentoFalhaTeste, EsperaOcupadaNaoSeTentaDeNovo)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite recusa o banco ocupado já no início da transação";
    auto outra = OutraConexao();
    Cnt().DefinirTempoEspera(300);
    EXPECT_EQ(FalharAoFechar([&] {
                  outra->IniciarTransacao();
                  outra->ExecutarScript("LOCK TABLE tbEstoqueEspera IN EXCLUSIVE MODE");
              }),
              QStringLiteral("[TEntrada] ") + EErroBanco::MensagemOcupado());
    outra->Desfazer();
}

// The closing user was deleted, or made inactive, at another station after
// he logged in: the closing says so (not the database's refusal of a
// movement under nobody) and stores nothing.
TEST_P(EntradaFechamentoFalhaTeste, UsuarioExcluidoOuInativadoPorOutraEstacao)
{
    Cnt().Executar("INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, cdUsuarioStatus) VALUES (6, 2, 'Saiu', 1)");
    FUsuario = 6;
    EXPECT_EQ(FalharAoFechar([this] { OutraConexao()->Executar("DELETE FROM tbUsuario WHERE cdUsuario = 6"); }),
              QStringLiteral("[TEntrada] Usuário inválido!\rO usuário informado não está cadastrado ou foi "
                             "excluído."));
}

TEST_P(EntradaFechamentoFalhaTeste, UsuarioInativadoPorOutraEstacao)
{
    EXPECT_EQ(FalharAoFechar([this] {
                  OutraConexao()->Executar("UPDATE tbUsuario SET cdUsuarioStatus = 2 WHERE cdUsuario = :u",
                                           {{"u", kUsuario}});
              }),
              QStringLiteral("[TEntrada] Usuário inativo!\rO usuário informado está com o seu acesso inativado!"));
}

INSTANCIAR_NOS_MOTORES(EntradaFechamentoFalhaTeste);

// ---- Minimum validity (offered) -------------------------------------------------------------

// 5002 (supplier with 6 months of minimum validity): lot 15 expires on
// 2027-09-30, lot 12 on 2027-12-31, both counted by user 2.
TEST_P(EntradaFechamentoTeste, VerificarValidadesZeraOsLotesAbaixoDaValidade)
{
    auto e = Carregar(5002);
    QStringList perguntas;
    bool resposta = false;
    auto confirmar = [&](const QString& texto) {
        perguntas << texto;
        return resposta;
    };
    const QString lotes = "SELECT cdLote, cdUsuario, qtEntrada FROM tbEntradaConferenciaLote WHERE cdEntrada = :e "
                          "ORDER BY cdLote";

    e->VerificarValidades(kUsuario, confirmar);  // limit 2027-06-05: none below
    EXPECT_TRUE(perguntas.isEmpty());

    TRelogio::DefinirFonte([] { return QDateTime(QDate(2027, 5, 1), QTime(10, 0)); });  // limit 2027-11-01
    e->VerificarValidades(kUsuario, confirmar);
    EXPECT_EQ(perguntas, QStringList{TEntrada::PerguntaValidades});
    EXPECT_EQ(Linhas(lotes, 5002), (QStringList{"12:2:12", "15:2:24"}));

    resposta = true;
    e->VerificarValidades(kUsuario, confirmar);
    EXPECT_EQ(Linhas(lotes, 5002), (QStringList{"12:2:12", "15:3:0"}));
    EXPECT_EQ(TEntrada::PerguntaValidades,
              QStringLiteral("Existem Lotes com Data de Vencimento abaixo da Validade Mínima!\rO sistema irá REMOVER "
                             "esses Lotes para nova conferência.\r\rDeseja continuar?"));
}

INSTANCIAR_NOS_MOTORES(EntradaFechamentoTeste);

// The station's database file removed under it (its folder cleaned, the file
// deleted by hand): the closing is refused in words that say why, never
// reported done into a file no station will see again, and the receipt
// still reads open.
class EntradaFechamentoArquivoTeste : public EntradaFechamentoTeste {};

TEST_P(EntradaFechamentoArquivoTeste, FechamentoNumArquivoRemovidoNaoDizQueGravou)
{
    auto e = Carregar(5005);
    e->ConferirLote(1006, 10, 3, 30, taSomar, 0);
    e->ConferirDevolucao(1006, 10, 3, 1, 6, taSomar);
    e->SetMotivoSegregado(std::make_unique<TSegregadoMotivo>(2, QStringLiteral("Embalagem Violada")));
    e->ConferirLoteAbaixoValidadeMinima(2, 2, kAgora.addMonths(3), kAgora.addMonths(6));
    e->ConferirLoteAbaixoValidadeMinima(1, 2, kAgora.addMonths(3), kAgora.addMonths(6));
    const QString db = Configuracao().DataSource;
    for (const char* sufixo : {"", "-wal", "-shm"})
        ASSERT_TRUE(QFile::remove(db + QLatin1String(sufixo)));

    const QString erro = Erro([&] { Fechar(*e); });
    EXPECT_TRUE(erro.contains(QStringLiteral("foi removido ou substituído"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("a operação não foi gravada"))) << erro.toStdString();
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(TEntrada::PegarEntrada("5005")->Status()->Codigo(), 1);
    EXPECT_FALSE(QFile::exists(db));
}

INSTANTIATE_TEST_SUITE_P(SQLite, EntradaFechamentoArquivoTeste, ::testing::Values(TMotor::SQLite), NomeMotor);
