#include "core/uConexao.h"

#include "core/uCausaConexao.h"

#include "core/platform/uCaminho.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QSysInfo>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
const QString kFalhaConexao = QStringLiteral("Não foi possível conectar o Banco de Dados");
// Seconds a connection to the server may take before it counts as no answer.
constexpr int kEsperaConexaoS = 15;
// Statements kept prepared per connection; past it the connection starts over.
constexpr int kMaxPreparadas = 400;

QString DireitaAparada(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

QString TextoErro(const QSqlError& e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// The wait of an SQLite connection for the write lock: instead of the
// engine's own handler, whose pauses grow to 100 ms so that a station that
// has waited long loses the lock to every newcomer, every waiter retries
// after a short random pause until the station's wait limit has passed.
int EsperarTravaSQLite(void* contexto, int tentativas)
{
    auto* espera = static_cast<TEsperaTrava*>(contexto);
    if (tentativas == 0)
        espera->inicio.start();
    if (espera->inicio.elapsed() >= espera->limiteMs)
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(200, 2000)));
    return 1;
}

// Unicode-aware UPPER and LOWER for SQLite, so that names, lots and reasons
// compare without regard to case, accented letters included, as they do on
// the server. Like the server, each character maps to one character (its
// simple case mapping): "ß" and the ligatures stay as they are, a dotless "ı"
// becomes "I", and a text keeps its length, which the width checks of the
// searches rely on. UTF-8 in and out: SQLite reads a leading U+FEFF of a
// UTF-16 result as a byte-order mark.
char32_t MinusculaSimples(char32_t c)
{
    return c == 0x130 ? U'i' : QChar::toLower(c);  // dotted capital I
}

void CaixaUnicode(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool maiuscula)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* dados = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString s = QString::fromUtf8(dados, sqlite3_value_bytes(argv[0]));
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        r += QChar::fromUcs4(maiuscula ? MaiusculaSimples(c) : MinusculaSimples(c));
    }
    const QByteArray utf8 = r.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
void Maiuscula(sqlite3_context* c, int n, sqlite3_value** v) { CaixaUnicode(c, n, v, true); }
void Minuscula(sqlite3_context* c, int n, sqlite3_value** v) { CaixaUnicode(c, n, v, false); }

// Called by SQLite as a write transaction is about to commit (a COMMIT, or a
// single statement outside a transaction); a file no longer there under its
// name would take the rows with it, so the commit turns into a rollback.
int ConferirArquivoAoConfirmar(void* contexto);

sqlite3* HandleSQLite(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.data());
    return nullptr;
}

// Makes SQLite read the database's schema afresh from the file header on
// (writing nothing): tells a file that is not a database, and loads a schema
// another connection changed. Returns SQLite's result code.
int RelerEsquemaSQLite(sqlite3* h)
{
    return sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// Splits a PostgreSQL script at ";" outside quotes, comments and $$ bodies.
QStringList DividirScript(const QString& s)
{
    QStringList partes;
    QString atual;
    bool aspas = false, dolar = false, linha = false, bloco = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const QChar prox = i + 1 < s.size() ? s[i + 1] : QChar();
        if (linha) {
            if (c == u'\n')
                linha = false;
            atual += c;
            continue;
        }
        if (bloco) {
            atual += c;
            if (c == u'*' && prox == u'/') {
                atual += prox;
                ++i;
                bloco = false;
            }
            continue;
        }
        if (!aspas && !dolar && c == u'-' && prox == u'-') {
            linha = true;
            atual += c;
            continue;
        }
        if (!aspas && !dolar && c == u'/' && prox == u'*') {
            bloco = true;
            atual += c;
            continue;
        }
        if (!dolar && c == u'\'')
            aspas = !aspas;
        if (!aspas && c == u'$' && prox == u'$') {
            dolar = !dolar;
            atual += QStringLiteral("$$");
            ++i;
            continue;
        }
        if (!aspas && !dolar && c == u';') {
            if (!atual.trimmed().isEmpty())
                partes << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    if (!atual.trimmed().isEmpty()) {
        // A tail of comments alone is not a statement.
        QString semComentario;
        for (const QString& l : atual.split(u'\n'))
            if (!l.trimmed().startsWith(QLatin1String("--")))
                semComentario += l;
        if (!semComentario.trimmed().isEmpty())
            partes << atual;
    }
    return partes;
}

// Qt's PostgreSQL driver frees each prepared statement with a DEALLOCATE on
// its session, and warns on the terminal when it cannot: after a session the
// server ended, which the program already reports in its own words, that is
// one line per statement kept. The server frees them with the session; those
// lines are dropped, every other message goes on as before.
QtMessageHandler gMensagensAnteriores = nullptr;

void SemAvisosDeLiberacao(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo == QtWarningMsg && texto.startsWith(QLatin1String("Unable to free statement")))
        return;
    gMensagensAnteriores(tipo, contexto, texto);
}

void CalarAvisosDeLiberacao()
{
    static std::once_flag feito;
    std::call_once(feito, [] { gMensagensAnteriores = qInstallMessageHandler(&SemAvisosDeLiberacao); });
}

QString NomeAplicacaoNoServidor()
{
    QString programa = QCoreApplication::applicationName().toLower();
    if (programa.isEmpty())
        programa = QStringLiteral("wms");
    // The server keeps 63 bytes of it.
    return (programa + u' ' + QSysInfo::machineHostName()).left(63);
}

const QRegularExpression& ReData()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re;
}
const QRegularExpression& ReDataHora()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,6})?$"));
    return re;
}
const QRegularExpression& ReHora()
{
    static const QRegularExpression re(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,6})?$"));
    return re;
}

// SQLite hands dates back as text: recognise the ISO shapes the program writes.
TFieldType TipoTextoSQLite(const QString& nome, const QString& valor)
{
    if (ReData().match(valor).hasMatch())
        return TFieldType::ftDate;
    if (ReDataHora().match(valor).hasMatch())
        return TFieldType::ftDateTime;
    if (nome.startsWith(QLatin1String("hr"), Qt::CaseInsensitive) && ReHora().match(valor).hasMatch())
        return TFieldType::ftTime;
    return TFieldType::ftString;
}
}  // namespace

