#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// ---- Storage addresses -------------------------------------------------------

// One address in its three forms: as shown, its mask and as stored.
struct CasoEndereco {
    const char* exibido;
    const char* mascara;
    const char* codigo;
};

const CasoEndereco kEnderecos[] = {
    {"A.02.03", "L.99.99;0;_", "010203"},
    {"Z.10.20.30", "L.99.99.99;0;_", "26102030"},
    {"B.01.02.03", "L.99.99.99;0;_", "02010203"},
    {"12.345.678", "99.999.999;0;_", "12345678"},
};

TEST(FuncoesEndereco, CodigoEExibicaoNosDoisSentidos)
{
    for (const CasoEndereco& c : kEnderecos) {
        EXPECT_EQ(EnderecoParaCodigo(U(c.exibido)), U(c.codigo)) << c.exibido;
        EXPECT_EQ(AplicarMascaraEndereco(U(c.codigo), U(c.mascara)), U(c.exibido)) << c.codigo;
    }
}

TEST(FuncoesEndereco, AplicarMascara)
{
    struct Caso {
        const char* codigo;
        const char* mascara;
        const char* esperado;
    };
    const Caso casos[] = {
        {"010203", "", "010203"},
        {"010203", "   ", "010203"},
        {"", "L.99.99;0;_", ""},
        {"  ", "L.99.99;0;_", "  "},
        // a letter pair 99 shows as "99" and pushes the rest one position on
        {"990203", "L.99.99;0;_", "9.90.203"},
        // a code shorter than the mask: nothing read past its end, blanks shown
        {"0102", "L.99.99;0;_", "A.02.  "},
        {"0", "L.99.99;0;_", "0.  .  "},
        // a mask without fields has no positions to collect
        {"010203", "L.99.99", " .  .  "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AplicarMascaraEndereco(U(c.codigo), U(c.mascara)), U(c.esperado)) << c.codigo << " " << c.mascara;
}

TEST(FuncoesEndereco, ParDeLetraQueNaoENumeroLevantaErro)
{
    try {
        AplicarMascaraEndereco(U("XY0203"), U("L.99.99;0;_"));
        FAIL() << "sem erro";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), U("'XY' is not a valid integer value"));
    }
}

TEST(FuncoesEndereco, EnderecoParaCodigo)
{
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"a.1.2", "0112"},      {"12.A", "12A"},  {" b.10.20 ", "021020"}, {"12.34", "1234"},
        {"AA.1", "01011"},      {"A.B.1", "01B1"}, {"", ""},               {"   ", ""},
        {"...", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EnderecoParaCodigo(U(c.texto)), U(c.esperado)) << c.texto;
}

// ---- Passwords ---------------------------------------------------------------

TEST(FuncoesSenha, EmbaralharEOSeuProprioInverso)
{
    const QString textos[] = {QString(), U("senha"), U("3"), U("846"), U("Ação É ü"), U("€ 20 ½"),
                              QString(QChar(0)) + U("x")};
    for (const QString& t : textos) {
        EXPECT_EQ(EmbaralharTexto(EmbaralharTexto(t)), t) << t.toStdString();
        EXPECT_EQ(SenhaDoBanco(SenhaParaBanco(t)), t) << t.toStdString();
        EXPECT_EQ(SenhaParaBanco(t).size(), t.size() * 2);
    }
}

TEST(FuncoesSenha, ValoresConhecidos)
{
    EXPECT_EQ(EmbaralharTexto(U("3")), QString(QChar(0)));
    EXPECT_EQ(SenhaParaBanco(U("846")), QByteArray("\x0b\x00\x07\x00\x05\x00", 6));
    EXPECT_EQ(SenhaDoBanco(QByteArray("\x0b\x00\x07\x00\x05\x00", 6)), U("846"));
    // a character beyond Latin-1 keeps its high byte
    EXPECT_EQ(SenhaParaBanco(U("€")), QByteArray("\x9f\x20", 2));
}

// ---- The program -------------------------------------------------------------

