#pragma once
#include "core/uDataPacket.h"

#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

// The printed reports of the program: a title, the column definitions, the
// rows of a data packet, an optional grouping with totals, and the texts of
// the page header and footer. The same model gives the printed pages (printer,
// preview, PDF, pictures) and the exported files (spreadsheet, HTML, CSV).

enum class TAlinhamento { Esquerda, Centro, Direita };

// Where a column's value is printed: on every detail row, or once on the
// header row of its group (the values that are the same for the whole group).
enum class TParteColuna { Detalhe, Grupo };

// How one printed cell stands out: an invalid colour keeps the line's own.
struct TEstiloCelula {
    QColor Fundo;
    QColor Texto;
    bool Negrito = false;
};

struct TColunaRelatorio {
    QString Campo;   // field of the data packet
    QString Titulo;  // caption of the column header
    // The column's heading in the data files (CSV, spreadsheet) when the
    // printout shows it under its neighbour's caption; empty: Titulo.
    QString TituloArquivo;
    QString RotuloArquivo() const { return TituloArquivo.isEmpty() ? Titulo : TituloArquivo; }
    // Printed, a column is as wide as its content asks; when the page has
    // room to spare, it goes to the columns by these shares (all 0: evenly).
    double Largura = 0;
    TAlinhamento Alinhamento = TAlinhamento::Esquerda;
    // Qt date/time pattern for dates, or the number of decimals ("2") for
    // numbers; empty: by the field's type (see TextoValor).
    QString Formato;
    TParteColuna Parte = TParteColuna::Detalhe;
    // Its texts are never broken, like numbers and codes (short names: a
    // user's, a status): the other columns give way first.
    bool Inteira = false;
    // An identifier (a lot, an invoice number, a product code, a barcode, an
    // address), whatever its length: printed whole on one line at its natural
    // width while the page has room; where it has not, the cell's type gets
    // smaller until the code fits, and it never breaks.
    bool Codigo = false;
    // For a column that holds an identifier on some lines only (a layout
    // whose lines of different kinds share the columns): whether the value of
    // that line is one.
    std::function<bool(const TDataPacket&, int linha)> CodigoNaLinha;
    bool EhCodigo(const TDataPacket& d, int linha) const { return Codigo || (CodigoNaLinha && CodigoNaLinha(d, linha)); }
    // Summed in the group footer and in the grand total.
    bool Totalizar = false;
    // The group's sum is also shown on the group header row.
    bool TotalNoCabecalhoGrupo = false;
    // A value computed per row (printed and exported in place of the field's).
    std::function<QVariant(const TDataPacket&, int linha)> Calculo;
    // Optional per-row style of this column's cells.
    std::function<TEstiloCelula(const TDataPacket&, int linha)> Estilo;
};

// How one printed line of the data stands out: its background, bold text, a
// rule under it, and whether it stays on the page of the line that follows
// (a heading of the lines under it never ends a page). A heading line
// (Cabecalho) heads the lines under it up to the next heading; consecutive
// heading lines form one heading: a page that continues those lines starts
// with the whole heading again, its first line marked "(continuação)".
struct TFormatoLinha {
    QColor Fundo;
    bool Negrito = false;
    bool RegraAbaixo = false;
    bool UnirComProxima = false;
    bool Cabecalho = false;
};

// A heading over some neighbouring columns, printed above their captions
// (e.g. "Quantidade(s)" over the quantity columns).
struct TTituloAgrupado {
    QString Texto;
    int PrimeiraColuna = 0;  // index in TRelatorio::Colunas
    int UltimaColuna = 0;
};

// Rows with the same value of Campo (consecutive rows) form a group: a header
// row, the detail rows and, when RotuloRodape is not empty, a footer with the
// sums of the totalled columns.
struct TGrupoRelatorio {
    QString Campo;
    QString RotuloRodape;
    // The group's own columns (TParteColuna::Grupo) hold nothing on the
    // detail lines: printed, they stand side by side on the header line under
    // a caption line of their own, and the detail columns take the whole
    // width of the page. When they do not fit left of the header's sums, the
    // page has one row of columns as usual.
    bool ColunasProprias = false;
};

// The texts of the painted page header and footer.
struct TCabecalhoRelatorio {
    QString Sistema = QStringLiteral("DUVO WMS");  // centred on top
    QString Modulo;                                // "Módulo: "
    QString Versao;                                // "Versão: "
    QString Usuario;                               // "Usuário: "
    QDateTime Emissao;                             // "Data: "; invalid: the program's clock at printing
};

