#include "reports/uFrmEtiquetaControlados.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmAguarde.h"
#include "app/uFuncoesGrade.h"
#include "app/uMensagens.h"
#include "core/platform/uPastaPrograma.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uIniFile.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"

#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kImpr = QStringLiteral("Impr");
const QString kPrintEan = QStringLiteral("PrintEan");
const QString kNmLote = QStringLiteral("NmLote");
const QString kQtEntrada = QStringLiteral("QtEntrada");
const QString kDesmarcarTodos = QStringLiteral("Desmarcar Todos");
const QString kMarcarTodos = QStringLiteral("Marcar Todos");
const QString kSemDados = QStringLiteral("Não há dados para gerar Etiquetas.");
const QString kSemImpressora = QStringLiteral(
    "Impressora da estação não configurada.\rVerifique as configurações da estação em:\r\rConfigurar \\ Estação");
const QString kSemLinguagem = QStringLiteral(
    "A impressora configurada na estação não imprime etiquetas de produtos controlados.\r"
    "Verifique as configurações da estação em:\r\rConfigurar \\ Estação");

TFieldDefs CamposGrade()
{
    return {Campo(kImpr, TFieldType::ftInteger, QStringLiteral(" "), 30),
            Campo(kPrintEan, TFieldType::ftInteger, QStringLiteral("Print")),
            Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint, QStringLiteral("Cd.Produto")),
            Campo(QStringLiteral("NmProduto"), TFieldType::ftString, QStringLiteral("Produto")),
            Campo(QStringLiteral("CdEntrada"), TFieldType::ftInteger, QStringLiteral("Cód.Entrada")),
            Campo(QStringLiteral("CdLote"), TFieldType::ftInteger, QString(), 0, false),
            Campo(kNmLote, TFieldType::ftString, QStringLiteral("Lote")),
            Campo(QStringLiteral("DtFabricacao"), TFieldType::ftDate, QStringLiteral("Fabricação")),
            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate, QStringLiteral("Vencimento")),
            Campo(kQtEntrada, TFieldType::ftInteger, QStringLiteral("Qt.Entrada"))};
}

// The grid: tick columns drawn as check boxes but changed only by the form
// (rows with long lot numbers cannot be ticked), and the label count the one
// editable column.
class TModeloEtiquetas final : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;

    Qt::ItemFlags flags(const QModelIndex& indice) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(indice) & ~Qt::ItemIsUserCheckable;
        if (indice.isValid() && DataSet() && CampoDaColuna(indice.column()) == DataSet()->FieldIndex(kQtEntrada))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override
    {
        TClientDataSet* ds = DataSet();
        if (papel != Qt::EditRole || !ds || !indice.isValid() || indice.row() >= ds->RecordCount()
            || CampoDaColuna(indice.column()) != ds->FieldIndex(kQtEntrada))
            return false;
        bool ok = false;
        const int quantidade = valor.toString().trimmed().toInt(&ok);
        if (!ok || quantidade < 0)
            return false;
        try {
            ds->SetRecNo(indice.row() + 1);
            ds->Edit();
            ds->SetFieldValue(kQtEntrada, quantidade);
            ds->Post();
        } catch (const std::exception&) {
            ds->Cancel();
            return false;
        }
        return true;
    }
};

// The pause between strips, with the event loop running: the windows repaint
// and the wait window moves while the printer takes the strip.
QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    DefinirLeitura(e, TLeitura::Data);
    e->setMaximumWidth(100);
    return e;
}

bool Preenchido(const QLineEdit* e)
{
    return !e->text().trimmed().isEmpty();
}
}  // namespace

const QColor TFrmEtiquetaControlados::kCorNaoImprimivel(0xFF, 0x80, 0x80);
const QColor TFrmEtiquetaControlados::kCorImpar(0xE8, 0xE8, 0xFF);
const QColor TFrmEtiquetaControlados::kCorPar(0xCA, 0xCA, 0xFF);

