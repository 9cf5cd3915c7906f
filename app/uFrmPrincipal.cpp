#include "app/uFrmPrincipal.h"

#include "app/uContextoAplicacao.h"
#include "app/uDespacho.h"
#include "app/uFrmConfigurarEstacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmEntradaCorrecaoLote.h"
#include "app/uFrmEntradaRegChegada.h"
#include "app/uFrmLogin.h"
#include "app/uFrmNotasVersao.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmProdutoCadastrar.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "app/uFrmSobre.h"
#include "app/uFrmUsuarioAlterarSenha.h"
#include "app/uInicializacao.h"
#include "app/uMensagens.h"
#include "app/uTeclasAntecipadas.h"
#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uIniFile.h"
#include "core/uLoggerSingleton.h"
#include "core/uTUsuario.h"
#include "reports/FrmQrpConfMovAutomatica.h"
#include "reports/uFrmAcompanhamentoCheckIn.h"
#include "reports/uFrmEntradaDetalhe.h"
#include "reports/uFrmEntradaEspelho.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntrada.h"
#include "reports/uFrmRelatorioEnderecamentoPicking.h"
#include "reports/uFrmRelatorioEntradas.h"
#include "reports/uFrmRelatorioEstoqueCrossDocking.h"
#include "reports/uFrmRelatorioEstoqueEspera.h"
#include "reports/uFrmRelatorioEstoqueSegregado.h"
#include "reports/uFrmRelatorioProdutividadeEntradaIndividualDiario.h"
#include "reports/uFrmRelatorioProdutividadeEntradaIndividualMensal.h"
#include "reports/uFrmEtiquetaControlados.h"
#include "reports/uFrmRelatorioEtiquetaArmazenagemEntrada.h"
#include "reports/uFrmRelatorioEtiquetaArmazenagemIndividual.h"
#include "reports/uFrmRelatorioPlanilhaCega.h"
#include "reports/labels/uTImpressora.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <optional>
#include <type_traits>

