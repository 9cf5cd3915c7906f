// Several stations on one database, as a busy dock runs them. Per round four
// receipts, one of each way a closing puts goods into stock (a purchase into
// the waiting area, a purchase with segregation, a cross-docking receipt and
// a store return into the products' picking addresses), share a brand-new lot
// of every product. N station processes count them at random, within their
// invoices: lot counts, and segregated and returned units under random
// reasons. Two more processes per receipt keep trying to close it, and a
// supervisor's station reads the check-in monitor and the detail of every
// receipt it sees closed. Then the database must hold:
//  - no product counted above its invoice, and a monitor that never showed one;
//  - exactly one closing per receipt (closed status, one history record, one
//    process that was told it closed), its working tally emptied and its
//    final tally (counted + segregated + returned) equal to the invoice;
//  - movements that, replayed one by one in their order from the stock
//    before the round, give at each step the balances the movement recorded
//    (`qtFinalOrigem` / `qtFinalDestino`) and at the end the stock tables;
//  - stock that grew, lot by lot (and reason by reason), by what the final
//    tallies brought: counted units where the receipt type puts them,
//    segregated units in segregated stock, returned units nowhere;
//  - no station ever shown a message other than the operation's own refusals
//    (no raw driver text, no unexpected error).
// At the end it reports the longest single call of each kind of operation.
//
// The scenario "lotes" adds, while the same receipts are counted and closed,
// a station that corrects the waiting area of product 1001, moving all of
// the round's new lot into a second lot of the round and back again (the
// closings keep filling the first), and a station that keeps renaming the
// round's new lots of 1002 and 1003. Besides the checks above (the waiting
// area of the two 1001 lots taken as one, which the corrections only move
// between), every lot must end with the last name its station was told it
// saved, and both kinds of work must have happened, none refused but for
// what another station changed meanwhile.
//
//   wms-multiestacao --motor sqlite|postgresql [--cenario recebimento|lotes] [--estacoes 8] [--segundos 0]
//                    [--semente N]
//
// PostgreSQL comes from the cluster named by WMS_TEST_PG_HOST / WMS_TEST_PG_PORT
// (without them the run is skipped with exit code 77). --segundos repeats
// rounds until that much time has passed (at least one round; a failing round
// does not stop it, and the report says how many failed); --semente makes the
// stations' choices repeatable (the clock's when not given). Unknown options
// and bad values are refused with the usage line (exit code 2).
#include "core/platform/uPastaPrograma.h"
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"
#include "core/uCriadorBanco.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTEstoqueTipo.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {
using TMotor = TConfiguracaoConexao::TMotor;

// The round's receipt types, one per stock state a closing fills.
struct TTipoRodada {
    int Tipo;
    int Estoque;
};
const QList<TTipoRodada> kTiposRodada = {
    {1, TEstoqueTipo::cdEspera},        // purchase: waiting area
    {3, TEstoqueTipo::cdSegregado},     // purchase with segregation: waiting area, closed under a reason
    {2, TEstoqueTipo::cdCrossDocking},  // cross-docking
    {4, TEstoqueTipo::cdPicking},       // store return: the products' picking addresses
};
// Demo products that have a picking address, with the units of their invoice.
const QList<QPair<qint64, int>> kProdutos = {{1001, 60}, {1002, 48}, {1003, 36}};
constexpr int kEntradaModelo = 5001;     // demo receipt whose supplier and arrival the round's receipts copy
constexpr int kMotivoFechamento = 1;     // the reason a receipt of the segregation type is closed under
constexpr int kMotivosSegregacao = 4;    // demo reasons 1-4
constexpr int kMotivosDevolucao = 3;     // demo reasons 1-3
constexpr int kUsuarioModelo = 2;        // demo operator whose profile and password the stations' users copy
constexpr int kPrimeiroUsuario = 101;    // each station works under a user of its own
constexpr int kFechadoresPorEntrada = 2;
constexpr int kEsperaMaximaRodadaMs = 90'000;
constexpr int kMaximoFalhas = 40;

const char* const kUso = "uso: wms-multiestacao --motor sqlite|postgresql [--cenario recebimento|lotes] "
                        "[--estacoes N] [--segundos N] [--semente N] [--help]";
// The lots scenario: the product whose waiting area is corrected, the units
// its second lot starts with, and the round's lots renamed (by their place
// among the round's new lots).
constexpr int kProdutoCorrigido = 1001;
constexpr int kEsperaSegundoLote = 10;
const QList<int> kLotesRenomeados = {1, 2};

// The refusals an operator may meet while others count and close the same
// receipts. Anything else reaching a station is a fault.
const QStringList kRecusasEsperadas = {
    QStringLiteral("Quantidade do Lote inválida!"),
    QStringLiteral("Esta Entrada já foi salva por outro usuário."),
    QStringLiteral("Produtos com Divergência!"),
    // A correction of what the waiting area held a moment ago.
    QStringLiteral("não está mais na Área de Espera"),
    QStringLiteral("na Área de Espera mudou para"),
};

void Escrever(const QString& linha)
{
    std::fputs(qUtf8Printable(linha + u'\n'), stdout);
    std::fflush(stdout);
}

// ---- Options ------------------------------------------------------------------------------

bool Inteiro(const QString& v, qint64 minimo, qint64 maximo)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n >= minimo && n <= maximo;
}

// What the operator may give, and what the coordinator gives its stations.
const QMap<QString, std::function<bool(const QString&)>>& OpcoesCoordenador()
{
    static const QMap<QString, std::function<bool(const QString&)>> r = {
        {QStringLiteral("motor"),
         [](const QString& v) { return v == QLatin1String("sqlite") || v == QLatin1String("postgresql"); }},
        {QStringLiteral("cenario"),
         [](const QString& v) { return v == QLatin1String("recebimento") || v == QLatin1String("lotes"); }},
        {QStringLiteral("estacoes"), [](const QString& v) { return Inteiro(v, 1, 64); }},
        {QStringLiteral("segundos"), [](const QString& v) { return Inteiro(v, 0, 7 * 24 * 3600); }},
        {QStringLiteral("semente"), [](const QString& v) { return Inteiro(v, 0, 0xFFFFFFFFLL); }},
    };
    return r;
}

const QMap<QString, std::function<bool(const QString&)>>& OpcoesEstacao()
{
    static const QMap<QString, std::function<bool(const QString&)>> r = [] {
        auto r = OpcoesCoordenador();
        const auto qualquer = [](const QString&) { return true; };
        r.insert(QStringLiteral("papel"), [](const QString& v) {
            return v == QLatin1String("contador") || v == QLatin1String("fechador") || v == QLatin1String("monitor") ||
                   v == QLatin1String("corretor") || v == QLatin1String("renomeador");
        });
        for (const char* nome : {"banco", "pasta", "entradas", "lote", "estacao", "usuario", "prazo", "esperar"})
            r.insert(QLatin1String(nome), qualquer);
        return r;
    }();
    return r;
}

struct TArgs {
    QMap<QString, QString> v;
    QString operator()(const QString& nome, const QString& padrao = QString()) const { return v.value(nome, padrao); }
};

