#include "reports/uFrmRelatorioPlanilhaCega.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmFornecedorPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "app/uInicializacao.h"
#include "app/uMensagens.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTImpressaoStatus.h"
#include "reports/uCursorGrade.h"
#include "reports/uGradeRelatorioEstoque.h"
#include "reports/uProjetoRelatorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kAtivo = QStringLiteral("Ativo");
const QString kCdEntrada = QStringLiteral("cdEntrada");
const QString kCdProduto = QStringLiteral("cdProduto");
const QString kNmImpressaoStatus = QStringLiteral("nmImpressaoStatus");
// The receipt's print status once its blind sheet went out.
constexpr int kImpressaoImpressa = 2;
// Where the checker writes what is on the truck.
const QString kLinhaEmBranco = QStringLiteral("____________________");

const QList<TColunaGrade> kColunas{
    {kAtivo, QStringLiteral("."), 30, false, {}},
    {kCdEntrada, QStringLiteral("Código"), 60, false, {}},
    {QStringLiteral("dtEntrada"), QStringLiteral("Data"), 70, false, QStringLiteral("dd/MM/yy")},
    {QStringLiteral("nrNotaFiscal"), QStringLiteral("Nota Fiscal"), 90, false, {}},
    {QStringLiteral("nmEntradaTipo"), QStringLiteral("Tipo"), 150, false, {}},
    {kNmImpressaoStatus, QStringLiteral("Impressão"), 110, false, {}},
    {QStringLiteral("nmFornecedor"), QStringLiteral("Fornecedor"), 260, false, {}},
};

// The connections of the report project's layout.
const QString kDscEntradas = QStringLiteral("dscPlanilhaCegaEntradas");
const QString kDscProdutos = QStringLiteral("dscPlanilhaCegaProdutos");
const QString kDscLotes = QStringLiteral("dscPlanilhaCegaLotes");
const QString kDscEANs = QStringLiteral("dscPlanilhaCegaEANs");

// The search's rows with the tick in front, every tick empty.
TDataPacket ComMarcacao(const TDataPacket& dados)
{
    TFieldDefs campos{Campo(kAtivo, TFieldType::ftInteger)};
    campos += dados.Campos();
    TDataPacket p(campos);
    for (const auto& linha : dados.Linhas()) {
        QVector<QVariant> nova{0};
        nova += linha;
        p.AdicionarLinha(std::move(nova));
    }
    // Not shown in the grid, but titled like the sheet's other fields.
    if (const int i = p.IndiceCampo(QStringLiteral("dtNotaFiscal")); i >= 0)
        p.Campos()[i].DisplayLabel = QStringLiteral("Dt. Notal Fiscal");
    return p;
}

QLineEdit* CampoTexto(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    QLineEdit* e = CampoTexto(pai, nome);
    DefinirLeitura(e, TLeitura::Data);
    e->setText(TRelogio::Hoje().toString(QStringLiteral("dd/MM/yy")));
    e->setMaximumWidth(90);
    return e;
}

// A date field counts as filled once anything is typed in it; it then goes
// to the search as typed (letters included, for the search to refuse).
QString TextoData(const QLineEdit* e)
{
    return DataNaoDigitada(e) ? QString() : e->text();
}

// The receipt's products with their picking address under the picking mask
// (Endereco), as the sheet prints it.
TDataPacket ComEnderecoMascarado(const TDataPacket& produtos, const QString& mascara)
{
    TFieldDefs campos = produtos.Campos();
    campos << Campo(QStringLiteral("Endereco"), TFieldType::ftString);
    TDataPacket p(campos);
    const int nome = produtos.IndiceCampo(QStringLiteral("nmEndereco"));
    for (const auto& linha : produtos.Linhas()) {
        QVector<QVariant> nova = linha;
        nova << AplicarMascaraEndereco(nome < 0 ? QString() : linha[nome].toString(), mascara);
        p.AdicionarLinha(std::move(nova));
    }
    return p;
}
}  // namespace

