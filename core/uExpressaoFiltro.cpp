#include "core/uExpressaoFiltro.h"

#include "core/uErro.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// ---------------------------------------------------------------------------
// Value order

bool EhNulo(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

namespace {

// For the Latin letters (the only ones our data holds in practice) a table
// gives each character its base letter in lower case ("Á" -> "a") and its
// lower-case form with the accent kept ("Á" -> "á"); other characters fold
// their case only.
struct TTabelaLetras {
    static constexpr char16_t Limite = 0x250;
    char16_t Base[Limite];
    char16_t Acento[Limite];

    TTabelaLetras()
    {
        for (char16_t u = 0; u < Limite; ++u) {
            const QChar c(u);
            char16_t base = u;
            if (c.decompositionTag() == QChar::Canonical) {
                const QString d = c.decomposition();
                if (!d.isEmpty() && d[0].unicode() < u)
                    base = Base[d[0].unicode()];  // already folded: bases come first
            }
            Base[u] = QChar(base).toCaseFolded().unicode();
            Acento[u] = c.toCaseFolded().unicode();
        }
    }
};

const TTabelaLetras& Letras()
{
    static const TTabelaLetras tabela;
    return tabela;
}

inline char16_t BaseDe(const TTabelaLetras& t, char16_t c)
{
    return c < TTabelaLetras::Limite ? t.Base[c] : QChar(c).toCaseFolded().unicode();
}

inline char16_t AcentoDe(const TTabelaLetras& t, char16_t c)
{
    return c < TTabelaLetras::Limite ? t.Acento[c] : QChar(c).toCaseFolded().unicode();
}

enum class TClasse { Nulo, Inteiro, Real, Texto, Data, DataHora, Hora, Bytes, Outro };

TClasse ClasseDe(const QVariant& v)
{
    if (EhNulo(v))
        return TClasse::Nulo;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TClasse::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return TClasse::Real;
    case QMetaType::QString:
        return TClasse::Texto;
    case QMetaType::QDate:
        return TClasse::Data;
    case QMetaType::QDateTime:
        return TClasse::DataHora;
    case QMetaType::QTime:
        return TClasse::Hora;
    case QMetaType::QByteArray:
        return TClasse::Bytes;
    default:
        return TClasse::Outro;
    }
}

template <typename T>
inline const T& Ref(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

inline bool EhNumero(TClasse c) { return c == TClasse::Inteiro || c == TClasse::Real; }
inline bool EhData(TClasse c) { return c == TClasse::Data || c == TClasse::DataHora; }

template <typename T>
inline int Ordem(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Dates and date-times compare by their calendar day and wall-clock time,
// which avoids a time-zone conversion per comparison.
int CompararDatas(const QVariant& a, TClasse ca, const QVariant& b, TClasse cb)
{
    const qint64 da = ca == TClasse::Data ? Ref<QDate>(a).toJulianDay() : Ref<QDateTime>(a).date().toJulianDay();
    const qint64 db = cb == TClasse::Data ? Ref<QDate>(b).toJulianDay() : Ref<QDateTime>(b).date().toJulianDay();
    if (da != db)
        return Ordem(da, db);
    const int ha = ca == TClasse::Data ? 0 : Ref<QDateTime>(a).time().msecsSinceStartOfDay();
    const int hb = cb == TClasse::Data ? 0 : Ref<QDateTime>(b).time().msecsSinceStartOfDay();
    return Ordem(ha, hb);
}

}  // namespace

int CompararTexto(QStringView a, QStringView b, bool diferenciarCaixa)
{
    const TTabelaLetras& t = Letras();
    const qsizetype n = std::min(a.size(), b.size());
    int acento = 0, caixa = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        const char16_t bx = BaseDe(t, x), by = BaseDe(t, y);
        if (bx != by)
            return bx < by ? -1 : 1;
        if (acento == 0) {
            const char16_t ax = AcentoDe(t, x), ay = AcentoDe(t, y);
            if (ax != ay)
                acento = ax < ay ? -1 : 1;
        }
        if (caixa == 0)
            caixa = x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (acento != 0)
        return acento;
    return diferenciarCaixa ? caixa : 0;
}

int CompararValores(const QVariant& a, const QVariant& b, bool diferenciarCaixa)
{
    const TClasse ca = ClasseDe(a), cb = ClasseDe(b);
    if (ca == TClasse::Nulo || cb == TClasse::Nulo)
        return ca == cb ? 0 : (ca == TClasse::Nulo ? -1 : 1);
    if (ca == TClasse::Inteiro && cb == TClasse::Inteiro)
        return Ordem(a.toLongLong(), b.toLongLong());
    if (EhNumero(ca) && EhNumero(cb))
        return Ordem(a.toDouble(), b.toDouble());
    if (ca == TClasse::Texto && cb == TClasse::Texto)
        return CompararTexto(Ref<QString>(a), Ref<QString>(b), diferenciarCaixa);
    if (EhData(ca) && EhData(cb))
        return CompararDatas(a, ca, b, cb);
    if (ca == TClasse::Hora && cb == TClasse::Hora)
        return Ordem(Ref<QTime>(a).msecsSinceStartOfDay(), Ref<QTime>(b).msecsSinceStartOfDay());
    if (ca == TClasse::Bytes && cb == TClasse::Bytes)
        return Ordem(Ref<QByteArray>(a), Ref<QByteArray>(b));
    // A number kept as text ("05") against a number compares as numbers.
    if ((ca == TClasse::Texto && EhNumero(cb)) || (EhNumero(ca) && cb == TClasse::Texto)) {
        bool okA = false, okB = false;
        const double x = a.toString().trimmed().toDouble(&okA);
        const double y = b.toString().trimmed().toDouble(&okB);
        if (okA && okB)
            return Ordem(x, y);
    }
    return CompararTexto(a.toString(), b.toString(), diferenciarCaixa);
}

TColunaOrdenacao::TColunaOrdenacao(const QVector<QVector<QVariant>>& linhas, int coluna)
{
    FValores.resize(linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QVariant& v = linhas[i][coluna];
        TValor& x = FValores[i];
        x.Original = &v;
        x.Inteiro = 0;
        switch (ClasseDe(v)) {
        case TClasse::Nulo:
            x.Tipo = TTipo::Nulo;
            break;
        case TClasse::Inteiro:
            x.Tipo = TTipo::Inteiro;
            x.Inteiro = v.toLongLong();
            break;
        case TClasse::Real:
            x.Tipo = TTipo::Real;
            x.Real = v.toDouble();
            break;
        case TClasse::Texto:
            x.Tipo = TTipo::Texto;
            x.Texto = Ref<QString>(v);
            break;
        // Dates and date-times on one scale: day number, then time of day.
        case TClasse::Data:
            x.Tipo = TTipo::Instante;
            x.Inteiro = Ref<QDate>(v).toJulianDay() * qint64(86400000);
            break;
        case TClasse::DataHora:
            x.Tipo = TTipo::Instante;
            x.Inteiro = Ref<QDateTime>(v).date().toJulianDay() * qint64(86400000)
                        + Ref<QDateTime>(v).time().msecsSinceStartOfDay();
            break;
        default:
            x.Tipo = TTipo::Outro;
            break;
        }
    }
}

int TColunaOrdenacao::Comparar(int a, int b) const
{
    const TValor& x = FValores[a];
    const TValor& y = FValores[b];
    if (x.Tipo == y.Tipo) {
        switch (x.Tipo) {
        case TTipo::Nulo:
            return 0;
        case TTipo::Inteiro:
        case TTipo::Instante:
            return Ordem(x.Inteiro, y.Inteiro);
        case TTipo::Real:
            return Ordem(x.Real, y.Real);
        case TTipo::Texto:
            return CompararTexto(x.Texto, y.Texto, false);
        case TTipo::Outro:
            break;
        }
    } else if (x.Tipo == TTipo::Nulo || y.Tipo == TTipo::Nulo) {
        return x.Tipo == TTipo::Nulo ? -1 : 1;
    } else if ((x.Tipo == TTipo::Inteiro || x.Tipo == TTipo::Real)
               && (y.Tipo == TTipo::Inteiro || y.Tipo == TTipo::Real)) {
        return Ordem(x.Tipo == TTipo::Real ? x.Real : double(x.Inteiro),
                     y.Tipo == TTipo::Real ? y.Real : double(y.Inteiro));
    }
    return CompararValores(*x.Original, *y.Original, false);
}

// ---------------------------------------------------------------------------
// Reading the expression

namespace {

enum class TToken { Fim, Nome, Numero, Texto, Simbolo, Palavra };

struct TSimbolo {
    TToken Tipo = TToken::Fim;
    QString Texto;   // symbol or upper-case keyword or name
    QVariant Valor;  // number or text literal
    int Posicao = 0; // 1-based, for messages
};

bool EhPalavraChave(const QString& maiusculo)
{
    static const QStringList palavras{QStringLiteral("AND"),  QStringLiteral("OR"),   QStringLiteral("NOT"),
                                      QStringLiteral("IS"),   QStringLiteral("NULL"), QStringLiteral("LIKE"),
                                      QStringLiteral("IN"),   QStringLiteral("TRUE"), QStringLiteral("FALSE")};
    return palavras.contains(maiusculo);
}

QString Descrever(const TSimbolo& s)
{
    return s.Tipo == TToken::Fim ? QStringLiteral("fim da expressão")
                                 : QStringLiteral("'%1' na posição %2").arg(s.Texto).arg(s.Posicao);
}

}  // namespace

class TAnalisadorFiltro {
public:
    TAnalisadorFiltro(TExpressaoFiltro& e, const QString& texto) : E(e), T(texto) {}

    void Executar()
    {
        Avancar();
        if (A.Tipo == TToken::Fim)
            return;  // blank: no condition
        E.FRaiz = LerOu();
        if (A.Tipo != TToken::Fim)
            E.Erro(QStringLiteral("%1 inesperado").arg(Descrever(A)));
    }

private:
    using TTipoNo = TExpressaoFiltro::TTipoNo;
    using TOperador = TExpressaoFiltro::TOperador;

    TExpressaoFiltro& E;
    const QString& T;
    qsizetype P = 0;
    TSimbolo A;  // current symbol

    // How deep the condition may go: the reading and the test of each row
    // descend the tree one call per level, so a text with tens of thousands of
    // nested parentheses or chained terms would exhaust the stack. Far beyond
    // any condition a form builds or a person types.
    static constexpr int kNivelMaximo = 200;
    static constexpr int kProfundidadeMaxima = 1000;
    int FNivel = 0;
    std::vector<int> FProfundidade;  // of each node, by index

    void Entrar()
    {
        if (++FNivel > kNivelMaximo)
            E.Erro(QStringLiteral("parênteses ou NOT aninhados além de %1 níveis").arg(kNivelMaximo));
    }
    void Sair() { --FNivel; }

    int Novo(TTipoNo tipo, int esq = -1, int dir = -1)
    {
        TExpressaoFiltro::TNo no;
        no.Tipo = tipo;
        no.Esq = esq;
        no.Dir = dir;
        const auto prof = [this](int n) { return n >= 0 && n < int(FProfundidade.size()) ? FProfundidade[n] : 0; };
        const int profundidade = 1 + std::max(prof(esq), prof(dir));
        if (profundidade > kProfundidadeMaxima)
            E.Erro(QStringLiteral("condição com mais de %1 termos encadeados").arg(kProfundidadeMaxima));
        E.FNos.push_back(std::move(no));
        FProfundidade.resize(E.FNos.size(), 1);
        FProfundidade.back() = profundidade;
        return int(E.FNos.size()) - 1;
    }

    bool EhPalavra(const char* p) const { return A.Tipo == TToken::Palavra && A.Texto == QLatin1String(p); }
    bool EhSimbolo(const char* s) const { return A.Tipo == TToken::Simbolo && A.Texto == QLatin1String(s); }

    void Exigir(const char* simbolo)
    {
        if (!EhSimbolo(simbolo))
            E.Erro(QStringLiteral("esperado '%1' e encontrado %2").arg(QLatin1String(simbolo), Descrever(A)));
        Avancar();
    }

    int LerOu()
    {
        int esq = LerE();
        while (EhPalavra("OR")) {
            Avancar();
            esq = Novo(TTipoNo::Ou, esq, LerE());
        }
        return esq;
    }

    int LerE()
    {
        int esq = LerNao();
        while (EhPalavra("AND")) {
            Avancar();
            esq = Novo(TTipoNo::E, esq, LerNao());
        }
        return esq;
    }

    int LerNao()
    {
        if (EhPalavra("NOT")) {
            Avancar();
            Entrar();
            const int no = Novo(TTipoNo::Nao, LerNao());
            Sair();
            return no;
        }
        if (EhSimbolo("(")) {
            Avancar();
            Entrar();
            const int dentro = LerOu();
            Exigir(")");
            Sair();
            return dentro;
        }
        return LerPredicado();
    }

    int LerPredicado()
    {
        const int esq = LerOperando();
        if (EhPalavra("IS")) {
            Avancar();
            const bool negado = EhPalavra("NOT");
            if (negado)
                Avancar();
            if (!EhPalavra("NULL"))
                E.Erro(QStringLiteral("esperado NULL depois de IS e encontrado %1").arg(Descrever(A)));
            Avancar();
            const int no = Novo(TTipoNo::EhNulo, esq);
            E.FNos[no].Negado = negado;
            return no;
        }
        bool negado = false;
        if (EhPalavra("NOT")) {
            negado = true;
            Avancar();
            if (!EhPalavra("LIKE") && !EhPalavra("IN"))
                E.Erro(QStringLiteral("esperado LIKE ou IN depois de NOT e encontrado %1").arg(Descrever(A)));
        }
        if (EhPalavra("LIKE")) {
            Avancar();
            const int no = Novo(TTipoNo::Como, esq, LerOperando());
            E.FNos[no].Negado = negado;
            return no;
        }
        if (EhPalavra("IN")) {
            Avancar();
            Exigir("(");
            std::vector<int> lista{LerOperando()};
            while (EhSimbolo(",")) {
                Avancar();
                lista.push_back(LerOperando());
            }
            Exigir(")");
            const int no = Novo(TTipoNo::Em, esq);
            E.FNos[no].Lista = std::move(lista);
            E.FNos[no].Negado = negado;
            return no;
        }
        TOperador op;
        if (!LerOperador(op))
            return Novo(TTipoNo::Verdade, esq);
        const int dir = LerOperando();
        // "campo = NULL" means the same as "campo IS NULL".
        const auto ehNull = [this](int n) {
            const auto& no = E.FNos[n];
            return no.Tipo == TTipoNo::Literal && EhNulo(no.Original);
        };
        if ((op == TOperador::Igual || op == TOperador::Diferente) && (ehNull(esq) || ehNull(dir))) {
            const int no = Novo(TTipoNo::EhNulo, ehNull(esq) ? dir : esq);
            E.FNos[no].Negado = op == TOperador::Diferente;
            return no;
        }
        const int no = Novo(TTipoNo::Comparar, esq, dir);
        E.FNos[no].Operador = op;
        return no;
    }

    bool LerOperador(TOperador& op)
    {
        if (A.Tipo != TToken::Simbolo)
            return false;
        static const std::pair<const char*, TOperador> operadores[] = {
            {"=", TOperador::Igual},       {"<>", TOperador::Diferente}, {"!=", TOperador::Diferente},
            {"<", TOperador::Menor},       {">", TOperador::Maior},      {"<=", TOperador::MenorIgual},
            {">=", TOperador::MaiorIgual},
        };
        for (const auto& [texto, valor] : operadores)
            if (A.Texto == QLatin1String(texto)) {
                op = valor;
                Avancar();
                return true;
            }
        return false;
    }

    int LerOperando()
    {
        int no = -1;
        if (A.Tipo == TToken::Nome) {
            no = Novo(TTipoNo::Campo);
            E.FNos[no].Nome = A.Texto;
        } else if (A.Tipo == TToken::Numero || A.Tipo == TToken::Texto) {
            no = Novo(TTipoNo::Literal);
            E.FNos[no].Original = A.Valor;
        } else if (EhPalavra("NULL") || EhPalavra("TRUE") || EhPalavra("FALSE")) {
            no = Novo(TTipoNo::Literal);
            if (!EhPalavra("NULL"))
                E.FNos[no].Original = EhPalavra("TRUE");
        } else {
            E.Erro(QStringLiteral("esperado um campo ou um valor e encontrado %1").arg(Descrever(A)));
        }
        E.FNos[no].Valor = E.FNos[no].Original;
        Avancar();
        return no;
    }

    // Reads the next symbol into A.
    void Avancar()
    {
        while (P < T.size() && T[P].isSpace())
            ++P;
        A = TSimbolo();
        A.Posicao = int(P) + 1;
        if (P >= T.size())
            return;
        const QChar c = T[P];
        if (c.isLetter() || c == u'_') {
            const qsizetype ini = P;
            while (P < T.size() && (T[P].isLetterOrNumber() || T[P] == u'_'))
                ++P;
            A.Texto = T.mid(ini, P - ini);
            const QString maiusculo = A.Texto.toUpper();
            if (EhPalavraChave(maiusculo)) {
                A.Tipo = TToken::Palavra;
                A.Texto = maiusculo;
            } else {
                A.Tipo = TToken::Nome;
            }
        } else if (c == u'[') {
            const qsizetype fim = T.indexOf(u']', P + 1);
            if (fim < 0)
                E.Erro(QStringLiteral("falta ']' do nome que começa na posição %1").arg(A.Posicao));
            A.Tipo = TToken::Nome;
            A.Texto = T.mid(P + 1, fim - P - 1).trimmed();
            if (A.Texto.isEmpty())
                E.Erro(QStringLiteral("nome de campo vazio na posição %1").arg(A.Posicao));
            P = fim + 1;
        } else if (c.isDigit() || (c == u'-' && P + 1 < T.size() && (T[P + 1].isDigit() || T[P + 1] == u'.'))
                   || (c == u'.' && P + 1 < T.size() && T[P + 1].isDigit())) {
            LerNumero();
        } else if (c == u'\'') {
            LerTexto();
        } else {
            static const QString duplos[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                             QStringLiteral("!=")};
            for (const QString& d : duplos)
                if (QStringView(T).mid(P, 2) == d) {
                    A.Tipo = TToken::Simbolo;
                    A.Texto = d;
                    P += 2;
                    return;
                }
            if (QStringLiteral("=<>(),").contains(c)) {
                A.Tipo = TToken::Simbolo;
                A.Texto = c;
                ++P;
                return;
            }
            E.Erro(QStringLiteral("caractere inválido '%1' na posição %2").arg(c).arg(A.Posicao));
        }
    }

    void LerNumero()
    {
        const qsizetype ini = P;
        if (T[P] == u'-')
            ++P;
        bool ponto = false;
        while (P < T.size() && (T[P].isDigit() || (T[P] == u'.' && !ponto))) {
            ponto = ponto || T[P] == u'.';
            ++P;
        }
        if (P < T.size() && (T[P].isLetter() || T[P] == u'_' || T[P] == u'.'))
            E.Erro(QStringLiteral("número mal formado na posição %1").arg(A.Posicao));
        A.Tipo = TToken::Numero;
        A.Texto = T.mid(ini, P - ini);
        bool ok = false;
        if (!ponto) {
            const qlonglong n = A.Texto.toLongLong(&ok);
            if (ok)
                A.Valor = n;
        }
        if (!ok) {
            const double d = A.Texto.toDouble(&ok);
            if (!ok)
                E.Erro(QStringLiteral("número mal formado na posição %1").arg(A.Posicao));
            A.Valor = d;
        }
    }

    void LerTexto()
    {
        QString s;
        ++P;
        for (;;) {
            if (P >= T.size())
                E.Erro(QStringLiteral("falta o apóstrofo que fecha o texto da posição %1").arg(A.Posicao));
            if (T[P] == u'\'') {
                if (P + 1 < T.size() && T[P + 1] == u'\'') {
                    s += u'\'';
                    P += 2;
                    continue;
                }
                ++P;
                break;
            }
            s += T[P++];
        }
        A.Tipo = TToken::Texto;
        A.Texto = QLatin1Char('\'') + s + QLatin1Char('\'');
        A.Valor = s;
    }
};

// ---------------------------------------------------------------------------
// The expression

TExpressaoFiltro TExpressaoFiltro::Analisar(const QString& texto)
{
    TExpressaoFiltro e;
    e.FTexto = texto;
    TAnalisadorFiltro(e, e.FTexto).Executar();
    return e;
}

void TExpressaoFiltro::Erro(const QString& detalhe) const
{
    // A very long text is shown by its beginning only.
    const QString texto = FTexto.size() > 200 ? FTexto.left(200) + QStringLiteral("...") : FTexto;
    throw EErro(QStringLiteral("Filtro inválido: %1.\nFiltro: %2").arg(detalhe, texto));
}

namespace {

bool EhTipoData(TFieldType t)
{
    return t == TFieldType::ftDate || t == TFieldType::ftDateTime || t == TFieldType::ftTime;
}

bool EhTipoNumero(TFieldType t)
{
    return t == TFieldType::ftInteger || t == TFieldType::ftLargeint || t == TFieldType::ftFloat
           || t == TFieldType::ftBCD;
}

// Dates in a filter are written as the users see them (dd/mm/yyyy) or as the
// database stores them (yyyy-mm-dd), with an optional time.
QVariant TextoParaData(const QString& s, TFieldType tipo)
{
    const QString t = s.trimmed();
    if (tipo == TFieldType::ftTime) {
        for (const char* f : {"hh:mm:ss", "hh:mm", "hh:mm:ss.zzz"}) {
            const QTime h = QTime::fromString(t, QLatin1String(f));
            if (h.isValid())
                return h;
        }
        return QVariant();
    }
    for (const char* f : {"dd/MM/yyyy", "dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "yyyy-MM-dd",
                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd'T'hh:mm:ss", "yyyy-MM-dd hh:mm",
                          "yyyy-MM-dd hh:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return tipo == TFieldType::ftDate ? QVariant(d.date()) : QVariant(d);
    }
    return QVariant();
}

}  // namespace

void TExpressaoFiltro::AjustarLiteral(int literal, int campo, const TFieldDefs& campos)
{
    TNo& no = FNos[literal];
    no.Valor = no.Original;
    if (no.Original.metaType().id() != QMetaType::QString)
        return;
    const TFieldDef& def = campos[FNos[campo].Coluna];
    const QString texto = no.Original.toString();
    if (EhTipoData(def.DataType)) {
        no.Valor = TextoParaData(texto, def.DataType);
        if (EhNulo(no.Valor))
            Erro(QStringLiteral("'%1' não é uma data ou hora válida para o campo %2").arg(texto, def.Name));
    } else if (EhTipoNumero(def.DataType)) {
        bool ok = false;
        const qlonglong n = texto.trimmed().toLongLong(&ok);
        if (ok) {
            no.Valor = n;
            return;
        }
        const double d = texto.trimmed().toDouble(&ok);
        if (!ok)
            Erro(QStringLiteral("'%1' não é um número válido para o campo %2").arg(texto, def.Name));
        no.Valor = d;
    }
}

void TExpressaoFiltro::Vincular(const TFieldDefs& campos)
{
    for (TNo& no : FNos) {
        if (no.Tipo != TTipoNo::Campo)
            continue;
        no.Coluna = -1;
        for (int i = 0; i < campos.size(); ++i)
            if (campos[i].Name.compare(no.Nome, Qt::CaseInsensitive) == 0) {
                no.Coluna = i;
                break;
            }
        if (no.Coluna < 0)
            Erro(QStringLiteral("campo '%1' não encontrado").arg(no.Nome));
    }
    const auto ehCampo = [this](int n) { return FNos[n].Tipo == TTipoNo::Campo; };
    const auto ehLiteral = [this](int n) { return FNos[n].Tipo == TTipoNo::Literal; };
    for (int i = 0; i < int(FNos.size()); ++i) {
        const TNo& no = FNos[i];
        if (no.Tipo == TTipoNo::Comparar) {
            if (ehCampo(no.Esq) && ehLiteral(no.Dir))
                AjustarLiteral(no.Dir, no.Esq, campos);
            else if (ehLiteral(no.Esq) && ehCampo(no.Dir))
                AjustarLiteral(no.Esq, no.Dir, campos);
        } else if (no.Tipo == TTipoNo::Em && ehCampo(no.Esq)) {
            for (int item : no.Lista)
                if (ehLiteral(item))
                    AjustarLiteral(item, no.Esq, campos);
        }
    }
}

const QVariant& TExpressaoFiltro::Operando(int no, const QVector<QVariant>& linha) const
{
    const TNo& n = FNos[no];
    return n.Tipo == TTipoNo::Campo ? linha[n.Coluna] : n.Valor;
}

namespace {

using TOperador = TExpressaoFiltro::TOperador;

bool Resultado(TOperador op, int c)
{
    switch (op) {
    case TOperador::Igual: return c == 0;
    case TOperador::Diferente: return c != 0;
    case TOperador::Menor: return c < 0;
    case TOperador::Maior: return c > 0;
    case TOperador::MenorIgual: return c <= 0;
    case TOperador::MaiorIgual: return c >= 0;
    }
    return false;
}

bool EhVazio(const QVariant& v)
{
    return EhNulo(v) || (v.metaType().id() == QMetaType::QString && Ref<QString>(v).isEmpty());
}

bool Comparar(TOperador op, const QVariant& a, const QVariant& b)
{
    if (EhNulo(a) || EhNulo(b)) {
        if (EhVazio(a) && EhVazio(b))
            return Resultado(op, 0);
        return op == TOperador::Diferente;
    }
    return Resultado(op, CompararValores(a, b, true));
}

// LIKE: % any run of characters, _ one character; letter case ignored.
bool Como(QStringView texto, QStringView padrao)
{
    qsizetype t = 0, p = 0, estrela = -1, retorno = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && padrao[p] == u'%') {
            estrela = p++;
            retorno = t;
        } else if (p < padrao.size()
                   && (padrao[p] == u'_' || padrao[p].toCaseFolded() == texto[t].toCaseFolded())) {
            ++p;
            ++t;
        } else if (estrela >= 0) {
            p = estrela + 1;
            t = ++retorno;
        } else {
            return false;
        }
    }
    while (p < padrao.size() && padrao[p] == u'%')
        ++p;
    return p == padrao.size();
}

bool Verdadeiro(const QVariant& v)
{
    if (EhNulo(v))
        return false;
    switch (ClasseDe(v)) {
    case TClasse::Inteiro:
    case TClasse::Real:
        return v.toDouble() != 0;
    case TClasse::Texto:
        return !Ref<QString>(v).isEmpty();
    default:
        return true;
    }
}

}  // namespace

bool TExpressaoFiltro::Avaliar(int no, const QVector<QVariant>& linha) const
{
    const TNo& n = FNos[no];
    switch (n.Tipo) {
    case TTipoNo::Ou:
        return Avaliar(n.Esq, linha) || Avaliar(n.Dir, linha);
    case TTipoNo::E:
        return Avaliar(n.Esq, linha) && Avaliar(n.Dir, linha);
    case TTipoNo::Nao:
        return !Avaliar(n.Esq, linha);
    case TTipoNo::Comparar:
        return Comparar(n.Operador, Operando(n.Esq, linha), Operando(n.Dir, linha));
    case TTipoNo::EhNulo:
        return EhNulo(Operando(n.Esq, linha)) != n.Negado;
    case TTipoNo::Como: {
        const QVariant& v = Operando(n.Esq, linha);
        const QVariant& p = Operando(n.Dir, linha);
        if (EhNulo(p))
            return false;
        const bool textoV = v.metaType().id() == QMetaType::QString;
        const bool textoP = p.metaType().id() == QMetaType::QString;
        const QString copiaV = textoV || EhNulo(v) ? QString() : v.toString();
        const QString copiaP = textoP ? QString() : p.toString();
        return Como(textoV ? Ref<QString>(v) : copiaV, textoP ? Ref<QString>(p) : copiaP) != n.Negado;
    }
    case TTipoNo::Em: {
        const QVariant& v = Operando(n.Esq, linha);
        bool achou = false;
        for (int item : n.Lista)
            if (Comparar(TOperador::Igual, v, Operando(item, linha))) {
                achou = true;
                break;
            }
        return achou != n.Negado;
    }
    case TTipoNo::Verdade:
        return Verdadeiro(Operando(n.Esq, linha));
    case TTipoNo::Campo:
    case TTipoNo::Literal:
        return Verdadeiro(Operando(no, linha));
    }
    return false;
}

bool TExpressaoFiltro::Aceita(const QVector<QVariant>& linha) const
{
    return FRaiz < 0 || Avaliar(FRaiz, linha);
}
