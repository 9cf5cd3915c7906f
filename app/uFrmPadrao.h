#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class TUsuario;
class TImpressora;
class THistorico;
class TfrmAguarde;
class QLineEdit;
class QMdiSubWindow;

// The toolbar actions a window may enable.
enum TAtalhos : quint8 { aNovo = 0, aSalvar, aCancelar, aExcluir, aPesquisar, aImprimir, aExportar };

// Base of every module window and of the dialogs that need the logged-in
// user. It holds the fixed save, delete and cancel flows, the permission
// checks, the toolbar actions the window allows, the wait window and the
// dock's keyboard convention (Enter moves on, Esc closes a window that is not
// being edited). Descendants override the steps.
//
// Descendants are created through Criar<T>(...), which runs the creation
// steps after the descendant's constructor, so that overridden steps apply.
class TfrmPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPadrao(const QString& nomeClasse, QWidget* parent = nullptr);
    ~TfrmPadrao() override;

    template <typename T, typename... A>
    static T* Criar(A&&... args)
    {
        T* f = new T(std::forward<A>(args)...);
        f->FormCreate();
        return f;
    }

    const QString& NomeClasse() const { return FNomeClasse; }
    int CodigoFuncao() const { return vgCodigoFuncao; }
    bool EmEdicao() const { return vgHabilitado; }
    const QList<TAtalhos>& Atalhos() const { return vgAtalhos; }
    bool Permite(TAtalhos a) const { return vgAtalhos.contains(a); }

    // Fixed flows.
    void Salvar();
    void Excluir();
    void ValidarAcesso();
    int ValidarPermissao(int pCodigoFuncao);
    std::shared_ptr<TUsuario> SolicitarAutorizacao();

    // Public steps, driven by the toolbar.
    virtual void Novo();
    virtual void Cancelar();
    virtual void Pesquisar() {}
    virtual void Imprimir() {}
    virtual void Exportar() {}

    QString PegarParametro(const QString& pNome) const;
    void RegistrarInfo(const QString& mensagem) const;
    [[noreturn]] void GerarErro(const QString& mensagem) const;
    // Runs a report of the report project by name: destino 1 to the preview,
    // any other to the printer; with pdf, into arquivoPdf without a dialog.
    // The parameters Modulo, Versao and Usuario are set for the run, and the
    // project is closed after it.
    void ExecutarRelatorio(const QString& nome, int destino, const QString& arquivoPdf, bool pdf);

    // One wait window for the whole program.
    void MostrarAguarde();
    void AtualizarAguarde(const QString& mensagem);
    void FecharAguarde();
    static TfrmAguarde* AguardeAtual();

    THistorico* Historico() const { return vgHistorico.get(); }
    TUsuario* Usuario() const { return vgUsuario; }

    // A field's "left" reaction: runs when the operator leaves the field for
    // another control of the window (Enter, Tab, a click, a shortcut), not
    // when the focus leaves for a popup (a combo list, a calendar), the menu
    // bar or another window, nor when the program moves it. Leaving by Enter
    // or Tab runs it before the focus moves; a reaction that puts the cursor
    // back in its own field (FocarSelecionado) keeps the entry there. A reaction that refuses (raises) keeps
    // the cursor in the field with its text selected, also when the operator
    // clicked another field of the same window.
    static void AoSairDoCampo(QWidget* campo, std::function<void()> reacao);

    // A field that must be filled before the entry goes on: Enter on it while
    // it is empty (no letter or digit typed) keeps the cursor there. Scanners
    // set to end a read with CR LF send two Enters, and the second must not
    // carry the next read into the field after.
    static void PreenchimentoObrigatorio(QLineEdit* campo);

    // The field takes the cursor with its whole text selected, so that the
    // next read of the scanner replaces it (a refused value, a code left on
    // screen); on a window that a box has left inactive, once it is back.
    static void FocarSelecionado(QLineEdit* campo);
    // The same for any control: a list takes the cursor as it is.
    static void FocarSelecionado(QWidget* campo);

    // Why a window in edit mode does not close (shown when its close is refused).
    QString MotivoEmEdicao() const;

signals:
    void AtalhosAlterados();

protected:
    // Creation: context from the main window, browse mode, "Form aberto.".
    void FormCreate();

    virtual void PrepararHistorico();
    virtual void Desabilitar() { vgHabilitado = false; }
    virtual void ExcluirRegistro() {}
    virtual void Habilitar() { vgHabilitado = true; }
    virtual void Limpar() {}
    virtual void LimparVariaveis();
    virtual void SalvarRegistro() {}

    void DefinirAtalhos(const QList<TAtalhos>& atalhos);
    // "Deseja CANCELAR a digitação?": true when the operator lets the typing go.
    bool ConfirmarCancelamento() const;

    bool eventFilter(QObject* alvo, QEvent* evento) override;
    // Refused while in edit mode (the user is told why); the window's
    // variables are freed only once the close is accepted.
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

    int vgCodigoFuncao = 0;
    TUsuario* vgUsuario = nullptr;
    std::unique_ptr<THistorico> vgHistorico;
    TImpressora* vgImpressora = nullptr;
    QString vgNomeComputador;
    QString vgPath;
    bool vgHabilitado = false;
    QList<TAtalhos> vgAtalhos;

private:
    void SairDoCampo(QWidget* campo, const std::function<void()>& mover);
    void RecusarFechamento() const;

    QString FNomeClasse;
    QList<QPointer<QWidget>> vgWindowList;
    // Where the operator was when the wait window opened.
    QPointer<QWidget> vgFocoAnterior;
    QPointer<QWidget> vgJanelaAtiva;
    QPointer<QMdiSubWindow> vgFilhaAtiva;
};

// The refusal path of an action the operator confirms (Inserir, Salvar, OK):
// the field he is to change when the action is refused. The action names it
// before each of its checks (`corrigir = edtQtdLote;`); when the action is
// refused (it ends by an exception, shown or silent), that field takes the
// keyboard with its whole text selected, never the button that was pressed,
// so that the next read of the scanner replaces the refused text instead of
// its Enter pressing the button again. A field disabled or hidden by then
// takes nothing; no field named, nothing moves.
class TCampoACorrigir {
public:
    explicit TCampoACorrigir(QWidget* campo = nullptr);
    ~TCampoACorrigir();
    TCampoACorrigir(const TCampoACorrigir&) = delete;
    TCampoACorrigir& operator=(const TCampoACorrigir&) = delete;

    TCampoACorrigir& operator=(QWidget* campo);
    QWidget* Campo() const { return FCampo.data(); }
    // A refusal that ends the action without an exception (the operator
    // answered No): the field takes the keyboard now.
    void Focar() const;

private:
    QPointer<QWidget> FCampo;
    int FExcecoes;
};

// Whether a user holds a function code (profile and personal grants).
bool UsuarioTemFuncao(const TUsuario* usuario, int codigo);
