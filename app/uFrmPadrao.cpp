#include "app/uFrmPadrao.h"

#include "app/uContextoAplicacao.h"
#include "app/uDespacho.h"
#include "app/uFrmAguarde.h"
#include "app/uInicializacao.h"
#include "app/uMensagens.h"
#include "app/uTeclasAntecipadas.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "core/uTParametro.h"
#include "core/uTUsuario.h"
#include "reports/uProjetoRelatorio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <exception>
#include <optional>

namespace {
QPointer<TfrmAguarde> gAguarde;
// The operation under the wait window is a busy period: keys wait for its end.
std::optional<TTeclasAntecipadas::TOcupado> gOcupadoAguarde;
// Set while a refused field takes the focus back: the field the focus had
// reached meanwhile is not being left by the operator.
bool gDevolvendoFoco = false;

// The module window a field belongs to, or null (a field of another kind of window).
TfrmPadrao* FormDoCampo(QWidget* campo)
{
    for (QWidget* w = campo; w; w = w->parentWidget())
        if (auto* f = qobject_cast<TfrmPadrao*>(w))
            return f;
    return nullptr;
}

// The field a window gives the keyboard to when it is (or becomes) the
// active window. A modal box deactivates the window and the window manager
// may activate it again only later: meanwhile the application has no focus
// widget, but the window remembers where the cursor goes.
QWidget* FocoDaJanela(const QWidget* campo)
{
    return campo->window()->focusWidget();
}

// The field takes the cursor (on an inactive window: the window notes it)
// with its whole text selected. The field the cursor leaves meanwhile is not
// being left by the operator.
void FocarESelecionar(QWidget* campo)
{
    const QScopedValueRollback<bool> devolvendo(gDevolvendoFoco, true);
    if (campo->isEnabled() && campo->isVisible() && !campo->hasFocus())
        campo->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
}

const char* const kObrigatorio = "wmsPreenchimentoObrigatorio";

// A field marked as to be filled that holds no letter or digit yet.
bool VazioObrigatorio(const QWidget* campo)
{
    const auto* e = qobject_cast<const QLineEdit*>(campo);
    if (!e || !e->property(kObrigatorio).toBool())
        return false;
    const QString texto = e->text();
    return std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Watches one field for the focus leaving it.
class TSaidaCampo final : public QObject {
public:
    TSaidaCampo(QWidget* campo, std::function<void()> reacao)
        : QObject(campo), FCampo(campo), FReacao(std::move(reacao))
    {
        campo->installEventFilter(this);
    }
    static TSaidaCampo* De(QWidget* campo)
    {
        for (QObject* filho : campo->children())
            if (auto* saida = dynamic_cast<TSaidaCampo*>(filho))
                return saida;
        return nullptr;
    }
    // The reaction, its error shown; false when it refused the field.
    bool Executar()
    {
        bool aceito = false;
        Protegido([this, &aceito] {
            FReacao();
            aceito = true;
        });
        return aceito;
    }
    // Leaving by the keyboard (Enter, Tab): the reaction runs before the
    // focus moves, and `mover` moves it only when the reaction accepted the
    // field and did not place the focus itself. A refused field keeps it.
    void SairPeloTeclado(const std::function<void()>& mover)
    {
        const QPointer<QWidget> campo(FCampo);
        const QPointer<TSaidaCampo> vivo(this);
        // The focus-out this leave causes is not another leave.
        FSaindo = true;
        FFicar = false;
        const bool aceito = Executar();
        if (vivo)
            FSaindo = false;
        if (!campo || !vivo)
            return;
        // A box or dialog the reaction opened may have left the window
        // inactive: what counts is where the window will put the cursor.
        const bool noCampo = FocoDaJanela(campo) == campo;
        if (aceito && noCampo && !FFicar)
            mover();
        // A refusal that placed the cursor elsewhere (the entry goes on
        // there) is left as it is.
        if (!aceito && noCampo && vivo)
            Devolver();
    }
    // A refused field keeps the cursor, its text selected, so that the next
    // read of the scanner replaces it. On an inactive window the cursor is
    // only noted; the selection is made again when the window hands the
    // field the keyboard, whenever the window manager gets to it.
    void Devolver()
    {
        FocarESelecionar(FCampo);
        FSelecionarAoVoltar = true;
        // Asked for by the field's own reaction: the entry stays here.
        if (FSaindo)
            FFicar = true;
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) {
            FSelecionarAoVoltar = false;
            return false;
        }
        if (e->type() == QEvent::FocusIn) {
            // Back from the refusal box (or the menu bar): the whole text is
            // selected again, whatever reason the focus came back with.
            if (FSelecionarAoVoltar && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason)
                if (auto* edit = qobject_cast<QLineEdit*>(FCampo))
                    edit->selectAll();
            return false;
        }
        if (e->type() != QEvent::FocusOut || FSaindo || gDevolvendoFoco)
            return false;
        // Only the operator's own move out of the field runs its check: a
        // click, Tab or a shortcut to another field. Not a popup, another
        // window, the menu bar opened by Alt, nor the program moving the
        // cursor itself (a window closing, a user change).
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        // Where the operator went, taken before the reaction: a box it opens
        // takes the keyboard, and the window may still be inactive after it.
        const QPointer<QWidget> destino = QApplication::focusWidget();
        TfrmPadrao* form = FormDoCampo(FCampo);
        const QWidget* janela = form ? static_cast<QWidget*>(form) : FCampo->window();
        // Leaving the window is no move within the entry: a click in another
        // window, or the window closing under the cursor (hiding a child
        // window hands the keyboard on as Tab does). What the operator typed
        // and did not confirm is not checked on the way out.
        const bool saiDaJanela = !FCampo->isVisible() || !destino || !janela->isAncestorOf(destino);
        if ((motivo != Qt::MouseFocusReason && motivo != Qt::TabFocusReason && motivo != Qt::BacktabFocusReason &&
             motivo != Qt::ShortcutFocusReason) ||
            saiDaJanela) {
            // A trip to the menu bar or another window drops the selection: a
            // code left selected for the next read is selected again on the
            // way back.
            const auto* edit = qobject_cast<QLineEdit*>(FCampo);
            if ((motivo == Qt::MenuBarFocusReason || saiDaJanela) && edit && edit->hasSelectedText() &&
                edit->selectedText() == edit->text())
                FSelecionarAoVoltar = true;
            return false;
        }
        FSelecionarAoVoltar = false;
        const QPointer<QWidget> campo(FCampo);
        const QPointer<TSaidaCampo> vivo(this);
        if (Executar() || !campo || !vivo)
            return false;
        // Refused when the operator clicked or tabbed to another field of the
        // same window (a module window or any other, a report's own window
        // moving on by Enter): the cursor comes back.
        const bool doOperador = motivo == Qt::MouseFocusReason || motivo == Qt::TabFocusReason ||
                                motivo == Qt::BacktabFocusReason;
        if (!doOperador || !destino || destino == campo || !janela->isAncestorOf(destino))
            return false;
        // Unless the reaction placed the cursor somewhere else itself.
        const QWidget* agora = FocoDaJanela(campo);
        if (agora && agora != destino && agora != campo)
            return false;
        // Once the field has handled its own focus-out (which drops the selection).
        QMetaObject::invokeMethod(this, [this] { Devolver(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* FCampo;
    std::function<void()> FReacao;
    bool FSaindo = false;
    bool FFicar = false;
    bool FSelecionarAoVoltar = false;
};
}  // namespace

bool UsuarioTemFuncao(const TUsuario* usuario, int codigo)
{
    if (!usuario)
        return false;
    const TDataPacket& funcoes = usuario->Funcoes();
    const int coluna = funcoes.IndiceCampo(QStringLiteral("cdFuncao"));
    if (coluna < 0)
        return false;
    for (const auto& linha : funcoes.Linhas())
        if (!linha[coluna].isNull() && linha[coluna].toInt() == codigo)
            return true;
    return false;
}

TfrmPadrao::TfrmPadrao(const QString& nomeClasse, QWidget* parent) : QDialog(parent), FNomeClasse(nomeClasse)
{
    setObjectName(nomeClasse);
    // Key preview: the window sees Enter and Esc before its controls.
    qApp->installEventFilter(this);
}

TfrmPadrao::~TfrmPadrao() = default;

void TfrmPadrao::FormCreate()
{
    const TContextoAplicacao& ctx = TContextoAplicacao::Instancia();
    vgUsuario = ctx.Usuario;
    vgPath = ctx.Path;
    vgImpressora = ctx.Impressora;
    vgNomeComputador = ctx.NomeComputador;
    Desabilitar();
    RegistrarInfo(QStringLiteral("Form aberto."));
}

void TfrmPadrao::RegistrarInfo(const QString& mensagem) const
{
    TLoggerSingleton::ObterInstancia().RegistrarLog(u'[' + FNomeClasse + QStringLiteral("] ") + mensagem, llInfo);
}

void TfrmPadrao::GerarErro(const QString& mensagem) const
{
    const QString prefixo = u'[' + FNomeClasse + QStringLiteral("] ");
    const QString texto = mensagem.startsWith(prefixo) ? mensagem : prefixo + mensagem;
    TLoggerSingleton::ObterInstancia().RegistrarLog(texto, llError);
    throw EErro(texto);
}

void TfrmPadrao::PrepararHistorico()
{
    if (!vgHistorico)
        vgHistorico = std::make_unique<THistorico>();
    vgHistorico->SetDataHora(QDateTime());
    vgHistorico->SetCodigoUsuario(vgUsuario ? vgUsuario->Codigo() : 0);
    vgHistorico->SetCodigoFuncao(vgCodigoFuncao);
    vgHistorico->SetEstacao(vgNomeComputador);
    vgHistorico->SetModulo(QString::fromUtf8(TInicializacao::NomeAplicacao));
    vgHistorico->SetVersao(VersaoArquivo());
    vgHistorico->SetObservacao(QString());
}

void TfrmPadrao::LimparVariaveis()
{
    vgHistorico.reset();
}

void TfrmPadrao::Salvar()
{
    RegistrarInfo(QStringLiteral("Salvando registro..."));
    PrepararHistorico();
    SalvarRegistro();
    RegistrarInfo(QStringLiteral("Registro salvo com sucesso."));
    TMensagens::Instancia().Mostrar(QStringLiteral("Registro salvo com sucesso!"), QStringLiteral("Sucesso"),
                                    TMensagens::TIcone::Informacao);
    Desabilitar();
}

void TfrmPadrao::Excluir()
{
    if (!TMensagens::Instancia().Perguntar(QStringLiteral("Deseja EXCLUIR o registro selecionado?"),
                                           QStringLiteral("Excluir"), TMensagens::TIcone::Aviso))
        return;
    RegistrarInfo(QStringLiteral("Excluindo registro..."));
    PrepararHistorico();
    ExcluirRegistro();
    RegistrarInfo(QStringLiteral("Registro excluído com sucesso."));
    TMensagens::Instancia().Mostrar(QStringLiteral("Registro excluído com sucesso!"), QStringLiteral("Sucesso"),
                                    TMensagens::TIcone::Informacao);
    Limpar();
    Desabilitar();
    focusNextChild();
}

void TfrmPadrao::Novo()
{
    Limpar();
}

void TfrmPadrao::Cancelar()
{
    if (!vgHabilitado) {
        close();
        return;
    }
    if (!ConfirmarCancelamento())
        return;
    Desabilitar();
    Limpar();
}

bool TfrmPadrao::ConfirmarCancelamento() const
{
    return TMensagens::Instancia().Perguntar(QStringLiteral("Deseja CANCELAR a digitação?"), QStringLiteral("Cancelar"),
                                             TMensagens::TIcone::Pergunta);
}

void TfrmPadrao::ValidarAcesso()
{
    if (!UsuarioTemFuncao(vgUsuario, vgCodigoFuncao))
        GerarErro(QStringLiteral("Acesso não permitido!\rVocê não tem permissão de acesso para esta função."));
}

std::shared_ptr<TUsuario> TfrmPadrao::SolicitarAutorizacao()
{
    const auto& solicitar = TContextoAplicacao::Instancia().SolicitarUsuario;
    return solicitar ? solicitar() : nullptr;
}

int TfrmPadrao::ValidarPermissao(int pCodigoFuncao)
{
    if (UsuarioTemFuncao(vgUsuario, pCodigoFuncao))
        return vgUsuario->Codigo();
    int autorizador = 0;
    if (TMensagens::Instancia().Perguntar(QStringLiteral("Função não permitida!\rVocê não tem permissão para executar essa "
                                                         "função.\rDeseja solicitar autorização de outro usuário?"),
                                          QString(), TMensagens::TIcone::Erro)) {
        const std::shared_ptr<TUsuario> outro = SolicitarAutorizacao();
        // An inactive user's password does not authorise anything.
        if (outro && !outro->Inativo() && UsuarioTemFuncao(outro.get(), pCodigoFuncao))
            autorizador = outro->Codigo();
    }
    if (autorizador == 0)
        GerarErro(QStringLiteral("Operação cancelada!\rUsuário sem permissão."));
    return autorizador;
}

void TfrmPadrao::DefinirAtalhos(const QList<TAtalhos>& atalhos)
{
    vgAtalhos = atalhos;
    emit AtalhosAlterados();
    const auto& habilitar = TContextoAplicacao::Instancia().HabilitarAtalhos;
    if (habilitar)
        habilitar(this);
}

QString TfrmPadrao::PegarParametro(const QString& pNome) const
{
    return TParametro::PegarParametro(pNome);
}

void TfrmPadrao::ExecutarRelatorio(const QString& nome, int destino, const QString& arquivoPdf, bool pdf)
{
    // The project is closed after every run, whatever happened.
    TProjetoRelatorio& projeto = TProjetoRelatorio::Instancia();
    const auto fechar = qScopeGuard([&projeto] { projeto.Fechar(); });
    projeto.DefinirParametro(QStringLiteral("Modulo"), QString::fromUtf8(TInicializacao::NomeAplicacao));
    projeto.DefinirParametro(QStringLiteral("Versao"), VersaoArquivo());
    projeto.DefinirParametro(QStringLiteral("Usuario"),
                             vgUsuario ? QStringLiteral("%1 - %2").arg(vgUsuario->Codigo()).arg(vgUsuario->Nome())
                                       : QString());
    if (pdf)
        projeto.ExecutarPdf(nome, arquivoPdf);
    else
        projeto.Executar(nome, destino, this);
}

TfrmAguarde* TfrmPadrao::AguardeAtual()
{
    return gAguarde.data();
}

void TfrmPadrao::MostrarAguarde()
{
    if (gAguarde)
        return;
    // Disabling a window drops its keyboard focus; when it comes back the
    // frame would hand the keyboard, and with it the active child, to the
    // first window in its tab order. The operator's window and field are
    // noted to be given back.
    vgFocoAnterior = QApplication::focusWidget();
    vgJanelaAtiva = QApplication::activeWindow();
    vgFilhaAtiva.clear();
    if (vgJanelaAtiva)
        if (auto* area = vgJanelaAtiva->findChild<QMdiArea*>())
            vgFilhaAtiva = area->activeSubWindow();
    vgWindowList.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isEnabled()) {
            vgWindowList << w;
            w->setEnabled(false);
        }
    gAguarde = new TfrmAguarde();
    gAguarde->setAttribute(Qt::WA_DeleteOnClose);
    // The keyboard stays with the operator's window: what he types during
    // the operation is kept for it, and no key is left addressed to the wait
    // window when it goes.
    gAguarde->setAttribute(Qt::WA_ShowWithoutActivating);
    gOcupadoAguarde.emplace(gAguarde.data());
    gAguarde->show();
    QApplication::processEvents();
}

void TfrmPadrao::AtualizarAguarde(const QString& mensagem)
{
    if (!gAguarde)
        return;
    gAguarde->Mensagem(mensagem);
    QApplication::processEvents();
}

void TfrmPadrao::FecharAguarde()
{
    for (const QPointer<QWidget>& w : std::as_const(vgWindowList))
        if (w)
            w->setEnabled(true);
    vgWindowList.clear();
    if (gAguarde)
        gAguarde->close();
    gAguarde.clear();
    if (vgFilhaAtiva && vgFilhaAtiva->mdiArea())
        vgFilhaAtiva->mdiArea()->setActiveSubWindow(vgFilhaAtiva);
    if (vgFocoAnterior && vgFocoAnterior->isEnabled())
        vgFocoAnterior->setFocus(Qt::OtherFocusReason);
    if (vgJanelaAtiva && vgJanelaAtiva->isVisible()) {
        vgJanelaAtiva->activateWindow();
        TTeclasAntecipadas::AguardarAtivacao(vgJanelaAtiva);
    }
    gOcupadoAguarde.reset();
    vgFocoAnterior.clear();
    vgJanelaAtiva.clear();
    vgFilhaAtiva.clear();
}

void TfrmPadrao::AoSairDoCampo(QWidget* campo, std::function<void()> reacao)
{
    new TSaidaCampo(campo, std::move(reacao));
}

void TfrmPadrao::PreenchimentoObrigatorio(QLineEdit* campo)
{
    campo->setProperty(kObrigatorio, true);
}

void TfrmPadrao::FocarSelecionado(QLineEdit* campo)
{
    FocarSelecionado(static_cast<QWidget*>(campo));
}

void TfrmPadrao::FocarSelecionado(QWidget* campo)
{
    if (TSaidaCampo* saida = TSaidaCampo::De(campo))
        saida->Devolver();
    else
        FocarESelecionar(campo);
}

TCampoACorrigir::TCampoACorrigir(QWidget* campo) : FCampo(campo), FExcecoes(std::uncaught_exceptions()) {}

TCampoACorrigir::~TCampoACorrigir()
{
    // Left by an exception: the action was refused. Nothing may leave a
    // destructor while the refusal is on its way to its box.
    if (std::uncaught_exceptions() > FExcecoes) {
        try {
            Focar();
        } catch (...) {
        }
    }
}

TCampoACorrigir& TCampoACorrigir::operator=(QWidget* campo)
{
    FCampo = campo;
    return *this;
}

void TCampoACorrigir::Focar() const
{
    if (FCampo && FCampo->isEnabled() && FCampo->isVisibleTo(FCampo->window()))
        TfrmPadrao::FocarSelecionado(FCampo.data());
}

bool TfrmPadrao::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(alvo, evento);
    auto* w = qobject_cast<QWidget*>(alvo);
    if (!w || (w != this && !isAncestorOf(w)))
        return QDialog::eventFilter(alvo, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        // A focused button still answers Enter; anywhere else Enter moves on,
        // as the scanners end every read with it.
        if (qobject_cast<QAbstractButton*>(w))
            return false;
        if (VazioObrigatorio(w))
            return true;
        SairDoCampo(w, [this] { focusNextChild(); });
        return true;
    }
    const bool tab = tecla->key() == Qt::Key_Tab && !(tecla->modifiers() & ~Qt::ShiftModifier);
    if (tab || tecla->key() == Qt::Key_Backtab) {
        if (!TSaidaCampo::De(w))
            return QDialog::eventFilter(alvo, evento);
        const bool avancar = tecla->key() == Qt::Key_Tab && !(tecla->modifiers() & Qt::ShiftModifier);
        SairDoCampo(w, [this, avancar] { focusNextPrevChild(avancar); });
        return true;
    }
    if (tecla->key() == Qt::Key_Escape && !vgHabilitado) {
        close();
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

void TfrmPadrao::reject()
{
    // Esc during data entry does not throw the typing away.
    if (vgHabilitado)
        return;
    QDialog::reject();
}

void TfrmPadrao::SairDoCampo(QWidget* campo, const std::function<void()>& mover)
{
    TSaidaCampo* saida = campo->hasFocus() ? TSaidaCampo::De(campo) : nullptr;
    if (saida)
        saida->SairPeloTeclado(mover);
    else
        mover();
}

void TfrmPadrao::closeEvent(QCloseEvent* evento)
{
    // Data being typed keeps the window, and with it everything it holds.
    if (vgHabilitado) {
        evento->ignore();
        RecusarFechamento();
        return;
    }
    QDialog::closeEvent(evento);
    if (evento->isAccepted())
        LimparVariaveis();
}

QString TfrmPadrao::MotivoEmEdicao() const
{
    return QStringLiteral("A janela \"") + windowTitle() +
           QStringLiteral("\" está em edição!\rSalve ou cancele a digitação antes de fechá-la.");
}

void TfrmPadrao::RecusarFechamento() const
{
    TMensagens::Instancia().Mostrar(MotivoEmEdicao(), QStringLiteral("Atenção"), TMensagens::TIcone::Aviso);
}
