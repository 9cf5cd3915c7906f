#include "app/uFrmProdutoCadastrarEAN.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "app/uMensagens.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoEAN.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kFlagPrincipal = QStringLiteral("FlagPrincipal");
constexpr int kLarguraEAN = 110;

QLineEdit* Edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// The grid's rows: barcode, units, the main flag as "X", then the hidden keys.
TDataPacket ComMarcaPrincipal(const TDataPacket& p)
{
    const int cdEAN = p.IndiceCampoObrigatorio(QStringLiteral("cdEAN"));
    const int nmEAN = p.IndiceCampoObrigatorio(QStringLiteral("nmEAN"));
    const int principal = p.IndiceCampoObrigatorio(QStringLiteral("Principal"));
    const int qtEAN = p.IndiceCampoObrigatorio(QStringLiteral("qtEAN"));
    TDataPacket r({Campo(QStringLiteral("nmEAN"), TFieldType::ftString, QStringLiteral("EAN")),
                   Campo(QStringLiteral("qtEAN"), TFieldType::ftInteger, QStringLiteral("Qtd.")),
                   Campo(kFlagPrincipal, TFieldType::ftString, QStringLiteral("Principal"), 1),
                   Campo(QStringLiteral("cdEAN"), TFieldType::ftInteger, QString(), 0, false),
                   Campo(QStringLiteral("Principal"), TFieldType::ftInteger, QString(), 0, false)});
    for (const auto& linha : p.Linhas())
        r.AdicionarLinha({linha[nmEAN], linha[qtEAN],
                          linha[principal].toInt() == 1 ? QStringLiteral("X") : QString(), linha[cdEAN],
                          linha[principal]});
    return r;
}
}  // namespace

TfrmProdutoCadastrarEAN::TfrmProdutoCadastrarEAN(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmProdutoCadastrarEAN"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Cadastrar EAN"));
    resize(560, 420);

    edtCodigo = Edit(this, "edtCodigo");
    DefinirLeitura(edtCodigo, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    btnPesquisar = new QToolButton(this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setText(QStringLiteral("..."));
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    edtProduto = Edit(this, "edtProduto");
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    edtEAN = Edit(this, "edtEAN");
    edtQuantidade = Edit(this, "edtQuantidade");
    DefinirLeitura(edtEAN, TLeitura::Codigo, QStringLiteral("Código EAN inválido!"));
    LimitarCaracteres(edtEAN, TProdutoEAN::TamanhoEAN);
    DefinirLeitura(edtQuantidade, TLeitura::Quantidade);
    chkPrincipal = new QCheckBox(QStringLiteral("Principal"), this);
    chkPrincipal->setObjectName(QStringLiteral("chkPrincipal"));
    lblEAN = new QLabel(QStringLiteral("EANs"), this);
    lblEAN->setObjectName(QStringLiteral("lblEAN"));

    cdsEAN = new TClientDataSet(this);
    cdsEAN->setObjectName(QStringLiteral("cdsEAN"));
    FModelo = new TDataSetModel(cdsEAN, this);
    FModelo->SetFuncaoPapel([this](int, int campo, int papel) -> QVariant {
        if (papel == Qt::TextAlignmentRole &&
            cdsEAN->Fields()[campo].Name.compare(kFlagPrincipal, Qt::CaseInsensitive) == 0)
            return int(Qt::AlignCenter);
        return {};
    });
    dbgEAN = new QTableView(this);
    dbgEAN->setObjectName(QStringLiteral("dbgEAN"));
    dbgEAN->setModel(FModelo);
    dbgEAN->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEAN->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEAN->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEAN->horizontalHeader()->setDefaultSectionSize(kLarguraEAN);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtCodigo);
    codigo->addWidget(btnPesquisar);
    campos->addLayout(codigo, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 2);
    campos->addWidget(edtProduto, 0, 3, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("EAN"), this), 1, 0);
    campos->addWidget(edtEAN, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Qtd."), this), 1, 2);
    campos->addWidget(edtQuantidade, 1, 3);
    campos->addWidget(chkPrincipal, 1, 4);
    campos->setColumnStretch(5, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addWidget(lblEAN);
    principal->addWidget(dbgEAN, 1);

    connect(dbgEAN->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && cdsEAN->Active())
                    cdsEAN->SetRecNo(atual.row() + 1);
            });
    AoDuploClique(dbgEAN, [this] { dbgEANDblClick(); });
    connect(chkPrincipal, &QCheckBox::toggled, this, [this](bool p) { AlternarPrincipal(p); });
    connect(edtCodigo, &QLineEdit::textEdited, this, [this] {
        Protegido([this] {
            vgProduto.reset();
            edtProduto->clear();
            Limpar();
            DefinirAtalhos({aPesquisar});
        });
    });
    AoSairDoCampo(edtCodigo, [this] { edtCodigoExit(); });
    // A barcode pasted with blanks keeps its digits together; a letter in it
    // is left for the save to refuse.
    AoSairDoCampo(edtEAN, [this] {
        if (edtEAN->isEnabled() && !edtEAN->isReadOnly() && !edtEAN->text().isEmpty())
            edtEAN->setText(RemoverEspacos(edtEAN->text()));
    });
    connect(btnPesquisar, &QToolButton::clicked, this, [this] { Protegido([this] { Pesquisar(); }); });
}