namespace {
TfrmPrincipal* gPrincipal = nullptr;

const QString kArquivoRelatorios = QStringLiteral("Z7UZU.rav");
const QString kArquivoAjuda = QStringLiteral("ROVA7.chm");

// The frame's background: a dark violet (red 65, green 30, blue 90).
const QColor kCorFundo(65, 30, 90);

// A window for a menu entry: module windows through their creation steps.
template <typename T>
TfrmPrincipal::TFabricaJanela Janela()
{
    return [](TfrmPrincipal&) -> QWidget* {
        if constexpr (std::is_base_of_v<TfrmPadrao, T>)
            return TfrmPadrao::Criar<T>();
        else
            return new T();
    };
}

// One entry of the menu. An entry either opens a window (Fabrica) or runs a
// command of the frame (Comando). An entry whose window is not part of the
// program yet has neither and is shown disabled: to plug its window in, give
// it a factory, e.g. Janela<TfrmEntradaCadastrar>(), and include the form.
struct TDefinicaoMenu {
    const char* Nome;
    const char* Caminho;  // submenus, separated by '/'
    const char* Legenda;
    int CodigoFuncao;     // the window's own code is tested before each show; 0: no test
    TfrmPrincipal::TFabricaJanela Fabrica;
    bool Modal = false;   // shown modally and freed after
    void (*Antes)(TfrmPrincipal&) = nullptr;    // runs each time the entry is chosen
    void (*Comando)(TfrmPrincipal&) = nullptr;  // entries that open no window of their own
    bool RegistrarRecusa = false;               // log a refused opening once more
};

void RelatorioSemDivergencia(TfrmPrincipal& f)
{
    f.RelDivergencia = false;
}

void RelatorioDivergencia(TfrmPrincipal& f)
{
    f.RelDivergencia = true;
}

// The automatic-movement report: one window for both of its entries, under
// the entry's caption.
TfrmPrincipal::TFabricaJanela RelatorioMovAutomatica(const char* legenda)
{
    return [legenda](TfrmPrincipal&) -> QWidget* {
        TFrmRelConfMovAutomatica* f = TFrmRelConfMovAutomatica::Obter();
        f->setWindowTitle(QString::fromUtf8(legenda));
        return f;
    };
}

// The menu bar reads, left to right: Configurar, Sair, Cadastros, Relatórios.
std::vector<TDefinicaoMenu> TabelaMenu()
{
    const char* cfg = "Confi&gurar";
    const char* sair = "&Sair";
    const char* cadEnt = "&Cadastros/Entrada";
    const char* cadPrd = "&Cadastros/Produto";
    const char* rel = "&Relatórios";
    const char* relEnd = "&Relatórios/Endereços";
    const char* relEnt = "&Relatórios/Entradas";
    const char* relEst = "&Relatórios/Estoques";
    const char* relEtq = "&Relatórios/Etiqueta de Armazenagem";
    const char* relPrd = "&Relatórios/Produtividade";
    return {
        {"mnuEstacao", cfg, "&Estação", 11, Janela<TfrmConfigurarEstacao>(), false, nullptr, nullptr, true},
        {"mnuAlterarSenha", sair, "&Alterar Senha", 0, nullptr, false, nullptr,
         [](TfrmPrincipal& f) { f.AlterarSenha(); }},
        {"mnuAlterarUsuario", sair, "Alterar &Usuário", 0, nullptr, false, nullptr,
         [](TfrmPrincipal& f) { f.AlterarUsuario(); }},
        {"mnuSair", sair, "&Sair", 0, nullptr, false, nullptr, [](TfrmPrincipal& f) { f.close(); }},
        {"mnuNotasVersao", sair, "Notas da Versão", 0, Janela<TFrmNotasVersao>(), true},
        {"mnuSobre", sair, "Sobre", 0, Janela<TfrmSobre>(), true},
        {"mnuEntradaCadastrar", cadEnt, "Cadastrar - Entrada", 4, Janela<TfrmEntradaCadastrar>()},
        {"mnuEntradaCorrecaoLote", cadEnt, "Correção Lote (Área de Espera)", 72, Janela<TFrmEntradaCorrecaoLote>()},
        {"mnuEntradaRegChegada", cadEnt, "Registrar Chegada de Carga", 84, Janela<TFrmEntradaRegChegada>()},
        {"mnuProdutoEAN", cadPrd, "&EAN", 14, Janela<TfrmProdutoCadastrarEAN>()},
        {"mnuProdutoLote", cadPrd, "&Lotes - Alteração", 13, Janela<TfrmProdutoCadastrarLote>()},
        {"mnuProduto", cadPrd, "&Produto", 9, Janela<TfrmProdutoCadastrar>()},
        {"mnuRelAcompanharConferencia", rel, "&Acompanhar Conferência", 0,
         Janela<TfrmRelatorioAcompanhamentoConferenciaEntrada>()},
        {"mnuRelEntradaDetalhe", rel, "Detalhe das Entradas", 0, Janela<TFrmEntradaDetalhe>()},
        {"mnuRelEnderecamento", relEnd, "&Endereçamento", 0, Janela<TfrmRelatorioEnderecamentoPicking>()},
        {"mnuRelAcompanhamentoCheckIn", relEnt, "Acompanhamento de CheckIn", 0, Janela<TFrmAcompanhamentoCheckIn>()},
        {"mnuRelEntradas", relEnt, "Conferência", 0, Janela<TfrmRelatorioEntradas>(), false, RelatorioSemDivergencia},
        {"mnuRelDivergencia", relEnt, "Divergência", 0,
         RelatorioMovAutomatica("Conferência de Divergências"), false, RelatorioDivergencia},
        {"mnuRelEntradaEspelho", relEnt, "Espelho", 0, Janela<TFrmEntradaEspelho>()},
        {"mnuRelEtiquetaControlados", relEnt, "Etiquetas Produtos Controlado SNGPC", 0, Janela<TFrmEtiquetaControlados>()},
        {"mnuRelMovAutomatica", rel, "Entrada com Movimentação Automática", 0,
         RelatorioMovAutomatica("Conferência de Movimentação Automática"), false, RelatorioSemDivergencia},
        {"mnuRelEstoqueEspera", relEst, "Área de &Espera", 0, Janela<TfrmRelatorioEstoqueEspera>()},
        {"mnuRelEstoqueCrossDocking", relEst, "&Cross Docking", 0, Janela<TfrmRelatorioEstoqueCrossDocking>()},
        {"mnuRelEstoqueSegregado", relEst, "&Segregado", 0, Janela<TfrmRelatorioEstoqueSegregado>()},
        {"mnuRelEtiquetaEntrada", relEtq, "&Entrada", 5, Janela<TfrmRelatorioEtiquetaArmazenagemEntrada>()},
        {"mnuRelEtiquetaIndividual", relEtq, "&Individual", 5, Janela<TfrmRelatorioEtiquetaArmazenagemIndividual>()},
        {"mnuRelPlanilhaCega", rel, "Planilha &Cega", 21, Janela<TfrmRelatorioPlanilhaCega>()},
        {"mnuRelProdutividadeDiario", relPrd, "&Diário", 0, Janela<TfrmRelatorioProdutividadeEntradaIndividualDiario>()},
        {"mnuRelProdutividadeMensal", relPrd, "&Mensal", 0, Janela<TfrmRelatorioProdutividadeEntradaIndividualMensal>()},
    };
}

// The width a title bar needs to show a caption whole: the text, the icon
// and three buttons, with some room between them.
int LarguraLegenda(const QWidget& janela, const QString& legenda)
{
    return janela.fontMetrics().horizontalAdvance(legenda) +
           4 * janela.style()->pixelMetric(QStyle::PM_TitleBarButtonSize) + 16;
}

QIcon Icone(const QStyle* estilo, const char* tema, QStyle::StandardPixmap padrao)
{
    return QIcon::fromTheme(QString::fromLatin1(tema), estilo->standardIcon(padrao));
}
}  // namespace

