#include "reports/uFrmRelatorioEtiquetaArmazenagemEntrada.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmAguarde.h"
#include "app/uFrmFornecedorPesquisar.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "app/uMensagens.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTImpressaoStatus.h"
#include "reports/labels/uTEtiquetaArmazenagem.h"
#include "reports/labels/uTImpressora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kAtivo = QStringLiteral("Ativo");
const QString kTodos = QStringLiteral("Todos");
const QString kMascaraPicking = QStringLiteral("endMascaraPicking");
const QString kSemImpressora = QStringLiteral(
    "Impressora da estação não configurada.\rVerifique as configurações da estação em:\r\rConfigurar \\ Estação");
const QString kAvisoSemEndereco =
    QStringLiteral("Erro durante a impressão.\rAlguns produtos não possuem endereço de picking!");

// The grid's columns: the tick and the shown ones in their order, then the
// rest of the search's columns hidden.
TFieldDefs CamposEntradas()
{
    return {Campo(kAtivo, TFieldType::ftInteger, QStringLiteral(".")),
            Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger, QStringLiteral("Código")),
            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime, QStringLiteral("Data")),
            Campo(QStringLiteral("nrNotaFiscal"), TFieldType::ftString, QStringLiteral("Nota Fiscal")),
            Campo(QStringLiteral("nmEntradaTipo"), TFieldType::ftString, QStringLiteral("Tipo")),
            Campo(QStringLiteral("nmImpressaoStatus"), TFieldType::ftString, QStringLiteral("Impressão")),
            Campo(QStringLiteral("nmFornecedor"), TFieldType::ftString, QStringLiteral("Fornecedor")),
            Campo(QStringLiteral("cdFornecedor"), TFieldType::ftInteger, QString(), 0, false),
            Campo(QStringLiteral("cdEntradaTipo"), TFieldType::ftInteger, QString(), 0, false),
            Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger, QString(), 0, false),
            Campo(QStringLiteral("nmEntradaStatus"), TFieldType::ftString, QString(), 0, false),
            Campo(QStringLiteral("cdImpressaoStatus"), TFieldType::ftInteger, QString(), 0, false),
            Campo(QStringLiteral("dtNotaFiscal"), TFieldType::ftDate, QString(), 0, false)};
}

QDate Data(const QVariant& v)
{
    return EhNulo(v) ? QDate() : v.toDate();
}

