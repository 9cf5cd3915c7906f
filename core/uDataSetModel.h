#pragma once
#include "core/uClientDataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>

// A client dataset shown in a grid: one row per visible record (filter and
// index order applied), one column per visible field, the field's display
// label as the title. Display text per field type as TClientDataSet::Texto,
// numbers right-aligned, Boolean fields (and integer 0/1 selection columns
// named with SetCamposMarcacao) as check boxes that the user can tick (the
// tick is posted to the dataset). The model follows the dataset's signals.
//
// Roles: DisplayRole the text, EditRole the raw value, CheckStateRole for
// check columns, TextAlignmentRole. A form adds colours or fonts through
// SetFuncaoPapel.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Called first for every role; a valid result is used as is.
    // linha: visible row (0-based); campo: the field's index in the dataset.
    using TFuncaoPapel = std::function<QVariant(int linha, int campo, int papel)>;

    explicit TDataSetModel(TClientDataSet* dataSet, QObject* parent = nullptr);

    TClientDataSet* DataSet() const { return FDataSet; }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    // A click on a column title: orders the dataset by that field.
    void sort(int coluna, Qt::SortOrder ordem = Qt::AscendingOrder) override;

    // The dataset field index shown in a column; -1 when out of range.
    int CampoDaColuna(int coluna) const;
    // The column of a field; -1 when hidden or unknown.
    int ColunaDoCampo(const QString& nome) const;

    // Number format for a numeric field, in the "#,##0.00" style: the count
    // of 0 and # after the point gives the decimals (0 fixed, # when needed),
    // a comma asks for thousands separators. For date fields, a Qt date format.
    void SetDisplayFormat(const QString& campo, const QString& formato);
    // Integer fields holding 0/1 shown as check boxes.
    void SetCamposMarcacao(const QStringList& campos);
    void SetFuncaoPapel(TFuncaoPapel funcao);

    // Reloads everything (after changing what the model shows).
    void Atualizar();

private:
    bool EhMarcacao(int campo) const;
    QString TextoFormatado(const QVariant& valor, const TFieldDef& def) const;
    void Recolunar();
    void LinhaAlterada(int linha);

    QPointer<TClientDataSet> FDataSet;
    QVector<int> FColunas;  // visible fields, in field order
    QHash<QString, QString> FFormatos;  // by lower-case field name
    QSet<QString> FMarcacao;            // lower-case field names
    TFuncaoPapel FFuncaoPapel;
};
