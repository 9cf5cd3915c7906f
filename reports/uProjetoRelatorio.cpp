/*
 * Keeps one project object that maps report names to layout functions, plus the named data
 * connections and run parameters those layouts read. Montar finds a layout, runs it against the
 * project, then stamps the header with the Modulo, Versao and Usuario parameters. Executar either
 * opens a preview window (destino 1) or prints, through a replaceable output or the station's
 * default printer. ExecutarPdf writes the same report to a file. Connections and parameters
 * persist until Fechar, so a form fills them before running a report.
 */
#include "reports/uProjetoRelatorio.h"

#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "reports/uFrmRelBase.h"
#include "reports/uFrmRelatorioEnderecamentoPicking.h"
#include "reports/uFrmRelatorioPlanilhaCega.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <memory>

namespace {
// The output is a function-local static, shared by every project; an empty function leaves
// printing to the default printer.
TProjetoRelatorio::TSaidaImpressora& SaidaImpressora()
{
    static TProjetoRelatorio::TSaidaImpressora saida;
    return saida;
}

// The preview of a laid-out report: the report window's preview with its
// exports, under the layout's caption.
class TPreviaProjeto final : public TFrmRelBase {
public:
    // The report's header and data go into the base window's fields, so the preview and its
    // exports show them.
    TPreviaProjeto(TRelatorio relatorio, const QString& legenda, QWidget* pai)
        : TFrmRelBase(pai), FModelo(std::move(relatorio))
    {
        setWindowTitle(legenda);
        vModulo = FModelo.Cabecalho.Modulo;
        vVersao = FModelo.Cabecalho.Versao;
        vUsuario = FModelo.Cabecalho.Usuario;
        CdsRelBase = FModelo.Dados;
    }

protected:
    // Hands back a copy of the stored model each time it is asked.
    void DefinirRelatorio(TRelatorio& r) override { r = FModelo; }

private:
    TRelatorio FModelo;
};
}  // namespace

TProjetoRelatorio::TProjetoRelatorio()
{
    FLayouts.insert(QStringLiteral("PlanilhaCega"), &TfrmRelatorioPlanilhaCega::LayoutPlanilhaCega);
    FLayouts.insert(QStringLiteral("Enderecamento"), &TfrmRelatorioEnderecamentoPicking::LayoutEnderecamento);
}

TProjetoRelatorio& TProjetoRelatorio::Instancia()
{
    static TProjetoRelatorio projeto;
    return projeto;
}

void TProjetoRelatorio::DefinirConexao(const QString& nome, const TDataPacket& dados, int linhaAtual)
{
    FConexoes.insert(nome, TConexao{dados, linhaAtual});
}

const TDataPacket& TProjetoRelatorio::Conexao(const QString& nome) const
{
    const auto it = FConexoes.constFind(nome);
    if (it == FConexoes.constEnd())
        throw EErro(QStringLiteral("Conexão de dados do relatório não preenchida: ") + nome);
    return it->Dados;
}

// Unlike Conexao, a name never filled raises nothing: it yields a default TConexao, whose row is
// 0.
int TProjetoRelatorio::LinhaAtual(const QString& nome) const
{
    return FConexoes.value(nome).Linha;
}

void TProjetoRelatorio::DefinirParametro(const QString& nome, const QString& valor)
{
    FParametros.insert(nome, valor);
}

QString TProjetoRelatorio::Parametro(const QString& nome) const
{
    return FParametros.value(nome);
}

bool TProjetoRelatorio::Contem(const QString& nome) const
{
    return FLayouts.contains(nome);
}

TRelatorio TProjetoRelatorio::Montar(const QString& nome, QString* legenda) const
{
    const auto it = FLayouts.constFind(nome);
    if (it == FLayouts.constEnd())
        throw EErro(QStringLiteral("Relatório não encontrado: ") + nome);
    // The caption starts as the report's name; the layout may replace it through the reference.
    QString texto = nome;
    TRelatorio r = (*it)(*this, texto);
    // Set after the layout runs, so these parameters overwrite any header values the layout
    // filled.
    r.Cabecalho.Modulo = Parametro(QStringLiteral("Modulo"));
    r.Cabecalho.Versao = Parametro(QStringLiteral("Versao"));
    r.Cabecalho.Usuario = Parametro(QStringLiteral("Usuario"));
    if (legenda)
        *legenda = texto;
    return r;
}

void TProjetoRelatorio::Executar(const QString& nome, int destino, QWidget* pai) const
{
    QString legenda;
    TRelatorio r = Montar(nome, &legenda);
    if (destino == 1) {
        TPreviaProjeto previa(std::move(r), legenda, pai);
        previa.PrepararRelatorio();
        previa.MostrarRelatorio();
        return;
    }
    // An output put in place by DefinirImpressora receives the report, and the printer checks
    // below are skipped.
    if (SaidaImpressora()) {
        SaidaImpressora()(r);
        return;
    }
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(r.Titulo);
    // Without a printer Qt quietly turns to writing a PDF to no file: nothing
    // would come out, yet the caller would count the report as printed.
    const bool semImpressora =
        impressora.outputFormat() == QPrinter::PdfFormat && impressora.outputFileName().isEmpty();
    if (!impressora.isValid() || semImpressora)
        throw EErro(QStringLiteral("Nenhuma impressora disponível na estação!"));
    ImprimirRelatorio(r, &impressora);
}

void TProjetoRelatorio::ExecutarPdf(const QString& nome, const QString& arquivo) const
{
    TDestinoGravacao::Conferir(arquivo);
    const TRelatorio r = Montar(nome);
    // Removing any old file first means the size check below measures only what this run wrote.
    QFile::remove(arquivo);
    {
        QPdfWriter pdf(arquivo);
        pdf.setTitle(r.Titulo);
        pdf.setCreator(r.Cabecalho.Modulo);
        ImprimirRelatorio(r, &pdf);
    }
    // A missing or empty file counts as a failed write.
    if (QFileInfo(arquivo).size() <= 0)
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
}

void TProjetoRelatorio::Fechar()
{
    // The layouts registered in the constructor are kept; only the run's data is dropped.
    FConexoes.clear();
    FParametros.clear();
}

void TProjetoRelatorio::DefinirImpressora(TSaidaImpressora saida)
{
    SaidaImpressora() = std::move(saida);
}
