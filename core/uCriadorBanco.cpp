#include "core/uCriadorBanco.h"

#include "core/platform/uCaminho.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uLotesDivergentes.h"
#include "core/uMarcasAlteracao.h"
#include "core/uTransacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
// What the schema files create, in order of creation.
struct TObjetosEsquema {
    QStringList Tabelas, Visoes, Rotinas;
};

TObjetosEsquema ObjetosDosScripts(const QStringList& scripts)
{
    static const QRegularExpression re(
        QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?(TABLE|VIEW|FUNCTION)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    TObjetosEsquema o;
    for (const QString& script : scripts) {
        auto it = re.globalMatch(script);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString tipo = m.captured(1).toUpper();
            QStringList& lista = tipo == QLatin1String("TABLE") ? o.Tabelas
                                 : tipo == QLatin1String("VIEW") ? o.Visoes
                                                                 : o.Rotinas;
            if (!lista.contains(m.captured(2), Qt::CaseInsensitive))
                lista << m.captured(2);
        }
    }
    return o;
}

// The drop statements for what the schema files create, without CASCADE, so
// that nothing of another system goes with them: views first, later ones
// before the earlier ones they may read, then the tables in reverse order of
// creation (dependents first; their triggers go with them), then routines.
// With emCascata (only in a transaction that is undone) what depends on them
// goes too.
QStringList ComandosApagar(const TObjetosEsquema& o, bool emCascata = false)
{
    const QString cascata = emCascata ? QStringLiteral(" CASCADE") : QString();
    QStringList comandos;
    for (auto v = o.Visoes.crbegin(); v != o.Visoes.crend(); ++v)
        comandos << QStringLiteral("DROP VIEW IF EXISTS %1").arg(*v) + cascata;
    for (auto t = o.Tabelas.crbegin(); t != o.Tabelas.crend(); ++t)
        comandos << QStringLiteral("DROP TABLE IF EXISTS %1").arg(*t) + cascata;
    for (const QString& r : o.Rotinas)
        comandos << QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(r) + cascata;
    return comandos;
}

QString ListaMinuscula(const QStringList& nomes)
{
    return nomes.join(u',').toLower();
}

QStringList Textos(const TDataPacket& p)
{
    QStringList t;
    for (int i = 0; i < p.RecordCount(); ++i)
        t << p.Valor(i, 0).toString();
    return t;
}

// PostgreSQL: objects of other systems that depend on the program's tables,
// views, their types and sequences, or its routines (views, materialized
// views, keys of other tables, triggers and routines), which DROP would
// either refuse or, with CASCADE, take along.
QStringList DependentesDeOutros(TConexao& conexao, const TObjetosEsquema& o)
{
    const QString sql = QStringLiteral(R"SQL(
WITH rel AS (
    SELECT c.oid, c.reltype FROM pg_class c
     WHERE c.relnamespace = CAST(current_schema() AS regnamespace)
       AND c.relname = ANY (string_to_array(:pRelacoes, ','))
), nosso AS (
    SELECT oid FROM rel
    UNION
    SELECT d.objid FROM pg_depend d
     WHERE d.classid = CAST('pg_class' AS regclass) AND d.refclassid = CAST('pg_class' AS regclass)
       AND d.deptype IN ('a', 'i') AND d.refobjid IN (SELECT oid FROM rel)
), rotina AS (
    SELECT p.oid FROM pg_proc p
     WHERE p.pronamespace = CAST(current_schema() AS regnamespace)
       AND lower(p.proname) = ANY (string_to_array(:pRotinas, ','))
)
SELECT DISTINCT
       CASE WHEN d.classid = CAST('pg_rewrite' AS regclass)
            THEN (SELECT CASE c.relkind WHEN 'm' THEN 'materialized view ' ELSE 'view ' END
                         || CAST(CAST(c.oid AS regclass) AS TEXT)
                    FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class WHERE r.oid = d.objid)
            ELSE pg_describe_object(d.classid, d.objid, 0) END AS Objeto
  FROM pg_depend d
 WHERE d.deptype = 'n'
   AND ((d.refclassid = CAST('pg_class' AS regclass) AND d.refobjid IN (SELECT oid FROM nosso))
     OR (d.refclassid = CAST('pg_proc' AS regclass) AND d.refobjid IN (SELECT oid FROM rotina))
     OR (d.refclassid = CAST('pg_type' AS regclass) AND d.refobjid IN (SELECT reltype FROM rel)))
   AND NOT (d.classid = CAST('pg_class' AS regclass) AND d.objid IN (SELECT oid FROM nosso))
   AND NOT (d.classid = CAST('pg_proc' AS regclass) AND d.objid IN (SELECT oid FROM rotina))
   AND NOT (d.classid = CAST('pg_rewrite' AS regclass)
            AND EXISTS (SELECT 1 FROM pg_rewrite r WHERE r.oid = d.objid AND r.ev_class IN (SELECT oid FROM rel)))
   AND NOT (d.classid = CAST('pg_constraint' AS regclass)
            AND EXISTS (SELECT 1 FROM pg_constraint k WHERE k.oid = d.objid AND k.conrelid IN (SELECT oid FROM rel)))
   AND NOT (d.classid = CAST('pg_trigger' AS regclass)
            AND EXISTS (SELECT 1 FROM pg_trigger t WHERE t.oid = d.objid AND t.tgrelid IN (SELECT oid FROM rel)))
   AND NOT (d.classid = CAST('pg_attrdef' AS regclass)
            AND EXISTS (SELECT 1 FROM pg_attrdef a WHERE a.oid = d.objid AND a.adrelid IN (SELECT oid FROM rel)))
 ORDER BY 1)SQL");
    return Textos(conexao.Consultar(sql, {{QStringLiteral("pRelacoes"), ListaMinuscula(o.Tabelas + o.Visoes)},
                                          {QStringLiteral("pRotinas"), ListaMinuscula(o.Rotinas)}}));
}

