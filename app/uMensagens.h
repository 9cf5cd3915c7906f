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
    // A file name to save to, as typed; empty when cancelled. The dialog does
    // not ask about replacing a file: ArquivoParaGravar asks once the name is
    // final.
    virtual QString ArquivoParaSalvar(const QString& titulo, const QString& sugestao, const QString& filtro) = 0;

    // The file to write: the name chosen in the save dialog, with ".extensao"
    // added unless the file name already ends in it or in another extension
    // of the filter (in any case; other dots in the name or in a folder's name
    // do not count), and, when that file exists,
    // only if the user agrees to replace it. Empty when the user cancels or
    // declines.
    QString ArquivoParaGravar(const QString& titulo, const QString& sugestao, const QString& filtro,
                              const QString& extensao);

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
