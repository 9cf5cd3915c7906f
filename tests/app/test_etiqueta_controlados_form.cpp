#include "app/uContextoAplicacao.h"
#include "app/uFrmAguarde.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "reports/labels/uTImpressora.h"
#include "reports/uFrmEtiquetaControlados.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QTableView>

namespace {
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

const QString kForm = QStringLiteral("[TFrmEtiquetaControlados] ");
const QString kLoteLongo = QStringLiteral("AN26K03LONGO0016");  // 16 characters: does not fit the label

// The lot numbers of one EPL2 strip, position by position, with the column
// of each ("AN26K02@18").
QStringList Lotes(const QByteArray& faixa)
{
    QStringList l;
    for (const QByteArray& linha : faixa.split('\n'))
        if (linha.startsWith('B'))
            l << QString::fromLatin1(linha).section(u'"', 1, 1) + u'@' + QString::fromLatin1(linha.mid(1)).section(u',', 0, 0);
    return l;
}
}  // namespace

class EtiquetaControladosFormTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 0)); });
        FPorta = QDir(Pasta()).filePath(QStringLiteral("zebra.prn"));
        QFile(FPorta).open(QIODevice::WriteOnly);
        FImpressora = std::make_unique<TImpressora>(imZebraEPL2, FPorta);
        TContextoAplicacao::Instancia().Impressora = FImpressora.get();
        Estacao("1");

        // Open receipt 5003 being tallied: two controlled lots and one whose
        // number is too long for the label.
        Cnt().Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                                      "VALUES (100, 1004, :pLote, UPPER(:pLote), :pFab, :pVenc)"),
                       {{QStringLiteral("pLote"), kLoteLongo},
                        {QStringLiteral("pFab"), QDate(2026, 10, 1)},
                        {QStringLiteral("pVenc"), QDate(2028, 10, 30)}});
        for (const auto& [lote, qt] : {std::pair{7, 4}, std::pair{9, 2}, std::pair{100, 1}})
            Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) "
                                          "VALUES (5003, :pLote, 2, :pQt)"),
                           {{QStringLiteral("pLote"), lote}, {QStringLiteral("pQt"), qt}});
    }
    void TearDown() override
    {
        F.reset();
        TContextoAplicacao::Instancia().Impressora = nullptr;
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    void Estacao(const char* impressora)
    {
        QFile ini(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.ini")));
        ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ini.write(QByteArray("[ESTACAO]\r\nImpressora=") + impressora + "\r\nPorta=" + FPorta.toUtf8()
                  + "\r\n[ETQZEBRA]\r\nColIni1=0\r\nColIni2=10\r\nColIni3=0\r\n");
    }
    void Abrir()
    {
        F.reset(TfrmPadrao::Criar<TFrmEtiquetaControlados>());
        F->show();
        F->DefinirEsperaImpressora([this](int) {
            QFile f(FPorta);
            if (f.open(QIODevice::ReadOnly))
                FFaixas << f.readAll();
            if (FAposEnvio)
                FAposEnvio();
        });
    }
    void PesquisarEntrada(int cdEntrada)
    {
        Filho<QLineEdit>(F.get(), "edtCodigoEntrada")->setText(QString::number(cdEntrada));
        F->Pesquisar();
    }
    QString Erro(const std::function<void()>& acao)
    {
        try {
            acao();
            return QString();
        } catch (const EErro& e) {
            return e.Mensagem();
        }
    }
    int PrintEan(int cdLote)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT MAX(PrintEan) FROM tbEntradaConferenciaLote WHERE cdEntrada = 5003 "
                                    "AND cdLote = :pLote"),
                     {{QStringLiteral("pLote"), cdLote}}, -1)
            .toInt();
    }
    QList<int> Coluna(const char* campo)
    {
        QList<int> l;
        TClientDataSet& d = F->Dados();
        for (d.First(); !d.Eof(); d.Next())
            l << d.AsInteger(QString::fromLatin1(campo));
        return l;
    }

    RoteiroMensagens FMsg;
    QString FPorta;
    std::unique_ptr<TImpressora> FImpressora;
    std::unique_ptr<TFrmEtiquetaControlados> F;
    QList<QByteArray> FFaixas;
    std::function<void()> FAposEnvio;
};

