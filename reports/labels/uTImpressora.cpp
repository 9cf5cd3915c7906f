#include "reports/labels/uTImpressora.h"

#include "core/platform/uPastaPrograma.h"
#include "core/uCp1252.h"
#include "core/uDestinoGravacao.h"
#include "core/uIniFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kMensagemFalha = QStringLiteral(
    "Falha ao imprimir etiqueta!\rVerifique as configurações da estação em:\r\rConfigurar \\ Estação");

const QLatin1String kFimLinha("\r\n");

QString TextoErrno(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

void EsperaReal(int ms)
{
    // In the program the pause keeps answering: windows paint, and the wait
    // window's stop button can be pressed between two labels.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QEventLoop laco;
        QTimer::singleShot(ms, &laco, &QEventLoop::quit);
        laco.exec();
        return;
    }
    QThread::msleep(static_cast<unsigned long>(ms));
}
}  // namespace

TImpressora::TImpressora() : TImpressora(imDataMax, QStringLiteral("LPT1")) {}

TImpressora::TImpressora(TImpressoraModelo pModelo, QString pPorta)
    : TPadrao(QStringLiteral("TImpressora")), FModelo(pModelo), FPorta(std::move(pPorta)), FEspera(EsperaReal)
{
}

std::unique_ptr<TImpressora> TImpressora::CarregarDaEstacao()
{
    auto impressora = std::make_unique<TImpressora>();
    impressora->LerConfiguracao(TIniFile(TPastaPrograma::Arquivo(QStringLiteral("Z7UZU.ini"))));
    return impressora;
}

void TImpressora::LerConfiguracao(const TIniFile& ini)
{
    FModelo = static_cast<TImpressoraModelo>(
        ini.ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("Impressora"), imDataMax));
    FPorta = ini.ReadString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QStringLiteral("LPT1"));
}

void TImpressora::DefinirEspera(TEspera pEspera)
{
    FEspera = pEspera ? std::move(pEspera) : TEspera(EsperaReal);
}

QString TImpressora::CaminhoDispositivo(const QString& pPorta)
{
    // DOS device names, with or without the colon, in any case.
    static const QRegularExpression re(QStringLiteral("^(LPT|COM)([1-9][0-9]{0,2}):?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(pPorta);
    if (!m.hasMatch())
        return pPorta;
    const int n = m.captured(2).toInt() - 1;
    if (m.captured(1).compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("/dev/usb/lp%1").arg(n);
    return QStringLiteral("/dev/ttyS%1").arg(n);
}

QByteArray TImpressora::Bytes(const TEtiqueta& pEtiqueta) const
{
    const QStringList linhas = pEtiqueta.Comandos(FModelo);
    QString texto;
    for (const QString& l : linhas)
        texto += l + kFimLinha;
    texto += kFimLinha;
    return Cp1252::Codificar(texto);
}

void TImpressora::Imprimir(const TEtiqueta& pEtiqueta) const
{
    const QByteArray dados = Bytes(pEtiqueta);
    Enviar(CaminhoDispositivo(FPorta), dados);
    FEspera(kEsperaEntreCopiasMs);
}

void TImpressora::FalhaImpressao(const QString& caminho, const QString& motivo) const
{
    RegistrarErro(QStringLiteral("Porta \"%1\" (%2): %3").arg(FPorta, caminho, motivo));
    GerarErro(kMensagemFalha);
}

void TImpressora::Enviar(const QString& caminho, const QByteArray& dados) const
{
    if (caminho.isEmpty())
        FalhaImpressao(caminho, QStringLiteral("porta não informada"));
    // A port that names a database is refused before it is even opened.
    if (const QString recusa = TDestinoGravacao::Recusa(caminho); !recusa.isEmpty()) {
        RegistrarErro(QStringLiteral("Porta \"%1\" (%2): %3").arg(FPorta, caminho, recusa));
        GerarErro(QStringLiteral("Falha ao imprimir etiqueta!\rA porta \"%1\" não é uma impressora: %2\r"
                                 "Verifique as configurações da estação em:\r\rConfigurar \\ Estação")
                      .arg(FPorta, recusa));
    }

    // Never O_CREAT: a mistyped port must fail, not leave the labels in a new
    // file while the operator is told they were printed. Opening without
    // blocking keeps a serial port without carrier from hanging the station;
    // the writes themselves block as usual.
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        FalhaImpressao(caminho, TextoErrno(errno));

    auto falhar = [&](int erro) {
        ::close(fd);
        FalhaImpressao(caminho, TextoErrno(erro));
    };

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        falhar(errno);
    // A port that names an ordinary file holds exactly the last label sent.
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)
        falhar(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        falhar(errno);

    const char* p = dados.constData();
    qsizetype resta = dados.size();
    while (resta > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(resta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falhar(errno);
        }
        if (n == 0)
            falhar(EIO);
        p += n;
        resta -= n;
    }
    if (::close(fd) != 0)
        FalhaImpressao(caminho, TextoErrno(errno));
}
