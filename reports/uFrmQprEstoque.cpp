#include "reports/uFrmQprEstoque.h"

#include "core/platform/uRelogio.h"

namespace {
TColunaRelatorio Coluna(const char* campo, const char* titulo, double largura,
                        TAlinhamento alinhamento = TAlinhamento::Esquerda, const char* formato = "")
{
    TColunaRelatorio c;
    c.Campo = QString::fromLatin1(campo);
    c.Titulo = QString::fromUtf8(titulo);
    c.Largura = largura;
    c.Alinhamento = alinhamento;
    c.Formato = QString::fromLatin1(formato);
    return c;
}
}  // namespace

TFrmQprEstoque::TFrmQprEstoque(QWidget* parent) : TFrmRelBase(parent)
{
    setObjectName(QStringLiteral("FrmQprEstoque"));
    setWindowTitle(QStringLiteral("Relatório - Estoque Área de Espera"));
}

void TFrmQprEstoque::CarregarDados(const TDataPacket& estoque)
{
    TDataPacket dados({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                       Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                       Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                       Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                       Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                       Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                       Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                       Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime),
                       Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger)});
    QVector<int> origem;
    for (const TFieldDef& f : dados.Campos())
        origem << estoque.IndiceCampo(f.Name);
    for (const auto& linha : estoque.Linhas()) {
        QVector<QVariant> nova;
        for (int i = 0; i < origem.size(); ++i)
            nova << (origem[i] < 0 ? QVariant() : linha[origem[i]]);
        dados.AdicionarLinha(std::move(nova));
    }
    CdsRelBase = std::move(dados);
}

void TFrmQprEstoque::DefinirRelatorio(TRelatorio& r)
{
    r.Titulo = QStringLiteral("Estoque Área de Espera");
    r.Colunas = {
        Coluna("cdProduto", "Produto", 8),
        Coluna("nmProduto", "", 0),  // printed under "Produto" with the code
        Coluna("nmLote", "Lote", 12),
        Coluna("qtLote", "Estoq", 7, TAlinhamento::Direita),
        Coluna("qtReservada", "Reserva", 7, TAlinhamento::Direita),
        Coluna("dtFabricacao", "Fabric.", 9, TAlinhamento::Esquerda, "dd/MM/yyyy"),
        Coluna("dtVencimento", "Vencto", 9, TAlinhamento::Esquerda, "dd/MM/yyyy"),
        Coluna("dtEntrada", "Entrada", 13, TAlinhamento::Esquerda, "dd/MM/yyyy hh:mm"),
    };
    // The data files head the name by its own caption.
    r.Colunas[1].TituloArquivo = QStringLiteral("Descrição");
    r.Colunas[0].Codigo = true;
    r.Colunas[2].Codigo = true;
    // Odd lines white, even lines grey; the expiry in bold, red once past,
    // on light yellow within the next 180 days.
    r.FundoLinha = [](int linha) { return linha % 2 == 0 ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB); };
    const QDateTime agora = TRelogio::Agora();
    r.Colunas[6].Estilo = [agora](const TDataPacket& dados, int linha) {
        TEstiloCelula e;
        e.Negrito = true;
        const QDate vencimento = dados.Valor(linha, QStringLiteral("dtVencimento")).toDate();
        if (!vencimento.isValid())
            return e;
        const QDateTime expira(vencimento, QTime(0, 0));
        if (expira < agora)
            e.Texto = Qt::red;
        else if (expira < agora.addDays(180))
            e.Fundo = QColor(0xFF, 0xFF, 0xA8);
        return e;
    };
}
