#include "reports/uGradeRelatorioEstoque.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "domain/inventory/uTProduto.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

QColor CorBGR(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString FormatarTotal(double valor)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(valor, 'f', 0);
}

TDataPacket LinhasVisiveis(const TClientDataSet& dados)
{
    TDataPacket p(dados.Fields());
    if (!dados.Active())
        return p;
    const int colunas = p.ColumnCount();
    for (int l = 0; l < dados.RecordCount(); ++l) {
        QVector<QVariant> linha;
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            linha << dados.Valor(l, c);
        p.AdicionarLinha(std::move(linha));
    }
    return p;
}

TDataPacket PacoteDaGrade(const TDataPacket& dados, const QList<TColunaGrade>& colunas)
{
    QVector<int> ordem;
    TFieldDefs campos;
    for (const TColunaGrade& c : colunas) {
        const int i = dados.IndiceCampo(c.Campo);
        if (i < 0 || ordem.contains(i))
            continue;
        ordem << i;
        TFieldDef f = dados.Campos()[i];
        f.DisplayLabel = c.Titulo;
        f.DisplayWidth = c.Largura;
        f.Visible = true;
        campos << f;
    }
    for (int i = 0; i < dados.ColumnCount(); ++i)
        if (!ordem.contains(i)) {
            ordem << i;
            TFieldDef f = dados.Campos()[i];
            f.Visible = false;
            campos << f;
        }
    TDataPacket p(campos);
    for (const auto& linha : dados.Linhas()) {
        QVector<QVariant> nova;
        nova.reserve(ordem.size());
        for (int i : ordem)
            nova << linha[i];
        p.AdicionarLinha(std::move(nova));
    }
    return p;
}

// ---- The grid -------------------------------------------------------------------

class TGradeRelatorio::TModelo : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;

    QSet<QString> TitulosDireita;  // lower-case field names

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::TextAlignmentRole && DataSet()) {
            const int campo = CampoDaColuna(secao);
            if (campo >= 0 && TitulosDireita.contains(DataSet()->Fields()[campo].Name.toLower()))
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return TDataSetModel::headerData(secao, orientacao, papel);
    }
};

namespace {
// Paints every cell in its own colours, the selected row included.
class TDelegadoRelatorio final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};
}  // namespace

TGradeRelatorio::TGradeRelatorio(TClientDataSet* dados, QWidget* pai) : QTableView(pai)
{
    FModelo = new TModelo(dados, this);
    setModel(FModelo);
    setItemDelegate(new TDelegadoRelatorio(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        const QString campo = CampoDaColuna(coluna);
        if (!campo.isEmpty())
            emit TituloClicado(campo);
    });
    // A reload (search, sort) rebuilds the columns at their default width.
    connect(FModelo, &QAbstractItemModel::modelReset, this, &TGradeRelatorio::AplicarLarguras);
    // The bold row follows the focus.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, viewport(), qOverload<>(&QWidget::update));
}

TDataSetModel* TGradeRelatorio::Modelo() const
{
    return FModelo;
}

void TGradeRelatorio::DefinirColunas(const QList<TColunaGrade>& colunas)
{
    FColunas = colunas;
    FModelo->TitulosDireita.clear();
    for (const TColunaGrade& c : colunas) {
        if (c.TituloDireita)
            FModelo->TitulosDireita.insert(c.Campo.toLower());
        if (!c.Formato.isEmpty())
            FModelo->SetDisplayFormat(c.Campo, c.Formato);
    }
    AplicarLarguras();
}

void TGradeRelatorio::AplicarLarguras()
{
    for (const TColunaGrade& c : std::as_const(FColunas))
        if (const int coluna = FModelo->ColunaDoCampo(c.Campo); coluna >= 0)
            setColumnWidth(coluna, c.Largura);
    // A title or a value wider than its column's width widens it: nothing
    // shows cut.
    AlargarColunasAgora(this);
}