QLineEdit* CampoTexto(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (somenteLeitura) {
        DefinirLeitura(e, TLeitura::Exibicao);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QToolButton* BotaoPesquisa(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    return b;
}
}  // namespace

TfrmRelatorioEtiquetaArmazenagemEntrada::TfrmRelatorioEtiquetaArmazenagemEntrada(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmRelatorioEtiquetaArmazenagemEntrada"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Relatório Etiqueta de Armazenagem - Entrada"));
    resize(900, 560);

    edtCodigoEntrada = CampoTexto(this, "edtCodigoEntrada");

    DefinirLeitura(edtCodigoEntrada, TLeitura::Codigo, QStringLiteral("Código da Entrada inválido!"));
    edtNotaFiscal = CampoTexto(this, "edtNotaFiscal");
    DefinirLeitura(edtNotaFiscal, TLeitura::Texto);
    edtDataEntrada = CampoTexto(this, "edtDataEntrada");
    DefinirLeitura(edtDataEntrada, TLeitura::Data);
    edtDataEntrada->setText(TRelogio::Hoje().toString(QStringLiteral("dd/MM/yy")));
    edtDataNotaFiscal = CampoTexto(this, "edtDataNotaFiscal");
    DefinirLeitura(edtDataNotaFiscal, TLeitura::Data);
    cbbImpressao = new QComboBox(this);
    cbbImpressao->setObjectName(QStringLiteral("cbbImpressao"));
    cbbTipo = new QComboBox(this);
    cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
    edtCodigoFornecedor = CampoTexto(this, "edtCodigoFornecedor");
    DefinirLeitura(edtCodigoFornecedor, TLeitura::Codigo);
    btnPesquisarFornecedor = BotaoPesquisa(this, "btnPesquisarFornecedor");
    edtFornecedor = CampoTexto(this, "edtFornecedor", true);
    edtCodigoProduto = CampoTexto(this, "edtCodigoProduto");
    DefinirLeitura(edtCodigoProduto, TLeitura::Codigo);
    btnPesquisarProduto = BotaoPesquisa(this, "btnPesquisarProduto");
    edtProduto = CampoTexto(this, "edtProduto", true);

    cdsEntradas = new TClientDataSet(this);
    cdsEntradas->setObjectName(QStringLiteral("cdsEntradas"));
    cdsEntradas->CreateDataSet(CamposEntradas());
    cdsEntradas->Close();
    cdsTipos = new TClientDataSet(this);
    cdsTipos->setObjectName(QStringLiteral("cdsTipos"));
    cdsImpressaoStatus = new TClientDataSet(this);
    cdsImpressaoStatus->setObjectName(QStringLiteral("cdsImpressaoStatus"));

    FModelo = new TDataSetModel(cdsEntradas, this);
    FModelo->SetDisplayFormat(QStringLiteral("dtEntrada"), QStringLiteral("dd/MM/yy"));
    FModelo->SetDisplayFormat(QStringLiteral("dtNotaFiscal"), QStringLiteral("dd/MM/yy"));
    // The tick is drawn as a check box but changed only by the form's click
    // and space handling.
    FModelo->SetFuncaoPapel([this](int linha, int campo, int papel) -> QVariant {
        if (campo != cdsEntradas->FieldIndex(kAtivo))
            return QVariant();
        if (papel == Qt::CheckStateRole)
            return cdsEntradas->Valor(linha, campo).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (papel == Qt::DisplayRole)
            return QString();
        if (papel == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    });

    auto* grupo = new QGroupBox(QStringLiteral("Entradas"), this);
    dbgEntradas = new QTableView(grupo);
    dbgEntradas->setObjectName(QStringLiteral("dbgEntradas"));
    dbgEntradas->setModel(FModelo);
    dbgEntradas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEntradas->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEntradas->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEntradas->horizontalHeader()->setStretchLastSection(true);
    dbgEntradas->horizontalHeader()->setSectionsClickable(true);
    dbgEntradas->installEventFilter(this);
    chkTodos = new QCheckBox(kTodos, grupo);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    lblTotalRegistros = new QLabel(QStringLiteral("Total Registros: 0"), grupo);
    lblTotalRegistros->setObjectName(QStringLiteral("lblTotalRegistros"));
    auto* layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(dbgEntradas, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(chkTodos);
    rodape->addStretch();
    rodape->addWidget(lblTotalRegistros);
    layoutGrupo->addLayout(rodape);

    auto* filtros = new QGridLayout;
    auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };
    filtros->addWidget(rotulo("Cód. Entrada"), 0, 0);
    filtros->addWidget(edtCodigoEntrada, 1, 0);
    filtros->addWidget(rotulo("Nota Fiscal"), 0, 1);
    filtros->addWidget(edtNotaFiscal, 1, 1);
    filtros->addWidget(rotulo("Dt. Entrada"), 0, 2);
    filtros->addWidget(edtDataEntrada, 1, 2);
    filtros->addWidget(rotulo("Dt. Nota Fiscal"), 0, 3);
    filtros->addWidget(edtDataNotaFiscal, 1, 3);
    filtros->addWidget(rotulo("Impressão"), 0, 4);
    filtros->addWidget(cbbImpressao, 1, 4);
    filtros->addWidget(rotulo("Tipo"), 0, 5);
    filtros->addWidget(cbbTipo, 1, 5);
    filtros->addWidget(rotulo("Cód. Forn."), 2, 0);
    filtros->addWidget(edtCodigoFornecedor, 3, 0);
    filtros->addWidget(btnPesquisarFornecedor, 3, 1, Qt::AlignLeft);
    filtros->addWidget(rotulo("Fornecedor"), 2, 2);
    filtros->addWidget(edtFornecedor, 3, 2, 1, 4);
    filtros->addWidget(rotulo("Cód. Prod."), 4, 0);
    filtros->addWidget(edtCodigoProduto, 5, 0);
    filtros->addWidget(btnPesquisarProduto, 5, 1, Qt::AlignLeft);
    filtros->addWidget(rotulo("Produto"), 4, 2);
    filtros->addWidget(edtProduto, 5, 2, 1, 4);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);

    connect(edtCodigoFornecedor, &QLineEdit::textChanged, this, [this] {
        vgFornecedor.reset();
        edtFornecedor->clear();
    });
    connect(edtCodigoProduto, &QLineEdit::textChanged, this, [this] {
        vgProduto.reset();
        edtProduto->clear();
    });
    AoSairDoCampo(edtCodigoFornecedor, [this] {
        if (!edtCodigoFornecedor->text().trimmed().isEmpty())
            CarregarFornecedor(edtCodigoFornecedor->text());
    });
    AoSairDoCampo(edtCodigoProduto, [this] {
        if (!edtCodigoProduto->text().trimmed().isEmpty())
            CarregarProduto(edtCodigoProduto->text());
    });
    connect(btnPesquisarFornecedor, &QToolButton::clicked, this, [this] { Protegido([this] { PesquisarFornecedor(); }); });
    connect(btnPesquisarProduto, &QToolButton::clicked, this, [this] { Protegido([this] { PesquisarProduto(); }); });
    connect(chkTodos, &QCheckBox::clicked, this, [this] { Protegido([this] { MarcarTodos(); }); });
    connect(dbgEntradas, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Protegido([this, i] { CliqueGrade(i.row(), i.column()); }); });
    connect(dbgEntradas->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Protegido([this, coluna] { OrdenarGrade(coluna); }); });
    connect(dbgEntradas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && cdsEntradas->Active() && atual.row() < cdsEntradas->RecordCount())
                    cdsEntradas->SetRecNo(atual.row() + 1);
            });

    CarregarStatusImpressao();
    CarregarTipos();
    DefinirAtalhos({aPesquisar, aImprimir});
}

