#include "core/uErro.h"
#include "core/uIniFile.h"
#include "reports/labels/uTImpressora.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kFalha = QStringLiteral(
    "[TImpressora] Falha ao imprimir etiqueta!\rVerifique as configurações da estação em:\r\rConfigurar \\ Estação");

// A label with the same lines in every language, to look at the printer's framing alone.
class EtiquetaTeste : public TEtiqueta {
public:
    explicit EtiquetaTeste(QStringList linhas) : TEtiqueta(QStringLiteral("EtiquetaTeste")), FLinhas(std::move(linhas)) {}

protected:
    QStringList ComandosDataMax() const override { return FLinhas; }
    QStringList ComandosZebraEPL2() const override { return FLinhas; }
    QStringList ComandosZebraZPL2() const override { return FLinhas; }

private:
    QStringList FLinhas;
};

QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ImpressoraTeste : public ::testing::Test {
protected:
    QString CriarPorta(const QByteArray& conteudo = QByteArray())
    {
        FPasta.Escrever(QStringLiteral("Etiqueta.PRN"), conteudo);
        return FPasta.Arquivo(QStringLiteral("Etiqueta.PRN"));
    }

    PastaTeste FPasta;
    std::vector<int> FEsperas;
};

TEST_F(ImpressoraTeste, CadaLinhaComCrLfEUmaLinhaVaziaNoFim)
{
    TImpressora impressora(imZebraEPL2, CriarPorta());
    impressora.DefinirEspera([this](int ms) { FEsperas.push_back(ms); });
    impressora.Imprimir(EtiquetaTeste({QStringLiteral("A"), QStringLiteral("B\r"), QString()}));
    EXPECT_EQ(Ler(impressora.Porta()), QByteArray("A\r\nB\r\r\n\r\n\r\n"));
    EXPECT_EQ(FEsperas, std::vector<int>{500});
}

TEST_F(ImpressoraTeste, TextoEmWindows1252)
{
    TImpressora impressora(imDataMax, CriarPorta());
    impressora.DefinirEspera([](int) {});
    impressora.Imprimir(EtiquetaTeste({QStringLiteral("Ç ã €"), QStringLiteral("Ω")}));
    EXPECT_EQ(Ler(impressora.Porta()), QByteArray("\xC7 \xE3 \x80\r\n?\r\n\r\n"));
}

TEST_F(ImpressoraTeste, DezCopiasSaoDezEnviosSeparados)
{
    // A port that names an ordinary file keeps only the last copy: each copy
    // opens the port afresh and empties it first.
    const QString porta = CriarPorta("conteudo anterior que nao deve sobrar");
    TImpressora impressora(imZebraZPL2, porta);
    int copias = 0;
    impressora.DefinirEspera([&](int ms) {
        EXPECT_EQ(ms, 500);
        EXPECT_EQ(Ler(porta), QByteArray("^XA\r\n^XZ\r\n\r\n"));
        ++copias;
    });
    const EtiquetaTeste etiqueta({QStringLiteral("^XA"), QStringLiteral("^XZ")});
    for (int i = 0; i < 10; ++i)
        impressora.Imprimir(etiqueta);
    EXPECT_EQ(copias, 10);
    EXPECT_EQ(Ler(porta), QByteArray("^XA\r\n^XZ\r\n\r\n"));
}

TEST_F(ImpressoraTeste, PortaQueNaoAbreDaFalhaDeImpressaoSemCriarArquivo)
{
    const QString inexistente = FPasta.Arquivo(QStringLiteral("LPT1"));
    const QString cases[] = {
        inexistente,                                            // a mistyped port
        FPasta.Caminho(),                                       // a folder
        FPasta.Arquivo(QStringLiteral("sem/pasta/porta.prn")),  // a path that leads nowhere
        QString(),                                              // no port at all
    };
    for (const QString& porta : cases) {
        TImpressora impressora(imZebraEPL2, porta);
        impressora.DefinirEspera([this](int ms) { FEsperas.push_back(ms); });
        try {
            impressora.Imprimir(EtiquetaTeste({QStringLiteral("N")}));
            ADD_FAILURE() << "impressão aceita na porta " << porta.toStdString();
        } catch (const EErro& e) {
            EXPECT_EQ(e.Mensagem(), kFalha) << porta.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(inexistente));
    EXPECT_TRUE(FEsperas.empty());
}

TEST(Impressora, NomesDePortaDoDosViramDispositivos)
{
    const struct {
        const char* porta;
        const char* caminho;
    } casos[] = {
        {"LPT1", "/dev/usb/lp0"},
        {"LPT2", "/dev/usb/lp1"},
        {"lpt1", "/dev/usb/lp0"},
        {"LPT1:", "/dev/usb/lp0"},
        {"COM1", "/dev/ttyS0"},
        {"COM3", "/dev/ttyS2"},
        {"LPT0", "LPT0"},
        {"LPT1X", "LPT1X"},
        {"/tmp/Etiquetas/Zebra.PRN", "/tmp/Etiquetas/Zebra.PRN"},
        {"\\\\SERVIDOR\\ZEBRA", "\\\\SERVIDOR\\ZEBRA"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TImpressora::CaminhoDispositivo(QLatin1String(c.porta)), QLatin1String(c.caminho)) << c.porta;
}

TEST(Impressora, ConfiguracaoDaEstacao)
{
    PastaTeste pasta;
    {
        const auto padrao = TImpressora::CarregarDaEstacao();
        EXPECT_EQ(padrao->Modelo(), imDataMax);
        EXPECT_EQ(padrao->Porta(), QStringLiteral("LPT1"));
    }
    pasta.Escrever(QStringLiteral("z7uzu.ini"), "[Log]\r\nLevel=INFO\r\n[estacao]\r\nImpressora=2\r\nPorta=COM3\r\n");
    const auto impressora = TImpressora::CarregarDaEstacao();
    EXPECT_EQ(impressora->Modelo(), imZebraZPL2);
    EXPECT_EQ(impressora->Porta(), QStringLiteral("COM3"));
}

TEST_F(ImpressoraTeste, ModeloForaDaListaNaoEnviaNada)
{
    const QString porta = CriarPorta("anterior");
    FPasta.Escrever(QStringLiteral("Z7UZU.ini"), "[ESTACAO]\nImpressora=5\nPorta=" + porta.toUtf8() + "\n");
    const auto impressora = TImpressora::CarregarDaEstacao();
    impressora->DefinirEspera([](int) {});
    EXPECT_THROW(impressora->Imprimir(EtiquetaTeste({QStringLiteral("N")})), EErro);
    EXPECT_EQ(Ler(porta), QByteArray("anterior"));
}

}  // namespace
