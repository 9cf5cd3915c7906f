#include "app/uFrmLogin.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmUsuarioPesquisar.h"
#include "app/uInicializacao.h"
#include "app/uTeclasAntecipadas.h"
#include "app/uMensagens.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uTUsuario.h"

#include <QApplication>
#include <QFormLayout>
#include <QGraphicsColorizeEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QString TfrmLogin::EnderecoFabricante;

namespace {
// $BBGGRR 5905985 of the login's panel.
const QColor kCorPainel(0x41, 0x1e, 0x5a);

QToolButton* BotaoImagem(QWidget* pai, const char* nome, QStyle::StandardPixmap imagem, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(pai->style()->standardIcon(imagem));
    b->setIconSize(QSize(40, 40));
    b->setAutoRaise(true);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString NomeSistemaOperacional()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Windows");
#else
    QString nome = QSysInfo::kernelType();
    if (!nome.isEmpty())
        nome[0] = nome[0].toUpper();
    return nome;
#endif
}
}  // namespace

TfrmLogin::TfrmLogin(QWidget* parent) : TfrmPadrao(QStringLiteral("TfrmLogin"), parent)
{
    setWindowTitle(QStringLiteral("K7 WMS"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, kCorPainel);
    setPalette(fundo);

    // Left: the logo panel, in the login's own colour whatever the style.
    auto* painelLogo = new QWidget(this);
    painelLogo->setAutoFillBackground(true);
    painelLogo->setPalette(fundo);
    auto* titulo = new QLabel(QStringLiteral("Duvo WMS"), painelLogo);
    QFont fonte = titulo->font();
    fonte.setPointSize(26);
    fonte.setBold(true);
    titulo->setFont(fonte);
    titulo->setStyleSheet(QStringLiteral("color: white;"));
    auto* logo = new QVBoxLayout(painelLogo);
    logo->addStretch();
    logo->addWidget(titulo, 0, Qt::AlignCenter);
    logo->addStretch();

    // Right: code, password, the two image buttons and the identity lines.
    auto* painelAcesso = new QWidget(this);
    painelAcesso->setAutoFillBackground(true);
    painelAcesso->setPalette(QApplication::palette());
    edtCodigo = new QLineEdit(painelAcesso);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    DefinirLeitura(edtCodigo, TLeitura::Usuario);
    btnPesquisar = new QToolButton(painelAcesso);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setText(QStringLiteral("..."));
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    LblUsuario = new QLabel(painelAcesso);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    edtSenha = new QLineEdit(painelAcesso);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    DefinirLeitura(edtSenha, TLeitura::Senha);
    ImgBtnOk = BotaoImagem(painelAcesso, "ImgBtnOk", QStyle::SP_DialogApplyButton, QStringLiteral("Acessar"));
    ImgBtnCancelar = BotaoImagem(painelAcesso, "ImgBtnCancelar", QStyle::SP_DialogCloseButton, QStringLiteral("Sair"));
    LblApplication = new QLabel(painelAcesso);
    LblApplication->setObjectName(QStringLiteral("LblApplication"));
    LblVersao = new QLabel(painelAcesso);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    LblServidor = new QLabel(painelAcesso);
    LblServidor->setObjectName(QStringLiteral("LblServidor"));

    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtCodigo, 1);
    codigo->addWidget(btnPesquisar);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), codigo);
    campos->addRow(QString(), LblUsuario);
    campos->addRow(QStringLiteral("Senha"), edtSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ImgBtnOk);
    botoes->addWidget(ImgBtnCancelar);
    auto* acesso = new QVBoxLayout(painelAcesso);
    acesso->addLayout(campos);
    acesso->addLayout(botoes);
    acesso->addStretch();
    acesso->addWidget(LblApplication);
    acesso->addWidget(LblVersao);
    acesso->addWidget(LblServidor);

    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(painelLogo, 2);
    principal->addWidget(painelAcesso, 3);
    resize(620, 320);

    Colorir(ImgBtnOk, false);
    Colorir(ImgBtnCancelar, false);
    LblApplication->setText(QStringLiteral("Aplicação: ") + QString::fromUtf8(TInicializacao::NomeAplicacao));
    LblVersao->setText(QStringLiteral("Versão: ") + VersaoArquivo() + u' ' + NomeSistemaOperacional() + u' '
                       + QString::number(QSysInfo::WordSize) + u' ' + QStringLiteral(" bits"));
    // What server this station talks to is information only: the login must
    // stay usable without it.
    try {
        LblServidor->setText(TMensagens::ParaExibicao(TUsuario::ServerBD()));
    } catch (const std::exception& e) {
        RegistrarLogErro(u'[' + NomeClasse() + QStringLiteral("] ") + MensagemDe(e));
    }

    connect(ImgBtnOk, &QToolButton::clicked, this, [this] { Protegido([this] { Acessar(); }); });
    connect(ImgBtnCancelar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnPesquisar, &QToolButton::clicked, this, [this] { Protegido([this] { PesquisarUsuario(); }); });
    // The loaded user belongs to the code as it was typed: once the code
    // changes he is let go, and OK loads the code shown.
    connect(edtCodigo, &QLineEdit::textChanged, this, [this] {
        LiberarUsuario();
        LblUsuario->clear();
    });
    AoSairDoCampo(edtCodigo, [this] {
        if (!edtCodigo->text().isEmpty())
            CarregarUsuario();
    });
}