// --name value pairs; --help alone. Anything unknown, a missing or bad value,
// or no engine, is refused before anything runs.
std::optional<int> LerArgs(const QStringList& a, TArgs& r)
{
    const bool estacao = a.contains(QStringLiteral("--papel"));
    const auto& conhecidas = estacao ? OpcoesEstacao() : OpcoesCoordenador();
    QString erro;
    for (int i = 1; i < a.size() && erro.isEmpty(); ++i) {
        if (a[i] == QLatin1String("--help")) {
            std::printf("%s\n", kUso);
            return 0;
        }
        const QString nome = a[i].startsWith(QLatin1String("--")) ? a[i].mid(2) : QString();
        if (!conhecidas.contains(nome))
            erro = QStringLiteral("opção desconhecida: ") + a[i];
        else if (i + 1 >= a.size())
            erro = QStringLiteral("falta o valor de ") + a[i];
        else if (!conhecidas[nome](a[i + 1]))
            erro = QStringLiteral("valor inválido para %1: %2").arg(a[i], a[i + 1]);
        else
            r.v.insert(nome, a[++i]);
    }
    if (erro.isEmpty() && !r.v.contains(QStringLiteral("motor")))
        erro = QStringLiteral("falta --motor");
    if (erro.isEmpty())
        return std::nullopt;
    std::fprintf(stderr, "wms-multiestacao: %s\n%s\n", qUtf8Printable(erro), kUso);
    return 2;
}

TMotor Motor(const TArgs& a)
{
    return a("motor") == QLatin1String("postgresql") ? TMotor::PostgreSQL : TMotor::SQLite;
}

TConfiguracaoConexao Configuracao(TMotor motor, const QString& banco)
{
    if (motor == TMotor::PostgreSQL)
        return ConfiguracaoPgTeste(banco);
    TConfiguracaoConexao c;
    c.DataSource = banco;
    return c;
}

QString Classificar(const QString& mensagem)
{
    for (const QString& r : kRecusasEsperadas)
        if (mensagem.contains(r))
            return QStringLiteral("RECUSA ") + r;
    return QStringLiteral("ERRO ") + QString(mensagem).replace(u'\r', u' ').replace(u'\n', u' ');
}

// ---- A station ---------------------------------------------------------------------------

// The longest call of each kind this station made, refused ones included;
// printed when the station ends.
QMap<QString, qint64> gMaisLonga;

template <typename F>
auto Medir(const QString& tipo, F&& f)
{
    struct TRelogio {
        const QString& Tipo;
        QElapsedTimer T;
        ~TRelogio()
        {
            qint64& m = gMaisLonga[Tipo];
            m = qMax(m, T.elapsed());
        }
    } relogio{tipo, {}};
    relogio.T.start();
    return f();
}

void RelatarTempos()
{
    for (auto it = gMaisLonga.cbegin(); it != gMaisLonga.cend(); ++it)
        Escrever(QStringLiteral("TEMPO %1 %2").arg(it.key()).arg(it.value()));
}

struct TProdutoRodada {
    qint64 Produto = 0;
    QList<int> Lotes;  // the round's new lot first
};

QList<TProdutoRodada> LerProdutos(int entrada, int loteNovoBase)
{
    QList<TProdutoRodada> r;
    TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
    const TDataPacket p = cnt.Consultar(
        QStringLiteral("SELECT cdProduto FROM tbEntradaProduto WHERE cdEntrada = :e ORDER BY cdProduto"),
        {{"e", entrada}});
    for (int i = 0; i < p.RecordCount(); ++i) {
        TProdutoRodada pr;
        pr.Produto = p.Valor(i, 0).toLongLong();
        const TDataPacket l = cnt.Consultar(
            QStringLiteral("SELECT cdLote FROM tbLote WHERE cdProduto = :p AND (cdLote < :b OR cdLote = :n) "
                           "ORDER BY CASE WHEN cdLote = :n2 THEN 0 ELSE 1 END, cdLote"),
            {{"p", pr.Produto}, {"b", loteNovoBase}, {"n", loteNovoBase + i}, {"n2", loteNovoBase + i}});
        for (int j = 0; j < l.RecordCount(); ++j)
            pr.Lotes << l.Valor(j, 0).toInt();
        r << pr;
    }
    return r;
}

// Counts random quantities of random lots of the receipts still open, within
// what each product still lacks, until every receipt is closed or time is up.
// Most counts add to the lot; some set aside segregated or returned units
// under a random reason. This station is the only one working under its
// user, so it knows its own segregated and returned units and only ever
// raises them: a product once fully counted stays so, and the closing must
// move exactly its invoice.
void Contar(const QList<int>& entradas, int usuario, int loteNovoBase, qint64 prazo, QRandomGenerator& sorte)
{
    struct TAberta {
        std::unique_ptr<TEntrada> Entrada;
        QList<TProdutoRodada> Produtos;
        QMap<QPair<int, int>, int> Segregado, Devolvido;  // mine, per lot and reason
    };
    QList<std::shared_ptr<TAberta>> abertas;
    for (int e : entradas) {
        auto a = std::make_shared<TAberta>();
        a->Entrada = TEntrada::PegarEntrada(QString::number(e));
        a->Produtos = LerProdutos(e, loteNovoBase);
        abertas << a;
    }
    while (!abertas.isEmpty() && QDateTime::currentMSecsSinceEpoch() < prazo) {
        const int i = sorte.bounded(static_cast<int>(abertas.size()));
        TAberta& a = *abertas[i];
        try {
            // What every product still lacks, as the check-in grid shows it.
            const TDataPacket lista = Medir(QStringLiteral("ListarProdutos"), [&] { return a.Entrada->ListarProdutos(); });
            QList<QPair<qint64, int>> faltam;
            for (int r = 0; r < lista.RecordCount(); ++r) {
                const int falta = lista.Valor(r, QStringLiteral("qtDivergente")).toInt();
                if (falta > 0)
                    faltam << qMakePair(lista.Valor(r, QStringLiteral("cdProduto")).toLongLong(), falta);
            }
            if (faltam.isEmpty()) {
                // Fully counted: wait for a closing station.
                const int status = TdmPrincipal::Instancia()
                                       .cntPrincipal()
                                       .Escalar(QStringLiteral("SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = :e"),
                                                {{"e", a.Entrada->Codigo()}})
                                       .toInt();
                if (status != 1)
                    abertas.removeAt(i);
                else
                    QThread::msleep(20);
                continue;
            }
            const auto [produto, falta] = faltam[sorte.bounded(static_cast<int>(faltam.size()))];
            QList<int> lotes;
            for (const TProdutoRodada& p : a.Produtos)
                if (p.Produto == produto)
                    lotes = p.Lotes;
            // Half the counts go to the new lot, so every receipt brings it in.
            const int lote = sorte.bounded(2) == 0 ? lotes.first() : lotes[sorte.bounded(static_cast<int>(lotes.size()))];
            const int quantidade = 1 + sorte.bounded(qMin(falta, 8));
            const int operacao = sorte.bounded(10);
            if (operacao < 7) {
                Medir(QStringLiteral("ConferirLote"),
                      [&] { a.Entrada->ConferirLote(produto, lote, usuario, quantidade, taSomar, 0); });
                Escrever(QStringLiteral("CONTOU"));
            } else {
                // My segregated (returned) units of the lot under a reason, raised.
                const bool segregar = operacao < 9;
                const auto conferir = segregar ? &TEntrada::ConferirSegregado : &TEntrada::ConferirDevolucao;
                QMap<QPair<int, int>, int>& meus = segregar ? a.Segregado : a.Devolvido;
                const QPair<int, int> chave(lote, 1 + sorte.bounded(segregar ? kMotivosSegregacao : kMotivosDevolucao));
                const int total = meus.value(chave) + quantidade;
                Medir(segregar ? QStringLiteral("ConferirSegregado") : QStringLiteral("ConferirDevolucao"), [&] {
                    (a.Entrada.get()->*conferir)(produto, lote, usuario, chave.second, total, taSomar);
                });
                meus[chave] = total;
                Escrever(segregar ? QStringLiteral("SEGREGOU") : QStringLiteral("DEVOLVEU"));
            }
        } catch (const EErro& e) {
            Escrever(Classificar(e.Mensagem()));
            if (e.Mensagem().contains(kRecusasEsperadas[1]))
                abertas.removeAt(i);
        } catch (const std::exception& e) {
            Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        }
    }
}

