#include "app/uFrmEntradaRegChegada.h"
#include "app/uFrmPrincipal.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uTUsuario.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

const QDateTime kAgora(QDate(2026, 12, 5), QTime(9, 15, 30));
const QString kFalha = QStringLiteral("[TFrmEntradaRegChegada] Erro: Não foi possível registrar a chegada da carga!\r");
}  // namespace

class RegChegadaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([this] { return FAgora; });
    }
    void TearDown() override
    {
        F.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    void Abrir()
    {
        F.reset(TfrmPadrao::Criar<TFrmEntradaRegChegada>());
        F->show();
        Grade = Filho<QTableView>(F.get(), "DBGrid1");
        Painel = Filho<QFrame>(F.get(), "PnlSaveRegCarga");
        Manual = Filho<QCheckBox>(F.get(), "ChkManual");
        Data = Filho<QLineEdit>(F.get(), "EdtDataReg");
        Hora = Filho<QLineEdit>(F.get(), "EdtTimeReg");
        Relogio = Filho<QTimer>(F.get(), "Timer1");
    }
    QList<int> Lista() const
    {
        QList<int> codigos;
        for (int r = 0; r < Grade->model()->rowCount(); ++r)
            codigos << Grade->model()->index(r, 0).data().toInt();
        return codigos;
    }
    // Picks a receipt in the grid and opens the panel with the register image.
    void Registrar(int cdEntrada)
    {
        const int linha = int(Lista().indexOf(cdEntrada));
        ASSERT_GE(linha, 0);
        QTest::mouseClick(Grade->viewport(), Qt::LeftButton, {},
                          Grade->visualRect(Grade->model()->index(linha, 1)).center());
        Filho<QToolButton>(F.get(), "ImgRegCarga")->click();
        ASSERT_TRUE(F->Registrando());
    }
    void Salvar() { Filho<QToolButton>(F.get(), "ImgSaveRegCarga")->click(); }
    struct TChegada {
        QVariant Data, Hora, Marcacao;
    };
    TChegada Chegada(int cdEntrada)
    {
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT DtChegadaCarga, HrChegadaCarga, TpMarcacao FROM tbEntrada WHERE cdEntrada = :pCd"),
            {{QStringLiteral("pCd"), cdEntrada}},
            {Campo(QStringLiteral("DtChegadaCarga"), TFieldType::ftDate),
             Campo(QStringLiteral("HrChegadaCarga"), TFieldType::ftTime)});
        return {p.Valor(0, QStringLiteral("DtChegadaCarga")), p.Valor(0, QStringLiteral("HrChegadaCarga")),
                p.Valor(0, QStringLiteral("TpMarcacao"))};
    }

    QDateTime FAgora = kAgora;
    RoteiroMensagens FMsg;
    std::unique_ptr<TFrmEntradaRegChegada> F;
    QTableView* Grade = nullptr;
    QFrame* Painel = nullptr;
    QCheckBox* Manual = nullptr;
    QLineEdit* Data = nullptr;
    QLineEdit* Hora = nullptr;
    QTimer* Relogio = nullptr;
};

TEST_P(RegChegadaTeste, ListsTheOpenReceiptsWithoutArrivalByReceiptDate)
{
    Abrir();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Registrar Chegada de Carga"));
    EXPECT_EQ(F->CodigoFuncao(), 84);
    EXPECT_TRUE(F->Atalhos().isEmpty());
    EXPECT_EQ(Lista(), (QList<int>{5003, 5007, 5010, 5011}));
    QStringList titulos;
    for (int c = 0; c < Grade->model()->columnCount(); ++c)
        titulos << Grade->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Dt.Entrada", "Nota Fiscal", "Dt. Nota Fiscal", "Fornecedor", "Tipo"}));
    EXPECT_FALSE(F->Registrando());
    EXPECT_TRUE(Relogio->isActive()) << "the clock runs from creation";
}