TfrmRelatorioPlanilhaCega::TfrmRelatorioPlanilhaCega(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmRelatorioPlanilhaCega"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Relatório Planilha Cega"));
    resize(880, 520);

    edtCodigoEntrada = CampoTexto(this, "edtCodigoEntrada");

    DefinirLeitura(edtCodigoEntrada, TLeitura::Codigo, QStringLiteral("Código da Entrada inválido!"));
    edtCodigoEntrada->setMaximumWidth(90);
    edtNotaFiscal = CampoTexto(this, "edtNotaFiscal");
    DefinirLeitura(edtNotaFiscal, TLeitura::Texto);
    edtNotaFiscal->setMaximumWidth(110);
    edtDataEntradaIni = CampoData(this, "edtDataEntradaIni");
    edtDataEntradaFim = CampoData(this, "edtDataEntradaFim");
    cbbImpressao = new QComboBox(this);
    cbbImpressao->setObjectName(QStringLiteral("cbbImpressao"));
    cbbImpressao->setMinimumWidth(140);
    edtCodigoFornecedor = CampoTexto(this, "edtCodigoFornecedor");
    DefinirLeitura(edtCodigoFornecedor, TLeitura::Codigo);
    edtCodigoFornecedor->setMaximumWidth(90);
    btnPesquisar = new QPushButton(QStringLiteral("..."), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    btnPesquisar->setFixedWidth(28);
    edtFornecedor = CampoTexto(this, "edtFornecedor");
    DefinirLeitura(edtFornecedor, TLeitura::Exibicao);
    edtFornecedor->setFocusPolicy(Qt::NoFocus);

    cdsEntradas = new TClientDataSet(this);
    cdsEntradas->setObjectName(QStringLiteral("cdsEntradas"));
    cdsImpressaoStatus = new TClientDataSet(this);
    cdsImpressaoStatus->setObjectName(QStringLiteral("cdsImpressaoStatus"));
    cdsImpressaoStatus->SetIndexFieldNames(kNmImpressaoStatus);

    auto* grupo = new QGroupBox(QStringLiteral("Entradas Pendentes"), this);
    dbgEntradas = new TGradeRelatorio(cdsEntradas, grupo);
    dbgEntradas->setObjectName(QStringLiteral("dbgEntradas"));
    dbgEntradas->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) { return PapelCelula(l, c, papel); });
    dbgEntradas->installEventFilter(this);
    chkTodos = new QCheckBox(QStringLiteral("Todos"), grupo);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(dbgEntradas, 1);
    lg->addWidget(chkTodos);

    auto* filtros = new QGridLayout;
    auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };
    filtros->addWidget(rotulo("Cód. Entrada"), 0, 0);
    filtros->addWidget(edtCodigoEntrada, 1, 0);
    filtros->addWidget(rotulo("Nota Fiscal"), 0, 1);
    filtros->addWidget(edtNotaFiscal, 1, 1);
    filtros->addWidget(rotulo("Dt. Inicial"), 0, 2);
    filtros->addWidget(edtDataEntradaIni, 1, 2);
    filtros->addWidget(rotulo("Dt. Final"), 0, 3);
    filtros->addWidget(edtDataEntradaFim, 1, 3);
    filtros->addWidget(rotulo("Impressão"), 0, 4);
    filtros->addWidget(cbbImpressao, 1, 4);
    filtros->addWidget(rotulo("Cód. Forn."), 2, 0);
    auto* linhaFornecedor = new QHBoxLayout;
    linhaFornecedor->addWidget(edtCodigoFornecedor);
    linhaFornecedor->addWidget(btnPesquisar);
    filtros->addLayout(linhaFornecedor, 3, 0);
    filtros->addWidget(rotulo("Fornecedor"), 2, 1);
    filtros->addWidget(edtFornecedor, 3, 1, 1, 4);
    filtros->setColumnStretch(5, 1);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);

    CarregarStatusImpressao();

    // Any change of a filter empties the grid until the next search.
    for (QLineEdit* e : {edtCodigoEntrada, edtNotaFiscal, edtDataEntradaIni, edtDataEntradaFim})
        connect(e, &QLineEdit::textChanged, this, [this] { FiltroAlterado(); });
    connect(cbbImpressao, &QComboBox::currentIndexChanged, this, [this] { FiltroAlterado(); });
    connect(edtCodigoFornecedor, &QLineEdit::textChanged, this, [this] { CodigoFornecedorAlterado(); });
    AoSairDoCampo(edtCodigoFornecedor, [this] {
        if (!edtCodigoFornecedor->text().trimmed().isEmpty())
            CarregarFornecedor(edtCodigoFornecedor->text());
    });
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Protegido([this] { PesquisarFornecedor(); }); });
    connect(chkTodos, &QCheckBox::clicked, this, [this] { Protegido([this] { MarcarTodos(); }); });
    connect(dbgEntradas, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { Protegido([this, i] { CliqueGrade(i); }); });
    connect(dbgEntradas, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            // The tick column does not sort.
            if (cdsEntradas->Active() && campo.compare(kAtivo, Qt::CaseInsensitive) != 0)
                OrdenarPorColuna(*cdsEntradas, campo);
        });
    });
    connect(cdsEntradas, &TClientDataSet::DadosAlterados, this, [this] { AtualizarAtalhos(); });

    AtualizarAtalhos();
}

