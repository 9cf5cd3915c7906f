#include "core/uFuncoes.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uMascara.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>
#include <limits>

#ifndef WMS_VERSION
#define WMS_VERSION "0.0.0"
#endif

namespace {

// Trims blanks and control characters, as the stations' own trim does.
QString Aparar(const QString& s)
{
    qsizetype i = 0;
    qsizetype j = s.size();
    while (i < j && s[i].unicode() <= u' ')
        ++i;
    while (j > i && s[j - 1].unicode() <= u' ')
        --j;
    return s.mid(i, j - i);
}

bool EhDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number read from a part of a duration text; anything else counts as 0.
qint64 NumeroOuZero(const QString& s)
{
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    return ok ? v : 0;
}

// Durations typed or stored as text may hold any number of digits: their
// arithmetic stops at the ends of the range instead of wrapping around.
qint64 Saturar(__int128 v)
{
    constexpr qint64 maximo = std::numeric_limits<qint64>::max();
    constexpr qint64 minimo = std::numeric_limits<qint64>::min();
    return v > maximo ? maximo : v < minimo ? minimo : qint64(v);
}

qint64 SegundosDe(qint64 dias, qint64 horas, qint64 minutos, qint64 segundos)
{
    return Saturar(__int128(dias) * 86400 + __int128(horas) * 3600 + __int128(minutos) * 60 + segundos);
}

QString DoisDigitos(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

QString HoraMinutoSegundo(qint64 horas, qint64 minutos, qint64 segundos)
{
    return DoisDigitos(horas) + u':' + DoisDigitos(minutos) + u':' + DoisDigitos(segundos);
}

const QString kChaveEmbaralhamento = QStringLiteral("pw8kmz2hqb5ruen");

}  // namespace

// ---- Storage addresses -------------------------------------------------------

QString AplicarMascaraEndereco(const QString& codigo, const QString& mascara)
{
    if (Aparar(codigo).isEmpty() || Aparar(mascara).isEmpty())
        return codigo;
    const qsizetype sep = mascara.indexOf(u';');
    QString posicoes = sep < 0 ? QString() : mascara.left(sep);
    posicoes.remove(u'.');

    // Collect the characters the mask shows, turning each letter pair back
    // into its letter. A code shorter than the mask simply ends the
    // collection; the formatting then shows blanks.
    QString coletado;
    qsizetype p = 0;
    for (const QChar c : std::as_const(posicoes)) {
        if (p >= codigo.size())
            break;
        if (c >= u'A' && c <= u'Z') {
            if (p + 1 >= codigo.size()) {
                coletado += codigo.mid(p);
                p = codigo.size();
                break;
            }
            const QString par = codigo.mid(p, 2);
            bool ok = false;
            const int n = par.toInt(&ok);
            if (!ok)
                throw EErro(QStringLiteral("'%1' is not a valid integer value").arg(par));
            if (n == 99)
                coletado += par;
            else
                coletado += QChar(char16_t(n + 64));
            p += 2;
        } else {
            coletado += codigo[p++];
        }
    }
    return FormatarComMascara(coletado, mascara);
}

QString EnderecoParaCodigo(const QString& texto)
{
    QString t = Aparar(texto.toUpper());
    if (t.isEmpty())
        return t;
    t.remove(u'.');
    if (!t.isEmpty() && t[0] >= u'A' && t[0] <= u'Z') {
        const QChar letra = t[0];
        t.replace(letra, DoisDigitos(letra.unicode() - u'A' + 1));
    }
    return t;
}

// ---- Passwords ---------------------------------------------------------------

QString EmbaralharTexto(const QString& texto)
{
    QString atual = texto;
    for (const QChar k : kChaveEmbaralhamento) {
        QString novo(atual.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < atual.size(); ++i)
            novo[i] = QChar(char16_t(atual[i].unicode() ^ k.unicode()));
        atual = novo;
    }
    return atual;
}

QByteArray SenhaParaBanco(const QString& senha)
{
    const QString embaralhada = EmbaralharTexto(senha);
    QByteArray bytes;
    bytes.reserve(embaralhada.size() * 2);
    for (const QChar c : embaralhada) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString SenhaDoBanco(const QByteArray& bytes)
{
    QString embaralhada;
    embaralhada.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        embaralhada += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    return EmbaralharTexto(embaralhada);
}

// ---- The program and the workstation ----------------------------------------

QString FormatarVersaoArquivo(const QString& versao)
{
    const QStringList partes = versao.split(u'.');
    QStringList saida;
    for (int i = 0; i < 4; ++i) {
        const int n = qBound(0, partes.value(i).toInt(), 65535);
        saida << QString::number(QString::number(n + 100).mid(1, 2).toInt());
    }
    return saida.join(u'.');
}

QString VersaoArquivo()
{
    return FormatarVersaoArquivo(QStringLiteral(WMS_VERSION));
}

QString NomeComputador()
{
    return QSysInfo::machineHostName();
}

// ---- Text filters ------------------------------------------------------------

qsizetype ContarCaracteres(const QString& texto)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

bool TemCaractereInvalido(const QString& texto, bool pGuardar)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c == 0 || c == 0xFFFE || c == 0xFFFF)
            return true;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= texto.size() || !texto[i + 1].isLowSurrogate())
                return true;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c))
            return true;
        if (c == 0xFEFF && (i == 0 || pGuardar))
            return true;
        const bool controle = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (pGuardar && controle && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    }
    return false;
}

