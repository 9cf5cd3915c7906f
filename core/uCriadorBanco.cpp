#include "core/uCriadorBanco.h"

#include "core/uErro.h"

#include <QFile>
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

void TCriadorBanco::Criar(TConexao& conexao, bool comDemo)
{
    const QString rotinas = conexao.EhSQLite() ? QStringLiteral("sqlite/routines.sql")
                                               : QStringLiteral("postgresql/routines.sql");
    QStringList arquivos{QStringLiteral("schema.sql"), QStringLiteral("views.sql"), rotinas, QStringLiteral("seed.sql")};
    if (comDemo)
        arquivos << QStringLiteral("demo.sql");
    conexao.IniciarTransacao();
    try {
        for (const QString& a : arquivos)
            conexao.ExecutarScript(LerRecurso(a));
        conexao.Confirmar();
    } catch (...) {
        conexao.Desfazer();
        throw;
    }
}

int TCriadorBanco::Versao(TConexao& conexao)
{
    try {
        return conexao.Escalar(QStringLiteral("SELECT MAX(nrVersao) FROM tbVersaoBanco"), {}, 0).toInt();
    } catch (const EErro&) {
        return 0;
    }
}

namespace {
// What each schema version adds to the one before; schema.sql creates the
// latest directly. Every statement may run again without harm.
struct TPassoVersao {
    int Versao;
    const char* Descricao;
    std::vector<const char*> Comandos;
};

const std::vector<TPassoVersao>& Passos()
{
    static const std::vector<TPassoVersao> passos{
        {2,
         "Índices dos relatórios do recebimento",
         {"CREATE INDEX IF NOT EXISTS ixEntradaLoteInicio ON tbEntradaLote (cdEntrada, DtConfIni, HrInicio)",
          "CREATE INDEX IF NOT EXISTS ixEntradaLoteConfIni ON tbEntradaLote (DtConfIni)",
          "CREATE INDEX IF NOT EXISTS ixEntradaConferenciaLoteInicio "
          "ON tbEntradaConferenciaLote (cdEntrada, DtConfIni, HrInicio)"}},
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
        conexao.ExecutarScript(QStringLiteral("ANALYZE"));
    return aplicado;
}