// PostgreSQL: what sits on the program's tables and goes with them: indexes,
// keys, triggers, rules, row-security policies (and row security itself),
// statistics objects, publication membership, grants to roles other than the
// owner, columns and comments. DROP TABLE takes them along even without
// CASCADE, so those of another system are found by comparing before and after
// the tables are made again from the schema files.
QStringList AnexosDasTabelas(TConexao& conexao, const TObjetosEsquema& o)
{
    const QString sql = QStringLiteral(R"SQL(
WITH rel AS (
    SELECT c.oid, c.relowner, c.relacl, c.relrowsecurity, c.relforcerowsecurity,
           CAST(CAST(c.oid AS regclass) AS TEXT) AS nome
      FROM pg_class c
     WHERE c.relnamespace = CAST(current_schema() AS regnamespace) AND c.relkind IN ('r', 'p')
       AND c.relname = ANY (string_to_array(:pTabelas, ','))
), coluna AS (
    SELECT r.nome, r.relowner, a.attnum, a.attname, a.attacl
      FROM rel r JOIN pg_attribute a ON a.attrelid = r.oid
     WHERE a.attnum > 0 AND NOT a.attisdropped
)
SELECT 'index ' || CAST(CAST(i.indexrelid AS regclass) AS TEXT) AS Objeto
  FROM pg_index i WHERE i.indrelid IN (SELECT oid FROM rel)
UNION
SELECT 'constraint ' || k.conname || ' on table ' || CAST(CAST(k.conrelid AS regclass) AS TEXT)
  FROM pg_constraint k WHERE k.conrelid IN (SELECT oid FROM rel)
UNION
SELECT 'trigger ' || t.tgname || ' on table ' || CAST(CAST(t.tgrelid AS regclass) AS TEXT)
  FROM pg_trigger t WHERE NOT t.tgisinternal AND t.tgrelid IN (SELECT oid FROM rel)
UNION
SELECT 'rule ' || r.rulename || ' on table ' || CAST(CAST(r.ev_class AS regclass) AS TEXT)
  FROM pg_rewrite r WHERE r.rulename <> '_RETURN' AND r.ev_class IN (SELECT oid FROM rel)
UNION
SELECT 'policy ' || p.polname || ' on table ' || CAST(CAST(p.polrelid AS regclass) AS TEXT)
  FROM pg_policy p WHERE p.polrelid IN (SELECT oid FROM rel)
UNION
SELECT 'row level security on table ' || r.nome FROM rel r WHERE r.relrowsecurity OR r.relforcerowsecurity
UNION
SELECT 'statistics object ' || s.stxname || ' on table ' || CAST(CAST(s.stxrelid AS regclass) AS TEXT)
  FROM pg_statistic_ext s WHERE s.stxrelid IN (SELECT oid FROM rel)
UNION
SELECT 'publication ' || b.pubname || ' of table ' || CAST(CAST(p.prrelid AS regclass) AS TEXT)
  FROM pg_publication_rel p JOIN pg_publication b ON b.oid = p.prpubid WHERE p.prrelid IN (SELECT oid FROM rel)
UNION
SELECT 'grant ' || a.privilege_type || ' on table ' || r.nome || ' to '
       || CASE a.grantee WHEN 0 THEN 'public' ELSE pg_get_userbyid(a.grantee) END
  FROM rel r, aclexplode(r.relacl) a WHERE a.grantee <> r.relowner
UNION
SELECT 'grant ' || a.privilege_type || ' (' || c.attname || ') on table ' || c.nome || ' to '
       || CASE a.grantee WHEN 0 THEN 'public' ELSE pg_get_userbyid(a.grantee) END
  FROM coluna c, aclexplode(c.attacl) a WHERE a.grantee <> c.relowner
UNION
SELECT 'column ' || c.attname || ' of table ' || c.nome FROM coluna c
UNION
SELECT 'comment on ' || CASE WHEN d.objsubid = 0 THEN 'table ' || r.nome
                             ELSE 'column ' || r.nome || '.' || (SELECT c.attname FROM coluna c
                                                                  WHERE c.nome = r.nome AND c.attnum = d.objsubid) END
  FROM pg_description d JOIN rel r ON r.oid = d.objoid
 WHERE d.classoid = CAST('pg_class' AS regclass)
ORDER BY 1)SQL");
    QStringList anexos =
        Textos(conexao.Consultar(sql, {{QStringLiteral("pTabelas"), ListaMinuscula(o.Tabelas)}}));
    for (QString& a : anexos)
        a = a.toLower();
    return anexos;
}

[[noreturn]] void RecusarSubstituir(const QStringList& objetos)
{
    throw EErro(QStringLiteral("O esquema não foi substituído: estes objetos de outros sistemas dependem das "
                               "tabelas, visões ou rotinas do programa, ou estão nelas, e seriam apagados com "
                               "elas:\n  %1\n"
                               "Remova-os ou mude-os antes de substituir o esquema. Nada foi alterado.")
                    .arg(objetos.join(QStringLiteral("\n  "))));
}