QString ImpressaoDaConversaoDeCaixa()
{
    std::vector<char32_t> mapa;
    mapa.reserve(2 * 0x110000);
    for (char32_t c = 0; c < 0x110000; ++c) {
        mapa.push_back(MaiusculaSimples(c));
        mapa.push_back(MinusculaSimples(c));
    }
    const QByteArray bytes(reinterpret_cast<const char*>(mapa.data()), qsizetype(mapa.size() * sizeof(char32_t)));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

QStringList NomesDosMarcadores(const QString& sql, QString* sqlPosicional)
{
    QStringList nomes;
    QString saida;
    saida.reserve(sql.size());
    enum { Normal, Aspas, AspasDuplas, Linha, Bloco } estado = Normal;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar prox = i + 1 < sql.size() ? sql[i + 1] : QChar();
        switch (estado) {
        case Aspas:
            if (c == u'\'')
                estado = Normal;
            saida += c;
            continue;
        case AspasDuplas:
            if (c == u'"')
                estado = Normal;
            saida += c;
            continue;
        case Linha:
            if (c == u'\n')
                estado = Normal;
            saida += c;
            continue;
        case Bloco:
            if (c == u'*' && prox == u'/') {
                saida += QStringLiteral("*/");
                ++i;
                estado = Normal;
                continue;
            }
            saida += c;
            continue;
        case Normal:
            break;
        }
        if (c == u'\'') {
            estado = Aspas;
        } else if (c == u'"') {
            estado = AspasDuplas;
        } else if (c == u'-' && prox == u'-') {
            estado = Linha;
        } else if (c == u'/' && prox == u'*') {
            estado = Bloco;
        } else if (c == u':' && prox == u':') {
            saida += QStringLiteral("::");
            ++i;
            continue;
        } else if (c == u':' && (prox.isLetter() || prox == u'_')) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            nomes << sql.mid(i + 1, j - i - 1);
            saida += u'?';
            i = j - 1;
            continue;
        }
        saida += c;
    }
    if (sqlPosicional)
        *sqlPosicional = saida;
    return nomes;
}

TConexao::TConexao(QString nome, TConfiguracaoConexao configuracao, bool registrarComandos)
    : FNome(std::move(nome)),
      FConfiguracao(std::move(configuracao)),
      FDialeto(TSqlDialect::Para(FConfiguracao)),
      FRegistrarComandos(registrarComandos),
      FEspera(std::make_unique<TEsperaTrava>())
{
}

TConexao::~TConexao()
{
    Fechar();
    QSqlDatabase::removeDatabase(FNome);
}

QSqlDatabase TConexao::Banco() const
{
    return QSqlDatabase::database(FNome, false);
}

bool TConexao::Conectado() const
{
    return QSqlDatabase::contains(FNome) && Banco().isOpen();
}

bool TConexao::Perdida() const
{
    // The PostgreSQL driver tells an open connection by the client library's
    // own state of the session (PQstatus), which turns bad as soon as the
    // library finds the server gone, whatever words it put on the failure.
    // A failure the server marked as the end of the session may come before.
    return FAberta && (FSessaoEncerrada || !Conectado());
}

void TConexao::ExigirAberta(const QString& sql) const
{
    // An SQLite file stays open as long as the connection holds its handle.
    if (FLite)
        return;
    if (Perdida())
        FalharComo(EErroBanco::TTipo::ConexaoPerdida, QStringLiteral("conexão com o servidor perdida"), QString(), sql);
    if (!Conectado())
        throw EErro(kFalhaConexao);
}

// The SQLite file a connection works on, held by a handle of its own. The
// folder removed, or another file put in its place, under a running station:
// the connection would go on writing to a file no other station opens and
// that vanishes when it closes, so nothing may be reported stored there. A
// path-only handle (O_PATH) tells it from the file's count of names, without
// a walk of the path at each commit, and closing it drops none of the locks
// SQLite holds on the file.
struct TArquivoAberto {
    QByteArray Caminho;
    int Descritor = -1;
    bool Perdido = false;  // the last commit was refused for it
    TArquivoAberto() = default;
    TArquivoAberto(const TArquivoAberto&) = delete;
    TArquivoAberto& operator=(const TArquivoAberto&) = delete;
    ~TArquivoAberto()
    {
        if (Descritor >= 0)
            ::close(Descritor);
    }
};

namespace {
bool PerdeuONome(const TArquivoAberto& arquivo)
{
    struct stat st {};
    return ::fstat(arquivo.Descritor, &st) != 0 || st.st_nlink == 0;
}

int ConferirArquivoAoConfirmar(void* contexto)
{
    auto* arquivo = static_cast<TArquivoAberto*>(contexto);
    arquivo->Perdido = PerdeuONome(*arquivo);
    return arquivo->Perdido ? 1 : 0;
}
}  // namespace

void TConexao::ConferirArquivoSQLite(bool aberto) const
{
    // The file itself is never opened here: on Linux closing any handle of a
    // file drops every lock the process holds on it, and this process may
    // already hold SQLite's (the other connection of the data module).
    const QString arquivo = FConfiguracao.DataSource;
    const QFileInfo info(arquivo);
    if (!aberto && !info.exists()) {
        if (FPermitirCriarArquivo)
            return;
        // A missing file is a wrong configuration, not a new empty database.
        const QString detalhe = QStringLiteral("Arquivo do Banco de Dados %1 não encontrado.").arg(arquivo);
        TLoggerSingleton::ObterInstancia().RegistrarLog(detalhe, llError);
        throw EErroConexao(kFalhaConexao, detalhe);
    }
    if (FPermitirCriarArquivo)
        return;
    QString problema;
    if (!aberto) {
        // A folder, a device or a FIFO has no size of its own: it is named
        // for what it is, never called an empty file.
        if (const QString tipo = DescricaoDoTipo(TipoDoCaminho(arquivo)); !tipo.isEmpty())
            problema = QStringLiteral("O caminho %1 é ") + tipo + QStringLiteral(", não um Banco de Dados do programa.");
        else if (info.size() == 0)
            problema = QStringLiteral("O arquivo %1 está vazio: não é um Banco de Dados do programa.");
        // A file with more than one name or none, or a part of a database
        // (its log, its journal): what is written there would be lost.
        else if (const QString recusa = TDestinoGravacao::RecusaParaAbrir(arquivo); !recusa.isEmpty()) {
            const QString mensagem = recusa + QStringLiteral("\nConfira o Data Source do arquivo de conexão.");
            TLoggerSingleton::ObterInstancia().RegistrarLog(mensagem, llError);
            throw EBancoInadequado(mensagem);
        }
    } else if (sqlite3* h = HandleSQLite(Banco())) {
        // SQLite reads the file's header (and writes nothing) to answer.
        if (RelerEsquemaSQLite(h) == SQLITE_NOTADB)
            problema = QStringLiteral("O arquivo %1 não é um Banco de Dados SQLite.");
    }
    if (problema.isEmpty())
        return;
    const QString mensagem = problema.arg(QDir::toNativeSeparators(arquivo)) +
                             QStringLiteral("\nConfira o Data Source do arquivo de conexão ou crie o banco com "
                                            "wms-criarbanco.");
    TLoggerSingleton::ObterInstancia().RegistrarLog(mensagem, llError);
    throw EBancoInadequado(mensagem);
}

