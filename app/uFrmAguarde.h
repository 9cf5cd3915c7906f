#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QTimer;

class QPushButton;

// The wait window of long operations: "Processando...", an animated
// "AGUARDE" and an optional red message. While it is shown every other
// window of the program is disabled, and the window itself cannot be closed
// by the operator: the operation ends it. An operation made of steps (labels
// sent one by one) may let the operator stop it: a "Parar" button, and the
// window's close, then ask it to stop before its next step.
class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    static const QString kInterrompida;

    explicit TfrmAguarde(QWidget* parent = nullptr);
    void Mensagem(const QString& texto);
    QString TextoAguarde() const;
    void Tick();  // one animation step (the timer calls it every 500 ms)

    void PermitirInterromper();
    // The operator asked to stop.
    bool Interrompido() const { return FInterrompido; }
    void Interromper();
    // Before an operation's next step: raises kInterrompida when the operator
    // asked the wait window (if any) to stop.
    static void VerificarInterrupcao(const TfrmAguarde* pAguarde);

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    QLabel* lblAguarde;
    QLabel* LblMsg;
    QPushButton* btnParar;
    QTimer* Timer1;
    qint64 Cont = 1;
    bool FInterrompivel = false;
    bool FInterrompido = false;
};