// The upgrade drops the program's views and makes them again: a view of
// another system built on one of them would stop it with the server's words.
void RecusarAtualizarSeOutrosDependemDasVisoes(TConexao& conexao, const QStringList& visoes)
{
    // SQLite keeps no record of what depends on a view: nothing to ask.
    if (conexao.EhSQLite())
        return;
    TObjetosEsquema o;
    o.Visoes = visoes;
    const QStringList dependentes = DependentesDeOutros(conexao, o);
    if (dependentes.isEmpty())
        return;
    throw EErro(QStringLiteral("O esquema não foi atualizado: estes objetos de outros sistemas dependem das visões do "
                               "programa, que a atualização apaga e cria de novo:\n  %1\n"
                               "Remova-os ou mude-os antes de atualizar o esquema. Nada foi alterado.")
                    .arg(dependentes.join(QStringLiteral("\n  "))));
}

QString NomeDoBanco(const TConexao& conexao)
{
    return conexao.EhSQLite() ? conexao.Configuracao().DataSource
                              : conexao.Dialeto().DescricaoServidor(conexao.Configuracao());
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

namespace {
// PostgreSQL: the program creates and reads its tables in the first schema of
// the role's search_path. Refused before anything is written: no schema of
// the search_path exists, the role may not create tables in the first one,
// the program's tables sit in a later one (another schema put before the
// program's), or the first one holds tables of the program's names that are
// not the program's schema.
void VerificarEsquemaDeCriacao(TConexao& conexao, const TObjetosEsquema& objetos, bool substituir)
{
    const TDataPacket p = conexao.Consultar(QStringLiteral(
        "SELECT current_schema() AS Esquema, current_user AS Usuario, current_setting('search_path') AS Caminho, "
        "current_database() AS Banco, CASE WHEN current_schema() IS NULL THEN false "
        "ELSE has_schema_privilege(current_schema(), 'CREATE') END AS PodeCriar"));
    const QString esquema = p.Valor(0, QStringLiteral("Esquema")).toString();
    const QString usuario = p.Valor(0, QStringLiteral("Usuario")).toString();
    const QString caminho = p.Valor(0, QStringLiteral("Caminho")).toString();
    const QString banco = p.Valor(0, QStringLiteral("Banco")).toString();
    const QString corrigir =
        QStringLiteral("O esquema do programa tem de ser o primeiro do search_path do usuário e um em que ele cria "
                       "tabelas (o seu próprio, ou public num banco de que é dono): corrija com ALTER ROLE %1 SET "
                       "search_path = <esquema do programa>, ... e rode de novo. Nada foi alterado.")
            .arg(usuario);
    if (esquema.isEmpty())
        throw EErro(QStringLiteral("Nenhum esquema do search_path do usuário %1 (%2) existe no banco %3: o programa "
                                   "cria as suas tabelas no primeiro deles.\n%4")
                        .arg(usuario, caminho, banco, corrigir));
    const TDataPacket outros = conexao.Consultar(
        QStringLiteral("SELECT n.nspname AS Esquema, string_agg(c.relname, ', ' ORDER BY c.relname) AS Tabelas "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p') AND c.relname = ANY (string_to_array(:pTabelas, ',')) "
                       "AND n.nspname = ANY (current_schemas(false)) "
                       "GROUP BY n.nspname ORDER BY array_position(current_schemas(false), n.nspname)"),
        {{QStringLiteral("pTabelas"), ListaMinuscula(objetos.Tabelas)}});
    for (int i = 0; i < outros.RecordCount(); ++i) {
        const QString onde = outros.Valor(i, QStringLiteral("Esquema")).toString();
        const QString tabelas = outros.Valor(i, QStringLiteral("Tabelas")).toString();
        if (onde != esquema)
            throw EErro(QStringLiteral("O search_path do usuário %1 (%2) põe o esquema %3 antes do esquema %4, que "
                                       "já tem tabelas do programa (%5): o programa criaria outras no esquema %3.\n%6")
                            .arg(usuario, caminho, esquema, onde, tabelas, corrigir));
        if (!substituir && !tabelas.split(QStringLiteral(", ")).contains(QLatin1String("tbversaobanco")))
            throw EErro(QStringLiteral("O esquema %1 do banco %2 já tem tabelas com os nomes das do programa (%3), "
                                       "mas não o esquema do programa (tbVersaoBanco): são de outro sistema ou de "
                                       "uma criação que não terminou.\nCrie o banco num esquema sem essas tabelas, "
                                       "ou apague-as. Nada foi alterado.")
                            .arg(esquema, banco, tabelas));
    }
    if (!p.Valor(0, QStringLiteral("PodeCriar")).toBool())
        throw EErro(QStringLiteral("O usuário %1 não pode criar tabelas no esquema %2, o primeiro do seu search_path "
                                   "(%3), onde o programa cria as suas.\n%4")
                        .arg(usuario, esquema, caminho, corrigir));
}
}  // namespace

void TCriadorBanco::Criar(TConexao& conexao, bool comDemo, bool substituir)
{
    QStringList arquivos{QStringLiteral("schema.sql"), QStringLiteral("views.sql"), conexao.Dialeto().ArquivoRotinas(),
                         QStringLiteral("seed.sql")};
    if (comDemo)
        arquivos << QStringLiteral("demo.sql");
    QStringList scripts;
    for (const QString& a : arquivos)
        scripts << LerRecurso(a);
    // Beside the routines, before any receipt is written.
    scripts.insert(3, LotesDivergentes::SqlGatilhos());
    scripts.insert(4, MarcasAlteracao::SqlGatilhos());
    // An SQLite database is replaced by removing its file (the tool does).
    const bool apagar = substituir && !conexao.EhSQLite();
    TObjetosEsquema objetos;
    if (!conexao.EhSQLite()) {
        objetos = ObjetosDosScripts(scripts);
        VerificarEsquemaDeCriacao(conexao, objetos, substituir);
    }
    conexao.IniciarTransacao();
    try {
        QStringList anexos;
        QStringList dependentes;
        if (apagar) {
            dependentes = DependentesDeOutros(conexao, objetos);
            anexos = AnexosDasTabelas(conexao, objetos);
            // Objects of other systems that depend on the program's stop the
            // replacement; the rest of the trial still runs (they go with
            // CASCADE, in this transaction that is then undone), so that one
            // refusal names everything of other systems at once.
            try {
                conexao.ExecutarScript(
                    ComandosApagar(objetos, !dependentes.isEmpty()).join(QStringLiteral(";\n")));
            } catch (const EErroBanco&) {
                if (dependentes.isEmpty())
                    throw;
                RecusarSubstituir(dependentes);
            }
        }
        for (const QString& script : scripts)
            conexao.ExecutarScript(script);
        // The demonstration's closed receipts.
        LotesDivergentes::GravarPendentes(conexao);
        if (apagar) {
            const QStringList depois = AnexosDasTabelas(conexao, objetos);
            QStringList perdidos = dependentes;
            for (const QString& a : std::as_const(anexos))
                if (!depois.contains(a))
                    perdidos << a;
            if (!perdidos.isEmpty())
                RecusarSubstituir(perdidos);
        }
        conexao.Confirmar();
    } catch (...) {
        conexao.Desfazer();
        throw;
    }
    // The demonstration rows are there to be searched and reported on at once.
    if (comDemo)
        AtualizarEstatisticas(conexao);
}

namespace {
// SQLite's lock bytes: the pending byte at 1 GiB, the reserved byte after it
// and the 510 shared bytes after that. A connection holds a shared lock there
// for as long as it keeps a database in WAL mode open; a writer locks all of it.
constexpr off_t kBytesDeTravaSQLite = 0x40000000;
constexpr off_t kTamanhoTravaSQLite = 512;

// SQLite's exclusive lock on a database file, taken as an open-file-description
// lock: it conflicts with the locks of every SQLite connection, and closing
// some other handle of the file in this process does not drop it.
class TTravaExclusivaSQLite {
public:
    explicit TTravaExclusivaSQLite(const QString& arquivo)
        : FDescritor(::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CLOEXEC))
    {
        struct flock trava {};
        trava.l_type = F_WRLCK;
        trava.l_whence = SEEK_SET;
        trava.l_start = kBytesDeTravaSQLite;
        trava.l_len = kTamanhoTravaSQLite;
        if (FDescritor < 0 || ::fcntl(FDescritor, F_OFD_SETLK, &trava) != 0)
            FErro = errno;
    }
    ~TTravaExclusivaSQLite()
    {
        if (FDescritor >= 0)
            ::close(FDescritor);
    }
    TTravaExclusivaSQLite(const TTravaExclusivaSQLite&) = delete;
    TTravaExclusivaSQLite& operator=(const TTravaExclusivaSQLite&) = delete;
    // 0 when held; the system's error otherwise (EAGAIN: another process holds a lock).
    int Erro() const { return FErro; }
    bool Aberto() const { return FDescritor >= 0; }

private:
    int FDescritor;
    int FErro = 0;
};

bool CabecalhoSQLite(const QString& arquivo)
{
    // Read before any lock of this process exists on the file: closing this
    // handle then drops nothing.
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// The schema version of an SQLite file, read without anything written to it:
// the check stops the opening before the connection sets up its session
// (which would switch the file to WAL).
int VersaoDoArquivoSQLite(const QString& arquivo)
{
    struct TLido {};
    TConfiguracaoConexao cfg;
    cfg.Motor = TConfiguracaoConexao::TMotor::SQLite;
    cfg.DataSource = arquivo;
    TConexao conexao(QStringLiteral("criarbanco_conferir"), cfg, false);
    int versao = 0;
    conexao.DefinirVerificacaoAoAbrir([&versao](TConexao& c) {
        versao = TCriadorBanco::Versao(c);
        throw TLido{};
    });
    try {
        conexao.Abrir();
    } catch (const TLido&) {
    } catch (const EErro&) {
        // SQLite's own words say only that it could not open the file; a WAL
        // database cannot even be read where its -shm file cannot be made.
        const QString problema = ProblemaParaGravar(arquivo);
        throw EErro(QStringLiteral("Não foi possível ler o banco %1%2. Nada foi alterado.")
                        .arg(QDir::toNativeSeparators(arquivo),
                             problema.isEmpty() ? QString() : QStringLiteral(": ") + problema));
    }
    return versao;
}

[[noreturn]] void Recusar(const QString& problema, const QString& arquivo)
{
    throw EErro(problema.arg(QDir::toNativeSeparators(arquivo)));
}

// The file first: when it cannot go, the others stay with it and nothing is
// lost. A journal left behind would be played into the new database.
void ApagarArquivosSQLite(const QString& arquivo)
{
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) {
        const QString nome = arquivo + QLatin1String(sufixo);
        if (::unlink(QFile::encodeName(nome).constData()) != 0 && errno != ENOENT)
            throw EErro(QStringLiteral("Não foi possível apagar o arquivo %1: %2.%3")
                            .arg(QDir::toNativeSeparators(nome), MotivoDoSistema(errno),
                                 *sufixo ? QString() : QStringLiteral(" Nada foi alterado.")));
    }
}
}  // namespace

