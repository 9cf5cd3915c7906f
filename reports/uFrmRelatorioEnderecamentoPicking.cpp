#include "reports/uFrmRelatorioEnderecamentoPicking.h"

#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEnderecoSetor.h"
#include "reports/uProjetoRelatorio.h"
#include "reports/uRelatorio.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

namespace {
const QString kEndereco = QStringLiteral("Endereco");
const QString kNmEndereco = QStringLiteral("nmEndereco");
const QString kNmSetor = QStringLiteral("nmEnderecoSetor");
const QString kStatus = QStringLiteral("Status");
const QString kVolume = QStringLiteral("Volume m3");
const QString kLegenda = QStringLiteral("Relatório de Ocupação de Endereços de Picking");
const QString kConexao = QStringLiteral("dscEnderecamento");

constexpr int kBloqueado = 1;
constexpr quint32 kCorBloqueado = 0x0000FF;

const QList<TColunaGrade> kColunas{
    {kEndereco, QStringLiteral("Endereço"), 95, false, {}},
    {kNmSetor, QStringLiteral("Setor"), 180, false, {}},
    {QStringLiteral("cdProduto"), QStringLiteral("Código"), 70, false, {}},
    {QStringLiteral("nmProduto"), QStringLiteral("Produto"), 290, false, {}},
    {QStringLiteral("estoque"), QStringLiteral("Estoque"), 60, true, {}},
    {kVolume, kVolume, 70, false, QStringLiteral("####0.000000")},
};

const QStringList kCamposRelatorio{kEndereco,           kNmEndereco, kNmSetor, QStringLiteral("cdProduto"),
                                   QStringLiteral("nmProduto"), QStringLiteral("estoque"), kVolume, kStatus};
}  // namespace

TfrmRelatorioEnderecamentoPicking::TfrmRelatorioEnderecamentoPicking(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmRelatorioEnderecamentoPicking"), parent)
{
    setWindowTitle(kLegenda);
    resize(835, 480);

    cbbSetor = new QComboBox(this);
    cbbSetor->setObjectName(QStringLiteral("cbbSetor"));
    cbbSetor->setMinimumWidth(220);
    cbbStatus = new QComboBox(this);
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    cbbStatus->addItems({QStringLiteral("Todos"), QStringLiteral("Vazios"), QStringLiteral("Ocupados")});
    cbbStatus->setCurrentIndex(sTodos);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Setor"), this), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 1);
    filtros->addWidget(cbbSetor, 1, 0);
    filtros->addWidget(cbbStatus, 1, 1);
    filtros->setColumnStretch(2, 1);

    cdsEnderecos = new TClientDataSet(this);
    cdsEnderecos->setObjectName(QStringLiteral("cdsEnderecos"));
    cdsEnderecos->SetIndexFieldNames(kNmEndereco);
    cdsSetores = new TClientDataSet(this);
    cdsSetores->setObjectName(QStringLiteral("cdsSetores"));
    cdsSetores->SetIndexFieldNames(kNmSetor);

    auto* grupo = new QGroupBox(QStringLiteral("Reservas"), this);
    dbgEstoque = new TGradeRelatorio(cdsEnderecos, grupo);
    dbgEstoque->setObjectName(QStringLiteral("dbgEstoque"));
    dbgEstoque->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) { return PapelCelula(l, c, papel); });
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(dbgEstoque);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    auto* bloqueado = new QLabel(this);
    bloqueado->setFixedSize(14, 14);
    bloqueado->setFrameShape(QFrame::Box);
    bloqueado->setAutoFillBackground(true);
    QPalette p = bloqueado->palette();
    p.setColor(QPalette::Window, CorBGR(kCorBloqueado));
    bloqueado->setPalette(p);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(bloqueado);
    rodape->addWidget(new QLabel(QStringLiteral("Endereço Bloqueado"), this));
    rodape->addStretch();
    rodape->addWidget(lblTotal);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);
    principal->addLayout(rodape);

    CarregarSetores();

    connect(dbgEstoque, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            // The shown address sorts as stored, not as its masked text.
            if (cdsEnderecos->Active())
                OrdenarPorColuna(*cdsEnderecos, campo.compare(kEndereco, Qt::CaseInsensitive) == 0 ? kNmEndereco
                                                                                                  : campo);
        });
    });

    AtualizarTotal();
    // The grid keeps the last search until the next one; print and export
    // are offered from the start and do nothing while the grid is empty.
    DefinirAtalhos({aPesquisar, aImprimir, aExportar});
}

TfrmRelatorioEnderecamentoPicking::~TfrmRelatorioEnderecamentoPicking() = default;

void TfrmRelatorioEnderecamentoPicking::CarregarSetores()
{
    cdsSetores->Close();
    // The sectors of picking addresses (address type 1).
    cdsSetores->CarregarPacote(TEnderecoSetor::Pesquisar(QString(), QString(), QStringLiteral("1")));
    CarregarListaComTodos(cbbSetor, *cdsSetores, kNmSetor);
}