QString TGradeRelatorio::CampoDaColuna(int coluna) const
{
    const int campo = FModelo->CampoDaColuna(coluna);
    if (campo < 0 || !FModelo->DataSet())
        return QString();
    return FModelo->DataSet()->Fields()[campo].Name;
}

bool TGradeRelatorio::LinhaSelecionada(int linha, bool exigirFoco) const
{
    return currentIndex().isValid() && currentIndex().row() == linha && (!exigirFoco || hasFocus());
}

// ---- The product filter ------------------------------------------------------------

TFiltroProduto::TFiltroProduto(TfrmPadrao* janela) : QObject(janela), FJanela(janela)
{
    edtCodigo = new QLineEdit(janela);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    DefinirLeitura(edtCodigo, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    btnPesquisar = new QPushButton(QStringLiteral("..."), janela);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    btnPesquisar->setFixedWidth(28);
    edtProduto = new QLineEdit(janela);
    edtProduto->setObjectName(QStringLiteral("edtProduto"));
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    edtProduto->setFocusPolicy(Qt::NoFocus);

    connect(edtCodigo, &QLineEdit::textChanged, this, &TFiltroProduto::CodigoAlterado);
    connect(edtCodigo, &QLineEdit::textEdited, this, &TFiltroProduto::FiltroAlterado);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Protegido([this] { PesquisarProduto(); }); });
    TfrmPadrao::AoSairDoCampo(edtCodigo, [this] {
        const QString texto = edtCodigo->text().trimmed();
        if (!texto.isEmpty())
            CarregarProduto(texto);
    });
}

TFiltroProduto::~TFiltroProduto() = default;

QString TFiltroProduto::CodigoProduto() const
{
    return vgProduto ? QString::number(vgProduto->Codigo()) : QString();
}

void TFiltroProduto::CodigoAlterado()
{
    edtProduto->clear();
    Esquecer();
}

void TFiltroProduto::Esquecer()
{
    vgProduto.reset();
}

void TFiltroProduto::CarregarProduto(const QString& texto)
{
    // Clearing the code forgets the product shown so far.
    edtCodigo->clear();
    std::unique_ptr<TProduto> produto;
    try {
        produto = TProduto::PegarProduto(texto);
    } catch (const std::exception& e) {
        edtCodigo->clear();
        FJanela->GerarErro(MensagemDe(e));
    }
    const QSignalBlocker bloqueio(edtCodigo);
    edtCodigo->setText(QString::number(produto->Codigo()));
    edtProduto->setText(produto->Nome());
    vgProduto = std::move(produto);
}

void TFiltroProduto::CarregarDigitado()
{
    // A code refused takes the cursor, selected for the next read.
    TCampoACorrigir corrigir(edtCodigo);
    const QString texto = edtCodigo->text().trimmed();
    if (!texto.isEmpty() && !vgProduto)
        CarregarProduto(texto);
}

void TFiltroProduto::PesquisarProduto()
{
    TfrmProdutoPesquisar dlg(FJanela);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString codigo = dlg.ValorSelecionado(QStringLiteral("cdProduto"));
    emit FiltroAlterado();
    CarregarProduto(codigo);
}

// ---- Lists with "Todos" ---------------------------------------------------------

void CarregarListaComTodos(QComboBox* lista, TClientDataSet& dados, const QString& campoNome)
{
    lista->clear();
    lista->addItem(QStringLiteral("Todos"));
    const int coluna = dados.FieldIndex(campoNome);
    for (int l = 0; coluna >= 0 && l < dados.RecordCount(); ++l)
        lista->addItem(dados.Valor(l, coluna).toString());
    lista->setCurrentIndex(0);
}

QString CodigoSelecionado(const QComboBox* lista, TClientDataSet& dados, const QString& campoNome,
                          const QString& campoCodigo)
{
    if (lista->currentIndex() <= 0)
        return QString();
    if (!dados.Locate({campoNome}, {lista->currentText()}))
        return QString();
    return dados.AsString(campoCodigo);
}
