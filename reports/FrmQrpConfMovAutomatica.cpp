#include "reports/FrmQrpConfMovAutomatica.h"

#include "app/uCamposEdicao.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "app/uFuncoesGrade.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/receipt/uTEntrada.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// ---- The window ------------------------------------------------------------------

namespace {
TFrmRelConfMovAutomatica* gFrmRelConfMovAutomatica = nullptr;

QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    DefinirLeitura(e, TLeitura::Data);
    e->setMaximumWidth(100);
    return e;
}

// Only digits: what is typed here is compared as a number; a read with
// anything else is refused with the field's message, a longer one is not cut.
QLineEdit* CampoNumero(QWidget* pai, const char* nome, const char* mensagem)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    DefinirLeitura(e, TLeitura::Codigo, QString::fromUtf8(mensagem));
    e->setMaximumWidth(120);
    return e;
}

}  // namespace

TFrmRelConfMovAutomatica::TFrmRelConfMovAutomatica(QWidget* parent) : TFrmRelBase(parent)
{
    setObjectName(QStringLiteral("FrmRelConfMovAutomatica"));
    setWindowTitle(QStringLiteral("Conferência de Movimentação Automática"));
    gFrmRelConfMovAutomatica = this;

    auto* periodo = new QGroupBox(QStringLiteral("> Período <"), this);
    auto* lp = new QHBoxLayout(periodo);
    EdtDtInicio = CampoData(periodo, "EdtDtInicio");
    EdtDtFinal = CampoData(periodo, "EdtDtFinal");
    lp->addWidget(new QLabel(QStringLiteral("De"), periodo));
    lp->addWidget(EdtDtInicio);
    lp->addWidget(new QLabel(QStringLiteral("Até"), periodo));
    lp->addWidget(EdtDtFinal);
    lp->addStretch();

    auto* entrada = new QGroupBox(QStringLiteral("> Entrada <"), this);
    auto* le = new QHBoxLayout(entrada);
    CbCodEntrada = CampoNumero(entrada, "CbCodEntrada", "Código da Entrada inválido!");
    CbNotaFiscal = CampoNumero(entrada, "CbNotaFiscal", "Nota Fiscal inválida!");
    le->addWidget(new QLabel(QStringLiteral("Código"), entrada));
    le->addWidget(CbCodEntrada);
    le->addWidget(new QLabel(QStringLiteral("Nota Fiscal"), entrada));
    le->addWidget(CbNotaFiscal);
    le->addStretch();

    auto* fornecedor = new QGroupBox(QStringLiteral("> Fornecedor <"), this);
    auto* lf = new QHBoxLayout(fornecedor);
    CbFornecedor = CampoNumero(fornecedor, "CbFornecedor", "Código do Fornecedor inválido!");
    EdtFornecedor = new QLineEdit(fornecedor);
    EdtFornecedor->setObjectName(QStringLiteral("EdtFornecedor"));
    DefinirLeitura(EdtFornecedor, TLeitura::Exibicao);
    EdtFornecedor->setFocusPolicy(Qt::NoFocus);
    lf->addWidget(new QLabel(QStringLiteral("Código"), fornecedor));
    lf->addWidget(CbFornecedor);
    lf->addWidget(EdtFornecedor, 1);

    Corpo()->addWidget(periodo);
    Corpo()->addWidget(entrada);
    Corpo()->addWidget(fornecedor);

    for (QLineEdit* campo : {CbCodEntrada, CbNotaFiscal, CbFornecedor})
        TfrmPadrao::AoSairDoCampo(campo, [this, campo] { CbCodEntradaExit(campo); });
    resize(460, 300);
}

TFrmRelConfMovAutomatica::~TFrmRelConfMovAutomatica()
{
    if (gFrmRelConfMovAutomatica == this)
        gFrmRelConfMovAutomatica = nullptr;
}

TFrmRelConfMovAutomatica* TFrmRelConfMovAutomatica::Instancia()
{
    return gFrmRelConfMovAutomatica;
}

TFrmRelConfMovAutomatica* TFrmRelConfMovAutomatica::Obter()
{
    if (gFrmRelConfMovAutomatica)
        return gFrmRelConfMovAutomatica;
    // A window of its own, not a child of the main window; freed when closed.
    auto* f = new TFrmRelConfMovAutomatica();
    f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

std::unique_ptr<TFrmRelConfMovAutomatica> TFrmRelConfMovAutomatica::CriarAvulsa()
{
    TFrmRelConfMovAutomatica* aberta = gFrmRelConfMovAutomatica;
    std::unique_ptr<TFrmRelConfMovAutomatica> f(new TFrmRelConfMovAutomatica());
    gFrmRelConfMovAutomatica = aberta;
    return f;
}

void TFrmRelConfMovAutomatica::showEvent(QShowEvent* evento)
{
    TFrmRelBase::showEvent(evento);
    EdtDtInicio->setFocus();
}

void TFrmRelConfMovAutomatica::closeEvent(QCloseEvent* evento)
{
    TFrmRelBase::closeEvent(evento);
    // The next opening creates a new window.
    if (evento->isAccepted() && gFrmRelConfMovAutomatica == this)
        gFrmRelConfMovAutomatica = nullptr;
}

void TFrmRelConfMovAutomatica::CbCodEntradaExit(QLineEdit* campo)
{
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty())
        return;
    const QString v;
    if (campo == CbCodEntrada) {
        CdsPesq = TEntrada::Pesquisar(texto, v, v, v, v, v, v, v, v, v);
    } else if (campo == CbNotaFiscal) {
        CdsPesq = TEntrada::Pesquisar(v, v, texto, v, v, v, v, v, v, v);
    } else if (campo == CbFornecedor) {
        EdtFornecedor->clear();
        const TDataPacket fornecedores = TFornecedor::Pesquisar(texto, QString());
        if (fornecedores.IsEmpty())
            throw EErro(QStringLiteral("Fornecedor não cadastrado"));
        EdtFornecedor->setText(fornecedores.Valor(0, QStringLiteral("nmFornecedor")).toString());
        CdsPesq = TEntrada::Pesquisar(v, v, v, v, texto, v, v, v, v, v);
    } else {
        return;
    }
    if (CdsPesq.IsEmpty())
        throw EErro(QStringLiteral("Dados não Encontrado nas Entradas..."));
}