// Tries to close the receipt every little while until it is closed (here or
// at another station) or time is up.
// The first closer of a receipt tries as it likes; the second waits until
// every receipt of the round is fully counted, so that closings of receipts
// sharing a new lot meet at the same moment.
void Fechar(const QList<int>& entradas, bool esperarTodas, int usuario, int estacao, qint64 prazo,
            QRandomGenerator& sorte)
{
    const int entrada = entradas.first();
    QStringList marcadores;
    TParams params;
    for (int i = 0; i < entradas.size(); ++i) {
        marcadores << QStringLiteral(":e%1").arg(i);
        params.insert(QStringLiteral("e%1").arg(i), entradas[i]);
    }
    const QString faltando =
        QStringLiteral("SELECT COUNT(*) FROM tbEntradaProduto WHERE cdEntrada IN (%1) AND COALESCE(qtEntrada, 0) + "
                       "COALESCE(qtSegregada, 0) + COALESCE(qtDevolvida, 0) < qtNotaFiscal")
            .arg(marcadores.join(QStringLiteral(", ")));
    while (QDateTime::currentMSecsSinceEpoch() < prazo) {
        if (esperarTodas) {
            QThread::msleep(2);
            if (TdmPrincipal::Instancia().cntPrincipal().Escalar(faltando, params).toInt() > 0)
                continue;
        } else {
            QThread::msleep(30 + sorte.bounded(120));
        }
        try {
            auto e = Medir(QStringLiteral("PegarEntrada"), [&] { return TEntrada::PegarEntrada(QString::number(entrada)); });
            // The check-in form closes a receipt of the segregation type under
            // the reason chosen on it, and any other without one.
            if (e->Tipo()->Estoque().Codigo() == TEstoqueTipo::cdSegregado)
                e->SetMotivoSegregado(std::make_unique<TSegregadoMotivo>(kMotivoFechamento, QString()));
            else
                e->SetMotivoSegregado(nullptr);
            THistorico h;
            h.SetCodigoUsuario(usuario);
            h.SetCodigoFuncao(4);
            h.SetEstacao(QStringLiteral("DOCA-%1").arg(estacao));
            h.SetModulo(QStringLiteral("Entrada"));
            h.SetVersao(QStringLiteral(WMS_VERSION));
            Medir(QStringLiteral("Salvar"), [&] { e->Salvar(h); });
            Escrever(QStringLiteral("FECHOU %1").arg(entrada));
            return;
        } catch (const EErro& e) {
            Escrever(Classificar(e.Mensagem()));
            if (e.Mensagem().contains(kRecusasEsperadas[1]))
                return;
        } catch (const std::exception& e) {
            Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        }
    }
}

// A supervisor watching the dock: the check-in monitor over and over, and the
// detail of each receipt once the monitor shows it closed, and the individual
// productivity report whenever another receipt closed. A monitor row never
// shows more units than the invoice; a closed receipt's detail holds exactly
// the units its monitor row counted, and those are its invoice; so do its
// rows of the productivity report, user by user and product by product.
void Monitorar(const QList<int>& entradas, qint64 prazo)
{
    const QSet<int> daRodada(entradas.cbegin(), entradas.cend());
    QMap<int, int> fechadas;  // receipt -> its invoiced units
    while (fechadas.size() < daRodada.size() && QDateTime::currentMSecsSinceEpoch() < prazo) {
        try {
            const QDate hoje = QDate::currentDate();
            const int fechadasAntes = int(fechadas.size());
            const TDataPacket p = Medir(QStringLiteral("AcompanhamentoCheckIn"), [&] {
                return TEntrada::AcompanhamentoCheckIn(hoje.addDays(-1), hoje.addDays(1));
            });
            for (int i = 0; i < p.RecordCount(); ++i) {
                const int e = p.Valor(i, QStringLiteral("CdEntrada")).toInt();
                if (!daRodada.contains(e))
                    continue;
                const int nota = p.Valor(i, QStringLiteral("QtNotaFiscal")).toInt();
                const int contado = p.Valor(i, QStringLiteral("QtEntrada")).toInt() +
                                    p.Valor(i, QStringLiteral("QtSegregado")).toInt() +
                                    p.Valor(i, QStringLiteral("QtDevolvida")).toInt();
                if (contado > nota)
                    Escrever(QStringLiteral("INCOERENTE monitor: entrada %1 com %2 unidades de uma nota de %3")
                                 .arg(e)
                                 .arg(contado)
                                 .arg(nota));
                if (p.Valor(i, QStringLiteral("DtConferencia")).isNull() || fechadas.contains(e))
                    continue;
                fechadas.insert(e, nota);
                const TDataPacket d =
                    Medir(QStringLiteral("EntradaDetalheLote"), [&] { return TEntrada::EntradaDetalheLote(e); });
                int detalhe = 0;
                for (int j = 0; j < d.RecordCount(); ++j)
                    detalhe += d.Valor(j, QStringLiteral("qtEntrada")).toInt() +
                               d.Valor(j, QStringLiteral("QtDevolvida")).toInt() +
                               d.Valor(j, QStringLiteral("QtSegregada")).toInt();
                if (detalhe != nota || contado != nota)
                    Escrever(QStringLiteral("INCOERENTE detalhe: entrada %1 fechada com %2 unidades no detalhe e %3 "
                                            "no monitor, nota de %4")
                                 .arg(e)
                                 .arg(detalhe)
                                 .arg(contado)
                                 .arg(nota));
            }
            if (fechadas.size() > fechadasAntes) {
                const QString formato = QStringLiteral("dd/MM/yyyy");
                const TDataPacket r = Medir(QStringLiteral("RelatorioProdutividadeIndividual"), [&] {
                    return TEntrada::RelatorioProdutividadeIndividual(hoje.addDays(-1).toString(formato),
                                                                      hoje.addDays(1).toString(formato));
                });
                QMap<int, int> porEntrada;
                for (int i = 0; i < r.RecordCount(); ++i)
                    porEntrada[r.Valor(i, QStringLiteral("cdEntrada")).toInt()] +=
                        r.Valor(i, QStringLiteral("qtUnidades")).toInt();
                for (auto it = fechadas.cbegin(); it != fechadas.cend(); ++it)
                    if (porEntrada.value(it.key()) != it.value())
                        Escrever(QStringLiteral("INCOERENTE produtividade: entrada %1 fechada com %2 unidades no "
                                                "relatório, nota de %3")
                                     .arg(it.key())
                                     .arg(porEntrada.value(it.key()))
                                     .arg(it.value()));
            }
            Escrever(QStringLiteral("MONITOROU"));
        } catch (const EErro& e) {
            Escrever(Classificar(e.Mensagem()));
        } catch (const std::exception& e) {
            Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        }
        QThread::msleep(25);
    }
}

bool RodadaFechada(const QList<int>& entradas)
{
    int abertas = 0;
    for (int e : entradas)
        abertas += TdmPrincipal::Instancia()
                       .cntPrincipal()
                       .Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntrada WHERE cdEntrada = :e AND "
                                               "cdEntradaStatus = 1"),
                                {{"e", e}})
                       .toInt();
    return abertas == 0;
}