struct TfrmPrincipal::TItemMenu {
    QString Nome;
    int CodigoFuncao = 0;
    TFabricaJanela Fabrica;
    bool Modal = false;
    void (*Antes)(TfrmPrincipal&) = nullptr;
    void (*Comando)(TfrmPrincipal&) = nullptr;
    bool RegistrarRecusa = false;
    QAction* Acao = nullptr;
    QPointer<QWidget> Janela;
};

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    gPrincipal = this;
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QString::fromUtf8(TInicializacao::Titulo));
    // The frame fills the screen; 1024 x 700 is its size once restored.
    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);

    FMdi = new QMdiArea(this);
    FMdi->setBackground(kCorFundo);
    // Closing a window gives the keyboard back to the one used before it,
    // not to the oldest one (which is often the check-in).
    FMdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(FMdi);

    DialogoLogin = [this](int pCodigoModulo) { return TfrmLogin::Executar(pCodigoModulo, this); };
    DialogoAlterarSenha = [this] { return TfrmUsuarioAlterarSenha::Executar(this); };

    vgArquivoAjuda = kArquivoAjuda;
    vgNomeComputador = NomeComputador();
    vgPath = TPastaPrograma::Caminho();

    CriarAcoes();
    CriarMenu();
    CriarBarraStatus();
    LocalizarArquivoRelatorios();
    CarregarImpressora();

    TContextoAplicacao& ctx = TContextoAplicacao::Instancia();
    ctx.Usuario = nullptr;
    ctx.Impressora = vgImpressora.get();
    ctx.Path = vgPath;
    ctx.NomeComputador = vgNomeComputador;
    ctx.HabilitarAtalhos = [this](TfrmPadrao*) { HabilitarAtalhos(); };
    connect(FMdi, &QMdiArea::subWindowActivated, this, [this] { HabilitarAtalhos(); });
    HabilitarAtalhos();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Protegido([this] { AtualizarRelogio(); }); });
    AtualizarRelogio();
    Timer1->start();
}

TfrmPrincipal::~TfrmPrincipal()
{
    FDestruindo = true;
    // The children go first, while the user and the printer they point to exist.
    delete FMdi;
    FMdi = nullptr;
    TContextoAplicacao& ctx = TContextoAplicacao::Instancia();
    ctx.HabilitarAtalhos = nullptr;
    ctx.Usuario = nullptr;
    ctx.Impressora = nullptr;
    if (gPrincipal == this)
        gPrincipal = nullptr;
}

TfrmPrincipal* TfrmPrincipal::Instancia()
{
    return gPrincipal;
}

// ---- Creation ----------------------------------------------------------------