TFiltroMovAutomatica TFrmRelConfMovAutomatica::Filtro() const
{
    TFiltroMovAutomatica f;
    const TfrmPrincipal* principal = TfrmPrincipal::Instancia();
    f.Divergencia = principal && principal->RelDivergencia;
    if (!DataNaoDigitada(EdtDtInicio))
        f.DataInicial = ConverterDataEdit(EdtDtInicio, QStringLiteral("Data Inicial"));
    if (!DataNaoDigitada(EdtDtFinal))
        f.DataFinal = ConverterDataEdit(EdtDtFinal, QStringLiteral("Data Final"));
    f.CodigoEntrada = LerCampo(CbCodEntrada).trimmed();
    f.NotaFiscal = LerCampo(CbNotaFiscal).trimmed();
    f.CodigoFornecedor = LerCampo(CbFornecedor).trimmed();
    return f;
}

void TFrmRelConfMovAutomatica::Button1Click()
{
    QryPesquisa = TEntrada::MovimentacaoAutomatica(Filtro());
    TFrmRelBase::Button1Click();
}

void TFrmRelConfMovAutomatica::DefinirRelatorio(TRelatorio& r)
{
    r.Titulo = QStringLiteral("Entrada com Movimentação Automática");
    auto coluna = [](const char* campo, const char* titulo, double largura, TAlinhamento a = TAlinhamento::Esquerda) {
        TColunaRelatorio c;
        c.Campo = QString::fromLatin1(campo);
        c.Titulo = QString::fromUtf8(titulo);
        c.Largura = largura;
        c.Alinhamento = a;
        return c;
    };
    auto grupo = [](TColunaRelatorio c) {
        c.Parte = TParteColuna::Grupo;
        return c;
    };
    auto total = [](TColunaRelatorio c) {
        c.Totalizar = true;
        return c;
    };
    auto codigo = [](TColunaRelatorio c) {
        c.Codigo = true;
        return c;
    };
    TColunaRelatorio data = grupo(coluna("dtEntrada", "Data", 10));
    data.Formato = QStringLiteral("dd/MM/yyyy");
    TColunaRelatorio entrada = total(coluna("qtEntrada", "Qtd Entr", 6.5, TAlinhamento::Direita));
    entrada.TotalNoCabecalhoGrupo = true;
    r.Colunas = {
        codigo(grupo(coluna("cdEntrada", "Entrada", 8))),
        data,
        codigo(grupo(coluna("nrNotaFiscal", "Nota Fiscal", 11))),
        grupo(coluna("dtNotaFiscal", "Data NF", 10)),
        codigo(coluna("cdProduto", "Cód Prod", 7)),
        coluna("NmProduto", "Descrição", 0),
        codigo(coluna("Endereco", "Picking", 10)),
        total(coluna("qtNotaFiscal", "Qtd NF", 6.5, TAlinhamento::Direita)),
        entrada,
        total(coluna("qtSegregada", "Qtd Segr", 6.5, TAlinhamento::Direita)),
        total(coluna("qtDevolvida", "Qt Devol", 6.5, TAlinhamento::Direita)),
    };
    // The receipt's code, dates and invoice number on its header line only:
    // the product lines take the whole width.
    r.Grupo = TGrupoRelatorio{QStringLiteral("cdEntrada"), QStringLiteral("Totalizando"), true};
}

QString TFrmRelConfMovAutomatica::ArquivoPadrao(TFormatoExportacao formato) const
{
    switch (formato) {
    case TFormatoExportacao::HTML: return QStringLiteral("EntradaMovimentcaoAutom.Html");
    case TFormatoExportacao::JPEG: return QStringLiteral("EntradaMovimentcaoAutom.Jpg");
    case TFormatoExportacao::Planilha: return QStringLiteral("EntradaMovimentcaoAutom.Xls");
    case TFormatoExportacao::CSV: return QStringLiteral("EntradaMovimentcaoAutom.Csv");
    case TFormatoExportacao::PDF: break;
    }
    return QString();
}