TfrmRelatorioEtiquetaArmazenagemEntrada::~TfrmRelatorioEtiquetaArmazenagemEntrada() = default;

void TfrmRelatorioEtiquetaArmazenagemEntrada::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgProduto.reset();
    vgFornecedor.reset();
}

// ---- Reference lists ----------------------------------------------------------

void TfrmRelatorioEtiquetaArmazenagemEntrada::CarregarStatusImpressao()
{
    cdsImpressaoStatus->SetIndexFieldNames(QStringLiteral("nmImpressaoStatus"));
    cdsImpressaoStatus->CarregarPacote(TImpressaoStatus::ListarStatus());
    cbbImpressao->clear();
    cbbImpressao->addItem(kTodos);
    for (cdsImpressaoStatus->First(); !cdsImpressaoStatus->Eof(); cdsImpressaoStatus->Next())
        cbbImpressao->addItem(cdsImpressaoStatus->AsString(QStringLiteral("nmImpressaoStatus")));
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::CarregarTipos()
{
    cdsTipos->SetIndexFieldNames(QStringLiteral("nmEntradaTipo"));
    cdsTipos->CarregarPacote(TEntradaTipo::ListarTipos());
    cbbTipo->clear();
    cbbTipo->addItem(kTodos);
    for (cdsTipos->First(); !cdsTipos->Eof(); cdsTipos->Next())
        cbbTipo->addItem(cdsTipos->AsString(QStringLiteral("nmEntradaTipo")));
}

QString TfrmRelatorioEtiquetaArmazenagemEntrada::CodigoDaLista(TClientDataSet& pLista, const QString& pCampoNome,
                                                               const QString& pNome, const QString& pCampoCodigo)
{
    if (pLista.Active() && pLista.Locate({pCampoNome}, {pNome}))
        return pLista.AsString(pCampoCodigo);
    return QStringLiteral("%");
}

// ---- Supplier and product filters -----------------------------------------------

void TfrmRelatorioEtiquetaArmazenagemEntrada::CarregarFornecedor(const QString& pCodigo)
{
    // Refused, the code stays in its field, selected for the next read.
    TCampoACorrigir corrigir(edtCodigoFornecedor);
    if (vgFornecedor)
        edtCodigoFornecedor->clear();
    bool ok = false;
    const int codigo = pCodigo.trimmed().toInt(&ok);
    if (!ok)
        GerarErro(QStringLiteral("Código inválido!"));
    vgFornecedor = TFornecedor::PegarFornecedor(codigo);
    {
        const QSignalBlocker bloqueio(edtCodigoFornecedor);
        edtCodigoFornecedor->setText(QString::number(vgFornecedor->Codigo()));
    }
    edtFornecedor->setText(vgFornecedor->Nome().toUpper());
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::CarregarProduto(const QString& pCodigo)
{
    // Refused, the code stays in its field, selected for the next read.
    TCampoACorrigir corrigir(edtCodigoProduto);
    if (vgProduto)
        edtCodigoProduto->clear();
    bool ok = false;
    pCodigo.trimmed().toInt(&ok);
    if (!ok)
        GerarErro(QStringLiteral("Código inválido!"));
    vgProduto = TProduto::PegarProduto(pCodigo);
    {
        const QSignalBlocker bloqueio(edtCodigoProduto);
        edtCodigoProduto->setText(QString::number(vgProduto->Codigo()));
    }
    edtProduto->setText(vgProduto->Nome().toUpper());
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::PesquisarFornecedor()
{
    TfrmFornecedorPesquisar dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        CarregarFornecedor(dlg.ValorSelecionado(QStringLiteral("cdFornecedor")));
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::PesquisarProduto()
{
    TfrmProdutoPesquisar dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        CarregarProduto(dlg.ValorSelecionado(QStringLiteral("cdProduto")));
}

// ---- Grid -------------------------------------------------------------------------

void TfrmRelatorioEtiquetaArmazenagemEntrada::AtualizarTotal()
{
    lblTotalRegistros->setText(QStringLiteral("Total Registros: %1")
                                   .arg(cdsEntradas->Active() ? cdsEntradas->RecordCount() : 0));
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::AlternarAtual()
{
    if (cdsEntradas->Active())
        AlternarMarcacao(*cdsEntradas, kAtivo);
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::CliqueGrade(int pLinha, int pColuna)
{
    if (!cdsEntradas->Active() || pLinha < 0 || pLinha >= cdsEntradas->RecordCount()
        || FModelo->CampoDaColuna(pColuna) != cdsEntradas->FieldIndex(kAtivo))
        return;
    cdsEntradas->SetRecNo(pLinha + 1);
    AlternarAtual();
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::OrdenarGrade(int pColuna)
{
    const int campo = FModelo->CampoDaColuna(pColuna);
    if (!cdsEntradas->Active() || campo < 0 || campo == cdsEntradas->FieldIndex(kAtivo))
        return;
    OrdenarPorColuna(*cdsEntradas, cdsEntradas->Fields()[campo].Name);
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::MarcarTodos()
{
    if (!cdsEntradas->Active())
        return;
    const int valor = chkTodos->isChecked() ? 1 : 0;
    const int atual = cdsEntradas->Bookmark();
    cdsEntradas->DisableControls();
    try {
        // Each row once, also while a filter on the tick is in force.
        cdsEntradas->ParaCadaRegistro([this, valor] {
            cdsEntradas->Edit();
            cdsEntradas->SetFieldValue(kAtivo, valor);
            cdsEntradas->Post();
        });
        if (!cdsEntradas->GotoBookmark(atual))
            cdsEntradas->First();
    } catch (...) {
        cdsEntradas->EnableControls();
        throw;
    }
    cdsEntradas->EnableControls();
}

bool TfrmRelatorioEtiquetaArmazenagemEntrada::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == dbgEntradas && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
        Protegido([this] { AlternarAtual(); });
        return true;
    }
    return TfrmPadrao::eventFilter(alvo, evento);
}

// ---- Search -------------------------------------------------------------------------

void TfrmRelatorioEtiquetaArmazenagemEntrada::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    auto data = [](const QLineEdit* e) { return SomenteNumeros(e->text()).isEmpty() ? QString() : e->text(); };
    const QString dataEntrada = data(edtDataEntrada);
    const QString dataNotaFiscal = data(edtDataNotaFiscal);
    const QString impressao = CodigoDaLista(*cdsImpressaoStatus, QStringLiteral("nmImpressaoStatus"),
                                            cbbImpressao->currentText(), QStringLiteral("cdImpressaoStatus"));
    const QString tipo = CodigoDaLista(*cdsTipos, QStringLiteral("nmEntradaTipo"), cbbTipo->currentText(),
                                       QStringLiteral("cdEntradaTipo"));
    if (!edtCodigoFornecedor->text().trimmed().isEmpty() && edtFornecedor->text().isEmpty())
        CarregarFornecedor(edtCodigoFornecedor->text());
    if (!edtCodigoProduto->text().trimmed().isEmpty() && edtProduto->text().isEmpty())
        CarregarProduto(edtCodigoProduto->text());

    cdsEntradas->SetFiltered(false);
    cdsEntradas->Close();
    TDataPacket achadas;
    try {
        achadas = TEntrada::Pesquisar(edtCodigoEntrada->text().trimmed(), dataEntrada, edtNotaFiscal->text().trimmed(),
                                      dataNotaFiscal, edtCodigoFornecedor->text().trimmed(), QString(), tipo,
                                      QStringLiteral("2"), impressao, edtCodigoProduto->text().trimmed());
    } catch (const std::exception& e) {
        AtualizarTotal();
        GerarErro(MensagemDe(e));
    }
    const TFieldDefs campos = CamposEntradas();
    TDataPacket linhas(campos);
    for (int i = 0; i < achadas.RecordCount(); ++i) {
        QVector<QVariant> linha;
        for (const TFieldDef& c : campos)
            linha << (c.Name == kAtivo ? QVariant(0) : achadas.Valor(i, c.Name));
        linhas.AdicionarLinha(linha);
    }
    cdsEntradas->CarregarPacote(linhas);
    AtualizarTotal();
    DefinirAtalhos(linhas.IsEmpty() ? QList<TAtalhos>{aPesquisar} : QList<TAtalhos>{aPesquisar, aImprimir});
    if (!linhas.IsEmpty())
        dbgEntradas->setCurrentIndex(FModelo->index(0, 0));
}

// ---- Printing -------------------------------------------------------------------------

void TfrmRelatorioEtiquetaArmazenagemEntrada::Imprimir()
{
    TfrmPadrao::Imprimir();
    QList<int> entradas;
    if (cdsEntradas->Active()) {
        cdsEntradas->SetFilter(QStringLiteral("(Ativo = 1)"));
        cdsEntradas->SetFiltered(true);
        for (cdsEntradas->First(); !cdsEntradas->Eof(); cdsEntradas->Next())
            entradas << cdsEntradas->AsInteger(QStringLiteral("cdEntrada"));
    }
    if (entradas.isEmpty() || !vgImpressora) {
        cdsEntradas->SetFiltered(false);
        GerarErro(entradas.isEmpty() ? QStringLiteral("Nenhuma entrada foi selecionada!") : kSemImpressora);
    }

    try {
        const QString mascara = PegarParametro(kMascaraPicking);
        // The labels are counted first, so that the wait window tells how far
        // the print is; a receipt that cannot be printed ends the count where
        // the print itself will stop.
        FEtiquetas = TContagem{true, 0, 0};
        for (int cdEntrada : entradas) {
            try {
                ImprimirEntrada(cdEntrada, mascara);
            } catch (const std::exception&) {
                break;
            }
        }
        FEtiquetas.Contando = false;
        FAviso.clear();
        // Between two labels (each followed by the printer's pause) the
        // program keeps answering and the operator may stop the print.
        MostrarAguarde();
        const auto fechar = qScopeGuard([this] { FecharAguarde(); });
        if (TfrmAguarde* aguarde = AguardeAtual())
            aguarde->PermitirInterromper();
        AtualizarAguarde(QStringLiteral("Imprimindo: 0 de %1").arg(FEtiquetas.Total));
        for (int cdEntrada : entradas)
            ImprimirEntrada(cdEntrada, mascara);
    } catch (const std::exception& e) {
        // Receipts printed before stay printed and recorded; the current one
        // keeps its print status.
        FAtual = TEtiquetaAtual();
        cdsEntradas->SetFiltered(false);
        GerarErro(MensagemDe(e));
    }
    if (!FAviso.isEmpty())
        TMensagens::Instancia().Mostrar(FAviso, QStringLiteral("Atenção"), TMensagens::TIcone::Aviso);
    else
        TMensagens::Instancia().Mostrar(QStringLiteral("Impressão realizada com sucesso!"), QStringLiteral("Sucesso"),
                                        TMensagens::TIcone::Informacao);
    cdsEntradas->SetFiltered(false);
    Pesquisar();
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::ImprimirEntrada(int pCdEntrada, const QString& pMascara)
{
    const std::unique_ptr<TEntrada> entrada = TEntrada::PegarEntrada(QString::number(pCdEntrada));
    const TDataPacket produtos = entrada->ListarProdutos();
    FAtual = TEtiquetaAtual();
    FAtual.Entrada = entrada.get();
    FAtual.Mascara = pMascara;
    for (int p = 0; p < produtos.RecordCount(); ++p) {
        FAtual.CdProduto = produtos.Valor(p, QStringLiteral("cdProduto")).toLongLong();
        FAtual.NmProduto = produtos.Valor(p, QStringLiteral("nmProduto")).toString();
        FAtual.NmEndereco = produtos.Valor(p, QStringLiteral("nmEndereco")).toString();
        FAtual.Pular = false;
        const int embalagem = produtos.Valor(p, QStringLiteral("Embalagem")).toInt();
        const TDataPacket lotes = entrada->ListarLotes(FAtual.CdProduto, 0);
        // Counted units are divided into boxes: without a box quantity there
        // are no boxes, and the receipt cannot be printed until the product
        // is corrected.
        if (!lotes.IsEmpty() && embalagem <= 0)
            throw EErro(QStringLiteral("O produto %1 não possui quantidade por caixa (Embalagem) válida!\r"
                                     "As etiquetas da entrada %2 não foram impressas por completo.")
                          .arg(FAtual.CdProduto)
                          .arg(pCdEntrada));
        int copias = 0;
        for (int l = 0; l < lotes.RecordCount() && !FAtual.Pular; ++l) {
            FAtual.NmLote = lotes.Valor(l, QStringLiteral("nmLote")).toString();
            FAtual.Fabricacao = Data(lotes.Valor(l, QStringLiteral("dtFabricacao")));
            FAtual.Vencimento = Data(lotes.Valor(l, QStringLiteral("dtVencimento")));
            const int quantidade = lotes.Valor(l, QStringLiteral("qtEntrada")).toInt();
            const int caixas = quantidade / embalagem;
            for (int c = 0; c < caixas; ++c)
                ImprimirEtiqueta(embalagem);
            if (FAtual.Pular)
                break;
            copias += caixas;
            const int resto = quantidade - caixas * embalagem;
            if (resto > 0) {
                ImprimirEtiqueta(resto);
                ++copias;
            }
        }
        if (!FAtual.Pular && !FEtiquetas.Contando) {
            PrepararHistorico();
            vgHistorico->SetCodigoRegistro(FAtual.CdProduto);
            vgHistorico->SetObservacao(
                QStringLiteral("Impressão de %1 cópias. Entrada n. %2").arg(copias).arg(pCdEntrada));
            vgHistorico->Salvar();
        }
    }
    // Also when products were skipped: the receipt's labels went out.
    if (!FEtiquetas.Contando)
        entrada->AlterarImpressaoStatus(TImpressaoStatus::cdImpresso);
    FAtual = TEtiquetaAtual();
}

void TfrmRelatorioEtiquetaArmazenagemEntrada::ImprimirEtiqueta(int pQuantidade)
{
    if (FAtual.NmEndereco.isEmpty()) {
        FAtual.Pular = true;
        FAviso = kAvisoSemEndereco;
        return;
    }
    if (FEtiquetas.Contando) {
        ++FEtiquetas.Total;
        return;
    }
    TfrmAguarde::VerificarInterrupcao(AguardeAtual());
    TEtiquetaArmazenagem etiqueta;
    etiqueta.SetFornecedor(FAtual.Entrada->Fornecedor() ? FAtual.Entrada->Fornecedor()->Nome() : QString());
    etiqueta.SetNotaFiscal(FAtual.Entrada->NotaFiscal());
    etiqueta.SetDataEntrada(FAtual.Entrada->Data().date());
    etiqueta.SetCodigoProduto(FAtual.CdProduto);
    etiqueta.SetProduto(FAtual.NmProduto);
    etiqueta.SetLote(FAtual.NmLote);
    etiqueta.SetDataFabricacao(FAtual.Fabricacao);
    etiqueta.SetDataVencimento(FAtual.Vencimento);
    etiqueta.SetQuantidade(pQuantidade);
    etiqueta.SetEndereco(FAtual.NmEndereco);
    etiqueta.SetMascara(FAtual.Mascara);
    vgImpressora->Imprimir(etiqueta);
    AtualizarAguarde(QStringLiteral("Imprimindo: %1 de %2").arg(++FEtiquetas.Enviadas).arg(FEtiquetas.Total));
}
