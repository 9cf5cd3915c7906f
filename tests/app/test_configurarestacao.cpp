/*
 * Drives the station configuration window against a Z7UZU.ini written into a PastaTeste folder.
 * The tests check how it reads the printer model and port, and how Salvar writes them back and
 * switches the printer held in TContextoAplicacao when one is set. ImpressoraNoContexto sets that
 * shared pointer for one test and clears it on exit, so each test declares its printer before the
 * guard. The version-notes and about dialogs are tested alone, and a BancoTeste fixture logs into
 * a TfrmPrincipal to open these windows from its menu.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmConfigurarEstacao.h"
#include "app/uFrmNotasVersao.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmSobre.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uIniFile.h"
#include "core/uTUsuario.h"
#include "reports/labels/uTImpressora.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
// EXPECT rather than ASSERT because gtest's fatal asserts only work in functions returning void. A
// missing child is reported and nullptr comes back.
template <typename T>
T* Filho(QWidget* w, const QString& nome)
{
    T* f = w->findChild<T*>(nome);
    EXPECT_NE(f, nullptr) << nome.toStdString();
    return f;
}

// Runs pending deferred deletions at once, so windows freed by WA_DeleteOnClose or deleteLater are
// gone and QPointers to them read null.
void LiberarFechadas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns empty when the file cannot be opened, and the tests compare the result exactly.
QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The station printer the main window would hold, for the scope of a test.
struct ImpressoraNoContexto {
    // The destructor clears the pointer, so the singleton is never left with the address of a
    // printer local to a finished test.
    explicit ImpressoraNoContexto(TImpressora* i) { TContextoAplicacao::Instancia().Impressora = i; }
    ~ImpressoraNoContexto() { TContextoAplicacao::Instancia().Impressora = nullptr; }
};

// Besides [ESTACAO], it holds a [Log] section, a comment line and [ETQZEBRA], all ending in CRLF.
// A save must keep these, and a refused port must leave the file byte for byte.
const QByteArray kIniCompleto = "[Log]\r\nLevel=DEBUG\r\n"
                                "[ESTACAO]\r\nImpressora=0\r\nPorta=LPT1\r\n"
                                "; colunas das etiquetas\r\n[ETQZEBRA]\r\nColIni1=12\r\n";
}  // namespace

TEST(ConfigurarEstacao, ShowsTheStationFileOrItsDefaults)
{
    struct Caso {
        const char* nome;
        QByteArray ini;  // empty: no file
        int modelo;
        QString porta;
    };
    // Lower-case section and key still read, and the port shows in upper case. Unknown model 7
    // falls back to 0, LPT1 comes when there is no Porta key, and a device path stays as written.
    const Caso casos[] = {
        {"sem arquivo", QByteArray(), 0, QStringLiteral("LPT1")},
        {"zebra epl2", "[estacao]\r\nimpressora=1\r\nporta=com2\r\n", 1, QStringLiteral("COM2")},
        {"zebra zpl2", "[ESTACAO]\r\nImpressora=2\r\nPorta=\\\\SERVIDOR\\ZEBRA\r\n", 2,
         QStringLiteral("\\\\SERVIDOR\\ZEBRA")},
        {"modelo desconhecido", "[ESTACAO]\r\nImpressora=7\r\n", 0, QStringLiteral("LPT1")},
        {"caminho de dispositivo", "[ESTACAO]\r\nPorta=/dev/usb/lp0\r\n", 0, QStringLiteral("/dev/usb/lp0")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTeste pasta;
        if (!c.ini.isEmpty())
            pasta.Escrever(QStringLiteral("Z7UZU.ini"), c.ini);
        RoteiroMensagens msg;
        std::unique_ptr<TfrmConfigurarEstacao> f(TfrmPadrao::Criar<TfrmConfigurarEstacao>());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Configurar Estação"));
        EXPECT_EQ(f->CodigoFuncao(), 11);
        EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar}));
        EXPECT_EQ(f->ModeloSelecionado(), c.modelo);
        // The radio name carries the model number, so this also covers the fallback to 0.
        EXPECT_TRUE(Filho<QRadioButton>(f.get(), QStringLiteral("rdgImpressora%1").arg(c.modelo))->isChecked());
        EXPECT_EQ(Filho<QLineEdit>(f.get(), QStringLiteral("edtPorta"))->text(), c.porta);
    }
}

TEST(ConfigurarEstacao, SaveSwitchesTheRunningPrinterAndKeepsTheRestOfTheFile)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("Z7UZU.ini"), kIniCompleto);
    // Starts as DataMax on LPT1, so both model and port visibly change on save.
    TImpressora impressora(imDataMax, QStringLiteral("LPT1"));
    ImpressoraNoContexto ctx(&impressora);
    RoteiroMensagens msg;
    std::unique_ptr<TfrmConfigurarEstacao> f(TfrmPadrao::Criar<TfrmConfigurarEstacao>());
    f->show();

    Filho<QRadioButton>(f.get(), QStringLiteral("rdgImpressora2"))->click();
    auto* porta = Filho<QLineEdit>(f.get(), QStringLiteral("edtPorta"));
    porta->selectAll();
    QTest::keyClicks(porta, QStringLiteral("com3"));
    // Upper case appears while typing, before any save.
    EXPECT_EQ(porta->text(), QStringLiteral("COM3"));
    f->Salvar();

    EXPECT_EQ(impressora.Modelo(), imZebraZPL2);
    EXPECT_EQ(impressora.Porta(), QStringLiteral("COM3"));
    // Read back from disk with a new TIniFile, so the checks see what was written rather than the
    // window's state.
    const TIniFile ini(pasta.Arquivo(QStringLiteral("Z7UZU.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("Impressora"), -1), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QString()), QStringLiteral("COM3"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Log"), QStringLiteral("Level"), QString()), QStringLiteral("DEBUG"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ETQZEBRA"), QStringLiteral("ColIni1"), 0), 12);
    EXPECT_TRUE(LerArquivo(ini.Caminho()).contains("; colunas das etiquetas"));
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    EXPECT_TRUE(f->isVisible()) << "a janela continua aberta";

    // A station without a printer object only gets its file written.
    TContextoAplicacao::Instancia().Impressora = nullptr;
    Filho<QRadioButton>(f.get(), QStringLiteral("rdgImpressora1"))->click();
    f->Salvar();
    // The file now holds model 1 while the old printer object stays ZPL2, so nothing touched it.
    EXPECT_EQ(TIniFile(ini.Caminho()).ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("Impressora"), -1), 1);
    EXPECT_EQ(impressora.Modelo(), imZebraZPL2);
}

// A port pasted with line breaks (copied from a note, a mail) is refused as
// an invalid port: no section or key of its own gets into the station file,
// whatever control character separates the lines, and the running printer
// keeps its port. Nor does any value written to an INI file break its line.
TEST(ConfigurarEstacao, APastedLineBreakNeverWritesSectionsIntoTheStationFile)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("Z7UZU.ini"), kIniCompleto);
    TImpressora impressora(imDataMax, QStringLiteral("LPT1"));
    ImpressoraNoContexto ctx(&impressora);
    RoteiroMensagens msg;
    std::unique_ptr<TfrmConfigurarEstacao> f(TfrmPadrao::Criar<TfrmConfigurarEstacao>());
    auto* porta = Filho<QLineEdit>(f.get(), QStringLiteral("edtPorta"));
    // The pastes cover CRLF, lone LF, lone CR, vertical tab, U+2028 and U+0085. Each is followed
    // by a section or a key.
    for (const QString& colado : {QStringLiteral("/dev/usb/lp1\r\n[INJETADA]\nChave=1"),
                                  QStringLiteral("LPT2\r[Log]\x0bLevel=ERROR"),
                                  QStringLiteral("COM1\u2028[B]\u0085C=2")}) {
        SCOPED_TRACE(colado.toStdString());
        porta->selectAll();
        porta->insert(colado);  // what a paste inserts
        // Stays empty if Salvar returns normally, so an accepted port fails the next check.
        QString recusa;
        try {
            f->Salvar();
        } catch (const EErro& e) {
            recusa = e.Mensagem();
        }
        EXPECT_EQ(recusa, QStringLiteral("Porta inválida!"));
        // Unchanged bytes and an unchanged port show the refusal happens before both the file
        // write and the printer switch.
        EXPECT_EQ(LerArquivo(pasta.Arquivo(QStringLiteral("Z7UZU.ini"))), kIniCompleto);
        EXPECT_EQ(impressora.Porta(), QStringLiteral("LPT1"));
    }

    // Any value, section or key written by the INI writer.
    for (const QChar separador : {QChar(u'\n'), QChar(u'\r'), QChar(u'\f'), QChar(0x85), QChar(0x2028), QChar(0x2029)}) {
        SCOPED_TRACE(int(separador.unicode()));
        // A separate file, removed at the end of each pass, so every separator starts from
        // nothing.
        TIniFile escrito(pasta.Arquivo(QStringLiteral("outro.ini")));
        escrito.WriteString(QStringLiteral("A") + separador + QStringLiteral("[X]"),
                            QStringLiteral("k") + separador + QStringLiteral("Y=3"),
                            QStringLiteral("v") + separador + QStringLiteral("[Z]") + separador + QStringLiteral("W=4"));
        escrito.UpdateFile();
        const QByteArray bytes = LerArquivo(escrito.Caminho());
        // Two CRLF and no lone CR or LF: only the section line and the single key line end in a
        // break.
        EXPECT_EQ(bytes.count("\r\n"), 2) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\n'), 2) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\r'), 2) << bytes.toStdString();
        // Splitting on LF gives the two lines plus the empty part after the last CRLF.
        const QList<QByteArray> linhas = bytes.split('\n');
        ASSERT_EQ(linhas.size(), 3);
        EXPECT_TRUE(linhas[0].startsWith("[A")) << linhas[0].toStdString();
        EXPECT_TRUE(linhas[1].startsWith("k ")) << "a chave e o valor numa linha só: " << linhas[1].toStdString();
        QFile::remove(escrito.Caminho());
    }
}

TEST(ConfigurarEstacao, AFileThatCannotBeWrittenIsReportedAfterThePrinterChanged)
{
    PastaTeste pasta;
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir(pasta.Caminho()).mkdir(QStringLiteral("Z7UZU.ini")));
    // Default-built; the Esc test shows this is DataMax on LPT1.
    TImpressora impressora;
    ImpressoraNoContexto ctx(&impressora);
    RoteiroMensagens msg;
    std::unique_ptr<TfrmConfigurarEstacao> f(TfrmPadrao::Criar<TfrmConfigurarEstacao>());
    Filho<QRadioButton>(f.get(), QStringLiteral("rdgImpressora1"))->click();
    // Salvar throws for the unwritable file, yet the printer is already EPL2, because it is
    // switched before the write.
    EXPECT_THROW(f->Salvar(), EErro);
    EXPECT_EQ(impressora.Modelo(), imZebraEPL2);
    EXPECT_TRUE(msg->Textos().isEmpty()) << "nenhum aviso de sucesso";
}

TEST(ConfigurarEstacao, EscAndCancelCloseWithoutSaving)
{
    for (const bool porEsc : {true, false}) {
        SCOPED_TRACE(porEsc ? "Esc" : "Cancelar");
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("Z7UZU.ini"), kIniCompleto);
        TImpressora impressora;
        ImpressoraNoContexto ctx(&impressora);
        RoteiroMensagens msg;
        // A QPointer because WA_DeleteOnClose frees the window on close; the pointer then reads
        // null instead of an owner deleting it again.
        QPointer<TfrmConfigurarEstacao> f(TfrmPadrao::Criar<TfrmConfigurarEstacao>());
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        Filho<QRadioButton>(f, QStringLiteral("rdgImpressora2"))->click();
        auto* porta = Filho<QLineEdit>(f, QStringLiteral("edtPorta"));
        porta->setText(QStringLiteral("COM9"));
        // Esc is sent to the port field, not the window, so it must take effect from a child.
        if (porEsc)
            QTest::keyClick(porta, Qt::Key_Escape);
        else
            f->Cancelar();
        LiberarFechadas();
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(LerArquivo(pasta.Arquivo(QStringLiteral("Z7UZU.ini"))), kIniCompleto);
        EXPECT_EQ(impressora.Modelo(), imDataMax);
        EXPECT_EQ(impressora.Porta(), QStringLiteral("LPT1"));
        // Caixas rather than Textos: no message box of any kind may appear.
        EXPECT_TRUE(msg->Caixas.isEmpty());
    }
}

TEST(NotasVersao, ChoosingAVersionShowsItsDateAndNote)
{
    TFrmNotasVersao f;
    f.show();
    auto* cb = Filho<QComboBox>(&f, QStringLiteral("CbVersao"));
    auto* data = Filho<QLineEdit>(&f, QStringLiteral("EdtDtLiberacao"));
    auto* notas = Filho<QPlainTextEdit>(&f, QStringLiteral("MmNotas"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Notas da Versão"));
    // Thirteen versions and none chosen on opening, so date and note start empty.
    ASSERT_EQ(cb->count(), 13);
    EXPECT_EQ(cb->currentIndex(), -1);
    EXPECT_TRUE(data->text().isEmpty());
    EXPECT_TRUE(notas->toPlainText().isEmpty());
    EXPECT_TRUE(data->isReadOnly());
    EXPECT_TRUE(notas->isReadOnly());

    // The first "3.1.5.4" and then, further down the list, the second one.
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_Down);
    EXPECT_EQ(data->text(), QStringLiteral("20/04/2021"));
    const QString primeira = notas->toPlainText();
    EXPECT_TRUE(primeira.contains(QStringLiteral("Etiquetas de Armazenagem")));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(cb, Qt::Key_Down);
    ASSERT_EQ(cb->currentIndex(), 5);
    EXPECT_EQ(cb->currentText(), QStringLiteral("3.1.5.4"));
    EXPECT_EQ(data->text(), QStringLiteral("13/11/2020"));
    EXPECT_NE(notas->toPlainText(), primeira);
    EXPECT_TRUE(notas->toPlainText().contains(QStringLiteral("RegistrarChegadaCarga")));

    QTest::keyClick(cb, Qt::Key_End);
    EXPECT_EQ(cb->currentText(), QStringLiteral("3.1.3.0"));
    EXPECT_EQ(data->text(), QStringLiteral("19/10/2017"));
}

TEST(Sobre, ShowsTheModuleAndTheRunningVersionAndClosesOnEsc)
{
    TfrmSobre f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Sobre"));
    EXPECT_EQ(Filho<QLabel>(&f, QStringLiteral("lblModulo"))->text(), QStringLiteral("Entrada"));
    // Compared with VersaoArquivo(), so the label follows the running build rather than a fixed
    // text.
    EXPECT_EQ(Filho<QLabel>(&f, QStringLiteral("lblVersao"))->text(), VersaoArquivo());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// The three windows from the main window's menu.
class EstacaoMenuTeste : public BancoTeste {
protected:
    // Creates an empty Z7UZU.rav in the test folder. Returning on skip or a fatal failure avoids a
    // folder the base setup may not have made.
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
        ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    }
    // The main window and any window pending deletion go before the database fixture tears down.
    void TearDown() override
    {
        FPrincipal.reset();
        LiberarFechadas();
        BancoTeste::TearDown();
    }
    // The login callback ignores its argument and returns the given user. It is set before show(),
    // and processEvents then runs what showing posted.
    TfrmPrincipal& Entrar(int usuario)
    {
        FPrincipal = std::make_unique<TfrmPrincipal>();
        FPrincipal->DialogoLogin = [usuario](int) { return TUsuario::PegarUsuario(usuario); };
        FPrincipal->show();
        QCoreApplication::processEvents();
        return *FPrincipal;
    }

    // Declared before FPrincipal, so it is destroyed after the main window.
    RoteiroMensagens FMensagens;
    std::unique_ptr<TfrmPrincipal> FPrincipal;
};

TEST_P(EstacaoMenuTeste, StationEntryChangesTheMainWindowPrinterAtOnce)
{
    TfrmPrincipal& p = Entrar(3);
    ASSERT_NE(p.Impressora(), nullptr);
    const QString estacao = QStringLiteral("mnuEstacao");
    ASSERT_TRUE(p.AcaoMenu(estacao)->isEnabled());
    p.AcaoMenu(estacao)->trigger();
    // The opened form becomes the active one and enables the main toolbar's Salvar and Cancelar.
    auto* f = qobject_cast<TfrmConfigurarEstacao*>(p.JanelaDoMenu(estacao));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(p.FormAtivo(), f);
    EXPECT_TRUE(p.BtnSalvar->isEnabled());
    EXPECT_TRUE(p.BtnCancelar->isEnabled());

    Filho<QRadioButton>(f, QStringLiteral("rdgImpressora1"))->click();
    QLineEdit* porta = Filho<QLineEdit>(f, QStringLiteral("edtPorta"));
    porta->clear();
    QTest::keyClicks(porta, QStringLiteral("lpt2"));
    // The toolbar button reaches the form's save, and the main window's own printer changes at
    // once.
    p.BtnSalvar->trigger();
    EXPECT_EQ(p.Impressora()->Modelo(), imZebraEPL2);
    EXPECT_EQ(p.Impressora()->Porta(), QStringLiteral("LPT2"));

    // Cancelar closes the form; after the deferred delete, the menu entry no longer maps to a
    // window.
    p.BtnCancelar->trigger();
    LiberarFechadas();
    EXPECT_EQ(p.JanelaDoMenu(estacao), nullptr);
    EXPECT_EQ(FMensagens->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
}

TEST_P(EstacaoMenuTeste, StationEntryIsRefusedWithoutFunction11)
{
    // User 2 lacks function 11, so no window stays open. The only message names the class and has
    // a CR before its second sentence.
    TfrmPrincipal& p = Entrar(2);
    p.AcaoMenu(QStringLiteral("mnuEstacao"))->trigger();
    LiberarFechadas();
    EXPECT_EQ(p.JanelaDoMenu(QStringLiteral("mnuEstacao")), nullptr);
    EXPECT_EQ(FMensagens->Textos(),
              QStringList{QStringLiteral("[TfrmConfigurarEstacao] Acesso não permitido!\rVocê não tem permissão de "
                                         "acesso para esta função.")});
}

TEST_P(EstacaoMenuTeste, NotesAndAboutOpenModallyAndAreFreedAfter)
{
    TfrmPrincipal& p = Entrar(2);
    const std::pair<const char*, const char*> entradas[] = {{"mnuNotasVersao", "TFrmNotasVersao"},
                                                            {"mnuSobre", "TfrmSobre"}};
    for (const auto& [nome, classe] : entradas) {
        SCOPED_TRACE(nome);
        QPointer<QDialog> aberto;
        QString classeAberta;
        // A zero timer fires inside the modal dialog's event loop. It records the active modal
        // widget's class and rejects it, which lets AbrirMenu return.
        QTimer::singleShot(0, [&aberto, &classeAberta] {
            aberto = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (aberto) {
                classeAberta = QString::fromLatin1(aberto->metaObject()->className());
                aberto->reject();
            }
        });
        // For a modal entry AbrirMenu returns nullptr, since the dialog is already over.
        EXPECT_EQ(p.AbrirMenu(QString::fromLatin1(nome)), nullptr);
        LiberarFechadas();
        EXPECT_EQ(classeAberta, QString::fromLatin1(classe));
        // Null after the deferred delete means the dialog was freed once closed.
        EXPECT_TRUE(aberto.isNull()) << "liberado depois de fechar";
    }
    EXPECT_TRUE(FMensagens->Textos().isEmpty());
}

// Instantiates this fixture's TEST_P cases.
INSTANCIAR_NOS_MOTORES(EstacaoMenuTeste);