TfrmRelatorioPlanilhaCega::~TfrmRelatorioPlanilhaCega() = default;

void TfrmRelatorioPlanilhaCega::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgFornecedor.reset();
}

// ---- Filters --------------------------------------------------------------------

void TfrmRelatorioPlanilhaCega::CarregarStatusImpressao()
{
    cdsImpressaoStatus->Close();
    cdsImpressaoStatus->CarregarPacote(TImpressaoStatus::ListarStatus());
    CarregarListaComTodos(cbbImpressao, *cdsImpressaoStatus, kNmImpressaoStatus);
}

void TfrmRelatorioPlanilhaCega::CodigoFornecedorAlterado()
{
    LimparVariaveis();
    edtFornecedor->clear();
    FiltroAlterado();
}

void TfrmRelatorioPlanilhaCega::CarregarFornecedor(const QString& pCodigo)
{
    // Refused, the code stays in its field, selected for the next read.
    TCampoACorrigir corrigir(edtCodigoFornecedor);
    bool ok = false;
    const int codigo = pCodigo.trimmed().toInt(&ok);
    if (!ok) {
        edtCodigoFornecedor->clear();
        GerarErro(QStringLiteral("Código inválido!"));
    }
    LimparVariaveis();
    vgFornecedor = TFornecedor::PegarFornecedor(codigo);
    {
        // Writing the code must not forget the supplier just loaded.
        const QSignalBlocker bloqueio(edtCodigoFornecedor);
        edtCodigoFornecedor->setText(QString::number(vgFornecedor->Codigo()));
    }
    edtFornecedor->setText(vgFornecedor->Nome().toUpper());
    FiltroAlterado();
}

void TfrmRelatorioPlanilhaCega::PesquisarFornecedor()
{
    TfrmFornecedorPesquisar dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        CarregarFornecedor(dlg.ValorSelecionado(QStringLiteral("cdFornecedor")));
}

void TfrmRelatorioPlanilhaCega::FiltroAlterado()
{
    if (cdsEntradas->Active())
        cdsEntradas->Close();
}

void TfrmRelatorioPlanilhaCega::AtualizarAtalhos()
{
    QList<TAtalhos> atalhos{aPesquisar};
    if (cdsEntradas->Active() && !cdsEntradas->IsEmpty())
        atalhos << aImprimir;
    if (atalhos != Atalhos())
        DefinirAtalhos(atalhos);
}

// ---- Grid -----------------------------------------------------------------------

void TfrmRelatorioPlanilhaCega::AlternarAtual()
{
    if (!cdsEntradas->Active())
        return;
    CursorDaGrade(dbgEntradas, *cdsEntradas);
    AlternarMarcacao(*cdsEntradas, kAtivo);
}

void TfrmRelatorioPlanilhaCega::CliqueGrade(const QModelIndex& pIndice)
{
    if (!pIndice.isValid() || dbgEntradas->CampoDaColuna(pIndice.column()).compare(kAtivo, Qt::CaseInsensitive) != 0)
        return;
    dbgEntradas->setCurrentIndex(pIndice);
    AlternarAtual();
}

void TfrmRelatorioPlanilhaCega::MarcarTodos()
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
    GradeDoCursor(dbgEntradas, *cdsEntradas);
}

bool TfrmRelatorioPlanilhaCega::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == dbgEntradas && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
        Protegido([this] { AlternarAtual(); });
        return true;
    }
    return TfrmPadrao::eventFilter(alvo, evento);
}

