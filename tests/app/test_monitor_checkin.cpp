#include "core/uClientDataSet.h"
#include "core/uCp1252.h"
#include "core/uErro.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmAcompanhamentoCheckIn.h"
#include "reports/uFrmRelBase.h"
#include "reports/uGradeRelatorioEstoque.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uLeitorPdf.h"
#include "uMensagensRoteiro.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "uLeitorArquivos.h"

// The demo's closed receipts of 16/11 to 20/11/2026, as the monitor measures
// them (arrival, first and last count start):
//   5013  08:30  13:05  14:02:30  84 units   wait 04:35:00  checking 00:57:30  87/h
//   5014  09:45  15:10  15:12:40  40 units   wait 05:25:00  checking 00:02:40  900/h
//   5015  10:15  10:40  11:00:05  13 units   wait 00:25:00  checking 00:20:05  38/h
namespace {
QStringList Titulos(const QTableView* grade)
{
    QStringList t;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        t << grade->model()->headerData(c, Qt::Horizontal).toString();
    return t;
}

QModelIndex Celula(const QTableView* grade, int linha, const QString& titulo)
{
    return grade->model()->index(linha, int(Titulos(grade).indexOf(titulo)));
}

QStringList Coluna(const QTableView* grade, const QString& titulo, int papel = Qt::DisplayRole)
{
    QStringList valores;
    for (int l = 0; l < grade->model()->rowCount(); ++l) {
        const QVariant v = Celula(grade, l, titulo).data(papel);
        valores << (papel == Qt::BackgroundRole ? (v.isValid() ? v.value<QColor>().name() : QString()) : v.toString());
    }
    return valores;
}

const QString kVermelho = QColor(Qt::red).name();
const QString kAmarelo = QColor(Qt::yellow).name();
const QString kVerde = QColor(Qt::darkGreen).name();
}  // namespace

class MonitorCheckInTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TFrmRelBase::DefinirVisualizacao([this](TFrmRelBase& f) {
            FJanelaImpressa = f.windowTitle();
            FRelatorio = f.frxReport1();
        });
        F.reset(TfrmPadrao::Criar<TFrmAcompanhamentoCheckIn>());
        F->show();
    }
    void TearDown() override
    {
        F.reset();
        TFrmRelBase::DefinirVisualizacao(nullptr);
        BancoTeste::TearDown();
    }
    void Pesquisar(const QString& inicial, const QString& fim)
    {
        F->EdtDataInicial->setText(inicial);
        F->EdtDataFinal->setText(fim);
        F->Pesquisar();
    }
    QString Erro(const QString& inicial, const QString& fim)
    {
        try {
            Pesquisar(inicial, fim);
        } catch (const EErro& e) {
            return e.Mensagem();
        }
        return QStringLiteral("<nenhum erro>");
    }
    QTableView* Grade() const { return F->DbgAcompanhamentoCheckIn; }

    RoteiroMensagens FMensagens;
    std::unique_ptr<TFrmAcompanhamentoCheckIn> F;
    QString FJanelaImpressa;
    TRelatorio FRelatorio;
};

TEST_P(MonitorCheckInTeste, MedeEsperaConferenciaEUnidadesPorHoraContraAsMedias)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Acompanahmento do CheckIn"));
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});
    EXPECT_EQ(F->LblMediaPatio->text(), QStringLiteral("0"));

    Pesquisar(QStringLiteral("16/11/2026"), QStringLiteral("20/11/2026"));
    EXPECT_EQ(Titulos(Grade()),
              (QStringList{"Código", "Entrada", "Conferência", "Status", "Qtd.NF", "Qt.CheckIn", "Segregado",
                           "Devolvido", "Qtd.Espera", "Dt.Chegada", "Hr.Chegada", "Ini.Conf", "Term.Conf",
                           "Esp.Pátio", "Tempo Conf.", "Unid/Hr"}));
    EXPECT_EQ(Coluna(Grade(), "Código"), (QStringList{"5013", "5014", "5015"}));
    EXPECT_EQ(Coluna(Grade(), "Esp.Pátio"), (QStringList{"04:35:00h", "05:25:00h", "00:25:00h"}));
    EXPECT_EQ(Coluna(Grade(), "Tempo Conf."), (QStringList{"00:57:30h", "00:02:40h", "00:20:05h"}));
    EXPECT_EQ(Coluna(Grade(), "Unid/Hr"), (QStringList{"87", "900", "38"}));
    EXPECT_EQ(Coluna(Grade(), "Hr.Chegada"), (QStringList{"08:30:00", "09:45:00", "10:15:00"}));
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("3"));
    // (16500 + 19500 + 1500) / 3 and (3450 + 160 + 1205) / 3 seconds.
    EXPECT_EQ(F->LblMediaPatio->text(), QStringLiteral("03:28:20h"));
    EXPECT_EQ(F->LblMediaConferencia->text(), QStringLiteral("00:26:45h"));
    EXPECT_EQ(Coluna(Grade(), "Esp.Pátio", Qt::BackgroundRole), (QStringList{kVermelho, kVermelho, kVerde}));
    EXPECT_EQ(Coluna(Grade(), "Tempo Conf.", Qt::BackgroundRole), (QStringList{kVermelho, kVerde, kVerde}));
    EXPECT_EQ(Coluna(Grade(), "Código", Qt::BackgroundRole), (QStringList{"", "", ""}));
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
    EXPECT_EQ(F->CdsAcompanhamentoCheckIn->RecNo(), 1);
    EXPECT_TRUE(Celula(Grade(), 0, "Status").data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(Celula(Grade(), 1, "Status").data(Qt::FontRole).value<QFont>().bold());
}