// With "Manual" unticked the values the clock shows at the moment of saving
// are stored with marking 1; ticked, the typed values with marking 0.
TEST_P(RegChegadaTeste, RegistersTheArrivalAndTheReceiptLeavesTheList)
{
    struct Caso {
        bool manual;
        int cdEntrada;
        QDate data;
        QTime hora;
        int marcacao;
    } casos[] = {
        {false, 5007, QDate(2026, 12, 5), QTime(9, 17, 2), 1},
        {true, 5010, QDate(2026, 12, 3), QTime(7, 50, 0), 0},
    };
    Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.manual ? "manual" : "clock");
        FAgora = kAgora;
        Registrar(c.cdEntrada);
        EXPECT_FALSE(Grade->isEnabled());
        EXPECT_TRUE(Filho<QToolButton>(F.get(), "ImgRegCarga")->isHidden());
        EXPECT_EQ(Filho<QLabel>(F.get(), "LblEntradda")->text(), QString::number(c.cdEntrada));
        EXPECT_EQ(Filho<QLabel>(F.get(), "LblFornecedor")->text(), QStringLiteral("Rede Serra Azul de Farmácias"));
        EXPECT_EQ(Data->text(), QStringLiteral("05/12/2026"));
        EXPECT_EQ(Hora->text(), QStringLiteral("09:15:30"));
        EXPECT_TRUE(Data->isReadOnly());
        EXPECT_TRUE(Relogio->isActive());
        if (c.manual) {
            Manual->click();
            EXPECT_FALSE(Data->isReadOnly());
            EXPECT_FALSE(Hora->isReadOnly());
            EXPECT_FALSE(Relogio->isActive()) << "the clock would overwrite the typed values";
            Data->setText(c.data.toString(QStringLiteral("dd/MM/yyyy")));
            Hora->setText(c.hora.toString(QStringLiteral("HH:mm:ss")));
        } else {
            FAgora = QDateTime(c.data, c.hora);
            F->AtualizarRelogio();  // a tick of the clock before the save
        }
        Salvar();
        EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
        const TChegada r = Chegada(c.cdEntrada);
        EXPECT_EQ(r.Data.toDate(), c.data);
        EXPECT_EQ(r.Hora.toTime(), c.hora);
        EXPECT_EQ(r.Marcacao.toInt(), c.marcacao);
        EXPECT_FALSE(F->Registrando());
        EXPECT_TRUE(Grade->isEnabled());
        EXPECT_FALSE(Relogio->isActive());
        EXPECT_FALSE(Lista().contains(c.cdEntrada));
    }
    EXPECT_EQ(Lista(), (QList<int>{5003, 5011}));
    EXPECT_TRUE(Manual->isChecked()) << "the box keeps its state between registrations";
}

TEST_P(RegChegadaTeste, ManualTickedBeforeOpeningKeepsTheTypedValues)
{
    Abrir();
    Registrar(5003);
    Manual->click();
    Filho<QToolButton>(F.get(), "Image1")->click();
    Registrar(5011);
    EXPECT_FALSE(Relogio->isActive());
    EXPECT_FALSE(Data->isReadOnly());
    Data->setText(QStringLiteral("04/12/2026"));
    Hora->setText(QStringLiteral("18:00:00"));
    FAgora = kAgora.addSecs(5);
    Salvar();
    const TChegada r = Chegada(5011);
    EXPECT_EQ(r.Data.toDate(), QDate(2026, 12, 4));
    EXPECT_EQ(r.Hora.toTime(), QTime(18, 0));
    EXPECT_EQ(r.Marcacao.toInt(), 0);
    Manual->click();
    EXPECT_TRUE(Data->isReadOnly());
}

TEST_P(RegChegadaTeste, RefusalsKeepThePanelOpenAndStoreNothing)
{
    struct Caso {
        QString data, hora, mensagem;
    } casos[] = {
        {"31/02/2026", "10:00:00", kFalha + "'31/02/2026' não é uma data válida"},
        {"03/12/2026", "25:61:00", kFalha + "Hora da Chegada inválida!"},
    };
    Abrir();
    Registrar(5003);
    Manual->click();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        FMsg->Caixas.clear();
        Data->setText(c.data);
        Hora->setText(c.hora);
        Salvar();
        EXPECT_EQ(FMsg->Textos(), QStringList{c.mensagem});
        EXPECT_TRUE(F->Registrando());
        EXPECT_FALSE(Grade->isEnabled());
        EXPECT_TRUE(Chegada(5003).Data.isNull());
    }
    EXPECT_TRUE(Lista().contains(5003));
}

