#include "reports/uFrmPadraoAcompanhamentoConferencia.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmPrincipal.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "reports/uCursorGrade.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kPercentual = QStringLiteral("prcConferencia");
const QString kQtUnidades = QStringLiteral("qtUnidades");
const QString kQtUnidadesConferidas = QStringLiteral("qtUnidadesConferidas");

// The rows with their percentage of units counted in a last column.
TDataPacket ComPercentual(const TDataPacket& dados, bool inteiro)
{
    TFieldDefs campos = dados.Campos();
    campos << Campo(kPercentual, TFieldType::ftFloat, QStringLiteral("%"));
    TDataPacket p(campos);
    const int unidades = dados.IndiceCampo(kQtUnidades);
    const int conferidas = dados.IndiceCampo(kQtUnidadesConferidas);
    for (const auto& linha : dados.Linhas()) {
        const double total = unidades >= 0 ? linha[unidades].toDouble() : 0;
        double percentual = 100;
        if (total != 0) {
            percentual = (conferidas >= 0 ? linha[conferidas].toDouble() : 0) * 100 / total;
            // Whole numbers round half to even (12.5 -> 12, 13.5 -> 14): halves
            // do not all go up, so a column of percentages does not lean high.
            if (inteiro)
                percentual = std::nearbyint(percentual);
        }
        QVector<QVariant> nova = linha;
        nova << percentual;
        p.AdicionarLinha(std::move(nova));
    }
    return p;
}

QWidget* Legenda(const QColor& cor, const QString& texto, QWidget* pai)
{
    auto* item = new QWidget(pai);
    auto* l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 8, 0);
    auto* amostra = new QFrame(item);
    amostra->setFrameShape(QFrame::Box);
    amostra->setFixedSize(14, 14);
    amostra->setAutoFillBackground(true);
    QPalette paleta = amostra->palette();
    paleta.setColor(QPalette::Window, cor);
    amostra->setPalette(paleta);
    l->addWidget(amostra);
    l->addWidget(new QLabel(texto, item));
    return item;
}
}  // namespace

TfrmPadraoAcompanhamentoConferencia::TfrmPadraoAcompanhamentoConferencia(const QString& pNomeClasse,
                                                                         const QString& pGrade, const QString& pDados,
                                                                         const QList<TLegenda>& pLegenda,
                                                                         QWidget* parent)
    : TfrmPadrao(pNomeClasse, parent)
{
    resize(860, 520);
    FCabecalho = new QGridLayout;

    FDados = new TClientDataSet(this);
    FDados->setObjectName(pDados);
    FGrade = new TGradeRelatorio(FDados, this);
    FGrade->setObjectName(pGrade);
    FGrade->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) { return PapelCelula(l, c, papel); });

    lblConferenciaTotal = new QLabel(QStringLiteral("Conferência Total:"), this);
    lblConferenciaTotal->setObjectName(QStringLiteral("lblConferenciaTotal"));
    QFont negrito = lblConferenciaTotal->font();
    negrito.setBold(true);
    lblConferenciaTotal->setFont(negrito);

    auto* rodape = new QHBoxLayout;
    for (const TLegenda& item : pLegenda)
        rodape->addWidget(Legenda(item.Cor, item.Texto, this));
    rodape->addStretch();
    rodape->addWidget(lblConferenciaTotal);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(FCabecalho);
    principal->addWidget(FGrade, 1);
    principal->addLayout(rodape);

    connect(FGrade, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            if (FDados->Active())
                OrdenarPorColuna(*FDados, campo);
        });
    });
    AoDuploClique(FGrade, [this] {
        if (!FDados->Active() || FDados->IsEmpty())
            return;
        CursorDaGrade(FGrade, *FDados);
        Detalhar();
    });
}

TfrmPadraoAcompanhamentoConferencia::~TfrmPadraoAcompanhamentoConferencia() = default;

void TfrmPadraoAcompanhamentoConferencia::Recarregar(const TDataPacket& pDados, const QList<TColunaGrade>& pColunas,
                                                     bool pPercentualInteiro, const QString& pCampoChave)
{
    QVariant chave;
    if (!pCampoChave.isEmpty() && FDados->Active() && !FDados->IsEmpty()) {
        CursorDaGrade(FGrade, *FDados);
        chave = FDados->FieldByName(pCampoChave);
    }
    FDados->Close();
    FDados->CarregarPacote(PacoteDaGrade(ComPercentual(pDados, pPercentualInteiro), pColunas));
    FGrade->DefinirColunas(pColunas);
    if (chave.isValid() && !chave.isNull())
        FDados->Locate({pCampoChave}, {chave});
    GradeDoCursor(FGrade, *FDados);
    AtualizarTotal();
}

qlonglong TfrmPadraoAcompanhamentoConferencia::Inteiro(int pLinha, const QString& pCampo) const
{
    const int campo = FDados->FieldIndex(pCampo);
    return campo < 0 ? 0 : FDados->Valor(pLinha, campo).toLongLong();
}

void TfrmPadraoAcompanhamentoConferencia::AtualizarTotal()
{
    const int unidades = FDados->FieldIndex(kQtUnidades);
    const int conferidas = FDados->FieldIndex(kQtUnidadesConferidas);
    if (unidades < 0 || conferidas < 0)
        return;
    double total = 0, totalConferido = 0;
    for (int l = 0; l < FDados->RecordCount(); ++l) {
        total += FDados->Valor(l, unidades).toDouble();
        totalConferido += FDados->Valor(l, conferidas).toDouble();
    }
    // Nothing invoiced: no percentage to show, the label keeps its text.
    if (total == 0)
        return;
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    lblConferenciaTotal->setText(QStringLiteral("Conferência Total: ") +
                                 brasil.toString(totalConferido * 100 / total, 'f', 2) + u'%');
}

QVariant TfrmPadraoAcompanhamentoConferencia::PapelCelula(int pLinha, int, int pPapel) const
{
    switch (pPapel) {
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        return CorDaLinha(pLinha);
    case Qt::FontRole: {
        QFont fonte = FGrade->font();
        fonte.setBold(FGrade->LinhaSelecionada(pLinha, true));
        return fonte;
    }
    default:
        return QVariant();
    }
}

void TfrmPadraoAcompanhamentoConferencia::MostrarJanela(TfrmPadrao* pJanela)
{
    if (TfrmPrincipal* principal = TfrmPrincipal::Instancia()) {
        principal->MostrarNoMdi(pJanela);
        return;
    }
    pJanela->setAttribute(Qt::WA_DeleteOnClose);
    pJanela->show();
}