TEST_P(MonitorCheckInTeste, SemChegadaForaDaMediaETempoZeroSemTaxa)
{
    // 5014 without an arrival; 5015's only count start is also its last.
    Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET DtChegadaCarga = NULL, HrChegadaCarga = NULL "
                                  "WHERE cdEntrada = 5014"));
    Cnt().Executar(QStringLiteral("UPDATE tbEntradaLote SET HrInicio = '10:40:00' WHERE cdEntrada = 5015"));
    Pesquisar(QStringLiteral("16/11/2026"), QStringLiteral("20/11/2026"));
    EXPECT_EQ(Coluna(Grade(), "Esp.Pátio"), (QStringList{"04:35:00h", "--", "00:25:00h"}));
    EXPECT_EQ(Coluna(Grade(), "Tempo Conf."), (QStringList{"00:57:30h", "00:02:40h", "00:00:00h"}));
    EXPECT_EQ(Coluna(Grade(), "Unid/Hr"), (QStringList{"87", "900", "--"}));
    // The wait averages the two measured ones; the zero checking time counts.
    EXPECT_EQ(F->LblMediaPatio->text(), QStringLiteral("02:30:00h"));
    EXPECT_EQ(F->LblMediaConferencia->text(), QStringLiteral("00:20:03h"));
    EXPECT_EQ(Coluna(Grade(), "Esp.Pátio", Qt::BackgroundRole), (QStringList{kVermelho, "", kVerde}));

    // 5001 has no count start: empty times, out of the averages, compared as 0.
    // 5002 is the only counted one, so it equals both averages.
    Pesquisar(QStringLiteral("23/11/2026"), QStringLiteral("24/11/2026"));
    EXPECT_EQ(Coluna(Grade(), "Código"), (QStringList{"5001", "5002"}));
    EXPECT_EQ(Coluna(Grade(), "Esp.Pátio"), (QStringList{"", "00:15:00h"}));
    EXPECT_EQ(Coluna(Grade(), "Unid/Hr"), (QStringList{"", "158"}));
    EXPECT_EQ(F->LblMediaPatio->text(), QStringLiteral("00:15:00h"));
    EXPECT_EQ(F->LblMediaConferencia->text(), QStringLiteral("00:13:40h"));
    EXPECT_EQ(Coluna(Grade(), "Esp.Pátio", Qt::BackgroundRole), (QStringList{kVerde, kAmarelo}));
    EXPECT_EQ(Coluna(Grade(), "Tempo Conf.", Qt::BackgroundRole), (QStringList{kVerde, kAmarelo}));
}

TEST_P(MonitorCheckInTeste, DatasDoFiltro)
{
    // Only the initial date: that single day.
    Pesquisar(QStringLiteral("16/11/2026"), QString());
    EXPECT_EQ(Coluna(Grade(), "Código"), (QStringList{"5013"}));

    EXPECT_EQ(Erro(QString(), QStringLiteral("20/11/2026")),
              QStringLiteral("[TFrmAcompanhamentoCheckIn] Erro: Informe o data inicial para gerar o relatório."));
    EXPECT_EQ(Erro(QStringLiteral("31/02/2026"), QString()),
              QStringLiteral("[TFrmAcompanhamentoCheckIn] Erro: Dt.Inicial inválida!"));

    // A period without receipts opens empty: nothing to print or export.
    Pesquisar(QStringLiteral("01/01/2020"), QStringLiteral("02/01/2020"));
    EXPECT_TRUE(F->CdsAcompanhamentoCheckIn->Active());
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("0"));
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});
}