// Moves everything the waiting area holds of one of the two lots of the
// corrected product into the other, and back, until the round is closed
// (and at least once).
void Corrigir(const QList<int>& entradas, int loteNovoBase, qint64 prazo)
{
    const int lotes[2] = {loteNovoBase, loteNovoBase + int(kProdutos.size())};
    int de = 0;
    int feitas = 0;
    while ((feitas == 0 || !RodadaFechada(entradas)) && QDateTime::currentMSecsSinceEpoch() < prazo) {
        QThread::msleep(10);
        try {
            const TDataPacket espera = TLote::PegarLoteEspera(QString::number(kProdutoCorrigido));
            int linha = -1;
            for (int i = 0; i < espera.RecordCount(); ++i)
                if (espera.Valor(i, QStringLiteral("CdLote")).toInt() == lotes[de])
                    linha = i;
            if (linha < 0 || espera.Valor(linha, QStringLiteral("QtLote")).toInt() <= 0) {
                de = 1 - de;
                continue;
            }
            const std::unique_ptr<TLote> destino = TLote::PegarLote(lotes[1 - de]);
            TCorrecaoLote c;
            c.CodigoProduto = kProdutoCorrigido;
            c.LoteAntigo = espera.Valor(linha, QStringLiteral("NmLote")).toString();
            c.DataEntrada = espera.Valor(linha, QStringLiteral("DtEntrada")).toDateTime();
            c.Usuario = QStringLiteral("Corretor");
            c.LotesNovos = {{destino->Lote(), destino->DataFabricacao().date(), destino->DataVencimento().date(),
                             espera.Valor(linha, QStringLiteral("QtLote")).toInt()}};
            Medir(QStringLiteral("SalvarCorrecao"), [&] { TLote::SalvarCorrecao(c); });
            Escrever(QStringLiteral("CORRIGIU"));
            ++feitas;
            de = 1 - de;
        } catch (const EErro& e) {
            Escrever(Classificar(e.Mensagem()));
        } catch (const std::exception& e) {
            Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        }
    }
}

// Renames the round's new lots of the other products, one after the other,
// until the round is closed (and at least once); says each name it saved.
void Renomear(const QList<int>& entradas, int loteNovoBase, qint64 prazo)
{
    int vez = 0;
    int feitas = 0;
    while ((feitas == 0 || !RodadaFechada(entradas)) && QDateTime::currentMSecsSinceEpoch() < prazo) {
        QThread::msleep(10);
        const int codigo = loteNovoBase + kLotesRenomeados[vez % kLotesRenomeados.size()];
        const QString nome = QStringLiteral("MS-R%1-%2").arg(++vez).arg(codigo);
        try {
            std::unique_ptr<TLote> lote = TLote::PegarLote(codigo);
            lote->SetLoteAntigo(lote->Lote());
            lote->SetLote(nome);
            lote->SetUsuario(QStringLiteral("Renomeador"));
            lote->Produto();
            Medir(QStringLiteral("SalvarLote"), [&] { lote->Salvar(); });
            Escrever(QStringLiteral("RENOMEOU %1 %2").arg(codigo).arg(nome));
            ++feitas;
        } catch (const EErro& e) {
            Escrever(Classificar(e.Mensagem()));
        } catch (const std::exception& e) {
            Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        }
    }
}

int Estacao(const TArgs& a)
{
    TPastaPrograma::Definir(a("pasta"));
    QRandomGenerator sorte(a("semente").toUInt());
    const qint64 prazo = a("prazo").toLongLong();
    const int estacao = a("estacao").toInt();
    const int usuario = a("usuario").toInt();
    int codigo = 0;
    try {
        TdmPrincipal dm(Configuracao(Motor(a), a("banco")));
        QList<int> entradas;
        for (const QString& e : a("entradas").split(u','))
            entradas << e.toInt();
        const QString papel = a("papel");
        if (papel == QLatin1String("fechador"))
            Fechar(entradas, a("esperar") == QLatin1String("1"), usuario, estacao, prazo, sorte);
        else if (papel == QLatin1String("monitor"))
            Monitorar(entradas, prazo);
        else if (papel == QLatin1String("corretor"))
            Corrigir(entradas, a("lote").toInt(), prazo);
        else if (papel == QLatin1String("renomeador"))
            Renomear(entradas, a("lote").toInt(), prazo);
        else
            Contar(entradas, usuario, a("lote").toInt(), prazo, sorte);
    } catch (const std::exception& e) {
        Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        codigo = 1;
    }
    RelatarTempos();
    return codigo;
}

// ---- The coordinator ----------------------------------------------------------------------

// The stock tables, as the closings change them.
struct TEstoque {
    QMap<int, qint64> Espera, Cross;            // per lot
    QMap<QPair<int, int>, qint64> Producao;     // per address and lot
    QMap<QPair<int, int>, qint64> Segregado;    // per lot and reason

    QMap<int, qint64> SegregadoPorLote() const
    {
        QMap<int, qint64> r;
        for (auto it = Segregado.cbegin(); it != Segregado.cend(); ++it)
            r[it.key().first] += it.value();
        return r;
    }
};

// The stock states of a movement row, read from its texts (the row keeps no
// state codes); -1 when the text is none the closing writes.
int EstadoDoTexto(const QString& texto)
{
    if (texto == QStringLiteral("Área de Espera"))
        return TEstoqueTipo::cdEspera;
    if (texto == QLatin1String("Cross Docking"))
        return TEstoqueTipo::cdCrossDocking;
    if (texto.startsWith(QLatin1String("Picking")))
        return TEstoqueTipo::cdPicking;
    return -1;
}

template <typename K>
QString Diferencas(const QString& oque, const QMap<K, qint64>& esperado, const QMap<K, qint64>& achado,
                   const std::function<QString(const K&)>& nome)
{
    QStringList r;
    QList<K> chaves = esperado.keys() + achado.keys();
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    for (const K& k : chaves)
        if (esperado.value(k) != achado.value(k))
            r << QStringLiteral("%1 %2: esperado %3, achado %4")
                     .arg(oque, nome(k))
                     .arg(esperado.value(k))
                     .arg(achado.value(k));
    return r.join(QStringLiteral("; "));
}

QString NomeLote(const int& l)
{
    return QStringLiteral("lote %1").arg(l);
}
QString NomeEnderecoLote(const QPair<int, int>& k)
{
    return QStringLiteral("endereço %1 lote %2").arg(k.first).arg(k.second);
}
QString NomeLoteMotivo(const QPair<int, int>& k)
{
    return QStringLiteral("lote %1 motivo %2").arg(k.first).arg(k.second);
}

class TCoordenador {
public:
    TCoordenador(TMotor motor, QString banco, QString pasta, int estacoes, bool lotes)
        : FMotor(motor), FBanco(std::move(banco)), FPasta(std::move(pasta)), FEstacoes(estacoes), FLotes(lotes),
          FCnt(QStringLiteral("coordenador"), Configuracao(motor, FBanco), false)
    {
        FCnt.Abrir();
        // One user per station: counters, closers, the monitor.
        const int usuarios = FEstacoes + int(kTiposRodada.size()) * kFechadoresPorEntrada + 1;
        for (int i = 0; i < usuarios; ++i)
            FCnt.Executar(QStringLiteral("INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) "
                                         "SELECT :u, cdPerfil, :n, Senha, 1 FROM tbUsuario WHERE cdUsuario = :m"),
                          {{"u", kPrimeiroUsuario + i}, {"n", QStringLiteral("Doca %1").arg(i + 1)}, {"m", kUsuarioModelo}});
    }