void TConexao::Abrir()
{
    Fechar();
    const bool sqlite = EhSQLite();
    QSqlDatabase db = QSqlDatabase::contains(FNome)
                          ? QSqlDatabase::database(FNome, false)
                          : QSqlDatabase::addDatabase(FDialeto->DriverQt(), FNome);
    if (!db.isValid()) {
        const QString detalhe = QStringLiteral("Driver de banco indisponível");
        TLoggerSingleton::ObterInstancia().RegistrarLog(detalhe, llError);
        throw EErroConexao(kFalhaConexao, detalhe);
    }
    if (sqlite) {
        ConferirArquivoSQLite(false);
        db.setDatabaseName(FConfiguracao.DataSource);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FEspera->limiteMs));
    } else {
        db.setHostName(FConfiguracao.DataSource);
        if (FConfiguracao.Porta > 0)
            db.setPort(FConfiguracao.Porta);
        db.setDatabaseName(FConfiguracao.InitialCatalog);
        db.setUserName(FConfiguracao.UserId);
        db.setPassword(FConfiguracao.Password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kEsperaConexaoS));
    }
    QElapsedTimer tentativa;
    tentativa.start();
    if (!db.open()) {
        // What failed in Portuguese, the engine's own words after it (the log,
        // the database tool); the operator is told the cause and what to do.
        QString detalhe;
        QString causa;
        if (sqlite) {
            detalhe = QStringLiteral("O SQLite não abriu o arquivo %1. Resposta do SQLite: %2")
                          .arg(QDir::toNativeSeparators(FConfiguracao.DataSource), TextoErro(db.lastError()));
            causa = QStringLiteral("O arquivo do Banco de Dados %1 não pôde ser aberto.\rConfira se o usuário desta "
                                   "estação pode ler e gravar o arquivo e a pasta dele.")
                        .arg(QDir::toNativeSeparators(FConfiguracao.DataSource));
        } else {
            // Qt's driver keeps none of the server's code: libpq tries once more
            // to learn it, unless the first try already waited the whole limit.
            TDiagnosticoConexao d;
            if (tentativa.elapsed() < qint64(kEsperaConexaoS) * 1000 - 500)
                d = DiagnosticarConexaoPostgreSQL(FConfiguracao, kEsperaConexaoS);
            else
                d.Causa = TCausaConexao::SemResposta;
            detalhe = QStringLiteral("Não foi possível conectar ao servidor %1 (banco %2, usuário %3). Resposta do "
                                     "servidor: %4")
                          .arg(FConfiguracao.DataSource, FConfiguracao.InitialCatalog, FConfiguracao.UserId,
                               TextoErro(db.lastError()));
            if (!d.Sqlstate.isEmpty())
                detalhe += QStringLiteral(" (%1)").arg(d.Sqlstate);
            causa = MensagemDaCausa(d.Causa, FConfiguracao);
        }
        detalhe += FConfiguracao.NotaChavesNaoUsadas();
        causa += FConfiguracao.NotaChavesNaoUsadas().replace(u'\n', u'\r');
        TLoggerSingleton::ObterInstancia().RegistrarLog(detalhe, llError);
        throw EErroConexao(kFalhaConexao, detalhe, causa);
    }
    FAberta = true;
    if (sqlite) {
        TDestinoGravacao::RegistrarBanco(FConfiguracao.DataSource);
        sqlite3* h = HandleSQLite(db);
        FLite = h;
        const QString real = QFileInfo(FConfiguracao.DataSource).canonicalFilePath();
        if (h && !real.isEmpty()) {
            auto arquivo = std::make_unique<TArquivoAberto>();
            arquivo->Caminho = QFile::encodeName(real);
            arquivo->Descritor = ::open(arquivo->Caminho.constData(), O_PATH | O_CLOEXEC);
            if (arquivo->Descritor >= 0) {
                FArquivo = std::move(arquivo);
                sqlite3_commit_hook(h, &ConferirArquivoAoConfirmar, FArquivo.get());
            }
        }
        if (h) {
            sqlite3_create_function_v2(h, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Maiuscula,
                                       nullptr, nullptr, nullptr);
            sqlite3_create_function_v2(h, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Minuscula,
                                       nullptr, nullptr, nullptr);
            sqlite3_busy_handler(h, &EsperarTravaSQLite, FEspera.get());
        }
    } else {
        CalarAvisosDeLiberacao();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET lock_timeout = %1").arg(FEspera->limiteMs));
        // The program and the station in the server's list of sessions, so
        // that whoever looks for the holder of a lock can tell who it is.
        q.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)"));
        q.addBindValue(NomeAplicacaoNoServidor());
        q.exec();
    }
    try {
        if (sqlite)
            ConferirArquivoSQLite(true);
        if (FVerificarAoAbrir)
            FVerificarAoAbrir(*this);
    } catch (...) {
        FecharConexao(false);
        throw;
    }
    QSqlQuery q(db);
    if (const QString diario = FDialeto->SqlModoDiario(); !diario.isEmpty() && !FManterModoDiario)
        q.exec(diario);
    for (const QString& comando : FDialeto->SqlPreparoSessao())
        q.exec(comando);
    // The database tool's upgrade writes nothing before it commits.
    if (!FManterModoDiario)
        RenovarEstatisticasAtrasadas();
}