TfrmProdutoCadastrarEAN::~TfrmProdutoCadastrarEAN() = default;

// ---- Loading ------------------------------------------------------------------------

void TfrmProdutoCadastrarEAN::PegarProduto(const QString& pCodigo)
{
    if (pCodigo.trimmed().isEmpty())
        return;
    // Loading moves the focus, which must not count as leaving the code field.
    const QScopedValueRollback<bool> carregando(FCarregando, true);
    vgProduto.reset();
    vgProduto = TProduto::PegarProduto(pCodigo);
    edtCodigo->setText(QString::number(vgProduto->Codigo()));
    edtProduto->setText(vgProduto->Nome());
    CarregarEANs();
    DefinirAtalhos({aNovo, aPesquisar});
    dbgEAN->setFocus();
}

void TfrmProdutoCadastrarEAN::edtCodigoExit()
{
    if (FCarregando || !edtCodigo->isEnabled())
        return;
    PegarProduto(LerCampo(edtCodigo));
}

void TfrmProdutoCadastrarEAN::CarregarEANs()
{
    cdsEAN->Close();
    if (!vgProduto)
        return;
    cdsEAN->CarregarPacote(ComMarcaPrincipal(TProdutoEAN::ListarEANs(vgProduto->Codigo())));
    dbgEAN->setColumnWidth(0, kLarguraEAN);
    // A 14-digit box barcode shows whole.
    AlargarColunasAgora(dbgEAN);
    if (!cdsEAN->IsEmpty())
        dbgEAN->setCurrentIndex(FModelo->index(0, 0));
    // Only the first barcode that is not all digits is pointed out.
    const TDataPacket linhas = cdsEAN->Pacote();
    for (int i = 0; i < linhas.RecordCount(); ++i) {
        const QString ean = linhas.Valor(i, QStringLiteral("nmEAN")).toString();
        if (ExtrairDigitos(ean) != ean) {
            TMensagens::Instancia().Erro(QStringLiteral("O EAN(") + ean +
                                         QStringLiteral(") contém caracter inválido! Corrija-o."));
            break;
        }
    }
}

// ---- Editing ------------------------------------------------------------------------

void TfrmProdutoCadastrarEAN::AlternarPrincipal(bool principal)
{
    // A main barcode always stands for one unit.
    if (principal)
        edtQuantidade->setText(QStringLiteral("1"));
    edtQuantidade->setEnabled(!principal && vgHabilitado);
}