QString TCriadorBanco::PrepararArquivoSQLite(const QString& caminho, bool substituir)
{
    // SQLite follows a link to its file and keeps the companions beside the
    // real one: replacing the link would leave two databases behind two names.
    const QString arquivo = TDestinoGravacao::CaminhoFinal(caminho);
    const TTipoCaminho tipo = TipoDoCaminho(arquivo);
    if (tipo == TTipoCaminho::Nenhum) {
        if (const QString recusa = TDestinoGravacao::Recusa(arquivo); !recusa.isEmpty())
            throw EErro(recusa + QStringLiteral(" Nada foi alterado."));
        return arquivo;
    }
    if (tipo != TTipoCaminho::Arquivo)
        Recusar(QStringLiteral("O caminho %1 é ") + DescricaoDoTipo(tipo) +
                    QStringLiteral(", não um Banco de Dados do programa: nada foi alterado."),
                arquivo);
    if (struct stat st {}; ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 && st.st_nlink > 1)
        throw EErro(QStringLiteral("O arquivo %1 tem mais de um nome no sistema de arquivos (%2 ligações físicas): "
                                   "substituído por um deles, o banco antigo ficaria no outro. Deixe-o com um só nome "
                                   "antes de substituí-lo. Nada foi alterado.")
                        .arg(QDir::toNativeSeparators(arquivo))
                        .arg(st.st_nlink));
    if (QFileInfo(arquivo).size() == 0) {
        if (!substituir)
            Recusar(QStringLiteral("O arquivo %1 já existe e está vazio (use --substituir para criar o banco nele)."),
                    arquivo);
    } else if (!CabecalhoSQLite(arquivo)) {
        Recusar(QStringLiteral("O arquivo %1 não é um Banco de Dados SQLite: nada foi alterado."), arquivo);
    } else if (VersaoDoArquivoSQLite(arquivo) <= 0) {
        Recusar(QStringLiteral("O arquivo %1 é um Banco de Dados SQLite de outro sistema (não tem as tabelas do "
                               "programa): nada foi alterado."),
                arquivo);
    } else if (!substituir) {
        Recusar(QStringLiteral("O banco %1 já existe (use --substituir)."), arquivo);
    }
    const TTravaExclusivaSQLite trava(arquivo);
    if (!trava.Aberto())
        Recusar(QStringLiteral("Não foi possível abrir o arquivo %1: ") + MotivoDoSistema(trava.Erro()) +
                    QStringLiteral(". Nada foi alterado."),
                arquivo);
    if (trava.Erro() != 0)
        Recusar(QStringLiteral("O banco %1 está aberto por outro processo (uma estação ou outra ferramenta): feche-o "
                               "antes de substituí-lo. Nada foi alterado."),
                arquivo);
    ApagarArquivosSQLite(arquivo);
    return arquivo;
}

