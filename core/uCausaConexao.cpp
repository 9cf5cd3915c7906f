#include "core/uCausaConexao.h"

#include "core/uLoggerSingleton.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
int PortaOuPadrao(const TConfiguracaoConexao& c)
{
    return c.Porta > 0 ? c.Porta : 5432;
}

// Whether a server named by its host name (not an address, not a socket
// folder) has an address at all.
bool NomeSemEndereco(const QString& host)
{
    if (host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@'))
        return false;
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const int r = ::getaddrinfo(host.toUtf8().constData(), nullptr, &dica, &enderecos);
    if (enderecos)
        ::freeaddrinfo(enderecos);
    return r == EAI_NONAME || r == EAI_FAIL
#ifdef EAI_NODATA
           || r == EAI_NODATA
#endif
        ;
}

// The server's code in a message libpq wrote with the verbose error fields:
// "FATAL:  28P01: ..." (the severity in the server's language; a code has
// five digits and capitals, at least one digit).
QString SqlstateDaMensagem(const QString& mensagem)
{
    static const QRegularExpression re(QStringLiteral("\\w:\\s+(?=[A-Z]*[0-9])([0-9A-Z]{5}):\\s"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(mensagem);
    return m.hasMatch() ? m.captured(1) : QString();
}
}  // namespace

TCausaConexao CausaDoSqlstate(const QString& pSqlstate)
{
    if (pSqlstate.isEmpty())
        return TCausaConexao::SemResposta;
    if (pSqlstate == QLatin1String("28P01"))
        return TCausaConexao::SenhaRecusada;
    if (pSqlstate == QLatin1String("28000"))
        return TCausaConexao::UsuarioRecusado;
    if (pSqlstate == QLatin1String("3D000"))
        return TCausaConexao::BancoInexistente;
    if (pSqlstate == QLatin1String("57P03"))
        return TCausaConexao::ServidorIndisponivel;
    if (pSqlstate == QLatin1String("53300") || pSqlstate == QLatin1String("53400"))
        return TCausaConexao::ConexoesEsgotadas;
    if (pSqlstate == QLatin1String("22023") || pSqlstate == QLatin1String("42704"))
        return TCausaConexao::ConfiguracaoRecusada;
    return TCausaConexao::Outra;
}

QString MensagemDaCausa(TCausaConexao pCausa, const TConfiguracaoConexao& c)
{
    const QString arquivo = QStringLiteral("no arquivo de conexão (cntPrincipal.udl)");
    switch (pCausa) {
    case TCausaConexao::SenhaRecusada:
        return QStringLiteral("O servidor %1 recusou a senha do usuário %2.\rConfira User ID e Password %3; se "
                              "estiverem certos, peça ao administrador do banco que confira a senha desse usuário no "
                              "servidor.")
            .arg(c.DataSource, c.UserId, arquivo);
    case TCausaConexao::UsuarioRecusado:
        return QStringLiteral("O servidor %1 não aceita o usuário %2 no banco %3: o usuário não existe no servidor, "
                              "não tem permissão de entrar (LOGIN) ou o pg_hba.conf do servidor não tem uma linha para "
                              "esta estação.\rConfira User ID %4 e peça ao administrador do banco que crie o usuário "
                              "ou libere esta estação.")
            .arg(c.DataSource, c.UserId, c.InitialCatalog, arquivo);
    case TCausaConexao::BancoInexistente:
        return QStringLiteral("O servidor %1 não tem o banco %2.\rConfira Initial Catalog %3, ou peça ao "
                              "administrador do banco que crie o banco no servidor e o esquema do programa com "
                              "wms-criarbanco.")
            .arg(c.DataSource, c.InitialCatalog, arquivo);
    case TCausaConexao::ServidorIndisponivel:
        return QStringLiteral("O servidor %1 está iniciando, parando ou se recuperando e ainda não aceita "
                              "conexões.\rAguarde um pouco e abra o programa novamente.")
            .arg(c.DataSource);
    case TCausaConexao::ConexoesEsgotadas:
        return QStringLiteral("O servidor %1 já atende todas as conexões que permite (max_connections).\rFeche o "
                              "programa nas estações paradas, ou peça ao administrador do banco que aumente "
                              "max_connections, e abra o programa novamente.")
            .arg(c.DataSource);
    case TCausaConexao::ConfiguracaoRecusada:
        return QStringLiteral("O servidor %1 recusou uma configuração da sessão: um idioma (lc_messages) ou uma "
                              "codificação (client_encoding) que ele não tem, vinda de PGOPTIONS ou PGCLIENTENCODING "
                              "no ambiente desta estação.\rRetire essa configuração do ambiente da estação, ou peça ao "
                              "administrador do banco que instale esse idioma no servidor.")
            .arg(c.DataSource);
    case TCausaConexao::ServidorDesconhecido:
        return QStringLiteral("O servidor %1 não foi encontrado na rede: o nome não corresponde a nenhum "
                              "endereço.\rConfira Data Source %2 e a resolução de nomes (DNS) desta estação.")
            .arg(c.DataSource, arquivo);
    case TCausaConexao::SemResposta:
        return QStringLiteral("O servidor %1 não respondeu na porta %2.\rConfira se o servidor do Banco de Dados "
                              "está ligado e aceitando conexões, se Data Source %3 tem o endereço e a porta certos e "
                              "se a rede deixa esta estação chegar a ele.")
            .arg(c.DataSource)
            .arg(PortaOuPadrao(c))
            .arg(arquivo);
    case TCausaConexao::Outra:
        break;
    }
    return QStringLiteral("O servidor %1 recusou a conexão ao banco %2 com o usuário %3.\rO motivo dado pelo "
                          "servidor está no log (%4): mostre-o ao administrador do banco.")
        .arg(c.DataSource, c.InitialCatalog, c.UserId,
             QDir::toNativeSeparators(TLoggerSingleton::ObterInstancia().LogFilePath()));
}

TDiagnosticoConexao DiagnosticarConexaoPostgreSQL(const TConfiguracaoConexao& c, int pTempoLimiteS)
{
    TDiagnosticoConexao d;
    const QByteArray host = c.DataSource.toUtf8();
    const QByteArray porta = QByteArray::number(PortaOuPadrao(c));
    const QByteArray banco = c.InitialCatalog.toUtf8();
    const QByteArray usuario = c.UserId.toUtf8();
    const QByteArray senha = c.Password.toUtf8();
    const QByteArray limite = QByteArray::number(pTempoLimiteS);
    const char* chaves[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char* valores[] = {host.constData(),    porta.constData(), banco.constData(), usuario.constData(),
                             senha.constData(),   limite.constData(), nullptr};
    PGconn* conexao = PQconnectStartParams(chaves, valores, 0);
    if (!conexao)
        return d;
    // The server's code comes only with the verbose fields; it is asked for
    // before the start-up exchange, whose refusal is what tells the cause.
    PQsetErrorVerbosity(conexao, PQERRORS_VERBOSE);
    const QDeadlineTimer prazo(qint64(pTempoLimiteS) * 1000);
    PostgresPollingStatusType estado = PQstatus(conexao) == CONNECTION_BAD ? PGRES_POLLING_FAILED
                                                                           : PGRES_POLLING_WRITING;
    bool esgotado = false;
    while (estado != PGRES_POLLING_OK && estado != PGRES_POLLING_FAILED) {
        pollfd p{PQsocket(conexao), short(estado == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int restante = int(qMax<qint64>(0, prazo.remainingTime()));
        const int r = p.fd >= 0 ? ::poll(&p, 1, restante) : 0;
        if (r == 0 && prazo.hasExpired()) {
            esgotado = true;
            break;
        }
        estado = PQconnectPoll(conexao);
    }
    if (estado == PGRES_POLLING_OK) {
        PQfinish(conexao);
        return d;
    }
    d.TextoServidor = esgotado ? QStringLiteral("sem resposta em %1 s").arg(pTempoLimiteS)
                               : QString::fromUtf8(PQerrorMessage(conexao)).trimmed();
    PQfinish(conexao);
    d.Sqlstate = esgotado ? QString() : SqlstateDaMensagem(d.TextoServidor);
    d.Causa = CausaDoSqlstate(d.Sqlstate);
    if (d.Causa == TCausaConexao::SemResposta && NomeSemEndereco(c.DataSource))
        d.Causa = TCausaConexao::ServidorDesconhecido;
    return d;
}