QVariant TfrmRelatorioPlanilhaCega::PapelCelula(int pLinha, int pCampo, int pPapel) const
{
    const bool marcacao = pCampo == cdsEntradas->FieldIndex(kAtivo);
    switch (pPapel) {
    case Qt::CheckStateRole:
        // Drawn as a check box, changed only by the window's click and space.
        if (marcacao)
            return cdsEntradas->Valor(pLinha, pCampo).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DisplayRole:
        return marcacao ? QVariant(QString()) : QVariant();
    case Qt::TextAlignmentRole:
        return marcacao ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case Qt::FontRole: {
        QFont fonte = dbgEntradas->font();
        fonte.setBold(dbgEntradas->LinhaSelecionada(pLinha, false));
        return fonte;
    }
    default:
        return QVariant();
    }
}

// ---- Search ---------------------------------------------------------------------

void TfrmRelatorioPlanilhaCega::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    const QString dataIni = TextoData(edtDataEntradaIni);
    const QString dataFim = TextoData(edtDataEntradaFim);
    QString impressao = CodigoSelecionado(cbbImpressao, *cdsImpressaoStatus, kNmImpressaoStatus,
                                          QStringLiteral("cdImpressaoStatus"));
    if (impressao.isEmpty())
        impressao = QStringLiteral("%");
    if (!edtCodigoFornecedor->text().trimmed().isEmpty() && edtFornecedor->text().isEmpty())
        CarregarFornecedor(edtCodigoFornecedor->text());

    // Only the open receipts (status 1) wait for their sheet.
    const TDataPacket achadas =
        TEntrada::Pesquisar(edtCodigoEntrada->text().trimmed(), dataIni, dataFim, edtNotaFiscal->text().trimmed(),
                            QString(), edtCodigoFornecedor->text().trimmed(), QString(), QString(),
                            QStringLiteral("1"), impressao, QString());
    cdsEntradas->Close();
    cdsEntradas->SetIndexFieldNames(kCdEntrada);
    cdsEntradas->CarregarPacote(PacoteDaGrade(ComMarcacao(achadas), kColunas));
    dbgEntradas->DefinirColunas(kColunas);
    GradeDoCursor(dbgEntradas, *cdsEntradas);
}

// ---- Printing -------------------------------------------------------------------

void TfrmRelatorioPlanilhaCega::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (!cdsEntradas->Active() || cdsEntradas->IsEmpty())
        return;
    // The ticked receipts, in code order whatever the grid's order.
    const int ativo = cdsEntradas->FieldIndex(kAtivo);
    const int codigo = cdsEntradas->FieldIndex(kCdEntrada);
    QList<int> linhas;
    for (int l = 0; l < cdsEntradas->RecordCount(); ++l)
        if (cdsEntradas->Valor(l, ativo).toInt() == 1)
            linhas << l;
    if (linhas.isEmpty())
        return;
    std::stable_sort(linhas.begin(), linhas.end(), [this, codigo](int a, int b) {
        return cdsEntradas->Valor(a, codigo).toInt() < cdsEntradas->Valor(b, codigo).toInt();
    });
    TDataPacket marcadas(cdsEntradas->Fields());
    for (int l : std::as_const(linhas)) {
        QVector<QVariant> linha;
        for (int c = 0; c < cdsEntradas->Fields().size(); ++c)
            linha << cdsEntradas->Valor(l, c);
        marcadas.AdicionarLinha(std::move(linha));
    }

    vgMascaraPicking = PegarParametro(QStringLiteral("endMascaraPicking"));
    // A failure stops here; the receipts printed before keep their status.
    for (int i = 0; i < marcadas.RecordCount(); ++i)
        ImprimirEntrada(marcadas, i, marcadas.RecordCount() == 1);
    if (marcadas.RecordCount() > 1)
        TMensagens::Instancia().Mostrar(QStringLiteral("Impressão realizada com sucesso!"), QStringLiteral("Sucesso"),
                                        TMensagens::TIcone::Informacao);
}

