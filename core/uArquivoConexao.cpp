#include "core/uArquivoConexao.h"

#include "core/uErro.h"
#include "core/uIniFile.h"
#include "core/uLoggerSingleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {
const QString kFalha = QStringLiteral("Não foi possível conectar o Banco de Dados");

// Splits "a=1;b='x;y'" into its entries, honouring quotes; the keys in lower
// case, each as written in `escritas`.
QMap<QString, QString> Entradas(const QString& init, QMap<QString, QString>& escritas)
{
    QMap<QString, QString> m;
    int i = 0;
    const int n = int(init.size());
    while (i < n) {
        while (i < n && (init[i] == u';' || init[i].isSpace()))
            ++i;
        const int ini = i;
        while (i < n && init[i] != u'=' && init[i] != u';')
            ++i;
        const QString escrita = init.mid(ini, i - ini).trimmed();
        const QString chave = escrita.toLower();
        QString valor;
        if (i < n && init[i] == u'=') {
            ++i;
            while (i < n && init[i] == u' ')
                ++i;
            if (i < n && (init[i] == u'"' || init[i] == u'\'')) {
                const QChar aspas = init[i++];
                while (i < n) {
                    if (init[i] == aspas) {
                        if (i + 1 < n && init[i + 1] == aspas) {
                            valor += aspas;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    valor += init[i++];
                }
                while (i < n && init[i] != u';')
                    ++i;
            } else {
                const int vi = i;
                while (i < n && init[i] != u';')
                    ++i;
                valor = init.mid(vi, i - vi).trimmed();
            }
        }
        if (!chave.isEmpty()) {
            m.insert(chave, valor);
            escritas.insert(chave, escrita);
        }
    }
    return m;
}
// "host", "host,port", "host:port", "[v6]:port", "v6,port" or a bare IPv6
// address (several colons, no port), split.
struct THostPorta {
    QString Host;
    bool TemPorta = false;
    QString Porta;
};

THostPorta HostEPorta(const QString& fonte)
{
    const QString t = fonte.trimmed();
    const int virgula = int(t.lastIndexOf(u','));
    if (virgula >= 0)
        return {t.left(virgula).trimmed(), true, t.mid(virgula + 1).trimmed()};
    if (t.startsWith(u'[')) {
        const int fecha = int(t.indexOf(u']'));
        const QString resto = fecha > 0 ? t.mid(fecha + 1).trimmed() : QString();
        if (fecha > 0 && (resto.isEmpty() || resto.startsWith(u':')))
            return {t.mid(1, fecha - 1), !resto.isEmpty(), resto.mid(1).trimmed()};
    }
    // A socket folder or an IPv6 address keeps its colons.
    if (!t.startsWith(u'/') && t.count(u':') == 1) {
        const int dois = int(t.indexOf(u':'));
        return {t.left(dois).trimmed(), true, t.mid(dois + 1).trimmed()};
    }
    return {t, false, QString()};
}
}  // namespace

QString TConfiguracaoConexao::NotaChavesNaoUsadas() const
{
    if (ChavesNaoUsadas.isEmpty())
        return QString();
    return QStringLiteral("\nChaves do arquivo de conexão que o programa não usa: %1.").arg(ChavesNaoUsadas.join(QStringLiteral(", ")));
}

TConfiguracaoConexao TConfiguracaoConexao::DeStringInicializacao(const QString& init, const QString& pastaBase)
{
    QMap<QString, QString> escritas;
    const QMap<QString, QString> e = Entradas(init, escritas);
    const QString provider = e.value(QStringLiteral("provider")).trimmed();
    TConfiguracaoConexao c;
    c.DataSource = e.value(QStringLiteral("data source")).trimmed();
    c.InitialCatalog = e.value(QStringLiteral("initial catalog"));
    c.UserId = e.value(QStringLiteral("user id"));
    c.Password = e.value(QStringLiteral("password"));
    const bool sqlite = provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    QStringList usadas{QStringLiteral("provider"), QStringLiteral("data source")};
    if (!sqlite)
        usadas << QStringLiteral("initial catalog") << QStringLiteral("user id") << QStringLiteral("password");
    for (auto it = escritas.cbegin(); it != escritas.cend(); ++it)
        if (!usadas.contains(it.key()))
            c.ChavesNaoUsadas << it.value();
    if (sqlite) {
        c.Motor = TMotor::SQLite;
        if (c.DataSource.isEmpty())
            throw EErroConexao(kFalha, QStringLiteral("falta o arquivo do banco em Data Source"));
        if (QFileInfo(c.DataSource).isRelative())
            c.DataSource = QDir(pastaBase).absoluteFilePath(c.DataSource);
        return c;
    }
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        c.Motor = TMotor::PostgreSQL;
        const THostPorta hp = HostEPorta(c.DataSource);
        QString host = hp.Host;
        if (hp.TemPorta) {
            bool ok = false;
            const int porta = hp.Porta.toInt(&ok);
            if (!ok || porta <= 0 || porta > 65535)
                throw EErroConexao(kFalha, QStringLiteral("a porta de Data Source não é um número de 1 a 65535: \"%1\"")
                                               .arg(c.DataSource));
            c.Porta = porta;
        }
        if (host.compare(QLatin1String("(local)"), Qt::CaseSensitive) == 0)
            host = QStringLiteral("localhost");
        c.DataSource = host;
        if (host.isEmpty())
            throw EErroConexao(kFalha, QStringLiteral("falta o servidor em Data Source"));
        if (c.InitialCatalog.isEmpty())
            throw EErroConexao(kFalha, QStringLiteral("falta o banco em Initial Catalog"));
        return c;
    }
    throw EErroConexao(kFalha, provider.isEmpty()
                                   ? QStringLiteral("falta o Provider")
                                   : QStringLiteral("Provider \"%1\" não é aceito (use SQLite ou PostgreSQL)").arg(provider));
}