class TRelatorio {
public:
    QString Titulo;
    TCabecalhoRelatorio Cabecalho;
    QList<TColunaRelatorio> Colunas;
    std::optional<TGrupoRelatorio> Grupo;
    // A last row with the sums of the whole report, under this caption.
    QString RotuloTotalGeral;
    TDataPacket Dados;
    // Optional background of each detail line (0-based); invalid: none.
    std::function<QColor(int linha)> FundoLinha;
    // Optional look of each detail line (its background overrides FundoLinha's).
    std::function<TFormatoLinha(const TDataPacket&, int linha)> FormatoLinha;
    // Headings over groups of columns, above the captions.
    QList<TTituloAgrupado> TitulosAgrupados;
    // The rows the data files (CSV, spreadsheet) carry when the printed layout
    // is not one record per line: one record per row, its visible fields
    // headed by their captions. Without columns the files carry the printed
    // columns (TabelaArquivo).
    TDataPacket DadosArquivo;

    QPageSize::PageSizeId Papel = QPageSize::A4;
    QPageLayout::Orientation Orientacao = QPageLayout::Portrait;
    QMarginsF MargensMm{10, 10, 10, 10};
    double TamanhoFonte = 8;  // points, of the body

    // A column's value of a row (its calculation when it has one).
    QVariant Valor(const TColunaRelatorio& c, int linha) const;
    // The value as printed: dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm",
    // times "hh:mm:ss", decimals with two places and the Brazilian separators,
    // integers as they are, Boolean "Sim"/"Não", null empty.
    static QString TextoValor(const QVariant& v, const QString& formato = QString());

    // The body as an HTML table (the HTML export): the grouped headings and
    // the column captions, then the lines. Every text of the data is escaped.
    QString Html() const;
    // A stand-alone page with the title and header texts above the body.
    QString HtmlDocumento() const;
    // The printed columns as a flat table: every column (group ones repeated
    // on each row) titled by its caption, values as typed.
    TDataPacket DadosPlanos() const;
    // What the data files carry: DadosArquivo when it has columns, else
    // DadosPlanos.
    TDataPacket TabelaArquivo() const;

    TCabecalhoRelatorio CabecalhoEfetivo() const;
};

struct TLeiautePaginas;

// Lays a report out on pages and paints them. Every page has the header (the
// system name, the report's title wrapped to the paper's width, a line), the
// column captions (with the grouped headings above them and a rule under
// them) and the footer (a line, date, module, version, user, page number).
// Each column is as wide as its content asks: numbers, dates, codes,
// captions and "(continuação)" are never broken (a code too wide for its
// column is printed in a smaller type in its cell); a free text too wide for the
// paper breaks between words, else after "-", "/" or "+", else anywhere, and
// only its own cell grows taller; when even the unbroken texts do not fit side
// by side, the body's type gets smaller until they do. A page breaks between
// lines, and a group's header (or a line marked to stay with the next) goes to
// the page of the line under it; a page that continues a group (or the lines
// under a heading) starts with that header (or heading) again, marked
// "(continuação)"; a line taller than a page goes on over the next pages.
// A cell of underscores only (a line to write on) is also drawn as a rule.
class TPaginador {
public:
    // Laid out for the resolution of the device the pages are painted on.
    TPaginador(const TRelatorio& relatorio, QPaintDevice* dispositivo);
    ~TPaginador();
    TPaginador(const TPaginador&) = delete;
    TPaginador& operator=(const TPaginador&) = delete;

    int Paginas() const;
    // The full sheet in device pixels (origin at the sheet's corner).
    QRectF Folha() const { return FFolha; }
    // Where the body of the page (captions and lines) is drawn, in device
    // pixels of the sheet.
    QRectF Corpo() const { return FCorpo; }
    // Paints page `pagina` (0-based) on a painter whose origin is the sheet's
    // top-left corner.
    void Desenhar(QPainter& p, int pagina) const;

private:
    void DesenharCabecalho(QPainter& p) const;
    void DesenharRodape(QPainter& p, int pagina) const;
    double Mm(double mm) const { return mm * FDpi / 25.4; }

    const TRelatorio& FRelatorio;
    TCabecalhoRelatorio FTextos;
    double FDpi;
    QRectF FFolha, FConteudo, FCorpo;
    double FAlturaTitulo = 0;
    std::unique_ptr<TLeiautePaginas> FLeiaute;
};

// Prints every page on a paged device (printer, preview printer, PDF writer):
// sets its page size, orientation and margins, then paints page after page.
// A device that cannot be painted on (no printer, a PDF without a file) is an
// error: nothing was printed.
void ImprimirRelatorio(const TRelatorio& relatorio, QPagedPaintDevice* dispositivo);
// The pages as pictures of `dpi` dots per inch, white background.
QList<QImage> RelatorioParaImagens(const TRelatorio& relatorio, int dpi = 100);