void TfrmRelatorioPlanilhaCega::ImprimirEntrada(const TDataPacket& pMarcadas, int pLinha, bool pVisualizar)
{
    const std::unique_ptr<TEntrada> entrada =
        TEntrada::PegarEntrada(pMarcadas.Valor(pLinha, kCdEntrada).toString());
    TProjetoRelatorio& projeto = TProjetoRelatorio::Instancia();
    projeto.DefinirConexao(kDscEntradas, pMarcadas, pLinha);
    projeto.DefinirConexao(kDscProdutos, ComEnderecoMascarado(entrada->PlanilhaCegaProdutos(), vgMascaraPicking));
    projeto.DefinirConexao(kDscLotes, entrada->PlanilhaCegaLotes());
    projeto.DefinirConexao(kDscEANs, entrada->PlanilhaCegaEANs());
    // One receipt to the preview, several straight to the printer.
    ExecutarRelatorio(QStringLiteral("PlanilhaCega"), pVisualizar ? 1 : 0, QString(), false);
    // The sheet went out (a closed preview counts too).
    entrada->AlterarImpressaoStatus(kImpressaoImpressa);
}

TRelatorio TfrmRelatorioPlanilhaCega::LayoutPlanilhaCega(const TProjetoRelatorio& pProjeto, QString& pLegenda)
{
    const TDataPacket& entradas = pProjeto.Conexao(kDscEntradas);
    const int l = pProjeto.LinhaAtual(kDscEntradas);
    if (l < 0 || l >= entradas.RecordCount())
        throw EErro(QStringLiteral("Nenhuma entrada para a Planilha Cega."));
    TCabecalhoPlanilhaCega c;
    c.CdEntrada = entradas.Valor(l, kCdEntrada).toInt();
    c.DtEntrada = entradas.Valor(l, QStringLiteral("dtEntrada")).toDateTime();
    c.NrNotaFiscal = entradas.Valor(l, QStringLiteral("nrNotaFiscal")).toString();
    c.DtNotaFiscal = entradas.Valor(l, QStringLiteral("dtNotaFiscal")).toDate();
    c.NmEntradaTipo = entradas.Valor(l, QStringLiteral("nmEntradaTipo")).toString();
    c.NmFornecedor = entradas.Valor(l, QStringLiteral("nmFornecedor")).toString();
    pLegenda = QStringLiteral("Planilha Cega - Entrada %1").arg(c.CdEntrada);
    return PlanilhaCega(c, pProjeto.Conexao(kDscProdutos), pProjeto.Conexao(kDscLotes), pProjeto.Conexao(kDscEANs));
}

