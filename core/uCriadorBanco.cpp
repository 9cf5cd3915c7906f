#include "core/uCriadorBanco.h"

#include "core/uErro.h"

#include <QFile>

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

int TCriadorBanco::VersaoAtual()
{
    return 1;
}

bool TCriadorBanco::Atualizar(TConexao& conexao)
{
    if (Versao(conexao) >= VersaoAtual())
        return false;
    return false;
}
