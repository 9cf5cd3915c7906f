#include "reports/uFrmEntradaDetalhe.h"

#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFiltroEntrada.h"
#include "reports/uFrmQrpEntradaDetalhe.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {
const QList<TColunaGrade> kColunasEntradas{
    {QStringLiteral("CdEntrada"), QStringLiteral("Entrada"), 60, false, {}},
    {QStringLiteral("nmEntradaTipo"), QStringLiteral("Tipo"), 150, false, {}},
    {QStringLiteral("cdFornecedor"), QStringLiteral("Cód.For."), 60, false, {}},
    {QStringLiteral("nmFornecedor"), QStringLiteral("Fornecedor"), 180, false, {}},
    {QStringLiteral("DtEntrada"), QStringLiteral("Dt.Entrada"), 120, false, {}},
    {QStringLiteral("dtConferencia"), QStringLiteral("Finalização Conferência"), 130, false, {}},
    {QStringLiteral("nrNotaFiscal"), QStringLiteral("N.Fiscal"), 80, false, {}},
    {QStringLiteral("QtFiscal"), QStringLiteral("Qtd.Fiscal"), 65, false, {}},
    {QStringLiteral("QtEntra"), QStringLiteral("Qtd.Entrada"), 65, false, {}},
    {QStringLiteral("QtSegr"), QStringLiteral("Qtd.Segr."), 65, false, {}},
    {QStringLiteral("QtDevol"), QStringLiteral("Qtd.Devol."), 65, false, {}},
    {QStringLiteral("IniConf"), QStringLiteral("Início Conf."), 75, false, {}},
    {QStringLiteral("FimConf"), QStringLiteral("Térm.Conf."), 75, false, {}},
};

const QList<TColunaGrade> kColunasLotes{
    {QStringLiteral("CdProduto"), QStringLiteral("Cód.Produto"), 60, false, {}},
    {QStringLiteral("NmProduto"), QStringLiteral("Descrição"), 220, false, {}},
    {QStringLiteral("NmLote"), QStringLiteral("Lote"), 90, false, {}},
    {QStringLiteral("qtEntrada"), QStringLiteral("Qtd.Entrada"), 65, false, {}},
    {QStringLiteral("QtDevolvida"), QStringLiteral("Qtd.Devol."), 65, false, {}},
    {QStringLiteral("QtSegregada"), QStringLiteral("Qtd.Segreg."), 65, false, {}},
    {QStringLiteral("NmUsuario"), QStringLiteral("Usuário CheckIn"), 130, false, {}},
    {QStringLiteral("DtConfIni"), QStringLiteral("Dt.Início Conf"), 75, false, {}},
    {QStringLiteral("HrInicio"), QStringLiteral("Hr.Início Conf"), 75, false, {}},
    {QStringLiteral("DtConfFin"), QStringLiteral("Dt.Térm.Conf"), 75, false, {}},
    {QStringLiteral("HrFinal"), QStringLiteral("Hr.Térm.Conf"), 75, false, {}},
    {QStringLiteral("UsuarioAuth"), QStringLiteral("Usuário Resp.Lote"), 130, false, {}},
};

