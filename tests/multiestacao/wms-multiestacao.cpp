// Several stations on one database, as a busy dock runs them: per round two
// receipts that share a brand-new lot of every product are counted at random,
// within their invoices, by N station processes while two more processes per
// receipt keep trying to close it. Then the database must hold:
//  - no product counted above its invoice;
//  - exactly one closing per receipt (closed status, one history record, one
//    process that was told it closed);
//  - movements and waiting-area stock equal to the final tally, lot by lot;
//  - no station ever shown a message other than the operation's own refusals
//    (no raw driver text, no unexpected error).
//
//   wms-multiestacao --motor sqlite|postgresql [--estacoes 8] [--segundos 0]
//
// PostgreSQL comes from the cluster named by WMS_TEST_PG_HOST / WMS_TEST_PG_PORT
// (without them the run is skipped with exit code 77). --segundos repeats
// rounds until that much time has passed (at least one round).
#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"
#include "core/uCriadorBanco.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "domain/receipt/uTEntrada.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {
using TMotor = TConfiguracaoConexao::TMotor;

constexpr int kEntradaModelo = 5001;  // demo purchase receipt: three products, one lot each on the invoice
constexpr int kFechadoresPorEntrada = 2;
constexpr int kEsperaMaximaRodadaMs = 90'000;
const QString kMensagemInesperada = QStringLiteral("mensagem inesperada numa estação: ");

// The refusals an operator may meet while others count and close the same
// receipt. Anything else reaching a station is a fault.
const QStringList kRecusasEsperadas = {
    QStringLiteral("Quantidade do Lote inválida!"),
    QStringLiteral("Esta Entrada já foi salva por outro usuário."),
    QStringLiteral("Produtos com Divergência!"),
};

void Escrever(const QString& linha)
{
    std::fputs(qUtf8Printable(linha + u'\n'), stdout);
    std::fflush(stdout);
}

struct TArgs {
    QMap<QString, QString> v;
    QString operator()(const QString& nome, const QString& padrao = QString()) const { return v.value(nome, padrao); }
};

TArgs LerArgs(const QStringList& a)
{
    TArgs r;
    for (int i = 1; i + 1 < a.size(); i += 2)
        r.v.insert(a[i].mid(2), a[i + 1]);
    return r;
}

