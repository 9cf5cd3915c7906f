#include "reports/uFrmAcompanhamentoCheckIn.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFiltroEntrada.h"
#include "reports/uFrmRelBase.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QDateTime>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

namespace {
const QString kConfIni = QStringLiteral("ConfIni");
const QString kConfFin = QStringLiteral("ConfFin");
const QString kChegaCarga = QStringLiteral("ChegaCarga");
const QString kQtEntrada = QStringLiteral("QtEntrada");
const QString kEsperaPatio = QStringLiteral("EsperaPatio");
const QString kTempoConferencia = QStringLiteral("TempoConferencia");
const QString kUnidhora = QStringLiteral("Unidhora");
// What a time or a rate that cannot be measured shows.
const QString kSemMedida = QStringLiteral("--");

const QList<TColunaGrade> kColunas{
    {QStringLiteral("CdEntrada"), QStringLiteral("Código"), 60, false, {}},
    {QStringLiteral("DtEntrada"), QStringLiteral("Entrada"), 120, false, {}},
    {QStringLiteral("DtConferencia"), QStringLiteral("Conferência"), 120, false, {}},
    {QStringLiteral("NmEntradaStatus"), QStringLiteral("Status"), 80, false, {}},
    {QStringLiteral("QtNotaFiscal"), QStringLiteral("Qtd.NF"), 55, false, {}},
    {kQtEntrada, QStringLiteral("Qt.CheckIn"), 60, false, {}},
    {QStringLiteral("QtSegregado"), QStringLiteral("Segregado"), 60, false, {}},
    {QStringLiteral("QtDevolvida"), QStringLiteral("Devolvido"), 60, false, {}},
    {QStringLiteral("QtEspera"), QStringLiteral("Qtd.Espera"), 60, false, {}},
    {QStringLiteral("DtChegadaCarga"), QStringLiteral("Dt.Chegada"), 75, false, {}},
    {QStringLiteral("HrChegadaCarga"), QStringLiteral("Hr.Chegada"), 65, false, {}},
    {kConfIni, QStringLiteral("Ini.Conf"), 120, false, {}},
    {kConfFin, QStringLiteral("Term.Conf"), 120, false, {}},
    {kEsperaPatio, QStringLiteral("Esp.Pátio"), 95, false, {}},
    {kTempoConferencia, QStringLiteral("Tempo Conf."), 95, false, {}},
    {kUnidhora, QStringLiteral("Unid/Hr"), 55, false, {}},
};

bool Momento(const QVariant& v)
{
    return !v.isNull() && v.toDateTime().isValid();
}

// A span "[Nd ]hh:mm:ss" followed by "h"; "--" when it cannot be measured.
QString Intervalo(const QVariant& fim, const QVariant& inicio)
{
    if (!Momento(fim) || !Momento(inicio))
        return kSemMedida;
    return FormatarIntervalo(true, fim.toDateTime(), inicio.toDateTime()) + u'h';
}
}  // namespace