    // One receipt of every round type, sharing one new lot per product.
    QList<int> PrepararRodada(int rodada, int& loteNovoBase)
    {
        const int base = FCnt.Escalar(QStringLiteral("SELECT MAX(cdLote) FROM tbLote"), {}, 0).toInt() + 1;
        for (int i = 0; i < kProdutos.size(); ++i)
            FCnt.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                                         "VALUES (:l, :p, :n, UPPER(:n), :f, :v)"),
                          {{"l", base + i},
                           {"p", kProdutos[i].first},
                           {"n", QStringLiteral("MS%1-%2").arg(rodada).arg(i)},
                           {"f", QDate(2026, 11, 1)},
                           {"v", QDate(2029, 11, 1)}});
        loteNovoBase = base;
        QList<int> entradas;
        const QDateTime agora = QDateTime::currentDateTime();
        for (int k = 0; k < kTiposRodada.size(); ++k) {
            const int e = 90000 + rodada * 10 + k;
            FCnt.Executar(
                QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo, "
                               "cdFornecedor, cdEntradaStatus, cdImpressaoStatus, DtChegadaCarga, HrChegadaCarga, "
                               "TpMarcacao, CdUsuarioAuth) SELECT :e, :agora, :nf, dtNotaFiscal, :t, "
                               "cdFornecedor, 1, 1, DtChegadaCarga, HrChegadaCarga, TpMarcacao, 0 FROM tbEntrada "
                               "WHERE cdEntrada = :m"),
                {{"e", e}, {"agora", agora}, {"nf", QStringLiteral("MS%1").arg(e)}, {"t", kTiposRodada[k].Tipo},
                 {"m", kEntradaModelo}});
            for (int i = 0; i < kProdutos.size(); ++i) {
                FCnt.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                             "VALUES (:e, :p, :q)"),
                              {{"e", e}, {"p", kProdutos[i].first}, {"q", kProdutos[i].second}});
                FCnt.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, "
                                             "qtNotaFiscal, dtFabricacao, dtVencimento) "
                                             "SELECT :e, cdProduto, nmLote, :q, dtFabricacao, dtVencimento "
                                             "FROM tbLote WHERE cdLote = :l"),
                              {{"e", e}, {"q", kProdutos[i].second}, {"l", base + i}});
            }
            FEstoqueDe[e] = kTiposRodada[k].Estoque;
            entradas << e;
        }
        if (FLotes)
            PrepararSegundoLote(rodada, base);
        FUltimoMovimento = FCnt.Escalar(QStringLiteral("SELECT MAX(cdMovimentacao) FROM tbMovimentacao"), {}, 0).toLongLong();
        FAntes = LerEstoque();
        return entradas;
    }

    // Runs the stations of one round and gathers what each was told.
    void Rodar(const QList<int>& entradas, int loteNovoBase, quint32 semente)
    {
        const qint64 prazo = QDateTime::currentMSecsSinceEpoch() + kEsperaMaximaRodadaMs;
        QStringList lista;
        for (int e : entradas)
            lista << QString::number(e);
        std::vector<std::unique_ptr<QProcess>> processos;
        int estacao = 0;
        auto iniciar = [&](const QString& papel, const QString& quais, bool esperar = false) {
            ++estacao;
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--papel"), papel, QStringLiteral("--motor"),
                      FMotor == TMotor::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"),
                      QStringLiteral("--banco"), FBanco, QStringLiteral("--pasta"), FPasta, QStringLiteral("--entradas"),
                      quais, QStringLiteral("--lote"), QString::number(loteNovoBase), QStringLiteral("--estacao"),
                      QString::number(estacao), QStringLiteral("--usuario"),
                      QString::number(kPrimeiroUsuario + estacao - 1), QStringLiteral("--prazo"),
                      QString::number(prazo), QStringLiteral("--semente"), QString::number(semente + quint32(estacao)),
                      QStringLiteral("--esperar"), esperar ? QStringLiteral("1") : QStringLiteral("0")});
            processos.push_back(std::move(p));
        };
        for (int i = 0; i < FEstacoes; ++i)
            iniciar(QStringLiteral("contador"), lista.join(u','));
        for (int e : entradas) {
            // The receipt to close first, then the rest of the round.
            QStringList quais{QString::number(e)};
            for (int outra : entradas)
                if (outra != e)
                    quais << QString::number(outra);
            for (int i = 0; i < kFechadoresPorEntrada; ++i)
                iniciar(QStringLiteral("fechador"), quais.join(u','), i % 2 == 1);
        }
        iniciar(QStringLiteral("monitor"), lista.join(u','));
        if (FLotes) {
            iniciar(QStringLiteral("corretor"), lista.join(u','));
            iniciar(QStringLiteral("renomeador"), lista.join(u','));
        }
        for (auto& p : processos) {
            p->waitForFinished(kEsperaMaximaRodadaMs + 30'000);
            const QStringList linhas = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& l : linhas) {
                if (l.startsWith(QLatin1String("TEMPO "))) {
                    const QStringList t = l.split(u' ');
                    qint64& m = FMaisLonga[t.value(1)];
                    m = qMax(m, t.value(2).toLongLong());
                    continue;
                }
                if (l.startsWith(QLatin1String("RENOMEOU "))) {
                    FNomeDado[l.section(u' ', 1, 1).toInt()] = l.section(u' ', 2, 2);
                    FContagem[QStringLiteral("RENOMEOU")]++;
                    continue;
                }
                if (l.startsWith(QLatin1String("FECHOU "))) {
                    FAvisados[l.mid(7).toInt()]++;
                    FContagem[QStringLiteral("FECHOU")]++;
                    continue;
                }
                FContagem[l]++;
                // Anything but the expected refusals is a fault.
                if (l.startsWith(QLatin1String("ERRO")) && !FFalhas.contains(QStringLiteral("mensagem inesperada numa estação: ") + l))
                    Falha(QStringLiteral("mensagem inesperada numa estação: ") + l);
                if (l.startsWith(QLatin1String("INCOERENTE")))
                    Falha(l);
            }
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                Falha(QStringLiteral("uma estação terminou com código %1").arg(p->exitCode()));
        }
    }

    // The invariants of a finished round.
    void Verificar(const QList<int>& entradas)
    {
        VerificarEntradas(entradas);
        const TFinais finais = LerFinais(entradas);
        const TEstoque depois = LerEstoque();
        Reproduzir(finais, depois);
        VerificarEstoque(finais, depois);
        if (FLotes)
            VerificarLotes();
    }

    void Relatar(int rodadas, int rodadasComFalha) const
    {
        Escrever(QStringLiteral("rodadas: %1, com falha: %2").arg(rodadas).arg(rodadasComFalha));
        Escrever(QStringLiteral("unidades fechadas: %1 contadas, %2 segregadas, %3 devolvidas")
                     .arg(FUnidades[0])
                     .arg(FUnidades[1])
                     .arg(FUnidades[2]));
        for (auto it = FContagem.cbegin(); it != FContagem.cend(); ++it)
            Escrever(QStringLiteral("  %1 x %2").arg(it.value(), 6).arg(it.key()));
        Escrever(QStringLiteral("chamada mais longa, por operação:"));
        for (auto it = FMaisLonga.cbegin(); it != FMaisLonga.cend(); ++it)
            Escrever(QStringLiteral("  %1 ms  %2").arg(it.value(), 6).arg(it.key()));
        for (const QString& f : FFalhas)
            Escrever(QStringLiteral("FALHA: ") + f);
        if (FFalhasOmitidas > 0) {
            Escrever(QStringLiteral("FALHA: mais %1 falha(s) omitida(s); todas, por tipo:").arg(FFalhasOmitidas));
            for (auto it = FFalhasPorTipo.cbegin(); it != FFalhasPorTipo.cend(); ++it)
                Escrever(QStringLiteral("  %1 x %2").arg(it.value(), 6).arg(it.key()));
        }
        Escrever(Ok() ? QStringLiteral("OK") : QStringLiteral("FALHOU"));
    }
    bool Ok() const { return FFalhas.isEmpty(); }
    int Falhas() const { return int(FFalhas.size()) + FFalhasOmitidas; }