TConfiguracaoConexao Configuracao(TMotor motor, const QString& banco)
{
    TConfiguracaoConexao c;
    c.Motor = motor;
    if (motor == TMotor::SQLite) {
        c.DataSource = banco;
    } else {
        c.DataSource = qEnvironmentVariable("WMS_TEST_PG_HOST");
        c.Porta = qEnvironmentVariableIntValue("WMS_TEST_PG_PORT");
        c.UserId = qEnvironmentVariable("WMS_TEST_PG_USER", QStringLiteral("postgres"));
        c.Password = qEnvironmentVariable("WMS_TEST_PG_PASSWORD");
        c.InitialCatalog = banco;
    }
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
void Contar(const QList<int>& entradas, int usuario, int loteNovoBase, qint64 prazo, QRandomGenerator& sorte)
{
    struct TAberta {
        std::unique_ptr<TEntrada> Entrada;
        QList<TProdutoRodada> Produtos;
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
            const TDataPacket lista = a.Entrada->ListarProdutos();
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
            // Half the counts go to the new lot, so both receipts bring it in.
            const int lote = sorte.bounded(2) == 0 ? lotes.first() : lotes[sorte.bounded(static_cast<int>(lotes.size()))];
            const int quantidade = 1 + sorte.bounded(qMin(falta, 8));
            a.Entrada->ConferirLote(produto, lote, usuario, quantidade, taSomar, 0);
            Escrever(QStringLiteral("CONTOU"));
        } catch (const EErro& e) {
            const QString c = Classificar(e.Mensagem());
            Escrever(c);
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
            auto e = TEntrada::PegarEntrada(QString::number(entrada));
            THistorico h;
            h.SetCodigoUsuario(usuario);
            h.SetCodigoFuncao(4);
            h.SetEstacao(QStringLiteral("DOCA-%1").arg(estacao));
            h.SetModulo(QStringLiteral("Entrada"));
            h.SetVersao(QStringLiteral(WMS_VERSION));
            e->Salvar(h);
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

int Estacao(const TArgs& a)
{
    const TMotor motor = a("motor") == QLatin1String("postgresql") ? TMotor::PostgreSQL : TMotor::SQLite;
    TPastaPrograma::Definir(a("pasta"));
    QRandomGenerator sorte(a("semente").toUInt());
    const qint64 prazo = a("prazo").toLongLong();
    const int estacao = a("estacao").toInt();
    try {
        TdmPrincipal dm(Configuracao(motor, a("banco")));
        QList<int> entradas;
        for (const QString& e : a("entradas").split(u','))
            entradas << e.toInt();
        const int usuario = 1 + estacao % 5;
        if (a("papel") == QLatin1String("fechador"))
            Fechar(entradas, a("esperar") == QLatin1String("1"), usuario, estacao, prazo, sorte);
        else
            Contar(entradas, usuario, a("lote").toInt(), prazo, sorte);
    } catch (const std::exception& e) {
        Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

// ---- The coordinator ----------------------------------------------------------------------

class TCoordenador {
public:
    TCoordenador(TMotor motor, QString banco, QString pasta)
        : FMotor(motor), FBanco(std::move(banco)), FPasta(std::move(pasta)),
          FCnt(QStringLiteral("coordenador"), Configuracao(motor, FBanco), false)
    {
        FCnt.Abrir();
    }

    // Two copies of the model receipt, sharing one new lot per product.
    QList<int> PrepararRodada(int rodada, int& loteNovoBase)
    {
        const int base = FCnt.Escalar(QStringLiteral("SELECT MAX(cdLote) FROM tbLote"), {}, 0).toInt() + 1;
        const TDataPacket produtos = FCnt.Consultar(
            QStringLiteral("SELECT cdProduto FROM tbEntradaProduto WHERE cdEntrada = :e ORDER BY cdProduto"),
            {{"e", kEntradaModelo}});
        for (int i = 0; i < produtos.RecordCount(); ++i)
            FCnt.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento) "
                                         "VALUES (:l, :p, :n, :f, :v)"),
                          {{"l", base + i},
                           {"p", produtos.Valor(i, 0)},
                           {"n", QStringLiteral("MS%1-%2").arg(rodada).arg(i)},
                           {"f", QDate(2026, 11, 1)},
                           {"v", QDate(2029, 11, 1)}});
        loteNovoBase = base;
        QList<int> entradas;
        for (int k = 0; k < 2; ++k) {
            const int e = 90000 + rodada * 10 + k;
            FCnt.Executar(
                QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo, "
                               "cdFornecedor, cdEntradaStatus, cdImpressaoStatus, DtChegadaCarga, HrChegadaCarga, "
                               "TpMarcacao, CdUsuarioAuth) SELECT :e, dtEntrada, :nf, dtNotaFiscal, cdEntradaTipo, "
                               "cdFornecedor, 1, 1, DtChegadaCarga, HrChegadaCarga, TpMarcacao, 0 FROM tbEntrada "
                               "WHERE cdEntrada = :m"),
                {{"e", e}, {"nf", QStringLiteral("MS%1").arg(e)}, {"m", kEntradaModelo}});
            FCnt.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                         "SELECT :e, cdProduto, qtNotaFiscal FROM tbEntradaProduto WHERE cdEntrada = :m"),
                          {{"e", e}, {"m", kEntradaModelo}});
            FCnt.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, "
                                         "dtFabricacao, dtVencimento) SELECT :e, cdProduto, nmLote, qtNotaFiscal, "
                                         "dtFabricacao, dtVencimento FROM tbEntradaProdutoLote WHERE cdEntrada = :m"),
                          {{"e", e}, {"m", kEntradaModelo}});
            entradas << e;
        }
        FUltimoMovimento = FCnt.Escalar(QStringLiteral("SELECT MAX(cdMovimentacao) FROM tbMovimentacao"), {}, 0).toLongLong();
        FEsperaAntes = EstoqueEspera();
        return entradas;
    }

    // Runs the stations of one round and gathers what each was told.
    void Rodar(const QList<int>& entradas, int loteNovoBase, int estacoes, quint32 semente)
    {
        const qint64 prazo = QDateTime::currentMSecsSinceEpoch() + kEsperaMaximaRodadaMs;
        QStringList lista;
        for (int e : entradas)
            lista << QString::number(e);
        std::vector<std::unique_ptr<QProcess>> processos;
        auto iniciar = [&](const QString& papel, const QString& quais, int estacao, bool esperar = false) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--papel"), papel, QStringLiteral("--motor"),
                      FMotor == TMotor::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"),
                      QStringLiteral("--banco"), FBanco, QStringLiteral("--pasta"), FPasta, QStringLiteral("--entradas"),
                      quais, QStringLiteral("--lote"), QString::number(loteNovoBase), QStringLiteral("--estacao"),
                      QString::number(estacao), QStringLiteral("--prazo"), QString::number(prazo),
                      QStringLiteral("--semente"), QString::number(semente + estacao), QStringLiteral("--esperar"),
                      esperar ? QStringLiteral("1") : QStringLiteral("0")});
            processos.push_back(std::move(p));
        };
        int estacao = 0;
        for (int i = 0; i < estacoes; ++i)
            iniciar(QStringLiteral("contador"), lista.join(u','), ++estacao);
        for (int e : entradas) {
            // The receipt to close first, then the rest of the round.
            QStringList quais{QString::number(e)};
            for (int outra : entradas)
                if (outra != e)
                    quais << QString::number(outra);
            for (int i = 0; i < kFechadoresPorEntrada; ++i)
                iniciar(QStringLiteral("fechador"), quais.join(u','), ++estacao, i % 2 == 1);
        }
        for (auto& p : processos) {
            p->waitForFinished(kEsperaMaximaRodadaMs + 30'000);
            const QStringList linhas = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& l : linhas) {
                FContagem[l]++;
                // Anything but the expected refusals is a fault.
                if (l.startsWith(QLatin1String("ERRO")) && !FFalhas.contains(kMensagemInesperada + l))
                    Falha(kMensagemInesperada + l);
            }
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                Falha(QStringLiteral("uma estação terminou com código %1").arg(p->exitCode()));
        }
    }

    // The invariants of a finished round.
    void Verificar(const QList<int>& entradas)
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
            const int avisados = FContagem.value(QStringLiteral("FECHOU %1").arg(e));
            if (status != 2 || historicos != 1 || avisados != 1)
                Falha(QStringLiteral("entrada %1: status %2, %3 registro(s) de histórico, %4 estação(ões) avisada(s) do "
                                     "fechamento (esperado: 2, 1, 1)")
                          .arg(e)
                          .arg(status)
                          .arg(historicos)
                          .arg(avisados));
            const int naoFinal = FCnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaProduto p WHERE p.cdEntrada = :e "
                                                             "AND p.qtNotaFiscal <> (SELECT COALESCE(SUM(f.qtEntrada), 0) "
                                                             "FROM tbEntradaLote f JOIN tbLote l ON l.cdLote = f.cdLote "
                                                             "WHERE f.cdEntrada = p.cdEntrada AND l.cdProduto = p.cdProduto)"),
                                              {{"e", e}})
                                   .toInt();
            if (naoFinal != 0)
                Falha(QStringLiteral("entrada %1: %2 produto(s) com contagem final diferente da nota").arg(e).arg(naoFinal));
        }
        // Lot by lot: what the final tallies brought in, what the movements
        // say and how much the waiting area grew must be one number.
        QStringList ids;
        TParams params;
        for (int i = 0; i < entradas.size(); ++i) {
            ids << QStringLiteral(":e%1").arg(i);
            params.insert(QStringLiteral("e%1").arg(i), entradas[i]);
        }
        const TDataPacket finais = FCnt.Consultar(
            QStringLiteral("SELECT cdLote, SUM(qtEntrada) FROM tbEntradaLote WHERE cdEntrada IN (%1) GROUP BY cdLote")
                .arg(ids.join(QStringLiteral(", "))),
            params);
        const TDataPacket movimentos = FCnt.Consultar(
            QStringLiteral("SELECT cdLote, SUM(qtMovimentada) FROM tbMovimentacao WHERE cdMovimentacao > :m GROUP BY cdLote"),
            {{"m", FUltimoMovimento}});
        const QMap<int, qint64> espera = EstoqueEspera();
        QMap<int, qint64> final, movido;
        for (int i = 0; i < finais.RecordCount(); ++i)
            final[finais.Valor(i, 0).toInt()] = finais.Valor(i, 1).toLongLong();
        for (int i = 0; i < movimentos.RecordCount(); ++i)
            movido[movimentos.Valor(i, 0).toInt()] = movimentos.Valor(i, 1).toLongLong();
        QList<int> lotes = final.keys() + movido.keys() + espera.keys();
        std::sort(lotes.begin(), lotes.end());
        lotes.erase(std::unique(lotes.begin(), lotes.end()), lotes.end());
        for (int l : lotes) {
            const qint64 entrou = espera.value(l) - FEsperaAntes.value(l);
            if (final.value(l) != movido.value(l) || final.value(l) != entrou)
                Falha(QStringLiteral("lote %1: contagem final %2, movimentado %3, área de espera +%4")
                          .arg(l)
                          .arg(final.value(l))
                          .arg(movido.value(l))
                          .arg(entrou));
        }
    }

    void Relatar(int rodadas) const
    {
        Escrever(QStringLiteral("rodadas: %1").arg(rodadas));
        for (auto it = FContagem.cbegin(); it != FContagem.cend(); ++it)
            Escrever(QStringLiteral("  %1 x %2").arg(it.value(), 6).arg(it.key()));
        for (const QString& f : FFalhas)
            Escrever(QStringLiteral("FALHA: ") + f);
        Escrever(FFalhas.isEmpty() ? QStringLiteral("OK") : QStringLiteral("FALHOU"));
    }
    bool Ok() const { return FFalhas.isEmpty(); }

