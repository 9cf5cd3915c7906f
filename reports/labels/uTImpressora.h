#pragma once
#include "core/uTPadrao.h"
#include "reports/labels/uTEtiqueta.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TIniFile;

// The station's label printer: its command language and the port the labels
// are written to. One exists per running program; the main window builds it
// from the station file and every form prints through it.
class TImpressora : public TPadrao {
public:
    // The pause after each copy, in milliseconds (the printer needs it to take
    // one label before the next open of the port). In the program's thread the
    // pause runs the event loop, so the windows keep answering.
    using TEspera = std::function<void(int ms)>;

    static constexpr int kEsperaEntreCopiasMs = 500;

    TImpressora();
    TImpressora(TImpressoraModelo pModelo, QString pPorta);

    // Model and port from section ESTACAO of the station file Z7UZU.ini beside
    // the program (defaults: Datamax on LPT1).
    static std::unique_ptr<TImpressora> CarregarDaEstacao();
    void LerConfiguracao(const TIniFile& ini);

    TImpressoraModelo Modelo() const { return FModelo; }
    void SetModelo(TImpressoraModelo pModelo) { FModelo = pModelo; }
    const QString& Porta() const { return FPorta; }
    void SetPorta(const QString& pPorta) { FPorta = pPorta; }

    // Tests replace the pause (a no-op); an empty function restores the real one.
    void DefinirEspera(TEspera pEspera);

    // Prints one copy: opens the port, writes every command line followed by
    // CR LF and one more CR LF, closes the port, then pauses. Copies are printed
    // by calling it once per copy. A port that cannot be opened or written
    // raises the printing error and nothing is reported as printed.
    void Imprimir(const TEtiqueta& pEtiqueta) const;

    // The bytes one copy of the label sends (Windows-1252, the printers' code page).
    QByteArray Bytes(const TEtiqueta& pEtiqueta) const;

    // The file the port name stands for on this system: LPTn is the n-th USB
    // printer device, COMn the n-th serial port; anything else is a path as typed.
    static QString CaminhoDispositivo(const QString& pPorta);

private:
    [[noreturn]] void FalhaImpressao(const QString& caminho, const QString& motivo) const;
    void Enviar(const QString& caminho, const QByteArray& dados) const;

    TImpressoraModelo FModelo = imDataMax;
    QString FPorta;
    TEspera FEspera;
};
