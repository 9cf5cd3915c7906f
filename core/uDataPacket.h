#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

// Column types of a data packet: how a column's values are read from the
// database, compared, filtered, shown and exported.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftMemo,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBCD,  // fixed-point decimals (quantities, volumes)
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
};

// A column carries no width of its own: every value travels whole, as the
// database holds it, and whatever shows it (grid, printout, file) makes room
// for it or wraps it. A text cut on the way would make two lots that differ
// only at their end print as one.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    QString DisplayLabel;  // empty: the name
    int DisplayWidth = 0;  // 0: the grid decides
    bool Visible = true;

    QString Rotulo() const { return DisplayLabel.isEmpty() ? Name : DisplayLabel; }
};
using TFieldDefs = QList<TFieldDef>;

// Shorthand for query declarations: Campo("dtEmissao", TFieldType::ftDate).
inline TFieldDef Campo(const QString& nome, TFieldType tipo, const QString& rotulo = QString(), int largura = 0,
                       bool visivel = true)
{
    return TFieldDef{nome, tipo, rotulo, largura, visivel};
}

// The self-contained result of a query: the ordered column definitions and
// every row, detached from the connection. Column look-ups ignore letter case
// (PostgreSQL folds unquoted names to lower case).
class TDataPacket {
public:
    TDataPacket() = default;
    explicit TDataPacket(TFieldDefs campos) : FCampos(std::move(campos)) {}

    const TFieldDefs& Campos() const { return FCampos; }
    TFieldDefs& Campos() { return FCampos; }
    int ColumnCount() const { return int(FCampos.size()); }
    int RecordCount() const { return int(FLinhas.size()); }
    bool IsEmpty() const { return FLinhas.isEmpty(); }

    // -1 when there is no such column.
    int IndiceCampo(const QString& nome) const;
    // Raises EErro for an unknown column (a programming slip, named plainly).
    int IndiceCampoObrigatorio(const QString& nome) const;

    const QVector<QVariant>& Linha(int i) const { return FLinhas[i]; }
    QVector<QVariant>& Linha(int i) { return FLinhas[i]; }
    QVariant Valor(int linha, const QString& campo) const;
    QVariant Valor(int linha, int coluna) const { return FLinhas[linha][coluna]; }

    void AdicionarLinha(QVector<QVariant> valores);
    void RemoverLinha(int i) { FLinhas.removeAt(i); }
    void Limpar() { FLinhas.clear(); }
    const QVector<QVector<QVariant>>& Linhas() const { return FLinhas; }
    QVector<QVector<QVariant>>& Linhas() { return FLinhas; }

private:
    TFieldDefs FCampos;
    QVector<QVector<QVariant>> FLinhas;
};

// Turns a raw database value into the declared type: dates stored as text on
// SQLite ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss.zzz", "HH:mm:ss") become QDate,
// QDateTime and QTime, numbers become numbers; null stays null.
QVariant ConverterValor(const QVariant& bruto, TFieldType tipo);
// The type a column gets when its query declares none.
TFieldType TipoDoValor(const QVariant& v);