TFrmAcompanhamentoCheckIn::TFrmAcompanhamentoCheckIn(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TFrmAcompanhamentoCheckIn"), parent)
{
    setWindowTitle(QStringLiteral("Acompanahmento do CheckIn"));
    resize(1100, 560);

    EdtDataInicial = CriarCampoData(this, QStringLiteral("EdtDataInicial"));
    EdtDataFinal = CriarCampoData(this, QStringLiteral("EdtDataFinal"));
    auto* periodo = new QGroupBox(QStringLiteral(" Período da Conferência/Entrada "), this);
    auto* lp = new QHBoxLayout(periodo);
    lp->addWidget(new QLabel(QStringLiteral("Dt.Inicial"), periodo));
    lp->addWidget(EdtDataInicial);
    lp->addWidget(new QLabel(QStringLiteral("Dt.Final"), periodo));
    lp->addWidget(EdtDataFinal);
    lp->addStretch();

    CdsAcompanhamentoCheckIn = new TClientDataSet(this);
    CdsAcompanhamentoCheckIn->setObjectName(QStringLiteral("CdsAcompanhamentoCheckIn"));
    auto* grupo = new QGroupBox(QStringLiteral("Entradas"), this);
    DbgAcompanhamentoCheckIn = new TGradeRelatorio(CdsAcompanhamentoCheckIn, grupo);
    DbgAcompanhamentoCheckIn->setObjectName(QStringLiteral("DbgAcompanhamentoCheckIn"));
    // Out of the tab order; a click still selects.
    DbgAcompanhamentoCheckIn->setFocusPolicy(Qt::ClickFocus);
    DbgAcompanhamentoCheckIn->DefinirColunas(kColunas);
    DbgAcompanhamentoCheckIn->Modelo()->SetFuncaoPapel(
        [this](int l, int c, int papel) { return PapelCelula(l, c, papel); });
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(DbgAcompanhamentoCheckIn);
    LigarCursor(DbgAcompanhamentoCheckIn, CdsAcompanhamentoCheckIn);

    auto rotulo = [this](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    LblRegistro = rotulo("LblRegistro", QStringLiteral("0"));
    LblMediaPatio = rotulo("LblMediaPatio", QStringLiteral("0"));
    LblMediaConferencia = rotulo("LblMediaConferencia", QStringLiteral("0"));
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total Registros:"), this));
    rodape->addWidget(LblRegistro);
    rodape->addSpacing(24);
    rodape->addWidget(new QLabel(QStringLiteral("Média no Pátio:"), this));
    rodape->addWidget(LblMediaPatio);
    rodape->addSpacing(24);
    rodape->addWidget(new QLabel(QStringLiteral("Média no Conferência:"), this));
    rodape->addWidget(LblMediaConferencia);
    rodape->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(periodo);
    principal->addWidget(grupo, 1);
    principal->addLayout(rodape);

    for (QLineEdit* campo : {EdtDataInicial, EdtDataFinal})
        connect(campo, &QLineEdit::textChanged, this, [this] { CdsAcompanhamentoCheckIn->Close(); });
    connect(DbgAcompanhamentoCheckIn, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            if (CdsAcompanhamentoCheckIn->Active())
                OrdenarPorColuna(*CdsAcompanhamentoCheckIn, campo);
        });
    });
    connect(CdsAcompanhamentoCheckIn, &TClientDataSet::DadosAlterados, this,
            &TFrmAcompanhamentoCheckIn::DadosAlterados);
    DadosAlterados();
}

TFrmAcompanhamentoCheckIn::~TFrmAcompanhamentoCheckIn() = default;

void TFrmAcompanhamentoCheckIn::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    EdtDataInicial->setFocus();
}

// ---- Computed columns ------------------------------------------------------------

void TFrmAcompanhamentoCheckIn::CalcularCampos(TDataPacket& dados)
{
    const int chegada = dados.IndiceCampoObrigatorio(kChegaCarga);
    const int inicio = dados.IndiceCampoObrigatorio(kConfIni);
    const int fim = dados.IndiceCampoObrigatorio(kConfFin);
    const int entrada = dados.IndiceCampoObrigatorio(kQtEntrada);
    dados.Campos() << Campo(kEsperaPatio, TFieldType::ftString) << Campo(kTempoConferencia, TFieldType::ftString)
                   << Campo(kUnidhora, TFieldType::ftInteger);
    for (auto& linha : dados.Linhas()) {
        if (!Momento(linha[inicio])) {
            // No count started: nothing to measure.
            linha << QVariant(QMetaType(QMetaType::QString)) << QVariant(QMetaType(QMetaType::QString))
                  << QVariant(QMetaType(QMetaType::Int));
            continue;
        }
        linha << Intervalo(linha[inicio], linha[chegada]) << Intervalo(linha[fim], linha[inicio]);
        QVariant porHora(QMetaType(QMetaType::Int));
        if (Momento(linha[fim])) {
            const QString decorrido =
                FormatarIntervalo(false, linha[fim].toDateTime(), linha[inicio].toDateTime());
            // A checking time of zero has no rate.
            if (TextoParaSegundos(Intervalo(linha[fim], linha[inicio])) > 0)
                porHora = CalcularQtdPorHora(linha[entrada].toInt(), decorrido);
        }
        linha << porHora;
    }
}