TRelatorio TfrmRelatorioPlanilhaCega::PlanilhaCega(const TCabecalhoPlanilhaCega& pEntrada, const TDataPacket& pProdutos,
                                                   const TDataPacket& pLotes, const TDataPacket& pEANs,
                                                   const QString& pMascara)
{
    // Lines per product: one per invoice lot.
    QHash<qint64, int> lotes;
    const int loteProduto = pLotes.IndiceCampo(kCdProduto);
    for (int l = 0; loteProduto >= 0 && l < pLotes.RecordCount(); ++l)
        ++lotes[pLotes.Valor(l, loteProduto).toLongLong()];
    // The barcode endings of each product, by product and ending.
    TClientDataSet eans;
    eans.SetIndexFieldNames(QStringLiteral("cdProduto; nmEAN"));
    eans.CarregarPacote(pEANs);
    QHash<qint64, QStringList> finais;
    for (eans.First(); !eans.Eof(); eans.Next())
        finais[eans.AsLargeInt(kCdProduto)] << eans.AsString(QStringLiteral("nmEAN"));
    TClientDataSet produtos;
    produtos.SetIndexFieldNames(QStringLiteral("nmProduto"));
    produtos.CarregarPacote(pProdutos);
    const bool mascarado = produtos.FindField(QStringLiteral("Endereco"));

    TDataPacket dados(TFieldDefs{Campo(kCdProduto, TFieldType::ftLargeint), Campo(QStringLiteral("Produto"), TFieldType::ftString),
                                 Campo(QStringLiteral("Embalagem"), TFieldType::ftInteger),
                                 Campo(QStringLiteral("Volume"), TFieldType::ftInteger),
                                 Campo(QStringLiteral("EAN"), TFieldType::ftString),
                                 Campo(QStringLiteral("Endereco"), TFieldType::ftString),
                                 Campo(QStringLiteral("Lote"), TFieldType::ftString),
                                 Campo(QStringLiteral("Vencimento"), TFieldType::ftString),
                                 Campo(QStringLiteral("Quantidade"), TFieldType::ftString)});
    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
        const qint64 codigo = produtos.AsLargeInt(kCdProduto);
        QString produto = produtos.AsString(QStringLiteral("nmProduto"));
        if (const QString fabricante = produtos.AsString(QStringLiteral("nmFabricante")); !fabricante.isEmpty())
            produto += u'\n' + fabricante;
        QString ean = produtos.AsString(QStringLiteral("nmEAN"));
        if (finais.contains(codigo))
            ean += QStringLiteral("\nFinais: ") + finais.value(codigo).join(QStringLiteral(" / "));
        const QString endereco = mascarado ? produtos.AsString(QStringLiteral("Endereco"))
                                           : AplicarMascaraEndereco(produtos.AsString(QStringLiteral("nmEndereco")),
                                                                    pMascara);
        for (int i = 0; i < std::max(1, lotes.value(codigo)); ++i)
            dados.AdicionarLinha({codigo, produto, produtos.FieldByName(QStringLiteral("Embalagem")),
                                  produtos.FieldByName(QStringLiteral("Volume")), ean, endereco, kLinhaEmBranco,
                                  kLinhaEmBranco, kLinhaEmBranco});
    }

    TRelatorio r;
    QString titulo = QStringLiteral("Planilha Cega - Entrada %1").arg(pEntrada.CdEntrada);
    if (pEntrada.DtEntrada.isValid())
        titulo += QStringLiteral(" de ") + pEntrada.DtEntrada.toString(QStringLiteral("dd/MM/yy"));
    titulo += QStringLiteral(" - NF ") + pEntrada.NrNotaFiscal;
    if (pEntrada.DtNotaFiscal.isValid())
        titulo += QStringLiteral(" de ") + pEntrada.DtNotaFiscal.toString(QStringLiteral("dd/MM/yy"));
    titulo += QStringLiteral(" - ") + pEntrada.NmFornecedor;
    if (!pEntrada.NmEntradaTipo.isEmpty())
        titulo += QStringLiteral(" - ") + pEntrada.NmEntradaTipo;
    r.Titulo = titulo;
    r.Orientacao = QPageLayout::Landscape;
    r.TamanhoFonte = 9;
    r.Grupo = TGrupoRelatorio{kCdProduto, QString()};
    auto coluna = [](const QString& campo, const QString& titulo, double largura, TParteColuna parte,
                     TAlinhamento alinhamento = TAlinhamento::Esquerda) {
        TColunaRelatorio c;
        c.Campo = campo;
        c.Titulo = titulo;
        c.Largura = largura;
        c.Parte = parte;
        c.Alinhamento = alinhamento;
        return c;
    };
    const auto grupo = TParteColuna::Grupo;
    const auto detalhe = TParteColuna::Detalhe;
    r.Colunas = {coluna(kCdProduto, QStringLiteral("Código"), 8, grupo),
                 coluna(QStringLiteral("Produto"), QStringLiteral("Produto / Fabricante"), 27, grupo),
                 coluna(QStringLiteral("Embalagem"), QStringLiteral("Emb."), 5, grupo, TAlinhamento::Direita),
                 coluna(QStringLiteral("Volume"), QStringLiteral("Volume"), 6, grupo, TAlinhamento::Direita),
                 coluna(QStringLiteral("EAN"), QStringLiteral("EAN"), 15, grupo),
                 coluna(QStringLiteral("Endereco"), QStringLiteral("Endereço"), 9, grupo),
                 coluna(QStringLiteral("Lote"), QStringLiteral("Lote"), 12, detalhe),
                 coluna(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 9, detalhe),
                 coluna(QStringLiteral("Quantidade"), QStringLiteral("Quantidade"), 9, detalhe)};
    // The product's code and its picking address; the EAN cell also lists
    // the other barcodes' endings, which may wrap.
    r.Colunas[0].Codigo = true;
    r.Colunas[5].Codigo = true;
    r.Dados = std::move(dados);
    return r;
}