void TfrmProdutoCadastrarEAN::Novo()
{
    if (!vgProduto)
        return;
    TfrmPadrao::Novo();
    vgEAN = std::make_unique<TProdutoEAN>();
    vgEAN->SetCodigo(0);
    vgEAN->SetCodigoProduto(vgProduto->Codigo());
    Habilitar();
    DefinirAtalhos({aSalvar, aCancelar});
}

void TfrmProdutoCadastrarEAN::dbgEANDblClick()
{
    if (vgHabilitado)
        return;
    vgEAN.reset();
    if (!vgProduto || !cdsEAN->Active() || cdsEAN->IsEmpty())
        GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser alterado."));
    vgEAN = std::make_unique<TProdutoEAN>();
    vgEAN->SetCodigo(cdsEAN->AsInteger(QStringLiteral("cdEAN")));
    vgEAN->SetCodigoProduto(vgProduto->Codigo());
    vgEAN->SetEAN(cdsEAN->AsString(QStringLiteral("nmEAN")));
    vgEAN->SetPrincipal(cdsEAN->AsInteger(QStringLiteral("Principal")) == 1);
    vgEAN->SetQuantidade(cdsEAN->AsInteger(QStringLiteral("qtEAN")));
    edtEAN->setText(vgEAN->EAN());
    edtQuantidade->setText(QString::number(vgEAN->Quantidade()));
    chkPrincipal->setChecked(vgEAN->Principal());
    Habilitar();
}

void TfrmProdutoCadastrarEAN::Habilitar()
{
    TfrmPadrao::Habilitar();
    edtEAN->setEnabled(true);
    chkPrincipal->setEnabled(true);
    edtQuantidade->setEnabled(!chkPrincipal->isChecked());
    edtEAN->setFocus();
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodigo, btnPesquisar, edtProduto, dbgEAN, lblEAN})
        w->setEnabled(false);
    DefinirAtalhos({aSalvar, aCancelar, aExcluir});
}

void TfrmProdutoCadastrarEAN::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodigo, btnPesquisar, edtProduto, dbgEAN, lblEAN})
        w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edtEAN, edtQuantidade, chkPrincipal})
        w->setEnabled(false);
    if (vgProduto)
        DefinirAtalhos({aNovo, aPesquisar});
    else
        DefinirAtalhos({aPesquisar});
}

void TfrmProdutoCadastrarEAN::Limpar()
{
    TfrmPadrao::Limpar();
    CarregarEANs();
    edtEAN->clear();
    edtQuantidade->clear();
    chkPrincipal->setChecked(false);
    vgEAN.reset();
}

void TfrmProdutoCadastrarEAN::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgProduto.reset();
    vgEAN.reset();
}

void TfrmProdutoCadastrarEAN::SalvarRegistro()
{
    TfrmPadrao::SalvarRegistro();
    if (!vgEAN)
        GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser alterado."));
    vgEAN->SetEAN(RemoverEspacos(LerCampo(edtEAN)));
    vgEAN->SetPrincipal(chkPrincipal->isChecked());
    bool ok = false;
    const int quantidade = LerCampo(edtQuantidade).trimmed().toInt(&ok);
    if (!ok)
        GerarErro(QStringLiteral("Quantidade inválida!"));
    vgEAN->SetQuantidade(quantidade);
    vgEAN->Salvar();
    CarregarEANs();
}

void TfrmProdutoCadastrarEAN::ExcluirRegistro()
{
    TfrmPadrao::ExcluirRegistro();
    if (!vgEAN || vgEAN->Codigo() == 0)
        GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser excluído."));
    TProdutoEAN::Excluir(vgEAN->Codigo());
}

void TfrmProdutoCadastrarEAN::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    QString codigo;
    {
        TfrmProdutoPesquisar pesquisa(this);
        if (pesquisa.exec() == QDialog::Accepted)
            codigo = pesquisa.ValorSelecionado(QStringLiteral("cdProduto"));
    }
    if (!codigo.isEmpty())
        PegarProduto(codigo);
}
