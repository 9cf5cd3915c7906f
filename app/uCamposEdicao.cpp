#include "app/uCamposEdicao.h"

#include "app/uDespacho.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uMascara.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QTime>
#include <QValidator>
#include <stdexcept>

namespace {
// Stands for a position of the mask that the text does not reach.
constexpr char16_t kNaoAlcancada = 0x0001;

class TLimiteCaracteres final : public QValidator {
public:
    TLimiteCaracteres(int caracteres, QObject* pai) : QValidator(pai), FCaracteres(caracteres) {}
    State validate(QString& texto, int&) const override
    {
        return ContarCaracteres(texto) <= FCaracteres ? Acceptable : Invalid;
    }

private:
    int FCaracteres;
};

int PosicoesDaMascara(const QString& mascara)
{
    return int(FormatarComMascara(QString(), mascara, QChar(kNaoAlcancada)).count(QChar(kNaoAlcancada)));
}
}  // namespace

void LimitarCaracteres(QLineEdit* campo, int caracteres)
{
    campo->setMaxLength(2 * caracteres);
    campo->setValidator(new TLimiteCaracteres(caracteres, campo));
}

QString MascararDigitacao(const QString& texto, const QString& mascara)
{
    if (texto.isEmpty() || PosicoesDaMascara(mascara) == 0)
        return texto;
    QString r = FormatarComMascara(texto, mascara, QChar(kNaoAlcancada));
    if (const qsizetype fim = r.indexOf(QChar(kNaoAlcancada)); fim >= 0) {
        r.truncate(fim);
        // The literals after the last typed character wait for the next one.
        while (!r.isEmpty() && !r.back().isLetterOrNumber())
            r.chop(1);
    }
    return r;
}

void AplicarMascaraEdicao(QLineEdit* campo, std::function<QString()> mascara,
                          std::function<QString(const QString&)> aceitos)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo,
                     [campo, mascara = std::move(mascara), aceitos = std::move(aceitos)](const QString& texto) {
                         const QString m = mascara();
                         QString digitado = aceitos(texto);
                         if (const int posicoes = PosicoesDaMascara(m); posicoes > 0)
                             digitado.truncate(posicoes);
                         const QString exibido = MascararDigitacao(digitado, m);
                         if (exibido != texto)
                             campo->setText(exibido);
                     });
}

namespace {
const char* const kCampoData = "campoDataDigitada";
}

namespace {
// Digits and the slashes the mask puts between them: what a typed date is
// made of. Anything else (the letters of a lot label read into the field) is
// kept as it came, for the read to refuse.
bool SoDigitosDeData(const QString& texto)
{
    for (const QChar c : texto)
        if ((c < u'0' || c > u'9') && c != u'/')
            return false;
    return true;
}
}  // namespace

void MascaraDataDigitada(QLineEdit* campo)
{
    campo->setInputMask(QString());
    campo->setProperty(kCampoData, true);
    // Up to six digits the short year; more, and the year takes them all (a
    // year of more than four digits is then refused as an invalid date).
    AplicarMascaraEdicao(
        campo,
        [campo] {
            const QString t = campo->text();
            if (!SoDigitosDeData(t))
                return QString();
            return SomenteNumeros(t).size() > 6 ? QStringLiteral("99/99/99999999;1;_")
                                                : QStringLiteral("99/99/99;1;_");
        },
        [](const QString& t) { return SoDigitosDeData(t) ? SomenteNumeros(t) : t; });
}

bool CampoDataDigitada(const QLineEdit* campo)
{
    return campo->property(kCampoData).toBool();
}

namespace {
bool SoBarrasEBrancos(const QString& texto)
{
    for (const QChar c : texto)
        if (c != u'/' && !c.isSpace())
            return false;
    return true;
}
}  // namespace

bool DataNaoDigitada(const QLineEdit* campo)
{
    return SoBarrasEBrancos(campo->text());
}

TDelegadoCores::TDelegadoCores(QAbstractItemView* grade) : QStyledItemDelegate(grade), FGrade(grade) {}

void TDelegadoCores::initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    if (!indice.data(Qt::BackgroundRole).isValid() || !(opcao->state & QStyle::State_Selected))
        return;
    opcao->state &= ~QStyle::State_Selected;
    if (FGrade->hasFocus())
        opcao->font.setBold(true);
}

namespace {
class TDuploClique final : public QObject {
public:
    TDuploClique(QAbstractItemView* grade, std::function<void()> acao)
        : QObject(grade), FGrade(grade), FAcao(std::move(acao))
    {
        grade->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex indice = FGrade->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (indice.isValid())
                FGrade->setCurrentIndex(indice);
            Protegido(FAcao);
            return true;
        }
        return false;
    }

private:
    QAbstractItemView* FGrade;
    std::function<void()> FAcao;
};
}  // namespace

void AoDuploClique(QAbstractItemView* grade, std::function<void()> acao)
{
    new TDuploClique(grade, std::move(acao));
}

QString MaiusculasDigitadas(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i].unicode();
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            ++i;
        }
        r += QChar::fromUcs4(MaiusculaSimples(c));
    }
    return r;
}

