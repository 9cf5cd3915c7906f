#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

// The README's first walk, read as a newcomer reads it: every reading its
// table offers (each barcode of a row, with the row's boxes and units) must
// give the row's count through the program's own rules — the barcode fills
// "Qt. Unid." with its quantity, the boxes count the product's box size —
// and the rows together must give the invoice, or the walk ends on
// "Produtos com Divergência!".
namespace {
struct TLinhaPasseio {
    QString texto;            // the row as written, for the messages
    qint64 produto = 0;
    QStringList leituras;     // the barcodes offered
    QString lote;             // "lot **X**"
    QDate vencimento;         // "expiry **dd/mm/yy**"
    int caixas = 0;
    int unidades = 0;
    bool unidadesComoPreenchidas = false;  // "N, as filled": left as the barcode filled them
    int contagem = 0;
};

QStringList Celulas(const QString& linha)
{
    QStringList c = linha.trimmed().split(QLatin1Char('|'));
    if (c.size() >= 2) {
        c.removeFirst();
        c.removeLast();
    }
    for (QString& s : c)
        s = s.trimmed();
    return c;
}

int Numero(const QString& texto)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\d+")).match(texto);
    return m.hasMatch() ? m.captured(0).toInt() : -1;
}

// The walk's receipt and its table, from the README beside the sources.
QList<TLinhaPasseio> LerPasseio(int& entrada)
{
    QFile f(QStringLiteral(WMS_README));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QRegularExpression inicio(QStringLiteral("Receipt (\\d+), read by read:"));
    QList<TLinhaPasseio> tabela;
    bool dentro = false;
    for (const QString& linha : linhas) {
        if (!dentro) {
            const QRegularExpressionMatch m = inicio.match(linha);
            if (m.hasMatch()) {
                entrada = m.captured(1).toInt();
                dentro = true;
            }
            continue;
        }
        if (linha.trimmed().isEmpty() && !tabela.isEmpty())
            break;
        if (!linha.trimmed().startsWith(QLatin1Char('|')))
            continue;
        const QStringList c = Celulas(linha);
        if (c.size() != 6 || c[0].startsWith(QLatin1String("Product")) || c[0].startsWith(QLatin1String("---")))
            continue;
        TLinhaPasseio l;
        l.texto = linha.trimmed();
        l.produto = Numero(c[0]);
        auto leituras = QRegularExpression(QStringLiteral("\\b\\d{8,14}\\b")).globalMatch(c[1]);
        while (leituras.hasNext())
            l.leituras << leituras.next().captured(0);
        const QRegularExpressionMatch lote = QRegularExpression(QStringLiteral("lot \\*\\*([^*]+)\\*\\*")).match(c[2]);
        if (lote.hasMatch())
            l.lote = lote.captured(1);
        const QRegularExpressionMatch venc =
            QRegularExpression(QStringLiteral("expiry \\*\\*(\\d\\d/\\d\\d/\\d\\d)\\*\\*")).match(c[2]);
        if (venc.hasMatch())
            l.vencimento = QDate::fromString(venc.captured(1), QStringLiteral("dd/MM/yy")).addYears(100);
        l.caixas = Numero(c[3]);
        l.unidades = Numero(c[4]);
        l.unidadesComoPreenchidas = c[4].contains(QLatin1String("as filled"));
        l.contagem = Numero(c[5]);
        tabela << l;
    }
    return tabela;
}
}  // namespace

class PasseioReadmeTeste : public BancoTeste {};

TEST_P(PasseioReadmeTeste, CadaLeituraOferecidaDaAContagemEAEntradaFechaComANota)
{
    int codigoEntrada = 0;
    const QList<TLinhaPasseio> tabela = LerPasseio(codigoEntrada);
    ASSERT_FALSE(tabela.isEmpty()) << "a tabela do primeiro passeio não foi encontrada em " << WMS_README;

    QHash<qint64, int> porProduto;
    QHash<QString, int> porLote;  // "product/lot name"
    for (const TLinhaPasseio& l : tabela) {
        SCOPED_TRACE(l.texto.toStdString());
        ASSERT_GT(l.produto, 0);
        ASSERT_FALSE(l.leituras.isEmpty()) << "a linha não oferece código de barras";
        ASSERT_GE(l.caixas, 0);
        ASSERT_GE(l.unidades, 0);
        ASSERT_GT(l.contagem, 0);
        for (const QString& leitura : l.leituras) {
            const std::unique_ptr<TProduto> p = TProduto::PegarProdutoLido(leitura);
            EXPECT_EQ(p->Codigo(), l.produto) << leitura.toStdString() << " é de outro produto";
            // What "Qt. Unid." holds when the operator presses Enter on it.
            const int unidades = l.unidadesComoPreenchidas ? p->QtdEAN() : l.unidades;
            if (l.unidadesComoPreenchidas) {
                EXPECT_EQ(l.unidades, p->QtdEAN())
                    << "lido com " << leitura.toStdString() << ", \"Qt. Unid.\" começa em " << p->QtdEAN();
            }
            EXPECT_EQ(p->Embalagem() * l.caixas + unidades, l.contagem)
                << "lido com " << leitura.toStdString() << ": " << l.caixas << " caixa(s) de " << p->Embalagem()
                << " + " << unidades << " unidade(s)";
        }
        porProduto[l.produto] += l.contagem;
        if (!l.lote.isEmpty())
            porLote[QStringLiteral("%1/%2").arg(l.produto).arg(l.lote)] += l.contagem;
    }

    const std::unique_ptr<TEntrada> entrada = TEntrada::PegarEntrada(QString::number(codigoEntrada));
    const TDataPacket nota = entrada->ListarProdutos();
    ASSERT_EQ(nota.RecordCount(), porProduto.size()) << "a tabela não conta todos os produtos da nota";
    for (int i = 0; i < nota.RecordCount(); ++i) {
        const qint64 produto = nota.Valor(i, "cdProduto").toLongLong();
        EXPECT_EQ(porProduto.value(produto), nota.Valor(i, "qtNotaFiscal").toInt()) << "produto " << produto;
    }
    // The lots typed and the expiries typed: each invoiced lot gets its own quantity.
    const TDataPacket lotes = entrada->ListarProdutoLote();
    for (const TLinhaPasseio& l : tabela) {
        if (!l.vencimento.isValid())
            continue;
        int notaDoVencimento = -1;
        for (int i = 0; i < lotes.RecordCount(); ++i)
            if (lotes.Valor(i, "cdProduto").toLongLong() == l.produto &&
                lotes.Valor(i, "dtVencimento").toDate() == l.vencimento)
                notaDoVencimento = lotes.Valor(i, "qtNotaFiscal").toInt();
        EXPECT_EQ(notaDoVencimento, l.contagem) << "o lote de vencimento " << l.vencimento.toString().toStdString();
    }
    for (auto it = porLote.cbegin(); it != porLote.cend(); ++it) {
        int naNota = -1;
        for (int i = 0; i < lotes.RecordCount(); ++i)
            if (QStringLiteral("%1/%2").arg(lotes.Valor(i, "cdProduto").toLongLong()).arg(
                    lotes.Valor(i, "nmLote").toString()) == it.key())
                naNota = lotes.Valor(i, "qtNotaFiscal").toInt();
        EXPECT_EQ(naNota, it.value()) << "o lote " << it.key().toStdString();
    }
}

// The walk runs on the embedded demo database, as scripts/run makes it.
INSTANTIATE_TEST_SUITE_P(Demo, PasseioReadmeTeste, ::testing::Values(TMotor::SQLite), NomeMotor);