void TConexao::RenovarEstatisticasAtrasadas()
{
    const QString atrasadas = FDialeto->SqlEstatisticasAtrasadas();
    if (atrasadas.isEmpty())
        return;
    try {
        for (const QString& tabela : FDialeto->TabelasDasEstatisticasAtrasadas())
            if (Escalar(FDialeto->SqlContarTabela(), {{QStringLiteral("pNome"), tabela}}, 0).toInt() == 0)
                return;
        if (Escalar(atrasadas, {}, 0).toInt() == 1)
            ExecutarScript(FDialeto->SqlRenovarEstatisticas());
    } catch (const EErro&) {
        // Another station holds the file: the statistics wait for the next session.
    }
}

void TConexao::DefinirTempoEspera(int milissegundos)
{
    FEspera->limiteMs = qMax(0, milissegundos);
    if (Conectado() && !EhSQLite()) {
        QSqlQuery q(Banco());
        q.exec(QStringLiteral("SET lock_timeout = %1").arg(FEspera->limiteMs));
    }
}

void TConexao::Falhar(const QString& detalhe, const QString& codigo, const QString& sql) const
{
    FalharComo(FDialeto->TipoDoErro(codigo), detalhe, codigo, sql);
}

void TConexao::FalharComo(EErroBanco::TTipo tipo, const QString& detalhe, const QString& codigo,
                          const QString& sql) const
{
    if (FArquivo && FArquivo->Perdido) {
        FArquivo->Perdido = false;
        const QString mensagem =
            QStringLiteral("O arquivo do Banco de Dados %1 foi removido ou substituído enquanto o programa o usava: "
                           "a operação não foi gravada.\nRestaure o arquivo ou confira o Data Source do "
                           "arquivo de conexão e abra o programa novamente.")
                .arg(QDir::toNativeSeparators(QFile::decodeName(FArquivo->Caminho)));
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            QStringLiteral("[%1] %2 | %3").arg(FNome, mensagem, DireitaAparada(sql)), llError);
        throw EBancoInadequado(mensagem);
    }
    const bool registrado = TLoggerSingleton::ObterInstancia().RegistrarLog(
        QStringLiteral("[%1] %2 | %3").arg(FNome, detalhe, DireitaAparada(sql)), llError);
    // The failure came with the session's end: the driver's words (and its
    // code, when it gave one) only say how the library found out.
    if (tipo == EErroBanco::TTipo::ConexaoPerdida || Perdida()) {
        FSessaoEncerrada = true;
        throw EConexaoPerdida(FConfirmando  ? EConexaoPerdida::TMomento::AoConfirmar
                              : FEmTransacao ? EConexaoPerdida::TMomento::EmTransacao
                                             : EConexaoPerdida::TMomento::Fora,
                              detalhe, codigo);
    }
    throw EErroBanco(tipo, detalhe, codigo, registrado);
}

QString TConexao::CodigoDoErro(const QSqlError& e) const
{
    QString codigo = e.nativeErrorCode();
    // SQLite's own code tells a trigger's RAISE from other refusals.
    if (EhSQLite())
        if (FLite && sqlite3_extended_errcode(FLite) != SQLITE_OK)
            codigo = QString::number(sqlite3_extended_errcode(FLite));
    return codigo;
}

void TConexao::Falhar(const QSqlError& e, const QString& sql) const
{
    Falhar(TextoErro(e), CodigoDoErro(e), sql);
}

void TConexao::Fechar()
{
    FecharConexao(true);
}

namespace {
// For the length of an upkeep at the close of a session: another station's
// lock is not waited for.
class TSemEsperarTrava {
public:
    explicit TSemEsperarTrava(TEsperaTrava& espera) : FEspera(espera), FLimite(espera.limiteMs)
    {
        FEspera.limiteMs = 0;
    }
    ~TSemEsperarTrava() { FEspera.limiteMs = FLimite; }
    TSemEsperarTrava(const TSemEsperarTrava&) = delete;
    TSemEsperarTrava& operator=(const TSemEsperarTrava&) = delete;

private:
    TEsperaTrava& FEspera;
    int FLimite;
};
}  // namespace

// Another station holding the file's write lock would keep a closing
// station (or the database tool, its result already printed) waiting out
// the whole busy limit for statistics that can as well wait for a later
// session: the upkeep does not wait for the lock, and is left out, with a
// line in the log, when another station has it.
void TConexao::ManterAoFechar(QSqlDatabase& db)
{
    const QStringList comandos = FDialeto->SqlAoFechar();
    if (comandos.isEmpty())
        return;
    const TSemEsperarTrava semEsperar(*FEspera);
    QSqlQuery q(db);
    for (const QString& comando : comandos) {
        if (q.exec(comando))
            continue;
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            QStringLiteral("[%1] Estatísticas do banco não renovadas ao fechar; ficam para uma próxima sessão. "
                           "Resposta do banco: %2")
                .arg(FNome, TextoErro(q.lastError())),
            llWarn);
        break;
    }
}

// The write-ahead log beside the name belongs to the file this connection
// holds, no longer to the file now under the name (if any): emptied into its
// own file, it is never played into another. Another station still on the
// same file and holding its write lock is not waited for, as with the rest
// of the closing's upkeep: the last station on that file empties the log as
// it closes; the log says so.
void TConexao::EsvaziarDiarioDoArquivoPerdido(QSqlDatabase& db)
{
    const TSemEsperarTrava semEsperar(*FEspera);
    QSqlQuery q(db);
    // The first column is 1 when another connection kept the checkpoint from finishing.
    if (q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && q.next() && q.value(0).toInt() == 0)
        return;
    QString motivo = QStringLiteral("outra estação ainda usa o arquivo e o esvazia quando fechar.");
    if (q.lastError().isValid())
        motivo += QStringLiteral(" Resposta do banco: ") + TextoErro(q.lastError());
    TLoggerSingleton::ObterInstancia().RegistrarLog(
        QStringLiteral("[%1] O diário (-wal) do arquivo removido ou substituído não foi esvaziado ao fechar: %2")
            .arg(FNome, motivo),
        llWarn);
}

