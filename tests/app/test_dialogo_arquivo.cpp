#include "app/uMensagens.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmRelBase.h"
#include "tests/support/uBancoTeste.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QTimer>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Every file dialog is Qt's own, shown for real here: beside the station's
// SQLite database it must leave the database's files unread, since closing
// any handle of a file drops the locks the process holds on it.
class DialogoArquivoTeste : public BancoTeste {
protected:
    QStringList ArquivosDoBanco() const
    {
        const QString db = Configuracao().DataSource;
        return {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};
    }
    std::set<std::string> Travas() const { return TravasPosix(ArquivosDoBanco()); }

    // True once the file dialog lists every file of the database's folder
    // with its details (the type column is filled once they were gathered).
    bool ListouOBanco(QFileSystemModel* modelo) const
    {
        if (!modelo)
            return false;
        for (const QString& a : ArquivosDoBanco()) {
            const QModelIndex i = modelo->index(a);
            if (!i.isValid() || modelo->type(i).isEmpty())
                return false;
            modelo->data(i, Qt::DecorationRole);
        }
        return true;
    }

    // Runs abrir, which shows a window of the program; each modal window met
    // on the way is answered by passo until a file dialog appears, which is
    // taken to the database's folder and cancelled once it listed (and typed)
    // every file there. Returns the folder the file dialog started in.
    QString MostrarECancelar(const std::function<void()>& abrir,
                             const std::function<void(QWidget*)>& passo = {})
    {
        QString inicio;
        bool listou = false;
        QWidget* ultima = nullptr;
        const QDeadlineTimer limite(15000);
        QTimer vigia;
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialogo = qobject_cast<QFileDialog*>(modal);
            if (!dialogo) {
                // Any other window: moved on once, then closed on the way back.
                if (modal && (modal != ultima || listou || limite.hasExpired())) {
                    ultima = modal;
                    if (listou || limite.hasExpired() || !passo)
                        modal->close();
                    else
                        passo(modal);
                }
                return;
            }
            if (inicio.isEmpty()) {
                inicio = dialogo->directory().absolutePath();
                dialogo->setDirectory(Pasta());
            }
            listou = ListouOBanco(dialogo->findChild<QFileSystemModel*>());
            if (listou || limite.hasExpired())
                dialogo->reject();
        });
        vigia.start();
        abrir();
        EXPECT_TRUE(listou) << "o diálogo não listou os arquivos do banco";
        return inicio;
    }
};

// The print dialog's own file chooser: the dialog set to print to a file,
// its "..." button pressed.
void EscolherArquivoDaImpressao(QWidget* janela)
{
    auto* impressao = qobject_cast<QPrintDialog*>(janela);
    if (!impressao)
        return;
    for (auto* impressoras : impressao->findChildren<QComboBox*>(QStringLiteral("printers")))
        impressoras->setCurrentIndex(impressoras->count() - 1);
    if (auto* botao = impressao->findChild<QToolButton*>(QStringLiteral("fileBrowser")))
        QMetaObject::invokeMethod(botao, &QToolButton::click, Qt::QueuedConnection);
}

// Every file dialog the station can show, Qt's own included, lists the
// database's folder without touching its files.
TEST_P(DialogoArquivoTeste, DialogoNaPastaDoBancoNaoSoltaAsTravasDoSQLite)
{
    for (const QString& a : ArquivosDoBanco())
        ASSERT_TRUE(QFile::exists(a)) << a.toStdString();
    const std::set<std::string> antes = Travas();
    ASSERT_FALSE(antes.empty()) << "a estação não tem travas no banco";

    TFrmRelBase relatorio;
    relatorio.QryPesquisa = TDataPacket({Campo(QStringLiteral("Codigo"), TFieldType::ftInteger)});
    relatorio.QryPesquisa.AdicionarLinha({1});
    const struct {
        const char* Nome;
        std::function<void()> Abrir;
        std::function<void(QWidget*)> Passo;
        bool NaPastaDeRelatorios;
    } casos[] = {
        {"exportação do programa",
         [] {
             EXPECT_TRUE(TMensagens::Instancia()
                             .ArquivoParaSalvar(QStringLiteral("Exportar"), QStringLiteral("Relatório.Csv"),
                                                QStringLiteral("CSV (*.csv)"))
                             .isEmpty());
         },
         {}, true},
        {"arquivo do diálogo de impressão",
         [] {
             QPrinter impressora;
             QPrintDialog impressao(&impressora);
             impressao.exec();
         },
         EscolherArquivoDaImpressao, false},
        {"arquivo da impressão a partir da visualização",
         [&relatorio] { relatorio.Button1Click(); },
         [](QWidget* janela) {
             if (auto* previa = qobject_cast<QPrintPreviewDialog*>(janela)) {
                 const QString imprimir = QCoreApplication::translate("QPrintPreviewDialog", "Print");
                 for (QAction* a : previa->findChildren<QAction*>())
                     if (a->text() == imprimir)
                         QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
                 return;
             }
             EscolherArquivoDaImpressao(janela);
         },
         false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const QString inicio = MostrarECancelar(caso.Abrir, caso.Passo);
        // The program's own export starts in the report folder, not in the database's.
        if (caso.NaPastaDeRelatorios) {
            EXPECT_EQ(QDir(inicio).canonicalPath(), QDir(PastaRelatorios()).canonicalPath());
        }
        EXPECT_EQ(Travas(), antes);
    }

    // Still holding them, the station's writes go on.
    Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = 'Depois do diálogo' WHERE cdFornecedor = 1"));
    EXPECT_EQ(Travas(), antes);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DialogoArquivoTeste, ::testing::Values(TMotor::SQLite), NomeMotor);
