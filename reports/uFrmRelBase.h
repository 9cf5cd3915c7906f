#pragma once
#include "core/uDataPacket.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uRelatorio.h"

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;
class QPrinter;
class QVBoxLayout;

// The base of the printed-report windows: a small ordinary window (not a
// module window, no toolbar actions, no function code) that owns one report,
// its data, its preview and its exports (PDF, spreadsheet, HTML, JPEG, CSV and
// e-mail). A descendant adds its filter controls to Corpo(), describes its
// report (title, columns, grouping) in PrepararRelatorio and fills the data.
//
// The report's page footer carries the program's title, its version and the
// name of the user logged in when the window was created.
class TFrmRelBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelBase(QWidget* parent = nullptr);
    ~TFrmRelBase() override;

    // The report's data: what the window's own query returned, or what a
    // caller copied into CdsRelBase (the report reads CdsRelBase when it has
    // columns, else QryPesquisa).
    TDataPacket QryPesquisa;
    TDataPacket CdsRelBase;
    // The rows the CSV and spreadsheet exports carry when the printed layout
    // is not one record per line (TRelatorio::DadosArquivo); empty: the
    // printed rows.
    TDataPacket CdsArquivo;

    // A report described without a descendant window: when set, it describes
    // the report in place of DefinirRelatorio.
    std::function<void(TRelatorio&)> Modelo;

    // The report as prepared for the last preview or export.
    const TRelatorio& frxReport1() const { return FRelatorio; }

    // "Im&primir": prepares the report and shows it in the preview, from
    // which the user prints or exports.
    virtual void Button1Click();
    // "&Fechar".
    void Button2Click();

    // Prepares the report without showing it.
    void PrepararRelatorio();
    // Shows the prepared report in the preview (modal).
    void MostrarRelatorio();

    // The file an export suggests: PDF in the report folder, named after the
    // window's caption (read when the export begins); others as the report
    // window names them.
    QString ArquivoSugerido(TFormatoExportacao formato) const;
    // Asks where to save (through TMensagens) and writes the prepared report;
    // nothing happens when the dialog is cancelled.
    void Exportar(TFormatoExportacao formato);
    // Asks the server, recipient and format in the e-mail dialog, writes the
    // attachment to a temporary file of its own and sends it.
    void ExportarEmail();

    // The footer of the reports laid out for the report project: the
    // application's name as the module and the user as "code - name".
    void RodapeDoProjetoDeRelatorios(const class TUsuario* usuario);

    // Tests put a viewer in place of the modal preview; null restores it.
    using TVisualizacao = std::function<void(TFrmRelBase&)>;
    static void DefinirVisualizacao(TVisualizacao visualizacao);

protected:
    // The descendant's report: title, columns, grouping (the base has one
    // column "Código" under the name "Nome do Relatório").
    virtual void DefinirRelatorio(TRelatorio& r);
    // Default export names of the descendant (without folder); empty: the
    // caption with the format's extension.
    virtual QString ArquivoPadrao(TFormatoExportacao formato) const;

    // Where descendants lay out their controls, above the buttons.
    QVBoxLayout* Corpo() const { return FCorpo; }

    void keyPressEvent(QKeyEvent* evento) override;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // The page footer's texts, set at creation.
    QString vModulo, vVersao, vUsuario;

private:
    void AdicionarExportacoes(class QPrintPreviewDialog& previa);

    TRelatorio FRelatorio;
    QVBoxLayout* FCorpo = nullptr;
};