void TConexao::FecharConexao(bool ajustar)
{
    // Statements are freed outside a transaction: end it first.
    Desfazer();
    EsquecerPreparadas();
    EsquecerTabelasDeLinhas();
    if (QSqlDatabase::contains(FNome)) {
        QSqlDatabase db = Banco();
        if (db.isOpen() && FArquivo && PerdeuONome(*FArquivo)) {
            EsvaziarDiarioDoArquivoPerdido(db);
            TLoggerSingleton::ObterInstancia().RegistrarLog(
                QStringLiteral("[%1] O arquivo do Banco de Dados %2 foi removido ou substituído enquanto o "
                               "programa o usava.")
                    .arg(FNome, QDir::toNativeSeparators(QFile::decodeName(FArquivo->Caminho))),
                llError);
        }
        if (db.isOpen() && ajustar)
            ManterAoFechar(db);
        // Also a lost session: the driver still holds its client handle.
        db.close();
    }
    FLite = nullptr;
    FEmTransacao = false;
    FAberta = false;
    FSessaoEncerrada = false;
    FArquivo.reset();
}

namespace {
// A statement that stores the values it is given.
bool GuardaValores(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    const QStringView inicio = QStringView(sql).mid(i);
    return inicio.startsWith(u"INSERT", Qt::CaseInsensitive) || inicio.startsWith(u"UPDATE", Qt::CaseInsensitive);
}
}  // namespace

QVariant TConexao::ValorParaBanco(const QVariant& v, bool pGuardar)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    // One rule for every text the program binds, on both engines, checked
    // here so that no save or search can miss it. PostgreSQL refuses a NUL
    // (quoting the statement's other values) where SQLite cuts the text;
    // SQLite takes a leading U+FEFF or U+FFFE for the byte-order mark of the
    // bound text (dropping it, or reading the rest byte-swapped) and reads
    // U+FFFE, U+FFFF and half a surrogate pair back as other characters,
    // where the server keeps "?". What is stored holds no invisible U+FEFF
    // and no control character but tab and line breaks either.
    if (v.metaType().id() == QMetaType::QString && TemCaractereInvalido(v.toString(), pGuardar))
        throw ETextoInvalido();
    // The only date past the year 9999 the program makes is the end of a
    // period that closes on 31/12/9999 (the day after it, bound as "before").
    // Written with five digits it would sort before every stored date on
    // SQLite, where dates are text; "infinity" sorts after all of them there
    // and is PostgreSQL's own date after every date.
    static const QDate kUltimoDia(9999, 12, 31);
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        if (v.toDate() > kUltimoDia)
            return QStringLiteral("infinity");
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        if (v.toDateTime().date() > kUltimoDia)
            return QStringLiteral("infinity");
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Char:
    case QMetaType::QChar:
        return v.toString();
    default:
        return v;
    }
}

TConexao::TPreparado TConexao::PrepararNomeado(const QString& sql, const TParams& params) const
{
    TPreparado p;
    auto marcados = FMarcadores.constFind(sql);
    if (marcados == FMarcadores.constEnd()) {
        if (FMarcadores.size() >= kMaxPreparadas)
            FMarcadores.clear();
        QString posicional;
        QStringList nomes = NomesDosMarcadores(sql, &posicional);
        marcados = FMarcadores.insert(sql, {posicional, nomes});
    }
    p.sql = marcados->first;
    p.nomes = marcados->second;
    const bool guardar = GuardaValores(sql);
    for (const QString& nome : std::as_const(p.nomes)) {
        auto it = params.constFind(nome);
        if (it == params.constEnd()) {
            for (auto j = params.constBegin(); j != params.constEnd(); ++j) {
                QString chave = j.key();
                if (chave.startsWith(u':'))
                    chave.remove(0, 1);
                if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
                    it = j;
                    break;
                }
            }
        }
        if (it == params.constEnd())
            throw EErro(QStringLiteral("Parâmetro '%1' sem valor.").arg(nome));
        p.valores << ValorParaBanco(it.value(), guardar);
    }
    return p;
}

TConexao::TPreparado TConexao::PrepararPosicional(const QString& sql, const QVariantList& valores) const
{
    TPreparado p;
    p.nomes = NomesDosMarcadores(sql, &p.sql);
    if (valores.size() > p.nomes.size())
        throw EErro(QStringLiteral("Foram passados %1 valores para %2 parâmetros.").arg(valores.size()).arg(p.nomes.size()));
    for (qsizetype i = 0; i < p.nomes.size(); ++i)
        p.valores << ValorParaBanco(i < valores.size() ? valores[i] : QVariant(), GuardaValores(sql));
    return p;
}

QSqlQuery& TConexao::Preparada(const QString& sql, bool* nova)
{
    if (nova)
        *nova = false;
    auto it = FPreparadas.find(sql);
    if (it != FPreparadas.end())
        return **it;
    if (FPreparadas.size() >= kMaxPreparadas)
        EsquecerPreparadas();
    auto q = std::make_shared<QSqlQuery>(Banco());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q->prepare(sql)) {
        const QSqlError erro = q->lastError();
        const QString codigo = CodigoDoErro(erro);
        if (FEmTransacao)
            FDescartadas << std::move(q);
        Falhar(TextoErro(erro), codigo, sql);
    }
    if (nova)
        *nova = true;
    return **FPreparadas.insert(sql, std::move(q));
}

void TConexao::EsquecerPreparadas()
{
    for (sqlite3_stmt* st : std::as_const(FComandosSQLite))
        sqlite3_finalize(st);
    FComandosSQLite.clear();
    if (FEmTransacao)
        for (auto& q : FPreparadas)
            FDescartadas << std::move(q);
    FPreparadas.clear();
    LiberarDescartadas();
}

void TConexao::Descartar(const QString& sql)
{
    std::shared_ptr<QSqlQuery> q = FPreparadas.take(sql);
    if (q && FEmTransacao)
        FDescartadas << std::move(q);
}

void TConexao::LiberarDescartadas()
{
    if (!FEmTransacao)
        FDescartadas.clear();
}

