#include "reports/uFrmRelBase.h"

#include "app/uContextoAplicacao.h"
#include "app/uDespacho.h"
#include "app/uInicializacao.h"
#include "app/uMensagens.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "reports/uFrmEnvioEmail.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
TFrmRelBase::TVisualizacao& Visualizacao()
{
    static TFrmRelBase::TVisualizacao v;
    return v;
}
}  // namespace

TFrmRelBase::TFrmRelBase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRelBase"));
    setWindowTitle(QStringLiteral("Relatório"));

    auto* principal = new QVBoxLayout(this);
    FCorpo = new QVBoxLayout();
    principal->addLayout(FCorpo);
    principal->addStretch();
    auto* botoes = new QHBoxLayout();
    botoes->addStretch();
    Button1 = new QPushButton(QStringLiteral("Im&primir"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Fechar"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter moves between fields; only a focused button answers it.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    principal->addLayout(botoes);
    connect(Button1, &QPushButton::clicked, this, [this] { Protegido([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Protegido([this] { Button2Click(); }); });

    // The page footer names the program, its version and who asked for the report.
    vModulo = QString::fromUtf8(TInicializacao::Titulo);
    vVersao = VersaoArquivo();
    if (const TUsuario* u = TContextoAplicacao::Instancia().Usuario)
        vUsuario = u->Nome();
}

TFrmRelBase::~TFrmRelBase() = default;

void TFrmRelBase::RodapeDoProjetoDeRelatorios(const TUsuario* usuario)
{
    vModulo = QString::fromUtf8(TInicializacao::NomeAplicacao);
    vUsuario = usuario ? QStringLiteral("%1 - %2").arg(usuario->Codigo()).arg(usuario->Nome()) : QString();
}

void TFrmRelBase::DefinirVisualizacao(TVisualizacao visualizacao)
{
    Visualizacao() = std::move(visualizacao);
}

void TFrmRelBase::DefinirRelatorio(TRelatorio& r)
{
    r.Titulo = QStringLiteral("Nome do Relatório");
    TColunaRelatorio codigo;
    codigo.Campo = QStringLiteral("Codigo");
    codigo.Titulo = QStringLiteral("Código");
    r.Colunas = {codigo};
}

QString TFrmRelBase::ArquivoPadrao(TFormatoExportacao) const
{
    return QString();
}

void TFrmRelBase::PrepararRelatorio()
{
    TRelatorio r;
    if (Modelo)
        Modelo(r);
    else
        DefinirRelatorio(r);
    r.Dados = CdsRelBase.ColumnCount() > 0 ? CdsRelBase : QryPesquisa;
    if (CdsArquivo.ColumnCount() > 0)
        r.DadosArquivo = CdsArquivo;
    r.Cabecalho.Modulo = vModulo;
    r.Cabecalho.Versao = vVersao;
    r.Cabecalho.Usuario = vUsuario;
    FRelatorio = std::move(r);
}

void TFrmRelBase::Button1Click()
{
    PrepararRelatorio();
    MostrarRelatorio();
}

void TFrmRelBase::Button2Click()
{
    close();
}

void TFrmRelBase::MostrarRelatorio()
{
    if (Visualizacao()) {
        Visualizacao()(*this);
        return;
    }
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(QPageSize(FRelatorio.Papel), FRelatorio.Orientacao, QMarginsF()));
    impressora.setDocName(FRelatorio.Titulo);
    QPrintPreviewDialog previa(&impressora, this);
    previa.setWindowTitle(FRelatorio.Titulo);
    previa.setWindowState(Qt::WindowMaximized);
    connect(&previa, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { Protegido([this, p] { ImprimirRelatorio(FRelatorio, p); }); });
    AdicionarExportacoes(previa);
    if (auto* paginas = previa.findChild<QPrintPreviewWidget*>()) {
        paginas->setZoomMode(QPrintPreviewWidget::CustomZoom);
        paginas->setZoomFactor(1.0);
    }
    previa.exec();
}

void TFrmRelBase::AdicionarExportacoes(QPrintPreviewDialog& previa)
{
    auto* barra = previa.findChild<QToolBar*>();
    if (!barra)
        return;
    auto* menu = new QMenu(&previa);
    for (TFormatoExportacao f : {TFormatoExportacao::PDF, TFormatoExportacao::Planilha, TFormatoExportacao::HTML,
                                 TFormatoExportacao::JPEG, TFormatoExportacao::CSV})
        connect(menu->addAction(::NomeExportacao(f)), &QAction::triggered, this,
                [this, f] { Protegido([this, f] { Exportar(f); }); });
    connect(menu->addAction(QStringLiteral("E-mail")), &QAction::triggered, this,
            [this] { Protegido([this] { ExportarEmail(); }); });
    auto* botao = new QToolButton(barra);
    botao->setText(QStringLiteral("Exportar"));
    botao->setToolTip(QStringLiteral("Exportar"));
    botao->setPopupMode(QToolButton::InstantPopup);
    botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    botao->setMenu(menu);
    barra->addSeparator();
    barra->addWidget(botao);
}

QString TFrmRelBase::ArquivoSugerido(TFormatoExportacao formato) const
{
    if (formato == TFormatoExportacao::PDF)
        return PastaRelatorios() + NomeArquivoSeguro(windowTitle()) + QStringLiteral(".Pdf");
    const QString padrao = ArquivoPadrao(formato);
    return PastaRelatorios() + (padrao.isEmpty() ? NomeArquivoSeguro(windowTitle()) + ExtensaoExportacao(formato) : padrao);
}

void TFrmRelBase::Exportar(TFormatoExportacao formato)
{
    const QString arquivo = TMensagens::Instancia().ArquivoParaGravar(
        QStringLiteral("Exportar"), ArquivoSugerido(formato), FiltroExportacao(formato),
        ExtensaoExportacao(formato).mid(1));
    if (arquivo.isEmpty())
        return;
    ExportarRelatorio(FRelatorio, formato, arquivo);
}

void TFrmRelBase::ExportarEmail()
{
    TConfiguracaoEmail email;
    TFormatoExportacao formato = TFormatoExportacao::PDF;
    if (!TFrmEnvioEmail::Solicitar(email, formato, this))
        return;
    const QString nome = formato == TFormatoExportacao::PDF
                             ? NomeArquivoSeguro(windowTitle()) + QStringLiteral(".Pdf")
                             : NomeArquivoSeguro(windowTitle()) + ExtensaoExportacao(formato);
    email.Corpo = kCorpoEmailRelatorio;
    EnviarRelatorioPorEmail(FRelatorio, formato, nome, email,
                            [this](const TConfiguracaoEmail& e) { EnviarEmailAguardando(e, this); });
}

void TFrmRelBase::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The scanners end every read with Enter: it moves to the next field.
        // A focused button answers it.
        if (auto* botao = qobject_cast<QAbstractButton*>(focusWidget()))
            botao->click();
        else
            focusNextChild();
        evento->accept();
        return;
    case Qt::Key_Escape:
        evento->accept();
        close();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(evento);
}
