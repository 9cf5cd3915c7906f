#include "reports/uFrmQrpEntradaDetalhe.h"

#include "domain/receipt/uTEntrada.h"

#include <QScopeGuard>
#include <iterator>
#include <utility>

namespace {
// The report's columns serve three kinds of lines: the receipt's, the caption
// of its lots and each lot movement's. A lot shares the supplier's column
// (both the widest texts of their lines), so that the supplier's code keeps a
// narrow column and the long supplier names get the lots' room.
const char* const kCampos[] = {"Codigo",  "Descricao", "Complemento", "Nome",   "Data",   "Entrada",
                               "Devolvida", "Segregada", "Fiscal",      "Usuario", "TipoLinha", "OrdemLote"};
// What a line of the printout is.
enum TTipoLinha { kLinhaEntrada = 0, kLinhaLegendaLotes = 1, kLinhaLote = 2 };

TColunaRelatorio Coluna(int i, const char* titulo, double largura, TAlinhamento a = TAlinhamento::Esquerda,
                        const char* formato = "")
{
    TColunaRelatorio c;
    c.Campo = QString::fromLatin1(kCampos[i]);
    c.Titulo = QString::fromUtf8(titulo);
    c.Largura = largura;
    c.Alinhamento = a;
    c.Formato = QString::fromLatin1(formato);
    return c;
}

TFieldDefs CamposRelatorio()
{
    const TFieldType tipos[] = {TFieldType::ftString,  TFieldType::ftString,  TFieldType::ftString,
                                TFieldType::ftString,  TFieldType::ftDateTime, TFieldType::ftInteger,
                                TFieldType::ftInteger, TFieldType::ftInteger, TFieldType::ftInteger,
                                TFieldType::ftString,  TFieldType::ftInteger, TFieldType::ftInteger};
    TFieldDefs campos;
    for (int i = 0; i < int(std::size(kCampos)); ++i)
        campos << Campo(QString::fromLatin1(kCampos[i]), tipos[i]);
    return campos;
}

// The data files carry one record per lot movement, the receipt's own fields
// repeated on each, under the printout's captions: a spreadsheet filters and
// sums them as they are.
TFieldDefs CamposArquivo()
{
    struct TCampoArquivo {
        const char* Nome;
        const char* Rotulo;
        TFieldType Tipo;
    };
    const TCampoArquivo campos[] = {
        {"CdEntrada", "Código", TFieldType::ftInteger},
        {"nmEntradaTipo", "Tipo", TFieldType::ftString},
        {"cdFornecedor", "Cód.Fornecedor", TFieldType::ftInteger},
        {"nmFornecedor", "Fornecedor", TFieldType::ftString},
        {"dtConferencia", "Dt.Conf.", TFieldType::ftDateTime},
        {"CdProduto", "Cód.Prod", TFieldType::ftLargeint},
        {"NmProduto", "Descrição", TFieldType::ftString},
        {"NmLote", "Lote", TFieldType::ftString},
        {"qtEntrada", "Entr.", TFieldType::ftInteger},
        {"QtDevolvida", "Devol.", TFieldType::ftInteger},
        {"QtSegregada", "Segr.", TFieldType::ftInteger},
        {"NmUsuario", "Usuário CheckIn", TFieldType::ftString},
    };
    TFieldDefs defs;
    for (const TCampoArquivo& c : campos) {
        TFieldDef f = Campo(QString::fromLatin1(c.Nome), c.Tipo);
        f.DisplayLabel = QString::fromUtf8(c.Rotulo);
        defs << f;
    }
    return defs;
}
}  // namespace

TFrmQrpEntradaDetalhe::TFrmQrpEntradaDetalhe(QWidget* parent) : TFrmRelBase(parent)
{
    setObjectName(QStringLiteral("FrmQrpEntradaDetalhe"));
    // The PDF export proposes the caption as its file name.
    setWindowTitle(QStringLiteral("FrmQrpEntradaDetalhe"));
}

void TFrmQrpEntradaDetalhe::CarregarEntradas(const TDataPacket& entradas)
{
    CdsRelBase = entradas;
}

void TFrmQrpEntradaDetalhe::AbrirLotes(int cdEntrada)
{
    QryDetLotes = TEntrada::EntradaDetalheLote(cdEntrada);
}