bool TConexao::RodarPreparada(QSqlQuery& q, const TPreparado& p)
{
    for (qsizetype i = 0; i < p.valores.size(); ++i)
        q.bindValue(int(i), p.valores[i]);
    return q.exec();
}

QSqlQuery& TConexao::Rodar(const TPreparado& p)
{
    ExigirAberta(p.sql);
    if (FRegistrarComandos)
        RegistrarLogDebug(DireitaAparada(p.sql));
    bool nova = false;
    QSqlQuery* q = &Preparada(p.sql, &nova);
    if (RodarPreparada(*q, p))
        return *q;
    QSqlError erro = q->lastError();
    QString codigo = CodigoDoErro(erro);
    // PostgreSQL refuses to run a statement prepared before the tables or
    // views it reads changed the shape of its result ("cached plan must not
    // change result type"): it is prepared again. Outside a transaction it
    // simply runs again; inside one the transaction is lost, so the
    // operation is refused as busy, to be tried again, and every statement
    // prepared before the change is prepared anew.
    if (!nova && !EhSQLite() && codigo == QLatin1String("0A000")) {
        if (FEmTransacao) {
            EsquecerPreparadas();
            FalharComo(EErroBanco::TTipo::Ocupado, TextoErro(erro), codigo, p.sql);
        }
        Descartar(p.sql);
        q = &Preparada(p.sql, &nova);
        if (RodarPreparada(*q, p))
            return *q;
        erro = q->lastError();
        codigo = CodigoDoErro(erro);
    }
    // Prepared anew next time: a failure may have been the prepared
    // statement itself (its table changed, the session was reset).
    Descartar(p.sql);
    Falhar(TextoErro(erro), codigo, p.sql);
}

TDataPacket TConexao::MontarPacote(const QStringList& nomes, const std::function<bool(QVector<QVariant>&)>& proxima,
                                   const std::function<QMetaType(int)>& tipoSemValor, const TFieldDefs& campos) const
{
    TFieldDefs defs;
    QList<bool> declarado;
    for (const QString& nome : nomes) {
        TFieldDef d;
        d.Name = nome;
        bool achou = false;
        for (const TFieldDef& c : campos)
            if (c.Name.compare(nome, Qt::CaseInsensitive) == 0) {
                d = c;
                achou = true;
                break;
            }
        defs << d;
        declarado << achou;
    }
    TDataPacket pacote(defs);
    // Declared columns take their type as each row is read (one pass over
    // the values, row by row: a report may bring a million of them).
    const int colunas = int(nomes.size());
    for (;;) {
        QVector<QVariant> linha(colunas);
        if (!proxima(linha))
            break;
        for (int i = 0; i < colunas; ++i)
            if (declarado.at(i))
                linha[i] = ConverterValor(linha[i], defs.at(i).DataType);
        pacote.Linhas().append(std::move(linha));
    }
    // Undeclared columns take their type from the first value that is not null.
    auto& cs = pacote.Campos();
    for (int c = 0; c < cs.size(); ++c) {
        if (!declarado[c]) {
            TFieldType tipo = TFieldType::ftUnknown;
            for (const auto& l : pacote.Linhas()) {
                const QVariant& v = l[c];
                if (v.isNull())
                    continue;
                tipo = TipoDoValor(v);
                if (tipo == TFieldType::ftString && EhSQLite())
                    tipo = TipoTextoSQLite(cs[c].Name, v.toString());
                break;
            }
            if (tipo == TFieldType::ftUnknown) {
                tipo = TipoDoValor(QVariant(tipoSemValor(c)));
                if (tipo == TFieldType::ftUnknown)
                    tipo = TFieldType::ftString;
            }
            cs[c].DataType = tipo;
            for (auto& l : pacote.Linhas())
                l[c] = ConverterValor(l[c], tipo);
        }
    }
    return pacote;
}

namespace {
// Ends the run however the reading ends, so the statement holds nothing and
// can run again.
struct TLiberar {
    QSqlQuery& q;
    ~TLiberar() { q.finish(); }
};

// What is bound for a value, as Qt's SQLite driver binds it (the program's
// values come from TConexao::ValorParaBanco): the same text, number or null
// reaches the file whichever way it went.
bool NuloParaOSQLite(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime*>(v.constData())->isValid();
    default: return false;
    }
}

int VincularSQLite(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (NuloParaOSQLite(v))
        return sqlite3_bind_null(st, i);
    auto texto = [&](const QString& t) {
        return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    };
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(st, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QDateTime: return texto(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime: return texto(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString: return texto(*static_cast<const QString*>(v.constData()));
    default: return texto(v.toString());
    }
}

// A column's value as Qt's SQLite driver reads it.
QVariant ValorSQLite(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: {
        const auto* t = static_cast<const QChar*>(sqlite3_column_text16(st, i));
        return QString(t, sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar)));
    }
    }
}

// The type a column of nulls only takes: its declared one, as Qt's driver names it.
QMetaType TipoDeclaradoSQLite(sqlite3_stmt* st, int i)
{
    const char* declarado = sqlite3_column_decltype(st, i);
    if (!declarado || !*declarado)
        return QMetaType();
    const QString t = QString::fromUtf8(declarado).toLower();
    if (t == QLatin1String("integer") || t == QLatin1String("int"))
        return QMetaType::fromType<int>();
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") ||
        t.startsWith(QLatin1String("numeric")))
        return QMetaType::fromType<double>();
    if (t == QLatin1String("blob"))
        return QMetaType::fromType<QByteArray>();
    if (t == QLatin1String("boolean") || t == QLatin1String("bool"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}
}  // namespace

sqlite3_stmt* TConexao::ComandoSQLite(const QString& sql)
{
    if (auto it = FComandosSQLite.constFind(sql); it != FComandosSQLite.constEnd())
        return *it;
    if (FComandosSQLite.size() >= kMaxPreparadas)
        EsquecerPreparadas();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v3(FLite, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, &resto) !=
        SQLITE_OK) {
        sqlite3_finalize(st);
        FalharSQLite(sql);
    }
    if (!st || (resto && !QByteArray(resto).trimmed().isEmpty())) {
        sqlite3_finalize(st);
        Falhar(QStringLiteral("O texto não tem um e só um comando."), QString::number(SQLITE_MISUSE), sql);
    }
    FComandosSQLite.insert(sql, st);
    return st;
}

