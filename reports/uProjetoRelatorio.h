#pragma once
#include "core/uDataPacket.h"
#include "reports/uRelatorio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The report project: the printed reports laid out by name, the parameters
// of a run ("Modulo", "Versao", "Usuario") and the data connections the
// layouts read. The layouts are built into the program: "PlanilhaCega" (the
// blind tally sheet) and "Enderecamento" (picking-address occupation). A form
// fills the connections its report reads, then runs the report by name
// through its window's ExecutarRelatorio.
class TProjetoRelatorio {
public:
    // A layout: the report from the project's parameters and connections, and
    // the caption of its preview window (which names its exported files).
    using TLayout = std::function<TRelatorio(const TProjetoRelatorio& projeto, QString& legenda)>;

    // The main window's project.
    static TProjetoRelatorio& Instancia();

    // The rows a layout reads under a connection's name, positioned on a row
    // (a report printed once per row of a list reads the row it is on).
    void DefinirConexao(const QString& nome, const TDataPacket& dados, int linhaAtual = 0);
    // Raises EErro when the form did not fill that connection.
    const TDataPacket& Conexao(const QString& nome) const;
    int LinhaAtual(const QString& nome) const;
    void DefinirParametro(const QString& nome, const QString& valor);
    QString Parametro(const QString& nome) const;

    bool Contem(const QString& nome) const;
    // The named report laid out; raises EErro for a name the project lacks.
    TRelatorio Montar(const QString& nome, QString* legenda = nullptr) const;

    // Runs the named report: to the preview (destino 1, a window over pai)
    // or straight to the station's default printer (any other value).
    void Executar(const QString& nome, int destino, QWidget* pai) const;
    // Renders the named report into a PDF file, without any dialog.
    void ExecutarPdf(const QString& nome, const QString& arquivo) const;
    // Ends a run: parameters and connections are dropped.
    void Fechar();

    // Where printed reports go; tests put another output in place, null
    // restores the station's default printer.
    using TSaidaImpressora = std::function<void(const TRelatorio&)>;
    static void DefinirImpressora(TSaidaImpressora saida);

private:
    TProjetoRelatorio();

    struct TConexao {
        TDataPacket Dados;
        int Linha = 0;
    };
    QHash<QString, TLayout> FLayouts;
    QHash<QString, TConexao> FConexoes;
    QHash<QString, QString> FParametros;
};
