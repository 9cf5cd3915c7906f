#include "core/uClientDataSet.h"

#include "core/uErro.h"
#include "core/uExpressaoFiltro.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <numeric>

TClientDataSet::TClientDataSet(QObject* parent) : QObject(parent) {}

// ---------------------------------------------------------------------------
// Opening and closing

void TClientDataSet::CarregarPacote(const TDataPacket& pacote)
{
    // Everything that can refuse the packet runs before anything changes.
    QVector<TChave> chaves = ResolverIndice(FIndiceTexto, pacote.Campos());
    TExpressaoFiltro filtro = FFiltro;
    if (FFiltrado)
        filtro.Vincular(pacote.Campos());

    FDados = pacote;
    FChaves = std::move(chaves);
    FFiltro = std::move(filtro);
    FAtivo = true;
    FEstado = TDataSetState::dsBrowse;
    FBuffer.clear();
    AplicarPropriedades();
    Ordenar();
    AplicarFiltro();
    MontarVisiveis();
    IrParaInicio();
    AvisarDados();
    AvisarCursor();
}

namespace {
bool MesmasColunas(const TFieldDefs& a, const TFieldDefs& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].DataType != b[i].DataType || a[i].Name.compare(b[i].Name, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}
}  // namespace

bool TClientDataSet::AtualizarPacote(const TDataPacket& pacote, const QString& campoChave)
{
    const int chave = FDados.IndiceCampo(campoChave);
    const int n = FDados.RecordCount();
    const bool comparavel = FAtivo && FEstado == TDataSetState::dsBrowse && chave >= 0 && pacote.RecordCount() == n &&
                            MesmasColunas(FDados.Campos(), pacote.Campos());
    // The rows that changed, by arrival index; any change of place or of
    // filter sends the packet through a whole load.
    QVector<int> mudadas;
    bool emOrdem = comparavel;
    for (int i = 0; emOrdem && i < n; ++i) {
        const QVector<QVariant>& antiga = FDados.Linha(i);
        const QVector<QVariant>& nova = pacote.Linha(i);
        if (CompararValores(antiga[chave], nova[chave], true) != 0) {
            emOrdem = false;
        } else if (antiga != nova) {
            for (const TChave& k : std::as_const(FChaves))
                emOrdem = emOrdem && CompararValores(antiga[k.Coluna], nova[k.Coluna], false) == 0;
            emOrdem = emOrdem && (!FFiltrado || FFiltro.Aceita(nova) == bool(FPassa[i]));
            mudadas.append(i);
        }
    }
    if (!emOrdem) {
        CarregarPacote(pacote);
        return false;
    }
    if (mudadas.isEmpty())
        return true;
    for (int i : std::as_const(mudadas))
        FDados.Linha(i) = pacote.Linha(i);
    // Announced by their place among the visible rows.
    QVector<char> mudou(n, 0);
    for (int i : std::as_const(mudadas))
        mudou[i] = 1;
    for (int v = 0; v < FVisiveis.size(); ++v)
        if (mudou[FVisiveis[v]])
            AvisarLinha(v);
    return true;
}

void TClientDataSet::CreateDataSet(const TFieldDefs& campos)
{
    CarregarPacote(TDataPacket(campos));
}

void TClientDataSet::Close()
{
    if (!FAtivo)
        return;
    FDados.Limpar();
    FAtivo = false;
    FEstado = TDataSetState::dsInactive;
    FBuffer.clear();
    FOrdem.clear();
    FPassa.clear();
    FVisiveis.clear();
    FAtual = -1;
    FBof = FEof = true;
    AvisarDados();
    AvisarCursor();
}

void TClientDataSet::EmptyDataSet()
{
    ExigirAtivo();
    TDataPacket vazio(FDados.Campos());
    FDados = std::move(vazio);
    FEstado = TDataSetState::dsBrowse;
    FBuffer.clear();
    FOrdem.clear();
    FPassa.clear();
    FVisiveis.clear();
    FAtual = -1;
    FBof = FEof = true;
    AvisarDados();
    AvisarCursor();
}

