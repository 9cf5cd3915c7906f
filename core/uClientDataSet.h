#pragma once
#include "core/uDataPacket.h"
#include "core/uExpressaoFiltro.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// In-memory dataset over a data packet: the forms' and business methods' way
// to browse a list result with a cursor, filter it by an expression, order it
// by fields, locate a row and edit rows locally (nothing is written to the
// database; the edited rows go back out as a packet).
//
// Rows are kept in arrival order; the index order and the filter are views
// over them, so RecordCount, RecNo and the cursor count only the rows the
// filter lets through, in the index order. Changes are announced by signals
// so that table models stay in step.
class TClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* parent = nullptr);

    // --- Opening and closing ---------------------------------------------
    // Opens on a copy of the packet, keeping the filter, the index and the
    // field display settings made before; the cursor goes to the first row.
    // A filter or index naming a field the packet lacks raises EErro and
    // leaves the dataset as it was.
    void CarregarPacote(const TDataPacket& pacote);
    // A fresh read of the same list, rows matched by the key field: when the
    // read holds the same rows in the same arrival order and no changed row
    // changes its place in the index order or whether the filter lets it
    // through, the changed rows are replaced where they are and only they are
    // announced (LinhaAlterada); the cursor stays. Otherwise (rows added,
    // removed or moved, other columns, an edit in progress, a closed dataset)
    // the packet is opened as CarregarPacote does. Returns whether the rows
    // were brought up to date in place.
    bool AtualizarPacote(const TDataPacket& pacote, const QString& campoChave);
    // Opens empty with these columns.
    void CreateDataSet(const TFieldDefs& campos);
    // Drops the rows (the columns stay known); an edit in progress is lost.
    void Close();
    bool Active() const { return FAtivo; }
    // Removes every row and stays open.
    void EmptyDataSet();
    // Every row in arrival order (appended rows last), the filter ignored;
    // an edit not yet posted is not included.
    TDataPacket Pacote() const { return FDados; }

    // --- Cursor (a pending edit is posted before the cursor moves) -----------
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof || FVisiveis.isEmpty(); }
    bool Bof() const { return FBof || FVisiveis.isEmpty(); }
    int RecordCount() const { return int(FVisiveis.size()); }
    bool IsEmpty() const { return FVisiveis.isEmpty(); }
    // 1-based position of the current row among the visible ones; 0 when none.
    int RecNo() const { return FAtual + 1; }
    // Out-of-range positions go to the nearest row.
    void SetRecNo(int recNo);

    // --- Bookmarks and walks ----------------------------------------------------
    // The current row's identity (its arrival position), valid until a row is
    // deleted; -1 when there is none.
    int Bookmark() const;
    // Makes that row current when the filter shows it; false, with the cursor
    // where it was, when it does not.
    bool GotoBookmark(int marca);
    // Runs `acao` once on each row visible now, each made current in turn, in
    // the present order. An edit that takes the row out of the filter or moves
    // it in the order does not make the walk skip or repeat a row (walking
    // with Next would skip the row that took its place). A row the filter hid
    // meanwhile is passed over.
    void ParaCadaRegistro(const std::function<void()>& acao);

    // --- Fields ----------------------------------------------------------------
    const TFieldDefs& Fields() const { return FDados.Campos(); }
    // -1 when there is no such field (letter case ignored).
    int FieldIndex(const QString& nome) const { return FDados.IndiceCampo(nome); }
    bool FindField(const QString& nome) const { return FieldIndex(nome) >= 0; }
    // The current row's value (the edit buffer while editing); null when there
    // is no current row. Unknown field or closed dataset raise EErro.
    QVariant FieldByName(const QString& nome) const;
    QString AsString(const QString& nome) const;  // the display text; "" for null
    int AsInteger(const QString& nome) const { return FieldByName(nome).toInt(); }
    qlonglong AsLargeInt(const QString& nome) const { return FieldByName(nome).toLongLong(); }
    double AsFloat(const QString& nome) const { return FieldByName(nome).toDouble(); }
    bool AsBoolean(const QString& nome) const { return FieldByName(nome).toBool(); }
    QDateTime AsDateTime(const QString& nome) const;

    // Display settings of a field; they also apply to packets loaded later.
    void SetFieldVisible(const QString& nome, bool visivel);
    void SetDisplayLabel(const QString& nome, const QString& rotulo);
    void SetDisplayWidth(const QString& nome, int largura);

    // A visible row's value without moving the cursor (for table models):
    // linha 0-based among the visible rows, coluna the field's index.
    const QVariant& Valor(int linha, int coluna) const { return FDados.Linha(FVisiveis[linha])[coluna]; }
    // The text a grid shows for a value of this field type: dates dd/MM/yyyy,
    // date-times dd/MM/yyyy hh:mm:ss, times hh:mm:ss, decimals with a comma.
    static QString Texto(const QVariant& valor, TFieldType tipo);

    // --- Filter ----------------------------------------------------------------
    // Syntax: see TExpressaoFiltro. A malformed text raises EErro at once; an
    // unknown field raises when the filter is applied (open and Filtered).
    // The previous filter stays in force when the new one is refused.
    // Applying or changing the filter moves the cursor to the first row.
    void SetFilter(const QString& expressao);
    const QString& Filter() const { return FFiltroTexto; }
    void SetFiltered(bool filtrado);
    bool Filtered() const { return FFiltrado; }

    // --- Order -----------------------------------------------------------------
    // Field names separated by ";" (blanks around them ignored); a name may be
    // followed by " DESC" for descending order. Nulls come first (last when
    // descending), texts ignore letter case and accents only break ties, rows
    // with equal keys keep their arrival order. Empty: arrival order. The
    // current row stays current. The text is kept as given.
    void SetIndexFieldNames(const QString& campos);
    const QString& IndexFieldNames() const { return FIndiceTexto; }
    // Orders by one field (a grid's clicked column).
    void OrdenarPor(const QString& campo, bool descendente = false);

    // --- Locate ----------------------------------------------------------------
    // First visible row (in index order) whose fields equal the values; the
    // cursor moves there when found and stays otherwise. Text fields compare
    // as texts (caseInsensitive ignores letter case; partial matches a prefix);
    // other fields compare as values ("5" finds 5). A null value finds a null
    // or empty field.
    bool Locate(const QStringList& campos, const QVariantList& valores, bool caseInsensitive = false,
                bool partial = false);

    // --- Local edits -------------------------------------------------------------
    TDataSetState State() const { return FEstado; }
    // New row in the edit buffer (all null); Post adds it.
    void Append();
    // The current row into the edit buffer; on an empty dataset, as Append.
    void Edit();
    // Sets a field of the edit buffer, converted to the field's type; raises
    // EErro outside Edit/Append or when the value cannot be of that type.
    void SetFieldValue(const QString& nome, const QVariant& valor);
    // Stores the buffer; the row takes its place in the index order and the
    // cursor follows it while the filter shows it. Nothing to post: no-op.
    void Post();
    // Drops the buffer.
    void Cancel();
    // Removes the current row; the cursor goes to the next one (or the new
    // last). Raises EErro on an empty dataset.
    void Delete();

    // --- Views -------------------------------------------------------------------
    // Holds back the signals during a batch of changes; the last
    // EnableControls sends one DadosAlterados if anything changed.
    void DisableControls();
    void EnableControls();

