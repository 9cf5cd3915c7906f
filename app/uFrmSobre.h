#pragma once
#include <QDialog>

class QLabel;

// The about box: the module's name and the running version. It keeps its own
// colours whatever the visual style.
class TfrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget* parent = nullptr);
    ~TfrmSobre() override;

    void Fechar();
    // The maker's web page (an installation setting: section Contato, key
    // Endereco of the station file); nothing happens without it.
    void AbrirSite();

private:
    QLabel* lblModulo;
    QLabel* lblVersao;
};
