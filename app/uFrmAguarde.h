#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QTimer;

// The wait window of long operations: "Processando...", an animated
// "AGUARDE" and an optional red message. While it is shown every other
// window of the program is disabled.
class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget* parent = nullptr);
    void Mensagem(const QString& texto);
    QString TextoAguarde() const;
    void Tick();  // one animation step (the timer calls it every 500 ms)

private:
    QLabel* lblAguarde;
    QLabel* LblMsg;
    QTimer* Timer1;
    qint64 Cont = 1;
};