signals:
    // Rows, their order or the columns changed (also open and close): views reload.
    void DadosAlterados();
    // The values of one visible row (0-based) changed in place.
    void LinhaAlterada(int linha);
    void CursorMovido();

private:
    struct TChave {
        int Coluna;
        bool Descendente;
    };
    struct TPropriedades {
        std::optional<bool> Visivel;
        std::optional<QString> Rotulo;
        std::optional<int> Largura;
    };

    void ExigirAtivo() const;
    void ExigirEdicao(const QString& campo) const;
    static QVector<TChave> ResolverIndice(const QString& texto, const TFieldDefs& campos);
    TExpressaoFiltro FiltroVinculado(const TFieldDefs& campos) const;
    bool Menor(int a, int b) const;
    bool Passa(int fisica) const;
    void Ordenar();
    void AplicarFiltro();
    void MontarVisiveis();
    void IrParaFisica(int fisica, int posicaoSeAusente);
    bool AplicarPropriedades();  // true when a field changed
    void IrParaInicio();
    void TerminarEdicao();
    void AvisarDados();
    void AvisarLinha(int linha);
    void AvisarCursor();

    TDataPacket FDados;
    bool FAtivo = false;
    TDataSetState FEstado = TDataSetState::dsInactive;

    QVector<int> FOrdem;     // every row (arrival index) in index order
    QVector<char> FPassa;    // per arrival index: the filter lets it through
    QVector<int> FVisiveis;  // the rows the filter lets through, in index order
    int FAtual = -1;         // position in FVisiveis
    bool FEof = true, FBof = true;

    QVector<QVariant> FBuffer;
    int FLinhaEditada = -1;  // arrival index of the row in Edit
    int FAtualAntesInsercao = -1;

    QString FFiltroTexto;
    bool FFiltrado = false;
    TExpressaoFiltro FFiltro;  // bound to the open columns while filtered

    QString FIndiceTexto;
    QVector<TChave> FChaves;

    QHash<QString, TPropriedades> FPropriedades;  // by lower-case field name

    int FDesabilitado = 0;
    bool FDadosPendentes = false, FCursorPendente = false;
};