TfrmLogin::~TfrmLogin()
{
    vgUsuario = nullptr;
}

void TfrmLogin::Colorir(QToolButton* botao, bool colorido)
{
    // Grey while idle, in colour under the mouse or while logging in.
    auto* efeito = new QGraphicsColorizeEffect(botao);
    efeito->setColor(Qt::gray);
    efeito->setStrength(1.0);
    efeito->setEnabled(!colorido);
    botao->setGraphicsEffect(efeito);
    if (botao == ImgBtnOk)
        FAcessoColorido = colorido;
}

void TfrmLogin::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    edtCodigo->setFocus(Qt::OtherFocusReason);
}

void TfrmLogin::LiberarUsuario()
{
    tmpUsuario.reset();
    vgUsuario = nullptr;
}

void TfrmLogin::CarregarUsuario()
{
    LiberarUsuario();
    bool numero = false;
    const int codigo = edtCodigo->text().trimmed().toInt(&numero);
    if (!numero) {
        edtCodigo->clear();
        edtCodigo->setFocus();
        GerarErro(QStringLiteral("Código inválido!"));
    }
    tmpUsuario = TUsuario::PegarUsuario(codigo);
    vgUsuario = tmpUsuario.get();
    LblUsuario->setText(tmpUsuario->Nome());
}

void TfrmLogin::PesquisarUsuario()
{
    TfrmUsuarioPesquisar pesquisa(this);
    if (pesquisa.exec() == QDialog::Accepted)
        edtCodigo->setText(pesquisa.ValorSelecionado(QStringLiteral("cdUsuario")));
}

void TfrmLogin::Acessar()
{
    AcessarCom(edtSenha->text());
}

void TfrmLogin::AcessarAposPausa()
{
    // The password is the one typed when Enter was pressed. The window takes
    // no keys or clicks during the pause: what the operator types meanwhile
    // reaches it only afterwards, and never the password being checked.
    const QString senha = edtSenha->text();
    Colorir(ImgBtnOk, true);
    // Busy until the window closes: what is typed meanwhile is for the main
    // window that comes next (or, refused, for the login again).
    FOcupado.emplace();
    try {
        TTeclasAntecipadas::Pausar(PausaEnterMs);
        AcessarCom(senha);
    } catch (...) {
        FOcupado.reset();
        throw;
    }
}