TEST(FuncoesVersao, FormatoDaVersaoDoArquivo)
{
    struct Caso {
        const char* versao;
        const char* esperado;
    };
    const Caso casos[] = {
        {"4.11.38.1", "4.11.38.1"}, {"1.0.0", "1.0.0.0"}, {"1.250.0.999", "1.50.0.9"}, {"", "0.0.0.0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatarVersaoArquivo(U(c.versao)), U(c.esperado)) << c.versao;
    EXPECT_TRUE(QRegularExpression(U("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersaoArquivo()).hasMatch())
        << VersaoArquivo().toStdString();
}

// ---- Text filters ------------------------------------------------------------

TEST(FuncoesFiltros, TextoFiltrado)
{
    using Filtro = QString (*)(const QString&);
    struct Caso {
        Filtro filtro;
        QString entrada;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {SomenteNumeros, U("a1b2-3,4"), "1234"},
        {SomenteNumeros, U("12") + QChar(0) + U("34"), "1234"},
        {ExtrairDigitos, U("12") + QChar(0) + U("34"), "12"},
        {ExtrairDigitos, U("x7y8"), "78"},
        {SomenteAlfanumericos, U("Ação-12 b"), "Ao12b"},
        {RemoverEspacos, U(" 12 34\t\r\n"), "1234"},
        {RemoverEspacos, U("\x01 A\tB \x02"), "A\tB"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.filtro(c.entrada), U(c.esperado)) << c.entrada.toStdString();
}

TEST(FuncoesFiltros, TeclaNumerica)
{
    const std::pair<char16_t, bool> casos[] = {
        {u'7', true}, {u'0', true}, {u'\b', true}, {u'a', false}, {u',', false}, {u'-', false}, {u' ', false},
    };
    for (const auto& [tecla, aceita] : casos) {
        QChar k(tecla);
        ValidarTeclaNumerica(k);
        EXPECT_EQ(k, aceita ? QChar(tecla) : QChar()) << int(tecla);
    }
}

TEST(FuncoesFiltros, CuringaSeVazio)
{
    const std::pair<const char*, const char*> casos[] = {
        {"   ", "%"}, {"", "%"}, {" ab ", "ab"}, {"a%", "a%"},
    };
    for (const auto& [entrada, esperado] : casos) {
        QString t = U(entrada);
        CuringaSeVazio(t);
        EXPECT_EQ(t, U(esperado)) << entrada;
    }
}

// ---- Dates -------------------------------------------------------------------

class FuncoesData : public ::testing::Test {
protected:
    void SetUp() override { Hoje(QDate(2025, 6, 15)); }
    void TearDown() override { TRelogio::Reiniciar(); }
    static void Hoje(QDate d)
    {
        TRelogio::DefinirFonte([d] { return QDateTime(d, QTime(10, 0)); });
    }
};

TEST_F(FuncoesData, TextosValidos)
{
    struct Caso {
        const char* texto;
        QDate esperada;
    };
    const Caso casos[] = {
        {"15/06/2025", QDate(2025, 6, 15)},
        {" 01/02/2024 ", QDate(2024, 2, 1)},
        {"1/2/24", QDate(2024, 2, 1)},
        {"01/02/  24", QDate(2024, 2, 1)},
        // two-digit years: 50 years back to 49 ahead of this year
        {"01/02/74", QDate(2074, 2, 1)},
        {"01/02/75", QDate(1975, 2, 1)},
        {"31/12/99", QDate(1999, 12, 31)},
        {"29/02/00", QDate(2000, 2, 29)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConverterData(U(c.texto), U("Data")), c.esperada) << c.texto;
}

TEST_F(FuncoesData, TextoInvalidoLevantaErroComORotulo)
{
    const char* textos[] = {"", "  /  /    ", "31/02/2024", "ab/cd/efgh", "01-02-2024",
                            "01/02/2024/1", "1/2/20245", "01/13/2024", "00/01/2024",
                            // a year of one or three digits: a date cut short, not one to guess
                            "30/04/2", "30/04/202",
                            // day and month alone: the year is not guessed
                            "5/3", "30/04", "30/04/"};
    for (const char* t : textos) {
        try {
            ConverterData(U(t), U("Data Inicial"));
            ADD_FAILURE() << "aceitou " << t;
        } catch (const EErro& e) {
            EXPECT_EQ(e.Mensagem(), U("Data Inicial inválida!")) << t;
        }
    }
}

TEST_F(FuncoesData, JanelaDoAnoAcompanhaOHoje)
{
    Hoje(QDate(2060, 1, 1));
    EXPECT_EQ(AnoComSeculo(10), 2010);
    EXPECT_EQ(AnoComSeculo(9), 2109);
    EXPECT_EQ(TextoParaData(U("01/01/27")), QDate(2027, 1, 1));
}

// ---- Durations ---------------------------------------------------------------

TEST(FuncoesDuracao, FormatarIntervalo)
{
    const QDateTime a(QDate(2025, 1, 1), QTime(8, 0));
    struct Caso {
        qint64 ms;
        bool dias;
        const char* esperado;
    };
    const qint64 s = 1000;
    const Caso casos[] = {
        {(86400 + 2 * 3600 + 3 * 60 + 4) * s, true, "1d 02:03:04"},
        {(86400 + 2 * 3600 + 3 * 60 + 4) * s, false, "26:03:04"},
        {0, true, "00:00:00"},
        {0, false, "00:00:00"},
        {100 * 3600 * s, false, "100:00:00"},
        {100 * 3600 * s, true, "4d 04:00:00"},
        {23 * 3600 * s, true, "23:00:00"},
        {59 * s + 999, false, "00:00:59"},
        {-(3600 + 1) * s, false, "01:00:01"},  // order does not matter
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatarIntervalo(c.dias, a, a.addMSecs(c.ms)), U(c.esperado)) << c.ms;
    EXPECT_EQ(FormatarIntervalo(true, QDateTime(), a), U("--"));
}

TEST(FuncoesDuracao, CalcularQtdPorHora)
{
    struct Caso {
        int quantidade;
        const char* decorrido;
        int esperado;
    };
    const Caso casos[] = {
        {120, "00:30:00", 240},
        {100, "100:00:00", 1},
        {7, "00:00:07", 3600},
        {48, "1d 00:00:00", 2},
        {10, "1d 00:00:00", 0},
        {50, "1d 01:00:00", 2},
        // no elapsed time (or none readable): no rate instead of a division by zero
        {100, "00:00:00", 0},
        {5, "--", 0},
        {5, "", 0},
        {1000000, "00:00:01", std::numeric_limits<int>::max()},
        // so many days that the seconds pass the 64-bit range: the elapsed
        // time stops at the top (no rate), it does not wrap to 61,184 s
        {100, "213503982334602d 00:00:00", 0},
        {100, "9223372036854775807d 9223372036854775807:00:00", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CalcularQtdPorHora(c.quantidade, U(c.decorrido)), c.esperado) << c.decorrido;
}

TEST(FuncoesDuracao, SegundosETextoNosDoisSentidos)
{
    const std::pair<qint64, const char*> casos[] = {
        {90061, "1d 01:01:01h"},
        {19800, "05:30:00h"},
        {0, "00:00:00h"},
        {86400, "1d 00:00:00h"},
        // beyond 32 bits: a wait measured over many thousand days
        {45000LL * 86400 + 59, "45000d 00:00:59h"},
        // the ends of the range, where a duration read from text stops
        {std::numeric_limits<qint64>::max(), "106751991167300d 15:30:07h"},
    };
    for (const auto& [segundos, texto] : casos) {
        EXPECT_EQ(SegundosParaTexto(segundos), U(texto));
        EXPECT_EQ(TextoParaSegundos(U(texto)), segundos) << texto;
    }
}

TEST(FuncoesDuracao, OMenorValorLidoAindaViraTexto)
{
    const qint64 menor = TextoParaSegundos(QStringLiteral("-213503982334602d 00:00:00h"));
    ASSERT_EQ(menor, std::numeric_limits<qint64>::min());
    EXPECT_EQ(SegundosParaTexto(menor), QStringLiteral("-106751991167300d 15:30:08h"));
}

TEST(FuncoesDuracao, TextoParaSegundosLeOsTextosDoIntervalo)
{
    const std::pair<const char*, qint64> casos[] = {
        {"1d 02:03:04h", 93784},
        {"26:03:04", 26 * 3600 + 3 * 60 + 4},
        {"--", 0},
        {"xd 01:00:00h", 3600},
        {"ab:cd:ef", 0},
        // past the 64-bit range the count stops at its ends instead of wrapping
        {"213503982334602d 00:00:00h", std::numeric_limits<qint64>::max()},
        {"-213503982334602d 00:00:00h", std::numeric_limits<qint64>::min()},
        {"9223372036854775807d 99:99:99", std::numeric_limits<qint64>::max()},
    };
    for (const auto& [texto, segundos] : casos)
        EXPECT_EQ(TextoParaSegundos(U(texto)), segundos) << texto;
}

// ---- Colours -----------------------------------------------------------------

TEST(FuncoesCor, MediaDaBaseComOSorteio)
{
    struct Caso {
        quint32 base;
        std::vector<int> sorteados;
        const char* esperado;
    };
    const Caso casos[] = {
        {0x800000, {10, 20, 30}, "5, 10, 79"},  // navy: blue byte 128
        {0x0000FF, {0, 0, 0}, "127, 0, 0"},
        {0xFFFFFF, {255, 255, 255}, "255, 255, 255"},
        {0x123456, {1, 2, 3}, "43, 27, 10"},
    };
    for (const Caso& c : casos) {
        size_t i = 0;
        std::vector<int> limites;
        const QString cor = CorAleatoria(c.base, [&](int limite) {
            limites.push_back(limite);
            return c.sorteados[i++];
        });
        EXPECT_EQ(cor, U(c.esperado));
        EXPECT_EQ(limites, std::vector<int>(3, 256));
    }
}

TEST(FuncoesCor, SemGeradorFicaEntreABaseEOBranco)
{
    for (int vez = 0; vez < 20; ++vez) {
        const QStringList partes = CorAleatoria(0x800000).split(U(", "));
        ASSERT_EQ(partes.size(), 3);
        EXPECT_LE(partes[0].toInt(), 127);
        EXPECT_LE(partes[1].toInt(), 127);
        EXPECT_GE(partes[2].toInt(), 64);
        EXPECT_LE(partes[2].toInt(), 191);
    }
}

}  // namespace