void TCriadorBanco::AtualizarEstatisticas(TConexao& conexao)
{
    const QStringList tabelas = ObjetosDosScripts({LerRecurso(QStringLiteral("schema.sql"))}).Tabelas;
    conexao.ExecutarScript(conexao.Dialeto().SqlEstatisticasCompletas(tabelas));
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

void TCriadorBanco::VerificarCompatibilidade(TConexao& conexao)
{
    const int versao = Versao(conexao);
    QString problema;
    if (versao <= 0)
        problema = QStringLiteral("O Banco de Dados %1 não tem as tabelas do programa.\n"
                                  "Confira o arquivo de conexão ou crie o esquema com wms-criarbanco.")
                       .arg(NomeDoBanco(conexao));
    else if (versao > VersaoAtual())
        problema = QStringLiteral("O Banco de Dados %1 está na versão %2 do esquema, mais nova que a deste programa "
                                  "(versão %3).\nUse o programa da versão que acompanha o banco.")
                       .arg(NomeDoBanco(conexao))
                       .arg(versao)
                       .arg(VersaoAtual());
    if (problema.isEmpty())
        return;
    TLoggerSingleton::ObterInstancia().RegistrarLog(problema, llError);
    throw EBancoInadequado(problema);
}

namespace {
// A key that a later version declares on a table an earlier one created.
struct TChaveNova {
    const char* Tabela;
    const char* Coluna;
    const char* Referencia;  // "table (column)"
};

// A unique index a later version declares on rows an earlier one kept
// without it, and the constraint it stands in for. Rows that repeat a value
// of it leave it out; every later upgrade tries it again, and Repetidos
// lists those rows for the administrator: a group, its value, a row's name.
struct TUnicoNovo {
    const char* Nome;
    const char* Tabela;
    const char* Colunas;
    const char* Substitui;
    const char* Repetidos;
    const char* Grupo;  // what the group is, in the listing ("produto 1001: ...")
    const char* Motivo;
};

// A column a later version adds to a table an earlier one created, with its
// type (a not null column needs a default: SQLite adds no other). Origem:
// the column holds UPPER(Origem), the program's case conversion of it,
// written by the step of a new conversion (ConversaoDeCaixa) and so by the
// step that adds the column, which carries the conversion of its time.
struct TColunaNova {
    const char* Tabela;
    const char* Coluna;
    const char* Tipo;
    const char* Origem = nullptr;
};

// What each schema version adds to the one before; schema.sql creates the
// latest directly. Every statement may run again without harm.
struct TPassoVersao {
    int Versao;
    const char* Descricao;
    std::vector<const char*> Comandos;
    std::vector<TChaveNova> Chaves = {};
    // Set: the step rebuilds every index on the case functions the program
    // gives SQLite (the schema keeps none since version 8) and writes again
    // every column that holds UPPER of another (TColunaNova::Origem), for the
    // conversion of this fingerprint. A change to those functions (or to the
    // Unicode tables of Qt they use) needs a new step with the new
    // fingerprint; a test compares it with the functions'.
    const char* ConversaoDeCaixa = nullptr;
    std::vector<TUnicoNovo> Unicos = {};
    // Added before the step's statements run.
    std::vector<TColunaNova> Colunas = {};
    // Run last, for what plain statements cannot say once for both engines.
    void (*Completar)(TConexao&) = nullptr;
};

// Lots of one product whose numbers differ in letter case only.
const TUnicoNovo kLoteUnicoEmQualquerCaixa{
    "uqLoteProdutoMaiusculo", "tbLote", "cdProduto, nmLoteMaiusculo", "uqLoteProdutoNome",
    "SELECT l.cdProduto, l.nmLoteMaiusculo, l.nmLote FROM tbLote l "
    " WHERE EXISTS (SELECT 1 FROM tbLote x WHERE x.cdProduto = l.cdProduto "
    "                  AND x.nmLoteMaiusculo = l.nmLoteMaiusculo AND x.cdLote <> l.cdLote) "
    " ORDER BY l.cdProduto, l.nmLoteMaiusculo, l.nmLote",
    "produto",
    "há lotes de um mesmo produto cujos números diferem só nas maiúsculas e minúsculas; junte cada grupo num só "
    "lote (ou renomeie um deles) e rode a atualização de novo"};

// The engine's triggers that mark what changes on the receipts' lines.
void CriarMarcasAlteracao(TConexao& conexao)
{
    conexao.ExecutarScript(MarcasAlteracao::SqlGatilhos());
}

// The engine's triggers that keep the divergent lots by receipt, then every
// closed receipt's divergent lots written once.
void GuardarLotesDivergentes(TConexao& conexao)
{
    conexao.ExecutarScript(LotesDivergentes::SqlGatilhos());
    LotesDivergentes::GravarTodas(conexao);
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
        // Its index on UPPER(nmLote) gave way to the lot's number in capitals (version 8).
        {3, "Lotes divergentes lidos por entrada", {}},
        {4,
         "Movimentações e retornos ligados ao usuário; visões atuais",
         {},
         {{"tbMovimentacao", "cdUsuario", "tbUsuario (cdUsuario)"},
          {"tbProcessamentoRetorno", "cdUsuario", "tbUsuario (cdUsuario)"}}},
        {5, "Índices de nomes em maiúsculas refeitos com a conversão de um caractere por caractere", {}, {},
         "9ab272b16e939d02"},
        // Its key on UPPER(nmLote) is made by version 8, on the number in capitals.
        {6, "Número do lote único por produto em qualquer caixa", {}},
        {7,
         "Códigos de barras lidos sem os zeros à esquerda por índice",
         {"CREATE INDEX IF NOT EXISTS ixProdutoEANSemZeros ON tbProdutoEAN (LTRIM(nmEAN, '0'))"}},
        // No index may hang on the case functions: other tools (the sqlite3
        // shell) have their own UPPER, under which such an index is corrupt.
        // The column is filled by the conversion's rewrite of every number in capitals.
        {8,
         "Lotes achados pelo número em maiúsculas gravado com o lote",
         {"{{POSTGRESQL}}ALTER TABLE tbLote ALTER COLUMN nmLoteMaiusculo DROP DEFAULT{{/POSTGRESQL}}",
          "DROP INDEX IF EXISTS uqLoteProdutoNomeMaiusculo", "DROP INDEX IF EXISTS ixLoteProdutoNomeMaiusculo"},
         {},
         "9ab272b16e939d02",
         {kLoteUnicoEmQualquerCaixa},
         {{"tbLote", "nmLoteMaiusculo", "VARCHAR(50) NOT NULL DEFAULT ''", "nmLote"}}},
        {9,
         "Lotes divergentes guardados por entrada",
         {"CREATE TABLE IF NOT EXISTS tbEntradaLoteDivergente (cdEntrada INTEGER NOT NULL REFERENCES tbEntrada "
          "(cdEntrada) ON DELETE CASCADE, cdProduto BIGINT NOT NULL, PRIMARY KEY (cdEntrada, cdProduto))",
          "CREATE TABLE IF NOT EXISTS tbEntradaLoteDivergentePendente (cdEntrada INTEGER NOT NULL PRIMARY KEY "
          "REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE)"},
         {},
         nullptr,
         {},
         {},
         &GuardarLotesDivergentes},
        // The check-in window reads again only the lines changed since its last read.
        {10,
         "Linhas da entrada lidas pelo que mudou desde a última leitura",
         {"CREATE INDEX IF NOT EXISTS ixEntradaProdutoAlteracao ON tbEntradaProduto (cdEntrada, nrAlteracao)",
          "CREATE INDEX IF NOT EXISTS ixProdutoAlteracao ON tbProduto (nrAlteracao)"},
         {},
         nullptr,
         {},
         {{"tbEntrada", "nrAlteracaoProdutos", "BIGINT NOT NULL DEFAULT 0"},
          {"tbEntradaProduto", "nrAlteracao", "BIGINT NOT NULL DEFAULT 0"},
          {"tbProduto", "nrAlteracao", "BIGINT NOT NULL DEFAULT 0"}},
         &CriarMarcasAlteracao},
    };
    return passos;
}

// The key under the name the table's own declaration gives it. SQLite cannot
// add a key to an existing table; there, as where old rows break the key
// (a movement of a user deleted long ago), the user delete's own check keeps
// guarding it, and the log says why the key is missing.
void CriarChave(TConexao& conexao, const TChaveNova& chave)
{
    const QString tabela = QString::fromUtf8(chave.Tabela);
    const QString coluna = QString::fromUtf8(chave.Coluna);
    const QString nome = (tabela + u'_' + coluna + QStringLiteral("_fkey")).toLower();
    if (conexao.EhSQLite())
        return;
    // Another system's schema may hold a key of the same name: only the program's schema counts.
    if (conexao.Escalar(QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conname = :pNome AND contype = 'f' "
                                       "AND connamespace = CAST(current_schema() AS regnamespace)"),
                        {{QStringLiteral("pNome"), nome}}, 0)
            .toInt() > 0)
        return;
    TPontoSalvamento ponto(conexao);
    try {
        conexao.ExecutarScript(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4")
                                   .arg(tabela, nome, coluna, QString::fromUtf8(chave.Referencia)));
        ponto.Liberar();
    } catch (const EErroBanco& e) {
        if (e.Codigo() != QLatin1String("23503"))
            throw;
        ponto.Voltar();
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            QStringLiteral("Chave %1 não criada: há linhas de %2 cujo %3 não existe em %4; a exclusão de usuários "
                           "continua conferida pelo programa. %5")
                .arg(nome, tabela, coluna, QString::fromUtf8(chave.Referencia), e.Detalhe()),
            llWarn);
    }
}

