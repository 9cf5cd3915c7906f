#include "app/uFrmSobre.h"

#include "app/uInicializacao.h"
#include "core/platform/uPastaPrograma.h"
#include "core/uFuncoes.h"
#include "core/uIniFile.h"

#include <QDesktopServices>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The panel's colour, the frame's dark violet (red 65, green 30, blue 90).
const QColor kCorPainel(65, 30, 90);
}  // namespace

TfrmSobre::TfrmSobre(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    setFixedSize(460, 220);

    // Fixed colours: the visual style does not reach this window.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    setPalette(paleta);
    setAutoFillBackground(true);

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnlLogo"));
    painel->setFixedWidth(190);
    QPalette corPainel = painel->palette();
    corPainel.setColor(QPalette::Window, kCorPainel);
    corPainel.setColor(QPalette::WindowText, Qt::white);
    painel->setPalette(corPainel);
    painel->setAutoFillBackground(true);

    auto* imgLogo = new QLabel(painel);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    const QIcon icone = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon();
    imgLogo->setPixmap(icone.pixmap(64, 64));
    auto* lblTitulo = new QLabel(QStringLiteral("Duvo WMS"), painel);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont grande = lblTitulo->font();
    grande.setPointSize(20);
    grande.setBold(true);
    lblTitulo->setFont(grande);
    lblTitulo->setPalette(corPainel);
    auto* logo = new QVBoxLayout(painel);
    logo->addStretch();
    logo->addWidget(imgLogo);
    logo->addWidget(lblTitulo);
    logo->addStretch();

    lblModulo = new QLabel(QString::fromUtf8(TInicializacao::NomeAplicacao), this);
    lblModulo->setObjectName(QStringLiteral("lblModulo"));
    lblVersao = new QLabel(VersaoArquivo(), this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    auto* dados = new QFormLayout;
    dados->addRow(QStringLiteral("Módulo:"), lblModulo);
    dados->addRow(QStringLiteral("Versão:"), lblVersao);
    auto* direita = new QVBoxLayout;
    direita->addStretch();
    direita->addLayout(dados);
    direita->addStretch();

    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 12, 0);
    principal->addWidget(painel);
    principal->addSpacing(12);
    principal->addLayout(direita, 1);
}

TfrmSobre::~TfrmSobre() = default;

void TfrmSobre::Fechar()
{
    close();
}

void TfrmSobre::AbrirSite()
{
    const TIniFile ini(TPastaPrograma::Arquivo(QStringLiteral("Z7UZU.ini")));
    const QString endereco = ini.ReadString(QStringLiteral("Contato"), QStringLiteral("Endereco"), QString());
    if (!endereco.isEmpty())
        QDesktopServices::openUrl(QUrl(endereco));
}
