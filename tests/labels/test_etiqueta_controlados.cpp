#include "core/uErro.h"
#include "reports/labels/uTEtiquetaControlados.h"
#include "reports/labels/uTImpressora.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kProduto = QStringLiteral("ANALGÉSICO 500MG 20 COMPRIMIDOS");

QByteArray Bytes(TImpressoraModelo modelo, const TEtiquetaControlados& e)
{
    return TImpressora(modelo, QStringLiteral("LPT1")).Bytes(e);
}

TEtiquetaControlados UmaEtiqueta(int avanco)
{
    TEtiquetaControlados e(TColunasControlados{});
    e.Adicionar(1004, kProduto, QStringLiteral("AN26K02"));
    e.SetAvanco(avanco);
    return e;
}

}  // namespace

// One label at the first position, positions converted from tenths of a
// millimetre to dots of the 300 dpi head (3 -> 4, 80 -> 94, column 15 -> 18);
// the second line and the barcode start under the 20-dot line above them
// (26, 48) and the barcode keeps its foot at 28 + 50 -> 92; text in
// Windows-1252, the code page each stream declares (EPL2's page A, ZPL's 27).
TEST(EtiquetaControlados, Epl2ByteABytes)
{
    const QByteArray esperado =
        "N\r\n"
        "I8,A,001\r\n"
        "D10\r\n"
        "A18,4,0,1,1,1,N,\"1004 ANALG\xC9SICO 500MG\"\r\n"
        "A18,26,0,1,1,1,N,\"20 COMPRIMIDOS\"\r\n"
        "B18,48,0,1,1,2,44,N,\"AN26K02\"\r\n"
        "A18,94,0,3,1,1,N,\"AN26K02\"\r\n"
        "P1\r\n"
        "\r\n";
    EXPECT_EQ(Bytes(imZebraEPL2, UmaEtiqueta(0)), esperado);
    // EPL2 has no feed command: the advance changes nothing.
    EXPECT_EQ(Bytes(imZebraEPL2, UmaEtiqueta(5)), esperado);
}

TEST(EtiquetaControlados, Zpl2ByteABytes)
{
    const QByteArray esperado =
        "~SD10\r\n"
        "^XA\r\n"
        "^CI27\r\n"
        "^MCY\r\n"
        "^LH0,0\r\n"
        "^FO18,4^A0N,20,12^FD1004 ANALG\xC9SICO 500MG^FS\r\n"
        "^FO18,26^A0N,20,12^FD20 COMPRIMIDOS^FS\r\n"
        "^FO18,48^BY1,2.0,44^BCN,44,N,N,N^FDAN26K02^FS\r\n"
        "^FO18,94^A0N,36,20^FDAN26K02^FS\r\n"
        "^PQ1\r\n"
        "^PF6\r\n"
        "^XZ\r\n"
        "\r\n";
    EXPECT_EQ(Bytes(imZebraZPL2, UmaEtiqueta(5)), esperado);
    QByteArray semAvanco = esperado;
    semAvanco.replace("^PF6\r\n", "");
    EXPECT_EQ(Bytes(imZebraZPL2, UmaEtiqueta(0)), semAvanco);
}

