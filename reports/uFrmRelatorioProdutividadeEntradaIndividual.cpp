#include "reports/uFrmRelatorioProdutividadeEntradaIndividual.h"

#include "app/uCamposEdicao.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uTUsuario.h"
#include "reports/uGrafico.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
const QString kData = QStringLiteral("Data");
const QString kQtConferida = QStringLiteral("qtConferida");
}  // namespace

TfrmRelatorioProdutividadeEntradaIndividual::TfrmRelatorioProdutividadeEntradaIndividual(
    const QString& nomeClasse, const QString& legenda, const QString& tituloCategorias, QWidget* parent)
    : TfrmPadrao(nomeClasse, parent)
{
    setWindowTitle(legenda);
    resize(820, 480);

    edtAno = new QLineEdit(this);
    edtAno->setObjectName(QStringLiteral("edtAno"));
    edtAno->setMaximumWidth(70);
    DefinirLeitura(edtAno, TLeitura::Codigo, QStringLiteral("Ano inválido!"));
    edtAno->setText(QString::number(TRelogio::Hoje().year()));

    FFiltros = new QGridLayout;
    FFiltros->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 0);
    FFiltros->addWidget(edtAno, 1, 0);
    FFiltros->setColumnStretch(10, 1);

    cdsRelatorio = new TClientDataSet(this);
    cdsRelatorio->setObjectName(QStringLiteral("cdsRelatorio"));

    grdRelatorio = new QFrame(this);
    grdRelatorio->setObjectName(QStringLiteral("grdRelatorio"));
    grdRelatorio->setFrameShape(QFrame::StyledPanel);
    chrRelatorio = new TGrafico(grdRelatorio);
    chrRelatorio->setObjectName(QStringLiteral("chrRelatorio"));
    chrRelatorio->DefinirTipo(TGrafico::tgLinha);
    chrRelatorio->DefinirTituloCategorias(tituloCategorias);
    chrRelatorio->DefinirLegenda(TGrafico::plTopo, Qt::AlignRight);
    auto* lg = new QVBoxLayout(grdRelatorio);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->addWidget(chrRelatorio);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(FFiltros);
    principal->addWidget(grdRelatorio, 1);

    connect(edtAno, &QLineEdit::textChanged, this, &TfrmRelatorioProdutividadeEntradaIndividual::PeriodoAlterado);
    connect(cdsRelatorio, &TClientDataSet::DadosAlterados, this,
            &TfrmRelatorioProdutividadeEntradaIndividual::AtualizarGrafico);

    DefinirAtalhos({aPesquisar});
}

void TfrmRelatorioProdutividadeEntradaIndividual::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    const QString ano = LerCampo(edtAno).trimmed();
    if (ano.isEmpty()) {
        edtAno->setFocus();
        GerarErro(QStringLiteral("Informe o Ano!"));
    }
    MostrarAguarde();
    const auto fim = qScopeGuard([this] { FecharAguarde(); });
    cdsRelatorio->Close();
    // A text that is no number (pasted in) reads as year 0, which the query refuses.
    cdsRelatorio->CarregarPacote(Consultar(ano.toInt(), vgUsuario ? vgUsuario->Codigo() : 0));
}

void TfrmRelatorioProdutividadeEntradaIndividual::PeriodoAlterado()
{
    if (cdsRelatorio->Active())
        cdsRelatorio->Close();
}

void TfrmRelatorioProdutividadeEntradaIndividual::AtualizarGrafico()
{
    chrRelatorio->Limpar();
    if (!cdsRelatorio->Active())
        return;
    const int data = cdsRelatorio->FieldIndex(kData);
    const int quantidade = cdsRelatorio->FieldIndex(kQtConferida);
    if (data < 0 || quantidade < 0)
        return;
    const int serie = chrRelatorio->AdicionarSerie(QStringLiteral("Unidades"));
    QVector<TPontoGrafico> pontos;
    for (int l = 0; l < cdsRelatorio->RecordCount(); ++l) {
        const QVariant v = cdsRelatorio->Valor(l, quantidade);
        pontos.append({cdsRelatorio->Valor(l, data).toString(),
                       v.isNull() ? std::nullopt : std::optional<double>(v.toDouble())});
    }
    chrRelatorio->DefinirPontos(serie, pontos);
}
