#include "app/uMensagens.h"
#include "reports/uExportacaoRelatorio.h"
#include "tests/support/uBancoTeste.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The save dialog of every export is Qt's own, shown for real here: beside the
// station's SQLite database it must leave the database's files unread, since
// closing any handle of a file drops the locks the process holds on it.
class DialogoArquivoTeste : public BancoTeste {
protected:
    QStringList ArquivosDoBanco() const
    {
        const QString db = Configuracao().DataSource;
        return {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};
    }
    // This process's POSIX locks on the database's files, as /proc/locks
    // lists them: "inode start end kind" per lock.
    std::set<std::string> Travas() const
    {
        QSet<qulonglong> inodes;
        for (const QString& a : ArquivosDoBanco()) {
            struct stat st {};
            if (::stat(QFile::encodeName(a).constData(), &st) == 0)
                inodes.insert(qulonglong(st.st_ino));
        }
        std::set<std::string> travas;
        QFile f(QStringLiteral("/proc/locks"));
        if (!f.open(QIODevice::ReadOnly))
            return travas;
        const QString pid = QString::number(::getpid());
        for (const QByteArray& linha : f.readAll().split('\n')) {
            const QStringList c = QString::fromLatin1(linha).split(u' ', Qt::SkipEmptyParts);
            // 1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128
            if (c.size() < 8 || c[1] != u"POSIX" || c[4] != pid)
                continue;
            const qulonglong inode = c[5].section(u':', 2).toULongLong();
            if (inodes.contains(inode))
                travas.insert(QStringLiteral("%1 %2 %3 %4").arg(inode).arg(c[6], c[7], c[3]).toStdString());
        }
        return travas;
    }

    // Runs abrir, which shows the real save dialog; once the dialog has listed
    // (and typed) every file of the database's folder, it is cancelled.
    // Returns the folder the dialog started in.
    QString MostrarECancelar(const std::function<void()>& abrir)
    {
        QString inicio;
        const QDeadlineTimer limite(10000);
        QTimer vigia;
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialogo)
                return;
            if (inicio.isEmpty()) {
                inicio = dialogo->directory().absolutePath();
                dialogo->setDirectory(Pasta());
            }
            auto* modelo = dialogo->findChild<QFileSystemModel*>();
            bool listados = modelo != nullptr;
            for (const QString& a : ArquivosDoBanco()) {
                if (!listados)
                    break;
                const QModelIndex i = modelo->index(a);
                // The type column is filled once the file's details were gathered.
                listados = i.isValid() && !modelo->type(i).isEmpty();
                if (listados)
                    modelo->data(i, Qt::DecorationRole);
            }
            if (listados || limite.hasExpired()) {
                EXPECT_TRUE(listados) << "o diálogo não listou os arquivos do banco";
                dialogo->reject();
            }
        });
        vigia.start();
        abrir();
        return inicio;
    }
};

TEST_P(DialogoArquivoTeste, DialogoNaPastaDoBancoNaoSoltaAsTravasDoSQLite)
{
    for (const QString& a : ArquivosDoBanco())
        ASSERT_TRUE(QFile::exists(a)) << a.toStdString();
    const std::set<std::string> antes = Travas();
    ASSERT_FALSE(antes.empty()) << "a estação não tem travas no banco";

    const QString inicio = MostrarECancelar([] {
        EXPECT_TRUE(TMensagens::Instancia()
                        .ArquivoParaSalvar(QStringLiteral("Exportar"), QStringLiteral("Relatório.Csv"),
                                           QStringLiteral("CSV (*.csv)"))
                        .isEmpty());
    });
    // It starts in the report folder, not in the database's.
    EXPECT_EQ(QDir(inicio).canonicalPath(), QDir(PastaRelatorios()).canonicalPath());
    EXPECT_EQ(Travas(), antes);

    // Still holding them, the station's writes go on.
    Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = 'Depois do diálogo' WHERE cdFornecedor = 1"));
    EXPECT_EQ(Travas(), antes);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DialogoArquivoTeste, ::testing::Values(TMotor::SQLite), NomeMotor);