QString CortarCaracteres(const QString& texto, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype contados = 0; i < texto.size() && contados < n; ++i, ++contados) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    }
    return texto.left(i);
}

QString SomenteNumeros(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (EhDigito(c))
            r += c;
    return r;
}

QString ExtrairDigitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c.unicode() == 0)
            break;
        if (EhDigito(c))
            r += c;
    }
    return r;
}

QString SomenteAlfanumericos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (EhDigito(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            r += c;
    return r;
}

// Qt leaves a letter unchanged where its full mapping has two characters;
// these few also have a one-character (simple) mapping, the server's.
char32_t MaiusculaSimples(char32_t c)
{
    if ((c >= 0x1F80 && c <= 0x1F87) || (c >= 0x1F90 && c <= 0x1F97) || (c >= 0x1FA0 && c <= 0x1FA7))
        return c + 8;  // Greek letters with ypogegrammeni: their prosgegrammeni capitals
    if (c == 0x1FB3 || c == 0x1FC3 || c == 0x1FF3)
        return c + 9;
    return QChar::toUpper(c);
}

QString RemoverEspacos(const QString& texto)
{
    QString r = texto;
    r.remove(u' ');
    return Aparar(r);
}

QString UmaLinha(const QString& texto)
{
    QString t = texto;
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return t;
}

void ValidarTeclaNumerica(QChar& tecla)
{
    if (!EhDigito(tecla) && tecla.unicode() != 8)
        tecla = QChar();
}

void CuringaSeVazio(QString& texto)
{
    texto = Aparar(texto);
    // "%" and "_" typed in a filter stay wildcards; the escape character of
    // the searches is taken as itself.
    texto = texto.isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(texto, 255);
}

// ---- Dates -------------------------------------------------------------------

int AnoComSeculo(int anoDoisDigitos)
{
    const int pivo = TRelogio::Hoje().year() - 50;
    int ano = pivo / 100 * 100 + anoDoisDigitos;
    if (ano < pivo)
        ano += 100;
    return ano;
}

QDate TextoParaData(const QString& texto)
{
    // Day and month alone are no date: the year is not guessed.
    const QStringList partes = texto.split(u'/');
    if (partes.size() != 3)
        return QDate();
    int valores[3] = {0, 0, 0};
    qsizetype digitosAno = 0;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString p = Aparar(partes[i]);
        if (p.isEmpty() || p.size() > 4)
            return QDate();
        for (const QChar c : p)
            if (!EhDigito(c))
                return QDate();
        valores[i] = p.toInt();
        if (i == 2)
            digitosAno = p.size();
    }
    // A year is written with two digits or four: one of one or three digits
    // is a date cut short or mistyped, not a date to guess.
    if (digitosAno != 2 && digitosAno != 4)
        return QDate();
    int ano = valores[2];
    if (digitosAno == 2)
        ano = AnoComSeculo(ano);
    const QDate d(ano, valores[1], valores[0]);
    return d.isValid() ? d : QDate();
}