void TConexao::FalharSQLite(const QString& sql) const
{
    Falhar(QString::fromUtf8(sqlite3_errmsg(FLite)).trimmed(), QString::number(sqlite3_extended_errcode(FLite)), sql);
}

// One run of a statement prepared on SQLite's handle: its values bound and
// its first step taken; reset however the run ends, so that it holds no read
// lock and can run again. The engine prepares it again by itself when the
// schema changed since (another station's upgrade), at the step that reads
// it: its columns are read after that step, never before.
struct TConexao::TRodadaSQLite {
    sqlite3_stmt* st = nullptr;
    int passo = SQLITE_OK;
    explicit TRodadaSQLite(sqlite3_stmt* s, int p = SQLITE_OK) : st(s), passo(p) {}
    TRodadaSQLite(TRodadaSQLite&& o) noexcept : st(std::exchange(o.st, nullptr)), passo(o.passo) {}
    TRodadaSQLite(const TRodadaSQLite&) = delete;
    TRodadaSQLite& operator=(const TRodadaSQLite&) = delete;
    TRodadaSQLite& operator=(TRodadaSQLite&&) = delete;
    ~TRodadaSQLite()
    {
        if (st)
            sqlite3_reset(st);
    }
    bool Linha() const { return passo == SQLITE_ROW; }
};

TConexao::TRodadaSQLite TConexao::RodarSQLite(const TPreparado& p)
{
    ExigirAberta(p.sql);
    if (FRegistrarComandos)
        RegistrarLogDebug(DireitaAparada(p.sql));
    TRodadaSQLite r(ComandoSQLite(p.sql));
    if (sqlite3_bind_parameter_count(r.st) != p.valores.size())
        Falhar(QStringLiteral("Parameter count mismatch"), QString(), p.sql);
    for (qsizetype i = 0; i < p.valores.size(); ++i)
        if (VincularSQLite(r.st, int(i + 1), p.valores[i]) != SQLITE_OK)
            FalharSQLite(p.sql);
    r.passo = sqlite3_step(r.st);
    if (r.passo != SQLITE_ROW && r.passo != SQLITE_DONE)
        FalharSQLite(p.sql);
    return r;
}

int TConexao::RodarAlterando(const TPreparado& p)
{
    if (FLite) {
        const TRodadaSQLite r = RodarSQLite(p);
        return sqlite3_changes(FLite);
    }
    QSqlQuery& q = Rodar(p);
    TLiberar liberar{q};
    return q.numRowsAffected();
}

TDataPacket TConexao::RodarLendo(const TPreparado& p, const TFieldDefs& campos)
{
    if (FLite) {
        TRodadaSQLite r = RodarSQLite(p);
        const int colunas = sqlite3_column_count(r.st);
        QStringList nomes;
        for (int i = 0; i < colunas; ++i)
            nomes << QString::fromUtf8(sqlite3_column_name(r.st, i)).remove(u'"');
        bool primeira = true;
        return MontarPacote(
            nomes,
            [&](QVector<QVariant>& linha) {
                if (!primeira) {
                    r.passo = sqlite3_step(r.st);
                    // A row the engine could not deliver is an error, not the end of the rows.
                    if (r.passo != SQLITE_ROW && r.passo != SQLITE_DONE)
                        FalharSQLite(p.sql);
                }
                primeira = false;
                if (!r.Linha())
                    return false;
                for (int i = 0; i < colunas; ++i)
                    linha[i] = ValorSQLite(r.st, i);
                return true;
            },
            [&](int c) { return TipoDeclaradoSQLite(r.st, c); }, campos);
    }
    QSqlQuery& q = Rodar(p);
    TLiberar liberar{q};
    const QSqlRecord rec = q.record();
    QStringList nomes;
    for (int i = 0; i < rec.count(); ++i)
        nomes << rec.fieldName(i);
    return MontarPacote(
        nomes,
        [&](QVector<QVariant>& linha) {
            if (!q.next()) {
                if (q.lastError().isValid())
                    Falhar(q.lastError(), q.lastQuery());
                return false;
            }
            for (int i = 0; i < linha.size(); ++i)
                linha[i] = q.value(i);
            return true;
        },
        [&](int c) { return rec.field(c).metaType(); }, campos);
}

int TConexao::Executar(const QString& sql, const TParams& params)
{
    return RodarAlterando(PrepararNomeado(sql, params));
}

TDataPacket TConexao::Consultar(const QString& sql, const TParams& params, const TFieldDefs& campos)
{
    return RodarLendo(PrepararNomeado(sql, params), campos);
}

QVariant TConexao::Escalar(const QString& sql, const TParams& params, const QVariant& padrao)
{
    const TPreparado p = PrepararNomeado(sql, params);
    if (FLite) {
        const TRodadaSQLite r = RodarSQLite(p);
        if (r.Linha() && sqlite3_column_count(r.st) > 0 && sqlite3_column_type(r.st, 0) != SQLITE_NULL)
            return ValorSQLite(r.st, 0);
        return padrao;
    }
    QSqlQuery& q = Rodar(p);
    TLiberar liberar{q};
    if (q.next() && !q.value(0).isNull())
        return q.value(0);
    return padrao;
}

int TConexao::ExecutarPosicional(const QString& sql, const QVariantList& valores)
{
    return RodarAlterando(PrepararPosicional(sql, valores));
}

TDataPacket TConexao::ConsultarPosicional(const QString& sql, const QVariantList& valores)
{
    return RodarLendo(PrepararPosicional(sql, valores), {});
}

void TConexao::EsquecerTabelasDeLinhas()
{
    for (const TTabelaDeLinhas& t : std::as_const(FTabelasDeLinhas)) {
        sqlite3_finalize(t.Limpar);
        sqlite3_finalize(t.Inserir);
    }
    FTabelasDeLinhas.clear();
}