// The index, then without the constraint it replaces. Rows that already
// repeat a value of it (lots of one product whose numbers differ in letter
// case only) leave it out, and the constraint in place; the log says which.
bool CriarUnico(TConexao& conexao, const TUnicoNovo& unico)
{
    const QString nome = QString::fromUtf8(unico.Nome);
    const QString tabela = QString::fromUtf8(unico.Tabela);
    const QString colunas = QString::fromUtf8(unico.Colunas);
    TPontoSalvamento ponto(conexao);
    try {
        conexao.ExecutarScript(
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(nome, tabela, colunas));
        ponto.Liberar();
    } catch (const EErroBanco& e) {
        if (!conexao.Dialeto().ChaveRepetida(e.Codigo()))
            throw;
        ponto.Voltar();
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            QStringLiteral("Chave %1 não criada: há linhas de %2 que repetem (%3); a chave %4 continua. %5")
                .arg(nome, tabela, colunas, QString::fromUtf8(unico.Substitui), e.Detalhe()),
            llWarn);
        return false;
    }
    const QString apagar = conexao.Dialeto().SqlApagarRestricao(tabela, QString::fromUtf8(unico.Substitui));
    if (!apagar.isEmpty())
        conexao.ExecutarScript(apagar);
    return true;
}

bool ExisteIndice(TConexao& conexao, const QString& nome)
{
    const QString sql =
        conexao.EhSQLite()
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :pNome")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = LOWER(:pNome)");
    return conexao.Escalar(sql, {{QStringLiteral("pNome"), nome}}, 0).toInt() > 0;
}