QDate ConverterData(const QString& texto, const QString& rotulo)
{
    const QDate d = TextoParaData(texto);
    if (!d.isValid())
        throw EErro(rotulo + QStringLiteral(" inválida!"));
    return d;
}

// ---- Durations ---------------------------------------------------------------

QString FormatarIntervalo(bool mostrarDias, const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return QStringLiteral("--");
    const qint64 ms = qAbs(a.msecsTo(b));
    const qint64 dias = ms / 86400000;
    const qint64 segundosDoDia = ms % 86400000 / 1000;
    const qint64 h = segundosDoDia / 3600;
    const qint64 m = segundosDoDia % 3600 / 60;
    const qint64 s = segundosDoDia % 60;
    if (mostrarDias && dias > 0)
        return QString::number(dias) + QStringLiteral("d ") + HoraMinutoSegundo(h, m, s);
    return HoraMinutoSegundo(h + 24 * dias, m, s);
}

int CalcularQtdPorHora(int quantidade, const QString& decorrido)
{
    QString tempo = decorrido;
    qint64 dias = 0;
    const qsizetype posD = tempo.indexOf(u'd');
    if (posD >= 0) {
        dias = NumeroOuZero(tempo.left(posD));
        tempo = Aparar(tempo.mid(posD + 1));
    }
    const qsizetype p1 = tempo.indexOf(u':');
    if (p1 < 0)
        return 0;
    const qsizetype p2 = tempo.indexOf(u':', p1 + 1);
    const qint64 horas = NumeroOuZero(tempo.left(p1));
    const qint64 minutos = NumeroOuZero(tempo.mid(p1 + 1, 2));
    const qint64 segundos = p2 < 0 ? 0 : NumeroOuZero(tempo.mid(p2 + 1, 2));
    const qint64 total = SegundosDe(dias, horas, minutos, segundos);
    // No time elapsed gives no rate (rather than a division by zero).
    if (total <= 0)
        return 0;
    // Whole units per hour, computed exactly in integers.
    const qint64 porHora = qint64(quantidade) * 3600 / total;
    return int(qBound(qint64(std::numeric_limits<int>::min()), porHora, qint64(std::numeric_limits<int>::max())));
}

QString SegundosParaTexto(qint64 segundos)
{
    // The magnitude is taken unsigned: the most negative count (where a read
    // duration stops) has no positive twin in 64 bits.
    const quint64 magnitude = segundos < 0 ? 0 - quint64(segundos) : quint64(segundos);
    const qint64 dias = qint64(magnitude / 86400);
    const qint64 resto = qint64(magnitude % 86400);
    QString texto = segundos < 0 ? QStringLiteral("-") : QString();
    if (dias > 0)
        texto += QString::number(dias) + QStringLiteral("d ");
    return texto + HoraMinutoSegundo(resto / 3600, resto % 3600 / 60, resto % 60) + u'h';
}

qint64 TextoParaSegundos(const QString& texto)
{
    const qsizetype posD = texto.indexOf(u'd');
    const qint64 dias = posD >= 0 ? NumeroOuZero(texto.left(posD)) : 0;
    const QString tempo = Aparar(posD >= 0 ? texto.mid(posD + 1) : texto);
    const qint64 horas = NumeroOuZero(tempo.mid(0, 2));
    const qint64 minutos = NumeroOuZero(tempo.mid(3, 2));
    const qint64 segundos = NumeroOuZero(tempo.mid(6, 2));
    return SegundosDe(dias, horas, minutos, segundos);
}

// ---- Colours -----------------------------------------------------------------

QString CorAleatoria(quint32 corBase, const TGeradorAleatorio& gerador)
{
    const auto sortear = [&gerador]() {
        const int n = gerador ? gerador(256) : int(QRandomGenerator::global()->bounded(256));
        return qBound(0, n, 255);
    };
    const int aleatorioVermelho = sortear();
    const int aleatorioVerde = sortear();
    const int aleatorioAzul = sortear();
    const int vermelho = int(corBase & 0xFF);
    const int verde = int((corBase >> 8) & 0xFF);
    const int azul = int((corBase >> 16) & 0xFF);
    return QStringLiteral("%1, %2, %3")
        .arg((vermelho + aleatorioVermelho) / 2)
        .arg((verde + aleatorioVerde) / 2)
        .arg((azul + aleatorioAzul) / 2);
}