// The search ticks every printable row; printing lays the labels on strips
// of three (the station's ColIni2 = 10 moves the middle label: 275 tenths of
// a millimetre = dot 325), marks each printed lot of the receipt after its
// strip went out, and feeds one blank strip at the end.
TEST_P(EtiquetaControladosFormTeste, ImprimeEmFaixasEMarcaDepoisDoEnvio)
{
    Abrir();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Etiquetas Produtos Controlados"));
    EXPECT_EQ(F->vPortPrint(), 1);
    EXPECT_EQ(F->Colunas().ColIni2, 10);
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});
    PesquisarEntrada(5003);
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir}));
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblRegistro")->text(), QStringLiteral("3"));
    EXPECT_EQ(Coluna("CdLote"), (QList<int>{7, 100, 9}));
    EXPECT_EQ(Coluna("Impr"), (QList<int>{1, 0, 1}));
    EXPECT_EQ(Coluna("QtEntrada"), (QList<int>{4, 1, 2}));

    // Before the second strip went out, lot 7 (its fourth label there) is
    // still unmarked.
    QList<int> marcasNoEnvio;
    FAposEnvio = [&] { marcasNoEnvio << PrintEan(7); };
    Filho<QCheckBox>(F.get(), "ChkForcarSalto")->setChecked(true);
    F->Imprimir();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Impressão Concluída!")});
    ASSERT_EQ(FFaixas.size(), 3);
    EXPECT_EQ(Lotes(FFaixas[0]), (QStringList{"AN26K02@18", "AN26K02@325", "AN26K02@596"}));
    EXPECT_EQ(Lotes(FFaixas[1]), (QStringList{"AN26K02@18", "XE2610@325", "XE2610@596"}));
    EXPECT_TRUE(Lotes(FFaixas[2]).isEmpty()) << "the blank strip";
    // The name breaks at a blank, never inside a word.
    EXPECT_TRUE(FFaixas[0].contains("A18,4,0,1,1,1,N,\"1004 Analg\xE9sico 500mg\"\r\n"));
    EXPECT_TRUE(FFaixas[0].contains("A18,26,0,1,1,1,N,\"20 Comprimidos\"\r\n"));
    EXPECT_EQ(marcasNoEnvio, (QList<int>{0, 0, 1}));
    EXPECT_EQ(PrintEan(7), 1);
    EXPECT_EQ(PrintEan(9), 1);
    EXPECT_EQ(PrintEan(100), 0) << "a lot that does not fit is never printed";
    EXPECT_EQ(Coluna("PrintEan"), (QList<int>{1, 0, 1}));
    EXPECT_FALSE(F->Dados().Filtered());
}

// A failure at the printer stops the print: only lots whose labels all went
// out are marked.
TEST_P(EtiquetaControladosFormTeste, FalhaNaImpressoraNaoMarcaOQueNaoSaiu)
{
    Abrir();
    PesquisarEntrada(5003);
    // The port disappears after the first strip.
    FAposEnvio = [this] { QFile::remove(FPorta); };
    const QString erro = Erro([this] { F->Imprimir(); });
    EXPECT_TRUE(erro.startsWith(kForm + "[TImpressora] Falha ao imprimir etiqueta!")) << erro.toStdString();
    EXPECT_EQ(FFaixas.size(), 1);
    EXPECT_EQ(PrintEan(7), 0);
    EXPECT_EQ(PrintEan(9), 0);

    // The grid shows every row again, and "Desmarcar Todos" unticks them all,
    // so that a new print takes only what the operator ticks afterwards.
    EXPECT_FALSE(F->Dados().Filtered());
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
    F->SelecionarTodos();
    EXPECT_EQ(Coluna("Impr"), (QList<int>{0, 0, 0}));
}

// The operator stops the print from the wait window (its "Parar" button, its
// Esc) between two strips: nothing more goes out, and only lots whose labels
// all went out are marked; the program is given back.
TEST_P(EtiquetaControladosFormTeste, PararEntreFaixasMarcaSomenteOQueSaiu)
{
    enum TModo { Parar, Esc };
    for (TModo modo : {Parar, Esc}) {
        SCOPED_TRACE(int(modo));
        Abrir();
        PesquisarEntrada(5003);
        FFaixas.clear();
        FAposEnvio = [modo] {
            TfrmAguarde* a = TfrmPadrao::AguardeAtual();
            ASSERT_NE(a, nullptr);
            if (modo == Esc)
                QTest::keyClick(a, Qt::Key_Escape);
            else
                a->findChild<QPushButton*>(QStringLiteral("btnParar"))->click();
            EXPECT_TRUE(a->isVisible()) << "the operation closes its own wait window";
        };
        const QString erro = Erro([this] { F->Imprimir(); });
        EXPECT_EQ(erro, kForm + "Impressão interrompida pelo operador.");
        EXPECT_EQ(FFaixas.size(), 1);
        EXPECT_EQ(PrintEan(7), 0);
        EXPECT_EQ(PrintEan(9), 0);
        EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
        EXPECT_TRUE(F->isEnabled());
        F.reset();
    }
}

// Ticking and unticking every row while the grid is filtered on the tick
// itself: each row leaves the filtered view when posted, and none is skipped.
TEST_P(EtiquetaControladosFormTeste, MarcarTodosSobFiltroPassaPorCadaLinha)
{
    Abrir();
    PesquisarEntrada(5003);
    TClientDataSet& d = F->Dados();
    d.SetFilter(QStringLiteral("Impr = 1"));
    d.SetFiltered(true);
    F->SelecionarTodos();  // "Desmarcar Todos"
    EXPECT_TRUE(d.IsEmpty());
    d.SetFilter(QStringLiteral("Impr = 0"));
    F->SelecionarTodos();  // "Marcar Todos"
    d.SetFiltered(false);
    EXPECT_EQ(Coluna("Impr"), (QList<int>{1, 0, 1})) << "the long lot is never ticked";
}

