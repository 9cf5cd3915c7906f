#include "core/uCriadorBanco.h"

#include "core/uErro.h"

#include <QFile>
#include <QRegularExpression>
#include <vector>

static void IniciarRecursos()
{
    // The schema files are compiled into this static library; a static
    // library's resources must be registered by hand.
    static const bool iniciado = [] {
        Q_INIT_RESOURCE(db);
        return true;
    }();
    (void)iniciado;
}

QString TCriadorBanco::LerRecurso(const QString& nome)
{
    IniciarRecursos();
    QFile f(QStringLiteral(":/db/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw EErro(QStringLiteral("Arquivo de esquema %1 não encontrado.").arg(nome));
    return QString::fromUtf8(f.readAll());
}

namespace {
// The drop statements for what the schema files create, views and routines
// first, then the tables in reverse order of creation (dependents first).
QStringList ComandosApagar(const QStringList& scripts)
{
    static const QRegularExpression re(
        QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?(TABLE|VIEW|FUNCTION)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList visoes, tabelas;
    for (const QString& script : scripts) {
        auto it = re.globalMatch(script);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString tipo = m.captured(1).toUpper();
            const QString nome = m.captured(2);
            if (tipo == QLatin1String("TABLE"))
                tabelas.prepend(QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(nome));
            else if (tipo == QLatin1String("VIEW"))
                visoes << QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(nome);
            else
                visoes << QStringLiteral("DROP FUNCTION IF EXISTS %1 CASCADE").arg(nome);
        }
    }
    return visoes + tabelas;
}
}  // namespace

void TCriadorBanco::VerificarServidor(TConexao& conexao)
{
    if (conexao.EhSQLite())
        return;
    const TDataPacket p = conexao.Consultar(
        QStringLiteral("SELECT current_database() AS Banco, pg_encoding_to_char(encoding) AS Codificacao, "
                       "datctype AS TipoCaractere FROM pg_database WHERE datname = current_database()"));
    const QString banco = p.Valor(0, QStringLiteral("Banco")).toString();
    const QString codificacao = p.Valor(0, QStringLiteral("Codificacao")).toString();
    if (codificacao.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
        throw EErro(QStringLiteral("O banco %1 usa a codificação %2; o programa exige UTF8.\n"
                                   "Crie o banco com ENCODING 'UTF8'.")
                        .arg(banco, codificacao));
    // The program compares names through upper(): the server must fold accents.
    const QString amostra = QStringLiteral("ação é ü");
    const QString maiuscula =
        conexao.Escalar(QStringLiteral("SELECT upper(CAST(:pTexto AS VARCHAR(20)))"), {{QStringLiteral("pTexto"), amostra}})
            .toString();
    if (maiuscula != amostra.toUpper())
        throw EErro(QStringLiteral("O banco %1 tem o tipo de caractere (LC_CTYPE) %2, que não converte letras "
                                   "acentuadas: as pesquisas sem distinção de maiúsculas e minúsculas não achariam "
                                   "nomes acentuados.\nCrie o banco com um LC_CTYPE UTF-8 (por exemplo "
                                   "pt_BR.UTF-8 ou C.UTF-8).")
                        .arg(banco, p.Valor(0, QStringLiteral("TipoCaractere")).toString()));
}

void TCriadorBanco::Criar(TConexao& conexao, bool comDemo, bool substituir)
{
    const QString rotinas = conexao.EhSQLite() ? QStringLiteral("sqlite/routines.sql")
                                               : QStringLiteral("postgresql/routines.sql");
    QStringList arquivos{QStringLiteral("schema.sql"), QStringLiteral("views.sql"), rotinas, QStringLiteral("seed.sql")};
    if (comDemo)
        arquivos << QStringLiteral("demo.sql");
    QStringList apagar;
    // An SQLite database is replaced by removing its file (the tool does).
    if (substituir && !conexao.EhSQLite()) {
        QStringList scripts;
        for (const QString& a : arquivos)
            scripts << LerRecurso(a);
        apagar = ComandosApagar(scripts);
    }
    conexao.IniciarTransacao();
    try {
        if (!apagar.isEmpty())
            conexao.ExecutarScript(apagar.join(QStringLiteral(";\n")));
        for (const QString& a : arquivos)
            conexao.ExecutarScript(LerRecurso(a));
        conexao.Confirmar();
    } catch (...) {
        conexao.Desfazer();
        throw;
    }
    // The demonstration rows are there to be searched and reported on at once.
    if (comDemo)
        conexao.ExecutarScript(conexao.Dialeto().SqlEstatisticasCompletas());
}

int TCriadorBanco::Versao(TConexao& conexao)
{
    // Asked first, so that an empty database is no error in the log.
    const bool temTabela =
        conexao.Escalar(conexao.Dialeto().SqlContarTabela(), {{QStringLiteral("pNome"), QStringLiteral("tbversaobanco")}}, 0)
            .toInt() > 0;
    if (!temTabela)
        return 0;
    return conexao.Escalar(QStringLiteral("SELECT MAX(nrVersao) FROM tbVersaoBanco"), {}, 0).toInt();
}

namespace {
// What each schema version adds to the one before; schema.sql creates the
// latest directly. Every statement may run again without harm.
struct TPassoVersao {
    int Versao;
    const char* Descricao;
    std::vector<const char*> Comandos;
    // Views re-created as views.sql defines them now.
    std::vector<const char*> Visoes = {};
};

// The statement of views.sql that creates the view: from its CREATE VIEW to
// the semicolon that ends a line.
QString DefinicaoDaVisao(const QString& nome)
{
    static const QString script = TCriadorBanco::LerRecurso(QStringLiteral("views.sql"));
    const QRegularExpression re(QStringLiteral("CREATE\\s+VIEW\\s+%1\\s+AS\\b.*?;[ \\t]*(?:\\r?\\n|$)").arg(nome),
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(script);
    if (!m.hasMatch())
        throw EErro(QStringLiteral("Visão %1 não encontrada no esquema.").arg(nome));
    return m.captured(0);
}

const std::vector<TPassoVersao>& Passos()
{
    static const std::vector<TPassoVersao> passos{
        {2,
         "Índices dos relatórios do recebimento",
         {"CREATE INDEX IF NOT EXISTS ixEntradaLoteInicio ON tbEntradaLote (cdEntrada, DtConfIni, HrInicio)",
          "CREATE INDEX IF NOT EXISTS ixEntradaLoteConfIni ON tbEntradaLote (DtConfIni)",
          "CREATE INDEX IF NOT EXISTS ixEntradaConferenciaLoteInicio "
          "ON tbEntradaConferenciaLote (cdEntrada, DtConfIni, HrInicio)"}},
        {3,
         "Lotes divergentes lidos por entrada",
         {"CREATE INDEX IF NOT EXISTS ixLoteProdutoNomeMaiusculo ON tbLote (cdProduto, UPPER(nmLote))"},
         {"vwEntradaLotesDivergentes"}},
    };
    return passos;
}
}  // namespace

int TCriadorBanco::VersaoAtual()
{
    return Passos().back().Versao;
}

bool TCriadorBanco::Atualizar(TConexao& conexao)
{
    const int atual = Versao(conexao);
    if (atual <= 0 || atual >= VersaoAtual())
        return false;
    bool aplicado = false;
    for (const TPassoVersao& passo : Passos()) {
        if (passo.Versao <= atual)
            continue;
        conexao.IniciarTransacao();
        try {
            // Stations starting together upgrade one after the other; a later
            // one finds the step already applied.
            conexao.BloquearTabela(QStringLiteral("tbVersaoBanco"));
            if (Versao(conexao) >= passo.Versao) {
                conexao.Confirmar();
                continue;
            }
            // Definitions are not prepared statements on the server: run as a script.
            for (const char* comando : passo.Comandos)
                conexao.ExecutarScript(QString::fromUtf8(comando));
            for (const char* visao : passo.Visoes) {
                const QString nome = QString::fromUtf8(visao);
                conexao.ExecutarScript(QStringLiteral("DROP VIEW IF EXISTS ") + nome);
                conexao.ExecutarScript(DefinicaoDaVisao(nome));
            }
            conexao.Executar(QStringLiteral("INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao) "
                                            "VALUES (:pVersao, CURRENT_TIMESTAMP, :pDescricao)"),
                             {{QStringLiteral("pVersao"), passo.Versao},
                              {QStringLiteral("pDescricao"), QString::fromUtf8(passo.Descricao)}});
            conexao.Confirmar();
            aplicado = true;
        } catch (...) {
            conexao.Desfazer();
            throw;
        }
    }
    // New indexes are only chosen well with statistics of the data they cover.
    if (aplicado)
        conexao.ExecutarScript(conexao.Dialeto().SqlEstatisticasCompletas());
    return aplicado;
}
