#include "reports/uFrmEnvioEmail.h"

#include "app/uCamposEdicao.h"
#include "app/uMensagens.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <thread>

namespace {
const TFormatoExportacao kFormatos[] = {TFormatoExportacao::PDF, TFormatoExportacao::Planilha,
                                        TFormatoExportacao::HTML, TFormatoExportacao::JPEG, TFormatoExportacao::CSV};
// The wait window of a sending: closes itself when the worker is done; closing
// it by hand (Esc, the title bar) asks the worker to stop, as "Cancelar" does.
class TFrmEnviandoEmail final : public QDialog {
public:
    TFrmEnviandoEmail(const QString& destino, std::atomic_bool& cancelar, QWidget* parent)
        : QDialog(parent), FCancelar(cancelar)
    {
        setObjectName(QStringLiteral("FrmEnviandoEmail"));
        setWindowTitle(QStringLiteral("Enviando e-mail"));
        setModal(true);
        LblMsg = new QLabel(QStringLiteral("Enviando e-mail para %1...").arg(destino), this);
        LblMsg->setObjectName(QStringLiteral("LblMsg"));
        BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
        BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(LblMsg);
        l->addWidget(BtnCancelar, 0, Qt::AlignHCenter);
        connect(BtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    }
    void Terminar()
    {
        FTerminado = true;
        QDialog::done(QDialog::Accepted);
    }
    void reject() override { Cancelar(); }
    void done(int r) override
    {
        if (FTerminado)
            QDialog::done(r);
        else
            Cancelar();
    }

private:
    void Cancelar()
    {
        FCancelar = true;
        BtnCancelar->setEnabled(false);
        LblMsg->setText(QStringLiteral("Cancelando o envio..."));
    }

    std::atomic_bool& FCancelar;
    QLabel* LblMsg;
    QPushButton* BtnCancelar;
    bool FTerminado = false;
};
}  // namespace

void EnviarEmailAguardando(const TConfiguracaoEmail& email, QWidget* parent)
{
    TEnvioEmail::Validar(email);
    const QByteArray mensagem = TEnvioEmail::MontarMensagem(email);
    std::atomic_bool cancelar{false};
    std::exception_ptr falha;
    TFrmEnviandoEmail espera(email.Destinatarios.join(QStringLiteral("; ")), cancelar, parent);
    std::thread fio([&] {
        try {
            TEnvioEmail::Transmitir(email, mensagem, &cancelar);
        } catch (...) {
            falha = std::current_exception();
        }
        QMetaObject::invokeMethod(&espera, [&espera] { espera.Terminar(); }, Qt::QueuedConnection);
    });
    espera.exec();
    fio.join();
    if (falha)
        std::rethrow_exception(falha);
}

TFrmEnvioEmail::TFrmEnvioEmail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEnvioEmail"));
    setWindowTitle(QStringLiteral("Enviar por E-mail"));
    auto* campos = new QFormLayout();
    auto linha = [&](const char* nome, const QString& rotulo, TLeitura leitura = TLeitura::Texto) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        DefinirLeitura(e, leitura);
        campos->addRow(rotulo, e);
        return e;
    };
    EdtServidor = linha("EdtServidor", QStringLiteral("Servidor SMTP"));
    EdtPorta = new QSpinBox(this);
    EdtPorta->setObjectName(QStringLiteral("EdtPorta"));
    DefinirLeitura(EdtPorta, TLeitura::Numero);
    EdtPorta->setRange(1, 65535);
    EdtPorta->setValue(25);
    campos->addRow(QStringLiteral("Porta"), EdtPorta);
    EdtUsuario = linha("EdtUsuario", QStringLiteral("Usuário"));
    EdtSenha = linha("EdtSenha", QStringLiteral("Senha"), TLeitura::Senha);
    EdtRemetente = linha("EdtRemetente", QStringLiteral("De"));
    EdtDestinatario = linha("EdtDestinatario", QStringLiteral("Para"));
    EdtAssunto = linha("EdtAssunto", QStringLiteral("Assunto"));
    CbFormato = new QComboBox(this);
    CbFormato->setObjectName(QStringLiteral("CbFormato"));
    for (TFormatoExportacao f : kFormatos)
        CbFormato->addItem(NomeExportacao(f));
    campos->addRow(QStringLiteral("Formato"), CbFormato);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Enviar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &TFrmEnvioEmail::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFrmEnvioEmail::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
}

void TFrmEnvioEmail::Carregar(const TConfiguracaoEmail& email, TFormatoExportacao formato)
{
    EdtServidor->setText(email.Servidor);
    EdtPorta->setValue(email.Porta);
    EdtUsuario->setText(email.Usuario);
    EdtSenha->setText(email.Senha);
    EdtRemetente->setText(email.Remetente);
    EdtDestinatario->setText(email.Destinatarios.join(QStringLiteral("; ")));
    EdtAssunto->setText(email.Assunto);
    for (int i = 0; i < int(std::size(kFormatos)); ++i)
        if (kFormatos[i] == formato)
            CbFormato->setCurrentIndex(i);
}

TConfiguracaoEmail TFrmEnvioEmail::Configuracao() const
{
    TConfiguracaoEmail c;
    c.Servidor = EdtServidor->text().trimmed();
    c.Porta = EdtPorta->value();
    c.Usuario = EdtUsuario->text().trimmed();
    c.Senha = EdtSenha->text();
    c.Remetente = EdtRemetente->text().trimmed();
    c.Destinatarios = TEnvioEmail::SepararDestinatarios(EdtDestinatario->text());
    c.Assunto = EdtAssunto->text();
    return c;
}

TFormatoExportacao TFrmEnvioEmail::Formato() const
{
    const int i = CbFormato->currentIndex();
    return i >= 0 && i < int(std::size(kFormatos)) ? kFormatos[i] : TFormatoExportacao::PDF;
}

void TFrmEnvioEmail::accept()
{
    const TConfiguracaoEmail c = Configuracao();
    QLineEdit* falta = c.Servidor.isEmpty()       ? EdtServidor
                       : c.Remetente.isEmpty()    ? EdtRemetente
                       : c.Destinatarios.isEmpty() ? EdtDestinatario
                                                   : nullptr;
    if (falta) {
        TMensagens::Instancia().Aviso(falta == EdtServidor     ? QStringLiteral("Informe o servidor SMTP.")
                                      : falta == EdtRemetente ? QStringLiteral("Informe o remetente do e-mail.")
                                                              : QStringLiteral("Informe o destinatário do e-mail."));
        falta->setFocus();
        return;
    }
    QDialog::accept();
}

bool TFrmEnvioEmail::Solicitar(TConfiguracaoEmail& email, TFormatoExportacao& formato, QWidget* parent)
{
    TFrmEnvioEmail dlg(parent);
    QString nomeFormato;
    const TConfiguracaoEmail salva = TEnvioEmail::LerConfiguracao(&nomeFormato);
    TFormatoExportacao formatoSalvo = TFormatoExportacao::PDF;
    for (TFormatoExportacao f : kFormatos)
        if (NomeExportacao(f) == nomeFormato)
            formatoSalvo = f;
    dlg.Carregar(salva, formatoSalvo);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    email = dlg.Configuracao();
    formato = dlg.Formato();
    TEnvioEmail::SalvarConfiguracao(email, NomeExportacao(formato));
    return true;
}
