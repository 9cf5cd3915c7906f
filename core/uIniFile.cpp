#include "core/uIniFile.h"

#include "core/uCp1252.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
bool Iguais(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString SecaoDe(const QString& t)
{
    const QString s = t.trimmed();
    if (s.startsWith(u'[')) {
        const int fim = s.indexOf(u']');
        if (fim > 0)
            return s.mid(1, fim - 1).trimmed();
    }
    return QString();
}
}  // namespace

QString TIniFile::DecodificarTexto(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    return Cp1252::Decodificar(bytes);
}

TIniFile::TIniFile(QString caminho) : FCaminho(std::move(caminho))
{
    // A station file that is the database is neither read nor written.
    QFile f(FCaminho);
    if (!TDestinoGravacao::Recusa(FCaminho).isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        FCodificacao = Codificacao::Utf16Le;
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        FCodificacao = Codificacao::Utf8Bom;
    else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8(bytes);
        FCodificacao = utf8.hasError() ? Codificacao::Ansi : Codificacao::Utf8;
    }
    QString texto = DecodificarTexto(bytes);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QString secao;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& t = linhas[i];
        if (i == linhas.size() - 1 && t.isEmpty())
            break;  // the final line break
        Linha l{t, secao, QString()};
        const QString s = t.trimmed();
        if (s.startsWith(u'[')) {
            secao = SecaoDe(s);
            l.secao = secao;
        } else if (!s.startsWith(u';') && !s.startsWith(u'#')) {
            const int igual = t.indexOf(u'=');
            if (igual > 0)
                l.chave = t.left(igual).trimmed();
        }
        FLinhas.push_back(l);
    }
}

int TIniFile::LocalizarChave(const QString& secao, const QString& chave) const
{
    for (size_t i = 0; i < FLinhas.size(); ++i)
        if (!FLinhas[i].chave.isEmpty() && Iguais(FLinhas[i].secao, secao) && Iguais(FLinhas[i].chave, chave))
            return int(i);
    return -1;
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const
{
    const int i = LocalizarChave(secao, chave);
    if (i < 0)
        return padrao;
    const QString& t = FLinhas[size_t(i)].texto;
    return t.mid(t.indexOf(u'=') + 1).trimmed();
}

int TIniFile::ReadInteger(const QString& secao, const QString& chave, int padrao) const
{
    bool ok = false;
    const QString v = ReadString(secao, chave, QString());
    const int n = v.toInt(&ok, 10);
    return ok ? n : padrao;
}

bool TIniFile::ValueExists(const QString& secao, const QString& chave) const
{
    return LocalizarChave(secao, chave) >= 0;
}

QStringList TIniFile::ReadSection(const QString& secao) const
{
    QStringList chaves;
    for (const Linha& l : FLinhas)
        if (!l.chave.isEmpty() && Iguais(l.secao, secao))
            chaves << l.chave;
    return chaves;
}

void TIniFile::WriteString(const QString& pSecao, const QString& pChave, const QString& pValor)
{
    // One line each: a line break in a value would write sections and keys
    // of its own into the file.
    const QString secao = UmaLinha(pSecao), chave = UmaLinha(pChave), valor = UmaLinha(pValor);
    const int i = LocalizarChave(secao, chave);
    if (i >= 0) {
        Linha& l = FLinhas[size_t(i)];
        l.texto = l.chave + u'=' + valor;
        return;
    }
    // After the last line of the section, or a new section at the end.
    int ultima = -1;
    for (size_t j = 0; j < FLinhas.size(); ++j)
        if (Iguais(FLinhas[j].secao, secao) && !FLinhas[j].texto.trimmed().isEmpty())
            ultima = int(j);
    if (ultima < 0) {
        if (!FLinhas.empty() && !FLinhas.back().texto.trimmed().isEmpty())
            FLinhas.push_back({QString(), FLinhas.back().secao, QString()});
        FLinhas.push_back({u'[' + secao + u']', secao, QString()});
        FLinhas.push_back({chave + u'=' + valor, secao, chave});
        return;
    }
    FLinhas.insert(FLinhas.begin() + ultima + 1, Linha{chave + u'=' + valor, FLinhas[size_t(ultima)].secao, chave});
}

void TIniFile::WriteInteger(const QString& secao, const QString& chave, int valor)
{
    WriteString(secao, chave, QString::number(valor));
}

void TIniFile::UpdateFile() const
{
    QString texto;
    for (const Linha& l : FLinhas)
        texto += l.texto + QLatin1String("\r\n");
    QByteArray bytes;
    switch (FCodificacao) {
    case Codificacao::Utf16Le:
        bytes = QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(texto);
        break;
    case Codificacao::Utf8Bom:
        bytes = QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
        break;
    case Codificacao::Ansi:
        bytes = Cp1252::Codificar(texto);
        break;
    case Codificacao::Utf8:
        bytes = texto.toUtf8();
        break;
    }
    TDestinoGravacao::Conferir(FCaminho);
    QSaveFile f(FCaminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(FCaminho));
}