void TfrmPrincipal::CriarAcoes()
{
    QToolBar* barra = addToolBar(QStringLiteral("Ferramentas"));
    barra->setObjectName(QStringLiteral("tbrPrincipal"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra->setIconSize(QSize(32, 32));
    const QStyle* s = style();

    auto botao = [&](const char* nome, const QString& texto, const QString& dica, const QIcon& icone) {
        auto* a = barra->addAction(icone, texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        return a;
    };
    BtnNovo = botao("BtnNovo", QStringLiteral("Novo"), QStringLiteral("Novo"),
                    Icone(s, "document-new", QStyle::SP_FileIcon));
    BtnSalvar = botao("BtnSalvar", QStringLiteral("Salvar"), QStringLiteral("Salvar"),
                      Icone(s, "document-save", QStyle::SP_DialogSaveButton));
    BtnAuthSNGPC = botao("BtnAuthSNGPC", QStringLiteral("SNGPC"),
                         QStringLiteral("Salvar Conferência, confirmando impressão de etiquetas para Produto SNGPC"),
                         Icone(s, "document-save-as", QStyle::SP_DialogApplyButton));
    BtnCancelar = botao("BtnCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"),
                        Icone(s, "edit-undo", QStyle::SP_DialogCancelButton));
    BtnExcluir = botao("BtnExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir"),
                       Icone(s, "edit-delete", QStyle::SP_TrashIcon));
    BtnPesquisar = botao("BtnPesquisar", QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar"),
                         Icone(s, "edit-find", QStyle::SP_FileDialogContentsView));
    BtnImprimir = botao("BtnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
                        Icone(s, "document-print", QStyle::SP_FileDialogDetailedView));
    BtnExportar = botao("BtnExportar", QStringLiteral("Exportar"), QStringLiteral("Exportar"),
                        Icone(s, "document-export", QStyle::SP_ArrowRight));
    barra->addSeparator();
    BtnLogin = botao("BtnLogin", QStringLiteral("LogOn"), QStringLiteral("LogOn"),
                     Icone(s, "system-users", QStyle::SP_DirHomeIcon));
    BtnContato = botao("BtnContato", QStringLiteral("Contato"), QStringLiteral("Contato K7"),
                       Icone(s, "mail-message-new", QStyle::SP_MessageBoxInformation));
    BtnSair = botao("BtnSair", QStringLiteral("Fechar"), QStringLiteral("Fechar"),
                    Icone(s, "application-exit", QStyle::SP_DialogCloseButton));
    BtnAuthSNGPC->setVisible(false);
    FBotoesAcao = {BtnNovo, BtnSalvar, BtnAuthSNGPC, BtnCancelar, BtnExcluir, BtnPesquisar, BtnImprimir, BtnExportar};

    auto atalho = [&](const char* nome, const QString& dica, const QKeySequence& tecla) {
        auto* a = new QAction(dica, this);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        if (!tecla.isEmpty())
            a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    actNovo = atalho("actNovo", QStringLiteral("Novo"), QKeySequence(Qt::CTRL | Qt::Key_N));
    actSalvar = atalho("actSalvar", QStringLiteral("Salvar"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actCancelar = atalho("actCancelar", QStringLiteral("Cancelar"), QKeySequence(Qt::Key_Escape));
    actExcluir = atalho("actExcluir", QStringLiteral("Excluir"), QKeySequence());
    actPesquisar = atalho("actPesquisar", QStringLiteral("Pesquisar/Atualizar"), QKeySequence(Qt::Key_F5));
    actImprimir = atalho("actImprimir", QStringLiteral("Imprimir"), QKeySequence(Qt::CTRL | Qt::Key_P));
    actExportar = atalho("actExportar", QStringLiteral("Exportar"), QKeySequence(Qt::Key_F12));
    QAction* ajuda = atalho("actAjuda", QStringLiteral("Ajuda"), QKeySequence(Qt::Key_F1));

    auto ligar = [this](QAction* a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [f = std::move(f)] { Protegido(f); });
    };
    const auto novo = [this] { Acionar(BtnNovo, [](TfrmPadrao& f) { f.Novo(); }); };
    const auto cancelar = [this] {
        if (TfrmPadrao* f = FormAtivo())
            f->Cancelar();
    };
    const auto excluir = [this] { Acionar(BtnExcluir, [](TfrmPadrao& f) { f.Excluir(); }); };
    const auto pesquisar = [this] { Acionar(BtnPesquisar, [](TfrmPadrao& f) { f.Pesquisar(); }); };
    const auto imprimir = [this] { Acionar(BtnImprimir, [](TfrmPadrao& f) { f.Imprimir(); }); };
    const auto exportar = [this] { Acionar(BtnExportar, [](TfrmPadrao& f) { f.Exportar(); }); };
    ligar(BtnNovo, novo);
    ligar(actNovo, novo);
    ligar(BtnSalvar, [this] { AcionarSalvar(false); });
    ligar(BtnAuthSNGPC, [this] { AcionarSalvar(true); });
    ligar(actSalvar, [this] { AcionarSalvar(false); });
    ligar(BtnCancelar, cancelar);
    ligar(actCancelar, cancelar);
    ligar(BtnExcluir, excluir);
    ligar(actExcluir, excluir);
    ligar(BtnPesquisar, pesquisar);
    ligar(actPesquisar, pesquisar);
    ligar(BtnImprimir, imprimir);
    ligar(actImprimir, imprimir);
    ligar(BtnExportar, exportar);
    ligar(actExportar, exportar);
    ligar(BtnLogin, [this] { AlterarUsuario(); });
    ligar(BtnContato, [this] { AbrirContato(); });
    ligar(BtnSair, [this] { close(); });
    ligar(ajuda, [this] { AbrirAjuda(); });
}

void TfrmPrincipal::CriarMenu()
{
    QHash<QString, QMenu*> menus;
    auto submenu = [&](const QString& caminho) {
        QMenu* pai = nullptr;
        QString chave;
        for (const QString& parte : caminho.split(u'/')) {
            chave += u'/' + parte;
            QMenu*& m = menus[chave];
            if (!m) {
                m = pai ? pai->addMenu(parte) : menuBar()->addMenu(parte);
                m->setObjectName(QStringLiteral("mnu") + QString(parte).remove(u'&').remove(u' '));
            }
            pai = m;
        }
        return pai;
    };
    for (TDefinicaoMenu& d : TabelaMenu()) {
        auto item = std::make_unique<TItemMenu>();
        item->Nome = QString::fromLatin1(d.Nome);
        item->CodigoFuncao = d.CodigoFuncao;
        item->Fabrica = std::move(d.Fabrica);
        item->Modal = d.Modal;
        item->Antes = d.Antes;
        item->Comando = d.Comando;
        item->RegistrarRecusa = d.RegistrarRecusa;
        item->Acao = submenu(QString::fromUtf8(d.Caminho))->addAction(QString::fromUtf8(d.Legenda));
        item->Acao->setObjectName(item->Nome);
        item->Acao->setEnabled(item->Fabrica || item->Comando);
        TItemMenu* p = item.get();
        connect(item->Acao, &QAction::triggered, this, [this, p] { Protegido([this, p] { Abrir(*p); }); });
        FItens.push_back(std::move(item));
    }
}

void TfrmPrincipal::CriarBarraStatus()
{
    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("sbrPrincipal"));
    for (int i = 0; i < 4; ++i) {
        FPainel[i] = new QLabel(this);
        FPainel[i]->setObjectName(QStringLiteral("sbrPainel%1").arg(i));
    }
    FPainel[0]->setMinimumWidth(150);
    FPainel[1]->setMinimumWidth(400);
    FPainel[3]->setFixedWidth(120);
    barra->addWidget(FPainel[0]);
    barra->addWidget(FPainel[1]);
    barra->addWidget(FPainel[2], 1);
    barra->addWidget(FPainel[3]);
    FPainel[2]->setText(QStringLiteral("Usuário: "));
}

void TfrmPrincipal::LocalizarArquivoRelatorios()
{
    // Beside the program, or in the shared "Comum" folder of a development tree.
    const QString aoLado = TPastaPrograma::Arquivo(kArquivoRelatorios);
    const QString comum = TPastaPrograma::ResolverSemCaixa(
        TPastaPrograma::ResolverSemCaixa(QDir::cleanPath(vgPath + QStringLiteral("../../..")), QStringLiteral("Comum")),
        kArquivoRelatorios);
    if (QFileInfo(aoLado).isFile())
        vgArquivoRelatorios = aoLado;
    else if (QFileInfo(comum).isFile())
        vgArquivoRelatorios = comum;
    else
        TMensagens::Instancia().Mostrar(QStringLiteral("Não foi possível encontrar o arquivo de relatórios Z7UZU.rav"),
                                        QStringLiteral("Erro"), TMensagens::TIcone::Erro);
}

void TfrmPrincipal::CarregarImpressora()
{
    // A station file that cannot be read leaves the station without a printer;
    // label printing and the station form cope with its absence.
    try {
        vgImpressora = TImpressora::CarregarDaEstacao();
    } catch (const std::exception&) {
        vgImpressora.reset();
    }
}

// ---- Status bar ---------------------------------------------------------------

void TfrmPrincipal::PreencherPaineis()
{
    FPainel[0]->setText(QStringLiteral("Versão: ") + VersaoArquivo());
    QString banco;
    if (TdmPrincipal::Existe())
        banco = TdmPrincipal::Instancia().ServidorBanco();
    FPainel[1]->setText(QStringLiteral("Servidor/Banco: ") + banco);
}

void TfrmPrincipal::AtualizarRelogio()
{
    FPainel[3]->setText(TRelogio::Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + u'h');
}

QString TfrmPrincipal::TextoPainel(int pPainel) const
{
    return (pPainel >= 0 && pPainel < 4) ? FPainel[pPainel]->text() : QString();
}

// ---- Login --------------------------------------------------------------------

void TfrmPrincipal::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    if (FLoginFeito)
        return;
    FLoginFeito = true;
    // Once the frame is on screen and the message loop runs, so that a
    // cancelled login can end the program.
    QMetaObject::invokeMethod(
        this,
        [this] {
            Protegido([this] { EfetuarLogin(); });
            PreencherPaineis();
        },
        Qt::QueuedConnection);
}

void TfrmPrincipal::EfetuarLogin()
{
    // The old user goes before the dialog opens: no window may still use him.
    TContextoAplicacao& ctx = TContextoAplicacao::Instancia();
    ctx.Usuario = nullptr;
    vgUsuario.reset();
    FPainel[2]->setText(QStringLiteral("Usuário: "));

    std::unique_ptr<TUsuario> usuario = DialogoLogin(vgCodigoModulo);
    bool continuar = usuario != nullptr;
    if (!continuar) {
        vgImpressora.reset();
        ctx.Impressora = nullptr;
    } else {
        vgUsuario = std::move(usuario);
        ctx.Usuario = vgUsuario.get();
        FPainel[2]->setText(QStringLiteral("Usuário: ") + vgUsuario->Nome());
        if (vgUsuario->Senha() == TUsuario::SenhaPadrao()) {
            TMensagens::Instancia().Mostrar(QStringLiteral("Você está usando o sistema pela primeira vez.\rAltere a "
                                                           "senha padrão antes de acessar o sistema"),
                                            QStringLiteral("Alterar Senha"), TMensagens::TIcone::Aviso);
            // The dialog does not let him go on with the default password:
            // he changes it or quits the program.
            continuar = DialogoAlterarSenha();
        }
    }

    // The running version is recorded also when the program is about to end.
    try {
        AtualizarVersaoModulo(vgCodigoModulo, VersaoArquivo());
    } catch (...) {
        if (!continuar)
            EncerrarSemPergunta();
        throw;
    }
    if (!continuar) {
        EncerrarSemPergunta();
        return;
    }
    // The login and password dialogs are gone: the keyboard comes back to
    // the frame without the operator having to click it.
    raise();
    activateWindow();
    TTeclasAntecipadas::AguardarAtivacao(this);
}

void TfrmPrincipal::AlterarSenha()
{
    if (!DialogoAlterarSenha())
        EncerrarSemPergunta();
}

void TfrmPrincipal::AtualizarVersaoModulo(int pCodigoModulo, const QString& pVersao)
{
    try {
        TdmPrincipal::Instancia().QryAutorizhedNewVersion(pCodigoModulo, pVersao);
    } catch (const std::exception& e) {
        const QString texto =
            QStringLiteral("Ocorreu um erro ao atualizar o controle de Versão(") + MensagemDe(e) + u')';
        RegistrarLogErro(texto);
        throw EErro(texto);
    }
}

void TfrmPrincipal::AlterarUsuario()
{
    // Every window closes before the login; one with typing in progress
    // keeps it, and the current user stays.
    const QString recusa = QStringLiteral("Troca de usuário cancelada!\r");
    for (QMdiSubWindow* s : FMdi->subWindowList())
        if (auto* f = qobject_cast<TfrmPadrao*>(s->widget()); f && f->EmEdicao()) {
            FMdi->setActiveSubWindow(s);
            throw EErro(recusa + f->MotivoEmEdicao());
        }
    FMdi->closeAllSubWindows();
    for (QMdiSubWindow* s : FMdi->subWindowList())
        if (s->isVisible()) {
            FMdi->setActiveSubWindow(s);
            throw EErro(recusa + QStringLiteral("Feche a janela \"") + s->windowTitle() +
                        QStringLiteral("\" antes de trocar de usuário."));
        }
    // The report windows outside the frame print under the user who opened
    // them: they close too.
    if (QWidget* aberta = FecharJanelasSoltas()) {
        aberta->activateWindow();
        throw EErro(recusa + QStringLiteral("Feche a janela \"") + aberta->windowTitle() +
                    QStringLiteral("\" antes de trocar de usuário."));
    }
    EfetuarLogin();
}

void TfrmPrincipal::EncerrarSemPergunta()
{
    FSairSemPergunta = true;
    close();
}

QWidget* TfrmPrincipal::FecharJanelasSoltas()
{
    QList<QPointer<QWidget>> soltas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmRelBase*>(w) && w->isVisible())
            soltas << w;
    for (const QPointer<QWidget>& w : std::as_const(soltas))
        if (w)
            w->close();
    for (const QPointer<QWidget>& w : std::as_const(soltas))
        if (w && w->isVisible())
            return w;
    return nullptr;
}