TEST_P(MonitorCheckInTeste, MudarDataFechaImpressaoEExportacao)
{
    Pesquisar(QStringLiteral("16/11/2026"), QStringLiteral("20/11/2026"));

    F->Imprimir();
    EXPECT_EQ(FJanelaImpressa, QStringLiteral("Acompanahmento do CheckIn"));
    EXPECT_EQ(FRelatorio.Titulo, QStringLiteral("Acompanhamento do ChekcIn"));
    // Two lines per receipt: the quantities, then the arrival and the times.
    ASSERT_EQ(FRelatorio.Dados.RecordCount(), 6);
    EXPECT_EQ(FRelatorio.Dados.Valor(0, "Linha1").toInt(), 5013);
    EXPECT_EQ(FRelatorio.Dados.Valor(1, "Linha1").toString(), QStringLiteral("16/11/2026 08:30:00"));
    EXPECT_EQ(FRelatorio.Dados.Valor(1, "Linha4").toString(), QStringLiteral("04:35:00h"));
    EXPECT_EQ(FRelatorio.Dados.Valor(3, "Linha6").toInt(), 900);
    EXPECT_FALSE(RelatorioParaImagens(FRelatorio, 30).isEmpty());

    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("monitor.xls"));
    FMensagens->Arquivos << arquivo;
    F->Exportar();
    EXPECT_TRUE(QFile::exists(arquivo));

    F->EdtDataFinal->setText(QStringLiteral("19/11/2026"));
    EXPECT_FALSE(F->CdsAcompanhamentoCheckIn->Active());
    EXPECT_EQ(Grade()->model()->rowCount(), 0);
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("0"));
    EXPECT_EQ(F->LblMediaPatio->text(), QString());
    EXPECT_EQ(F->LblMediaConferencia->text(), QString());
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});
}

TEST_P(MonitorCheckInTeste, ImpressoComFundoPorEntradaETitulosDasQuantidadesEMedias)
{
    Pesquisar(QStringLiteral("16/11/2026"), QStringLiteral("20/11/2026"));
    F->Imprimir();
    const QList<TPaginaPdf> pdf = LerPdf(ConteudoPdf(FRelatorio));
    ASSERT_EQ(pdf.size(), 1);
    const TPaginaPdf& p = pdf[0];
    auto caixa = [&p](const char* texto) {
        const QList<TPalavraPdf> achadas = p.Achar(QString::fromUtf8(texto));
        EXPECT_EQ(achadas.size(), 1) << texto;
        return achadas.value(0).Caixa;
    };
    // "Quantidade(s)" over the quantity captions, "Média" over its two.
    const QRectF quantidades = caixa("Quantidade(s)"), nf = caixa("N.F."), espera = caixa("Espera");
    EXPECT_LT(quantidades.bottom(), nf.top());
    EXPECT_GE(quantidades.left(), nf.left() - 1);
    EXPECT_LE(quantidades.right(), espera.right() + 1);
    const QRectF media = caixa("Média"), patio = caixa("Pátio");
    EXPECT_LT(media.bottom(), patio.top());
    EXPECT_NEAR(media.center().y(), quantidades.center().y(), 1);

    // Both lines of every second receipt on light grey, the others on white:
    // the page drawn at the PDF's resolution, a point of the PDF is 300/72 pixels.
    const QList<QImage> imagens = RelatorioParaImagens(FRelatorio, 300);
    constexpr double k = 300.0 / 72;
    ASSERT_EQ(imagens.size(), 1);
    const TDataPacket& d = FRelatorio.Dados;
    ASSERT_EQ(d.RecordCount(), 6);
    for (int l = 0; l < d.RecordCount(); ++l) {
        const QString primeira = TRelatorio::TextoValor(d.Valor(l, "Linha1")).section(u' ', 0, 0);
        const QList<TPalavraPdf> achadas = p.Achar(primeira);
        ASSERT_FALSE(achadas.isEmpty()) << primeira.toStdString();
        // The word of the first column (a date can also appear further right).
        const TPalavraPdf w = *std::min_element(achadas.begin(), achadas.end(), [](const auto& a, const auto& b) {
            return a.Caixa.left() < b.Caixa.left();
        });
        const QColor fundo = imagens[0].pixelColor(int(w.Caixa.left() * k) - 3, int(w.Caixa.center().y() * k));
        const QColor esperado = (l / 2) % 2 == 1 ? QColor(0xEB, 0xEB, 0xEB) : QColor(Qt::white);
        EXPECT_NEAR(fundo.red(), esperado.red(), 4) << "linha " << l;
        EXPECT_NEAR(fundo.blue(), esperado.blue(), 4) << "linha " << l;
    }
}