TFrmEtiquetaControlados::TFrmEtiquetaControlados(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TFrmEtiquetaControlados"), parent)
{
    setWindowTitle(QStringLiteral("Etiquetas Produtos Controlados"));
    resize(900, 560);

    const TIniFile ini(TPastaPrograma::Arquivo(QStringLiteral("Z7UZU.ini")));
    FPortPrint = ini.ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("Impressora"), 0);
    FColunas.ColIni1 = ini.ReadInteger(QStringLiteral("ETQZEBRA"), QStringLiteral("ColIni1"), 0);
    FColunas.ColIni2 = ini.ReadInteger(QStringLiteral("ETQZEBRA"), QStringLiteral("ColIni2"), 0);
    FColunas.ColIni3 = ini.ReadInteger(QStringLiteral("ETQZEBRA"), QStringLiteral("ColIni3"), 0);

    auto nomear = [](QWidget* w, const char* nome) { w->setObjectName(QString::fromLatin1(nome)); };

    EdtCdProduto = new QLineEdit(this);
    nomear(EdtCdProduto, "EdtCdProduto");
    DefinirLeitura(EdtCdProduto, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    LblProduto = new QLabel(QStringLiteral("..."), this);
    nomear(LblProduto, "LblProduto");
    edtNotaFiscal = new QLineEdit(this);
    nomear(edtNotaFiscal, "edtNotaFiscal");
    DefinirLeitura(edtNotaFiscal, TLeitura::Texto);
    edtCodigoEntrada = new QLineEdit(this);
    nomear(edtCodigoEntrada, "edtCodigoEntrada");
    DefinirLeitura(edtCodigoEntrada, TLeitura::Codigo, QStringLiteral("Código da Entrada inválido!"));

    RgEntrada = new QGroupBox(QStringLiteral(" Etiquetas para Entrada "), this);
    nomear(RgEntrada, "RgEntrada");
    rbPendente = new QRadioButton(QStringLiteral("Pendente"), RgEntrada);
    nomear(rbPendente, "rbPendente");
    rbConferida = new QRadioButton(QStringLiteral("Conferida"), RgEntrada);
    nomear(rbConferida, "rbConferida");
    rbPendente->setChecked(true);
    auto* tipos = new QHBoxLayout(RgEntrada);
    tipos->addWidget(rbPendente);
    tipos->addWidget(rbConferida);

    GbConferida = new QGroupBox(QStringLiteral("Período da Conferência"), this);
    nomear(GbConferida, "GbConferida");
    EdtDataInicial = CampoData(GbConferida, "EdtDataInicial");
    EdtDataFinal = CampoData(GbConferida, "EdtDataFinal");
    auto* periodo = new QFormLayout(GbConferida);
    periodo->addRow(QStringLiteral("Dt.Inicial"), EdtDataInicial);
    periodo->addRow(QStringLiteral("Dt.Final"), EdtDataFinal);
    GbConferida->setVisible(false);

    ChkGetEstoque = new QCheckBox(QStringLiteral("Buscar Lotes no estoque"), this);
    nomear(ChkGetEstoque, "ChkGetEstoque");
    ChkGetEstoque->setVisible(false);
    ChkSelecionarReg = new QCheckBox(kDesmarcarTodos, this);
    nomear(ChkSelecionarReg, "ChkSelecionarReg");
    ChkSelecionarReg->setChecked(true);
    ChkForcarSalto = new QCheckBox(QStringLiteral("Forçar Salto Final"), this);
    nomear(ChkForcarSalto, "ChkForcarSalto");
    ChkForcarSalto->setToolTip(QStringLiteral("Saltar uma linha de etiquetas em branco no final da impressão"));

    auto* Shape1 = new QFrame(this);
    nomear(Shape1, "Shape1");
    Shape1->setFixedSize(16, 16);
    Shape1->setAutoFillBackground(true);
    QPalette paleta = Shape1->palette();
    paleta.setColor(QPalette::Window, kCorNaoImprimivel);
    Shape1->setPalette(paleta);
    auto* Label3 =
        new QLabel(QStringLiteral("Lotes com tamanho superior a 15 caracter, não serão impressos"), this);
    nomear(Label3, "Label3");
    lblTotalRegistros = new QLabel(QStringLiteral("Total Registros:"), this);
    nomear(lblTotalRegistros, "lblTotalRegistros");
    LblRegistro = new QLabel(QStringLiteral("0"), this);
    nomear(LblRegistro, "LblRegistro");

    CdsPesqEtqControlados = new TClientDataSet(this);
    CdsPesqEtqControlados->setObjectName(QStringLiteral("CdsPesqEtqControlados"));
    CdsEtqControlados = new TClientDataSet(this);
    CdsEtqControlados->setObjectName(QStringLiteral("CdsEtqControlados"));
    CdsEtqControlados->CreateDataSet(CamposGrade());
    CdsEtqControlados->Close();
    FModelo = new TModeloEtiquetas(CdsEtqControlados, this);
    FModelo->SetCamposMarcacao({kImpr, kPrintEan});
    FModelo->SetFuncaoPapel([this](int l, int c, int p) { return PapelGrade(l, c, p); });

    auto* grupoGrade = new QGroupBox(QStringLiteral("Entradas"), this);
    DbgEtqControlados = new QTableView(grupoGrade);
    nomear(DbgEtqControlados, "DbgEtqControlados");
    DbgEtqControlados->setModel(FModelo);
    DbgEtqControlados->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgEtqControlados->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgEtqControlados->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       | QAbstractItemView::AnyKeyPressed);
    DbgEtqControlados->horizontalHeader()->setStretchLastSection(true);
    auto* layoutGrade = new QVBoxLayout(grupoGrade);
    layoutGrade->addWidget(DbgEtqControlados);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Cód. Produto"), this), 0, 0);
    filtros->addWidget(EdtCdProduto, 0, 1);
    filtros->addWidget(LblProduto, 0, 2, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Nota Fiscal"), this), 1, 0);
    filtros->addWidget(edtNotaFiscal, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Cód. Entrada"), this), 1, 2);
    filtros->addWidget(edtCodigoEntrada, 1, 3);
    filtros->addWidget(RgEntrada, 0, 5, 2, 1);
    filtros->addWidget(GbConferida, 0, 6, 2, 1);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(ChkGetEstoque);
    opcoes->addWidget(ChkSelecionarReg);
    opcoes->addWidget(ChkForcarSalto);
    opcoes->addStretch();
    opcoes->addWidget(Shape1);
    opcoes->addWidget(Label3);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(lblTotalRegistros);
    rodape->addWidget(LblRegistro);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addLayout(opcoes);
    principal->addWidget(grupoGrade, 1);
    principal->addLayout(rodape);

    for (QLineEdit* e : {EdtCdProduto, edtNotaFiscal, edtCodigoEntrada, EdtDataInicial, EdtDataFinal})
        connect(e, &QLineEdit::textChanged, this, [this] { Protegido([this] { FiltroAlterado(); }); });
    for (QLineEdit* e : {EdtCdProduto, edtNotaFiscal, edtCodigoEntrada})
        AoSairDoCampo(e, [this] { CampoFiltroDeixado(); });
    connect(rbPendente, &QRadioButton::toggled, this, [this] { Protegido([this] { TipoEntradaAlterado(); }); });
    connect(ChkSelecionarReg, &QCheckBox::clicked, this, [this] { Protegido([this] { SelecionarTodos(); }); });
    connect(DbgEtqControlados, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Protegido([this, i] { CliqueGrade(i.row(), i.column()); });
    });
    connect(DbgEtqControlados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && CdsEtqControlados->Active() && atual.row() < CdsEtqControlados->RecordCount())
                    CdsEtqControlados->SetRecNo(atual.row() + 1);
            });

    DefinirAtalhos({aPesquisar});
}