bool TfrmPrincipal::OperacaoEmAndamento() const
{
    // A print, an export or an e-mail shows the wait window and disables
    // every window until it ends.
    return TfrmPadrao::AguardeAtual() != nullptr || !isEnabled();
}

void TfrmPrincipal::closeEvent(QCloseEvent* evento)
{
    // The window manager may still ask the frame to close while an operation
    // runs with its user and printer: it waits for the operation's end.
    if (OperacaoEmAndamento()) {
        evento->ignore();
        return;
    }
    if (!FSairSemPergunta) {
        if (!TMensagens::Instancia().Perguntar(QStringLiteral("Deseja SAIR do Duvo WMS?"), QStringLiteral("Sair"),
                                               TMensagens::TIcone::Pergunta)) {
            evento->ignore();
            return;
        }
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            (vgUsuario ? vgUsuario->Nome() : QString()) + QStringLiteral(" encerrou a aplicação.\r\r"), llInfo);
    }
    // No window outlives the frame: a report window left open would keep the
    // program running, and print with nobody logged in.
    FecharJanelasSoltas();
    Timer1->stop();
    TContextoAplicacao& ctx = TContextoAplicacao::Instancia();
    ctx.Usuario = nullptr;
    ctx.Impressora = nullptr;
    vgUsuario.reset();
    vgImpressora.reset();
    evento->accept();
}