// Each position starts at its base column plus the station's offset:
// 15 + ColIni1, 265 + ColIni2, 505 + ColIni3; a fourth label does not fit.
TEST(EtiquetaControlados, TresPosicoesComDeslocamento)
{
    struct Caso {
        TColunasControlados colunas;
        QStringList lotes;  // EPL2 lines of the lot text, position by position
    } casos[] = {
        {{0, 0, 0}, {"A18,94,0,3,1,1,N,\"L1\"", "A313,94,0,3,1,1,N,\"L2\"", "A596,94,0,3,1,1,N,\"L3\""}},
        {{0, 10, 0}, {"A18,94,0,3,1,1,N,\"L1\"", "A325,94,0,3,1,1,N,\"L2\"", "A596,94,0,3,1,1,N,\"L3\""}},
        {{-20, 0, 25}, {"A0,94,0,3,1,1,N,\"L1\"", "A313,94,0,3,1,1,N,\"L2\"", "A626,94,0,3,1,1,N,\"L3\""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.colunas.ColIni2);
        TEtiquetaControlados e(c.colunas);
        for (const char* lote : {"L1", "L2", "L3"})
            e.Adicionar(1, QStringLiteral("X"), QString::fromLatin1(lote));
        const QStringList epl = e.Comandos(imZebraEPL2);
        ASSERT_EQ(epl.size(), 3 + 3 * 4 + 1);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(epl[3 + p * 4 + 3], c.lotes[p]);
            // Every element of the label lies in the same column.
            const QString coluna = c.lotes[p].section(u',', 0, 0).mid(1);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(epl[3 + p * 4 + k].section(u',', 0, 0).mid(1), coluna);
        }
        EXPECT_TRUE(e.Cheia());
        EXPECT_THROW(e.Adicionar(1, QStringLiteral("X"), QStringLiteral("L4")), EErro);
    }
}

