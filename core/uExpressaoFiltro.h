#pragma once
#include "core/uDataPacket.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

// Order of texts in grids and filters: letters compare by their base letter
// first, so "Água" sorts beside "Agua" and "Abacate" before "azul"; accents
// break the ties, then (when asked) letter case, then the code points.
// With diferenciarCaixa false, texts that differ only in case are equal.
int CompararTexto(QStringView a, QStringView b, bool diferenciarCaixa);

// Order of two cell values: null first, numbers (and booleans as 0/1)
// numerically, dates and times chronologically, texts by CompararTexto.
int CompararValores(const QVariant& a, const QVariant& b, bool diferenciarCaixa);

// One column's values laid out for sorting many rows: each comparison reads
// a small contiguous array instead of the rows' variants. Compares exactly as
// CompararValores(a, b, false). Texts are viewed, not copied: the rows must
// not change while it is in use.
class TColunaOrdenacao {
public:
    TColunaOrdenacao(const QVector<QVector<QVariant>>& linhas, int coluna);
    int Comparar(int a, int b) const;

private:
    enum class TTipo : quint8 { Nulo, Inteiro, Real, Texto, Instante, Outro };
    struct TValor {
        TTipo Tipo = TTipo::Nulo;
        union {
            qint64 Inteiro;
            double Real;
        };
        QStringView Texto;
        const QVariant* Original = nullptr;
    };
    std::vector<TValor> FValores;
};

// True when the value is a database null, no value at all, or a date/time
// that is not valid (what a failed conversion leaves).
bool EhNulo(const QVariant& v);

// A client dataset's filter condition, such as "(Ativo = 1) AND nmEndereco = ''".
// Operands: field names (letter case ignored; [names with blanks] in brackets),
// integers, decimals with a point, 'texts' (a quote doubled inside), NULL,
// TRUE, FALSE. Operators: = <> != < > <= >=, IS [NOT] NULL, [NOT] LIKE with the
// wildcards % and _ (letter case ignored), [NOT] IN (a, b, ...), AND, OR, NOT,
// parentheses. A bare operand holds when it is true or a non-zero number.
// A null field counts as blank: it equals NULL and '', differs (<>) from every
// other value, and every other comparison with it fails.
class TExpressaoFiltro {
public:
    TExpressaoFiltro() = default;

    // Reads the text; a malformed one raises EErro naming the fault and where.
    static TExpressaoFiltro Analisar(const QString& texto);
    // Resolves the field names against the columns and turns the literals that
    // face a date or number field into that type; raises EErro for an unknown
    // field or a literal that cannot be such a value.
    void Vincular(const TFieldDefs& campos);

    bool Vazia() const { return FRaiz < 0; }
    const QString& Texto() const { return FTexto; }
    // The row must have the columns given to Vincular.
    bool Aceita(const QVector<QVariant>& linha) const;

    enum class TTipoNo { Ou, E, Nao, Comparar, EhNulo, Como, Em, Verdade, Campo, Literal };
    enum class TOperador { Igual, Diferente, Menor, Maior, MenorIgual, MaiorIgual };

    struct TNo {
        TTipoNo Tipo = TTipoNo::Literal;
        TOperador Operador = TOperador::Igual;
        bool Negado = false;        // IS NOT NULL, NOT LIKE, NOT IN
        int Esq = -1, Dir = -1;     // children (operands of a comparison)
        std::vector<int> Lista;     // IN list
        QString Nome;               // field name as written
        int Coluna = -1;            // resolved by Vincular
        QVariant Original;          // literal as written
        QVariant Valor;             // literal in the type of the field it faces
    };

private:
    friend class TAnalisadorFiltro;
    bool Avaliar(int no, const QVector<QVariant>& linha) const;
    const QVariant& Operando(int no, const QVector<QVariant>& linha) const;
    void AjustarLiteral(int literal, int campo, const TFieldDefs& campos);
    [[noreturn]] void Erro(const QString& detalhe) const;

    std::vector<TNo> FNos;
    int FRaiz = -1;
    QString FTexto;
};