namespace {
void PorEmMaiusculas(QLineEdit* campo, const QString& texto, const std::function<bool(const QString&)>& exceto)
{
    if (exceto && exceto(texto))
        return;
    const QString maiusculo = MaiusculasDigitadas(texto);
    if (maiusculo == texto)
        return;
    // One character for one: the cursor stays between the same two.
    const int cursor = campo->cursorPosition();
    campo->setText(maiusculo);
    campo->setCursorPosition(cursor);
}
}  // namespace

void MaiusculasAoDigitar(QLineEdit* campo, std::function<bool(const QString&)> exceto)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo,
                     [campo, exceto = std::move(exceto)](const QString& texto) { PorEmMaiusculas(campo, texto, exceto); });
}

void LarguraParaTexto(QLineEdit* campo, const QString& amostra)
{
    // The text area lies inside the frame and Qt's 2-pixel side margins.
    const int moldura = campo->hasFrame() ? 2 * campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins m = campo->textMargins();
    const int largura = campo->fontMetrics().horizontalAdvance(amostra) + moldura + 4 + m.left() + m.right() + 2;
    campo->setMinimumWidth(qMax(campo->minimumWidth(), largura));
}

void LarguraParaItens(QComboBox* lista)
{
    lista->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lista->setMinimumWidth(lista->sizeHint().width());
}

// ---- Reading rules ------------------------------------------------------------

namespace {
const char* const kLeitura = "leituraCampo";
const char* const kMensagem = "mensagemLeitura";

// A control character that came as a key (a GS1 scanner's group separator,
// ASCII 29, sent between the parts of a read) goes into the text, where the
// read refuses it; Qt's fields would drop it without a trace and join the
// parts into another code.
class TFiltroControle final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* tecla = static_cast<QKeyEvent*>(e);
        const QString texto = tecla->text();
        if (texto.size() != 1 || !EhControleLido(texto[0]) || EhComandoDeEdicao(*tecla))
            return false;
        auto* campo = static_cast<QLineEdit*>(o);
        if (campo->isReadOnly())
            return false;
        campo->insert(texto);
        return true;
    }
    // A key the platform binds to a command (Ctrl+A selects everything,
    // Ctrl+C copies, Ctrl+V pastes, Ctrl+Z undoes) is that command: a real
    // keyboard sends its control character as the key's text too.
    static bool EhComandoDeEdicao(const QKeyEvent& tecla)
    {
        for (int i = QKeySequence::HelpContents; i <= QKeySequence::Cancel; ++i)
            if (tecla.matches(QKeySequence::StandardKey(i)))
                return true;
        return false;
    }
    // Enter, Tab, Backspace, Esc and Delete are keys of their own.
    static bool EhControleLido(QChar c)
    {
        const char16_t u = c.unicode();
        return u < 0x20 && u != u'\r' && u != u'\n' && u != u'\t' && u != 0x08 && u != 0x1B;
    }
};

bool SoDigitos(const QString& t, bool sinal)
{
    if (t.isEmpty())
        return false;
    qsizetype i = sinal && t.startsWith(u'-') ? 1 : 0;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    return true;
}

QString MensagemPadrao(TLeitura l)
{
    switch (l) {
    case TLeitura::Codigo:
    case TLeitura::Usuario:
        return QStringLiteral("Código inválido!");
    case TLeitura::Quantidade:
        return QStringLiteral("Quantidade inválida!");
    case TLeitura::Numero:
        return QStringLiteral("Número inválido!");
    case TLeitura::Data:
        return QStringLiteral("Data inválida!");
    case TLeitura::Hora:
        return QStringLiteral("Hora inválida!");
    case TLeitura::Lote:
        return QStringLiteral("Lote inválido!");
    case TLeitura::Senha:
        return QStringLiteral("Senha inválida!");
    case TLeitura::Endereco:
        return QStringLiteral("Endereço inválido!");
    case TLeitura::Porta:
        return QStringLiteral("Porta inválida!");
    case TLeitura::Exibicao:
    case TLeitura::Texto:
        break;
    }
    return QStringLiteral("O texto informado contém um caractere inválido.");
}
}  // namespace

QString NomeLeitura(TLeitura l)
{
    switch (l) {
    case TLeitura::Exibicao: return QStringLiteral("Exibicao");
    case TLeitura::Codigo: return QStringLiteral("Codigo");
    case TLeitura::Quantidade: return QStringLiteral("Quantidade");
    case TLeitura::Numero: return QStringLiteral("Numero");
    case TLeitura::Data: return QStringLiteral("Data");
    case TLeitura::Hora: return QStringLiteral("Hora");
    case TLeitura::Lote: return QStringLiteral("Lote");
    case TLeitura::Usuario: return QStringLiteral("Usuario");
    case TLeitura::Senha: return QStringLiteral("Senha");
    case TLeitura::Texto: return QStringLiteral("Texto");
    case TLeitura::Endereco: return QStringLiteral("Endereco");
    case TLeitura::Porta: return QStringLiteral("Porta");
    }
    return QString();
}

