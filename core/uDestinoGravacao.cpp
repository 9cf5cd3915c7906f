#include "core/uDestinoGravacao.h"

#include "core/uErro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex gTrava;

// A database file of this process: the real file (links resolved, where
// SQLite keeps its companions) and its identity on the disk.
struct TBancoRegistrado {
    QString Real;
    dev_t Dispositivo = 0;
    ino_t Inode = 0;
};

QList<TBancoRegistrado>& Registrados()
{
    static QList<TBancoRegistrado> bancos;
    return bancos;
}

QList<TBancoRegistrado> CopiaDosRegistrados()
{
    QMutexLocker lock(&gTrava);
    return Registrados();
}

const char* const kCompanheiros[] = {"-wal", "-shm", "-journal"};

bool Mesmo(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool MesmoArquivo(const QString& a, const struct stat& alvo)
{
    struct stat st {};
    return ::stat(QFile::encodeName(a).constData(), &st) == 0 && Mesmo(st, alvo);
}

// What an SQLite file is, told by its first bytes: every file SQLite keeps
// starts with a mark of its own.
enum class TParteSQLite { Nenhuma, Banco, Wal, Diario, Memoria };

QString DescricaoDaParte(TParteSQLite parte)
{
    switch (parte) {
    case TParteSQLite::Wal:
        return QStringLiteral("o diário de gravação (-wal)");
    case TParteSQLite::Diario:
        return QStringLiteral("o diário de transações (-journal)");
    case TParteSQLite::Memoria:
        return QStringLiteral("o índice compartilhado (-shm)");
    case TParteSQLite::Banco:
    case TParteSQLite::Nenhuma:
        break;
    }
    return QString();
}

TParteSQLite ParteDoSufixo(const QString& sufixo)
{
    return sufixo == QLatin1String("-wal")   ? TParteSQLite::Wal
           : sufixo == QLatin1String("-shm") ? TParteSQLite::Memoria
                                             : TParteSQLite::Diario;
}

// Only called for a regular file that is none of this process's databases
// nor their companions: reading it cannot release any lock of ours.
TParteSQLite LerParteSQLite(const QString& caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return TParteSQLite::Nenhuma;
    unsigned char b[96] = {};
    const ssize_t lidos = ::pread(fd, b, sizeof b, 0);
    ::close(fd);
    static const char kBanco[] = "SQLite format 3";  // and its terminating zero
    static const unsigned char kDiario[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (lidos >= ssize_t(sizeof kBanco) && std::memcmp(b, kBanco, sizeof kBanco) == 0)
        return TParteSQLite::Banco;
    if (lidos >= ssize_t(sizeof kDiario) && std::memcmp(b, kDiario, sizeof kDiario) == 0)
        return TParteSQLite::Diario;
    if (lidos >= 4) {
        const std::uint32_t marca = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
        if (marca == 0x377f0682u || marca == 0x377f0683u)
            return TParteSQLite::Wal;
    }
    // The shared-memory index holds its header twice, each starting with the
    // index version in the machine's byte order.
    if (lidos >= 96) {
        std::uint32_t versao = 0, copia = 0;
        std::memcpy(&versao, b, 4);
        std::memcpy(&copia, b + 48, 4);
        if (versao == 3007000u && copia == versao)
            return TParteSQLite::Memoria;
    }
    return TParteSQLite::Nenhuma;
}

// The path a name leads to once written: a chain of links followed to its
// end (a write through a link to a missing file creates that file), the
// folder resolved by the system (a link to a folder followed by ".." leads
// where the system says, not where the text does), the name kept.
QString Final(const QString& caminho)
{
    QByteArray atual = QFile::encodeName(caminho);
    if (!atual.startsWith('/'))
        atual = QFile::encodeName(QDir::currentPath()) + '/' + atual;
    for (int i = 0; i < 40; ++i) {
        struct stat st {};
        if (::lstat(atual.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char alvo[PATH_MAX];
        const ssize_t n = ::readlink(atual.constData(), alvo, sizeof alvo);
        if (n <= 0 || size_t(n) >= sizeof alvo)
            break;
        const QByteArray lido(alvo, n);
        atual = lido.startsWith('/') ? lido : atual.left(atual.lastIndexOf('/') + 1) + lido;
    }
    const qsizetype barra = atual.lastIndexOf('/');
    QByteArray pasta = atual.left(barra);
    char real[PATH_MAX];
    if (::realpath(pasta.isEmpty() ? "/" : pasta.constData(), real))
        pasta = real;
    if (pasta.endsWith('/'))
        pasta.chop(1);
    return QFile::decodeName(pasta + '/' + atual.mid(barra + 1));
}

// Whether the file is the registered database. The disk gives a removed
// file's inode number to new files once nothing holds it open: the identity
// counts while the file still has its name, or while it is held open after
// losing every name (a station whose folder was removed).
bool EhOBanco(const TBancoRegistrado& banco, const struct stat& st)
{
    if (st.st_dev != banco.Dispositivo || st.st_ino != banco.Inode)
        return false;
    struct stat atual {};
    return st.st_nlink == 0 || (::stat(QFile::encodeName(banco.Real).constData(), &atual) == 0 && Mesmo(atual, st));
}

// What a path is among SQLite's files.
struct TClassificacao {
    enum class TTipo { Nenhum, BancoDoPrograma, ParteDoPrograma, BancoSQLite, ParteSQLite } Tipo = TTipo::Nenhum;
    TParteSQLite Parte = TParteSQLite::Nenhuma;
    QString Banco;  // the database a part belongs to, when told by its name
};

using TTipo = TClassificacao::TTipo;

// st: the file the path reaches, null when it reaches none. The program's
// own files are recognised before any file is read.
TClassificacao Classificar(const QString& caminho, const QString& final, const struct stat* st)
{
    const QList<TBancoRegistrado> bancos = CopiaDosRegistrados();
    for (const TBancoRegistrado& banco : bancos) {
        if (final == banco.Real || (st && EhOBanco(banco, *st)))
            return {TTipo::BancoDoPrograma, TParteSQLite::Banco, banco.Real};
        for (const char* sufixo : kCompanheiros) {
            // A companion not created yet is known by its name: SQLite
            // would take the file for its own.
            const QString parte = banco.Real + QLatin1String(sufixo);
            if (final == parte || (st && MesmoArquivo(parte, *st)))
                return {TTipo::ParteDoPrograma, ParteDoSufixo(QLatin1String(sufixo)), banco.Real};
        }
    }
    if (st && S_ISREG(st->st_mode))
        if (const TParteSQLite parte = LerParteSQLite(caminho); parte != TParteSQLite::Nenhuma)
            return {parte == TParteSQLite::Banco ? TTipo::BancoSQLite : TTipo::ParteSQLite, parte, QString()};
    // Named as a companion of another database: an empty journal or log, or
    // one not created yet, carries no mark of its own.
    for (const char* sufixo : kCompanheiros) {
        if (!final.endsWith(QLatin1String(sufixo)))
            continue;
        const QString base = final.chopped(qsizetype(std::strlen(sufixo)));
        struct stat doBanco {};
        if (::stat(QFile::encodeName(base).constData(), &doBanco) != 0 || !S_ISREG(doBanco.st_mode))
            continue;
        for (const TBancoRegistrado& banco : bancos)
            if (EhOBanco(banco, doBanco))
                return {TTipo::ParteDoPrograma, ParteDoSufixo(QLatin1String(sufixo)), banco.Real};
        if (LerParteSQLite(base) == TParteSQLite::Banco)
            return {TTipo::ParteSQLite, ParteDoSufixo(QLatin1String(sufixo)), base};
    }
    return {};
}

// Why a database file's names matter, for the refusals.
QString NotaDosNomes(const struct stat* st)
{
    if (!st || !S_ISREG(st->st_mode) || st->st_nlink == 1)
        return QString();
    if (st->st_nlink == 0)
        return QStringLiteral(" Ele já foi removido do sistema de arquivos e não tem mais nome.");
    return QStringLiteral(" Ele tem mais de um nome no sistema de arquivos (%1 ligações físicas).").arg(st->st_nlink);
}
}  // namespace

void TDestinoGravacao::RegistrarBanco(const QString& arquivo)
{
    TBancoRegistrado banco;
    const QString real = QFileInfo(arquivo).canonicalFilePath();
    banco.Real = real.isEmpty() ? Final(arquivo) : real;
    struct stat st {};
    if (::stat(QFile::encodeName(banco.Real).constData(), &st) == 0) {
        banco.Dispositivo = st.st_dev;
        banco.Inode = st.st_ino;
    }
    QMutexLocker lock(&gTrava);
    for (const TBancoRegistrado& b : std::as_const(Registrados()))
        if (b.Real == banco.Real && b.Dispositivo == banco.Dispositivo && b.Inode == banco.Inode)
            return;
    Registrados().append(banco);
}

int TDestinoGravacao::Bancos()
{
    QMutexLocker lock(&gTrava);
    return int(Registrados().size());
}

QString TDestinoGravacao::CaminhoFinal(const QString& caminho)
{
    return Final(caminho);
}

QString TDestinoGravacao::Recusa(const QString& caminho)
{
    if (caminho.isEmpty())
        return QString();
    const QString nome = QDir::toNativeSeparators(caminho);
    struct stat alvo {};
    const bool existe = ::stat(QFile::encodeName(caminho).constData(), &alvo) == 0;
    const TClassificacao c = Classificar(caminho, Final(caminho), existe ? &alvo : nullptr);
    const QString nota = NotaDosNomes(existe ? &alvo : nullptr);
    switch (c.Tipo) {
    case TTipo::BancoDoPrograma:
        return QStringLiteral("O arquivo %1 é o Banco de Dados do programa e não pode ser sobrescrito.").arg(nome) + nota;
    case TTipo::ParteDoPrograma:
        return QStringLiteral("O arquivo %1 faz parte do Banco de Dados do programa e não pode ser sobrescrito.")
                   .arg(nome) + nota;
    case TTipo::BancoSQLite:
        return QStringLiteral("O arquivo %1 é um Banco de Dados SQLite e não pode ser sobrescrito.").arg(nome) + nota;
    case TTipo::ParteSQLite:
        return (c.Banco.isEmpty()
                    ? QStringLiteral("O arquivo %1 é %2 de um Banco de Dados SQLite e não pode ser sobrescrito.")
                          .arg(nome, DescricaoDaParte(c.Parte))
                    : QStringLiteral("O arquivo %1 é %2 do Banco de Dados SQLite %3 e não pode ser sobrescrito.")
                          .arg(nome, DescricaoDaParte(c.Parte), QDir::toNativeSeparators(c.Banco))) +
               nota;
    case TTipo::Nenhum:
        break;
    }
    return QString();
}

void TDestinoGravacao::Conferir(const QString& caminho)
{
    if (const QString recusa = Recusa(caminho); !recusa.isEmpty())
        throw EErro(recusa);
}

QString TDestinoGravacao::RecusaParaAbrir(const QString& arquivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    const QString nome = QDir::toNativeSeparators(arquivo);
    if (st.st_nlink == 0)
        return QStringLiteral("O arquivo %1 foi removido do sistema de arquivos e não tem mais nome: o que fosse "
                              "gravado nele se perderia.")
            .arg(nome);
    if (st.st_nlink > 1)
        return QStringLiteral("O arquivo %1 tem mais de um nome no sistema de arquivos (%2 ligações físicas): "
                              "estações que o abrissem por nomes diferentes gravariam em diários separados e "
                              "perderiam movimentos. Deixe o Banco de Dados com um só nome (apague as outras "
                              "ligações ou faça dele uma cópia própria).")
            .arg(nome)
            .arg(st.st_nlink);
    const TClassificacao c = Classificar(arquivo, Final(arquivo), &st);
    if (c.Tipo != TTipo::ParteDoPrograma && c.Tipo != TTipo::ParteSQLite)
        return QString();
    return (c.Banco.isEmpty() ? QStringLiteral("O arquivo %1 é %2 de um Banco de Dados SQLite, não um Banco de Dados.")
                                    .arg(nome, DescricaoDaParte(c.Parte))
                              : QStringLiteral("O arquivo %1 é %2 do Banco de Dados SQLite %3, não um Banco de Dados.")
                                    .arg(nome, DescricaoDaParte(c.Parte), QDir::toNativeSeparators(c.Banco)));
}

void TDestinoGravacao::GravarSuporte(const QString& nome, const QString& texto)
{
    const QString caminho = QDir::current().filePath(nome);
    if (!Recusa(caminho).isEmpty())
        return;
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        f.write(texto.toUtf8());
}
