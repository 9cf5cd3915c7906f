#pragma once
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class TfrmPadrao;
class TImpressora;
class TUsuario;

// The program's frame: every module window opens inside it. It owns the
// logged-in user and the station label printer and hands them to every window
// it creates, runs the login when first shown and on every change of user,
// records the running version in the module table, shows version, server, user
// and a clock in its status bar, carries the toolbar whose buttons act on the
// active module window, and the menu that opens every module (one window per
// menu entry).
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // Creates a menu entry's window. A module window (TfrmPadrao) should be
    // made with TfrmPadrao::Criar<T>() so that its creation steps run.
    using TFabricaJanela = std::function<QWidget*(TfrmPrincipal&)>;

    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The program's main window, or null before it exists.
    static TfrmPrincipal* Instancia();

    TUsuario* Usuario() const { return vgUsuario.get(); }
    TImpressora* Impressora() const { return vgImpressora.get(); }
    QString vgNomeComputador;
    QString vgPath;
    int vgCodigoModulo = 5;
    // The report project found at creation (empty when there is none).
    QString vgArquivoRelatorios;
    QString vgArquivoAjuda;

    // True when the last save was started from the controlled-product save
    // button; the check-in save reads it.
    bool BtnAuthorized = false;
    // Which receipts the automatic-movement report lists: every type (True,
    // the divergence report) or only those moving stock to the picking address.
    bool RelDivergencia = false;

    // Toolbar buttons. BtnAuthSNGPC stays hidden unless the check-in form shows it.
    QAction* BtnNovo = nullptr;
    QAction* BtnSalvar = nullptr;
    QAction* BtnAuthSNGPC = nullptr;
    QAction* BtnCancelar = nullptr;
    QAction* BtnExcluir = nullptr;
    QAction* BtnPesquisar = nullptr;
    QAction* BtnImprimir = nullptr;
    QAction* BtnExportar = nullptr;
    QAction* BtnLogin = nullptr;
    QAction* BtnContato = nullptr;
    QAction* BtnSair = nullptr;
    // Keyboard shortcuts of the whole frame; each acts only while its button
    // is enabled (cancel whenever a module window is active).
    QAction* actNovo = nullptr;
    QAction* actSalvar = nullptr;
    QAction* actCancelar = nullptr;
    QAction* actExcluir = nullptr;
    QAction* actPesquisar = nullptr;
    QAction* actImprimir = nullptr;
    QAction* actExportar = nullptr;

    QMdiArea* AreaMdi() const { return FMdi; }
    // The active module window, or null when the active child is none or
    // another kind of window.
    TfrmPadrao* FormAtivo() const;
    // Enables the action buttons from the active module window's actions.
    void HabilitarAtalhos();

    // The login: replaces the user; a cancelled login ends the program. The
    // module version is recorded in both cases.
    void EfetuarLogin();
    void AtualizarVersaoModulo(int pCodigoModulo, const QString& pVersao);
    // Closes every child window, then logs in again; a window that refuses to
    // close (data being typed) keeps the current user, and the refusal says which.
    void AlterarUsuario();

    // Shows a window as a child of the frame (one frame per window); the
    // child is freed when it closes.
    QMdiSubWindow* MostrarNoMdi(QWidget* janela);
    // Shows a window of its own, outside the frame (the printed-report
    // windows); it is freed when it closes.
    void MostrarSolta(QWidget* janela);

    // ---- Menu -------------------------------------------------------------
    // Runs the menu entry of that object name: creates its window unless one
    // is open, tests the window's function code when the entry has one, shows
    // it. A refused window is freed and the error raised again. Returns the
    // window shown (null for modal entries or an entry without a window yet).
    QWidget* AbrirMenu(const QString& pNome);
    // The window an entry keeps while it is open.
    QWidget* JanelaDoMenu(const QString& pNome) const;
    QAction* AcaoMenu(const QString& pNome) const;
    // Plugs a window into an entry (and enables it).
    void DefinirFabrica(const QString& pNome, TFabricaJanela pFabrica);
    // The product form, also opened by the check-in form.
    QWidget* Produto2Click();

    QString TextoPainel(int pPainel) const;
    void AtualizarRelogio();

    // The dialogs the login runs; tests replace them. The login returns the
    // user who logged in, or null when it was cancelled; the password change
    // returns false when the user chose to quit rather than change it.
    std::function<std::unique_ptr<TUsuario>(int pCodigoModulo)> DialogoLogin;
    std::function<bool()> DialogoAlterarSenha;
    // The menu's password change; ends the program when the user chose to quit.
    void AlterarSenha();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    struct TItemMenu;

    void CriarAcoes();
    void CriarBarraStatus();
    void CriarMenu();
    void LocalizarArquivoRelatorios();
    void CarregarImpressora();
    void PreencherPaineis();
    void EncerrarSemPergunta();
    // Closes the report windows shown outside the frame; returns one that
    // stayed open, or null.
    QWidget* FecharJanelasSoltas();
    bool OperacaoEmAndamento() const;
    void AbrirAjuda();
    void AbrirContato();

    // Runs a step of the active module window while its button is enabled.
    void Acionar(QAction* pBotao, const std::function<void(TfrmPadrao&)>& pPasso);
    void AcionarSalvar(bool pControlado);

    TItemMenu* Item(const QString& pNome) const;
    QWidget* Abrir(TItemMenu& pItem);

    std::unique_ptr<TUsuario> vgUsuario;
    std::unique_ptr<TImpressora> vgImpressora;
    QMdiArea* FMdi = nullptr;
    QIcon FIconeJanela;
    QLabel* FPainel[4] = {};
    QTimer* Timer1 = nullptr;
    QList<QAction*> FBotoesAcao;
    std::vector<std::unique_ptr<TItemMenu>> FItens;
    bool FLoginFeito = false;
    bool FSairSemPergunta = false;
    bool FDestruindo = false;
};