bool CampoDeEntrada(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w)) {
        // The spin box's and the list's own line edit belong to them.
        const QObject* pai = w->parent();
        return !qobject_cast<const QAbstractSpinBox*>(pai) && !qobject_cast<const QComboBox*>(pai);
    }
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (const auto* lista = qobject_cast<const QComboBox*>(w))
        return lista->isEditable();
    if (const auto* texto = qobject_cast<const QPlainTextEdit*>(w))
        return !texto->isReadOnly();
    if (const auto* texto = qobject_cast<const QTextEdit*>(w))
        return !texto->isReadOnly();
    return false;
}

void DefinirLeitura(QWidget* campo, TLeitura leitura, const QString& mensagem)
{
    if (LeituraDoCampo(campo))
        throw std::logic_error("campo com duas regras de leitura: " + campo->objectName().toStdString());
    campo->setProperty(kLeitura, int(leitura));
    if (!mensagem.isEmpty())
        campo->setProperty(kMensagem, mensagem);
    auto* linha = qobject_cast<QLineEdit*>(campo);
    // An editable list is typed into through its own line edit.
    if (auto* lista = qobject_cast<QComboBox*>(campo); lista && lista->lineEdit()) {
        linha = lista->lineEdit();
        linha->setProperty(kLeitura, int(leitura));
        if (!mensagem.isEmpty())
            linha->setProperty(kMensagem, mensagem);
    }
    if (!linha)
        return;
    switch (leitura) {
    case TLeitura::Exibicao:
        linha->setReadOnly(true);
        return;
    case TLeitura::Data:
        MascaraDataDigitada(linha);
        break;
    case TLeitura::Lote:
        MaiusculasAoDigitar(linha);
        break;
    case TLeitura::Porta:
        // A port name (LPT1, COM3) in upper case, also as read from the
        // station's file; a device or file path keeps its letter case, which
        // matters on this system.
        QObject::connect(linha, &QLineEdit::textChanged, linha, [linha](const QString& texto) {
            PorEmMaiusculas(linha, texto, [](const QString& t) { return t.contains(u'/'); });
        });
        break;
    case TLeitura::Senha:
        linha->setEchoMode(QLineEdit::Password);
        break;
    default:
        break;
    }
    linha->installEventFilter(new TFiltroControle(linha));
}

std::optional<TLeitura> LeituraDoCampo(const QWidget* campo)
{
    const QVariant v = campo->property(kLeitura);
    if (!v.isValid())
        return std::nullopt;
    return TLeitura(v.toInt());
}

bool TextoAtendeLeitura(TLeitura leitura, const QString& texto)
{
    // A control character (a scanner's GS) is no part of any read, and would
    // be trimmed away below as if it were a blank.
    if (leitura != TLeitura::Exibicao && TemCaractereInvalido(texto, true))
        return false;
    // A port is one line of the station's file.
    if (leitura == TLeitura::Porta && UmaLinha(texto) != texto)
        return false;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return true;
    switch (leitura) {
    case TLeitura::Exibicao:
        return true;
    case TLeitura::Codigo:
    case TLeitura::Usuario:
    case TLeitura::Numero:
        return SoDigitos(t, false);
    case TLeitura::Quantidade:
        return SoDigitos(t, true);
    case TLeitura::Data:
        // The mask's slashes alone: nothing typed yet.
        return SoBarrasEBrancos(t) || TextoParaData(t).isValid();
    case TLeitura::Hora:
        return SomenteNumeros(t).isEmpty() || QTime::fromString(t, QStringLiteral("HH:mm:ss")).isValid();
    case TLeitura::Lote:
    case TLeitura::Senha:
    case TLeitura::Texto:
    case TLeitura::Endereco:
    case TLeitura::Porta:
        return true;
    }
    return false;
}

namespace {
[[noreturn]] void RecusarCampo(QLineEdit* campo, const QString& mensagem)
{
    campo->setFocus();
    campo->selectAll();
    throw EErro(mensagem);
}

TLeitura LeituraObrigatoria(const QLineEdit* campo)
{
    const std::optional<TLeitura> leitura = LeituraDoCampo(campo);
    if (!leitura)
        throw std::logic_error("campo sem regra de leitura: " + campo->objectName().toStdString());
    return *leitura;
}

}  // namespace

QString MensagemLeitura(const QWidget* campo)
{
    const QVariant m = campo->property(kMensagem);
    if (m.isValid())
        return m.toString();
    const std::optional<TLeitura> l = LeituraDoCampo(campo);
    return l ? MensagemPadrao(*l) : QString();
}

QString LerCampo(QLineEdit* campo)
{
    const TLeitura leitura = LeituraObrigatoria(campo);
    const QString texto = campo->text();
    if (!TextoAtendeLeitura(leitura, texto))
        RecusarCampo(campo, MensagemLeitura(campo));
    return texto;
}

QDate LerData(QLineEdit* campo, const QString& mensagem)
{
    const QString m = mensagem.isEmpty() ? (LeituraObrigatoria(campo), MensagemLeitura(campo)) : mensagem;
    const QDate d = TextoParaData(campo->text());
    if (!d.isValid())
        RecusarCampo(campo, m);
    return d;
}