// ---------------------------------------------------------------------------
// Cursor

void TClientDataSet::IrParaInicio()
{
    FAtual = FVisiveis.isEmpty() ? -1 : 0;
    FBof = true;
    FEof = FVisiveis.isEmpty();
}

void TClientDataSet::First()
{
    TerminarEdicao();
    const int antes = FAtual;
    IrParaInicio();
    if (FAtual != antes)
        AvisarCursor();
}

void TClientDataSet::Last()
{
    TerminarEdicao();
    const int antes = FAtual;
    FAtual = int(FVisiveis.size()) - 1;
    FEof = true;
    FBof = FVisiveis.isEmpty();
    if (FAtual != antes)
        AvisarCursor();
}

void TClientDataSet::Next()
{
    TerminarEdicao();
    if (FAtual + 1 < FVisiveis.size()) {
        ++FAtual;
        FBof = FEof = false;
        AvisarCursor();
    } else {
        FEof = true;
    }
}

void TClientDataSet::Prior()
{
    TerminarEdicao();
    if (FAtual > 0) {
        --FAtual;
        FBof = FEof = false;
        AvisarCursor();
    } else {
        FBof = true;
    }
}

int TClientDataSet::Bookmark() const
{
    return FAtual >= 0 && FAtual < FVisiveis.size() ? FVisiveis[FAtual] : -1;
}

bool TClientDataSet::GotoBookmark(int marca)
{
    TerminarEdicao();
    const qsizetype pos = FVisiveis.indexOf(marca);
    if (pos < 0)
        return false;
    SetRecNo(int(pos) + 1);
    return true;
}

void TClientDataSet::ParaCadaRegistro(const std::function<void()>& acao)
{
    TerminarEdicao();
    const QVector<int> marcas = FVisiveis;
    for (const int m : marcas)
        if (GotoBookmark(m))
            acao();
    TerminarEdicao();
}

void TClientDataSet::SetRecNo(int recNo)
{
    TerminarEdicao();
    if (FVisiveis.isEmpty())
        return;
    const int nova = std::clamp(recNo - 1, 0, int(FVisiveis.size()) - 1);
    FBof = FEof = false;
    if (nova != FAtual) {
        FAtual = nova;
        AvisarCursor();
    }
}

// ---------------------------------------------------------------------------
// Fields