QString TConexao::CarregarLinhas(const QList<QVariantList>& linhas, int colunas)
{
    QString criar = FDialeto->SqlTabelaDeLinhas(colunas);
    sqlite3* h = criar.isEmpty() ? nullptr : FLite;
    if (!h)
        return QString();
    const QString tabela = QStringLiteral("temp.wms_linhas_%1").arg(colunas);
    auto preparar = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            Falhar(QString::fromUtf8(sqlite3_errmsg(h)), QString::number(sqlite3_extended_errcode(h)), sql);
        }
        return st;
    };
    auto rodar = [&](sqlite3_stmt* st) {
        const int r = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (r != SQLITE_DONE)
            Falhar(QString::fromUtf8(sqlite3_errmsg(h)), QString::number(sqlite3_extended_errcode(h)),
                   QString::fromUtf8(sqlite3_sql(st)));
    };
    TTabelaDeLinhas& t = FTabelasDeLinhas[colunas];
    // Emptied first. A transaction undone takes a table it made with it: the
    // table is then made again.
    if (t.Limpar) {
        const bool limpou = sqlite3_step(t.Limpar) == SQLITE_DONE;
        sqlite3_reset(t.Limpar);
        if (limpou)
            criar.clear();
    }
    if (!criar.isEmpty()) {
        sqlite3_finalize(t.Limpar);
        sqlite3_finalize(t.Inserir);
        t = {};
        ExecutarDireto(criar);
        t.Limpar = preparar(QStringLiteral("DELETE FROM ") + tabela);
        QString inserir = QStringLiteral("INSERT INTO %1 VALUES (?").arg(tabela);
        for (int i = 0; i < colunas; ++i)
            inserir += QStringLiteral(", ?");
        t.Inserir = preparar(inserir + u')');
        rodar(t.Limpar);
    }
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QVariantList& linha = linhas[n];
        sqlite3_bind_int64(t.Inserir, 1, n);
        for (int i = 0; i < colunas && i < linha.size(); ++i) {
            const QVariant& v = linha[i];
            if (v.isNull()) {
                sqlite3_bind_null(t.Inserir, i + 2);
            } else if (v.typeId() == QMetaType::QString) {
                const QByteArray texto = v.toString().toUtf8();
                sqlite3_bind_text(t.Inserir, i + 2, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(t.Inserir, i + 2, v.toLongLong());
            }
        }
        rodar(t.Inserir);
    }
    return tabela;
}

void TConexao::ExecutarDireto(const QString& sql)
{
    ExigirAberta(sql);
    if (FRegistrarComandos)
        RegistrarLogDebug(DireitaAparada(sql));
    // SQLite runs a transaction's own statements straight on its handle,
    // nothing to read back; those that begin and end transactions (a few
    // texts, run for every operation) are kept prepared.
    if (FLite) {
        if (sqlite3_stmt* st = FComandosSQLite.value(sql)) {
            const TRodadaSQLite r{st, sqlite3_step(st)};
            if (r.passo != SQLITE_DONE)
                FalharSQLite(sql);
            return;
        }
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* resto = nullptr;
        if (sqlite3_prepare_v3(FLite, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, &resto) ==
                SQLITE_OK &&
            st && sqlite3_stmt_readonly(st) && sqlite3_column_count(st) == 0 &&
            (!resto || QByteArray(resto).trimmed().isEmpty()) &&
            FComandosSQLite.size() < kMaxPreparadas) {
            FComandosSQLite.insert(sql, st);
            ExecutarDireto(sql);
            return;
        }
        sqlite3_finalize(st);
        if (sqlite3_exec(FLite, utf8.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            FalharSQLite(sql);
        return;
    }
    QSqlQuery q(Banco());
    if (!q.exec(sql))
        Falhar(q.lastError(), sql);
}

void TConexao::AjustarSessao(const QString& comando)
{
    ExecutarDireto(comando);
}

void TConexao::ExecutarScript(const QString& script)
{
    ExigirAberta(QStringLiteral("(script)"));
    const QString texto = FDialeto->SubstituirTokens(script);
    // A script may change the tables the prepared statements were planned on.
    EsquecerPreparadas();
    if (EhSQLite()) {
        sqlite3* h = HandleSQLite(Banco());
        if (!h)
            throw EErro(kFalhaConexao);
        char* erro = nullptr;
        const QByteArray utf8 = texto.toUtf8();
        if (sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(erro ? erro : "erro no script");
            sqlite3_free(erro);
            Falhar(msg, QString::number(sqlite3_errcode(h)), QStringLiteral("(script)"));
        }
        return;
    }
    for (const QString& comando : DividirScript(texto)) {
        QSqlQuery q(Banco());
        if (!q.exec(comando))
            Falhar(q.lastError(), comando.trimmed().left(200));
    }
}

void TConexao::IniciarTransacao()
{
    if (FEmTransacao)
        throw EErro(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    ExecutarDireto(FDialeto->SqlIniciarTransacao());
    FEmTransacao = true;
}

void TConexao::Confirmar()
{
    if (!FEmTransacao)
        return;
    FEmTransacao = false;
    // Whether the commit succeeds or not, the transaction is over.
    struct TAoFim {
        TConexao* c;
        ~TAoFim()
        {
            c->FConfirmando = false;
            c->LiberarDescartadas();
        }
    } aoFim{this};
    FConfirmando = true;
    ExecutarDireto(QStringLiteral("COMMIT"));
}

void TConexao::Desfazer()
{
    if (!FEmTransacao)
        return;
    FEmTransacao = false;
    try {
        ExecutarDireto(QStringLiteral("ROLLBACK"));
    } catch (const EErro& e) {
        // A rollback that fails leaves nothing to undo; the caller's error is what matters.
        TLoggerSingleton::ObterInstancia().RegistrarLog(e.Mensagem(), llError);
    }
    LiberarDescartadas();
}

void TConexao::CriarPontoSalvamento(const QString& nome)
{
    ExecutarDireto(QStringLiteral("SAVEPOINT ") + nome);
}

void TConexao::LiberarPontoSalvamento(const QString& nome)
{
    ExecutarDireto(QStringLiteral("RELEASE SAVEPOINT ") + nome);
}

void TConexao::VoltarAoPontoSalvamento(const QString& nome)
{
    ExecutarDireto(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
}

void TConexao::BloquearTabela(const QString& tabela)
{
    const QString sql = FDialeto->SqlBloquearTabela(tabela);
    if (!sql.isEmpty())
        ExecutarDireto(sql);
}
