#include "reports/uExportacaoRelatorio.h"

#include "core/platform/uPastaPrograma.h"
#include "core/uCp1252.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uExportarExcel.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {
void Gravar(const QString& caminho, const QByteArray& conteudo)
{
    TDestinoGravacao::Conferir(caminho);
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\r%2").arg(caminho, arquivo.errorString()));
}

QString CampoCsv(const QString& texto)
{
    if (!texto.contains(u';') && !texto.contains(u'"') && !texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    return u'"' + QString(texto).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

// JPEG pictures are at most 65535 pixels high: the pages are stacked into as
// few pictures as fit.
QStringList ExportarJpeg(const TRelatorio& r, const QString& caminho)
{
    const QList<QImage> paginas = RelatorioParaImagens(r, 96);
    constexpr int kAlturaMaxima = 65000;
    QList<QList<QImage>> partes{{}};
    int altura = 0;
    for (const QImage& p : paginas) {
        if (!partes.last().isEmpty() && altura + p.height() > kAlturaMaxima) {
            partes.append(QList<QImage>());
            altura = 0;
        }
        partes.last() << p;
        altura += p.height();
    }
    const QFileInfo info(caminho);
    QStringList arquivos;
    for (int i = 0; i < partes.size(); ++i) {
        int h = 0, w = 0;
        for (const QImage& p : partes[i]) {
            h += p.height();
            w = std::max(w, p.width());
        }
        QImage folha(w, h, QImage::Format_RGB32);
        folha.fill(Qt::white);
        QPainter pintor(&folha);
        int y = 0;
        for (const QImage& p : partes[i]) {
            pintor.drawImage(0, y, p);
            y += p.height();
        }
        pintor.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!folha.save(&buffer, "JPG", 90))
            throw EErro(QStringLiteral("Não foi possível gerar a imagem do relatório."));
        const QString nome = i == 0 ? caminho
                                    : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                                              .arg(info.completeBaseName())
                                                              .arg(i + 1)
                                                              .arg(info.suffix()));
        Gravar(nome, bytes);
        arquivos << nome;
    }
    return arquivos;
}
}  // namespace

QString ExtensaoExportacao(TFormatoExportacao f)
{
    switch (f) {
    case TFormatoExportacao::PDF: return QStringLiteral(".pdf");
    case TFormatoExportacao::Planilha: return QStringLiteral(".xls");
    case TFormatoExportacao::HTML: return QStringLiteral(".html");
    case TFormatoExportacao::JPEG: return QStringLiteral(".jpg");
    case TFormatoExportacao::CSV: return QStringLiteral(".csv");
    }
    return QString();
}

QString FiltroExportacao(TFormatoExportacao f)
{
    switch (f) {
    case TFormatoExportacao::PDF: return QStringLiteral("Arquivo PDF (*.pdf)");
    case TFormatoExportacao::Planilha: return QStringLiteral("Planilha (*.xls)");
    case TFormatoExportacao::HTML: return QStringLiteral("Página HTML (*.html *.htm)");
    case TFormatoExportacao::JPEG: return QStringLiteral("Imagem JPEG (*.jpg *.jpeg)");
    case TFormatoExportacao::CSV: return QStringLiteral("Arquivo CSV (*.csv)");
    }
    return QString();
}

QString NomeExportacao(TFormatoExportacao f)
{
    switch (f) {
    case TFormatoExportacao::PDF: return QStringLiteral("PDF");
    case TFormatoExportacao::Planilha: return QStringLiteral("Planilha");
    case TFormatoExportacao::HTML: return QStringLiteral("HTML");
    case TFormatoExportacao::JPEG: return QStringLiteral("JPEG");
    case TFormatoExportacao::CSV: return QStringLiteral("CSV");
    }
    return QString();
}

QString NomeArquivoSeguro(const QString& texto)
{
    QString s = texto.trimmed();
    for (QChar& c : s)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    return s.isEmpty() ? QStringLiteral("Relatorio") : s;
}

QByteArray ConteudoPdf(const TRelatorio& r)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setTitle(r.Titulo);
        pdf.setCreator(r.Cabecalho.Modulo);
        pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        ImprimirRelatorio(r, &pdf);
    }
    if (!bytes.startsWith("%PDF"))
        throw EErro(QStringLiteral("Não foi possível gerar o PDF do relatório."));
    return bytes;
}

QByteArray ConteudoCsv(const TRelatorio& r)
{
    if (r.DadosArquivo.ColumnCount() > 0)
        return ConteudoCsv(r.DadosArquivo);
    QStringList linhas;
    QStringList titulos;
    for (const TColunaRelatorio& c : r.Colunas)
        titulos << CampoCsv(c.RotuloArquivo());
    linhas << titulos.join(u';');
    for (int l = 0; l < r.Dados.RecordCount(); ++l) {
        QStringList campos;
        for (const TColunaRelatorio& c : r.Colunas)
            campos << CampoCsv(TRelatorio::TextoValor(r.Valor(c, l), c.Formato));
        linhas << campos.join(u';');
    }
    return Cp1252::Codificar(linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

QByteArray ConteudoCsv(const TDataPacket& dados)
{
    QList<int> colunas;
    QStringList titulos;
    for (int i = 0; i < dados.ColumnCount(); ++i) {
        const TFieldDef& f = dados.Campos()[i];
        if (!f.Visible)
            continue;
        colunas << i;
        // A caption is one line: the file has exactly one header line.
        titulos << CampoCsv(f.Rotulo().simplified());
    }
    QStringList linhas{titulos.join(u';')};
    for (int l = 0; l < dados.RecordCount(); ++l) {
        QStringList campos;
        for (const int c : std::as_const(colunas))
            campos << CampoCsv(TRelatorio::TextoValor(dados.Valor(l, dados.Campos()[c].Name)));
        linhas << campos.join(u';');
    }
    return Cp1252::Codificar(linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

QByteArray ConteudoHtml(const TRelatorio& r)
{
    return r.HtmlDocumento().toUtf8();
}

QStringList ExportarRelatorio(const TRelatorio& r, TFormatoExportacao formato, const QString& caminho)
{
    switch (formato) {
    case TFormatoExportacao::PDF: Gravar(caminho, ConteudoPdf(r)); break;
    case TFormatoExportacao::Planilha: ExportarExcelArquivo(r.TabelaArquivo(), caminho); break;
    case TFormatoExportacao::HTML: Gravar(caminho, ConteudoHtml(r)); break;
    case TFormatoExportacao::CSV: Gravar(caminho, ConteudoCsv(r)); break;
    case TFormatoExportacao::JPEG: return ExportarJpeg(r, caminho);
    }
    return {caminho};
}

void EnviarRelatorioPorEmail(const TRelatorio& r, TFormatoExportacao formato, const QString& nomeAnexo,
                             TConfiguracaoEmail email, const std::function<void(const TConfiguracaoEmail&)>& enviar)
{
    TEnvioEmail::Validar(email);
    // The attachment is written for this mail alone, in a folder of its own
    // that goes away with it: an export the operator keeps under the same
    // name is neither replaced nor removed.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw EErro(QStringLiteral("Não foi possível criar o arquivo temporário do anexo.\r%1").arg(pasta.errorString()));
    email.Anexos = ExportarRelatorio(r, formato, pasta.filePath(NomeArquivoSeguro(QFileInfo(nomeAnexo).fileName())));
    if (email.Corpo.isEmpty())
        email.Corpo = kCorpoEmailRelatorio;
    if (email.Assunto.isEmpty())
        email.Assunto = r.Titulo;
    enviar(email);
}