// ---- Toolbar -------------------------------------------------------------------

TfrmPadrao* TfrmPrincipal::FormAtivo() const
{
    if (!FMdi)
        return nullptr;
    QMdiSubWindow* s = FMdi->currentSubWindow();
    if (!s || !s->isVisible())
        return nullptr;
    return qobject_cast<TfrmPadrao*>(s->widget());
}

void TfrmPrincipal::HabilitarAtalhos()
{
    if (FDestruindo || FBotoesAcao.isEmpty())
        return;
    for (QAction* b : std::as_const(FBotoesAcao))
        b->setEnabled(false);
    const TfrmPadrao* f = FormAtivo();
    if (!f)
        return;
    for (TAtalhos a : f->Atalhos()) {
        switch (a) {
        case aNovo: BtnNovo->setEnabled(true); break;
        case aSalvar:
            BtnSalvar->setEnabled(true);
            BtnAuthSNGPC->setEnabled(true);
            break;
        case aCancelar: BtnCancelar->setEnabled(true); break;
        case aExcluir: BtnExcluir->setEnabled(true); break;
        case aPesquisar: BtnPesquisar->setEnabled(true); break;
        case aImprimir: BtnImprimir->setEnabled(true); break;
        case aExportar: BtnExportar->setEnabled(true); break;
        }
    }
}