// The pause after each strip runs the event loop: the program keeps
// answering and the wait window tells how far the print went.
TEST_P(EtiquetaControladosFormTeste, ImpressaoMostraProgressoSemPrenderOPrograma)
{
    Abrir();
    PesquisarEntrada(5003);
    F->DefinirEsperaImpressora(nullptr);  // the real pause between strips
    QStringList progresso;
    int atendimentos = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        ++atendimentos;
        if (TfrmAguarde* a = TfrmPadrao::AguardeAtual())
            for (const QLabel* l : a->findChildren<QLabel*>())
                if (l->text().startsWith(QStringLiteral("Imprimindo: ")) && !progresso.contains(l->text()))
                    progresso << l->text();
    });
    vigia.start(10);
    F->Imprimir();
    vigia.stop();
    EXPECT_GT(atendimentos, 0) << "the program did not answer during the print";
    ASSERT_FALSE(progresso.isEmpty());
    EXPECT_EQ(progresso.first(), QStringLiteral("Imprimindo: 0 de 2"));
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
    EXPECT_EQ(PrintEan(9), 1);
}

TEST_P(EtiquetaControladosFormTeste, RecusasDaImpressao)
{
    Abrir();
    EXPECT_EQ(Erro([this] { F->Imprimir(); }), kForm + "Não há dados para gerar Etiquetas.");
    PesquisarEntrada(5003);
    // Nothing ticked.
    Filho<QCheckBox>(F.get(), "ChkSelecionarReg")->click();
    EXPECT_EQ(Filho<QCheckBox>(F.get(), "ChkSelecionarReg")->text(), QStringLiteral("Marcar Todos"));
    EXPECT_EQ(Coluna("Impr"), (QList<int>{0, 0, 0}));
    EXPECT_EQ(Erro([this] { F->Imprimir(); }), kForm + "Não há dados para gerar Etiquetas.");
    EXPECT_FALSE(F->Dados().Filtered());

    Filho<QCheckBox>(F.get(), "ChkSelecionarReg")->click();
    EXPECT_EQ(Coluna("Impr"), (QList<int>{1, 0, 1})) << "the long lot is never ticked";
    // A click on the tick of a row with a long lot changes nothing.
    F->CliqueGrade(1, 0);
    F->CliqueGrade(0, 0);
    EXPECT_EQ(Coluna("Impr"), (QList<int>{0, 0, 1}));

    QFile::remove(FPorta);
    EXPECT_EQ(Erro([this] { F->Imprimir(); }), kForm + "Impressora desativada.");
    EXPECT_FALSE(QFile::exists(FPorta));

    Estacao("0");
    Abrir();
    PesquisarEntrada(5003);
    EXPECT_TRUE(Erro([this] { F->Imprimir(); })
                    .startsWith(kForm + "A impressora configurada na estação não imprime etiquetas"));
    EXPECT_TRUE(FFaixas.isEmpty());
    EXPECT_EQ(PrintEan(7), 0);
}

// "Conferida" needs the period; "Pendente" clears it. A filter change empties the grid.
TEST_P(EtiquetaControladosFormTeste, PeriodoDaConferencia)
{
    Abrir();
    auto* conferida = Filho<QRadioButton>(F.get(), "rbConferida");
    auto* periodo = Filho<QGroupBox>(F.get(), "GbConferida");
    EXPECT_FALSE(periodo->isVisible());
    conferida->setChecked(true);
    EXPECT_TRUE(periodo->isVisible());
    EXPECT_EQ(Erro([this] { F->Pesquisar(); }), kForm + "Informe o período da Conferência!");

    auto* inicio = Filho<QLineEdit>(F.get(), "EdtDataInicial");
    auto* fim = Filho<QLineEdit>(F.get(), "EdtDataFinal");
    inicio->setText(QStringLiteral("01/11/2026"));
    fim->setText(QStringLiteral("30/11/2026"));
    EXPECT_EQ(Erro([this] { F->Pesquisar(); }), QString());
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblRegistro")->text(), QStringLiteral("0")) << "no controlled product closed";

    Filho<QRadioButton>(F.get(), "rbPendente")->setChecked(true);
    EXPECT_FALSE(periodo->isVisible());
    EXPECT_TRUE(SomenteNumeros(inicio->text()).isEmpty());
    EXPECT_TRUE(SomenteNumeros(fim->text()).isEmpty());

    PesquisarEntrada(5003);
    EXPECT_EQ(F->Dados().RecordCount(), 3);
    Filho<QLineEdit>(F.get(), "edtNotaFiscal")->setText(QStringLiteral("1"));
    EXPECT_FALSE(F->Dados().Active());
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblRegistro")->text(), QStringLiteral("0"));
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});
}

INSTANCIAR_NOS_MOTORES(EtiquetaControladosFormTeste);
