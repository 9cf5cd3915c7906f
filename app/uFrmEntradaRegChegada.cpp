#include "app/uFrmEntradaRegChegada.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "domain/receipt/uTEntrada.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kFormatoHora = QStringLiteral("HH:mm:ss");

QToolButton* Imagem(QWidget* pai, const char* nome, QStyle::StandardPixmap icone, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(pai->style()->standardIcon(icone));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(dica);
    return b;
}
}  // namespace

TFrmEntradaRegChegada::TFrmEntradaRegChegada(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TFrmEntradaRegChegada"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Registrar Chegada de Carga"));
    resize(760, 420);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    CdsRegChegada = new TClientDataSet(this);
    CdsRegChegada->setObjectName(QStringLiteral("CdsRegChegada"));
    CdsRegChegada->SetDisplayLabel(QStringLiteral("CdEntrada"), QStringLiteral("Código"));
    CdsRegChegada->SetDisplayLabel(QStringLiteral("DtEntrada"), QStringLiteral("Dt.Entrada"));
    CdsRegChegada->SetDisplayLabel(QStringLiteral("NrNotaFiscal"), QStringLiteral("Nota Fiscal"));
    CdsRegChegada->SetDisplayLabel(QStringLiteral("DtNotaFiscal"), QStringLiteral("Dt. Nota Fiscal"));
    CdsRegChegada->SetDisplayLabel(QStringLiteral("nmFornecedor"), QStringLiteral("Fornecedor"));
    CdsRegChegada->SetDisplayLabel(QStringLiteral("Tipo"), QStringLiteral("Tipo"));
    FModelo = new TDataSetModel(CdsRegChegada, this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(FModelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    AlargarColunasAoConteudo(DBGrid1);

    ImgRegCarga = Imagem(this, "ImgRegCarga", QStyle::SP_FileDialogNewFolder, QStringLiteral("Registrar chegada"));
    auto* cabecalho = new QHBoxLayout;
    cabecalho->addStretch();
    cabecalho->addWidget(ImgRegCarga);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(cabecalho);
    principal->addWidget(DBGrid1, 1);

    // The registration panel floats over the grid, outside the layout.
    PnlSaveRegCarga = new QFrame(this);
    PnlSaveRegCarga->setObjectName(QStringLiteral("PnlSaveRegCarga"));
    PnlSaveRegCarga->setFrameShape(QFrame::StyledPanel);
    PnlSaveRegCarga->setFrameShadow(QFrame::Raised);
    PnlSaveRegCarga->setAutoFillBackground(true);
    ChkManual = new QCheckBox(QStringLiteral("Manual"), PnlSaveRegCarga);
    ChkManual->setObjectName(QStringLiteral("ChkManual"));
    LblEntradda = new QLabel(PnlSaveRegCarga);
    LblEntradda->setObjectName(QStringLiteral("LblEntradda"));
    LblFornecedor = new QLabel(PnlSaveRegCarga);
    LblFornecedor->setObjectName(QStringLiteral("LblFornecedor"));
    EdtDataReg = new QLineEdit(PnlSaveRegCarga);
    EdtDataReg->setObjectName(QStringLiteral("EdtDataReg"));
    DefinirLeitura(EdtDataReg, TLeitura::Data, QStringLiteral("Data da Chegada inválida!"));
    EdtTimeReg = new QLineEdit(PnlSaveRegCarga);
    EdtTimeReg->setObjectName(QStringLiteral("EdtTimeReg"));
    EdtTimeReg->setInputMask(QStringLiteral("99:99:99;_"));
    DefinirLeitura(EdtTimeReg, TLeitura::Hora, QStringLiteral("Hora da Chegada inválida!"));
    ImgSaveRegCarga = Imagem(PnlSaveRegCarga, "ImgSaveRegCarga", QStyle::SP_DialogSaveButton, QStringLiteral("Salvar"));
    Image1 = Imagem(PnlSaveRegCarga, "Image1", QStyle::SP_DialogCloseButton, QStringLiteral("Fechar"));

    auto* painel = new QGridLayout(PnlSaveRegCarga);
    painel->addWidget(ChkManual, 0, 0, 1, 2);
    painel->addWidget(Image1, 0, 3, Qt::AlignRight);
    painel->addWidget(new QLabel(QStringLiteral("Entrada:"), PnlSaveRegCarga), 1, 0);
    painel->addWidget(LblEntradda, 1, 1, 1, 3);
    painel->addWidget(new QLabel(QStringLiteral("Fornecedor:"), PnlSaveRegCarga), 2, 0);
    painel->addWidget(LblFornecedor, 2, 1, 1, 3);
    painel->addWidget(new QLabel(QStringLiteral("Data"), PnlSaveRegCarga), 3, 0);
    painel->addWidget(EdtDataReg, 3, 1);
    painel->addWidget(new QLabel(QStringLiteral("Hora"), PnlSaveRegCarga), 3, 2);
    painel->addWidget(EdtTimeReg, 3, 3);
    painel->addWidget(ImgSaveRegCarga, 4, 3, Qt::AlignRight);
    PnlSaveRegCarga->hide();
    AlternarManual(false);

    connect(Timer1, &QTimer::timeout, this, [this] { Protegido([this] { AtualizarRelogio(); }); });
    connect(ImgRegCarga, &QToolButton::clicked, this, [this] { Protegido([this] { AbrirRegistro(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { Protegido([this] { AbrirRegistro(); }); });
    connect(ImgSaveRegCarga, &QToolButton::clicked, this, [this] { Protegido([this] { SalvarChegada(); }); });
    connect(Image1, &QToolButton::clicked, this, [this] { Protegido([this] { FecharRegistro(); }); });
    connect(ChkManual, &QCheckBox::toggled, this, [this](bool m) { Protegido([this, m] { AlternarManual(m); }); });
    // The grid's current row is the list's current row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && CdsRegChegada->Active())
                    CdsRegChegada->SetRecNo(atual.row() + 1);
            });

    CarregarLista();
    Timer1->start();
}

TFrmEntradaRegChegada::~TFrmEntradaRegChegada() = default;

bool TFrmEntradaRegChegada::Registrando() const
{
    return !PnlSaveRegCarga->isHidden();
}

void TFrmEntradaRegChegada::CarregarLista()
{
    CdsRegChegada->Close();
    CdsRegChegada->CarregarPacote(TEntrada::GetEntradaRegChegada());
    if (!CdsRegChegada->IsEmpty())
        DBGrid1->setCurrentIndex(FModelo->index(0, 0));
}

void TFrmEntradaRegChegada::AtualizarRelogio()
{
    const QDateTime agora = TRelogio::Agora();
    EdtDataReg->setText(agora.toString(kFormatoData));
    EdtTimeReg->setText(agora.toString(kFormatoHora));
}

void TFrmEntradaRegChegada::AlternarManual(bool manual)
{
    EdtDataReg->setReadOnly(!manual);
    EdtTimeReg->setReadOnly(!manual);
    // The typed values must not be overwritten by the clock; outside the
    // panel the clock has nothing to show.
    if (manual)
        Timer1->stop();
    else if (Registrando())
        Timer1->start();
}

void TFrmEntradaRegChegada::AbrirRegistro()
{
    if (Registrando() || !CdsRegChegada->Active() || CdsRegChegada->IsEmpty())
        return;
    PosicionarPainel();
    PnlSaveRegCarga->show();
    PnlSaveRegCarga->raise();
    AtualizarRelogio();
    // "Manual" keeps its state between registrations: with it ticked the
    // clock only proposes the starting values.
    AlternarManual(ChkManual->isChecked());
    DBGrid1->setEnabled(false);
    ImgRegCarga->hide();
    LblEntradda->setText(CdsRegChegada->AsString(QStringLiteral("CdEntrada")));
    LblFornecedor->setText(CdsRegChegada->AsString(QStringLiteral("nmFornecedor")));
    (ChkManual->isChecked() ? EdtDataReg : static_cast<QWidget*>(ImgSaveRegCarga))->setFocus();
}

void TFrmEntradaRegChegada::SalvarChegada()
{
    if (!Registrando())
        return;
    // Refused, the entry goes on from the date typed (when it is typed),
    // never from the save button.
    TCampoACorrigir corrigir(EdtDataReg);
    try {
        const QString textoData = EdtDataReg->text();
        const QDate data = TextoParaData(textoData);
        if (!data.isValid())
            throw EErro(u'\'' + textoData + QStringLiteral("' não é uma data válida"));
        TEntrada::RegistrarChegada(CdsRegChegada->AsInteger(QStringLiteral("CdEntrada")), data, EdtTimeReg->text(),
                                   ChkManual->isChecked() ? 0 : 1);
        VoltarParaLista();
        // A receipt registered meanwhile by another station leaves the list too.
        CarregarLista();
    } catch (const std::exception& e) {
        GerarErro(QStringLiteral("Erro: Não foi possível registrar a chegada da carga!\r") + MensagemDe(e));
    }
}

void TFrmEntradaRegChegada::FecharRegistro()
{
    VoltarParaLista();
}

void TFrmEntradaRegChegada::VoltarParaLista()
{
    PnlSaveRegCarga->hide();
    ImgRegCarga->show();
    Timer1->stop();
    DBGrid1->setEnabled(true);
    DBGrid1->setFocus();
}

void TFrmEntradaRegChegada::PosicionarPainel()
{
    PnlSaveRegCarga->adjustSize();
    const int x = (width() - PnlSaveRegCarga->width()) / 2;
    PnlSaveRegCarga->move(qMax(0, x), DBGrid1->geometry().top() + 10);
}

void TFrmEntradaRegChegada::resizeEvent(QResizeEvent* evento)
{
    TfrmPadrao::resizeEvent(evento);
    PosicionarPainel();
}

void TFrmEntradaRegChegada::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    PosicionarPainel();
}