// "code name" goes on two lines of at most 23 characters, broken at blanks; a
// word longer than a line fills it; what passes the second line is not printed.
TEST(EtiquetaControlados, NomeEmDuasLinhasDe23QuebradasEntrePalavras)
{
    struct Caso {
        qint64 codigo;
        const char* nome;
        const char* linha1;
        const char* linha2;
    };
    const Caso casos[] = {
        {1004, "ANALGESICO 500MG 20 COMPRIMIDOS", "1004 ANALGESICO 500MG", "20 COMPRIMIDOS"},
        // No blank to break at: the word fills each line.
        {1004, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnop", "1004 ABCDEFGHIJKLMNOPQR",
         "STUVWXYZ0123456789abcde"},
        // A word ending right at the 23rd character stays on the first line.
        {12, "PARACETAMOL GOTAS XY 15ML", "12 PARACETAMOL GOTAS XY", "15ML"},
        // The second line also ends at a blank; the rest is not printed.
        {7, "DIPIRONA SODICA 500MG/ML SOLUCAO ORAL GOTAS FRASCO 20ML", "7 DIPIRONA SODICA", "500MG/ML SOLUCAO ORAL"},
        {7, "CURTO", "7 CURTO", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromLatin1(c.nome);
        EXPECT_EQ(TEtiquetaControlados::LinhaProduto(c.codigo, nome, 1).toStdString(), c.linha1);
        EXPECT_EQ(TEtiquetaControlados::LinhaProduto(c.codigo, nome, 2).toStdString(), c.linha2);
    }
    EXPECT_TRUE(TEtiquetaControlados::LoteImprimivel(QString(15, u'9')));
    EXPECT_FALSE(TEtiquetaControlados::LoteImprimivel(QString(16, u'9')));
}

// Values never end a command: quotes and backslashes escaped in EPL2,
// carets and tildes as hexadecimal under ^FH in ZPL, '>' doubled in a ZPL
// Code 128 field, control characters as blanks.
TEST(EtiquetaControlados, ValoresEscapados)
{
    TEtiquetaControlados e(TColunasControlados{});
    e.Adicionar(1, QStringLiteral("A\"B\\C^XZ~D_\rE"), QStringLiteral("L>1^"));
    const QStringList epl = e.Comandos(imZebraEPL2);
    EXPECT_EQ(epl[3], QStringLiteral("A18,4,0,1,1,1,N,\"1 A\\\"B\\\\C^XZ~D_ E\""));
    EXPECT_EQ(epl[5], QStringLiteral("B18,48,0,1,1,2,44,N,\"L>1^\""));
    const QStringList zpl = e.Comandos(imZebraZPL2);
    EXPECT_EQ(zpl[5], QStringLiteral("^FO18,4^A0N,20,12^FH^FD1 A\"B\\C_5EXZ_7ED_5F E^FS"));
    EXPECT_EQ(zpl[7], QStringLiteral("^FO18,48^BY1,2.0,44^BCN,44,N,N,N^FH^FDL><1_5E^FS"));
    EXPECT_EQ(zpl[8], QStringLiteral("^FO18,94^A0N,36,20^FH^FDL>1_5E^FS"));
}

namespace {
// What a printer draws for one command: the box it covers, in dots.
struct TCaixa {
    QRect Area;
    bool Barras = false;
    QString Dados;
};

// A Code 128 symbol's width in narrow bars at most (code set B): 11 modules
// per character, 11 for the start and the check character, 13 for the stop.
int LarguraCode128(const QString& dados)
{
    return 11 * int(dados.size()) + 35;
}

// The boxes of a strip's commands, read as the printer reads them. EPL2's
// resident fonts at 300 dpi are 12, 16, 20, 24 and 64 dots wide and 20, 28,
// 36, 44 and 96 dots tall, times their multipliers; a ZPL text is as tall and
// wide per character as its ^A0 says; a barcode as tall as its height and as
// wide as its symbol.
QList<TCaixa> Caixas(const QStringList& comandos, TImpressoraModelo modelo)
{
    static const int largura[] = {12, 16, 20, 24, 64};
    static const int altura[] = {20, 28, 36, 44, 96};
    static const QRegularExpression epl(QStringLiteral("^([AB])(\\d+),(\\d+),0,([^\"]*)\"(.*)\"$"));
    static const QRegularExpression zplTexto(QStringLiteral("^\\^FO(\\d+),(\\d+)\\^A0N,(\\d+),(\\d+)(?:\\^FH)?\\^FD(.*)\\^FS$"));
    static const QRegularExpression zplBarras(
        QStringLiteral("^\\^FO(\\d+),(\\d+)\\^BY(\\d+)[^^]*\\^BCN,(\\d+),N,N,N(?:\\^FH)?\\^FD(.*)\\^FS$"));
    QList<TCaixa> caixas;
    for (const QString& c : comandos) {
        if (modelo == imZebraEPL2) {
            const auto m = epl.match(c);
            if (!m.hasMatch())
                continue;
            const QStringList p = m.captured(4).split(u',');
            const int x = m.captured(2).toInt(), y = m.captured(3).toInt();
            if (m.captured(1) == u'B')
                caixas << TCaixa{QRect(x, y, p.value(1).toInt() * LarguraCode128(m.captured(5)), p.value(3).toInt()),
                                 true, m.captured(5)};
            else {
                const int fonte = p.value(0).toInt() - 1;
                caixas << TCaixa{QRect(x, y, largura[fonte] * p.value(1).toInt() * int(m.captured(5).size()),
                                       altura[fonte] * p.value(2).toInt()),
                                 false, m.captured(5)};
            }
        } else if (const auto t = zplTexto.match(c); t.hasMatch()) {
            caixas << TCaixa{QRect(t.captured(1).toInt(), t.captured(2).toInt(),
                                   t.captured(4).toInt() * int(t.captured(5).size()), t.captured(3).toInt()),
                             false, t.captured(5)};
        } else if (const auto b = zplBarras.match(c); b.hasMatch()) {
            caixas << TCaixa{QRect(b.captured(1).toInt(), b.captured(2).toInt(),
                                   b.captured(3).toInt() * LarguraCode128(b.captured(5)), b.captured(4).toInt()),
                             true, b.captured(5)};
        }
    }
    return caixas;
}
}  // namespace

// A full strip with names long enough for both lines and lots as long as the
// form lets through, read back from the commands: on every label the two text
// lines, the barcode and the lot number lie one under the other without
// touching, in both languages; no element of a label reaches into the next
// one (each label as wide as the narrower step between two labels' starts),
// and the lot number is printed whole.
TEST(EtiquetaControlados, LinhasNuncaSobrepoemUmaAOutraNemOCodigoDeBarras)
{
    for (const QString& lote : {QStringLiteral("LOTE12345678901"), QStringLiteral("WWWWWWWWWWWWWWW"),
                                QStringLiteral("12345678901234"), QStringLiteral("A")}) {
        TEtiquetaControlados faixa(TColunasControlados{});
        for (int i = 0; i < TEtiquetaControlados::kEtiquetasPorFaixa; ++i)
            faixa.Adicionar(7891234 + i, QStringLiteral("ACIDO-ACETILSALICILICO+CAFEINA+PARACETAMOL"), lote);
        for (const TImpressoraModelo modelo : {imZebraEPL2, imZebraZPL2}) {
            SCOPED_TRACE(lote.toStdString() + " " + std::to_string(int(modelo)));
            const QList<TCaixa> caixas = Caixas(faixa.Comandos(modelo), modelo);
            ASSERT_EQ(caixas.size(), 4 * TEtiquetaControlados::kEtiquetasPorFaixa);
            int largura = 1 << 30;
            for (int etq = 0; etq + 1 < TEtiquetaControlados::kEtiquetasPorFaixa; ++etq)
                largura = std::min(largura, caixas[(etq + 1) * 4].Area.left() - caixas[etq * 4].Area.left());
            for (int etq = 0; etq < TEtiquetaControlados::kEtiquetasPorFaixa; ++etq) {
                const QList<TCaixa> e = caixas.mid(etq * 4, 4);
                // Line 1, line 2, barcode, lot number, top to bottom.
                EXPECT_TRUE(e[2].Barras);
                for (int i = 0; i + 1 < e.size(); ++i)
                    EXPECT_LT(e[i].Area.bottom(), e[i + 1].Area.top()) << "elemento " << i << " da etiqueta " << etq;
                // Where the layout puts them, or under what is above them.
                EXPECT_EQ(e[0].Area.top(), TEtiquetaControlados::Pontos(3));
                EXPECT_EQ(e[2].Area.top() + e[2].Area.height(), TEtiquetaControlados::Pontos(28 + 50));
                EXPECT_EQ(e[3].Area.top(), TEtiquetaControlados::Pontos(80));
                EXPECT_GE(e[2].Area.height(), 30) << "código de barras legível";
                // Across, every element within its label, the lot whole.
                for (int i = 0; i < e.size(); ++i)
                    EXPECT_LT(e[i].Area.right(), e[0].Area.left() + largura)
                        << "elemento " << i << " da etiqueta " << etq << " entra na seguinte";
                EXPECT_EQ(e[2].Dados, lote);
                EXPECT_EQ(e[3].Dados, lote);
            }
        }
    }
}

// A lot longer than the label holds is refused before anything is sent.
TEST(EtiquetaControlados, LoteQueNaoCabeRecusado)
{
    TEtiquetaControlados faixa(TColunasControlados{});
    try {
        faixa.Adicionar(1004, kProduto, QString(16, u'8'));
        FAIL() << "lote de 16 aceito";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("[TEtiquetaControlados] O valor do campo Lote tem 16 caracteres e não cabe "
                                               "na etiqueta!\rA etiqueta não foi impressa."));
    }
    EXPECT_TRUE(faixa.Vazia());
}