QColor TFrmAcompanhamentoCheckIn::CorTempo(qint64 segundos, qint64 media)
{
    if (segundos > media)
        return QColor(Qt::red);
    if (segundos == media)
        return QColor(Qt::yellow);
    return QColor(Qt::darkGreen);
}

// ---- Search and averages -------------------------------------------------------------

void TFrmAcompanhamentoCheckIn::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    TDataPacket dados;
    // The period is read before the wait window, which would give the cursor
    // back where it was over a refused date.
    TCampoACorrigir corrigir(EdtDataInicial);
    const auto fechar = qScopeGuard([this] { FecharAguarde(); });
    try {
        if (DataNaoDigitada(EdtDataInicial))
            throw EErro(QStringLiteral("Informe o data inicial para gerar o relatório."));
        const QDate inicial = ConverterDataEdit(EdtDataInicial, QStringLiteral("Dt.Inicial"));
        corrigir = EdtDataFinal;
        // Only the initial date: that single day.
        const QDate fim = DataNaoDigitada(EdtDataFinal) ? inicial : ConverterDataEdit(EdtDataFinal, QStringLiteral("Dt.Final"));
        corrigir = nullptr;
        MostrarAguarde();
        dados = TEntrada::AcompanhamentoCheckIn(inicial, fim);
        CalcularCampos(dados);
    } catch (const std::exception& e) {
        FecharAguarde();
        GerarErro(QStringLiteral("Erro: ") + MensagemDe(e));
    }
    CdsAcompanhamentoCheckIn->Close();
    CdsAcompanhamentoCheckIn->CarregarPacote(PacoteDaGrade(dados, kColunas));
    CalcularMedias();
}

void TFrmAcompanhamentoCheckIn::CalcularMedias()
{
    TClientDataSet& cds = *CdsAcompanhamentoCheckIn;
    cds.DisableControls();
    const auto religar = qScopeGuard([&cds] {
        cds.EnableControls();
        cds.First();
    });
    const int inicio = cds.FieldIndex(kConfIni);
    const int chegada = cds.FieldIndex(kChegaCarga);
    const int espera = cds.FieldIndex(kEsperaPatio);
    const int tempo = cds.FieldIndex(kTempoConferencia);
    qint64 somaPatio = 0, somaConferencia = 0;
    qint64 contaPatio = 0, contaConferencia = 0;
    for (int l = 0; l < cds.RecordCount(); ++l) {
        if (!Momento(cds.Valor(l, inicio)))
            continue;
        // A receipt without an arrival has no yard wait to average.
        if (Momento(cds.Valor(l, chegada))) {
            somaPatio += TextoParaSegundos(cds.Valor(l, espera).toString());
            ++contaPatio;
        }
        somaConferencia += TextoParaSegundos(cds.Valor(l, tempo).toString());
        ++contaConferencia;
    }
    if (contaPatio > 0)
        LblMediaPatio->setText(SegundosParaTexto(somaPatio / contaPatio));
    if (contaConferencia > 0)
        LblMediaConferencia->setText(SegundosParaTexto(somaConferencia / contaConferencia));
    DbgAcompanhamentoCheckIn->viewport()->update();
}

