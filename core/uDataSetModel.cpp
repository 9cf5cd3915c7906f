#include "core/uDataSetModel.h"

#include "core/uErro.h"
#include "core/uLoggerSingleton.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

TDataSetModel::TDataSetModel(TClientDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), FDataSet(dataSet)
{
    Recolunar();
    if (!dataSet)
        return;
    connect(dataSet, &TClientDataSet::DadosAlterados, this, &TDataSetModel::Atualizar);
    connect(dataSet, &TClientDataSet::LinhaAlterada, this, &TDataSetModel::LinhaAlterada);
    connect(dataSet, &QObject::destroyed, this, &TDataSetModel::Atualizar);
}

void TDataSetModel::Recolunar()
{
    FColunas.clear();
    if (!FDataSet)
        return;
    const TFieldDefs& campos = FDataSet->Fields();
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].Visible)
            FColunas.append(i);
}

void TDataSetModel::Atualizar()
{
    beginResetModel();
    Recolunar();
    endResetModel();
}

void TDataSetModel::LinhaAlterada(int linha)
{
    if (linha >= 0 && linha < rowCount() && !FColunas.isEmpty())
        emit dataChanged(index(linha, 0), index(linha, int(FColunas.size()) - 1));
}

int TDataSetModel::rowCount(const QModelIndex& pai) const
{
    if (pai.isValid() || !FDataSet)
        return 0;
    return FDataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(FColunas.size());
}

int TDataSetModel::CampoDaColuna(int coluna) const
{
    return coluna >= 0 && coluna < FColunas.size() ? FColunas[coluna] : -1;
}

int TDataSetModel::ColunaDoCampo(const QString& nome) const
{
    if (!FDataSet)
        return -1;
    return int(FColunas.indexOf(FDataSet->FieldIndex(nome)));
}

bool TDataSetModel::EhMarcacao(int campo) const
{
    const TFieldDef& def = FDataSet->Fields()[campo];
    return def.DataType == TFieldType::ftBoolean || FMarcacao.contains(def.Name.toLower());
}

namespace {

bool EhNumerico(TFieldType t)
{
    return t == TFieldType::ftInteger || t == TFieldType::ftLargeint || t == TFieldType::ftFloat
           || t == TFieldType::ftBCD;
}

const QLocale& Brasil()
{
    static const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local;
}

// "#,##0.00": fixed decimals from the zeros after the point, optional ones
// from the #, grouping when a comma comes before the point.
QString FormatarNumero(double valor, const QString& formato)
{
    const qsizetype ponto = formato.indexOf(u'.');
    int fixas = 0, opcionais = 0;
    if (ponto >= 0)
        for (qsizetype i = ponto + 1; i < formato.size(); ++i) {
            if (formato[i] == u'0')
                ++fixas;
            else if (formato[i] == u'#')
                ++opcionais;
            else
                break;
        }
    QLocale local = Brasil();
    if (!formato.left(ponto < 0 ? formato.size() : ponto).contains(u','))
        local.setNumberOptions(QLocale::OmitGroupSeparator);
    QString texto = local.toString(valor, 'f', fixas + opcionais);
    const QChar decimal = local.decimalPoint().at(0);
    for (int i = 0; i < opcionais && texto.endsWith(u'0'); ++i)
        texto.chop(1);
    if (fixas == 0 && texto.endsWith(decimal))
        texto.chop(1);
    return texto;
}

}  // namespace

QString TDataSetModel::TextoFormatado(const QVariant& valor, const TFieldDef& def) const
{
    const auto it = FFormatos.constFind(def.Name.toLower());
    if (it == FFormatos.constEnd() || EhNulo(valor))
        return TClientDataSet::Texto(valor, def.DataType);
    if (EhNumerico(def.DataType))
        return FormatarNumero(valor.toDouble(), *it);
    if (def.DataType == TFieldType::ftDate)
        return ConverterValor(valor, def.DataType).toDate().toString(*it);
    if (def.DataType == TFieldType::ftDateTime)
        return ConverterValor(valor, def.DataType).toDateTime().toString(*it);
    return TClientDataSet::Texto(valor, def.DataType);
}

QVariant TDataSetModel::data(const QModelIndex& indice, int papel) const
{
    if (!FDataSet || !indice.isValid() || indice.row() >= FDataSet->RecordCount()
        || indice.column() >= FColunas.size())
        return QVariant();
    const int campo = FColunas[indice.column()];
    if (FFuncaoPapel) {
        QVariant v = FFuncaoPapel(indice.row(), campo, papel);
        if (v.isValid())
            return v;
    }
    const TFieldDef& def = FDataSet->Fields()[campo];
    const QVariant& valor = FDataSet->Valor(indice.row(), campo);
    const bool marcacao = EhMarcacao(campo);
    switch (papel) {
    case Qt::DisplayRole:
        return marcacao ? QVariant() : QVariant(TextoFormatado(valor, def));
    case Qt::EditRole:
        return valor;
    case Qt::CheckStateRole:
        if (!marcacao)
            return QVariant();
        return valor.toInt() == 1 || (valor.metaType().id() == QMetaType::Bool && valor.toBool()) ? Qt::Checked
                                                                                                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (marcacao)
            return int(Qt::AlignCenter);
        if (EhNumerico(def.DataType))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Vertical || papel != Qt::DisplayRole || !FDataSet)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    const int campo = CampoDaColuna(secao);
    if (campo < 0)
        return QVariant();
    return FDataSet->Fields()[campo].Rotulo();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    const int campo = CampoDaColuna(indice.column());
    if (FDataSet && indice.isValid() && campo >= 0 && EhMarcacao(campo))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    const int campo = CampoDaColuna(indice.column());
    if (papel != Qt::CheckStateRole || !FDataSet || campo < 0 || indice.row() >= FDataSet->RecordCount()
        || !EhMarcacao(campo))
        return false;
    const TFieldDef& def = FDataSet->Fields()[campo];
    const bool marcado = valor.toInt() == Qt::Checked;
    // Called from a view's event handler: an error must not travel into the
    // event loop.
    try {
        FDataSet->SetRecNo(indice.row() + 1);
        FDataSet->Edit();
        if (def.DataType == TFieldType::ftBoolean)
            FDataSet->SetFieldValue(def.Name, marcado);
        else
            FDataSet->SetFieldValue(def.Name, marcado ? 1 : 0);
        FDataSet->Post();
    } catch (const std::exception& e) {
        FDataSet->Cancel();
        RegistrarLogErro(MensagemDe(e));
        return false;
    }
    return true;
}

void TDataSetModel::sort(int coluna, Qt::SortOrder ordem)
{
    const int campo = CampoDaColuna(coluna);
    if (!FDataSet || campo < 0 || !FDataSet->Active())
        return;
    FDataSet->OrdenarPor(FDataSet->Fields()[campo].Name, ordem == Qt::DescendingOrder);
}

void TDataSetModel::SetDisplayFormat(const QString& campo, const QString& formato)
{
    FFormatos.insert(campo.toLower(), formato);
    Atualizar();
}

void TDataSetModel::SetCamposMarcacao(const QStringList& campos)
{
    FMarcacao.clear();
    for (const QString& c : campos)
        FMarcacao.insert(c.toLower());
    Atualizar();
}

void TDataSetModel::SetFuncaoPapel(TFuncaoPapel funcao)
{
    FFuncaoPapel = std::move(funcao);
    Atualizar();
}