TEST(EtiquetaControlados, DataMaxRecusada)
{
    try {
        UmaEtiqueta(0).Comandos(imDataMax);
        FAIL() << "a Datamax has no command set for these labels";
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("[TEtiquetaControlados] A impressora da estação (DataMax)")));
    }
}

// The blank strip: three texts of two blanks at ColIni1 + 3 and + 10, the
// last one twice as high.
TEST(EtiquetaControlados, FaixaEmBranco)
{
    TEtiquetaControlados salto(TColunasControlados{20, 0, 0});
    salto.AdicionarSalto();
    EXPECT_EQ(salto.Comandos(imZebraEPL2),
              (QStringList{"N", "I8,A,001", "D10", "A27,4,0,1,1,1,N,\"  \"", "A27,26,0,1,1,1,N,\"  \"",
                           "A35,94,0,1,1,2,N,\"  \"", "P1"}));
    EXPECT_EQ(salto.Comandos(imZebraZPL2)[7], QStringLiteral("^FO35,94^A0N,40,12^FD  ^FS"));
}

// ---- Laying rows out on strips ------------------------------------------------------

namespace {
struct Registro {
    QStringList eventos;
    int falharNoEnvio = 0;  // 1-based send that fails; 0 none

    TImpressaoControlados Impressao(TColunasControlados colunas = {})
    {
        return TImpressaoControlados(
            colunas,
            [this](const TEtiquetaControlados& f) {
                if (++envios == falharNoEnvio)
                    throw EErro(QStringLiteral("porta"));
                QStringList lotes;
                for (const QString& l : f.Comandos(imZebraEPL2))
                    if (l.startsWith(u'B'))
                        lotes << l.section(u'"', 1, 1);
                eventos << (f.Quantidade() == 0 ? QStringLiteral("salto") : lotes.join(u'+'))
                               + QStringLiteral("/%1").arg(f.Avanco());
            },
            [this](int i) { eventos << QStringLiteral("marca %1").arg(i); });
    }
    int envios = 0;
};

TImpressaoControlados::TLinha Linha(const char* lote, int quantidade)
{
    return {1004, kProduto, QString::fromLatin1(lote), quantidade};
}
}  // namespace