void TFrmAcompanhamentoCheckIn::DadosAlterados()
{
    const bool ativo = CdsAcompanhamentoCheckIn->Active();
    const bool comLinhas = ativo && !CdsAcompanhamentoCheckIn->IsEmpty();
    LblRegistro->setText(QString::number(ativo ? CdsAcompanhamentoCheckIn->RecordCount() : 0));
    // A closing empties the averages ("0" stays until the first search).
    if (FAberto && !ativo) {
        LblMediaPatio->clear();
        LblMediaConferencia->clear();
    }
    FAberto = ativo;
    const QList<TAtalhos> atalhos =
        comLinhas ? QList<TAtalhos>{aPesquisar, aImprimir, aExportar} : QList<TAtalhos>{aPesquisar};
    if (atalhos != Atalhos())
        DefinirAtalhos(atalhos);
}

QVariant TFrmAcompanhamentoCheckIn::PapelCelula(int linha, int campo, int papel) const
{
    const TClientDataSet& cds = *CdsAcompanhamentoCheckIn;
    const QString& nome = cds.Fields()[campo].Name;
    switch (papel) {
    case Qt::DisplayRole:
        // A checking time of zero: no rate.
        if (nome == kUnidhora && cds.Valor(linha, campo).isNull() && Momento(cds.Valor(linha, cds.FieldIndex(kConfIni))))
            return kSemMedida;
        return QVariant();
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole: {
        QFont fonte = font();
        fonte.setBold(DbgAcompanhamentoCheckIn->LinhaSelecionada(linha, false));
        return fonte;
    }
    case Qt::BackgroundRole: {
        const QLabel* media = nome == kEsperaPatio ? LblMediaPatio : nome == kTempoConferencia ? LblMediaConferencia : nullptr;
        if (!media)
            return QVariant();
        const QString texto = cds.Valor(linha, campo).toString();
        // A wait that cannot be measured is not compared.
        if (texto == kSemMedida)
            return QVariant();
        return CorTempo(TextoParaSegundos(texto), TextoParaSegundos(media->text()));
    }
    default:
        return QVariant();
    }
}

// ---- Print and export -------------------------------------------------------------------