bool ExisteColuna(TConexao& conexao, const QString& tabela, const QString& coluna)
{
    const QString sql =
        conexao.EhSQLite()
            ? QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(:pTabela) WHERE name = :pColuna COLLATE NOCASE")
            : QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND table_name = LOWER(:pTabela) AND column_name = LOWER(:pColuna)");
    return conexao.Escalar(sql, {{QStringLiteral("pTabela"), tabela}, {QStringLiteral("pColuna"), coluna}}, 0).toInt() > 0;
}

void CriarColuna(TConexao& conexao, const TColunaNova& coluna)
{
    const QString tabela = QString::fromUtf8(coluna.Tabela);
    const QString nome = QString::fromUtf8(coluna.Coluna);
    if (!ExisteColuna(conexao, tabela, nome))
        conexao.ExecutarScript(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabela, nome, QString::fromUtf8(coluna.Tipo)));
}

// The unique keys of the versions up to the one given that are missing: an
// earlier upgrade left them out because rows repeated their values.
std::vector<const TUnicoNovo*> UnicosQueFaltam(TConexao& conexao, int ateVersao)
{
    std::vector<const TUnicoNovo*> faltam;
    for (const TPassoVersao& passo : Passos())
        for (const TUnicoNovo& unico : passo.Unicos)
            if (passo.Versao <= ateVersao)
                if (!ExisteIndice(conexao, QString::fromUtf8(unico.Nome)))
                    faltam.push_back(&unico);
    return faltam;
}

// A new case conversion (a step's ConversaoDeCaixa) writes every column
// that holds UPPER of another again, those of its own step included; a key
// already on it is made anew, left out (and listed) when the new conversion
// makes rows repeat it.
void RefazerColunasMaiusculas(TConexao& conexao, int versao)
{
    for (const TPassoVersao& passo : Passos()) {
        if (passo.Versao > versao)
            break;
        for (const TColunaNova& coluna : passo.Colunas) {
            if (!coluna.Origem)
                continue;
            const QString tabela = QString::fromUtf8(coluna.Tabela);
            const QString nome = QString::fromUtf8(coluna.Coluna);
            std::vector<const TUnicoNovo*> chaves;
            for (const TPassoVersao& p : Passos())
                for (const TUnicoNovo& unico : p.Unicos)
                    if (tabela == QLatin1String(unico.Tabela) && QString::fromUtf8(unico.Colunas).contains(nome) &&
                        ExisteIndice(conexao, QString::fromUtf8(unico.Nome)))
                        chaves.push_back(&unico);
            for (const TUnicoNovo* unico : chaves)
                conexao.ExecutarScript(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QString::fromUtf8(unico->Nome)));
            conexao.ExecutarScript(QStringLiteral("UPDATE %1 SET %2 = UPPER(%3) WHERE %2 <> UPPER(%3)")
                                       .arg(tabela, nome, QString::fromUtf8(coluna.Origem)));
            for (const TUnicoNovo* unico : chaves)
                CriarUnico(conexao, *unico);
        }
    }
}