TEST_P(RegChegadaTeste, ArrivalStampedMeanwhileStaysAndLeavesTheList)
{
    Abrir();
    Registrar(5003);
    OutraConexao()->Executar(QStringLiteral("UPDATE tbEntrada SET DtChegadaCarga = :pData, HrChegadaCarga = :pHora, "
                                            "TpMarcacao = 1 WHERE cdEntrada = 5003"),
                             {{QStringLiteral("pData"), QDate(2026, 12, 1)}, {QStringLiteral("pHora"), QTime(6, 0)}});
    Salvar();
    EXPECT_TRUE(FMsg->Textos().isEmpty());
    const TChegada r = Chegada(5003);
    EXPECT_EQ(r.Data.toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(r.Hora.toTime(), QTime(6, 0));
    EXPECT_EQ(Lista(), (QList<int>{5007, 5010, 5011}));
}

TEST_P(RegChegadaTeste, DoubleClickOpensOnlyFromTheListAndCloseStoresNothing)
{
    Abrir();
    const QPoint segunda = Grade->visualRect(Grade->model()->index(1, 1)).center();
    QTest::mouseClick(Grade->viewport(), Qt::LeftButton, {}, segunda);
    QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, segunda);
    ASSERT_TRUE(F->Registrando());
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblEntradda")->text(), QStringLiteral("5007"));

    // While the panel is open the grid neither moves nor reopens it.
    const QPoint terceira = Grade->visualRect(Grade->model()->index(2, 1)).center();
    QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, terceira);
    F->AbrirRegistro();
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblEntradda")->text(), QStringLiteral("5007"));

    Filho<QToolButton>(F.get(), "Image1")->click();
    EXPECT_FALSE(F->Registrando());
    EXPECT_TRUE(Grade->isEnabled());
    EXPECT_FALSE(Filho<QToolButton>(F.get(), "ImgRegCarga")->isHidden());
    EXPECT_FALSE(Relogio->isActive());
    EXPECT_TRUE(Chegada(5007).Data.isNull());
    EXPECT_EQ(Lista(), (QList<int>{5003, 5007, 5010, 5011}));
}

TEST_P(RegChegadaTeste, EmptyListOpensNothing)
{
    Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET DtChegadaCarga = :pData, HrChegadaCarga = :pHora "
                                  "WHERE DtChegadaCarga IS NULL"),
                   {{QStringLiteral("pData"), QDate(2026, 12, 5)}, {QStringLiteral("pHora"), QTime(8, 0)}});
    Abrir();
    EXPECT_TRUE(Lista().isEmpty());
    QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    Filho<QToolButton>(F.get(), "ImgRegCarga")->click();
    EXPECT_FALSE(F->Registrando());
    EXPECT_TRUE(FMsg->Textos().isEmpty());
}

TEST_P(RegChegadaTeste, MenuEntryOpensTheWindow)
{
    QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
    ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    rav.close();
    auto p = std::make_unique<TfrmPrincipal>();
    p->DialogoLogin = [](int) { return TUsuario::PegarUsuario(1); };  // profile 1 holds function 84
    p->DialogoAlterarSenha = [] { return true; };
    p->show();
    QCoreApplication::processEvents();
    QAction* acao = p->AcaoMenu(QStringLiteral("mnuEntradaRegChegada"));
    ASSERT_NE(acao, nullptr);
    ASSERT_TRUE(acao->isEnabled());
    acao->trigger();
    EXPECT_NE(qobject_cast<TFrmEntradaRegChegada*>(p->JanelaDoMenu(QStringLiteral("mnuEntradaRegChegada"))), nullptr);
    p.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANCIAR_NOS_MOTORES(RegChegadaTeste);