// Dates of the upper grid shown centred.
bool Centrado(const QString& campo)
{
    for (const char* c : {"DtEntrada", "dtConferencia", "IniConf", "FimConf"})
        if (campo.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

TFrmEntradaDetalhe::TFrmEntradaDetalhe(QWidget* parent) : TfrmPadrao(QStringLiteral("TFrmEntradaDetalhe"), parent)
{
    setWindowTitle(QStringLiteral("Detalhes da Entrada"));
    resize(980, 600);

    FFiltro = new TFiltroEntrada(this);
    edtCodigoEntrada = FFiltro->edtCodigoEntrada;
    EdtDataInicial = FFiltro->EdtDataInicial;
    EdtDataFinal = FFiltro->EdtDataFinal;
    edtNotaFiscal = FFiltro->edtNotaFiscal;

    QHBoxLayout* filtros = FFiltro->MontarLinha(this);

    CdsEntradaDetalhe = new TClientDataSet(this);
    CdsEntradaDetalhe->setObjectName(QStringLiteral("CdsEntradaDetalhe"));
    CdsLotes = new TClientDataSet(this);
    CdsLotes->setObjectName(QStringLiteral("CdsLotes"));

    auto* divisor = new QSplitter(Qt::Vertical, this);
    DbgEspelho = new TGradeRelatorio(CdsEntradaDetalhe, divisor);
    DbgEspelho->setObjectName(QStringLiteral("DbgEspelho"));
    DbgEspelho->DefinirColunas(kColunasEntradas);
    DbgEspelho->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) {
        if (papel == Qt::TextAlignmentRole && Centrado(CdsEntradaDetalhe->Fields()[c].Name))
            return QVariant(int(Qt::AlignCenter));
        return PapelCelulaEntrada(DbgEspelho, CdsEntradaDetalhe, font(), l, c, papel);
    });
    DbgLotes = new TGradeRelatorio(CdsLotes, divisor);
    DbgLotes->setObjectName(QStringLiteral("DbgLotes"));
    DbgLotes->DefinirColunas(kColunasLotes);
    DbgLotes->Modelo()->SetFuncaoPapel(
        [this](int l, int c, int papel) { return PapelCelulaEntrada(DbgLotes, CdsLotes, font(), l, c, papel); });
    divisor->addWidget(DbgEspelho);
    divisor->addWidget(DbgLotes);
    LigarCursor(DbgEspelho, CdsEntradaDetalhe);
    LigarCursor(DbgLotes, CdsLotes);

    LblRegistro = new QLabel(QStringLiteral("0"), this);
    LblRegistro->setObjectName(QStringLiteral("LblRegistro"));
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Entradas:"), this));
    rodape->addWidget(LblRegistro);
    rodape->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(divisor, 1);
    principal->addLayout(rodape);

    connect(FFiltro, &TFiltroEntrada::FiltroAlterado, this, [this] { CdsEntradaDetalhe->Close(); });
    for (const auto& par : {std::pair{DbgEspelho, CdsEntradaDetalhe}, std::pair{DbgLotes, CdsLotes}}) {
        TClientDataSet* dados = par.second;
        connect(par.first, &TGradeRelatorio::TituloClicado, this, [dados](const QString& campo) {
            Protegido([dados, campo] {
                if (dados->Active())
                    OrdenarPorColuna(*dados, campo);
            });
        });
    }
    // The lower grid follows the receipt under the upper grid's cursor.
    connect(CdsEntradaDetalhe, &TClientDataSet::DadosAlterados, this, [this] {
        Protegido([this] { CarregarLotes(); });
        DadosAlterados();
    });
    connect(CdsEntradaDetalhe, &TClientDataSet::CursorMovido, this, [this] { Protegido([this] { CarregarLotes(); }); });
    connect(CdsEntradaDetalhe, &TClientDataSet::LinhaAlterada, this, [this] { Protegido([this] { CarregarLotes(); }); });
    connect(CdsLotes, &TClientDataSet::DadosAlterados, this, &TFrmEntradaDetalhe::DadosAlterados);
    DadosAlterados();
}

TFrmEntradaDetalhe::~TFrmEntradaDetalhe() = default;

void TFrmEntradaDetalhe::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    // Every filter is read before anything is replaced: a refused date leaves
    // the grids as they were.
    const QDate inicial = FFiltro->DataInicial();
    const QDate fim = FFiltro->DataFinal();
    const TDataPacket linhas = TEntrada::EntradaDetalhe(FFiltro->CodigoEntrada(), inicial, fim, FFiltro->NotaFiscal());
    CdsEntradaDetalhe->CarregarPacote(PacoteDaGrade(linhas, kColunasEntradas));
}

void TFrmEntradaDetalhe::CarregarLotes()
{
    const bool comLinhas = CdsEntradaDetalhe->Active() && !CdsEntradaDetalhe->IsEmpty();
    const QVariant atual = comLinhas ? CdsEntradaDetalhe->FieldByName(QStringLiteral("CdEntrada")) : QVariant();
    CdsLotes->Close();
    if (!comLinhas)
        return;
    CdsLotes->CarregarPacote(PacoteDaGrade(TEntrada::EntradaDetalheLote(atual.toInt()), kColunasLotes));
}

void TFrmEntradaDetalhe::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (!CdsEntradaDetalhe->Active() || CdsEntradaDetalhe->IsEmpty())
        return;
    // The print window lives for this print only.
    const std::unique_ptr<TFrmQrpEntradaDetalhe> impressao(new TFrmQrpEntradaDetalhe(this));
    impressao->CarregarEntradas(LinhasVisiveis(*CdsEntradaDetalhe));
    impressao->Button1Click();
}

void TFrmEntradaDetalhe::Exportar()
{
    TfrmPadrao::Exportar();
    if (!CdsEntradaDetalhe->Active() || CdsEntradaDetalhe->IsEmpty())
        return;
    ExportarExcel(*CdsEntradaDetalhe);
}

void TFrmEntradaDetalhe::DadosAlterados()
{
    const bool comLinhas = CdsEntradaDetalhe->Active() && !CdsEntradaDetalhe->IsEmpty();
    LblRegistro->setText(QString::number(comLinhas ? CdsEntradaDetalhe->RecordCount() : 0));
    const QList<TAtalhos> atalhos =
        comLinhas ? QList<TAtalhos>{aPesquisar, aImprimir, aExportar} : QList<TAtalhos>{aPesquisar};
    if (atalhos != Atalhos())
        DefinirAtalhos(atalhos);
}