private:
    QMap<int, qint64> EstoqueEspera()
    {
        QMap<int, qint64> r;
        const TDataPacket p = FCnt.Consultar(QStringLiteral("SELECT cdLote, qtLote FROM tbEstoqueEspera"));
        for (int i = 0; i < p.RecordCount(); ++i)
            r[p.Valor(i, 0).toInt()] = p.Valor(i, 1).toLongLong();
        return r;
    }
    void Falha(const QString& f) { FFalhas << f; }

    TMotor FMotor;
    QString FBanco;
    QString FPasta;
    TConexao FCnt;
    qint64 FUltimoMovimento = 0;
    QMap<int, qint64> FEsperaAntes;
    QMap<QString, int> FContagem;
    QStringList FFalhas;
};

int Coordenar(const TArgs& a)
{
    const TMotor motor = a("motor") == QLatin1String("postgresql") ? TMotor::PostgreSQL : TMotor::SQLite;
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
    Escrever(QStringLiteral("%1 estações contando, %2 fechando cada entrada; semente %3")
                 .arg(estacoes)
                 .arg(kFechadoresPorEntrada)
                 .arg(semente));
    bool ok = false;
    int rodadas = 0;
    {
        TCoordenador c(motor, banco, pasta.path());
        QElapsedTimer relogio;
        relogio.start();
        do {
            ++rodadas;
            int loteNovo = 0;
            const QList<int> entradas = c.PrepararRodada(rodadas, loteNovo);
            c.Rodar(entradas, loteNovo, estacoes, semente + static_cast<quint32>(rodadas) * 100);
            c.Verificar(entradas);
        } while (c.Ok() && relogio.elapsed() < duracaoMs);
        c.Relatar(rodadas);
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
    const TArgs a = LerArgs(app.arguments());
    try {
        return a("papel").isEmpty() ? Coordenar(a) : Estacao(a);
    } catch (const std::exception& e) {
        Escrever(QStringLiteral("FALHA: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