void TfrmPrincipal::Acionar(QAction* pBotao, const std::function<void(TfrmPadrao&)>& pPasso)
{
    TfrmPadrao* f = FormAtivo();
    if (f && pBotao->isEnabled())
        pPasso(*f);
}

void TfrmPrincipal::AcionarSalvar(bool pControlado)
{
    BtnAuthorized = pControlado;
    Acionar(BtnSalvar, [](TfrmPadrao& f) { f.Salvar(); });
}

void TfrmPrincipal::AbrirAjuda()
{
    const QString arquivo = TPastaPrograma::Arquivo(vgArquivoAjuda);
    if (QFileInfo(arquivo).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void TfrmPrincipal::AbrirContato()
{
    // The maker's contact page is an installation setting; without it the
    // button does nothing.
    const TIniFile ini(TPastaPrograma::Arquivo(QStringLiteral("Z7UZU.ini")));
    const QString endereco = ini.ReadString(QStringLiteral("Contato"), QStringLiteral("Endereco"), QString());
    if (!endereco.isEmpty())
        QDesktopServices::openUrl(QUrl(endereco));
}

// ---- Child windows and menu ---------------------------------------------------

QMdiSubWindow* TfrmPrincipal::MostrarNoMdi(QWidget* janela)
{
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : FMdi->subWindowList())
        if (s->widget() == janela)
            sub = s;
    if (!sub) {
        // The window is freed once it closes, and its frame with it. A module
        // window ends through its dialog result; its frame closes at once, so
        // that the toolbar follows the next window straight away.
        janela->setAttribute(Qt::WA_DeleteOnClose);
        sub = FMdi->addSubWindow(janela);
        connect(janela, &QObject::destroyed, sub, &QObject::deleteLater);
        if (auto* d = qobject_cast<QDialog*>(janela))
            connect(d, &QDialog::finished, sub, [this, sub] {
                sub->close();
                HabilitarAtalhos();
            });
        if (auto* f = qobject_cast<TfrmPadrao*>(janela))
            connect(f, &TfrmPadrao::AtalhosAlterados, this, [this] { HabilitarAtalhos(); });
        // One icon for every frame: a new standard icon per window would
        // each stay in the image cache.
        if (FIconeJanela.isNull())
            FIconeJanela = style()->standardIcon(QStyle::SP_FileIcon);
        sub->setWindowIcon(FIconeJanela);
        // The frame takes the window's own size (the size its form was laid out with).
        const QSize tamanho = janela->testAttribute(Qt::WA_Resized) ? janela->size() : janela->sizeHint();
        janela->show();
        QSize moldura = tamanho + sub->size() - janela->size();
        // Wide enough for the whole caption beside the icon and the buttons.
        moldura.setWidth(qMax(moldura.width(), LarguraLegenda(*sub, janela->windowTitle())));
        // Never larger than the frame's area, and wholly inside it: the area
        // placed the frame for its first size, so a grown frame is pulled
        // back until its right and bottom edges (and the close button) show.
        const QSize area = FMdi->viewport()->size();
        if (area.width() > 200 && area.height() > 200)
            moldura = moldura.boundedTo(area);
        sub->resize(moldura);
        const int x = qMax(0, qMin(sub->x(), area.width() - sub->width()));
        const int y = qMax(0, qMin(sub->y(), area.height() - sub->height()));
        if (x != sub->x() || y != sub->y())
            sub->move(x, y);
    }
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    FMdi->setActiveSubWindow(sub);
    HabilitarAtalhos();
    return sub;
}

void TfrmPrincipal::MostrarSolta(QWidget* janela)
{
    janela->setAttribute(Qt::WA_DeleteOnClose);
    // The window manager's title bar shows the whole caption.
    if (const int largura = LarguraLegenda(*janela, janela->windowTitle()); janela->width() < largura)
        janela->resize(largura, janela->height());
    if (janela->isMinimized())
        janela->showNormal();
    janela->show();
    janela->raise();
    janela->activateWindow();
    TTeclasAntecipadas::AguardarAtivacao(janela);
    HabilitarAtalhos();
}

TfrmPrincipal::TItemMenu* TfrmPrincipal::Item(const QString& pNome) const
{
    for (const auto& i : FItens)
        if (i->Nome == pNome)
            return i.get();
    throw EErro(QStringLiteral("Item de menu desconhecido: ") + pNome);
}

QWidget* TfrmPrincipal::AbrirMenu(const QString& pNome)
{
    return Abrir(*Item(pNome));
}

QWidget* TfrmPrincipal::JanelaDoMenu(const QString& pNome) const
{
    return Item(pNome)->Janela.data();
}

QAction* TfrmPrincipal::AcaoMenu(const QString& pNome) const
{
    return Item(pNome)->Acao;
}

void TfrmPrincipal::DefinirFabrica(const QString& pNome, TFabricaJanela pFabrica)
{
    TItemMenu* i = Item(pNome);
    i->Fabrica = std::move(pFabrica);
    i->Acao->setEnabled(i->Fabrica || i->Comando);
}

QWidget* TfrmPrincipal::Produto2Click()
{
    return AbrirMenu(QStringLiteral("mnuProduto"));
}

QWidget* TfrmPrincipal::Abrir(TItemMenu& pItem)
{
    if (pItem.Comando) {
        pItem.Comando(*this);
        return nullptr;
    }
    if (!pItem.Fabrica)
        return nullptr;
    if (pItem.Antes)
        pItem.Antes(*this);

    // Keys typed while the window is made and shown are for it.
    std::optional<TTeclasAntecipadas::TOcupado> abrindo(std::in_place);
    if (!pItem.Janela || pItem.Modal)
        pItem.Janela = pItem.Fabrica(*this);
    if (pItem.Modal)
        if (auto* d = qobject_cast<QDialog*>(pItem.Janela.data())) {
            // Shown modally and freed after (unless it freed itself on closing).
            const QPointer<QWidget> modal = pItem.Janela;
            pItem.Janela.clear();
            abrindo.reset();
            d->exec();
            delete modal.data();
            return nullptr;
        }
    QWidget* janela = pItem.Janela;
    try {
        if (pItem.CodigoFuncao != 0)
            if (auto* f = qobject_cast<TfrmPadrao*>(janela))
                f->ValidarAcesso();
        if (qobject_cast<TFrmRelBase*>(janela))
            MostrarSolta(janela);
        else
            MostrarNoMdi(janela);
    } catch (const std::exception& e) {
        // A refused window does not stay open, not even one opened before.
        if (pItem.RegistrarRecusa)
            RegistrarLogErro(MensagemDe(e));
        pItem.Janela.clear();
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : FMdi->subWindowList())
            if (s->widget() == janela)
                sub = s;
        if (sub)
            delete sub;
        else
            delete janela;
        HabilitarAtalhos();
        throw;
    }
    return janela;
}
