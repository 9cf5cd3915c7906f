#pragma once
#include <QString>
#include <memory>

// Every message box, question and file dialog of the program goes through
// here, so that each flow can run under test with scripted answers and never
// blocks. The real implementation shows Qt dialogs.
class TMensagens {
public:
    enum class TIcone { Informacao, Aviso, Erro, Pergunta };
    virtual ~TMensagens() = default;

    virtual void Mostrar(const QString& texto, const QString& titulo, TIcone icone) = 0;
    // Yes/No; true for Yes. No button is the default one.
    virtual bool Perguntar(const QString& texto, const QString& titulo, TIcone icone) = 0;
    // A file name to save to; empty when cancelled.
    virtual QString ArquivoParaSalvar(const QString& titulo, const QString& sugestao, const QString& filtro) = 0;

    void Erro(const QString& texto, const QString& titulo = QStringLiteral("Erro")) { Mostrar(texto, titulo, TIcone::Erro); }
    void Aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção")) { Mostrar(texto, titulo, TIcone::Aviso); }
    void Informacao(const QString& texto, const QString& titulo = QStringLiteral("Informação"))
    {
        Mostrar(texto, titulo, TIcone::Informacao);
    }
    bool Pergunta(const QString& texto, const QString& titulo = QStringLiteral("Confirmação"))
    {
        return Perguntar(texto, titulo, TIcone::Pergunta);
    }

    static TMensagens& Instancia();
    // Tests put a scripted implementation in place; null restores the real one.
    static void Substituir(std::unique_ptr<TMensagens> m);

    // Turns the CR / CR LF of a message into line breaks for display.
    static QString ParaExibicao(const QString& texto);
};
