#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// A station INI file. Sections and keys compare without regard to case;
// values are the text after "=" with surrounding blanks removed. Writing keeps
// every other section, key and comment as it was. A missing or unreadable file
// reads as empty, so every reader gets its defaults.
class TIniFile {
public:
    explicit TIniFile(QString caminho);

    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;
    int ReadInteger(const QString& secao, const QString& chave, int padrao) const;
    bool ValueExists(const QString& secao, const QString& chave) const;
    QStringList ReadSection(const QString& secao) const;

    void WriteString(const QString& secao, const QString& chave, const QString& valor);
    void WriteInteger(const QString& secao, const QString& chave, int valor);
    // Writes the file; raises EErro when it cannot be written.
    void UpdateFile() const;

    const QString& Caminho() const { return FCaminho; }

    // Decoding shared with the connection file: BOM-marked UTF-16 or UTF-8,
    // plain UTF-8, or else the stations' single-byte code page.
    static QString DecodificarTexto(const QByteArray& bytes);

private:
    struct Linha {
        QString texto;      // the line as read (or built)
        QString secao;      // section it belongs to
        QString chave;      // empty for section headers, comments, blanks
    };
    int LocalizarChave(const QString& secao, const QString& chave) const;

    QString FCaminho;
    std::vector<Linha> FLinhas;
    enum class Codificacao { Utf8, Utf8Bom, Utf16Le, Ansi } FCodificacao = Codificacao::Utf8;
};