// An index holds what its expression gave when it was built: rebuilt, it
// finds the rows again by what the functions give now. Index names come from
// the database's own catalog and are quoted as names.
void RefazerIndicesComFuncoesDoPrograma(TConexao& conexao)
{
    const QString sql = conexao.Dialeto().SqlIndicesComFuncoesDoPrograma();
    if (sql.isEmpty())
        return;
    for (QString nome : Textos(conexao.Consultar(sql)))
        conexao.ExecutarScript(QStringLiteral("REINDEX \"%1\"").arg(nome.replace(u'"', QStringLiteral("\"\""))));
}

// Every view is dropped before the steps run (a step may change what a view
// reads) and created again afterwards from the definitions this version
// carries, so that a database keeps no view of an older version. Without
// CASCADE: a view of another system built on one of ours stops the upgrade
// rather than disappear.
QStringList VisoesDoEsquema()
{
    return ObjetosDosScripts({TCriadorBanco::LerRecurso(QStringLiteral("views.sql"))}).Visoes;
}
}  // namespace

QString TCriadorBanco::ConversaoDeCaixaDosIndices()
{
    QString conversao;
    for (const TPassoVersao& passo : Passos())
        if (passo.ConversaoDeCaixa)
            conversao = QString::fromLatin1(passo.ConversaoDeCaixa);
    return conversao;
}

int TCriadorBanco::VersaoAtual()
{
    return Passos().back().Versao;
}

// A key an earlier upgrade had to leave out (rows repeated its values) is
// tried again at each upgrade, the database's version current or not, so
// that once the rows are set right the next start of a station or of the
// tool adds it. Returns whether one was added.
bool CriarUnicosQueFaltam(TConexao& conexao, int ateVersao)
{
    bool criado = false;
    for (const TUnicoNovo* unico : UnicosQueFaltam(conexao, ateVersao))
        criado = CriarUnico(conexao, *unico) || criado;
    return criado;
}

bool TCriadorBanco::Atualizar(TConexao& conexao)
{
    const int atual = Versao(conexao);
    if (atual <= 0 || atual > VersaoAtual())
        return false;
    if (atual == VersaoAtual() && UnicosQueFaltam(conexao, atual).empty())
        return false;
    conexao.IniciarTransacao();
    try {
        // Stations starting together upgrade one after the other; a later
        // one finds the database already current.
        conexao.BloquearTabela(QStringLiteral("tbVersaoBanco"));
        const int noBanco = Versao(conexao);
        if (noBanco >= VersaoAtual()) {
            const bool aplicado = CriarUnicosQueFaltam(conexao, noBanco);
            conexao.Confirmar();
            return aplicado;
        }
        const QStringList visoes = VisoesDoEsquema();
        RecusarAtualizarSeOutrosDependemDasVisoes(conexao, visoes);
        QStringList apagar;
        for (auto v = visoes.crbegin(); v != visoes.crend(); ++v)
            apagar << QStringLiteral("DROP VIEW IF EXISTS %1").arg(*v);
        conexao.ExecutarScript(apagar.join(QStringLiteral(";\n")));
        for (const TPassoVersao& passo : Passos()) {
            if (passo.Versao <= noBanco)
                continue;
            for (const TColunaNova& coluna : passo.Colunas)
                CriarColuna(conexao, coluna);
            // Definitions are not prepared statements on the server: run as a script.
            for (const char* comando : passo.Comandos)
                conexao.ExecutarScript(QString::fromUtf8(comando));
            for (const TChaveNova& chave : passo.Chaves)
                CriarChave(conexao, chave);
            if (passo.ConversaoDeCaixa) {
                RefazerIndicesComFuncoesDoPrograma(conexao);
                RefazerColunasMaiusculas(conexao, passo.Versao);
            }
            for (const TUnicoNovo& unico : passo.Unicos)
                CriarUnico(conexao, unico);
            if (passo.Completar)
                passo.Completar(conexao);
            conexao.Executar(QStringLiteral("INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao) "
                                            "VALUES (:pVersao, CURRENT_TIMESTAMP, :pDescricao)"),
                             {{QStringLiteral("pVersao"), passo.Versao},
                              {QStringLiteral("pDescricao"), QString::fromUtf8(passo.Descricao)}});
        }
        CriarUnicosQueFaltam(conexao, noBanco);
        conexao.ExecutarScript(LerRecurso(QStringLiteral("views.sql")));
        conexao.Confirmar();
    } catch (...) {
        conexao.Desfazer();
        throw;
    }
    // New indexes are only chosen well with statistics of the data they cover.
    AtualizarEstatisticas(conexao);
    return true;
}

QStringList TCriadorBanco::ChavesNaoCriadas(TConexao& conexao)
{
    QStringList avisos;
    if (Versao(conexao) != VersaoAtual())
        return avisos;
    for (const TUnicoNovo* unico : UnicosQueFaltam(conexao, VersaoAtual())) {
        QString aviso = QStringLiteral("A chave %1 não foi criada: %2.")
                            .arg(QString::fromUtf8(unico->Nome), QString::fromUtf8(unico->Motivo));
        const TDataPacket p = conexao.Consultar(QString::fromUtf8(unico->Repetidos));
        QString grupo;
        for (int i = 0; i < p.RecordCount(); ++i) {
            const QString dono = p.Valor(i, 0).toString();
            const QString chave = dono + u'\n' + p.Valor(i, 1).toString();
            if (chave != grupo)
                aviso += QStringLiteral("\n  %1 %2: ").arg(QString::fromUtf8(unico->Grupo), dono);
            else
                aviso += QStringLiteral(", ");
            aviso += p.Valor(i, 2).toString();
            grupo = chave;
        }
        avisos << aviso;
    }
    return avisos;
}