private:
    // The final tally of the round's receipts.
    struct TFinais {
        QMap<QPair<int, int>, qint64> Contado, Total;  // per receipt and lot
        QMap<int, qint64> Segregado, Devolvido;       // per lot
        QMap<QPair<int, int>, qint64> SegregadoMotivo; // per lot and reason
    };

    static QString ListaEntradas(const QList<int>& entradas, TParams& params)
    {
        QStringList ids;
        for (int i = 0; i < entradas.size(); ++i) {
            ids << QStringLiteral(":e%1").arg(i);
            params.insert(QStringLiteral("e%1").arg(i), entradas[i]);
        }
        return ids.join(QStringLiteral(", "));
    }

    void VerificarEntradas(const QList<int>& entradas)
    {
        for (int e : entradas) {
            const TDataPacket acima = FCnt.Consultar(
                QStringLiteral("SELECT cdProduto FROM tbEntradaProduto WHERE cdEntrada = :e AND COALESCE(qtEntrada, 0) + "
                               "COALESCE(qtSegregada, 0) + COALESCE(qtDevolvida, 0) > qtNotaFiscal"),
                {{"e", e}});
            for (int i = 0; i < acima.RecordCount(); ++i)
                Falha(QStringLiteral("entrada %1: produto %2 acima da nota").arg(e).arg(acima.Valor(i, 0).toLongLong()));
            const int status =
                FCnt.Escalar(QStringLiteral("SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = :e"), {{"e", e}}).toInt();
            const int historicos =
                FCnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico WHERE cdRegistro = :e AND cdFuncao = 4"),
                             {{"e", e}})
                    .toInt();
            const int avisados = FAvisados.value(e);
            if (status != 2 || historicos != 1 || avisados != 1)
                Falha(QStringLiteral("entrada %1: status %2, %3 registro(s) de histórico, %4 estação(ões) avisada(s) do "
                                     "fechamento (esperado: 2, 1, 1)")
                          .arg(e)
                          .arg(status)
                          .arg(historicos)
                          .arg(avisados));
            const int naoFinal = FCnt.Escalar(
                                         QStringLiteral(
                                             "SELECT COUNT(*) FROM tbEntradaProduto p WHERE p.cdEntrada = :e "
                                             "AND p.qtNotaFiscal <> "
                                             "(SELECT COALESCE(SUM(f.qtEntrada), 0) FROM tbEntradaLote f JOIN tbLote l "
                                             " ON l.cdLote = f.cdLote WHERE f.cdEntrada = p.cdEntrada AND l.cdProduto = p.cdProduto) + "
                                             "(SELECT COALESCE(SUM(f.qtSegregada), 0) FROM tbEntradaSegregado f JOIN tbLote l "
                                             " ON l.cdLote = f.cdLote WHERE f.cdEntrada = p.cdEntrada AND l.cdProduto = p.cdProduto) + "
                                             "(SELECT COALESCE(SUM(f.qtDevolvida), 0) FROM tbEntradaDevolucao f JOIN tbLote l "
                                             " ON l.cdLote = f.cdLote WHERE f.cdEntrada = p.cdEntrada AND l.cdProduto = p.cdProduto)"),
                                         {{"e", e}})
                                     .toInt();
            if (naoFinal != 0)
                Falha(QStringLiteral("entrada %1: %2 produto(s) com contagem final diferente da nota").arg(e).arg(naoFinal));
            const int trabalho =
                FCnt.Escalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tbEntradaConferenciaLote WHERE cdEntrada = :e) + "
                                            "(SELECT COUNT(*) FROM tbEntradaConferenciaSegregado WHERE cdEntrada = :e2) + "
                                            "(SELECT COUNT(*) FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = :e3)"),
                             {{"e", e}, {"e2", e}, {"e3", e}})
                    .toInt();
            if (status == 2 && trabalho != 0)
                Falha(QStringLiteral("entrada %1: fechada com %2 linha(s) de conferência de trabalho").arg(e).arg(trabalho));
        }
    }

    TFinais LerFinais(const QList<int>& entradas)
    {
        TFinais f;
        TParams params;
        const QString ids = ListaEntradas(entradas, params);
        // Counted, segregated and returned units per receipt and lot (and reason).
        const QStringList tabelas = {QStringLiteral("tbEntradaLote"), QStringLiteral("tbEntradaSegregado"),
                                     QStringLiteral("tbEntradaDevolucao")};
        const QStringList quantidades = {QStringLiteral("qtEntrada"), QStringLiteral("qtSegregada"),
                                         QStringLiteral("qtDevolvida")};
        const QStringList motivos = {QString(), QStringLiteral(", cdSegregadoMotivo"), QStringLiteral(", cdDevolucaoMotivo")};
        for (int parte = 0; parte < tabelas.size(); ++parte) {
            const TDataPacket p = FCnt.Consultar(
                QStringLiteral("SELECT SUM(%1), cdEntrada, cdLote%2 FROM %3 WHERE cdEntrada IN (%4) GROUP BY cdEntrada, cdLote%2")
                    .arg(quantidades[parte], motivos[parte], tabelas[parte], ids),
                params);
            for (int i = 0; i < p.RecordCount(); ++i) {
                const qint64 q = p.Valor(i, 0).toLongLong();
                const QPair<int, int> entradaLote(p.Valor(i, 1).toInt(), p.Valor(i, 2).toInt());
                const int lote = entradaLote.second;
                f.Total[entradaLote] += q;
                FUnidades[parte] += q;
                if (parte == 0) {
                    f.Contado[entradaLote] += q;
                } else if (parte == 1) {
                    f.Segregado[lote] += q;
                    f.SegregadoMotivo[{lote, p.Valor(i, 3).toInt()}] += q;
                } else {
                    f.Devolvido[lote] += q;
                }
            }
        }
        return f;
    }

    // Replays the round's movements, in their order, on the stock before the
    // round with the rules of each stock table; every movement must record
    // what its stocks held right after it, and the replay must end at the
    // stock tables as they are.
    void Reproduzir(const TFinais& finais, const TEstoque& depois)
    {
        TEstoque modelo = FAntes;
        QMap<int, qint64> segregado = FAntes.SegregadoPorLote();
        QMap<QPair<int, int>, qint64> entradas;  // per receipt and lot
        QMap<int, qint64> saidasSegregado, saidasDevolucao;
        const TDataPacket m = FCnt.Consultar(
            QStringLiteral("SELECT cdMovimentacao, cdLote, COALESCE(cdEnderecoDestino, 0), Origem, Destino, qtMovimentada, "
                           "qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo FROM tbMovimentacao "
                           "WHERE cdMovimentacao > :m ORDER BY cdMovimentacao"),
            {{"m", FUltimoMovimento}});
        const QString prefixoEntrada = QStringLiteral("Entrada n.: ");
        for (int i = 0; i < m.RecordCount(); ++i) {
            const qint64 id = m.Valor(i, 0).toLongLong();
            const int lote = m.Valor(i, 1).toInt();
            const int endereco = m.Valor(i, 2).toInt();
            const QString origem = m.Valor(i, 3).toString(), destino = m.Valor(i, 4).toString();
            const qint64 q = m.Valor(i, 5).toLongLong();
            const int tipo = m.Valor(i, 8).toInt();
            int estOrigem = -1, estDestino = -1;
            if (tipo == 1 && origem.startsWith(prefixoEntrada)) {
                estOrigem = TEstoqueTipo::cdNenhum;
                estDestino = EstadoDoTexto(destino);
                const int entrada = origem.mid(prefixoEntrada.size()).toInt();
                entradas[{entrada, lote}] += q;
                const int esperado = FEstoqueDe.value(entrada) == TEstoqueTipo::cdSegregado ? TEstoqueTipo::cdEspera
                                                                                            : FEstoqueDe.value(entrada);
                if (estDestino != esperado)
                    Falha(QStringLiteral("movimento %1: entrada %2 foi para \"%3\"").arg(id).arg(entrada).arg(destino));
            } else if (tipo == 3) {
                estOrigem = EstadoDoTexto(origem);
                if (destino == QLatin1String("Segregado")) {
                    estDestino = TEstoqueTipo::cdSegregado;
                    saidasSegregado[lote] += q;
                } else if (destino == QStringLiteral("Devolução")) {
                    estDestino = TEstoqueTipo::cdNenhum;
                    saidasDevolucao[lote] += q;
                }
            }
            if (estOrigem < 0 || estDestino < 0) {
                Falha(QStringLiteral("movimento %1 que nenhum fechamento faz: tipo %2, \"%3\" -> \"%4\"")
                          .arg(id)
                          .arg(tipo)
                          .arg(origem, destino));
                continue;
            }
            // The origin first, then the destination.
            if (tipo == 3)
                Mudar(modelo, segregado, estOrigem, Contabil(estOrigem, lote), endereco, -q);
            if (tipo == 1 || estDestino == TEstoqueTipo::cdSegregado)
                Mudar(modelo, segregado, estDestino, Contabil(estDestino, lote), endereco, q);
            auto saldo = [&](int estado) -> qint64 {
                switch (estado) {
                case TEstoqueTipo::cdEspera: return modelo.Espera.value(Contabil(estado, lote));
                case TEstoqueTipo::cdCrossDocking: return modelo.Cross.value(lote);
                case TEstoqueTipo::cdSegregado: return segregado.value(lote);
                default: return 0;  // none, and the picking address, which a movement does not report
                }
            };
            const qint64 finalOrigem = m.Valor(i, 6).toLongLong(), finalDestino = m.Valor(i, 7).toLongLong();
            // A lot whose waiting area a correction moves to and fro is only
            // known with its twin: its balance after a movement is not replayed.
            auto conferido = [&](int estado, qint64 registrado) {
                return (estado == TEstoqueTipo::cdEspera && FJuntos.contains(lote)) || registrado == saldo(estado);
            };
            if (!conferido(estOrigem, finalOrigem) || !conferido(estDestino, finalDestino)) {
                // Segregated stock is one balance over every reason: a closing
                // that reports less has missed what another closing set aside
                // of the same lot under another reason at the same time.
                const bool segregacaoConcorrente =
                    estDestino == TEstoqueTipo::cdSegregado && finalDestino < saldo(estDestino);
                Falha(QStringLiteral("movimento %1 (lote %2, %3 de \"%4\" para \"%5\") registrou saldos %6 / %7; "
                                     "o estoque depois dele, refeito na ordem dos movimentos, tem %8 / %9%10")
                          .arg(id)
                          .arg(lote)
                          .arg(q)
                          .arg(origem, destino)
                          .arg(finalOrigem)
                          .arg(finalDestino)
                          .arg(saldo(estOrigem))
                          .arg(saldo(estDestino))
                          .arg(segregacaoConcorrente ? QStringLiteral(" (o saldo segregado deixou de fora o que outro "
                                                                      "fechamento segregou do mesmo lote, sob outro "
                                                                      "motivo, ao mesmo tempo)")
                                                     : QString()));
            }
        }
        Comparar(QStringLiteral("área de espera refeita pelos movimentos"), modelo.Espera, depois.Espera, NomeLote);
        Comparar(QStringLiteral("cross docking refeito pelos movimentos"), modelo.Cross, depois.Cross, NomeLote);
        Comparar(QStringLiteral("estoque de endereço refeito pelos movimentos"), modelo.Producao, depois.Producao,
                 NomeEnderecoLote);
        Comparar(QStringLiteral("segregado refeito pelos movimentos"), segregado, depois.SegregadoPorLote(), NomeLote);
        Comparar(QStringLiteral("entradas por entrada e lote contra a contagem final"), finais.Total, entradas,
                 std::function<QString(const QPair<int, int>&)>([](const QPair<int, int>& k) {
                     return QStringLiteral("entrada %1 lote %2").arg(k.first).arg(k.second);
                 }));
        Comparar(QStringLiteral("saídas para segregado contra a contagem final"), finais.Segregado, saidasSegregado,
                 NomeLote);
        Comparar(QStringLiteral("saídas de devolução contra a contagem final"), finais.Devolvido, saidasDevolucao,
                 NomeLote);
    }

    // One stock change with the rules of its table.
    static void Mudar(TEstoque& e, QMap<int, qint64>& segregado, int estado, int lote, int endereco, qint64 q)
    {
        switch (estado) {
        case TEstoqueTipo::cdEspera:
            // A missing row only ever grows; a row brought to 0 goes.
            if (e.Espera.contains(lote)) {
                if (e.Espera[lote] + q == 0)
                    e.Espera.remove(lote);
                else
                    e.Espera[lote] += q;
            } else if (q > 0) {
                e.Espera[lote] = q;
            }
            break;
        case TEstoqueTipo::cdCrossDocking:
            e.Cross[lote] += q;
            if (e.Cross[lote] == 0)
                e.Cross.remove(lote);
            break;
        case TEstoqueTipo::cdPicking:
            e.Producao[{endereco, lote}] += q;
            if (e.Producao[{endereco, lote}] == 0)
                e.Producao.remove({endereco, lote});
            break;
        case TEstoqueTipo::cdSegregado: segregado[lote] += q; break;
        default: break;
        }
    }

    // The stock grew by what the final tallies brought, where the receipt
    // types put it.
    void VerificarEstoque(const TFinais& finais, const TEstoque& depois)
    {
        QMap<int, qint64> espera, cross;
        QMap<QPair<int, int>, qint64> producao;
        QMap<int, int> enderecoDoLote;
        const TDataPacket enderecos = FCnt.Consultar(
            QStringLiteral("SELECT l.cdLote, COALESCE(p.cdEndereco, 0) FROM tbLote l JOIN tbProduto p ON p.cdProduto = l.cdProduto"));
        for (int i = 0; i < enderecos.RecordCount(); ++i)
            enderecoDoLote[enderecos.Valor(i, 0).toInt()] = enderecos.Valor(i, 1).toInt();
        for (auto it = finais.Contado.cbegin(); it != finais.Contado.cend(); ++it) {
            const int lote = it.key().second;
            switch (FEstoqueDe.value(it.key().first)) {
            case TEstoqueTipo::cdEspera:
            case TEstoqueTipo::cdSegregado: espera[Contabil(TEstoqueTipo::cdEspera, lote)] += it.value(); break;
            case TEstoqueTipo::cdCrossDocking: cross[lote] += it.value(); break;
            case TEstoqueTipo::cdPicking: producao[{enderecoDoLote.value(lote), lote}] += it.value(); break;
            default: break;
            }
        }
        Comparar(QStringLiteral("área de espera: crescimento contra a contagem final"), espera,
                 Crescimento(FAntes.Espera, depois.Espera), NomeLote);
        Comparar(QStringLiteral("cross docking: crescimento contra a contagem final"), cross,
                 Crescimento(FAntes.Cross, depois.Cross), NomeLote);
        Comparar(QStringLiteral("estoque de endereço: crescimento contra a contagem final"), producao,
                 Crescimento(FAntes.Producao, depois.Producao), NomeEnderecoLote);
        Comparar(QStringLiteral("segregado: crescimento contra a contagem final"), finais.SegregadoMotivo,
                 Crescimento(FAntes.Segregado, depois.Segregado), NomeLoteMotivo);
    }

    template <typename K>
    static QMap<K, qint64> Crescimento(const QMap<K, qint64>& antes, const QMap<K, qint64>& depois)
    {
        QMap<K, qint64> r = depois;
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            r[it.key()] -= it.value();
        for (auto it = r.begin(); it != r.end();)
            it = it.value() == 0 ? r.erase(it) : std::next(it);
        return r;
    }

    template <typename K, typename N>
    void Comparar(const QString& oque, const QMap<K, qint64>& esperado, const QMap<K, qint64>& achado, N nome)
    {
        const QString d = Diferencas<K>(oque, esperado, achado, std::function<QString(const K&)>(nome));
        if (!d.isEmpty())
            Falha(d);
    }

    TEstoque LerEstoque()
    {
        TEstoque r;
        TDataPacket p = FCnt.Consultar(QStringLiteral("SELECT cdLote, qtLote FROM tbEstoqueEspera"));
        for (int i = 0; i < p.RecordCount(); ++i)
            r.Espera[Contabil(TEstoqueTipo::cdEspera, p.Valor(i, 0).toInt())] += p.Valor(i, 1).toLongLong();
        p = FCnt.Consultar(QStringLiteral("SELECT cdLote, qtLote FROM tbEstoqueCrossDocking"));
        for (int i = 0; i < p.RecordCount(); ++i)
            r.Cross[p.Valor(i, 0).toInt()] = p.Valor(i, 1).toLongLong();
        p = FCnt.Consultar(QStringLiteral("SELECT cdEndereco, cdLote, qtLote FROM tbEstoqueProducao"));
        for (int i = 0; i < p.RecordCount(); ++i)
            r.Producao[{p.Valor(i, 0).toInt(), p.Valor(i, 1).toInt()}] = p.Valor(i, 2).toLongLong();
        p = FCnt.Consultar(QStringLiteral("SELECT cdLote, cdSegregadoMotivo, qtLote FROM tbEstoqueSegregado"));
        for (int i = 0; i < p.RecordCount(); ++i)
            r.Segregado[{p.Valor(i, 0).toInt(), p.Valor(i, 1).toInt()}] = p.Valor(i, 2).toLongLong();
        return r;
    }

    // The lot whose balance of a stock state counts this lot's: in the
    // waiting area, a corrected lot's twin counts with it.
    int Contabil(int estado, int lote) const
    {
        return estado == TEstoqueTipo::cdEspera ? FJuntos.value(lote, lote) : lote;
    }

    // The corrected product's second lot of the round, holding some units in
    // the waiting area; its waiting area is counted with the round's new lot.
    void PrepararSegundoLote(int rodada, int base)
    {
        const int segundo = base + int(kProdutos.size());
        FCnt.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                                     "VALUES (:l, :p, :n, UPPER(:n), :f, :v)"),
                      {{"l", segundo},
                       {"p", kProdutoCorrigido},
                       {"n", QStringLiteral("MS%1-B").arg(rodada)},
                       {"f", QDate(2026, 11, 2)},
                       {"v", QDate(2029, 11, 2)}});
        FCnt.Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) VALUES (:l, :q, :d)"),
                      {{"l", segundo}, {"q", kEsperaSegundoLote}, {"d", QDateTime::currentDateTime()}});
        FJuntos.insert(segundo, base);
        FJuntos.insert(base, base);
        FCorrecoesAntes = FCnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada"), {}, 0).toInt();
        FNomeDado.clear();
    }

    // Each renamed lot carries the last name its station saved; corrections
    // and renames both happened.
    void VerificarLotes()
    {
        for (auto it = FNomeDado.cbegin(); it != FNomeDado.cend(); ++it) {
            const QString nome =
                FCnt.Escalar(QStringLiteral("SELECT nmLote FROM tbLote WHERE cdLote = :l"), {{"l", it.key()}}).toString();
            if (nome != it.value())
                Falha(QStringLiteral("lote %1 chamado \"%2\", renomeado por último para \"%3\"")
                          .arg(it.key())
                          .arg(nome, it.value()));
        }
        const int correcoes =
            FCnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada"), {}, 0).toInt() - FCorrecoesAntes;
        if (FNomeDado.isEmpty() || correcoes == 0)
            Falha(QStringLiteral("rodada sem lotes renomeados (%1) ou sem correções (%2)")
                      .arg(FNomeDado.size())
                      .arg(correcoes));
    }

    void Falha(const QString& f)
    {
        // Kinds of failure: the text with its numbers left out.
        static const QRegularExpression numeros(QStringLiteral("\\d+"));
        FFalhasPorTipo[QString(f).replace(numeros, QStringLiteral("#"))]++;
        if (FFalhas.size() < kMaximoFalhas)
            FFalhas << f;
        else
            ++FFalhasOmitidas;
    }

    TMotor FMotor;
    QString FBanco;
    QString FPasta;
    int FEstacoes;
    bool FLotes;
    TConexao FCnt;
    QMap<int, int> FJuntos;      // lot -> the lot its waiting area is counted with
    QMap<int, QString> FNomeDado;  // lot -> the last name a station saved
    int FCorrecoesAntes = 0;
    qint64 FUltimoMovimento = 0;
    TEstoque FAntes;
    QMap<int, int> FEstoqueDe;  // receipt -> the stock state of its type
    QMap<QString, int> FContagem;
    QMap<int, int> FAvisados;  // receipt -> stations told they closed it
    QMap<QString, qint64> FMaisLonga;
    qint64 FUnidades[3] = {0, 0, 0};
    QStringList FFalhas;
    int FFalhasOmitidas = 0;
    QMap<QString, int> FFalhasPorTipo;
};

