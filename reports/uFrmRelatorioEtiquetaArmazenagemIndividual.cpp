#include "reports/uFrmRelatorioEtiquetaArmazenagemIndividual.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmAguarde.h"
#include "app/uMensagens.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTProduto.h"
#include "reports/labels/uTEtiquetaArmazenagem.h"
#include "reports/labels/uTImpressora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
const QString kMascaraPicking = QStringLiteral("endMascaraPicking");
const QString kSemImpressora = QStringLiteral(
    "Impressora da estação não configurada.\rVerifique as configurações da estação em:\r\rConfigurar \\ Estação");

QDate Data(const QVariant& v)
{
    return EhNulo(v) ? QDate() : v.toDate();
}
}  // namespace

TfrmRelatorioEtiquetaArmazenagemIndividual::TfrmRelatorioEtiquetaArmazenagemIndividual(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmRelatorioEtiquetaArmazenagemIndividual"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Relatório Etiqueta de Armazenagem - Individual"));
    resize(520, 360);

    auto nomear = [](QWidget* w, const char* nome) { w->setObjectName(QString::fromLatin1(nome)); };
    edtCodigo = new QLineEdit(this);
    nomear(edtCodigo, "edtCodigo");
    DefinirLeitura(edtCodigo, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    edtProduto = new QLineEdit(this);
    nomear(edtProduto, "edtProduto");
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    edtProduto->setFocusPolicy(Qt::NoFocus);
    edtEndereco = new QLineEdit(this);
    nomear(edtEndereco, "edtEndereco");
    DefinirLeitura(edtEndereco, TLeitura::Exibicao);
    edtEndereco->setFocusPolicy(Qt::NoFocus);
    lblLotes = new QLabel(QStringLiteral("Vencimento | Lote"), this);
    nomear(lblLotes, "lblLotes");
    cbbLotes = new QComboBox(this);
    nomear(cbbLotes, "cbbLotes");
    ChkAllLotes = new QCheckBox(QStringLiteral("Todos os lotes"), this);
    nomear(ChkAllLotes, "ChkAllLotes");
    edtQtdEtiquetas = new QLineEdit(this);
    nomear(edtQtdEtiquetas, "edtQtdEtiquetas");
    DefinirLeitura(edtQtdEtiquetas, TLeitura::Quantidade, QStringLiteral("Quantidade de etiquetas inválida!"));
    rdgTipoEtiqueta = new QGroupBox(QStringLiteral("Tipo de Etiqueta"), this);
    nomear(rdgTipoEtiqueta, "rdgTipoEtiqueta");
    rbCaixaFechada = new QRadioButton(QStringLiteral("Caixa Fechada"), rdgTipoEtiqueta);
    nomear(rbCaixaFechada, "rbCaixaFechada");
    rbCaixaFracionada = new QRadioButton(QStringLiteral("Caixa Fracionada"), rdgTipoEtiqueta);
    nomear(rbCaixaFracionada, "rbCaixaFracionada");
    rbCaixaFechada->setChecked(true);
    auto* tipos = new QHBoxLayout(rdgTipoEtiqueta);
    tipos->addWidget(rbCaixaFechada);
    tipos->addWidget(rbCaixaFracionada);
    edtQtdLote = new QLineEdit(this);
    nomear(edtQtdLote, "edtQtdLote");
    DefinirLeitura(edtQtdLote, TLeitura::Quantidade, QStringLiteral("Quantidade do lote inválida!"));
    edtQtdLote->setEnabled(false);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    nomear(btnImprimir, "btnImprimir");
    cdsLotes = new TClientDataSet(this);
    cdsLotes->setObjectName(QStringLiteral("cdsLotes"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), edtCodigo);
    campos->addRow(QStringLiteral("Produto"), edtProduto);
    campos->addRow(QStringLiteral("Endereço"), edtEndereco);
    auto* lotes = new QHBoxLayout;
    lotes->addWidget(cbbLotes, 1);
    lotes->addWidget(ChkAllLotes);
    campos->addRow(lblLotes, lotes);
    campos->addRow(QStringLiteral("Qtd. Etiquetas"), edtQtdEtiquetas);
    campos->addRow(rdgTipoEtiqueta);
    campos->addRow(QStringLiteral("Qtd. Lote"), edtQtdLote);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addStretch();
    principal->addWidget(btnImprimir, 0, Qt::AlignRight);

    connect(edtCodigo, &QLineEdit::textChanged, this, [this] { Protegido([this] { CodigoAlterado(); }); });
    AoSairDoCampo(edtCodigo, [this] { CarregarProduto(); });
    connect(ChkAllLotes, &QCheckBox::toggled, this, [this] {
        Protegido([this] {
            if (!edtCodigo->text().isEmpty())
                CarregarProduto();
        });
    });
    connect(rbCaixaFechada, &QRadioButton::toggled, this, [this] { Protegido([this] { TipoEtiquetaAlterado(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { Imprimir(); }); });

    DefinirAtalhos({aImprimir});
}

TfrmRelatorioEtiquetaArmazenagemIndividual::~TfrmRelatorioEtiquetaArmazenagemIndividual() = default;

void TfrmRelatorioEtiquetaArmazenagemIndividual::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgProduto.reset();
}

void TfrmRelatorioEtiquetaArmazenagemIndividual::CodigoAlterado()
{
    LimparVariaveis();
    edtProduto->clear();
    edtEndereco->clear();
    cbbLotes->clear();
    cdsLotes->Close();
    edtQtdEtiquetas->clear();
    edtQtdLote->clear();
}

void TfrmRelatorioEtiquetaArmazenagemIndividual::TipoEtiquetaAlterado()
{
    edtQtdLote->setEnabled(rbCaixaFracionada->isChecked());
}

void TfrmRelatorioEtiquetaArmazenagemIndividual::CarregarProduto()
{
    if (edtCodigo->text().trimmed().isEmpty())
        return;
    LimparVariaveis();
    try {
        vgProduto = TProduto::PegarProduto(edtCodigo->text());
    } catch (const std::exception& e) {
        edtCodigo->setFocus();
        GerarErro(MensagemDe(e));
    }

    TDataPacket lotes;
    try {
        edtProduto->setText(vgProduto->Nome());
        QPalette paleta = edtEndereco->palette();
        QFont fonte = edtEndereco->font();
        if (const TEndereco* endereco = vgProduto->Endereco()) {
            paleta.setColor(QPalette::Text, Qt::black);
            fonte.setBold(false);
            edtEndereco->setText(endereco->EnderecoFormatado(PegarParametro(kMascaraPicking)));
        } else {
            paleta.setColor(QPalette::Text, Qt::red);
            fonte.setBold(true);
            edtEndereco->setText(QStringLiteral("SEM ENDEREÇO"));
        }
        edtEndereco->setPalette(paleta);
        edtEndereco->setFont(fonte);

        cdsLotes->Close();
        if (ChkAllLotes->isChecked()) {
            lotes = TProduto::ListarLotes(vgProduto->Codigo());
            cdsLotes->SetIndexFieldNames(QStringLiteral("nmLote; dtVencimento"));
        } else {
            // Lots of the waiting area first, where fresh boxes wait for their label.
            lotes = TProduto::ListarLotesEstoque(vgProduto->Codigo());
            cdsLotes->SetIndexFieldNames(QStringLiteral("Ordem; nmLote; dtVencimento"));
        }
    } catch (const std::exception& e) {
        LimparVariaveis();
        GerarErro(MensagemDe(e));
    }
    if (lotes.IsEmpty()) {
        edtCodigo->clear();
        edtCodigo->setFocus();
        GerarErro(QStringLiteral("Não existe estoque para o produto selecionado!"));
    }
    try {
        cdsLotes->CarregarPacote(lotes);
        cbbLotes->clear();
        for (cdsLotes->First(); !cdsLotes->Eof(); cdsLotes->Next()) {
            const QString lote = cdsLotes->AsString(QStringLiteral("nmLote"));
            const QDate vencimento = Data(cdsLotes->FieldByName(QStringLiteral("dtVencimento")));
            cbbLotes->addItem(vencimento.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" | ") + lote, lote);
        }
        cbbLotes->setCurrentIndex(0);
    } catch (const std::exception& e) {
        LimparVariaveis();
        GerarErro(MensagemDe(e));
    }
}

