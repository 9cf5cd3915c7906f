#include "core/uMascara.h"

#include <QList>

namespace {

// One display position of a mask: a literal shown as it is, or a place for a
// character of the text.
struct TPosicao {
    bool Literal = false;
    QChar Caractere;
};

struct TMascaraLida {
    QList<TPosicao> Posicoes;
    bool DaDireita = false;  // "!"
    bool SalvaLiterais = true;
    QChar Branco = u'_';
};

bool Escapado(const QString& m, qsizetype i)
{
    return i > 0 && m[i - 1] == u'\\' && !(i > 1 && m[i - 2] == u'\\');
}

// The fields are told apart from the positions only at the mask's end: the
// first ";" among its last four characters opens them, so a ";" earlier on is
// an ordinary literal.
qsizetype InicioDosCampos(const QString& m)
{
    for (qsizetype i = qMax<qsizetype>(0, m.size() - 4); i < m.size(); ++i)
        if (m[i] == u';' && !Escapado(m, i))
            return i;
    return -1;
}

QChar LiteralExibido(QChar c)
{
    return c == u'_' ? QChar(u' ') : c;
}

TMascaraLida LerMascara(const QString& mascara)
{
    TMascaraLida lida;
    const qsizetype sep = InicioDosCampos(mascara);
    const QString posicoes = sep < 0 ? mascara : mascara.left(sep);
    if (sep >= 0) {
        const QString campos = mascara.mid(sep + 1);
        const QString salva = campos.section(u';', 0, 0);
        const QString branco = campos.section(u';', 1, 1);
        lida.SalvaLiterais = !salva.startsWith(u'0');
        if (!branco.isEmpty())
            lida.Branco = branco[0];
    }
    for (qsizetype i = 0; i < posicoes.size(); ++i) {
        const QChar c = posicoes[i];
        switch (c.unicode()) {
        case u'\\':
            if (i + 1 < posicoes.size())
                lida.Posicoes.append({true, posicoes[++i]});
            break;
        case u'!':
            lida.DaDireita = true;
            break;
        case u'>':
        case u'<':
            break;
        case u'L':
        case u'l':
        case u'A':
        case u'a':
        case u'C':
        case u'c':
        case u'0':
        case u'9':
        case u'#':
            lida.Posicoes.append({false, QChar()});
            break;
        default:
            lida.Posicoes.append({true, LiteralExibido(c)});
            break;
        }
    }
    return lida;
}

QString InserirLiterais(const TMascaraLida& m, const QString& texto, QChar branco)
{
    QString r;
    qsizetype i = 0;
    for (const TPosicao& p : m.Posicoes) {
        if (p.Literal)
            r += p.Caractere;
        else
            r += i < texto.size() ? texto[i++] : branco;
    }
    return r + texto.mid(i);
}

// "!": the text's last character takes the mask's last position; missing
// characters become blanks on the left.
QString InserirLiteraisDaDireita(const TMascaraLida& m, const QString& texto, QChar branco)
{
    QString r;
    qsizetype i = texto.size() - 1;
    for (auto p = m.Posicoes.crbegin(); p != m.Posicoes.crend(); ++p) {
        if (p->Literal)
            r.prepend(p->Caractere);
        else
            r.prepend(i >= 0 ? texto[i--] : branco);
    }
    return texto.left(i + 1) + r;
}

// The text already holds its literals; a literal that is missing (the digits
// alone were given) is put in without using up a character of the text.
QString CompletarLiterais(const TMascaraLida& m, const QString& texto, QChar branco)
{
    QString r;
    qsizetype i = 0;
    for (const TPosicao& p : m.Posicoes) {
        if (p.Literal) {
            if (i < texto.size() && texto[i] == p.Caractere)
                ++i;
            r += p.Caractere;
        } else {
            r += i < texto.size() ? texto[i++] : branco;
        }
    }
    return r + texto.mid(i);
}

}  // namespace

bool MascaraSalvaLiterais(const QString& mascara)
{
    return LerMascara(mascara).SalvaLiterais;
}

QChar BrancoDaMascara(const QString& mascara)
{
    return LerMascara(mascara).Branco;
}

QString FormatarComMascara(const QString& texto, const QString& mascara, QChar branco)
{
    const TMascaraLida m = LerMascara(mascara);
    if (m.SalvaLiterais)
        return CompletarLiterais(m, texto, branco);
    return m.DaDireita ? InserirLiteraisDaDireita(m, texto, branco) : InserirLiterais(m, texto, branco);
}