void TfrmLogin::AcessarCom(const QString& senha)
{
    // The user shown was loaded when his code was typed; another station may
    // have deactivated him since, so OK reads him again. A code that is
    // refused is selected, for the next code to replace it.
    try {
        CarregarUsuario();
    } catch (...) {
        edtCodigo->setFocus(Qt::OtherFocusReason);
        edtCodigo->selectAll();
        throw;
    }
    try {
        tmpUsuario->ValidarAcesso(vgCodigoModulo, senha);
        TLoggerSingleton& log = TLoggerSingleton::ObterInstancia();
        log.RegistrarLog(QString(39, u'*'), llInfo);
        log.RegistrarLog(tmpUsuario->Nome() + QStringLiteral(" iniciou a aplicação."), llInfo);
        Notificar();
    } catch (const std::exception& e) {
        edtSenha->clear();
        Colorir(ImgBtnOk, false);
        LiberarUsuario();
        GerarErro(MensagemDe(e));
    }
    accept();
}

void TfrmLogin::Notificar() const
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    static QPointer<QSystemTrayIcon> icone;
    if (!icone) {
        icone = new QSystemTrayIcon(qApp);
        icone->setIcon(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                           : QApplication::windowIcon());
        icone->setToolTip(QStringLiteral("Duvo WMS"));
    }
    QString corpo = tmpUsuario->Nome() + u'\r' + QStringLiteral("Seja Bem Vindo!!!");
    if (!EnderecoFabricante.isEmpty())
        corpo += u'\r' + EnderecoFabricante;
    icone->show();
    icone->showMessage(QString::fromUtf8(TInicializacao::NomeAplicacao) + QStringLiteral("  -  Duvo WMS"),
                       TMensagens::ParaExibicao(corpo), QSystemTrayIcon::Information);
    QTimer::singleShot(15000, icone.data(), &QSystemTrayIcon::hide);
}

std::unique_ptr<TUsuario> TfrmLogin::TomarUsuario()
{
    vgUsuario = nullptr;
    return std::move(tmpUsuario);
}

bool TfrmLogin::eventFilter(QObject* alvo, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if ((tipo == QEvent::Enter || tipo == QEvent::Leave) && (alvo == ImgBtnOk || alvo == ImgBtnCancelar)) {
        Colorir(static_cast<QToolButton*>(alvo), tipo == QEvent::Enter);
        return false;
    }
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
        return QDialog::eventFilter(alvo, evento);
    auto* w = qobject_cast<QWidget*>(alvo);
    if (!w || (w != this && !isAncestorOf(w)))
        return QDialog::eventFilter(alvo, evento);

    // The login has its own keys: none of the base window's Enter and Esc.
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (alvo == edtCodigo) {
        if (tipo == QEvent::KeyRelease)
            LblUsuario->clear();
        else if (enter && !edtCodigo->text().isEmpty())
            edtSenha->setFocus(Qt::TabFocusReason);
    } else if (alvo == edtSenha && enter && tipo == QEvent::KeyRelease) {
        if (!edtCodigo->text().isEmpty() && !edtSenha->text().isEmpty())
            Protegido([this] { AcessarAposPausa(); });
        return true;
    }
    if (tipo == QEvent::KeyPress && (enter || tecla == Qt::Key_Escape))
        return true;
    return QDialog::eventFilter(alvo, evento);
}

std::unique_ptr<TUsuario> TfrmLogin::Executar(int pCodigoModulo, QWidget* parent)
{
    std::unique_ptr<TfrmLogin> dialogo(TfrmPadrao::Criar<TfrmLogin>(parent));
    // The previous user is being let go by the caller: the login knows only
    // the user it loads itself.
    dialogo->LiberarUsuario();
    dialogo->SetCodigoModulo(pCodigoModulo);
    const int resultado = dialogo->exec();
    // Keys typed into the login while it ended still wait in the window
    // system, addressed to it: taken before it goes, they reach the next window.
    TTeclasAntecipadas::Recolher();
    if (resultado != QDialog::Accepted)
        return nullptr;
    return dialogo->TomarUsuario();
}
