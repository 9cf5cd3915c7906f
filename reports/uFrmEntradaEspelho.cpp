#include "reports/uFrmEntradaEspelho.h"

#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFiltroEntrada.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
const QList<TColunaGrade> kColunas{
    {QStringLiteral("CdProduto"), QStringLiteral("Cd.Produto"), 60, false, {}},
    {QStringLiteral("NmProduto"), QStringLiteral("Produto"), 220, false, {}},
    {QStringLiteral("NmLote"), QStringLiteral("Lote"), 90, false, {}},
    {QStringLiteral("DtFabricacao"), QStringLiteral("Fabricação"), 75, false, {}},
    {QStringLiteral("DtVencimento"), QStringLiteral("Vencimento"), 75, false, {}},
    {QStringLiteral("NmUsuario"), QStringLiteral("Usuário"), 130, false, {}},
    {QStringLiteral("QtEntrada"), QStringLiteral("Qt.Entrada"), 70, false, {}},
    {QStringLiteral("QtNotaFiscal"), QStringLiteral("Qt.Fiscal"), 70, false, {}},
    {QStringLiteral("nmUsuarioAuth"), QStringLiteral("Autorizado por"), 130, false, {}},
};
}  // namespace

TFrmEntradaEspelho::TFrmEntradaEspelho(QWidget* parent) : TfrmPadrao(QStringLiteral("TFrmEntradaEspelho"), parent)
{
    setWindowTitle(QStringLiteral("Espelho da Entrada"));
    resize(900, 500);

    FFiltro = new TFiltroEntrada(this);
    edtCodigoEntrada = FFiltro->edtCodigoEntrada;
    EdtDataInicial = FFiltro->EdtDataInicial;
    EdtDataFinal = FFiltro->EdtDataFinal;
    edtNotaFiscal = FFiltro->edtNotaFiscal;

    QHBoxLayout* filtros = FFiltro->MontarLinha(this);

    CdsEntradaEspelho = new TClientDataSet(this);
    CdsEntradaEspelho->setObjectName(QStringLiteral("CdsEntradaEspelho"));
    auto* grupo = new QGroupBox(QStringLiteral("Entradas"), this);
    DbgEspelho = new TGradeRelatorio(CdsEntradaEspelho, grupo);
    DbgEspelho->setObjectName(QStringLiteral("DbgEspelho"));
    DbgEspelho->DefinirColunas(kColunas);
    DbgEspelho->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) {
        return PapelCelulaEntrada(DbgEspelho, CdsEntradaEspelho, font(), l, c, papel);
    });
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(DbgEspelho);
    LigarCursor(DbgEspelho, CdsEntradaEspelho);

    LblRegistro = new QLabel(QStringLiteral("0"), this);
    LblRegistro->setObjectName(QStringLiteral("LblRegistro"));
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total Registros:"), this));
    rodape->addWidget(LblRegistro);
    rodape->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);
    principal->addLayout(rodape);

    connect(FFiltro, &TFiltroEntrada::FiltroAlterado, this, [this] { CdsEntradaEspelho->Close(); });
    connect(DbgEspelho, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            if (CdsEntradaEspelho->Active())
                OrdenarPorColuna(*CdsEntradaEspelho, campo);
        });
    });
    connect(CdsEntradaEspelho, &TClientDataSet::DadosAlterados, this, &TFrmEntradaEspelho::DadosAlterados);
    DadosAlterados();
}

TFrmEntradaEspelho::~TFrmEntradaEspelho() = default;

void TFrmEntradaEspelho::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    // Every filter is read before anything is replaced: a refused date leaves
    // the grid as it was.
    const QDate inicial = FFiltro->DataInicial();
    const QDate fim = FFiltro->DataFinal();
    const TDataPacket linhas =
        TEntrada::EntradaEspelho(0, FFiltro->CodigoEntrada(), inicial, fim, FFiltro->NotaFiscal());
    CdsEntradaEspelho->CarregarPacote(PacoteDaGrade(linhas, kColunas));
}

void TFrmEntradaEspelho::Exportar()
{
    TfrmPadrao::Exportar();
    if (!CdsEntradaEspelho->Active() || CdsEntradaEspelho->IsEmpty())
        return;
    ExportarExcel(*CdsEntradaEspelho);
}

void TFrmEntradaEspelho::DadosAlterados()
{
    const bool comLinhas = CdsEntradaEspelho->Active() && !CdsEntradaEspelho->IsEmpty();
    LblRegistro->setText(QString::number(comLinhas ? CdsEntradaEspelho->RecordCount() : 0));
    const QList<TAtalhos> atalhos = comLinhas ? QList<TAtalhos>{aPesquisar, aExportar} : QList<TAtalhos>{aPesquisar};
    if (atalhos != Atalhos())
        DefinirAtalhos(atalhos);
}