int Coordenar(const TArgs& a)
{
    const TMotor motor = Motor(a);
    if (motor == TMotor::PostgreSQL && qEnvironmentVariable("WMS_TEST_PG_HOST").isEmpty()) {
        Escrever(QStringLiteral("sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)"));
        return 77;
    }
    QTemporaryDir pasta;
    TPastaPrograma::Definir(pasta.path());
    QString banco;
    std::unique_ptr<TConexao> admin;
    if (motor == TMotor::SQLite) {
        banco = pasta.filePath(QStringLiteral("wms.db"));
        TConexao con(QStringLiteral("criacao"), Configuracao(motor, banco), false);
        con.PermitirCriarArquivo(true);
        con.Abrir();
        TCriadorBanco::Criar(con, true);
    } else {
        banco = QStringLiteral("wms_multiestacao_%1").arg(QCoreApplication::applicationPid());
        admin = std::make_unique<TConexao>(QStringLiteral("admin"), Configuracao(motor, QStringLiteral("postgres")), false);
        admin->Abrir();
        admin->ExecutarScript(
            QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(banco));
        TConexao con(QStringLiteral("criacao"), Configuracao(motor, banco), false);
        con.Abrir();
        TCriadorBanco::Criar(con, true);
    }
    const int estacoes = a("estacoes", QStringLiteral("8")).toInt();
    const qint64 duracaoMs = a("segundos", QStringLiteral("0")).toLongLong() * 1000;
    const quint32 semente = a("semente", QString::number(QDateTime::currentMSecsSinceEpoch() % 100000)).toUInt();
    Escrever(QStringLiteral("%1 estações contando, %2 fechando cada entrada, 1 monitor; semente %3")
                 .arg(estacoes)
                 .arg(kFechadoresPorEntrada)
                 .arg(semente));
    bool ok = false;
    int rodadas = 0;
    {
        TCoordenador c(motor, banco, pasta.path(), estacoes, a("cenario") == QLatin1String("lotes"));
        QElapsedTimer relogio;
        relogio.start();
        // A failing round does not end a long run: how often a fault shows
        // is part of what it finds.
        int rodadasComFalha = 0;
        do {
            ++rodadas;
            const int antes = c.Falhas();
            int loteNovo = 0;
            const QList<int> entradas = c.PrepararRodada(rodadas, loteNovo);
            c.Rodar(entradas, loteNovo, semente + static_cast<quint32>(rodadas) * 100);
            c.Verificar(entradas);
            if (c.Falhas() > antes) {
                ++rodadasComFalha;
                Escrever(QStringLiteral("rodada %1: %2 falha(s)").arg(rodadas).arg(c.Falhas() - antes));
            }
        } while (relogio.elapsed() < duracaoMs);
        c.Relatar(rodadas, rodadasComFalha);
        ok = c.Ok();
    }
    if (admin)
        admin->ExecutarScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
    return ok ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TArgs a;
    if (const std::optional<int> saida = LerArgs(app.arguments(), a))
        return *saida;
    try {
        return a("papel").isEmpty() ? Coordenar(a) : Estacao(a);
    } catch (const std::exception& e) {
        Escrever(QStringLiteral("FALHA: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