// A row of 4 fills a strip and starts the next; a row is marked only once
// its last label went out; a row without labels is marked when reached; the
// partial last strip goes with advance 5 and the blank strip once, at the end.
TEST(ImpressaoControlados, FaixasDeTresEMarcacaoDepoisDoEnvio)
{
    struct Caso {
        const char* nome;
        QList<TImpressaoControlados::TLinha> linhas;
        bool salto;
        QStringList eventos;
    } casos[] = {
        {"4 then 2 then 0",
         {Linha("A", 4), Linha("B", 2), Linha("C", 0)},
         true,
         {"A+A+A/0", "A+B+B/0", "marca 0", "marca 1", "marca 2", "salto/5"}},
        {"2 and 1 fill one strip", {Linha("A", 2), Linha("B", 1)}, false, {"A+A+B/0", "marca 0", "marca 1"}},
        {"last row leaves a partial strip",
         {Linha("A", 4)},
         false,
         {"A+A+A/0", "A/5", "marca 0"}},
        {"0 while labels wait", {Linha("A", 1), Linha("B", 0), Linha("C", 1)}, true,
         {"A+C/5", "marca 0", "marca 1", "marca 2", "salto/5"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Registro r;
        r.Impressao().Imprimir(c.linhas, c.salto);
        EXPECT_EQ(r.eventos, c.eventos);
    }
}

// A failing strip stops the print: rows whose labels all went out stay
// marked, the row whose label was in the failed strip is not, nothing more
// is sent (no blank strip).
TEST(ImpressaoControlados, FalhaNaoMarcaOQueNaoSaiu)
{
    Registro r;
    r.falharNoEnvio = 2;
    EXPECT_THROW(r.Impressao().Imprimir({Linha("A", 3), Linha("B", 2), Linha("C", 2)}, true), EErro);
    EXPECT_EQ(r.eventos, (QStringList{"A+A+A/0", "marca 0"}));
}

TEST(ImpressaoControlados, PortaPronta)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("porta.prn"), "x");
    EXPECT_TRUE(TImpressaoControlados::PortaPronta(pasta.Arquivo(QStringLiteral("porta.prn"))));
    const QString ausente = pasta.Arquivo(QStringLiteral("ausente.prn"));
    EXPECT_FALSE(TImpressaoControlados::PortaPronta(ausente));
    EXPECT_FALSE(QFileInfo::exists(ausente)) << "checking never creates a file";
    EXPECT_FALSE(TImpressaoControlados::PortaPronta(QString()));
}