void TfrmRelatorioEnderecamentoPicking::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    MostrarAguarde();
    const auto fim = qScopeGuard([this] {
        AtualizarTotal();
        FecharAguarde();
    });
    vgMascaraPicking = PegarParametro(QStringLiteral("endMascaraPicking"));
    const QString setor = CodigoSelecionado(cbbSetor, *cdsSetores, kNmSetor, QStringLiteral("cdEnderecoSetor"));
    const int status = cbbStatus->currentIndex();
    cdsEnderecos->Close();
    TDataPacket dados = TEndereco::ListarEnderecamento(setor, status);
    dados.Campos() << Campo(kEndereco, TFieldType::ftString);
    const int armazenado = dados.IndiceCampo(kNmEndereco);
    for (auto& linha : dados.Linhas()) {
        const QString nome = linha[armazenado].toString();
        QString mostrado;
        try {
            mostrado = AplicarMascaraEndereco(nome, vgMascaraPicking);
        } catch (const std::exception&) {
            // An address the mask cannot read is shown as stored.
            mostrado = nome;
        }
        linha << mostrado;
    }
    cdsEnderecos->CarregarPacote(PacoteDaGrade(dados, kColunas));
    dbgEstoque->DefinirColunas(kColunas);
}

void TfrmRelatorioEnderecamentoPicking::AtualizarTotal()
{
    const int total = cdsEnderecos->Active() ? cdsEnderecos->RecordCount() : 0;
    lblTotal->setText(QStringLiteral("Total de Endereços: ") + FormatarTotal(total));
}

TDataPacket TfrmRelatorioEnderecamentoPicking::dscEnderecamento() const
{
    const TDataPacket linhas = LinhasVisiveis(*cdsEnderecos);
    TFieldDefs campos;
    QVector<int> origem;
    for (const QString& nome : kCamposRelatorio) {
        const int i = linhas.IndiceCampo(nome);
        if (i < 0)
            continue;
        origem << i;
        campos << linhas.Campos()[i];
    }
    TDataPacket dados(campos);
    for (const auto& linha : linhas.Linhas()) {
        QVector<QVariant> nova;
        for (int i : origem)
            nova << linha[i];
        dados.AdicionarLinha(std::move(nova));
    }
    return dados;
}

void TfrmRelatorioEnderecamentoPicking::RelatorioEnderecamento(TRelatorio& r)
{
    auto coluna = [](const QString& campo, const QString& titulo, double largura,
                     TAlinhamento a = TAlinhamento::Esquerda) {
        TColunaRelatorio c;
        c.Campo = campo;
        c.Titulo = titulo;
        c.Largura = largura;
        c.Alinhamento = a;
        return c;
    };
    r.Titulo = QStringLiteral("Ocupação de Endereços de Picking");
    TColunaRelatorio estoque = coluna(QStringLiteral("estoque"), QStringLiteral("Estoque"), 9, TAlinhamento::Direita);
    estoque.Totalizar = true;
    TColunaRelatorio volume = coluna(kVolume, kVolume, 11, TAlinhamento::Direita);
    volume.Formato = QStringLiteral("6");
    volume.Totalizar = true;
    // The grid's red rows: on paper the blocked addresses say so.
    TColunaRelatorio situacao = coluna(kStatus, QStringLiteral("Situação"), 10);
    situacao.Calculo = [](const TDataPacket& d, int linha) -> QVariant {
        return d.Valor(linha, kStatus).toInt() == kBloqueado ? QStringLiteral("Bloqueado") : QString();
    };
    r.Colunas = {
        coluna(kEndereco, QStringLiteral("Endereço"), 12),
        coluna(kNmSetor, QStringLiteral("Setor"), 18),
        coluna(QStringLiteral("cdProduto"), QStringLiteral("Código"), 8),
        coluna(QStringLiteral("nmProduto"), QStringLiteral("Produto"), 0),
        estoque,
        volume,
        situacao,
    };
    r.Colunas[0].Codigo = true;
    r.Colunas[2].Codigo = true;
    r.RotuloTotalGeral = QStringLiteral("Total");
}

TRelatorio TfrmRelatorioEnderecamentoPicking::LayoutEnderecamento(const TProjetoRelatorio& pProjeto,
                                                                  QString& pLegenda)
{
    TRelatorio r;
    RelatorioEnderecamento(r);
    r.Dados = pProjeto.Conexao(kConexao);
    pLegenda = kLegenda;
    return r;
}

void TfrmRelatorioEnderecamentoPicking::Imprimir()
{
    TfrmPadrao::Imprimir();
    // Before a search, or after one that found nothing, the operator is told
    // why no preview opens.
    if (!cdsEnderecos->Active() || cdsEnderecos->IsEmpty())
        GerarErro(QStringLiteral("Não há dados para imprimir."));
    TProjetoRelatorio::Instancia().DefinirConexao(kConexao, dscEnderecamento());
    ExecutarRelatorio(QStringLiteral("Enderecamento"), 1, QString(), false);
}

void TfrmRelatorioEnderecamentoPicking::Exportar()
{
    TfrmPadrao::Exportar();
    if (!cdsEnderecos->Active() || cdsEnderecos->IsEmpty())
        GerarErro(QStringLiteral("Não há dados para exportar."));
    ExportarExcel(*cdsEnderecos);
}

QVariant TfrmRelatorioEnderecamentoPicking::PapelCelula(int linha, int, int papel) const
{
    switch (papel) {
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole: {
        QFont fonte = font();
        fonte.setBold(dbgEstoque->LinhaSelecionada(linha, false));
        return fonte;
    }
    case Qt::BackgroundRole: {
        const int coluna = cdsEnderecos->FieldIndex(kStatus);
        const QVariant status = coluna < 0 ? QVariant() : cdsEnderecos->Valor(linha, coluna);
        if (status.toInt() == 0)
            return QColor(Qt::white);
        if (status.toInt() == kBloqueado)
            return CorBGR(kCorBloqueado);
        // Any other status keeps the grid's own background.
        return QVariant();
    }
    default:
        return QVariant();
    }
}