TDataPacket TFrmQrpEntradaDetalhe::LinhasRelatorio()
{
    TDataPacket linhas(CamposRelatorio());
    TDataPacket registros(CamposArquivo());
    for (int l = 0; l < CdsRelBase.RecordCount(); ++l) {
        auto e = [&](const char* campo) { return CdsRelBase.Valor(l, QLatin1String(campo)); };
        linhas.AdicionarLinha({e("CdEntrada"), e("nmEntradaTipo"), e("cdFornecedor"), e("nmFornecedor"),
                               e("dtConferencia"), e("QtEntra"), e("QtDevol"), e("QtSegr"), e("QtFiscal"), QVariant(),
                               kLinhaEntrada, QVariant()});
        // The lots' captions, the user's last.
        linhas.AdicionarLinha({QStringLiteral("Cód.Prod"), QStringLiteral("Descrição"), QVariant(), QStringLiteral("Lote"),
                               QVariant(), QStringLiteral("Entr."), QStringLiteral("Devol."), QStringLiteral("Segr."),
                               QVariant(), QStringLiteral("Usuário CheckIn"), kLinhaLegendaLotes, QVariant()});
        AbrirLotes(e("CdEntrada").toInt());
        const QVector<QVariant> entrada{e("CdEntrada"), e("nmEntradaTipo"), e("cdFornecedor"), e("nmFornecedor"),
                                        e("dtConferencia")};
        for (int m = 0; m < QryDetLotes.RecordCount(); ++m) {
            auto v = [&](const char* campo) { return QryDetLotes.Valor(m, QLatin1String(campo)); };
            linhas.AdicionarLinha({v("CdProduto"), v("NmProduto"), QVariant(), v("NmLote"), QVariant(),
                                   v("qtEntrada"), v("QtDevolvida"), v("QtSegregada"), QVariant(), v("NmUsuario"),
                                   kLinhaLote, m});
            registros.AdicionarLinha(entrada + QVector<QVariant>{v("CdProduto"), v("NmProduto"), v("NmLote"),
                                                                 v("qtEntrada"), v("QtDevolvida"), v("QtSegregada"),
                                                                 v("NmUsuario")});
        }
        // A receipt without lot movements still has its record.
        if (QryDetLotes.RecordCount() == 0)
            registros.AdicionarLinha(entrada + QVector<QVariant>(7));
    }
    CdsArquivo = std::move(registros);
    return linhas;
}

void TFrmQrpEntradaDetalhe::Button1Click()
{
    // The report reads CdsRelBase: for the print it holds the printed lines,
    // then the receipts again.
    TDataPacket entradas = CdsRelBase;
    CdsRelBase = LinhasRelatorio();
    const auto restaurar = qScopeGuard([this, &entradas] { CdsRelBase = std::move(entradas); });
    TFrmRelBase::Button1Click();
}

void TFrmQrpEntradaDetalhe::DefinirRelatorio(TRelatorio& r)
{
    r.Titulo = QStringLiteral("Detalhe da(s) Entrada(s)");
    r.Orientacao = QPageLayout::Landscape;
    r.Colunas = {
        Coluna(0, "Código", 8),
        Coluna(1, "Tipo", 24),
        Coluna(2, "Cód.Fornecedor", 10),
        Coluna(3, "Fornecedor", 0),
        Coluna(4, "Dt.Conf.", 11, TAlinhamento::Esquerda, "dd/MM/yyyy hh:mm"),
        Coluna(5, "Entr.", 6, TAlinhamento::Direita),
        Coluna(6, "Devol.", 6, TAlinhamento::Direita),
        Coluna(7, "Segr.", 6, TAlinhamento::Direita),
        Coluna(8, "Fiscal", 6, TAlinhamento::Direita),
        // Filled on the lots' lines only: the user's name on one line.
        Coluna(9, "", 0),
    };
    r.Colunas[9].Inteira = true;
    // The receipt's or product's code, the supplier's code; the lot on its lines.
    r.Colunas[0].Codigo = true;
    r.Colunas[2].Codigo = true;
    r.Colunas[3].CodigoNaLinha = [](const TDataPacket& d, int linha) {
        return d.Valor(linha, QStringLiteral("TipoLinha")).toInt() == kLinhaLote;
    };
    // A receipt's line and its lots' captions head its lots: they stay with the
    // first lot, and a page that continues the lots starts with both again.
    // The captions are underlined, the lots alternate between no background
    // and grey.
    r.FormatoLinha = [](const TDataPacket& d, int linha) {
        TFormatoLinha f;
        switch (d.Valor(linha, QStringLiteral("TipoLinha")).toInt()) {
        case kLinhaEntrada:
            f.UnirComProxima = true;
            f.Cabecalho = true;
            break;
        case kLinhaLegendaLotes:
            f.Negrito = true;
            f.RegraAbaixo = true;
            f.UnirComProxima = true;
            f.Cabecalho = true;
            break;
        default:
            if (d.Valor(linha, QStringLiteral("OrdemLote")).toInt() % 2 == 1)
                f.Fundo = QColor(0xEB, 0xEB, 0xEB);
            break;
        }
        return f;
    };
}