void TfrmRelatorioEtiquetaArmazenagemIndividual::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (!vgProduto) {
        edtCodigo->setFocus();
        GerarErro(QStringLiteral("Informe o produto!"));
    }
    const TEndereco* endereco = vgProduto->Endereco();
    if (!endereco) {
        edtCodigo->setFocus();
        GerarErro(QStringLiteral("O produto selecionado não possui endereço de picking!"));
    }
    bool ok = false;
    const int copias = edtQtdEtiquetas->text().trimmed().toInt(&ok);
    if (!ok || copias <= 0) {
        edtQtdEtiquetas->setFocus();
        GerarErro(QStringLiteral("Quantidade de etiquetas inválida!"));
    }
    int quantidade = vgProduto->Embalagem();
    // A closed box holds the product's box quantity: without one there is no
    // box to label (the by-receipt print refuses it alike).
    if (!rbCaixaFracionada->isChecked() && quantidade <= 0)
        GerarErro(QStringLiteral("O produto %1 não possui quantidade por caixa (Embalagem) válida!")
                      .arg(vgProduto->Codigo()));
    if (rbCaixaFracionada->isChecked()) {
        quantidade = edtQtdLote->text().trimmed().toInt(&ok);
        if (!ok || quantidade < 1) {
            edtQtdLote->setFocus();
            GerarErro(QStringLiteral("Quantidade do lote inválida!"));
        }
    }
    if (!vgImpressora)
        GerarErro(kSemImpressora);

    // The combo shows "dd/mm/yy | lot"; each item carries its lot number.
    const QString lote = cbbLotes->currentData().toString();
    QDate fabricacao, vencimento;
    if (cdsLotes->Active() && cdsLotes->Locate({QStringLiteral("nmLote")}, {lote})) {
        fabricacao = Data(cdsLotes->FieldByName(QStringLiteral("dtFabricacao")));
        vencimento = Data(cdsLotes->FieldByName(QStringLiteral("dtVencimento")));
    }

    TEtiquetaArmazenagem etiqueta;
    etiqueta.SetFornecedor(QStringLiteral("XXX"));
    etiqueta.SetNotaFiscal(QStringLiteral("XXX"));
    etiqueta.SetDataEntrada(QDate(2000, 1, 1));
    etiqueta.SetCodigoProduto(vgProduto->Codigo());
    etiqueta.SetProduto(vgProduto->Nome());
    etiqueta.SetLote(lote);
    etiqueta.SetDataFabricacao(fabricacao);
    etiqueta.SetDataVencimento(vencimento);
    etiqueta.SetQuantidade(quantidade);
    etiqueta.SetEndereco(endereco->Endereco());
    etiqueta.SetMascara(PegarParametro(kMascaraPicking));
    try {
        // Between two copies (each followed by the printer's pause) the
        // program keeps answering and the operator may stop the print.
        MostrarAguarde();
        const auto fechar = qScopeGuard([this] { FecharAguarde(); });
        if (TfrmAguarde* aguarde = AguardeAtual())
            aguarde->PermitirInterromper();
        AtualizarAguarde(QStringLiteral("Imprimindo: 0 de %1").arg(copias));
        for (int i = 0; i < copias; ++i) {
            TfrmAguarde::VerificarInterrupcao(AguardeAtual());
            vgImpressora->Imprimir(etiqueta);
            AtualizarAguarde(QStringLiteral("Imprimindo: %1 de %2").arg(i + 1).arg(copias));
        }
    } catch (const std::exception& e) {
        // The copies sent stay printed; without all of them no history is written.
        GerarErro(MensagemDe(e));
    }

    PrepararHistorico();
    vgHistorico->SetCodigoRegistro(vgProduto->Codigo());
    vgHistorico->SetObservacao(QStringLiteral("Impressão de %1 cópias individuais").arg(copias));
    vgHistorico->Salvar();

    TMensagens::Instancia().Mostrar(QStringLiteral("Impressão realizada com sucesso!"), QStringLiteral("Sucesso"),
                                    TMensagens::TIcone::Informacao);
    edtCodigo->clear();
    edtCodigo->setFocus();
}