TDataPacket TFrmAcompanhamentoCheckIn::LinhasRelatorio() const
{
    TDataPacket linhas(TFieldDefs{
        Campo(QStringLiteral("Linha1"), TFieldType::ftString), Campo(QStringLiteral("Linha2"), TFieldType::ftDateTime),
        Campo(QStringLiteral("Linha3"), TFieldType::ftDateTime), Campo(QStringLiteral("Linha4"), TFieldType::ftString),
        Campo(QStringLiteral("Linha5"), TFieldType::ftString), Campo(QStringLiteral("Linha6"), TFieldType::ftString),
        Campo(QStringLiteral("QtSegregado"), TFieldType::ftInteger),
        Campo(QStringLiteral("QtDevolvida"), TFieldType::ftInteger),
        Campo(QStringLiteral("QtEspera"), TFieldType::ftInteger), Campo(QStringLiteral("MediaPatio"), TFieldType::ftString),
        Campo(QStringLiteral("MediaConferencia"), TFieldType::ftString)});
    const TDataPacket dados = LinhasVisiveis(*CdsAcompanhamentoCheckIn);
    for (int l = 0; l < dados.RecordCount(); ++l) {
        auto v = [&](const QString& campo) { return dados.Valor(l, campo); };
        linhas.AdicionarLinha({v(QStringLiteral("CdEntrada")), v(QStringLiteral("DtEntrada")),
                               v(QStringLiteral("DtConferencia")), v(QStringLiteral("NmEntradaStatus")),
                               v(QStringLiteral("QtNotaFiscal")), v(kQtEntrada), v(QStringLiteral("QtSegregado")),
                               v(QStringLiteral("QtDevolvida")), v(QStringLiteral("QtEspera")), QVariant(), QVariant()});
        QVariant porHora = v(kUnidhora);
        if (porHora.isNull() && Momento(v(kConfIni)))
            porHora = kSemMedida;
        const QString chegada = (TRelatorio::TextoValor(v(QStringLiteral("DtChegadaCarga"))) + u' '
                                 + TRelatorio::TextoValor(v(QStringLiteral("HrChegadaCarga"))))
                                    .trimmed();
        linhas.AdicionarLinha({chegada, v(kConfIni), v(kConfFin), v(kEsperaPatio), v(kTempoConferencia), porHora,
                               QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    }
    return linhas;
}

void TFrmAcompanhamentoCheckIn::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (!CdsAcompanhamentoCheckIn->Active() || CdsAcompanhamentoCheckIn->IsEmpty())
        return;
    const std::unique_ptr<TFrmRelBase> relatorio(new TFrmRelBase(this));
    // The PDF export is named after the monitor's caption.
    relatorio->setWindowTitle(windowTitle());
    relatorio->Modelo = [](TRelatorio& r) {
        r.Titulo = QStringLiteral("Acompanhamento do ChekcIn");
        r.Orientacao = QPageLayout::Landscape;
        auto coluna = [](const char* campo, const char* titulo, double largura,
                         TAlinhamento a = TAlinhamento::Esquerda, const char* formato = "") {
            TColunaRelatorio c;
            c.Campo = QString::fromLatin1(campo);
            c.Titulo = QString::fromUtf8(titulo);
            c.Largura = largura;
            c.Alinhamento = a;
            c.Formato = QString::fromLatin1(formato);
            return c;
        };
        // Each receipt takes two lines; each column's title names both.
        r.Colunas = {
            coluna("Linha1", "Código\nChegada Carga", 12),
            coluna("Linha2", "Dt.Entrada\nInicio Conferência", 12, TAlinhamento::Esquerda, "dd/MM/yyyy hh:mm:ss"),
            coluna("Linha3", "Dt.Conferência\nTérmino Conferência", 12, TAlinhamento::Esquerda, "dd/MM/yyyy hh:mm:ss"),
            coluna("Linha4", "Status\nEsp.Pátio", 0),
            coluna("Linha5", "N.F.\nLead Conferência", 10, TAlinhamento::Direita),
            coluna("Linha6", "CheckIn\nUnid/Hr", 7, TAlinhamento::Direita),
            coluna("QtSegregado", "Segreg.", 6, TAlinhamento::Direita),
            coluna("QtDevolvida", "Devolv.", 6, TAlinhamento::Direita),
            coluna("QtEspera", "Espera", 6, TAlinhamento::Direita),
            coluna("MediaPatio", "Pátio", 7),
            coluna("MediaConferencia", "Conferência", 9),
        };
        // The receipt's code and its invoice number head their columns.
        r.Colunas[0].Codigo = true;
        r.Colunas[4].Codigo = true;
        r.TitulosAgrupados = {{QStringLiteral("Quantidade(s)"), 4, 8}, {QStringLiteral("Média"), 9, 10}};
        // A receipt's two lines stay on one page, on a background that
        // alternates from one receipt to the next.
        r.FormatoLinha = [](const TDataPacket&, int linha) {
            TFormatoLinha f;
            if ((linha / 2) % 2 == 1)
                f.Fundo = QColor(0xEB, 0xEB, 0xEB);
            f.UnirComProxima = linha % 2 == 0;
            return f;
        };
    };
    relatorio->CdsRelBase = LinhasRelatorio();
    // The files carry the grid's rows, one record per receipt.
    relatorio->CdsArquivo = LinhasVisiveis(*CdsAcompanhamentoCheckIn);
    relatorio->Button1Click();
}

void TFrmAcompanhamentoCheckIn::Exportar()
{
    TfrmPadrao::Exportar();
    if (!CdsAcompanhamentoCheckIn->Active() || CdsAcompanhamentoCheckIn->IsEmpty())
        return;
    ExportarExcel(*CdsAcompanhamentoCheckIn);
}