void TClientDataSet::ExigirAtivo() const
{
    if (!FAtivo)
        throw EErro(QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
}

QVariant TClientDataSet::FieldByName(const QString& nome) const
{
    ExigirAtivo();
    const int coluna = FDados.IndiceCampoObrigatorio(nome);
    if (FEstado == TDataSetState::dsEdit || FEstado == TDataSetState::dsInsert)
        return FBuffer[coluna];
    if (FAtual < 0)
        return QVariant();
    return FDados.Linha(FVisiveis[FAtual])[coluna];
}

QString TClientDataSet::AsString(const QString& nome) const
{
    const QVariant v = FieldByName(nome);
    return Texto(v, FDados.Campos()[FieldIndex(nome)].DataType);
}

QDateTime TClientDataSet::AsDateTime(const QString& nome) const
{
    const QVariant v = FieldByName(nome);
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return ConverterValor(v, TFieldType::ftDateTime).toDateTime();
}

QString TClientDataSet::Texto(const QVariant& valor, TFieldType tipo)
{
    if (EhNulo(valor))
        return QString();
    switch (tipo) {
    case TFieldType::ftDate:
        return ConverterValor(valor, tipo).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TFieldType::ftDateTime:
        return ConverterValor(valor, tipo).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TFieldType::ftTime:
        return ConverterValor(valor, tipo).toTime().toString(QStringLiteral("hh:mm:ss"));
    case TFieldType::ftFloat:
    case TFieldType::ftBCD: {
        QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        brasil.setNumberOptions(QLocale::OmitGroupSeparator);
        return brasil.toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    case TFieldType::ftBoolean:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftBlob:
        return QStringLiteral("(BLOB)");
    default:
        if (valor.metaType().id() == QMetaType::QDate)
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        return valor.toString();
    }
}

void TClientDataSet::SetFieldVisible(const QString& nome, bool visivel)
{
    FPropriedades[nome.toLower()].Visivel = visivel;
    if (AplicarPropriedades())
        AvisarDados();
}

void TClientDataSet::SetDisplayLabel(const QString& nome, const QString& rotulo)
{
    FPropriedades[nome.toLower()].Rotulo = rotulo;
    if (AplicarPropriedades())
        AvisarDados();
}

void TClientDataSet::SetDisplayWidth(const QString& nome, int largura)
{
    FPropriedades[nome.toLower()].Largura = largura;
    if (AplicarPropriedades())
        AvisarDados();
}

bool TClientDataSet::AplicarPropriedades()
{
    bool mudou = false;
    for (TFieldDef& campo : FDados.Campos()) {
        const auto it = FPropriedades.constFind(campo.Name.toLower());
        if (it == FPropriedades.constEnd())
            continue;
        if (it->Visivel)
            campo.Visible = *it->Visivel;
        if (it->Rotulo)
            campo.DisplayLabel = *it->Rotulo;
        if (it->Largura)
            campo.DisplayWidth = *it->Largura;
        mudou = true;
    }
    return mudou;
}

// ---------------------------------------------------------------------------
// Filter

TExpressaoFiltro TClientDataSet::FiltroVinculado(const TFieldDefs& campos) const
{
    TExpressaoFiltro f = FFiltro;
    f.Vincular(campos);
    return f;
}

void TClientDataSet::SetFilter(const QString& expressao)
{
    TExpressaoFiltro novo = TExpressaoFiltro::Analisar(expressao);
    if (FAtivo && FFiltrado)
        novo.Vincular(FDados.Campos());
    TerminarEdicao();
    FFiltroTexto = expressao;
    FFiltro = std::move(novo);
    if (FAtivo && FFiltrado) {
        AplicarFiltro();
        MontarVisiveis();
        IrParaInicio();
        AvisarDados();
        AvisarCursor();
    }
}

void TClientDataSet::SetFiltered(bool filtrado)
{
    if (filtrado == FFiltrado)
        return;
    if (FAtivo && filtrado)
        FFiltro = FiltroVinculado(FDados.Campos());
    TerminarEdicao();
    FFiltrado = filtrado;
    if (FAtivo) {
        AplicarFiltro();
        MontarVisiveis();
        IrParaInicio();
        AvisarDados();
        AvisarCursor();
    }
}

bool TClientDataSet::Passa(int fisica) const
{
    return !FFiltrado || FFiltro.Aceita(FDados.Linha(fisica));
}

void TClientDataSet::AplicarFiltro()
{
    const int n = FDados.RecordCount();
    FPassa.resize(n);
    for (int i = 0; i < n; ++i)
        FPassa[i] = Passa(i);
}

void TClientDataSet::MontarVisiveis()
{
    FVisiveis.clear();
    FVisiveis.reserve(FOrdem.size());
    for (int fisica : std::as_const(FOrdem))
        if (FPassa[fisica])
            FVisiveis.append(fisica);
}

// ---------------------------------------------------------------------------
// Order

QVector<TClientDataSet::TChave> TClientDataSet::ResolverIndice(const QString& texto, const TFieldDefs& campos)
{
    const TDataPacket colunas(campos);
    QVector<TChave> chaves;
    const QStringList nomes = texto.split(u';');
    for (const QString& bruto : nomes) {
        const QString nome = bruto.trimmed();
        if (nome.isEmpty())
            continue;
        int coluna = colunas.IndiceCampo(nome);
        bool descendente = false;
        if (coluna < 0 && nome.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            coluna = colunas.IndiceCampo(nome.chopped(5).trimmed());
            descendente = coluna >= 0;
        }
        if (coluna < 0)
            throw EErro(QStringLiteral("Campo '%1' não encontrado para ordenar os registros.").arg(nome));
        chaves.append({coluna, descendente});
    }
    return chaves;
}

// Index order with the arrival index as the last key, so equal keys keep
// their arrival order and every row has one exact place (which lets a posted
// row be put back by binary search).
bool TClientDataSet::Menor(int a, int b) const
{
    const QVector<QVariant>& x = FDados.Linha(a);
    const QVector<QVariant>& y = FDados.Linha(b);
    for (const TChave& chave : FChaves) {
        const int c = CompararValores(x[chave.Coluna], y[chave.Coluna], false);
        if (c != 0)
            return chave.Descendente ? c > 0 : c < 0;
    }
    return a < b;
}

void TClientDataSet::Ordenar()
{
    FOrdem.resize(FDados.RecordCount());
    std::iota(FOrdem.begin(), FOrdem.end(), 0);
    if (FChaves.isEmpty())
        return;
    // Same order as Menor, read from arrays laid out per key.
    std::vector<TColunaOrdenacao> colunas;
    colunas.reserve(FChaves.size());
    for (const TChave& chave : std::as_const(FChaves))
        colunas.emplace_back(std::as_const(FDados).Linhas(), chave.Coluna);
    std::sort(FOrdem.begin(), FOrdem.end(), [&](int a, int b) {
        for (qsizetype k = 0; k < FChaves.size(); ++k) {
            const int c = colunas[k].Comparar(a, b);
            if (c != 0)
                return FChaves[k].Descendente ? c > 0 : c < 0;
        }
        return a < b;
    });
}

void TClientDataSet::SetIndexFieldNames(const QString& campos)
{
    QVector<TChave> chaves = FAtivo ? ResolverIndice(campos, FDados.Campos()) : QVector<TChave>();
    TerminarEdicao();
    FIndiceTexto = campos;
    if (!FAtivo)
        return;
    FChaves = std::move(chaves);
    const int atual = FAtual >= 0 ? FVisiveis[FAtual] : -1;
    Ordenar();
    MontarVisiveis();
    IrParaFisica(atual, 0);
    AvisarDados();
    AvisarCursor();
}

void TClientDataSet::OrdenarPor(const QString& campo, bool descendente)
{
    SetIndexFieldNames(descendente ? campo.trimmed() + QStringLiteral(" DESC") : campo.trimmed());
}

// Puts the cursor on the row with this arrival index when it is visible,
// otherwise at the given position (kept within the rows).
void TClientDataSet::IrParaFisica(int fisica, int posicaoSeAusente)
{
    const qsizetype i = fisica >= 0 ? FVisiveis.indexOf(fisica) : -1;
    FAtual = i >= 0 ? int(i) : std::min(posicaoSeAusente, int(FVisiveis.size()) - 1);
    if (FAtual < 0 && !FVisiveis.isEmpty())
        FAtual = 0;
    FBof = FEof = FVisiveis.isEmpty();
}

// ---------------------------------------------------------------------------
// Locate

bool TClientDataSet::Locate(const QStringList& campos, const QVariantList& valores, bool caseInsensitive,
                            bool partial)
{
    ExigirAtivo();
    if (campos.size() != valores.size())
        throw EErro(QStringLiteral("Locate: %1 campo(s) e %2 valor(es).").arg(campos.size()).arg(valores.size()));
    QVector<int> colunas;
    for (const QString& campo : campos)
        colunas.append(FDados.IndiceCampoObrigatorio(campo));
    TerminarEdicao();

    // Text forms of the values, made once for the text fields.
    QStringList textos;
    for (const QVariant& v : valores)
        textos.append(EhNulo(v) ? QString() : v.toString());
    const Qt::CaseSensitivity caixa = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

    const auto confere = [&](const QVariant& celula, int k) {
        const QVariant& procurado = valores[k];
        const bool celulaVazia =
            EhNulo(celula) || (celula.metaType().id() == QMetaType::QString && celula.toString().isEmpty());
        if (EhNulo(procurado))
            return celulaVazia;
        if (EhNulo(celula))
            return false;
        const TFieldType tipo = FDados.Campos()[colunas[k]].DataType;
        if (tipo == TFieldType::ftString || tipo == TFieldType::ftMemo
            || celula.metaType().id() == QMetaType::QString) {
            const QString texto = celula.toString();
            return partial ? texto.startsWith(textos[k], caixa) : texto.compare(textos[k], caixa) == 0;
        }
        return CompararValores(celula, procurado, true) == 0;
    };

    for (int i = 0; i < FVisiveis.size(); ++i) {
        const QVector<QVariant>& linha = FDados.Linha(FVisiveis[i]);
        bool achou = true;
        for (int k = 0; k < colunas.size() && achou; ++k)
            achou = confere(linha[colunas[k]], k);
        if (achou) {
            FBof = FEof = false;
            if (FAtual != i) {
                FAtual = i;
                AvisarCursor();
            }
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Local edits

void TClientDataSet::ExigirEdicao(const QString& campo) const
{
    ExigirAtivo();
    if (FEstado != TDataSetState::dsEdit && FEstado != TDataSetState::dsInsert)
        throw EErro(QStringLiteral("O registro não está em edição: chame Edit ou Append antes de alterar o campo '%1'.")
                        .arg(campo));
}

void TClientDataSet::Append()
{
    ExigirAtivo();
    TerminarEdicao();
    FBuffer = QVector<QVariant>(FDados.ColumnCount());
    FAtualAntesInsercao = FAtual;
    FEstado = TDataSetState::dsInsert;
}

void TClientDataSet::Edit()
{
    ExigirAtivo();
    if (FEstado != TDataSetState::dsBrowse)
        return;
    if (FVisiveis.isEmpty()) {
        Append();
        return;
    }
    FLinhaEditada = FVisiveis[FAtual];
    FBuffer = FDados.Linha(FLinhaEditada);
    FEstado = TDataSetState::dsEdit;
}

namespace {

// A value typed or computed by the program, turned into the field's type;
// text that is no number or date for such a field is refused rather than
// stored as zero.
QVariant ValorParaCampo(const QVariant& valor, const TFieldDef& campo)
{
    if (EhNulo(valor))
        return QVariant();
    const bool texto = valor.metaType().id() == QMetaType::QString;
    const auto recusar = [&] {
        throw EErro(QStringLiteral("'%1' não é um valor válido para o campo '%2'.").arg(valor.toString(), campo.Name));
    };
    switch (campo.DataType) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD: {
        if (!texto)
            break;
        QString s = valor.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        if (!s.contains(u'.'))
            s.replace(u',', u'.');
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            recusar();
        if ((campo.DataType == TFieldType::ftInteger || campo.DataType == TFieldType::ftLargeint)
            && d != static_cast<double>(static_cast<qlonglong>(d)))
            recusar();
        return ConverterValor(d, campo.DataType);
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTime: {
        if (!texto)
            break;
        const QString s = valor.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        QVariant convertido = ConverterValor(s, campo.DataType);
        if (EhNulo(convertido)) {
            for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
                const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
                if (d.isValid()) {
                    convertido = ConverterValor(d, campo.DataType);
                    break;
                }
            }
        }
        if (EhNulo(convertido))
            recusar();
        return convertido;
    }
    default:
        break;
    }
    return ConverterValor(valor, campo.DataType);
}

}  // namespace

void TClientDataSet::SetFieldValue(const QString& nome, const QVariant& valor)
{
    ExigirEdicao(nome);
    const int coluna = FDados.IndiceCampoObrigatorio(nome);
    FBuffer[coluna] = ValorParaCampo(valor, FDados.Campos()[coluna]);
}

void TClientDataSet::Post()
{
    if (FEstado == TDataSetState::dsInsert) {
        FDados.AdicionarLinha(std::move(FBuffer));
        FBuffer.clear();
        FEstado = TDataSetState::dsBrowse;
        const int fisica = FDados.RecordCount() - 1;
        FPassa.append(Passa(fisica));
        FOrdem.insert(std::lower_bound(FOrdem.begin(), FOrdem.end(), fisica,
                                       [this](int a, int b) { return Menor(a, b); }),
                      fisica);
        MontarVisiveis();
        IrParaFisica(fisica, FAtualAntesInsercao);
        AvisarDados();
        AvisarCursor();
        return;
    }
    if (FEstado != TDataSetState::dsEdit)
        return;
    const int fisica = FLinhaEditada;
    bool chaveMudou = false;
    for (const TChave& chave : std::as_const(FChaves))
        chaveMudou = chaveMudou
                     || CompararValores(FDados.Linha(fisica)[chave.Coluna], FBuffer[chave.Coluna], false) != 0;
    FDados.Linha(fisica) = std::move(FBuffer);
    FBuffer.clear();
    FEstado = TDataSetState::dsBrowse;
    const char passa = Passa(fisica);
    if (!chaveMudou && passa == FPassa[fisica]) {
        AvisarLinha(FAtual);  // a tick in a selection column: nothing moves
        return;
    }
    FPassa[fisica] = passa;
    if (chaveMudou) {
        FOrdem.removeOne(fisica);
        FOrdem.insert(std::lower_bound(FOrdem.begin(), FOrdem.end(), fisica,
                                       [this](int a, int b) { return Menor(a, b); }),
                      fisica);
    }
    const int posicao = FAtual;
    MontarVisiveis();
    IrParaFisica(fisica, posicao);
    AvisarDados();
    AvisarCursor();
}

void TClientDataSet::Cancel()
{
    if (FEstado != TDataSetState::dsEdit && FEstado != TDataSetState::dsInsert)
        return;
    FBuffer.clear();
    FEstado = TDataSetState::dsBrowse;
}

void TClientDataSet::Delete()
{
    ExigirAtivo();
    if (FEstado == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (FVisiveis.isEmpty())
        throw EErro(QStringLiteral("Não há registro para excluir."));
    const int fisica = FVisiveis[FAtual];
    const int posicao = FAtual;
    FDados.RemoverLinha(fisica);
    FPassa.removeAt(fisica);
    FOrdem.removeOne(fisica);
    for (int& i : FOrdem)
        if (i > fisica)
            --i;
    MontarVisiveis();
    IrParaFisica(-1, posicao);
    AvisarDados();
    AvisarCursor();
}

void TClientDataSet::TerminarEdicao()
{
    if (FEstado == TDataSetState::dsEdit || FEstado == TDataSetState::dsInsert)
        Post();
}

// ---------------------------------------------------------------------------
// Views

void TClientDataSet::DisableControls()
{
    ++FDesabilitado;
}

void TClientDataSet::EnableControls()
{
    if (FDesabilitado == 0 || --FDesabilitado > 0)
        return;
    if (FDadosPendentes) {
        FDadosPendentes = false;
        emit DadosAlterados();
    }
    if (FCursorPendente) {
        FCursorPendente = false;
        emit CursorMovido();
    }
}

void TClientDataSet::AvisarDados()
{
    if (FDesabilitado > 0)
        FDadosPendentes = true;
    else
        emit DadosAlterados();
}

void TClientDataSet::AvisarLinha(int linha)
{
    if (FDesabilitado > 0)
        FDadosPendentes = true;
    else
        emit LinhaAlterada(linha);
}

void TClientDataSet::AvisarCursor()
{
    if (FDesabilitado > 0)
        FCursorPendente = true;
    else
        emit CursorMovido();
}