TConfiguracaoConexao TConfiguracaoConexao::LerTexto(const QString& textoArquivo, const QString& pastaBase)
{
    // [oledb] then one line "Provider=..."; comment lines start with ";".
    bool naSecao = false;
    const QStringList linhas = QString(textoArquivo).replace(u'\r', u'\n').split(u'\n');
    for (const QString& bruta : linhas) {
        const QString l = bruta.trimmed();
        if (l.startsWith(u'[')) {
            naSecao = l.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (naSecao && l.startsWith(QLatin1String("provider"), Qt::CaseInsensitive) && l.contains(u'='))
            return DeStringInicializacao(l, pastaBase);
    }
    throw EErroConexao(kFalha, QStringLiteral("falta a linha Provider=... na seção [oledb]"));
}

TConfiguracaoConexao TConfiguracaoConexao::LerArquivo(const QString& caminho)
{
    QString detalhe;
    QFile f(caminho);
    if (f.open(QIODevice::ReadOnly)) {
        try {
            return LerTexto(TIniFile::DecodificarTexto(f.readAll()), QFileInfo(caminho).absolutePath());
        } catch (const EErroConexao& e) {
            detalhe = e.Detalhe();
        }
    } else {
        // The reason in Portuguese, not the system's English words.
        const QFileInfo info(caminho);
        detalhe = !info.exists()     ? QStringLiteral("o arquivo não existe")
                  : info.isDir()     ? QStringLiteral("é uma pasta, não um arquivo")
                  : !info.isReadable() ? QStringLiteral("sem permissão de leitura para este usuário")
                                       : QStringLiteral("não foi possível ler o arquivo");
    }
    // The operator sees only the connection message; the log says what is wrong in the file.
    detalhe = QStringLiteral("Arquivo de conexão %1: %2").arg(QDir::toNativeSeparators(caminho), detalhe);
    TLoggerSingleton::ObterInstancia().RegistrarLog(detalhe, llError);
    throw EErroConexao(kFalha, detalhe);
}
