#pragma once
#include <QDialog>
#include <QStringList>

#include "core/uDataPacket.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TClientDataSet;
class TDataSetModel;

// Base of the modal pick-lists: the operator chooses a criterion, types a
// text, runs the search and picks one row; the caller then reads the key
// column of the chosen row from Dados(). Each descendant supplies the search
// of one kind of record (PesquisarRegistros).
//
//   TfrmUsuarioPesquisar dlg(this);
//   if (dlg.exec() == QDialog::Accepted)
//       codigo = dlg.Dados().AsString("cdUsuario");
class TfrmPadraoPesquisar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPadraoPesquisar(QWidget* parent = nullptr);
    ~TfrmPadraoPesquisar() override;

    // The search flow: a blank text does nothing at all; otherwise the rows
    // are loaded, counted, and the grid takes the focus when it has any.
    void Pesquisar();
    // Closes with OK when a row is current; on an empty result nothing happens.
    void SelecionarRegistro();
    // A database parameter; raises for a missing one.
    QString PegarParametro(const QString& pNome) const;

    // The result rows; after OK its current row is the chosen one.
    TClientDataSet& Dados() const { return *cdsPesquisar; }
    // The chosen row's value of a field as text ("" when nothing is chosen).
    QString ValorSelecionado(const QString& campo) const;

protected:
    // Fills cdsPesquisar for the chosen criterion (cbbPesquisar's index) and
    // the text; raises to stop the flow.
    virtual void PesquisarRegistros() {}
    // The fixed criteria; the first one is chosen.
    void DefinirCriterios(const QStringList& criterios);
    int Criterio() const;
    // The packet with these columns first, in this order (the grid shows the
    // visible columns in packet order); the other columns follow as they were.
    static TDataPacket ColunasNaOrdem(const TDataPacket& pacote, const QStringList& primeiras);
    QString TextoPesquisa() const;

    bool eventFilter(QObject* alvo, QEvent* evento) override;

    QLabel* Label1;
    QComboBox* cbbPesquisar;
    QLabel* lblPesquisar;
    QLineEdit* edtPesquisar;
    QPushButton* btnPesquisar;
    QTableView* dbgPesquisar;
    TClientDataSet* cdsPesquisar;
    TDataSetModel* FModelo;
    QLabel* lblTotal;

private:
    void OrdenarPorColuna(int coluna);
    void SincronizarGrade();

    bool FSincronizando = false;
};