TFrmEtiquetaControlados::~TFrmEtiquetaControlados() = default;

void TFrmEtiquetaControlados::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    EdtCdProduto->setFocus();
}

bool TFrmEtiquetaControlados::LinhaImprimivel(int pLinha) const
{
    const int campo = CdsEtqControlados->FieldIndex(kNmLote);
    return TEtiquetaControlados::LoteImprimivel(CdsEtqControlados->Valor(pLinha, campo).toString());
}

QVariant TFrmEtiquetaControlados::PapelGrade(int pLinha, int, int pPapel) const
{
    switch (pPapel) {
    case Qt::BackgroundRole:
        if (!LinhaImprimivel(pLinha))
            return kCorNaoImprimivel;
        return (pLinha + 1) % 2 == 1 ? kCorImpar : kCorPar;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole:
        if (pLinha + 1 == CdsEtqControlados->RecNo()) {
            QFont f = font();
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

void TFrmEtiquetaControlados::AtualizarTotal()
{
    LblRegistro->setText(QString::number(CdsPesqEtqControlados->Active() ? CdsPesqEtqControlados->RecordCount() : 0));
}

void TFrmEtiquetaControlados::FecharGrade()
{
    CdsEtqControlados->Close();
    CdsPesqEtqControlados->Close();
    AtualizarTotal();
    DefinirAtalhos({aPesquisar});
}

void TFrmEtiquetaControlados::FiltroAlterado()
{
    FecharGrade();
    LblProduto->setText(QStringLiteral("..."));
}

void TFrmEtiquetaControlados::CampoFiltroDeixado()
{
    const bool produto = Preenchido(EdtCdProduto);
    // Stock lots are one product's: the choice makes no sense beside a
    // receipt or an invoice, and a hidden tick must not steer the search.
    const bool soProduto = produto && !Preenchido(edtCodigoEntrada) && !Preenchido(edtNotaFiscal);
    ChkGetEstoque->setVisible(soProduto);
    if (!soProduto)
        ChkGetEstoque->setChecked(false);
    if (!produto)
        return;
    try {
        LblProduto->setText(TProduto::PegarProduto(EdtCdProduto->text())->Nome());
    } catch (const std::exception& e) {
        GerarErro(MensagemDe(e));
    }
}

void TFrmEtiquetaControlados::TipoEntradaAlterado()
{
    const bool conferida = rbConferida->isChecked();
    if (!conferida) {
        EdtDataInicial->clear();
        EdtDataFinal->clear();
    }
    GbConferida->setVisible(conferida);
}

TDataPacket TFrmEtiquetaControlados::ComMarcacao(const TDataPacket& pPacote)
{
    const TFieldDefs campos = CamposGrade();
    TDataPacket resultado(campos);
    const int total = pPacote.RecordCount();
    for (int i = 0; i < total; ++i) {
        AtualizarAguarde(QStringLiteral("Selecionando: %1 de %2").arg(i + 1).arg(total));
        QVector<QVariant> linha;
        for (const TFieldDef& c : campos) {
            if (c.Name == kImpr) {
                const bool imprimivel = TEtiquetaControlados::LoteImprimivel(pPacote.Valor(i, kNmLote).toString());
                linha << (imprimivel ? 1 : 0);
            } else if (c.DataType == TFieldType::ftDate) {
                const QVariant v = pPacote.Valor(i, c.Name);
                linha << (EhNulo(v) ? QVariant() : QVariant(v.toDate()));
            } else {
                linha << pPacote.Valor(i, c.Name);
            }
        }
        resultado.AdicionarLinha(linha);
    }
    return resultado;
}

void TFrmEtiquetaControlados::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    // A refused filter takes the cursor, its text selected for the next read.
    TCampoACorrigir corrigir(EdtCdProduto);
    qint64 produto = 0;
    if (Preenchido(EdtCdProduto)) {
        try {
            produto = TProduto::PegarProduto(EdtCdProduto->text())->Codigo();
        } catch (const std::exception& e) {
            GerarErro(MensagemDe(e));
        }
    }
    {
        const QSignalBlocker bloqueio(ChkSelecionarReg);
        ChkSelecionarReg->setChecked(true);
        ChkSelecionarReg->setText(kDesmarcarTodos);
    }

    QDate inicio, fim;
    if (rbConferida->isChecked()) {
        corrigir = DataNaoDigitada(EdtDataInicial) ? EdtDataInicial : EdtDataFinal;
        if (DataNaoDigitada(EdtDataInicial) || DataNaoDigitada(EdtDataFinal))
            GerarErro(QStringLiteral("Informe o período da Conferência!"));
        try {
            corrigir = EdtDataInicial;
            inicio = ConverterDataEdit(EdtDataInicial, QStringLiteral("Data Inicial"));
            corrigir = EdtDataFinal;
            fim = ConverterDataEdit(EdtDataFinal, QStringLiteral("Data Final"));
        } catch (const std::exception& e) {
            GerarErro(MensagemDe(e));
        }
    }
    // Read before the wait window, which gives the cursor back to where it was.
    const bool estoque = ChkGetEstoque->isVisibleTo(this) && ChkGetEstoque->isChecked();
    corrigir = edtCodigoEntrada;
    bool ok = false;
    const int entrada = estoque ? 0 : LerCampo(edtCodigoEntrada).trimmed().toInt(&ok);
    corrigir = edtNotaFiscal;
    const QString notaFiscal = estoque ? QString() : LerCampo(edtNotaFiscal);
    corrigir = nullptr;

    FecharGrade();
    MostrarAguarde();
    try {
        TDataPacket pacote;
        if (estoque)
            pacote = TEntrada::EtqControladosEstoque(produto);
        else
            pacote = TEntrada::EtqControlados(produto, ok ? entrada : 0, inicio, fim, notaFiscal);
        const TDataPacket linhas = ComMarcacao(pacote);
        CdsPesqEtqControlados->CarregarPacote(linhas);
        if (!linhas.IsEmpty())
            DefinirAtalhos({aPesquisar, aImprimir});
        for (int i = 0; i < linhas.RecordCount(); ++i)
            AtualizarAguarde(QStringLiteral("Proc: %1 de %2").arg(i + 1).arg(linhas.RecordCount()));
        CdsEtqControlados->CarregarPacote(linhas);
        AtualizarTotal();
        FecharAguarde();
    } catch (const std::exception& e) {
        FecharAguarde();
        GerarErro(QStringLiteral("Erro: ") + MensagemDe(e));
    }
    if (!CdsEtqControlados->IsEmpty())
        DbgEtqControlados->setCurrentIndex(FModelo->index(0, 0));
}

void TFrmEtiquetaControlados::CliqueGrade(int pLinha, int pColuna)
{
    if (!CdsEtqControlados->Active() || pLinha < 0 || pLinha >= CdsEtqControlados->RecordCount())
        return;
    if (FModelo->CampoDaColuna(pColuna) != CdsEtqControlados->FieldIndex(kImpr) || !LinhaImprimivel(pLinha))
        return;
    CdsEtqControlados->SetRecNo(pLinha + 1);
    AlternarMarcacao(*CdsEtqControlados, kImpr);
}

void TFrmEtiquetaControlados::SelecionarTodos()
{
    const bool desmarcar = ChkSelecionarReg->text() == kDesmarcarTodos;
    if (!CdsEtqControlados->Active() || CdsEtqControlados->IsEmpty()) {
        // Nothing to tick: the box keeps showing what its caption offers.
        ChkSelecionarReg->setChecked(desmarcar);
        return;
    }
    const int valor = desmarcar ? 0 : 1;
    const int atual = CdsEtqControlados->Bookmark();
    CdsEtqControlados->DisableControls();
    try {
        // The walk edits the tick, which a filter on the tick may be showing.
        CdsEtqControlados->ParaCadaRegistro([this, valor] {
            if (TEtiquetaControlados::LoteImprimivel(CdsEtqControlados->AsString(kNmLote))) {
                CdsEtqControlados->Edit();
                CdsEtqControlados->SetFieldValue(kImpr, valor);
                CdsEtqControlados->Post();
            }
        });
        if (!CdsEtqControlados->GotoBookmark(atual))
            CdsEtqControlados->First();
    } catch (...) {
        CdsEtqControlados->EnableControls();
        throw;
    }
    CdsEtqControlados->EnableControls();
    ChkSelecionarReg->setText(desmarcar ? kMarcarTodos : kDesmarcarTodos);
    ChkSelecionarReg->setChecked(!desmarcar);
}

void TFrmEtiquetaControlados::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (!vgImpressora)
        GerarErro(kSemImpressora);
    if (FPortPrint != imZebraEPL2 && FPortPrint != imZebraZPL2)
        GerarErro(kSemLinguagem);
    const auto modelo = static_cast<TImpressoraModelo>(FPortPrint);
    const QString porta = vgImpressora->Porta();
    if (!TImpressaoControlados::PortaPronta(porta))
        GerarErro(QStringLiteral("Impressora desativada."));

    // After a filter change the grid is closed: nothing to print.
    if (!CdsEtqControlados->Active())
        GerarErro(kSemDados);
    CdsEtqControlados->SetFilter(QStringLiteral("Impr = 1"));
    CdsEtqControlados->SetFiltered(true);
    if (CdsEtqControlados->IsEmpty()) {
        CdsEtqControlados->SetFiltered(false);
        GerarErro(kSemDados);
    }

    struct TChave {
        int CdEntrada, CdLote;
    };
    QList<TImpressaoControlados::TLinha> linhas;
    QList<TChave> chaves;
    for (CdsEtqControlados->First(); !CdsEtqControlados->Eof(); CdsEtqControlados->Next()) {
        linhas << TImpressaoControlados::TLinha{CdsEtqControlados->AsLargeInt(QStringLiteral("CdProduto")),
                                                CdsEtqControlados->AsString(QStringLiteral("NmProduto")),
                                                CdsEtqControlados->AsString(kNmLote),
                                                qMax(0, CdsEtqControlados->AsInteger(kQtEntrada))};
        chaves << TChave{CdsEtqControlados->AsInteger(QStringLiteral("CdEntrada")),
                         CdsEtqControlados->AsInteger(QStringLiteral("CdLote"))};
    }

    // The printer needs a pause after each strip; the pause lets the program
    // answer meanwhile, the wait window shows how far the print is, and the
    // operator may stop it between two strips (the rows whose labels all
    // went out stay marked, the others not).
    TImpressora impressora(modelo, porta);
    if (FEspera)
        impressora.DefinirEspera(FEspera);
    const int total = int(linhas.size());
    TImpressaoControlados impressao(
        FColunas,
        [&impressora](const TEtiquetaControlados& faixa) {
            TfrmAguarde::VerificarInterrupcao(AguardeAtual());
            impressora.Imprimir(faixa);
        },
        [this, &chaves, total](int i) {
            TEntrada::SavePrinEtqSNGPC(chaves[i].CdEntrada, chaves[i].CdLote);
            CdsEtqControlados->SetRecNo(i + 1);
            CdsEtqControlados->Edit();
            CdsEtqControlados->SetFieldValue(kPrintEan, 1);
            CdsEtqControlados->Post();
            AtualizarAguarde(QStringLiteral("Imprimindo: %1 de %2").arg(i + 1).arg(total));
        });
    MostrarAguarde();
    if (TfrmAguarde* aguarde = AguardeAtual())
        aguarde->PermitirInterromper();
    AtualizarAguarde(QStringLiteral("Imprimindo: 0 de %1").arg(total));
    try {
        impressao.Imprimir(linhas, ChkForcarSalto->isChecked());
    } catch (const std::exception& e) {
        // The rows marked so far stay marked. The grid shows every row again,
        // so that ticking and unticking work on what the operator sees.
        FecharAguarde();
        CdsEtqControlados->SetFiltered(false);
        GerarErro(MensagemDe(e));
    }
    FecharAguarde();
    CdsEtqControlados->SetFiltered(false);
    TMensagens::Instancia().Informacao(QStringLiteral("Impressão Concluída!"));
}

void TFrmEtiquetaControlados::Exportar()
{
    TfrmPadrao::Exportar();
    ExportarExcel(*CdsEtqControlados);
}