// The printout takes two lines per receipt; the files other programs read
// take one header line and one record per receipt.
TEST_P(MonitorCheckInTeste, ArquivosDoRelatorioTemUmRegistroPorEntrada)
{
    Pesquisar(QStringLiteral("16/11/2026"), QStringLiteral("20/11/2026"));
    F->Imprimir();
    const QStringList titulos = Titulos(Grade());

    const QList<QStringList> csv = LerCsv(Cp1252::Decodificar(ConteudoCsv(FRelatorio)));
    ASSERT_EQ(csv.size(), 4);
    EXPECT_EQ(csv[0], titulos);
    const qsizetype codigo = titulos.indexOf(QStringLiteral("Código"));
    const qsizetype patio = titulos.indexOf(QStringLiteral("Esp.Pátio"));
    QStringList codigos, esperas;
    for (qsizetype l = 1; l < csv.size(); ++l) {
        ASSERT_EQ(csv[l].size(), titulos.size());
        codigos << csv[l][codigo];
        esperas << csv[l][patio];
    }
    EXPECT_EQ(codigos, (QStringList{"5013", "5014", "5015"}));
    EXPECT_EQ(esperas, (QStringList{"04:35:00h", "05:25:00h", "00:25:00h"}));

    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("monitor-relatorio.xls"));
    ExportarRelatorio(FRelatorio, TFormatoExportacao::Planilha, arquivo);
    const QList<QStringList> planilha = LerPlanilha(arquivo);
    ASSERT_EQ(planilha.size(), 4);
    EXPECT_EQ(planilha[0], titulos);
    EXPECT_EQ(planilha[2][codigo], QStringLiteral("5014"));
}

// The arrival's day and time reach both spreadsheets (the window's export and
// the preview's) as a date and a time cell, as the other moments do, so the
// spreadsheet sorts them by time; the grid shows them as before.
TEST_P(MonitorCheckInTeste, ChegadaNasPlanilhasComoDataEHora)
{
    Pesquisar(QStringLiteral("16/11/2026"), QStringLiteral("20/11/2026"));
    EXPECT_EQ(Coluna(Grade(), "Dt.Chegada").value(0), QStringLiteral("16/11/2026"));
    EXPECT_EQ(Coluna(Grade(), "Hr.Chegada").value(0), QStringLiteral("08:30:00"));
    const QString janela = QDir(Pasta()).filePath(QStringLiteral("monitor-janela.xls"));
    FMensagens->Arquivos << janela;
    F->Exportar();
    F->Imprimir();
    const QString previa = QDir(Pasta()).filePath(QStringLiteral("monitor-previa.xls"));
    ExportarRelatorio(FRelatorio, TFormatoExportacao::Planilha, previa);

    struct Caso {
        const char* titulo;
        const char* valor;
    };
    const Caso casos[] = {
        {"Entrada", nullptr},  // a moment of the receipt, for comparison
        {"Dt.Chegada", "2026-11-16"},
        {"Hr.Chegada", "1899-12-31T08:30:00.000"},
    };
    for (const QString& arquivo : {janela, previa}) {
        SCOPED_TRACE(arquivo.toStdString());
        const QList<QList<TCelulaPlanilha>> planilha = LerPlanilhaTipada(arquivo);
        ASSERT_EQ(planilha.size(), 4);
        QStringList titulos;
        for (const TCelulaPlanilha& c : planilha[0])
            titulos << c.Texto;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.titulo);
            const qsizetype coluna = titulos.indexOf(QString::fromUtf8(c.titulo));
            ASSERT_GE(coluna, 0);
            for (int l = 1; l < planilha.size(); ++l)
                EXPECT_EQ(planilha[l][coluna].Tipo, QStringLiteral("DateTime")) << planilha[l][coluna].Texto.toStdString();
            if (c.valor) {
                EXPECT_EQ(planilha[1][coluna].Texto, QString::fromLatin1(c.valor));
            }
        }
    }
}

INSTANCIAR_NOS_MOTORES(MonitorCheckInTeste);
