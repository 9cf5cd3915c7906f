#pragma once
#include "app/uFrmPadrao.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;

// The station's label printer: its command language and the port the labels
// go to. Saving changes the running printer at once (the next label already
// goes to the new printer) and writes section ESTACAO of the station file,
// leaving the rest of that file as it was.
class TfrmConfigurarEstacao : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 11;

    explicit TfrmConfigurarEstacao(QWidget* parent = nullptr);
    ~TfrmConfigurarEstacao() override;

    void Cancelar() override;

    // The chosen model (0 DataMax, 1 Zebra EPL2, 2 Zebra ZPL2) and the port text.
    int ModeloSelecionado() const;
    QString Porta() const;

protected:
    void Desabilitar() override;
    void Limpar() override;
    void SalvarRegistro() override;

private:
    void CarregarConfiguracao();
    static QString ArquivoEstacao();

    QGroupBox* rdgImpressora;
    QButtonGroup* FModelos;
    QLineEdit* edtPorta;
};
