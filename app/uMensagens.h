#pragma once
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Every message box, question and file dialog of the program goes through
// here, so that each flow can run under test with scripted answers and never
// blocks. The real implementation shows Qt dialogs.
class TMensagens {
public:
    enum class TResposta { Sim, Nao, Ok, Cancelar };
    virtual ~TMensagens() = default;

    virtual void Erro(const QString& texto, const QString& titulo = QStringLiteral("Erro")) = 0;
    virtual void Aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção")) = 0;
    virtual void Informacao(const QString& texto, const QString& titulo = QStringLiteral("Informação")) = 0;
    virtual bool Pergunta(const QString& texto, const QString& titulo = QStringLiteral("Confirmação")) = 0;

    static TMensagens& Instancia();
    // Tests put a scripted implementation in place; null restores the real one.
    static void Substituir(std::unique_ptr<TMensagens> m);

    // Turns the CR / CR LF of a message into line breaks for display.
    static QString ParaExibicao(const QString& texto);
};
